#pragma once

#include <cstddef>
#include <functional>

namespace wick {

// Work that other threads hand to the main thread: post() from anywhere,
// drain() on the main thread runs what is waiting, oldest first. The host's
// frame loop drains once per frame; a test drains by hand. The queue is
// never destroyed, so posting stays safe while the process exits (from an
// exit handler, a static's destructor, a thread still running); work left
// waiting at exit is not run.
class HostMainQueue {
public:
    static void post(std::function<void()> work);
    // Runs the work posted before this call (work posted while draining waits
    // for the next drain). Returns how many ran.
    static size_t drain();
    static size_t pendingCount();
};

}  // namespace wick
