#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace wick {

// One unit of background work: main() runs once on a queue's thread.
class HostOperation {
public:
    virtual ~HostOperation() {}
    virtual void main() = 0;
};

// The host's stand-in for an operation queue: one worker thread, started by
// the first operation, runs the operations one at a time in the order they
// were added, then deletes each on that thread. Destroying the queue waits
// for every operation already added, so work never outlives its queue.
//
// A queue made on the main thread (onMainThread true) has no worker: its
// operations run in order on the main thread, each at the next drain of
// HostMainQueue (the next frame), for work a platform allows only there
// (HostThreadRules). Waiting for them, or destroying the queue, runs what
// is left at once.
class HostOperationQueue {
public:
    explicit HostOperationQueue(bool onMainThread = false);
    ~HostOperationQueue();
    HostOperationQueue(const HostOperationQueue&) = delete;
    HostOperationQueue& operator=(const HostOperationQueue&) = delete;

    // Takes ownership; null is ignored.
    void addOperation(HostOperation* operation);
    void addOperationWithBlock(std::function<void()> block);

    // Blocks until every operation added so far has finished. Must not be
    // called from one of this queue's own operations.
    void waitUntilAllOperationsAreFinished();
    // Operations added and not yet finished.
    size_t operationCount() const;

private:
    void run();
    // Main-thread queue: runs the oldest pending operation, if any.
    bool runOneHere();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<HostOperation*> m_pending;
    size_t m_running = 0;
    bool m_stopping = false;
    std::thread m_worker;
    const bool m_onMainThread;
    // Main-queue work checks this to know the queue still lives.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace wick
