// The entry points every fuzz target shares: libFuzzer (or the replay
// program) calls LLVMFuzzerInitialize once, then LLVMFuzzerTestOneInput per
// input. The target's set-up runs in the first; each input runs under a
// bound on the CPU time it takes, measured around the call. An input that
// never ends is stopped by libFuzzer's wall-clock timeout, a hang guard.
#include "fuzz/FuzzTarget.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzEnv.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WKFUZZ_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(WKFUZZ_ASAN)
#define WKFUZZ_ASAN 1
#endif
#ifdef WKFUZZ_ASAN
#include <sanitizer/allocator_interface.h>
#endif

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

void tellCostliest() {
    std::fprintf(stderr, "wickfuzz: %ld inputs, the costliest took %.2f s of CPU time (bound %g s)\n", s_inputs,
                 s_costliest, s_limit);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* limit = std::getenv("WICK_FUZZ_CPU_SECONDS");
    s_limit = limit ? std::atof(limit) : 0;
    if (s_limit > 0) {
        std::atexit(&tellCostliest);
    }
    wkfuzz::Env::get();
    wkfuzz::Target::setUp();
#ifdef WKFUZZ_ASAN
    // What the set-up freed (the GL driver's shader compiles, above all)
    // waits in AddressSanitizer's quarantine, up to a few hundred MB; handed
    // back now, so that the inputs' RSS bound does not pay for the set-up.
    __sanitizer_purge_allocator();
#endif
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const double before = cpuSeconds();
    wkfuzz::Target::run(data, size);
    const double used = cpuSeconds() - before;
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
