/*
 * Drives a WKScheduler by hand, with deltas the tests choose, and checks which callbacks ran, in
 * what order and with what time. Probe targets append their calls to one string, so a whole run
 * compares as text such as "A.update|A.update A.a". Hooks that fire inside a callback change the
 * scheduler in the middle of its walk, which is where most cases aim. Retain counts and
 * destruction flags then show when the scheduler takes and drops its references to targets.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/director/WKScheduler.h"

using namespace wick;

namespace {

// A target that writes "Name.method" into a shared log on every call and can
// run a hook from inside a call (once, or on every call).
class Probe : public WKObject {
public:
    Probe(const char* name, std::string* log) : m_name(name), m_log(log) {}
    ~Probe() override {
        // The flag belongs to the test and must outlive the probe; it is how a test learns of the
        // death without touching the freed object.
        if (destroyed) {
            *destroyed = true;
        }
        // Runs while the scheduler is dropping its last reference, so the hook can call back into
        // the scheduler at that very moment.
        if (onDestroy) {
            onDestroy();
        }
    }

    void update(float dt) override { record("update", dt); }
    void a(float dt) { record("a", dt); }
    void b(float dt) { record("b", dt); }
    void c(float dt) { record("c", dt); }

    // Hooks keyed by the bare method name, such as "a" or "update"; each is removed as it runs.
    std::map<std::string, std::function<void()>> once;
    std::map<std::string, std::function<void()>> always;
    // The delta of each call, from update and the timers alike, in call order.
    std::vector<float> values;
    bool* destroyed = nullptr;
    std::function<void()> onDestroy;

private:
    // Writes the log entry before running hooks, so whatever a hook sets off appears after the
    // call that caused it.
    void record(const std::string& method, float dt) {
        // No space at the start or right after a bar, so a frame without calls adds nothing: an
        // idle frame, then A.a, then an idle frame reads "|A.a|".
        if (!m_log->empty() && m_log->back() != '|') {
            *m_log += ' ';
        }
        *m_log += m_name + "." + method;
        values.push_back(dt);
        auto it = once.find(method);
        if (it != once.end()) {
            // Copied out and erased before the call, because a hook may install another under the
            // same name, as the "rescheduled paused" case does. Erasing afterwards would remove
            // the new hook, and assigning over the stored function would destroy it while it runs.
            std::function<void()> hook = it->second;
            once.erase(it);
            hook();
        }
        auto always_it = always.find(method);
        if (always_it != always.end()) {
            always_it->second();
        }
    }

    std::string m_name;
    // Borrowed from the test or fixture; it has to be alive for every recorded call.
    std::string* m_log;
};

// These point to Probe's own methods, so only a Probe may be registered with them.
const SEL_SCHEDULE kA = schedule_selector(Probe::a);
const SEL_SCHEDULE kB = schedule_selector(Probe::b);
const SEL_SCHEDULE kC = schedule_selector(Probe::c);

// Owns one reference to the scheduler and to each probe, so a probe the scheduler does not hold
// has a retain count of exactly 1. The probes keep the address of log, and the cases' hooks that
// of the fixture, so it must not be copied or moved.
struct SchedulerFixture {
    SchedulerFixture() : s(new WKScheduler()) {
        A = new Probe("A", &log);
        B = new Probe("B", &log);
        C = new Probe("C", &log);
    }
    ~SchedulerFixture() {
        s->release();
        A->release();
        B->release();
        C->release();
    }
    // Frames of 0.1 s, separated by '|' in the log.
    void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) {
            // Bars go between frames only: n frames give n - 1 bars, so a trailing bar in an
            // expected log means the last frame was idle.
            if (i > 0) {
                log += '|';
            }
            s->update(dt);
        }
    }
    std::string log;
    WKScheduler* s;
    Probe* A;
    Probe* B;
    Probe* C;
};

// One row: setup registers targets and hooks before the first frame, then the log after that many
// frames must equal expected exactly.
struct SchedulerCase {
    const char* name;
    std::function<void(SchedulerFixture&)> setup;
    int frames;
    const char* expected;
};

}  // namespace

// The first frame of a timer only starts its count; later frames are 0.1 s.
TEST(SchedulerTest, OrderAndReentrancyTable) {
    // With a delay of 0.25, for example, frame 1 starts the count, frames 2 and 3 bring it to 0.1
    // and 0.2, and frame 4 passes the delay at 0.3, hence three bars before A.a.
    const SchedulerCase cases[] = {
        {"priorities negative, zero, positive; equal ones in order of arrival",
         [](SchedulerFixture& f) {
             Probe* D = new Probe("D", &f.log);
             Probe* E = new Probe("E", &f.log);
             f.s->scheduleUpdateForTarget(f.A, 1, false);
             f.s->scheduleUpdateForTarget(f.B, -1, false);
             f.s->scheduleUpdateForTarget(f.C, 0, false);
             f.s->scheduleUpdateForTarget(D, 0, false);
             f.s->scheduleUpdateForTarget(E, -1, false);
             // From here the scheduler holds the only reference to D and E; they go when the loop
             // below unschedules everything.
             D->release();
             E->release();
         },
         1, "B.update E.update C.update D.update A.update"},
        {"system priority runs before everything",
         [](SchedulerFixture& f) {
             f.s->scheduleUpdateForTarget(f.A, kWKPriorityNonSystemMin, false);
             f.s->scheduleUpdateForTarget(f.B, kWKPrioritySystem, false);
             f.s->scheduleUpdateForTarget(f.C, INT_MAX, false);
         },
         1, "B.update A.update C.update"},
        {"updates run before timers",
         [](SchedulerFixture& f) {
             // The timer is registered first and the update has a late priority, yet B still comes
             // first: priorities order updates among themselves, not against timers.
             f.s->scheduleSelector(kA, f.A, 0, false);
             f.s->scheduleUpdateForTarget(f.B, 5, false);
         },
         2, "B.update|B.update A.a"},
        {"a callback unschedules its own timer; the target's next timer still runs",
         [](SchedulerFixture& f) {
             f.s->scheduleSelector(kA, f.A, 0, false);
             f.s->scheduleSelector(kB, f.A, 0, false);
             // Removing the running timer moves the later ones up; a walk that then simply stepped
             // on would miss A.b in the second frame.
             f.A->once["a"] = [&f] { f.s->unscheduleSelector(kA, f.A); };
         },
         3, "|A.a A.b|A.b"},
        {"a callback unschedules its own timer and the next; the one after still runs",
         [](SchedulerFixture& f) {
             f.s->scheduleSelector(kA, f.A, 0, false);
             f.s->scheduleSelector(kB, f.A, 0, false);
             f.s->scheduleSelector(kC, f.A, 0, false);
             // Both the current timer and its successor vanish during the call, so the walk has to
             // find A.c in the place A.a had.
             f.A->once["a"] = [&f] {
                 f.s->unscheduleSelector(kA, f.A);
                 f.s->unscheduleSelector(kB, f.A);
             };
         },
         3, "|A.a A.c|A.c"},
        {"a callback unschedules every timer of its target; none of them runs again",
         [](SchedulerFixture& f) {
             f.s->scheduleSelector(kA, f.A, 0, false);
             f.s->scheduleSelector(kB, f.A, 0, false);
             f.s->scheduleSelector(kA, f.B, 0, false);
             f.A->once["a"] = [&f] { f.s->unscheduleAllForTarget(f.A); };
         },
         3, "|A.a B.a|B.a"},
        {"a callback unschedules all of another, later target",
         [](SchedulerFixture& f) {
             f.s->scheduleSelector(kA, f.A, 0, false);
             f.s->scheduleSelector(kA, f.B, 0, false);
             f.s->scheduleSelector(kA, f.C, 0, false);
             f.A->once["a"] = [&f] { f.s->unscheduleAllForTarget(f.B); };
         },
         3, "|A.a C.a|A.a C.a"},
        {"a timer added in a callback gets its first update in the same frame",
         [](SchedulerFixture& f) {
             f.s->scheduleSelector(kA, f.A, 0, false);
             // The second frame gives A.b the update that starts its count, so it fires in the
             // third. Were it first updated a frame later, the log would end in "A.a" alone.
             f.A->once["a"] = [&f] { f.s->scheduleSelector(kB, f.A, 0, false); };
         },
         3, "|A.a|A.a A.b"},
        {"unschedule then reschedule an update in one frame: it survives",
         [](SchedulerFixture& f) {
             f.s->scheduleUpdateForTarget(f.A, 0, false);
             f.s->scheduleUpdateForTarget(f.B, 0, false);
             // A has already had its turn when B does this. It must neither run twice in that
             // frame nor move behind B, so the next frame still reads "A.update B.update".
             f.B->once["update"] = [&f] {
                 f.s->unscheduleUpdateForTarget(f.A);
                 f.s->scheduleUpdateForTarget(f.A, 0, false);
             };
         },
         3, "A.update B.update|A.update B.update|A.update B.update"},
        {"rescheduled paused in the same frame: kept, but paused",
         [](SchedulerFixture& f) {
             f.s->scheduleUpdateForTarget(f.A, 0, false);
             f.A->once["update"] = [&f] {
                 f.s->unscheduleUpdateForTarget(f.A);
                 f.s->scheduleUpdateForTarget(f.A, 0, true);
             };
             f.s->scheduleUpdateForTarget(f.B, 0, false);
             // B resumes A in the second frame, so A runs again in the third.
             f.B->once["update"] = [&f] { f.B->once["update"] = [&f] { f.s->resumeTarget(f.A); }; };
         },
         3, "A.update B.update|B.update|A.update B.update"},
        {"an update unscheduled by an earlier target is not called later that frame",
         [](SchedulerFixture& f) {
             f.s->scheduleUpdateForTarget(f.A, -1, false);
             f.s->scheduleUpdateForTarget(f.B, 0, false);
             f.A->once["update"] = [&f] { f.s->unscheduleUpdateForTarget(f.B); };
         },
         2, "A.update|A.update"},
        {"an update added in a callback behind the walk runs the same frame",
         [](SchedulerFixture& f) {
             f.s->scheduleUpdateForTarget(f.A, -1, false);
             // Priority 3 puts B ahead of where the walk stands at -1, so it is reached in the
             // same frame; an update has no starting frame as a timer does.
             f.A->once["update"] = [&f] { f.s->scheduleUpdateForTarget(f.B, 3, false); };
         },
         2, "A.update B.update|A.update B.update"},
        {"repeat 2 gives three calls",
         [](SchedulerFixture& f) { f.s->scheduleSelector(kA, f.A, 0, 2, 0, false); }, 6,
         "|A.a|A.a|A.a||"},
        {"delay 0.25 and repeat 0 fires once, when the delay is reached",
         [](SchedulerFixture& f) { f.s->scheduleSelector(kA, f.A, 0, 0, 0.25f, false); }, 6,
         "|||A.a||"},
        {"scheduling a selector twice only changes the interval",
         [](SchedulerFixture& f) {
             f.s->scheduleSelector(kA, f.A, 0, 1, 0, false);
             // The new interval of 0.15 is passed at 0.2, in frame 3. The count restarts from 0,
             // so the next call is in frame 5; carrying the extra 0.05 over would bring it
             // forward.
             f.s->scheduleSelector(kA, f.A, 0.15f, kWKRepeatForever, 0, false);
         },
         6, "||A.a||A.a|"},
        {"a callback that unschedules everything",
         [](SchedulerFixture& f) {
             f.s->scheduleUpdateForTarget(f.C, 0, false);
             f.s->scheduleSelector(kA, f.A, 0, false);
             f.s->scheduleSelector(kB, f.A, 0, false);
             f.s->scheduleSelector(kA, f.B, 0, false);
             // C has already updated in this frame, since updates precede timers; A.b and B.a are
             // dropped before their turn and the third frame is empty.
             f.A->once["a"] = [&f] { f.s->unscheduleAll(); };
         },
         3, "C.update|C.update A.a|"},
        {"a paused target neither updates nor fires; resumed, it picks up",
         [](SchedulerFixture& f) {
             f.s->scheduleUpdateForTarget(f.A, 0, true);
             f.s->scheduleSelector(kA, f.A, 0, false);
             f.s->scheduleSelector(kB, f.B, 0, true);
             f.s->scheduleUpdateForTarget(f.C, 0, false);
             // C's update pauses A before the first frame reaches the timers, so A.a does not even
             // start its count; unpaused, it would fire in the second frame.
             f.C->once["update"] = [&f] { f.s->pauseTarget(f.A); };
         },
         2, "C.update|C.update"},
    };

    for (const SchedulerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row, so no log, hook or registration carries over.
        SchedulerFixture f;
        c.setup(f);
        f.frames(c.frames);
        EXPECT_EQ(f.log, c.expected);
        // Nothing scheduled holds a reference once everything is unscheduled.
        f.s->unscheduleAll();
        // The 1 is the fixture's own reference; a higher count would mean the scheduler still kept
        // one.
        EXPECT_EQ(f.A->retainCount(), 1u);
        EXPECT_EQ(f.B->retainCount(), 1u);
        EXPECT_EQ(f.C->retainCount(), 1u);
    }
}

TEST(SchedulerTest, IntervalCountsFromTheFirstUpdateAndDropsTheExcess) {
    SchedulerFixture f;
    f.s->scheduleSelector(kA, f.A, 1.0f, false);
    // First update starts the count; 0.4 + 0.4 + 0.4 reaches 1.0 at the fourth.
    for (int i = 0; i < 4; ++i) {
        f.s->update(0.4f);
    }
    ASSERT_EQ(f.A->values.size(), 1u);
    // The callback receives the whole time since its count began, 1.2, not the interval or the
    // last delta. Exact comparison works because both sides add the same floats in the same order.
    EXPECT_EQ(f.A->values[0], 0.4f + 0.4f + 0.4f);
    // Restarted from 0: the next call is three updates later.
    f.s->update(0.4f);
    f.s->update(0.4f);
    // Keeping the 0.2 left over from the first call would bring the count to about 1.0 here and
    // fire one update early.
    EXPECT_EQ(f.A->values.size(), 1u);
    f.s->update(0.4f);
    EXPECT_EQ(f.A->values.size(), 2u);
}

TEST(SchedulerTest, LimitedTimerLeavesAndReleasesItsTarget) {
    SchedulerFixture f;
    f.s->scheduleSelector(kA, f.A, 0.5f, 2, 0, false);
    // One reference is the fixture's, the other the scheduler's.
    EXPECT_EQ(f.A->retainCount(), 2u);
    for (int i = 0; i < 20; ++i) {
        f.s->update(0.5f);
    }
    // Repeat 2 means the first call and two more: updates 2, 3 and 4 fire, and the remaining
    // sixteen do nothing.
    EXPECT_EQ(f.A->values.size(), 3u);
    // The finished timer was the target's only registration, so its reference goes without any
    // unschedule call.
    EXPECT_EQ(f.A->retainCount(), 1u);
}

TEST(SchedulerTest, PausedTimersKeepTheirElapsedTime) {
    SchedulerFixture f;
    f.s->scheduleSelector(kA, f.A, 1.0f, false);
    f.s->scheduleUpdateForTarget(f.A, 0, false);
    // A zero delta uses up the update that only starts the count, so all time from here on is
    // counted.
    f.s->update(0.0f);
    f.s->update(0.6f);
    f.s->pauseTarget(f.A);
    EXPECT_TRUE(f.s->isTargetPaused(f.A));
    for (int i = 0; i < 5; ++i) {
        f.s->update(0.6f);
    }
    EXPECT_EQ(f.log, "A.update A.update");
    f.s->resumeTarget(f.A);
    EXPECT_FALSE(f.s->isTargetPaused(f.A));
    // 0.6 from before the pause and 0.6 now pass the interval of 1.0. Had the pause cleared the
    // count, nothing would fire; had it let the count run, the value below would be larger.
    f.s->update(0.6f);
    EXPECT_EQ(f.log, "A.update A.update A.update A.a");
    EXPECT_EQ(f.A->values.back(), 0.6f + 0.6f);
}

TEST(SchedulerTest, TimeScaleScalesEveryDelta) {
    SchedulerFixture f;
    f.s->setTimeScale(0.5f);
    f.s->scheduleUpdateForTarget(f.A, 0, false);
    f.s->scheduleSelector(kA, f.B, 0, false);
    f.s->update(0.2f);
    f.s->update(0.2f);
    // Halving a float is exact, so 0.2f scaled by 0.5 equals 0.1f bit for bit. B has one value
    // because its first update only starts the count.
    EXPECT_EQ(f.A->values, (std::vector<float>{0.1f, 0.1f}));
    EXPECT_EQ(f.B->values, (std::vector<float>{0.1f}));
}

TEST(SchedulerTest, MinPriorityKeepsLowerUpdatesUnlessTheTargetHasTimers) {
    SchedulerFixture f;
    f.s->scheduleUpdateForTarget(f.A, -5, false);
    f.s->scheduleUpdateForTarget(f.B, -5, false);
    f.s->scheduleSelector(kA, f.B, 0, false);
    f.s->scheduleUpdateForTarget(f.C, 0, false);
    // C is at the limit and goes, and A at -5 stays. B is also at -5, but having a timer it loses
    // everything, its update included.
    f.s->unscheduleAllWithMinPriority(0);
    // Two updates are needed: a timer of B's that had survived would fire only in the second.
    f.s->update(0.1f);
    f.s->update(0.1f);
    EXPECT_EQ(f.log, "A.update A.update");
    EXPECT_EQ(f.B->retainCount(), 1u);
    EXPECT_EQ(f.C->retainCount(), 1u);
}

TEST(SchedulerTest, IgnoresNullAndUnknownRegistrations) {
    SchedulerFixture f;
    f.s->unscheduleSelector(kA, f.A);
    f.s->unscheduleSelector(nullptr, f.A);
    f.s->unscheduleSelector(kA, nullptr);
    f.s->unscheduleUpdateForTarget(nullptr);
    f.s->unscheduleUpdateForTarget(f.A);
    f.s->unscheduleAllForTarget(nullptr);
    f.s->pauseTarget(nullptr);
    f.s->resumeTarget(f.B);
    f.s->scheduleUpdateForTarget(nullptr, 0, false);
    f.s->scheduleSelector(kA, nullptr, 0, false);
    f.s->update(0.1f);
    EXPECT_EQ(f.log, "");
    // Neither a stray retain nor an unbalanced release came from the calls above.
    EXPECT_EQ(f.A->retainCount(), 1u);
}

// Targets whose only owner is the scheduler may drop themselves from inside
// their own callbacks: they die only after their turn, never under it.
TEST(SchedulerTest, TargetsOwnedOnlyByTheSchedulerMayRemoveThemselves) {
    std::string log;
    WKScheduler* s = new WKScheduler();
    bool updateTargetDestroyed = false;
    bool timerTargetDestroyed = false;

    Probe* u = new Probe("U", &log);
    u->destroyed = &updateTargetDestroyed;
    s->scheduleUpdateForTarget(u, 0, false);
    // After the hook returns, Probe::record still reads the probe's members, so destroying the
    // probe within the hook would leave that code running on freed memory.
    u->once["update"] = [s, u] { s->unscheduleUpdateForTarget(u); };
    // The scheduler is now the sole owner; the raw pointer may not be used once the flag reports
    // the death.
    u->release();

    Probe* t = new Probe("T", &log);
    t->destroyed = &timerTargetDestroyed;
    s->scheduleSelector(kA, t, 0, false);
    s->scheduleSelector(kB, t, 0, false);
    t->once["a"] = [s, t] { s->unscheduleAllForTarget(t); };
    t->release();

    s->update(0.1f);
    EXPECT_TRUE(updateTargetDestroyed);
    // T's first update only started its counts, so its hook has not run yet.
    EXPECT_FALSE(timerTargetDestroyed);
    s->update(0.1f);
    EXPECT_TRUE(timerTargetDestroyed);
    // T.b never appears, as the hook in T.a removed it before its turn. There is no bar because
    // update is called directly, not through frames.
    EXPECT_EQ(log, "U.update T.a");
    s->release();
}

// A target freed at the end of its turn may, from its destructor, take the
// last timer of the target whose turn comes next: that one is skipped and
// freed after its (empty) turn, and the walk goes on past it.
TEST(SchedulerTest, DestructorAtTheEndOfATurnMayEmptyTheNextTarget) {
    SchedulerFixture f;
    Probe* x = new Probe("X", &f.log);
    bool xDestroyed = false;
    x->destroyed = &xDestroyed;
    f.s->scheduleSelector(kA, x, 0, false);
    f.s->scheduleSelector(kA, f.B, 0, false);
    f.s->scheduleSelector(kA, f.C, 0, false);
    x->once["a"] = [&f, x] { f.s->unscheduleSelector(kA, x); };
    // X dies when the scheduler ends its turn, so this removes B's only timer between X's turn and
    // B's.
    x->onDestroy = [&f] { f.s->unscheduleSelector(kA, f.B); };
    x->release();

    // Frame 1 starts the counts, frame 2 runs X.a, frees X, passes over B and runs C.a, and frame
    // 3 has only C left.
    f.frames(3);
    EXPECT_TRUE(xDestroyed);
    EXPECT_EQ(f.log, "|X.a C.a|C.a");
    EXPECT_EQ(f.B->retainCount(), 1u);
}

TEST(SchedulerTest, ReleasingTheSchedulerReleasesItsTargets) {
    std::string log;
    Probe* p = new Probe("P", &log);
    WKScheduler* s = new WKScheduler();
    s->scheduleUpdateForTarget(p, 3, false);
    s->scheduleSelector(kA, p, 1.0f, false);
    // The update and the timer each hold a reference of their own, on top of the test's.
    EXPECT_EQ(p->retainCount(), 3u);
    s->release();
    // Nothing was unscheduled first: the scheduler's destruction alone gives both references back.
    EXPECT_EQ(p->retainCount(), 1u);
    p->release();
}
