#include "engine/director/WKScheduler.h"

#include <climits>
#include <cstdlib>

#include "engine/base/WKLog.h"
#include "engine/base/wkObjectArray.h"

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
      m_pUpdatesNegList(nullptr),
      m_pUpdates0List(nullptr),
      m_pUpdatesPosList(nullptr),
      m_pHashForUpdates(nullptr),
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

wkSchedulerListEntry** WKScheduler::updateList(int index) {
    wkSchedulerListEntry** const lists[] = {&m_pUpdatesNegList, &m_pUpdates0List, &m_pUpdatesPosList};
    return lists[index];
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

void WKScheduler::priorityIn(wkSchedulerListEntry** ppList, WKObject* pTarget, int nPriority, bool bPaused) {
    wkSchedulerListEntry* pListElement = callocRecord<wkSchedulerListEntry>();
    pListElement->target = pTarget;
    pListElement->priority = nPriority;
    pListElement->paused = bPaused;
    pListElement->markedForDeletion = false;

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

    wkSchedulerUpdateElement* pHashElement = callocRecord<wkSchedulerUpdateElement>();
    pHashElement->target = pTarget;
    pTarget->retain();
    pHashElement->list = ppList;
    pHashElement->entry = pListElement;
    HASH_ADD_PTR(m_pHashForUpdates, target, pHashElement);
}

void WKScheduler::scheduleUpdateForTarget(WKObject* pTarget, int nPriority, bool bPaused) {
    if (!pTarget) {
        WKLog("scheduleUpdateForTarget needs a target");
        return;
    }

    wkSchedulerUpdateElement* pHashElement = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &pTarget, pHashElement);
    if (pHashElement) {
        pHashElement->entry->paused = bPaused;
        pHashElement->entry->markedForDeletion = false;
        return;
    }

    wkSchedulerListEntry** ppList =
        nPriority == 0 ? &m_pUpdates0List : (nPriority < 0 ? &m_pUpdatesNegList : &m_pUpdatesPosList);
    priorityIn(ppList, pTarget, nPriority, bPaused);
}

void WKScheduler::removeUpdateFromHash(wkSchedulerListEntry* entry) {
    wkSchedulerUpdateElement* element = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &entry->target, element);
    if (!element) {
        return;
    }
    WKObject* target = element->target;
    DL_DELETE(*element->list, element->entry);
    free(element->entry);
    HASH_DEL(m_pHashForUpdates, element);
    free(element);
    // Last: the release may destroy the target, whose destructor may call back.
    target->release();
}

void WKScheduler::unscheduleUpdateForTarget(const WKObject* pTarget) {
    if (!pTarget) {
        return;
    }

    wkSchedulerUpdateElement* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &pTarget, pElement);
    if (!pElement) {
        return;
    }
    if (m_bUpdateHashLocked) {
        pElement->entry->markedForDeletion = true;
    } else {
        removeUpdateFromHash(pElement->entry);
    }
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
        unscheduleUpdateForTarget(pTarget);
        pTarget->release();
        return;
    }
    unscheduleUpdateForTarget(pTarget);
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

    for (int i = 0; i < 3; ++i) {
        wkSchedulerListEntry* pEntry = nullptr;
        wkSchedulerListEntry* pTmp = nullptr;
        DL_FOREACH_SAFE(*updateList(i), pEntry, pTmp) {
            if (pEntry->priority >= nMinPriority) {
                unscheduleUpdateForTarget(pEntry->target);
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
    wkSchedulerUpdateElement* pUpdate = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &pTarget, pUpdate);
    if (pUpdate) {
        pUpdate->entry->paused = bPaused;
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
    HASH_FIND_PTR(m_pHashForUpdates, &pTarget, pUpdate);
    return pUpdate ? pUpdate->entry->paused : false;
}

void WKScheduler::update(float dt) {
    m_bUpdateHashLocked = true;
    if (m_fTimeScale != 1.0f) {
        dt *= m_fTimeScale;
    }

    wkSchedulerListEntry* pEntry = nullptr;
    wkSchedulerListEntry* pTmp = nullptr;
    // Each list's head is read when its turn comes: an update registered by
    // an earlier list's callback runs in this step.
    for (int i = 0; i < 3; ++i) {
        DL_FOREACH_SAFE(*updateList(i), pEntry, pTmp) {
            if (!pEntry->paused && !pEntry->markedForDeletion) {
                pEntry->target->update(dt);
            }
        }
    }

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

    for (int i = 0; i < 3; ++i) {
        DL_FOREACH_SAFE(*updateList(i), pEntry, pTmp) {
            if (pEntry->markedForDeletion) {
                removeUpdateFromHash(pEntry);
            }
        }
    }

    m_bUpdateHashLocked = false;
    m_pCurrentTarget = nullptr;
}

}  // namespace wick
