#pragma once

#include <climits>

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

// Drives everything that changes with time. Once per frame the director calls
// update with the frame's delta time; the scheduler then calls
//   1. the per-frame updates (WKObject::update) of registered targets in
//      priority order: negative, zero, positive; equal priorities in the order
//      they were registered;
//   2. the timers, target by target in the order the targets were first
//      given a timer, each target's timers in the order they were added.
// Registered targets are retained until their last timer and update are gone.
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

    // Unknown targets and selectors are ignored.
    void unscheduleSelector(SEL_SCHEDULE pfnSelector, WKObject* pTarget);
    void unscheduleUpdateForTarget(const WKObject* pTarget);
    // Every timer of the target and its update.
    void unscheduleAllForTarget(WKObject* pTarget);
    void unscheduleAll();
    // Every timer, and the updates of priority >= nMinPriority (targets with
    // timers lose their update whatever its priority).
    void unscheduleAllWithMinPriority(int nMinPriority);

    // Timers keep their elapsed time while paused.
    void pauseTarget(WKObject* pTarget);
    void resumeTarget(WKObject* pTarget);
    bool isTargetPaused(WKObject* pTarget);

private:
    void removeHashElement(wkSchedulerTimerElement* pElement);
    void removeUpdateFromHash(wkSchedulerListEntry* entry);
    void priorityIn(wkSchedulerListEntry** ppList, WKObject* pTarget, int nPriority, bool bPaused);
    // The update lists in the order they run: negative, zero, positive (0-2).
    wkSchedulerListEntry** updateList(int index);
    void setTargetPaused(WKObject* pTarget, bool bPaused);
    // Removes every timer of the element, keeping a running one alive.
    void removeAllTimers(wkSchedulerTimerElement* pElement);

    float m_fTimeScale;
    wkSchedulerListEntry* m_pUpdatesNegList;
    wkSchedulerListEntry* m_pUpdates0List;
    wkSchedulerListEntry* m_pUpdatesPosList;
    wkSchedulerUpdateElement* m_pHashForUpdates;
    wkSchedulerTimerElement* m_pHashForTimers;
    wkSchedulerTimerElement* m_pCurrentTarget;
    bool m_bCurrentTargetSalvaged;
    bool m_bUpdateHashLocked;
};

}  // namespace wick
