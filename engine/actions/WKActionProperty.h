#pragma once

#include "engine/actions/WKActionInterval.h"
#include "engine/base/WKGeometry.h"
#include "engine/base/wkTypes.h"

namespace wick {

// Interval actions that take one property of their target from the value it
// has when the action starts to an end value, in proportion to progress.
// Nothing is written while the action has no target. Copies start afresh
// from their own target. Angles are degrees, opacity and colour bytes.
// Byte values are worked out in float, clamped to 0..255 (eases may push
// progress outside 0..1) and truncated.

// Waits; changes nothing.
class WKDelayTime : public WKActionInterval {
public:
    static WKDelayTime* create(float d);

    WKObject* copyWithZone(WKZone* pZone) override;
    void update(float time) override;
    WKFiniteTimeAction* reverse() override;
};

// Turns to an absolute angle the short way round (a difference of exactly
// 180 degrees is kept). The node ends at its start, reduced modulo 360, plus
// the difference, which may differ from the destination by a multiple of 360.
class WKRotateTo : public WKActionInterval {
public:
    WKRotateTo();

    // Both rotation components to the same angle.
    static WKRotateTo* create(float fDuration, float fDeltaAngle);
    bool initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY);

    WKObject* copyWithZone(WKZone* pZone) override;
    void startWithTarget(WKNode* pTarget) override;
    void update(float time) override;

protected:
    float m_fDstAngleX;
    float m_fStartAngleX;
    float m_fDiffAngleX;
    float m_fDstAngleY;
    float m_fStartAngleY;
    float m_fDiffAngleY;
};

// Adds angles to the rotation components.
class WKRotateBy : public WKActionInterval {
public:
    WKRotateBy();

    static WKRotateBy* create(float fDuration, float fDeltaAngle);
    static WKRotateBy* createXY(float fDuration, float fDeltaAngleX, float fDeltaAngleY);
    bool initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY);

    WKObject* copyWithZone(WKZone* pZone) override;
    void startWithTarget(WKNode* pTarget) override;
    void update(float time) override;
    WKFiniteTimeAction* reverse() override;

protected:
    float m_fAngleX;
    float m_fStartAngleX;
    float m_fAngleY;
    float m_fStartAngleY;
};

// Moves by an offset. Moves made by others between two steps add to this one
// instead of being undone.
class WKMoveBy : public WKActionInterval {
public:
    WKMoveBy();

    static WKMoveBy* create(float fDuration, const WKPoint& deltaPosition);
    bool initWithDuration(float fDuration, const WKPoint& deltaPosition);

    WKObject* copyWithZone(WKZone* pZone) override;
    void startWithTarget(WKNode* pTarget) override;
    void update(float time) override;
    WKFiniteTimeAction* reverse() override;

protected:
    WKPoint m_positionDelta;
    WKPoint m_startPosition;
    WKPoint m_previousPosition;
};

// Moves to a position: a move by the offset from where the node is at start.
// Its reverse moves back by the offset of its latest start.
class WKMoveTo : public WKMoveBy {
public:
    static WKMoveTo* create(float fDuration, const WKPoint& position);
    bool initWithDuration(float fDuration, const WKPoint& position);

    WKObject* copyWithZone(WKZone* pZone) override;
    void startWithTarget(WKNode* pTarget) override;

protected:
    WKPoint m_endPosition;
};

// Scales to absolute factors, X then Y.
class WKScaleTo : public WKActionInterval {
public:
    WKScaleTo();

    static WKScaleTo* create(float fDuration, float s);
    static WKScaleTo* createXY(float fDuration, float sx, float sy);
    bool initWithDuration(float fDuration, float sx, float sy);

    WKObject* copyWithZone(WKZone* pZone) override;
    void startWithTarget(WKNode* pTarget) override;
    void update(float time) override;

protected:
    float m_fStartScaleX;
    float m_fStartScaleY;
    float m_fEndScaleX;
    float m_fEndScaleY;
    float m_fDeltaX;
    float m_fDeltaY;
};

// Opacity 0 to 255 on a target with colour and opacity (WKRGBAProtocol);
// other targets are left alone. The reverse is a fade-out.
class WKFadeIn : public WKActionInterval {
public:
    static WKFadeIn* create(float d);

    WKObject* copyWithZone(WKZone* pZone) override;
    void update(float time) override;
    WKFiniteTimeAction* reverse() override;
};

// Opacity 255 to 0; the reverse is a fade-in.
class WKFadeOut : public WKActionInterval {
public:
    static WKFadeOut* create(float d);

    WKObject* copyWithZone(WKZone* pZone) override;
    void update(float time) override;
    WKFiniteTimeAction* reverse() override;
};

// Opacity from its value at start to a given byte.
class WKFadeTo : public WKActionInterval {
public:
    WKFadeTo();

    static WKFadeTo* create(float duration, uint8_t opacity);
    bool initWithDuration(float duration, uint8_t opacity);

    WKObject* copyWithZone(WKZone* pZone) override;
    void startWithTarget(WKNode* pTarget) override;
    void update(float time) override;

protected:
    uint8_t m_toOpacity;
    uint8_t m_fromOpacity;
};

// Colour from its value at start to a given colour, channel by channel.
class WKTintTo : public WKActionInterval {
public:
    WKTintTo();

    static WKTintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    bool initWithDuration(float duration, uint8_t red, uint8_t green, uint8_t blue);

    WKObject* copyWithZone(WKZone* pZone) override;
    void startWithTarget(WKNode* pTarget) override;
    void update(float time) override;

protected:
    wkColor3B m_to;
    wkColor3B m_from;
};

}  // namespace wick
