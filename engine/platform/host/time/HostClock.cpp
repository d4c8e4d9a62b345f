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

double MonotonicClock::now() const {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace wick
