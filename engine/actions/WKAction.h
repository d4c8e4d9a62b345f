#pragma once

#include "engine/base/WKObject.h"

namespace wick {

class WKNode;

// Something that changes a node over time. The action manager starts an
// action on its target, steps it once per frame with the frame's delta and,
// once it reports done, stops and drops it. The targets are not retained:
// the manager's record keeps the node alive while the action runs.
//
// Copies (copyWithZone) come back unstarted with one reference owned by the
// caller; a zone that already holds an object asks a class to fill in its
// own part of that object (how subclasses chain their copies).
class WKAction : public WKObject {
public:
    WKAction();
    ~WKAction() override;

    static WKAction* create();

    WKObject* copyWithZone(WKZone* pZone) override;

    // Applies progress (0..1 for interval actions; eases may pass values
    // outside that range). The base does nothing.
    void update(float time) override;
    virtual bool isDone();
    // Remembers the node as both the target and the original target.
    virtual void startWithTarget(WKNode* pTarget);
    // Forgets the target; the original target is kept so that the manager
    // still finds the action after it stopped.
    virtual void stop();
    // Called once per frame by the manager with the seconds since the last frame.
    virtual void step(float dt);

    WKNode* getTarget() const { return m_pTarget; }
    // Sets the target without starting anything.
    void setTarget(WKNode* pTarget) { m_pTarget = pTarget; }
    WKNode* getOriginalTarget() const { return m_pOriginalTarget; }
    void setOriginalTarget(WKNode* pOriginalTarget) { m_pOriginalTarget = pOriginalTarget; }
    int getTag() const { return m_nTag; }
    void setTag(int nTag) { m_nTag = nTag; }

protected:
    WKNode* m_pOriginalTarget;
    WKNode* m_pTarget;
    int m_nTag;
};

// An action of known length (seconds). reverse gives a new autoreleased
// action that undoes this one, or NULL where there is none.
class WKFiniteTimeAction : public WKAction {
public:
    WKFiniteTimeAction();
    ~WKFiniteTimeAction() override;

    WKObject* copyWithZone(WKZone* pZone) override;

    float getDuration() const { return m_fDuration; }
    void setDuration(float fDuration) { m_fDuration = fDuration; }

    virtual WKFiniteTimeAction* reverse();

protected:
    float m_fDuration;
};

}  // namespace wick
