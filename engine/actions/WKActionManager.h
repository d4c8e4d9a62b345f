#pragma once

#include "engine/base/WKObject.h"

namespace wick {

class WKAction;
class WKNode;
struct WKActionTargetElement;

// Runs every action of the program. The director makes one and has the
// scheduler call update once per frame ahead of every other update.
//
// Actions are kept per target, in the order they were added; targets are
// walked in the order their records were made. A target with actions is
// retained by its record, so a node cannot die while it has actions here.
// An action's step may add, remove, pause or resume actions of any target,
// its own included (stop them all, drop an earlier one, release its own
// node, re-run itself): no action is then skipped, stepped twice, or used
// after it was freed. Main thread only.
class WKActionManager : public WKObject {
public:
    WKActionManager();
    ~WKActionManager() override;

    // Appends the action to the target's list and starts it on the target.
    // A new record takes the paused flag; an existing one keeps its own.
    // The action must not already be running; both pointers must be set.
    void addAction(WKAction* pAction, WKNode* pTarget, bool paused);
    // Drops the action (without stop) from its original target's list.
    // NULL, unstarted or unknown actions are ignored.
    void removeAction(WKAction* pAction);
    // Drops (without stop) every action of the target. NULL or unknown: ignored.
    void removeAllActionsFromTarget(WKObject* pTarget);
    void pauseTarget(WKObject* pTarget);
    void resumeTarget(WKObject* pTarget);

    // Steps every action of every unpaused target once.
    void update(float dt) override;

    // Actions currently held for the target (0 for NULL or unknown targets).
    unsigned int numberOfRunningActionsInTarget(WKObject* pTarget) const;

private:
    void ensureActionCapacity(WKActionTargetElement* pElement);
    void removeActionAtIndex(unsigned int uIndex, WKActionTargetElement* pElement);
    void deleteTargetElement(WKActionTargetElement* pElement);

    WKActionTargetElement* m_pTargets;
    WKActionTargetElement* m_pCurrentTarget;
    bool m_bCurrentTargetSalvaged;
};

}  // namespace wick
