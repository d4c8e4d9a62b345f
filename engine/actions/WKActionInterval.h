#pragma once

#include <cstdarg>

#include "engine/actions/WKAction.h"

namespace wick {

class WKArray;

// An action that runs over a span of time. Each step adds the frame's delta
// to the elapsed time and passes elapsed / duration, clamped to 0..1, to
// update. The first step after a start drops its delta (progress 0), so an
// interval action finishes on its second step at the earliest. A duration of
// exactly 0 is kept as FLT_EPSILON.
class WKActionInterval : public WKFiniteTimeAction {
public:
    WKActionInterval();
    ~WKActionInterval() override;

    // Always true.
    bool initWithDuration(float d);

    WKObject* copyWithZone(WKZone* pZone) override;
    bool isDone() override;
    void startWithTarget(WKNode* pTarget) override;
    void step(float dt) override;
    WKFiniteTimeAction* reverse() override;

    float getElapsed() const { return m_elapsed; }
    bool isFirstTick() const { return m_bFirstTick; }

protected:
    float m_elapsed;
    bool m_bFirstTick;
};

// Zero-length action that does nothing: the partner of a lone action in a
// sequence or spawn.
class ExtraAction : public WKFiniteTimeAction {
public:
    static ExtraAction* create();

    WKObject* copyWithZone(WKZone* pZone) override;
    void update(float time) override;
    void step(float dt) override;
    WKFiniteTimeAction* reverse() override;
};

// Two actions one after the other; longer sequences are nested pairs. The
// makers of longer sequences (create, createWithArray) fold up to
// kLeftFoldedParts actions from the left, ((a, b), c) ...; more actions
// are split into two halves (the first the larger), each folded the same
// way, so that a step descends at most kLeftFoldedParts + log2(n) pairs
// to the playing part, not n: a sequence of a million parts steps as
// quickly as one of a hundred. Pairs nested by hand to any depth are run,
// copied, reversed and released without recursion (WKActionPairs). The
// parts are driven by update only (never stepped): the first gets its
// final update(1) and stop before the second starts. A part
// that is always done (an instant action) runs once per pass over its slot.
// A step of a part may stop and re-run the sequence itself: the sequence
// then starts over from the beginning.
class WKSequence : public WKActionInterval {
public:
    // The longest list folded from the left as a whole (see above).
    static const int kLeftFoldedParts = 8;

    WKSequence();
    ~WKSequence() override;

    static WKSequence* createWithTwoActions(WKFiniteTimeAction* pActionOne, WKFiniteTimeAction* pActionTwo);
    // NULL-terminated list; NULL when the first action is NULL. The same
    // fold as createWithArray.
    static WKSequence* create(WKFiniteTimeAction* pAction1, ...);
    static WKSequence* createWithVariableList(WKFiniteTimeAction* pAction1, va_list args);
    // NULL for a NULL or empty array, or one holding something other than a
    // finite-time action.
    static WKSequence* createWithArray(WKArray* pArrayOfActions);

    // False (nothing kept) when either action is NULL.
    bool initWithTwoActions(WKFiniteTimeAction* pActionOne, WKFiniteTimeAction* pActionTwo);

    WKObject* copyWithZone(WKZone* pZone) override;
    void startWithTarget(WKNode* pTarget) override;
    void stop() override;
    void update(float t) override;
    WKFiniteTimeAction* reverse() override;

    WKFiniteTimeAction* getActionOne() const { return m_pActions[0]; }
    WKFiniteTimeAction* getActionTwo() const { return m_pActions[1]; }
    float getSplit() const { return m_split; }

protected:
    friend class WKActionPairs;

    WKFiniteTimeAction* m_pActions[2];
    float m_split;
    int m_last;
    // Counts starts, so that update notices a restart made by its own part.
    unsigned int m_uStarts;
};

// Two actions side by side; the shorter one is padded with a delay so that
// both end together. Longer spawns are nested pairs folded as sequences are
// (createWithArray), run without recursion as sequences are.
class WKSpawn : public WKActionInterval {
public:
    WKSpawn();
    ~WKSpawn() override;

    static WKSpawn* createWithTwoActions(WKFiniteTimeAction* pAction1, WKFiniteTimeAction* pAction2);
    // NULL for a NULL or empty array, or one holding something other than a
    // finite-time action.
    static WKSpawn* createWithArray(WKArray* pArrayOfActions);

    // False (nothing kept) when either action is NULL.
    bool initWithTwoActions(WKFiniteTimeAction* pAction1, WKFiniteTimeAction* pAction2);

    WKObject* copyWithZone(WKZone* pZone) override;
    void startWithTarget(WKNode* pTarget) override;
    void stop() override;
    void update(float t) override;
    WKFiniteTimeAction* reverse() override;

protected:
    friend class WKActionPairs;

    WKFiniteTimeAction* m_pOne;
    WKFiniteTimeAction* m_pTwo;
};

// Runs an interval action again and again; never done. It is the one
// composer that steps its inner action, so it only works when run by the
// action manager itself (inside a sequence or spawn it does nothing). At most
// one cycle ends per frame; time past the end of a cycle carries over.
class WKRepeatForever : public WKActionInterval {
public:
    WKRepeatForever();
    ~WKRepeatForever() override;

    // NULL for a NULL inner action.
    static WKRepeatForever* create(WKActionInterval* pAction);
    bool initWithAction(WKActionInterval* pAction);

    WKObject* copyWithZone(WKZone* pZone) override;
    void startWithTarget(WKNode* pTarget) override;
    void step(float dt) override;
    bool isDone() override;
    WKFiniteTimeAction* reverse() override;

    WKActionInterval* getInnerAction() const { return m_pInnerAction; }

protected:
    WKActionInterval* m_pInnerAction;
};

}  // namespace wick
