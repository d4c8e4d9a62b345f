// The cost of saving the user defaults, counted rather than timed: run it
// under callgrind with the instrumentation off at the start, and it turns
// the count on only around the work measured.
//
//   valgrind --tool=callgrind --instr-atstart=no bench/bench_saves one-set
//
// one-set       one integer set into a file of about 1 MB (1,000 texts of
//               1,000 bytes) this program saved last;
// after-other   the same set right after another process saved a key;
// frame-loop    1,000 sets over 10 frames (100 a frame): prints how many
//               times the file was written.
// frame-set     one set and the end of its frame, 100 frames: what a frame
//               costs the main thread (run with --separate-threads=yes:
//               the main thread's count, over 100);
// frame-times N [1mb] [held]
//               a value set every frame for N frames, 16 ms apart, into a
//               store of one key (or of about 1 MB; held: while another
//               process holds the folder's save lock, stopped, as a program
//               stopped with Ctrl-Z in a save): prints the medians of
//               a frame's main-thread CPU time and its wall-clock time (the
//               set and the end of the frame), in milliseconds; timed, not
//               counted, so run it outside callgrind;
// writes N      N small files written whole into one folder, as a script of
//               screenshots writes them (the file layer's own cost, the
//               store not loaded).
//
// The program only uses calls every build of the store has had, so the
// same source is built against an older engine to compare (see README.md,
// "Saving the user defaults"); WICK_BENCH_FRAME_END marks a build whose
// frame driver batches the sets of a frame (WKUserDefault::frameEnded).
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files/WKUserDefault.h"
#if __has_include("engine/platform/host/files/HostFileWriter.h")
#include "engine/platform/host/files/HostFileWriter.h"
#define WICK_BENCH_WRITER 1
#endif

using wick::WKUserDefault;

namespace {

// About 1 MB of values, spaces and all (each escaped in the file).
void fillMegabyte() {
    WKUserDefault* defaults = WKUserDefault::sharedUserDefault();
    defaults->beginUpdates();
    for (int i = 0; i < 1000; ++i) {
        std::string text(1000, 'a' + i % 26);
        for (size_t at = 0; at < text.size(); at += 50) {
            text[at] = ' ';
        }
        defaults->setStringForKey(("text" + std::to_string(i)).c_str(), text);
    }
    defaults->endUpdates();
    defaults->flush();
}

unsigned long long inodeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<unsigned long long>(st.st_ino) : 0;
}

void endFrame() {
#ifdef WICK_BENCH_FRAME_END
    WKUserDefault::frameEnded();
#endif
}

double clockMs(clockid_t clock) {
    struct timespec now;
    clock_gettime(clock, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// One set and the end of its frame, every 16 ms: what each frame cost the
// main thread, in CPU and on the wall clock.
void frameTimes(int frames) {
    WKUserDefault* defaults = WKUserDefault::sharedUserDefault();
    endFrame();
    defaults->flush();
    std::vector<double> cpu;
    std::vector<double> wall;
    const struct timespec pause = {0, 16 * 1000 * 1000};
    for (int frame = 0; frame < frames; ++frame) {
        const double startCpu = clockMs(CLOCK_THREAD_CPUTIME_ID);
        const double start = clockMs(CLOCK_MONOTONIC);
        defaults->setIntegerForKey("score", frame + 1);
        endFrame();
        cpu.push_back(clockMs(CLOCK_THREAD_CPUTIME_ID) - startCpu);
        wall.push_back(clockMs(CLOCK_MONOTONIC) - start);
        nanosleep(&pause, nullptr);
    }
    std::printf("frame-times: %d frames, median cpu %.3f ms, median wall %.3f ms, slowest wall %.3f ms\n", frames,
                median(cpu), median(wall), *std::max_element(wall.begin(), wall.end()));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "one-set";
    char folder[] = "/tmp/bench-saves-XXXXXX";
    if (!mkdtemp(folder)) {
        return 1;
    }
    setenv("WICK_DATA_DIR", folder, 1);
    setenv("WICK_CACHE_DIR", folder, 1);
#ifdef WICK_BENCH_WRITER
    if (what == "writes" && argc > 2) {
        const int count = std::atoi(argv[2]);
        const std::string shots = std::string(folder) + "/shots/";
        mkdir(shots.c_str(), 0700);
        const std::string png(2000, 'p');
        CALLGRIND_START_INSTRUMENTATION;
        for (int shot = 0; shot < count; ++shot) {
            wick::HostFileWriter::writeFileAtomically(shots + "shot-" + std::to_string(shot) + ".png", png.data(),
                                                      png.size());
        }
        CALLGRIND_STOP_INSTRUMENTATION;
        std::printf("writes: %d files\n", count);
        std::string clean = std::string("rm -rf ") + folder;
        return std::system(clean.c_str()) == 0 ? 0 : 1;
    }
#endif
    if (what == "frame-times" && argc > 2) {
        bool held = false;
        for (int at = 3; at < argc; ++at) {
            if (std::string(argv[at]) == "1mb") {
                fillMegabyte();
            }
            held = held || std::string(argv[at]) == "held";
        }
        WKUserDefault::sharedUserDefault()->setIntegerForKey("score", 0);
        WKUserDefault::sharedUserDefault()->flush();
        pid_t holder = 0;
        if (held) {
            // The save region of the lock file (bytes 256 to 511), as
            // another program's save holds it.
            holder = fork();
            if (holder == 0) {
                const int fd = open((std::string(folder) + "/running.lock").c_str(), O_RDWR);
                if (fd < 0 || lseek(fd, 256, SEEK_SET) != 256 || lockf(fd, F_TLOCK, 256) != 0) {
                    _exit(1);
                }
                raise(SIGSTOP);
                _exit(0);
            }
            int status = 0;
            waitpid(holder, &status, WUNTRACED);
            if (!WIFSTOPPED(status)) {
                std::printf("frame-times: the holder could not take the lock\n");
                return 1;
            }
        }
        frameTimes(std::atoi(argv[2]));
        if (holder > 0) {
            kill(holder, SIGKILL);
            waitpid(holder, nullptr, 0);
        }
        WKUserDefault::sharedUserDefault()->flush();
        WKUserDefault::purgeSharedUserDefault();
        std::string clean = std::string("rm -rf ") + folder;
        return std::system(clean.c_str()) == 0 ? 0 : 1;
    }
    fillMegabyte();
    WKUserDefault* defaults = WKUserDefault::sharedUserDefault();
    const std::string path = defaults->getStoreFilePath();
    defaults->setIntegerForKey("best", 1);
    if (what == "after-other") {
        const pid_t other = fork();
        if (other == 0) {
            WKUserDefault::purgeSharedUserDefault();
            WKUserDefault::sharedUserDefault()->setIntegerForKey("theirs", 7);
            WKUserDefault::purgeSharedUserDefault();
            _exit(0);
        }
        int status = 0;
        waitpid(other, &status, 0);
    }
    if (what == "one-set" || what == "after-other") {
        // The whole save, on whichever thread makes it.
        CALLGRIND_START_INSTRUMENTATION;
        defaults->setIntegerForKey("best", 2);
        defaults->flush();
        CALLGRIND_STOP_INSTRUMENTATION;
        std::printf("%s: best %d, theirs %d\n", what.c_str(), defaults->getIntegerForKey("best"),
                    defaults->getIntegerForKey("theirs"));
    } else if (what == "frame-loop") {
        int writes = 0;
        // The frames run already, as a game's sets come.
        endFrame();
        unsigned long long inode = inodeOf(path);
        CALLGRIND_START_INSTRUMENTATION;
        for (int frame = 0; frame < 10; ++frame) {
            for (int set = 0; set < 100; ++set) {
                defaults->setIntegerForKey("score", frame * 100 + set);
                const unsigned long long now = inodeOf(path);
                writes += now != inode;
                inode = now;
            }
            endFrame();
            // A store with a thread of its own writes after the frame.
            defaults->flush();
            const unsigned long long now = inodeOf(path);
            writes += now != inode;
            inode = now;
        }
        CALLGRIND_STOP_INSTRUMENTATION;
        std::printf("frame-loop: 1000 sets in 10 frames, the file written %d times\n", writes);
    } else if (what == "frame-set") {
        endFrame();
        defaults->flush();
        CALLGRIND_START_INSTRUMENTATION;
        for (int frame = 0; frame < 100; ++frame) {
            defaults->setIntegerForKey("score", frame);
            endFrame();
        }
        CALLGRIND_STOP_INSTRUMENTATION;
        defaults->flush();
        std::printf("frame-set: 100 frames\n");
    }
    WKUserDefault::purgeSharedUserDefault();
    std::string clean = std::string("rm -rf ") + folder;
    return std::system(clean.c_str()) == 0 ? 0 : 1;
}
