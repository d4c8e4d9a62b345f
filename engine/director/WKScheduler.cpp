#include "engine/director/WKScheduler.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/base/WKLog.h"
#include "engine/base/wkObjectArray.h"
#include "engine/director/WKAudioClock.h"
#include "engine/director/WKFrameStats.h"

// The tables and lists are plain C records: have uthash stop the process
// with a log line when it cannot allocate.
#define uthash_fatal(msg)                 \
    do {                                  \
        ::wick::WKLog("%s", (msg));       \
        abort();                          \
    } while (0)
#include <uthash.h>
#include <utlist.h>

namespace wick {

// A per-frame update in one of the three priority lists.
struct wkSchedulerListEntry {
    wkSchedulerListEntry* prev;
    wkSchedulerListEntry* next;
    WKObject* target;
    int priority;
    bool paused;
    bool markedForDeletion;
    // A fixed update made after this frame's steps: the steps it missed,
    // run before the next frame's own.
    unsigned int owedSteps;
    // Not paused since it was made: a fixed update made paused (a node made
    // before it enters) that is resumed after a frame's steps is owed them.
    bool started;
};

// Finds a target's update entry; retains the target.
struct wkSchedulerUpdateElement {
    wkSchedulerListEntry** list;
    wkSchedulerListEntry* entry;
    WKObject* target;
    UT_hash_handle hh;
};

// A target's timers; retains the target.
struct wkSchedulerTimerElement {
    wkArray* timers;
    WKObject* target;
    // The timer being run. Removing it at index 0 wraps this to UINT_MAX, so
    // that the loop's increment lands on the timer that moved down.
    unsigned int timerIndex;
    WKTimer* currentTimer;
    bool currentTimerSalvaged;
    bool paused;
    UT_hash_handle hh;
};

namespace {

// The lag of the fixed step being run, by whichever scheduler runs it, and
// whether one runs (a step's lag may be 0).
double s_runningStepLag = 0.0;
bool s_runningStep = false;

template <typename T>
T* callocRecord() {
    T* p = static_cast<T*>(calloc(1, sizeof(T)));
    if (!p) {
        uthash_fatal("out of memory for the scheduler");
    }
    return p;
}

}  // namespace

WKScheduler::WKScheduler()
    : m_fTimeScale(1.0f),
      m_fFixedStep(kWKDefaultFixedStep),
      m_dFixedPending(0.0),
      m_uFixedSteps(0),
      m_dDroppedTotal(0.0),
      m_dDroppedRun(0.0),
      m_bDropSaid(false),
      m_uStepsThisFrame(0),
      m_bInFixedSteps(false),
      m_pHashForTimers(nullptr),
      m_pCurrentTarget(nullptr),
      m_bCurrentTargetSalvaged(false),
      m_bUpdateHashLocked(false) {}

WKScheduler::~WKScheduler() {
    unscheduleAll();
}

void WKScheduler::removeHashElement(wkSchedulerTimerElement* pElement) {
    WKObject* target = pElement->target;
    wkArrayFree(pElement->timers);
    HASH_DEL(m_pHashForTimers, pElement);
    free(pElement);
    // Last: the release may destroy the target, whose destructor may call back.
    target->release();
}

void WKScheduler::scheduleSelector(SEL_SCHEDULE pfnSelector, WKObject* pTarget, float fInterval, bool bPaused) {
    scheduleSelector(pfnSelector, pTarget, fInterval, kWKRepeatForever, 0.0f, bPaused);
}

void WKScheduler::scheduleSelector(SEL_SCHEDULE pfnSelector, WKObject* pTarget, float fInterval,
                                   unsigned int repeat, float delay, bool bPaused) {
    if (!pfnSelector || !pTarget) {
        WKLog("scheduleSelector needs a target and a selector");
        return;
    }

    wkSchedulerTimerElement* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &pTarget, pElement);
    if (!pElement) {
        pElement = callocRecord<wkSchedulerTimerElement>();
        pElement->target = pTarget;
        pTarget->retain();
        HASH_ADD_PTR(m_pHashForTimers, target, pElement);
        pElement->paused = bPaused;
    }
    if (!pElement->timers) {
        pElement->timers = wkArrayNew(10);
    } else {
        for (unsigned int i = 0; i < pElement->timers->num; ++i) {
            WKTimer* timer = static_cast<WKTimer*>(pElement->timers->arr[i]);
            if (timer->getSelector() == pfnSelector) {
                timer->setInterval(fInterval);
                return;
            }
        }
        wkArrayEnsureExtraCapacity(pElement->timers, 1);
    }

    WKTimer* pTimer = new WKTimer();
    pTimer->initWithTarget(pTarget, pfnSelector, fInterval, repeat, delay);
    pTimer->setScheduler(this);
    wkArrayAppendObject(pElement->timers, pTimer);
    pTimer->release();
}

void WKScheduler::unscheduleSelector(SEL_SCHEDULE pfnSelector, WKObject* pTarget) {
    if (!pTarget || !pfnSelector) {
        return;
    }

    wkSchedulerTimerElement* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &pTarget, pElement);
    if (!pElement || !pElement->timers) {
        return;
    }

    for (unsigned int i = 0; i < pElement->timers->num; ++i) {
        WKTimer* pTimer = static_cast<WKTimer*>(pElement->timers->arr[i]);
        if (pTimer->getSelector() != pfnSelector) {
            continue;
        }
        if (pTimer == pElement->currentTimer && !pElement->currentTimerSalvaged) {
            // Still inside its own update: keep it alive until that returns.
            pElement->currentTimer->retain();
            pElement->currentTimerSalvaged = true;
        }
        wkArrayRemoveObjectAtIndex(pElement->timers, i, true);
        // The update loop continues with the timer that followed this one.
        // UINT_MAX already stands before the first slot and stays there.
        if (pElement->timerIndex != UINT_MAX && pElement->timerIndex >= i) {
            pElement->timerIndex--;
        }
        if (pElement->timers->num == 0) {
            if (m_pCurrentTarget == pElement) {
                m_bCurrentTargetSalvaged = true;
            } else {
                removeHashElement(pElement);
            }
        }
        return;
    }
}

void WKScheduler::scheduleIn(UpdateSet& set, WKObject* pTarget, int nPriority, bool bPaused) {
    if (!pTarget) {
        WKLog("scheduleUpdateForTarget needs a target");
        return;
    }

    wkSchedulerUpdateElement* pHashElement = nullptr;
    HASH_FIND_PTR(set.hash, &pTarget, pHashElement);
    if (pHashElement) {
        pHashElement->entry->paused = bPaused;
        pHashElement->entry->markedForDeletion = false;
        return;
    }

    wkSchedulerListEntry** ppList = &set.lists[nPriority < 0 ? 0 : (nPriority == 0 ? 1 : 2)];
    wkSchedulerListEntry* pListElement = callocRecord<wkSchedulerListEntry>();
    pListElement->target = pTarget;
    pListElement->priority = nPriority;
    pListElement->paused = bPaused;
    pListElement->markedForDeletion = false;
    pListElement->started = !bPaused;
    // Made by what the frame's events or updates did (a scene that entered,
    // a node that came), after the frame's steps had run: those steps
    // belong to it as much as to the rest of the world. Made during a step,
    // it starts with that step's turn.
    // A target made paused owes nothing: it would miss those steps anyway.
    pListElement->owedSteps = &set == &m_fixedUpdates && !m_bInFixedSteps && !bPaused ? m_uStepsThisFrame : 0;

    // After every entry of equal or lower priority. Priority 0 has a list of
    // its own, all equal: a new entry there goes to the end without a walk.
    wkSchedulerListEntry* pElement = nullptr;
    if (nPriority != 0) {
        DL_FOREACH(*ppList, pElement) {
            if (nPriority < pElement->priority) {
                break;
            }
        }
    }
    if (pElement) {
        DL_PREPEND_ELEM(*ppList, pElement, pListElement);
    } else {
        DL_APPEND(*ppList, pListElement);
    }

    pHashElement = callocRecord<wkSchedulerUpdateElement>();
    pHashElement->target = pTarget;
    pTarget->retain();
    pHashElement->list = ppList;
    pHashElement->entry = pListElement;
    HASH_ADD_PTR(set.hash, target, pHashElement);
}

void WKScheduler::scheduleUpdateForTarget(WKObject* pTarget, int nPriority, bool bPaused) {
    scheduleIn(m_updates, pTarget, nPriority, bPaused);
}

void WKScheduler::scheduleFixedUpdateForTarget(WKObject* pTarget, int nPriority, bool bPaused) {
    scheduleIn(m_fixedUpdates, pTarget, nPriority, bPaused);
}

void WKScheduler::removeUpdateFromHash(UpdateSet& set, wkSchedulerListEntry* entry) {
    wkSchedulerUpdateElement* element = nullptr;
    HASH_FIND_PTR(set.hash, &entry->target, element);
    if (!element) {
        return;
    }
    WKObject* target = element->target;
    DL_DELETE(*element->list, element->entry);
    free(element->entry);
    HASH_DEL(set.hash, element);
    free(element);
    // Last: the release may destroy the target, whose destructor may call back.
    target->release();
}

void WKScheduler::unscheduleIn(UpdateSet& set, const WKObject* pTarget) {
    if (!pTarget) {
        return;
    }

    wkSchedulerUpdateElement* pElement = nullptr;
    HASH_FIND_PTR(set.hash, &pTarget, pElement);
    if (!pElement) {
        return;
    }
    if (m_bUpdateHashLocked) {
        pElement->entry->markedForDeletion = true;
    } else {
        removeUpdateFromHash(set, pElement->entry);
    }
}

void WKScheduler::unscheduleUpdateForTarget(const WKObject* pTarget) {
    unscheduleIn(m_updates, pTarget);
}

void WKScheduler::unscheduleFixedUpdateForTarget(const WKObject* pTarget) {
    unscheduleIn(m_fixedUpdates, pTarget);
}

void WKScheduler::removeAllTimers(wkSchedulerTimerElement* pElement) {
    if (!pElement->timers) {
        return;
    }
    if (pElement->currentTimer && !pElement->currentTimerSalvaged &&
        wkArrayContainsObject(pElement->timers, pElement->currentTimer)) {
        pElement->currentTimer->retain();
        pElement->currentTimerSalvaged = true;
    }
    wkArrayRemoveAllObjects(pElement->timers);
}

void WKScheduler::unscheduleAllForTarget(WKObject* pTarget) {
    if (!pTarget) {
        return;
    }

    wkSchedulerTimerElement* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &pTarget, pElement);
    if (pElement) {
        // The target stays alive through its update entry or the caller;
        // keep it alive across the element's release in any case.
        pTarget->retain();
        removeAllTimers(pElement);
        if (m_pCurrentTarget == pElement) {
            m_bCurrentTargetSalvaged = true;
        } else {
            removeHashElement(pElement);
        }
        unscheduleIn(m_updates, pTarget);
        if (m_fixedUpdates.hash) {
            unscheduleIn(m_fixedUpdates, pTarget);
        }
        pTarget->release();
        return;
    }
    // Every node's cleanup comes here; the fixed updates are looked at only
    // while some node has one.
    unscheduleIn(m_updates, pTarget);
    if (m_fixedUpdates.hash) {
        unscheduleIn(m_fixedUpdates, pTarget);
    }
}

void WKScheduler::unscheduleAll() {
    unscheduleAllWithMinPriority(kWKPrioritySystem);
}

void WKScheduler::unscheduleAllWithMinPriority(int nMinPriority) {
    wkSchedulerTimerElement* pElement = m_pHashForTimers;
    while (pElement) {
        wkSchedulerTimerElement* pNext = static_cast<wkSchedulerTimerElement*>(pElement->hh.next);
        unscheduleAllForTarget(pElement->target);
        pElement = pNext;
    }

    for (UpdateSet* set : {&m_updates, &m_fixedUpdates}) {
        for (wkSchedulerListEntry*& list : set->lists) {
            wkSchedulerListEntry* pEntry = nullptr;
            wkSchedulerListEntry* pTmp = nullptr;
            DL_FOREACH_SAFE(list, pEntry, pTmp) {
                if (pEntry->priority >= nMinPriority) {
                    unscheduleIn(*set, pEntry->target);
                }
            }
        }
    }
}

void WKScheduler::pauseTarget(WKObject* pTarget) {
    setTargetPaused(pTarget, true);
}

void WKScheduler::resumeTarget(WKObject* pTarget) {
    setTargetPaused(pTarget, false);
}

void WKScheduler::setTargetPaused(WKObject* pTarget, bool bPaused) {
    if (!pTarget) {
        return;
    }
    wkSchedulerTimerElement* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &pTarget, pElement);
    if (pElement) {
        pElement->paused = bPaused;
    }
    // Every node entering or leaving the scene comes here: two lookups, and
    // none in the fixed updates while no node has one.
    wkSchedulerUpdateElement* pUpdate = nullptr;
    HASH_FIND_PTR(m_updates.hash, &pTarget, pUpdate);
    if (pUpdate) {
        pUpdate->entry->paused = bPaused;
    }
    if (m_fixedUpdates.hash) {
        HASH_FIND_PTR(m_fixedUpdates.hash, &pTarget, pUpdate);
        if (pUpdate) {
            // The steps it was owed ran while it was not paused; paused
            // now, it misses them as it misses the steps to come. Made
            // paused and started after the frame's steps (a node made before
            // its scene entered, which enters after them), it is owed them
            // as a fixed update registered then would be.
            if (bPaused) {
                pUpdate->entry->owedSteps = 0;
            } else if (!pUpdate->entry->started && !m_bInFixedSteps) {
                pUpdate->entry->owedSteps = m_uStepsThisFrame;
            }
            pUpdate->entry->started = pUpdate->entry->started || !bPaused;
            pUpdate->entry->paused = bPaused;
        }
    }
}

bool WKScheduler::isTargetPaused(WKObject* pTarget) {
    if (!pTarget) {
        return false;
    }
    wkSchedulerTimerElement* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &pTarget, pElement);
    if (pElement) {
        return pElement->paused;
    }
    wkSchedulerUpdateElement* pUpdate = nullptr;
    HASH_FIND_PTR(m_updates.hash, &pTarget, pUpdate);
    if (!pUpdate && m_fixedUpdates.hash) {
        HASH_FIND_PTR(m_fixedUpdates.hash, &pTarget, pUpdate);
    }
    return pUpdate ? pUpdate->entry->paused : false;
}

void WKScheduler::setFixedStep(float seconds) {
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        WKLog("setFixedStep: %g is not a step (seconds above 0); the step stays %g", static_cast<double>(seconds),
              static_cast<double>(m_fFixedStep));
        return;
    }
    m_fFixedStep = seconds;
}

float WKScheduler::getFixedStepAlpha() const {
    const double alpha = m_dFixedPending / static_cast<double>(m_fFixedStep);
    return alpha < 0.0 ? 0.0f : (alpha < 1.0 ? static_cast<float>(alpha) : std::nextafter(1.0f, 0.0f));
}

void WKScheduler::callSet(UpdateSet& set, float dt, bool fixed) {
    wkSchedulerListEntry* pEntry = nullptr;
    wkSchedulerListEntry* pTmp = nullptr;
    // Each list's head is read when its turn comes: an update registered by
    // an earlier list's callback runs in this step.
    for (wkSchedulerListEntry*& list : set.lists) {
        DL_FOREACH_SAFE(list, pEntry, pTmp) {
            if (!pEntry->paused && !pEntry->markedForDeletion) {
                if (fixed) {
                    pEntry->target->fixedUpdate(dt);
                } else {
                    pEntry->target->update(dt);
                }
            }
        }
    }
}

void WKScheduler::sweepSet(UpdateSet& set) {
    wkSchedulerListEntry* pEntry = nullptr;
    wkSchedulerListEntry* pTmp = nullptr;
    for (wkSchedulerListEntry*& list : set.lists) {
        DL_FOREACH_SAFE(list, pEntry, pTmp) {
            if (pEntry->markedForDeletion) {
                removeUpdateFromHash(set, pEntry);
            }
        }
    }
}

double WKScheduler::runningFixedStepLag() {
    return s_runningStepLag;
}

bool WKScheduler::isRunningFixedStep() {
    return s_runningStep;
}

void WKScheduler::setRunningStepLag(double lag) {
    m_dStepLag = lag;
    s_runningStepLag = lag;
    s_runningStep = true;
}

void WKScheduler::runFixedSteps(float dt) {
    const double step = static_cast<double>(m_fFixedStep);
    m_dFixedPending += dt > 0.0f ? static_cast<double>(dt) : 0.0;
    // A frame's time read from a float clock may fall a hair short of the
    // whole steps it holds (1/30 s is two steps of 1/60 s): a step this
    // close to due is due, so every frame rate sees the same steps.
    const double kSlack = 1e-4;
    const double due = std::floor(m_dFixedPending / step + kSlack);
    const unsigned int steps = due < kWKMostFixedStepsPerFrame ? static_cast<unsigned int>(due)
                                                                : kWKMostFixedStepsPerFrame;
    m_dFixedPending -= static_cast<double>(steps) * step;
    if (due > steps) {
        // Behind by more than a frame may catch up: the whole steps beyond
        // are dropped, the fraction kept for the alpha.
        const double dropped = (due - steps) * step;
        m_dFixedPending -= dropped;
        m_dDroppedTotal += dropped;
        m_dDroppedRun += dropped;
        if (m_dDroppedRun > 1.0 && !m_bDropSaid) {
            m_bDropSaid = true;
            WKLog("WKScheduler: the world fell %.1f s behind the clock: a frame runs at most %u fixed steps of %g s, "
                  "and the time beyond is dropped",
                  m_dDroppedRun, kWKMostFixedStepsPerFrame, step);
        }
    } else {
        m_dDroppedRun = 0.0;
        m_bDropSaid = false;
    }
    if (m_dFixedPending < 0.0) {
        m_dFixedPending = 0.0;
    }
    m_bInFixedSteps = true;
    const double scale = m_fTimeScale > 0.0f ? static_cast<double>(m_fTimeScale) : 1.0;
    payOwedSteps(steps, scale);
    m_uStepsThisFrame = 0;
    for (unsigned int i = 0; i < steps; ++i) {
        // Input that came between two steps of a long frame arrives there;
        // a world it starts owes only the steps after it.
        if (i > 0 && m_betweenSteps && m_betweenSteps(i)) {
            m_uStepsThisFrame = 0;
        }
        ++m_uFixedSteps;
        // The steps after this one and the fraction left over lie between
        // its moment and the frame's end.
        setRunningStepLag((static_cast<double>(steps - 1 - i) * step + m_dFixedPending) / scale);
        callSet(m_fixedUpdates, m_fFixedStep, true);
        ++m_uStepsThisFrame;
    }
    if (steps > 0 && m_betweenSteps && m_betweenSteps(steps)) {
        m_uStepsThisFrame = 0;
    }
    m_dStepLag = 0.0;
    s_runningStepLag = 0.0;
    s_runningStep = false;
    m_bInFixedSteps = false;
    // Until the frame ends, what the world starts (a scene that entered, a
    // sound played by an update) starts where a fixed update registered now
    // would: before the steps it is owed.
    WKAudioClock::markWorldMoment((static_cast<double>(m_uStepsThisFrame) * step + m_dFixedPending) / scale);
}

double WKScheduler::secondsToNextStep() const {
    const double left = static_cast<double>(m_fFixedStep) - m_dFixedPending;
    const double scale = static_cast<double>(m_fTimeScale);
    return scale > 0.0 ? (left > 0.0 ? left : 0.0) / scale : HUGE_VAL;
}

void WKScheduler::payOwedSteps(unsigned int steps, double scale) {
    wkSchedulerListEntry* pEntry = nullptr;
    wkSchedulerListEntry* pTmp = nullptr;
    const double step = static_cast<double>(m_fFixedStep);
    for (wkSchedulerListEntry*& list : m_fixedUpdates.lists) {
        DL_FOREACH_SAFE(list, pEntry, pTmp) {
            while (pEntry->owedSteps > 0) {
                pEntry->owedSteps -= 1;
                // The steps owed are the last frame's last ones: each runs
                // at its own moment, before this frame's steps.
                setRunningStepLag((static_cast<double>(steps + pEntry->owedSteps) * step + m_dFixedPending) / scale);
                // A paused target misses its steps, as it misses the rest.
                if (!pEntry->paused && !pEntry->markedForDeletion) {
                    pEntry->target->fixedUpdate(m_fFixedStep);
                }
            }
        }
    }
}

void WKScheduler::frameEnded() {
    m_uStepsThisFrame = 0;
    // The frame's steps are behind the world: what starts from here on
    // starts at the last one.
    const double scale = m_fTimeScale > 0.0f ? static_cast<double>(m_fTimeScale) : 1.0;
    WKAudioClock::markWorldMoment(m_dFixedPending / scale);
}

void WKScheduler::update(float dt) {
    m_bUpdateHashLocked = true;
    if (m_fTimeScale != 1.0f) {
        dt *= m_fTimeScale;
    }

    runFixedSteps(dt);
    WKFrameStats::setFixedSteps(m_uStepsThisFrame);
    WKFrameStats::markPhase(kWKFramePhaseFixedSteps);
    callSet(m_updates, dt, false);

    for (wkSchedulerTimerElement* elt = m_pHashForTimers; elt != nullptr;) {
        m_pCurrentTarget = elt;
        m_bCurrentTargetSalvaged = false;

        if (!m_pCurrentTarget->paused) {
            // Count and array are read afresh: callbacks may add or remove timers.
            for (elt->timerIndex = 0; elt->timerIndex < elt->timers->num; ++(elt->timerIndex)) {
                elt->currentTimer = static_cast<WKTimer*>(elt->timers->arr[elt->timerIndex]);
                elt->currentTimerSalvaged = false;
                elt->currentTimer->update(dt);
                if (elt->currentTimerSalvaged) {
                    elt->currentTimer->release();
                }
                elt->currentTimer = nullptr;
            }
        }

        elt = static_cast<wkSchedulerTimerElement*>(elt->hh.next);
        // Only the current element can be empty here: it lost its last timer
        // during its turn. Freeing it may free its target, whose destructor
        // may take the last timer of the next element; as the current one
        // that element is then only emptied, and freed after its own turn.
        if (m_pCurrentTarget->timers->num == 0) {
            wkSchedulerTimerElement* pDone = m_pCurrentTarget;
            m_pCurrentTarget = elt;
            removeHashElement(pDone);
        }
    }

    sweepSet(m_updates);
    sweepSet(m_fixedUpdates);

    m_bUpdateHashLocked = false;
    m_pCurrentTarget = nullptr;
}

}  // namespace wick
