// The entry points every fuzz target shares: libFuzzer (or the replay
// program) calls LLVMFuzzerInitialize once, then LLVMFuzzerTestOneInput per
// input. The target's set-up runs in the first; each input runs under a
// bound on the CPU time it takes, measured around the call.
#include "fuzz/FuzzTarget.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzEnv.h"

namespace {

// User and system time of every thread of the process so far.
double cpuSeconds() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The bound, from WICK_FUZZ_CPU_SECONDS; 0 when none is set.
double s_limit = 0;
// The costliest input so far, told at exit.
double s_costliest = 0;
long s_inputs = 0;
// Written by the profiling timer's handler, which may only write and abort.
char s_overMessage[256];

// An input still running when its CPU time reaches the bound is stopped
// there (it may never end by itself); libFuzzer's abort handler then keeps
// the input and prints where it was.
void overBound(int) {
    const ssize_t rc = write(STDERR_FILENO, s_overMessage, std::strlen(s_overMessage));
    (void)rc;
    std::abort();
}

// The profiling timer counts the CPU time of every thread of the process
// while it runs, so it fires after the bound's worth of the input's CPU.
void armTimer(double seconds) {
    struct itimerval timer;
    std::memset(&timer, 0, sizeof(timer));
    timer.it_value.tv_sec = static_cast<time_t>(seconds);
    timer.it_value.tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(timer.it_value.tv_sec)) * 1e6);
    setitimer(ITIMER_PROF, &timer, nullptr);
}

void tellCostliest() {
    std::fprintf(stderr, "wickfuzz: %ld inputs, the costliest took %.2f s of CPU time (bound %g s)\n", s_inputs,
                 s_costliest, s_limit);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* limit = std::getenv("WICK_FUZZ_CPU_SECONDS");
    s_limit = limit ? std::atof(limit) : 0;
    if (s_limit > 0) {
        std::snprintf(s_overMessage, sizeof(s_overMessage),
                      "wickfuzz: this input took more than %g s of CPU time (user + system, all threads; "
                      "WICK_FUZZ_CPU_SECONDS): too costly\n",
                      s_limit);
        struct sigaction action;
        std::memset(&action, 0, sizeof(action));
        action.sa_handler = &overBound;
        sigaction(SIGPROF, &action, nullptr);
        std::atexit(&tellCostliest);
    }
    wkfuzz::Env::get();
    wkfuzz::Target::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (s_limit > 0) {
        armTimer(s_limit);
    }
    const double before = cpuSeconds();
    wkfuzz::Target::run(data, size);
    const double used = cpuSeconds() - before;
    if (s_limit > 0) {
        armTimer(0);
    }
    ++s_inputs;
    if (used > s_costliest) {
        s_costliest = used;
    }
    if (s_limit > 0 && used > s_limit) {
        std::fprintf(stderr,
                     "wickfuzz: this input took %.2f s of CPU time (user + system, all threads), over the bound of "
                     "%g s (WICK_FUZZ_CPU_SECONDS): too costly\n",
                     used, s_limit);
        std::abort();
    }
    return 0;
}
