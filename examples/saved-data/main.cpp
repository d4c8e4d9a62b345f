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
//       status 1 (with the launcher's line) when it may not run;
//   saved-data frames KEY FRAMES
//       sets KEY to the frame's number every frame for FRAMES frames (16 ms
//       apart) and prints the medians of a frame's main-thread CPU time and
//       of its wall-clock time, in milliseconds;
//   saved-data keys PREFIX COUNT
//       sets PREFIX1 ... PREFIXCOUNT to 1, one a frame (16 ms apart), and
//       ends; the end of the process names the keys it could not save;
//   saved-data print KEY...
//       prints each KEY and its value, one a line.
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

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

double threadCpuMs() {
    struct timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A value set every frame: the frame's cost is what the set and the end of
// the frame cost the main thread; the saving is the store's thread's.
int setEveryFrame(const char* key, int frames) {
    WKUserDefault* defaults = WKUserDefault::sharedUserDefault();
    WKUserDefault::frameEnded();
    std::printf("process %d\n", static_cast<int>(getpid()));
    std::vector<double> cpu;
    std::vector<double> wall;
    for (int frame = 1; frame <= frames; ++frame) {
        const double startCpu = threadCpuMs();
        const double start = nowMs();
        defaults->setIntegerForKey(key, frame);
        WKUserDefault::frameEnded();
        cpu.push_back(threadCpuMs() - startCpu);
        wall.push_back(nowMs() - start);
        sleepFrame();
    }
    std::printf("frame medians: cpu %.4f ms, wall %.4f ms\n", median(cpu), median(wall));
    return 0;
}

int setKeys(const std::string& prefix, int count) {
    WKUserDefault* defaults = WKUserDefault::sharedUserDefault();
    WKUserDefault::frameEnded();
    for (int key = 1; key <= count; ++key) {
        defaults->setIntegerForKey((prefix + std::to_string(key)).c_str(), 1);
        WKUserDefault::frameEnded();
        sleepFrame();
    }
    return 0;
}

int printValues(int count, char** keys) {
    WKUserDefault* defaults = WKUserDefault::sharedUserDefault();
    for (int i = 0; i < count; ++i) {
        std::printf("%s %d\n", keys[i], defaults->getIntegerForKey(keys[i], -1));
    }
    return 0;
}

int setTwice(const char* key, int number, const char* mark) {
    WKUserDefault* defaults = WKUserDefault::sharedUserDefault();
    defaults->setIntegerForKey(key, number);
    // On disk before the other program is told to go.
    defaults->flush();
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
    if (what == "frames" && argc == 4) {
        return setEveryFrame(argv[2], std::atoi(argv[3]));
    }
    if (what == "keys" && argc == 4) {
        return setKeys(argv[2], std::atoi(argv[3]));
    }
    if (what == "print") {
        return printValues(argc - 2, argv + 2);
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
    std::fprintf(stderr, "usage: saved-data set KEY NUMBER [FRAMES] | set-twice KEY NUMBER MARK | claim | frames KEY FRAMES | "
                 "keys PREFIX COUNT | print KEY...\n");
    return 2;
}
