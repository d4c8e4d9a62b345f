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
//       prints each KEY and its value, one a line;
//   saved-data trial SLOT ACKS
//       one of the programs of a trial that kills them at random (trial.sh):
//       sets the slot's keys in turn (SLOT-0 ... SLOT-31) to a number one
//       higher each time, one a frame, and appends the number to the file
//       ACKS/SLOT, one a line, only after flush() returned true: what the
//       player was told is kept. At its start, before the store is loaded,
//       it reads what every program acknowledged and prints "start: lost L
//       of A" for the values the file then lacks; it runs until killed;
//   saved-data trial-check ACKS
//       prints "acknowledged A, lost L" for every value in ACKS (a key
//       holding less than a number acknowledged for it lost it); status 1
//       when L is not 0.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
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

// A slot's keys: the numbers go round them, so the file stays small.
const int kTrialKeys = 32;

std::string trialKey(const std::string& slot, long long number) {
    return slot + "-" + std::to_string(number % kTrialKeys);
}

// The numbers acknowledged, by slot, from the whole lines of ACKS/SLOT (a
// line being written as it is read is left for the next look).
std::map<std::string, std::vector<long long>> readAcks(const std::string& acks) {
    std::map<std::string, std::vector<long long>> all;
    DIR* dir = opendir(acks.c_str());
    if (!dir) {
        return all;
    }
    while (struct dirent* entry = readdir(dir)) {
        const std::string slot = entry->d_name;
        if (slot == "." || slot == "..") {
            continue;
        }
        std::ifstream in(acks + "/" + slot);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<long long>& numbers = all[slot];
        size_t start = 0;
        for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
            numbers.push_back(std::atoll(text.substr(start, end - start).c_str()));
            start = end + 1;
        }
    }
    closedir(dir);
    return all;
}

// How many of the acknowledged numbers the store lacks: a key holding
// less than a number acknowledged for it.
long long countLost(const std::map<std::string, std::vector<long long>>& acks, long long* acknowledged) {
    WKUserDefault* defaults = WKUserDefault::sharedUserDefault();
    long long lost = 0;
    *acknowledged = 0;
    for (const auto& slot : acks) {
        for (const long long number : slot.second) {
            ++*acknowledged;
            const std::string key = trialKey(slot.first, number);
            if (defaults->getIntegerForKey(key.c_str(), -1) < number) {
                ++lost;
            }
        }
    }
    return lost;
}

int trial(const std::string& slot, const std::string& acks) {
    // Read before the store is loaded: every value acknowledged by then
    // must be in the file it loads.
    const std::map<std::string, std::vector<long long>> before = readAcks(acks);
    long long acknowledged = 0;
    const long long lost = countLost(before, &acknowledged);
    std::printf("start: lost %lld of %lld\n", lost, acknowledged);
    std::fflush(stdout);
    const auto mine = before.find(slot);
    long long number = mine == before.end() || mine->second.empty() ? 1 : mine->second.back() + 1;
    const int out = open((acks + "/" + slot).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (out < 0) {
        std::perror("trial: the acknowledgements");
        return 1;
    }
    WKUserDefault* defaults = WKUserDefault::sharedUserDefault();
    WKUserDefault::frameEnded();
    for (;; ++number) {
        defaults->setIntegerForKey(trialKey(slot, number).c_str(), static_cast<int>(number));
        WKUserDefault::frameEnded();
        if (defaults->flush()) {
            // One write: a kill leaves the line whole or not there.
            const std::string line = std::to_string(number) + "\n";
            if (write(out, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
                std::perror("trial: an acknowledgement");
                return 1;
            }
        }
        sleepFrame();
    }
}

int trialCheck(const std::string& acks) {
    long long acknowledged = 0;
    const long long lost = countLost(readAcks(acks), &acknowledged);
    std::printf("acknowledged %lld, lost %lld\n", acknowledged, lost);
    return lost == 0 ? 0 : 1;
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
    if (what == "trial" && argc == 4) {
        return trial(argv[2], argv[3]);
    }
    if (what == "trial-check" && argc == 3) {
        return trialCheck(argv[2]);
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
                 "keys PREFIX COUNT | print KEY... | trial SLOT ACKS | trial-check ACKS\n");
    return 2;
}
