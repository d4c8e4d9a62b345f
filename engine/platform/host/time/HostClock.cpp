/*
 * Reads the system's monotonic clock with clock_gettime and lets an installed clock stand in for
 * it in current(), while the static readings of real and CPU time bypass the installed one.
 */
#include "engine/platform/host/time/HostClock.h"

#include <ctime>

namespace wick {

static HostClock* s_pInstalledClock = nullptr;

HostClock* HostClock::current() {
    static MonotonicClock s_monotonic;
    return s_pInstalledClock ? s_pInstalledClock : &s_monotonic;
}

void HostClock::setCurrent(HostClock* clock) {
    s_pInstalledClock = clock;
}

double HostClock::threadCpuSeconds() {
    timespec ts;
#if defined(CLOCK_THREAD_CPUTIME_ID) && !defined(__EMSCRIPTEN__)
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) == 0) {
        // Whole seconds plus nanoseconds: 2 s and 500000000 ns give 2.5.
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    }
#endif
    return realSeconds();
}

double HostClock::realSeconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double MonotonicClock::now() const {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace wick
