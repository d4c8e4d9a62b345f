#include "engine/platform/host/queues/HostMainQueue.h"

#include <deque>
#include <mutex>

namespace wick {

namespace {

// Made on first use and never destroyed: a music player's thread may post
// its end while the process exits, after the statics made later than this
// queue were destroyed, until the audio engine's exit hook stops it.
std::mutex& queueMutex() {
    static std::mutex* s_mutex = new std::mutex();
    return *s_mutex;
}
std::deque<std::function<void()>>& queue() {
    static std::deque<std::function<void()>>* s_queue = new std::deque<std::function<void()>>();
    return *s_queue;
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
