#include "engine/actions/WKActionManager.h"

#include <uthash.h>

#include <climits>
#include <cstdlib>

#include "engine/actions/WKAction.h"
#include "engine/base/WKLog.h"
#include "engine/nodes/WKNode.h"
#include "engine/base/wkObjectArray.h"

namespace wick {

// One per target that has actions. Zero-filled when made; owned by the manager.
struct WKActionTargetElement {
    UT_hash_handle hh;
    WKObject* target;  // retained
    wkArray* actions;  // retaining, in the order the actions were added
    // The action being stepped. Unsigned on purpose: removing the action at
    // index 0 during its own step wraps this to UINT_MAX, and the loop's
    // increment brings it back to 0, so the action that moved down is next.
    unsigned int actionIndex;
    WKAction* currentAction;
    // The current action was removed during its own step; it is kept alive by
    // one extra reference until the step has returned.
    bool currentActionSalvaged;
    bool paused;
};

WKActionManager::WKActionManager()
    : m_pTargets(nullptr), m_pCurrentTarget(nullptr), m_bCurrentTargetSalvaged(false) {}

WKActionManager::~WKActionManager() {
    // Always the first record: releasing actions and targets runs foreign
    // destructors, which may drop or add records of their own.
    m_pCurrentTarget = nullptr;
    while (m_pTargets) {
        removeAllActionsFromTarget(m_pTargets->target);
    }
}

void WKActionManager::deleteTargetElement(WKActionTargetElement* pElement) {
    // Out of the table before anything is released: the releases run
    // destructors that may call back into the manager, and they must not
    // find a half-freed record.
    HASH_DEL(m_pTargets, pElement);
    wkArray* pActions = pElement->actions;
    WKObject* pTarget = pElement->target;
    std::free(pElement);
    wkArrayFree(pActions);
    pTarget->release();
}

void WKActionManager::ensureActionCapacity(WKActionTargetElement* pElement) {
    if (pElement->actions == nullptr) {
        pElement->actions = wkArrayNew(4);
    } else if (pElement->actions->num == pElement->actions->max) {
        wkArrayDoubleCapacity(pElement->actions);
    }
}

void WKActionManager::removeActionAtIndex(unsigned int uIndex, WKActionTargetElement* pElement) {
    WKObject* pAction = pElement->actions->arr[uIndex];
    if (pAction == pElement->currentAction && !pElement->currentActionSalvaged) {
        pElement->currentAction->retain();
        pElement->currentActionSalvaged = true;
    }

    wkArrayRemoveObjectAtIndex(pElement->actions, uIndex, true);

    // UINT_MAX stands before the first slot: a second removal in the same
    // step must leave it there, or the wrap-around would end the loop and
    // the actions still to come would wait a frame.
    if (pElement->actionIndex != UINT_MAX && pElement->actionIndex >= uIndex) {
        pElement->actionIndex--;
    }

    if (pElement->actions->num == 0) {
        if (m_pCurrentTarget == pElement) {
            m_bCurrentTargetSalvaged = true;
        } else {
            deleteTargetElement(pElement);
        }
    }
}

void WKActionManager::addAction(WKAction* pAction, WKNode* pTarget, bool paused) {
    WKAssert(pAction != nullptr, "addAction: action must be set");
    WKAssert(pTarget != nullptr, "addAction: target must be set");
    if (pAction == nullptr || pTarget == nullptr) {
        return;
    }
    // An action held twice would be stepped twice per frame and restarted
    // under the feet of its first run.
    if (WKObject* pHolder = pAction->getOriginalTarget()) {
        WKActionTargetElement* pHolding = nullptr;
        HASH_FIND_PTR(m_pTargets, &pHolder, pHolding);
        if (pHolding && wkArrayContainsObject(pHolding->actions, pAction)) {
            WKLog("WKActionManager::addAction: the action is already running, on %s%s",
                  WKNode::describedNode(static_cast<WKNode*>(pHolder)).c_str(),
                  pHolder == pTarget ? "" : "; to run it on another node too, give that one a copy (copyWithZone)");
            WKAssert(false, "addAction: action already running");
            return;
        }
    }

    WKObject* pKey = pTarget;
    WKActionTargetElement* pElement = nullptr;
    HASH_FIND_PTR(m_pTargets, &pKey, pElement);
    if (pElement == nullptr) {
        pElement = static_cast<WKActionTargetElement*>(std::calloc(1, sizeof(WKActionTargetElement)));
        pElement->paused = paused;
        pTarget->retain();
        pElement->target = pKey;
        HASH_ADD_PTR(m_pTargets, target, pElement);
    }

    ensureActionCapacity(pElement);
    wkArrayAppendObject(pElement->actions, pAction);

    pAction->startWithTarget(pTarget);
}

void WKActionManager::removeAction(WKAction* pAction) {
    if (pAction == nullptr) {
        return;
    }
    WKObject* pKey = pAction->getOriginalTarget();
    if (pKey == nullptr) {
        return;
    }
    WKActionTargetElement* pElement = nullptr;
    HASH_FIND_PTR(m_pTargets, &pKey, pElement);
    if (pElement == nullptr) {
        return;
    }
    unsigned int uIndex = wkArrayGetIndexOfObject(pElement->actions, pAction);
    if (uIndex != UINT_MAX) {
        removeActionAtIndex(uIndex, pElement);
    }
}

void WKActionManager::removeAllActionsFromTarget(WKObject* pTarget) {
    if (pTarget == nullptr) {
        return;
    }
    WKActionTargetElement* pElement = nullptr;
    HASH_FIND_PTR(m_pTargets, &pTarget, pElement);
    if (pElement == nullptr) {
        return;
    }

    if (pElement->currentAction && !pElement->currentActionSalvaged &&
        wkArrayContainsObject(pElement->actions, pElement->currentAction)) {
        pElement->currentAction->retain();
        pElement->currentActionSalvaged = true;
    }

    wkArrayRemoveAllObjects(pElement->actions);
    if (m_pCurrentTarget == pElement) {
        // As if each action had been removed on its own: the index ends
        // before the first slot, so actions added next are stepped from the
        // first one on in this same pass.
        pElement->actionIndex = UINT_MAX;
        m_bCurrentTargetSalvaged = true;
    } else {
        deleteTargetElement(pElement);
    }
}

void WKActionManager::pauseTarget(WKObject* pTarget) {
    WKActionTargetElement* pElement = nullptr;
    if (pTarget) {
        HASH_FIND_PTR(m_pTargets, &pTarget, pElement);
    }
    if (pElement) {
        pElement->paused = true;
    }
}

void WKActionManager::resumeTarget(WKObject* pTarget) {
    WKActionTargetElement* pElement = nullptr;
    if (pTarget) {
        HASH_FIND_PTR(m_pTargets, &pTarget, pElement);
    }
    if (pElement) {
        pElement->paused = false;
    }
}

unsigned int WKActionManager::numberOfRunningActionsInTarget(WKObject* pTarget) const {
    WKActionTargetElement* pElement = nullptr;
    if (pTarget) {
        HASH_FIND_PTR(m_pTargets, &pTarget, pElement);
    }
    return (pElement && pElement->actions) ? pElement->actions->num : 0;
}

void WKActionManager::update(float dt) {
    WKActionTargetElement* pElement = m_pTargets;
    while (pElement) {
        m_pCurrentTarget = pElement;
        m_bCurrentTargetSalvaged = false;

        if (!pElement->paused) {
            // The count is read afresh each time: actions appended by a step
            // are stepped in this same pass.
            for (pElement->actionIndex = 0; pElement->actionIndex < pElement->actions->num;
                 pElement->actionIndex++) {
                WKAction* pAction = static_cast<WKAction*>(pElement->actions->arr[pElement->actionIndex]);
                pElement->currentAction = pAction;
                if (pAction == nullptr) {
                    continue;
                }

                pElement->currentActionSalvaged = false;
                pAction->step(dt);

                if (pElement->currentActionSalvaged) {
                    // Removed during its own step: drop the reference taken
                    // then and leave it alone.
                    pElement->currentAction = nullptr;
                    pAction->release();
                } else if (pAction->isDone()) {
                    pAction->stop();
                    if (pElement->currentActionSalvaged) {
                        // Its stop removed it already.
                        pElement->currentAction = nullptr;
                        pAction->release();
                    } else {
                        pElement->currentAction = nullptr;
                        // Taken from this record, where it is known to be,
                        // even should its original target have changed.
                        unsigned int uIndex = pElement->actionIndex;
                        if (uIndex >= pElement->actions->num || pElement->actions->arr[uIndex] != pAction) {
                            uIndex = wkArrayGetIndexOfObject(pElement->actions, pAction);
                        }
                        if (uIndex != UINT_MAX) {
                            removeActionAtIndex(uIndex, pElement);
                        }
                    }
                }

                pElement->currentAction = nullptr;
            }
        }

        // Taken only now: records deleted or added by the steps are respected.
        WKActionTargetElement* pNext = static_cast<WKActionTargetElement*>(pElement->hh.next);
        // Only the current record may be empty here (it lost its last action
        // during its own loop, or while it was shielded below).
        if (pElement->actions->num == 0) {
            // Releasing the target may run code that drops the next record's
            // actions; as the current record it is only emptied, not freed.
            m_pCurrentTarget = pNext;
            deleteTargetElement(pElement);
        }
        pElement = pNext;
    }
    m_pCurrentTarget = nullptr;
}

}  // namespace wick
