#pragma once

#include "engine/actions/WKActionInterval.h"

namespace wick {

// An interval action that wraps another (the inner action) and reshapes its
// timing: its own linear progress t becomes f(t), which the inner action
// gets through update. The base passes t through unchanged. Curves are
// worked out in single precision and never clamped: back and elastic curves
// leave 0..1 and the inner action receives such values as they are.
//
// The concrete eases' copies are new objects over a copy of the inner action:
// they keep the period of an elastic ease but not the tag (-1).
class WKActionEase : public WKActionInterval {
public:
    WKActionEase();
    ~WKActionEase() override;

    // NULL for a NULL inner action.
    static WKActionEase* create(WKActionInterval* pAction);
    // The inner action's duration (0 becomes FLT_EPSILON); retains it. False
    // for a NULL inner action.
    bool initWithAction(WKActionInterval* pAction);

    WKObject* copyWithZone(WKZone* pZone) override;
    void startWithTarget(WKNode* pTarget) override;
    void stop() override;
    void update(float time) override;
    WKFiniteTimeAction* reverse() override;

    virtual WKActionInterval* getInnerAction();

protected:
    WKActionInterval* m_pInner;
};

// Base of the three elastic eases; its period shapes the oscillation.
class WKEaseElastic : public WKActionEase {
public:
    WKEaseElastic();

    float getPeriod() const { return m_fPeriod; }
    void setPeriod(float fPeriod) { m_fPeriod = fPeriod; }

protected:
    float m_fPeriod;
};

// Base of the three bounce eases.
class WKEaseBounce : public WKActionEase {
public:
    // Four parabolic arcs reaching 1 at t = 1.
    static float bounceTime(float time);
};

class WKEaseExponentialIn : public WKActionEase {
public:
    static WKEaseExponentialIn* create(WKActionInterval* pAction);
    WKObject* copyWithZone(WKZone* pZone) override;
    void update(float time) override;
    WKFiniteTimeAction* reverse() override;
};

class WKEaseExponentialOut : public WKActionEase {
public:
    static WKEaseExponentialOut* create(WKActionInterval* pAction);
    WKObject* copyWithZone(WKZone* pZone) override;
    void update(float time) override;
    WKFiniteTimeAction* reverse() override;
};

class WKEaseExponentialInOut : public WKActionEase {
public:
    static WKEaseExponentialInOut* create(WKActionInterval* pAction);
    WKObject* copyWithZone(WKZone* pZone) override;
    void update(float time) override;
    WKFiniteTimeAction* reverse() override;
};

class WKEaseSineIn : public WKActionEase {
public:
    static WKEaseSineIn* create(WKActionInterval* pAction);
    WKObject* copyWithZone(WKZone* pZone) override;
    void update(float time) override;
    WKFiniteTimeAction* reverse() override;
};

class WKEaseSineOut : public WKActionEase {
public:
    static WKEaseSineOut* create(WKActionInterval* pAction);
    WKObject* copyWithZone(WKZone* pZone) override;
    void update(float time) override;
    WKFiniteTimeAction* reverse() override;
};

class WKEaseSineInOut : public WKActionEase {
public:
    static WKEaseSineInOut* create(WKActionInterval* pAction);
    WKObject* copyWithZone(WKZone* pZone) override;
    void update(float time) override;
    WKFiniteTimeAction* reverse() override;
};

// create uses the default period 0.3.
class WKEaseElasticIn : public WKEaseElastic {
public:
    static WKEaseElasticIn* create(WKActionInterval* pAction);
    static WKEaseElasticIn* createWithPeriod(WKActionInterval* pAction, float fPeriod);
    WKObject* copyWithZone(WKZone* pZone) override;
    void update(float time) override;
    WKFiniteTimeAction* reverse() override;
};

class WKEaseElasticOut : public WKEaseElastic {
public:
    static WKEaseElasticOut* create(WKActionInterval* pAction);
    static WKEaseElasticOut* createWithPeriod(WKActionInterval* pAction, float fPeriod);
    WKObject* copyWithZone(WKZone* pZone) override;
    void update(float time) override;
    WKFiniteTimeAction* reverse() override;
};

// A period of 0 is replaced, on the first update strictly inside 0..1, by
// 0.3 * 1.5 in single precision (0.45000002), and kept.
class WKEaseElasticInOut : public WKEaseElastic {
public:
    static WKEaseElasticInOut* create(WKActionInterval* pAction);
    static WKEaseElasticInOut* createWithPeriod(WKActionInterval* pAction, float fPeriod);
    WKObject* copyWithZone(WKZone* pZone) override;
    void update(float time) override;
    WKFiniteTimeAction* reverse() override;
};

class WKEaseBounceIn : public WKEaseBounce {
public:
    static WKEaseBounceIn* create(WKActionInterval* pAction);
    WKObject* copyWithZone(WKZone* pZone) override;
    void update(float time) override;
    WKFiniteTimeAction* reverse() override;
};

class WKEaseBounceOut : public WKEaseBounce {
public:
    static WKEaseBounceOut* create(WKActionInterval* pAction);
    WKObject* copyWithZone(WKZone* pZone) override;
    void update(float time) override;
    WKFiniteTimeAction* reverse() override;
};

class WKEaseBounceInOut : public WKEaseBounce {
public:
    static WKEaseBounceInOut* create(WKActionInterval* pAction);
    WKObject* copyWithZone(WKZone* pZone) override;
    void update(float time) override;
    WKFiniteTimeAction* reverse() override;
};

class WKEaseBackIn : public WKActionEase {
public:
    static WKEaseBackIn* create(WKActionInterval* pAction);
    WKObject* copyWithZone(WKZone* pZone) override;
    void update(float time) override;
    WKFiniteTimeAction* reverse() override;
};

class WKEaseBackOut : public WKActionEase {
public:
    static WKEaseBackOut* create(WKActionInterval* pAction);
    WKObject* copyWithZone(WKZone* pZone) override;
    void update(float time) override;
    WKFiniteTimeAction* reverse() override;
};

class WKEaseBackInOut : public WKActionEase {
public:
    static WKEaseBackInOut* create(WKActionInterval* pAction);
    WKObject* copyWithZone(WKZone* pZone) override;
    void update(float time) override;
    WKFiniteTimeAction* reverse() override;
};

}  // namespace wick
