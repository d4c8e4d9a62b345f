// Saved data shared by programs, driven from a shell (check.sh): a small
// program of one's own on the installed engine. Its data folder is
// WICK_DATA_DIR.
//
//   saved-data set KEY NUMBER [FRAMES]
//       sets KEY in a frame loop of its own (the frame driver's end of
//       frame, every 16 ms, for FRAMES frames, 1 by default) and prints how
//       long the frame of the set took, in milliseconds;
//   saved-data set-twice KEY NUMBER MARK
//       sets KEY, prints "ready", waits until the file MARK exists, sets
//       KEY to NUMBER again and prints what it reads back;
//   saved-data claim
//       claims the data folder as a program that runs once per folder:
//       status 1 (with the launcher's line) when it may not run.
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/platform/linux/wick_linux.h"

using namespace wick;

namespace {

double nowMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

void sleepFrame() {
    const struct timespec frame = {0, 16 * 1000 * 1000};
    nanosleep(&frame, nullptr);
}

int setInFrames(const char* key, int number, int frames) {
    WKUserDefault* defaults = WKUserDefault::sharedUserDefault();
    // The frames run already when the set comes.
    WKUserDefault::frameEnded();
    const double start = nowMs();
    defaults->setIntegerForKey(key, number);
    WKUserDefault::frameEnded();
    std::printf("the frame of the set took %.1f ms\n", nowMs() - start);
    std::fflush(stdout);
    for (int frame = 1; frame < frames; ++frame) {
        sleepFrame();
        WKUserDefault::frameEnded();
    }
    return 0;
}

int setTwice(const char* key, int number, const char* mark) {
    WKUserDefault* defaults = WKUserDefault::sharedUserDefault();
    defaults->setIntegerForKey(key, number);
    std::printf("ready\n");
    std::fflush(stdout);
    struct stat st;
    for (int waited = 0; waited < 60000 && stat(mark, &st) != 0; ++waited) {
        usleep(1000);
    }
    defaults->setIntegerForKey(key, number);
    std::printf("%s reads %d\n", key, defaults->getIntegerForKey(key));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "set" && argc >= 4) {
        return setInFrames(argv[2], std::atoi(argv[3]), argc > 4 ? std::atoi(argv[4]) : 1);
    }
    if (what == "set-twice" && argc == 5) {
        return setTwice(argv[2], std::atoi(argv[3]), argv[4]);
    }
    if (what == "claim") {
        WKLauncher launcher("saved-data");
        char program[] = "saved-data";
        char headless[] = "--headless";
        char* arguments[] = {program, headless, nullptr};
        if (!launcher.parseArguments(2, arguments)) {
            return launcher.parseStatus();
        }
        return launcher.claimDataFolder() ? 0 : 1;
    }
    std::fprintf(stderr, "usage: saved-data set KEY NUMBER [FRAMES] | set-twice KEY NUMBER MARK | claim\n");
    return 2;
}
