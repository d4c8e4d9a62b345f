#pragma once

#include <atomic>

namespace wick {

// Where the engine sleeps when it must wait on the calling thread (retries
// against the platform). Tests install a RecordingSleeper so that waits are
// counted instead of spent.
class HostSleeper {
public:
    virtual ~HostSleeper() {}
    virtual void sleep(double seconds) = 0;

    // The sleeper in use; a ThreadSleeper unless one was installed. Safe
    // from any thread.
    static HostSleeper* current();
    // Installs a sleeper (not owned); null returns to the thread sleeper.
    static void setCurrent(HostSleeper* sleeper);
};

// Really sleeps the calling thread.
class ThreadSleeper : public HostSleeper {
public:
    void sleep(double seconds) override;
};

// Returns at once and adds up what it was asked to sleep.
class RecordingSleeper : public HostSleeper {
public:
    void sleep(double seconds) override;
    double totalSeconds() const { return m_total.load(); }
    int calls() const { return m_calls.load(); }

private:
    std::atomic<double> m_total{0.0};
    std::atomic<int> m_calls{0};
};

}  // namespace wick
