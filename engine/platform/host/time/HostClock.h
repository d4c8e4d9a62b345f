#pragma once

namespace wick {

// Where the engine reads time from. The director and the frame driver ask the
// current clock; tests install a ManualClock and advance it by hand.
class HostClock {
public:
    virtual ~HostClock() {}
    // Seconds since an arbitrary fixed origin.
    virtual double now() const = 0;

    // The clock in use; a MonotonicClock unless one was installed.
    static HostClock* current();
    // Installs a clock (not owned); NULL returns to the monotonic clock.
    static void setCurrent(HostClock* clock);
    // The calling thread's CPU time in seconds, from an arbitrary origin;
    // where the platform has no such clock (a page), the monotonic clock.
    static double threadCpuSeconds();
    // The monotonic clock's seconds, whatever clock is installed.
    static double realSeconds();
};

// The system's monotonic clock.
class MonotonicClock : public HostClock {
public:
    double now() const override;
};

// A clock that moves only when told to. It may be set backwards, which the
// director must survive.
class ManualClock : public HostClock {
public:
    explicit ManualClock(double start = 1000.0) : m_now(start) {}
    double now() const override { return m_now; }
    void advance(double seconds) { m_now += seconds; }
    void set(double seconds) { m_now = seconds; }

private:
    double m_now;
};

}  // namespace wick
