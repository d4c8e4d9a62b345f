/*
 * Hands out the installed sleeper, or a shared ThreadSleeper when there is none, through an atomic
 * pointer.
 */
#include "engine/platform/host/time/HostSleeper.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace wick {

static std::atomic<HostSleeper*> s_installed{nullptr};

HostSleeper* HostSleeper::current() {
    static ThreadSleeper s_thread;
    HostSleeper* installed = s_installed.load();
    return installed ? installed : &s_thread;
}

void HostSleeper::setCurrent(HostSleeper* sleeper) {
    s_installed.store(sleeper);
}

void ThreadSleeper::sleep(double seconds) {
    // Negated so that NaN, which fails this comparison, returns here too.
    if (!(seconds > 0.0) || !std::isfinite(seconds)) {
        return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void RecordingSleeper::sleep(double seconds) {
    double seen = m_total.load();
    // A failed exchange reloads seen, so the sum is computed again and no thread's seconds are
    // lost.
    while (!m_total.compare_exchange_weak(seen, seen + seconds)) {
    }
    ++m_calls;
}

}  // namespace wick
