#pragma once

#include <climits>
#include <functional>
#include <utility>

#include "engine/base/WKObject.h"
#include "engine/director/WKTimer.h"

namespace wick {

struct wkSchedulerListEntry;
struct wkSchedulerUpdateElement;
struct wkSchedulerTimerElement;

// The priority of the action manager's per-frame update: it steps every
// action before any other update runs.
const int kWKPrioritySystem = INT_MIN;
// The lowest priority left for everything else.
const int kWKPriorityNonSystemMin = INT_MIN + 1;
// The fixed step unless one is set: the world steps 60 times a second.
const float kWKDefaultFixedStep = 1.0f / 60.0f;
// The most fixed steps one frame runs; whole steps beyond are dropped. At
// the default step the world keeps up down to 7.5 frames a second.
const unsigned int kWKMostFixedStepsPerFrame = 8;

// Drives everything that changes with time. Once per frame the director calls
// update with the frame's delta time; the scheduler then calls
//   1. the fixed steps: the frame's time (times the time scale) is added to
//      the time not yet stepped, and for every whole fixed step in it (at
//      most kWKMostFixedStepsPerFrame) the fixed updates
//      (WKObject::fixedUpdate) of registered targets, in the same order as
//      the per-frame updates;
//   2. the per-frame updates (WKObject::update) of registered targets in
//      priority order: negative, zero, positive; equal priorities in the order
//      they were registered;
//   3. the timers, target by target in the order the targets were first
//      given a timer, each target's timers in the order they were added.
// Registered targets are retained until their last timer and updates are
// gone.
//
// Fixed steps make the world's time independent of the frame's: 30 frames a
// second run two steps a frame, 240 run one step every fourth frame, and the
// world sees the same steps either way. What is left over is
// getFixedStepAlpha() of a step, for drawing between two steps. A frame that
// would owe more than kWKMostFixedStepsPerFrame steps (a stall, a machine
// too slow to keep up) runs that many and drops the rest of the whole steps:
// the world slows down rather than spending ever longer frames catching up.
// Once the dropped time passes a second, one line says so; the next line
// comes only after a frame that dropped nothing.
//
// Every operation may be called from inside a callback of update: removing an
// update is deferred to the end of the step (the entry is not called again
// meanwhile); a running timer or a target that loses its last timer is kept
// alive until its turn ends; timers added meanwhile run in the same step.
// Main thread only.
class WKScheduler : public WKObject {
public:
    WKScheduler();
    ~WKScheduler() override;

    // Multiplies every delta the scheduler hands on (1.0 at start).
    float getTimeScale() const { return m_fTimeScale; }
    void setTimeScale(float fTimeScale) { m_fTimeScale = fTimeScale; }

    void update(float dt) override;

    // Adds a timer. When the target already has a timer with this selector,
    // only its interval changes. The paused flag applies only to a target that
    // has no timer yet.
    void scheduleSelector(SEL_SCHEDULE pfnSelector, WKObject* pTarget, float fInterval, unsigned int repeat,
                          float delay, bool bPaused);
    // Forever, no delay.
    void scheduleSelector(SEL_SCHEDULE pfnSelector, WKObject* pTarget, float fInterval, bool bPaused);
    // Registers the target's per-frame update. A target that has one already
    // keeps its priority and place and takes the paused flag (an update
    // removed earlier in the same step survives).
    void scheduleUpdateForTarget(WKObject* pTarget, int nPriority, bool bPaused);

    // Registers the target's fixed update (WKObject::fixedUpdate, once per
    // fixed step), by priority as scheduleUpdateForTarget does, and with
    // the same rules for a target that has one already. Registered after
    // this frame's steps ran (by a frame's update or timer, a scene that
    // entered, an event before frameEnded), the target is owed those steps:
    // they run for it first in the next frame, so a world that starts in a
    // frame has run the same steps by that frame's end whatever its length.
    // Registered during a step, it takes part from that step on. A target
    // resumed after the frame's steps (a node made before its scene
    // entered) is owed them the same way, unless it ran before.
    void scheduleFixedUpdateForTarget(WKObject* pTarget, int nPriority, bool bPaused);
    // The frame is over (the director calls it after drawing): a fixed
    // update registered from now on owes nothing, as its steps are still
    // to come.
    void frameEnded();

    // Seconds of world time per fixed step. Not above 0, or not finite: the
    // step is left as it is (logged). The time not yet stepped is kept.
    void setFixedStep(float seconds);
    float getFixedStep() const { return m_fFixedStep; }
    // The time not yet stepped as a fraction of a step, 0 to below 1: how
    // far the world's clock is past its last step, for drawing between the
    // last step and the next.
    float getFixedStepAlpha() const;
    // Seconds of the clock (the time scale applied) until the next fixed
    // step is due, for a caller that places input between the steps of a
    // frame.
    double secondsToNextStep() const;
    // Called between two fixed steps of one frame and after a frame's last
    // step, with the count of the frame's steps run so far (1 up): where
    // input that belongs between the steps of a long frame (a script's
    // line at 30 frames a second) is delivered. It returns whether input
    // came: a fixed update registered later in the frame owes only the
    // steps run after it. Null: none.
    void setBetweenSteps(std::function<bool(unsigned int)> callback) { m_betweenSteps = std::move(callback); }
    // Fixed steps run since the scheduler was made.
    unsigned long long getFixedStepCount() const { return m_uFixedSteps; }
    // Seconds of whole steps dropped since the scheduler was made.
    double getDroppedStepTime() const { return m_dDroppedTotal; }
    // While a fixed step runs, how far its moment lies before the end of the
    // frame running it, in seconds of the frame's clock (time scale undone);
    // 0 outside fixed steps. Work that must happen at the step's moment
    // whatever the frame rate (a sound started by the world) places itself
    // by it.
    double getFixedStepLag() const { return m_dStepLag; }
    // The same of whichever scheduler is running a fixed step now; 0 when
    // none is.
    static double runningFixedStepLag();
    static bool isRunningFixedStep();

    // Unknown targets and selectors are ignored.
    void unscheduleSelector(SEL_SCHEDULE pfnSelector, WKObject* pTarget);
    void unscheduleUpdateForTarget(const WKObject* pTarget);
    void unscheduleFixedUpdateForTarget(const WKObject* pTarget);
    // Every timer of the target and its updates (per frame and fixed).
    void unscheduleAllForTarget(WKObject* pTarget);
    void unscheduleAll();
    // Every timer, and the updates (per frame and fixed) of priority >=
    // nMinPriority (targets with timers lose their updates whatever their
    // priority).
    void unscheduleAllWithMinPriority(int nMinPriority);

    // Timers keep their elapsed time while paused; a paused target's fixed
    // update misses the steps run meanwhile.
    void pauseTarget(WKObject* pTarget);
    void resumeTarget(WKObject* pTarget);
    bool isTargetPaused(WKObject* pTarget);

private:
    // One kind of update (per frame or fixed): its three priority lists,
    // in the order they run (negative, zero, positive), and the table that
    // finds a target's entry.
    struct UpdateSet {
        wkSchedulerListEntry* lists[3] = {nullptr, nullptr, nullptr};
        wkSchedulerUpdateElement* hash = nullptr;
    };

    void removeHashElement(wkSchedulerTimerElement* pElement);
    void removeUpdateFromHash(UpdateSet& set, wkSchedulerListEntry* entry);
    void scheduleIn(UpdateSet& set, WKObject* pTarget, int nPriority, bool bPaused);
    void unscheduleIn(UpdateSet& set, const WKObject* pTarget);
    void setTargetPaused(WKObject* pTarget, bool bPaused);
    // Removes every timer of the element, keeping a running one alive.
    void removeAllTimers(wkSchedulerTimerElement* pElement);
    // Adds dt to the time not yet stepped and runs the steps due.
    void runFixedSteps(float dt);
    // The steps owed to fixed updates registered late in the last frame.
    // steps: this frame's, about to run.
    void payOwedSteps(unsigned int steps, double scale);
    // The fixed step about to run lies lag seconds of the clock before the
    // frame's end.
    void setRunningStepLag(double lag);
    // The set's entries neither paused nor being removed, in order: update
    // (fixed: fixedUpdate) with dt.
    static void callSet(UpdateSet& set, float dt, bool fixed);
    // Removes the set's entries marked for deletion.
    void sweepSet(UpdateSet& set);

    float m_fTimeScale;
    UpdateSet m_updates;
    UpdateSet m_fixedUpdates;
    float m_fFixedStep;
    // World time not yet stepped, in seconds.
    double m_dFixedPending;
    unsigned long long m_uFixedSteps;
    double m_dDroppedTotal;
    // Dropped since the last frame that dropped nothing, and whether that
    // has been said.
    double m_dDroppedRun;
    bool m_bDropSaid;
    std::function<bool(unsigned int)> m_betweenSteps;
    // Steps the last update ran after its last input, until frameEnded.
    unsigned int m_uStepsThisFrame;
    bool m_bInFixedSteps;
    double m_dStepLag = 0.0;
    wkSchedulerTimerElement* m_pHashForTimers;
    wkSchedulerTimerElement* m_pCurrentTarget;
    bool m_bCurrentTargetSalvaged;
    bool m_bUpdateHashLocked;
};

}  // namespace wick
