/*
 * Holds callables posted under one mutex and runs them in posting order on whichever thread calls
 * drain.
 */
#include "engine/platform/host/HostMainQueue.h"

#include <deque>
#include <mutex>

namespace wick {

namespace {
std::mutex& queueMutex() {
    static std::mutex s_mutex;
    return s_mutex;
}
std::deque<std::function<void()>>& queue() {
    static std::deque<std::function<void()>> s_queue;
    return s_queue;
}
}  // namespace

void HostMainQueue::post(std::function<void()> work) {
    if (!work) {
        return;
    }
    std::lock_guard<std::mutex> lock(queueMutex());
    queue().push_back(std::move(work));
}

size_t HostMainQueue::drain() {
    std::deque<std::function<void()>> batch;
    {
        // Swapping the batch out lets the work run unlocked, so a callable may post again without
        // deadlock; what it posts waits for the next drain.
        std::lock_guard<std::mutex> lock(queueMutex());
        batch.swap(queue());
    }
    for (auto& work : batch) {
        work();
    }
    return batch.size();
}

size_t HostMainQueue::pendingCount() {
    std::lock_guard<std::mutex> lock(queueMutex());
    return queue().size();
}

}  // namespace wick
