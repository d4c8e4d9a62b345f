/*
 * Feeds operations from m_pending either to a worker thread or, for a main-thread queue, to
 * closures posted on HostMainQueue. Both paths pop and raise m_running under m_mutex, call main()
 * and delete the operation with the mutex released, then lower the count. Waiting on the worker
 * and operationCount read both fields, so a popped operation still counts until it is deleted.
 */
#include "engine/platform/host/queues/HostOperationQueue.h"

#include "engine/platform/host/queues/HostMainQueue.h"

namespace wick {

namespace {
class BlockOperation : public HostOperation {
public:
    explicit BlockOperation(std::function<void()> block) : m_block(std::move(block)) {}
    void main() override {
        if (m_block) {
            m_block();
        }
    }

private:
    std::function<void()> m_block;
};
}  // namespace

HostOperationQueue::HostOperationQueue(bool onMainThread) : m_onMainThread(onMainThread) {}

HostOperationQueue::~HostOperationQueue() {
    if (m_onMainThread) {
        waitUntilAllOperationsAreFinished();
    }
    {
        // Set under the mutex so the worker cannot miss it between testing its condition and going
        // to sleep.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable()) {
        m_worker.join();
    }
    // Without a worker nothing can be pending, but stay tidy.
    for (HostOperation* op : m_pending) {
        delete op;
    }
}

void HostOperationQueue::addOperation(HostOperation* operation) {
    if (!operation) {
        return;
    }
    if (m_onMainThread) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_pending.push_back(operation);
        }
        // The closure may outlive the queue; the weak pointer expires with m_alive, so a late
        // closure does nothing.
        std::weak_ptr<int> alive = m_alive;
        HostMainQueue::post([this, alive] {
            if (alive.lock()) {
                runOneHere();
            }
        });
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.push_back(operation);
        // Tested under the mutex, so two threads adding at once start one worker.
        if (!m_worker.joinable()) {
            m_worker = std::thread(&HostOperationQueue::run, this);
        }
    }
    m_wake.notify_one();
}

void HostOperationQueue::addOperationWithBlock(std::function<void()> block) {
    addOperation(new BlockOperation(std::move(block)));
}

void HostOperationQueue::waitUntilAllOperationsAreFinished() {
    if (m_onMainThread) {
        // Closures already posted stay behind: after three operations run here, their three
        // closures find m_pending empty and return.
        while (runOneHere()) {
        }
        return;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return m_pending.empty() && m_running == 0; });
}

size_t HostOperationQueue::operationCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pending.size() + m_running;
}

bool HostOperationQueue::runOneHere() {
    HostOperation* op = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pending.empty()) {
            return false;
        }
        op = m_pending.front();
        m_pending.pop_front();
        ++m_running;
    }
    op->main();
    delete op;
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_running;
    return true;
}

void HostOperationQueue::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // Stopping alone does not end the loop; the worker leaves once m_pending is empty too.
        m_wake.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
        if (m_pending.empty()) {
            return;  // stopping, and everything added has run
        }
        HostOperation* op = m_pending.front();
        m_pending.pop_front();
        ++m_running;
        // Released so an operation can add others to this queue without deadlocking.
        lock.unlock();
        op->main();
        delete op;
        lock.lock();
        --m_running;
        if (m_pending.empty()) {
            m_idle.notify_all();
        }
    }
}

}  // namespace wick
