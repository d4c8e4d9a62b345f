/*
 * Drives a node's rotation, position, scale, opacity or colour in a straight line over the
 * progress handed to update. Starting an action goes through the base class first, then reads the
 * node's present value where the effect depends on it; update builds each new value from what
 * start stored, so start must run before update. The move actions also read the node back at each
 * step, while the others overwrite whatever was changed in between. Copies and reverses are built
 * from durations and end values or offsets, not from progress made. Opacity and colour share one
 * interface lookup and one float-to-byte conversion.
 */
#include "engine/actions/WKActionProperty.h"

#include <cmath>

#include "engine/actions/WKActionCopy.h"
#include "engine/nodes/WKNode.h"
#include "engine/nodes/WKNodeRGBA.h"

namespace wick {

namespace {

// Float to byte by truncation. Out of range (an overshooting ease) would be
// undefined as a plain conversion, so it is clamped first; NaN gives 0.
uint8_t toByte(float value) {
    // Written as a negated test so that NaN, which fails every comparison, is caught here; testing
    // value <= 0 would let it through to the cast.
    if (!(value > 0.0f)) {
        return 0;
    }
    if (value >= 255.0f) {
        return 255;
    }
    return static_cast<uint8_t>(value);
}

// Casts across to the colour and opacity interface. A missing target and a target without that
// interface both give null, so callers need a single check.
WKRGBAProtocol* rgbaOf(WKNode* pTarget) {
    return pTarget ? dynamic_cast<WKRGBAProtocol*>(pTarget) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- delay

WKDelayTime* WKDelayTime::create(float d) {
    WKDelayTime* pRet = new WKDelayTime();
    pRet->initWithDuration(d);
    // The caller gets an autoreleased object, as from the other create functions here, and must
    // take its own reference to keep it.
    pRet->autorelease();
    return pRet;
}

// The zone from the helper goes down to the base class so that it fills in its share of this same
// object. The copy is returned without autorelease, unlike the result of create.
WKObject* WKDelayTime::copyWithZone(WKZone* pZone) {
    WKCopyInto<WKDelayTime> into(pZone);
    WKActionInterval::copyWithZone(into.zone());
    return into.object();
}

void WKDelayTime::update(float) {}

// A wait is its own reverse, but it must still return an action: a pair whose part reverses to
// null has no reverse at all.
WKFiniteTimeAction* WKDelayTime::reverse() {
    return WKDelayTime::create(m_fDuration);
}

// ---------------------------------------------------------------- rotate to

WKRotateTo::WKRotateTo()
    : m_fDstAngleX(0.0f),
      m_fStartAngleX(0.0f),
      m_fDiffAngleX(0.0f),
      m_fDstAngleY(0.0f),
      m_fStartAngleY(0.0f),
      m_fDiffAngleY(0.0f) {}

WKRotateTo* WKRotateTo::create(float fDuration, float fDeltaAngle) {
    WKRotateTo* pRet = new WKRotateTo();
    pRet->initWithDuration(fDuration, fDeltaAngle, fDeltaAngle);
    pRet->autorelease();
    return pRet;
}

// Despite the parameter names, these are absolute destinations; the amount to turn is known only
// at start.
bool WKRotateTo::initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY) {
    WKActionInterval::initWithDuration(fDuration);
    m_fDstAngleX = fDeltaAngleX;
    m_fDstAngleY = fDeltaAngleY;
    return true;
}

WKObject* WKRotateTo::copyWithZone(WKZone* pZone) {
    WKCopyInto<WKRotateTo> into(pZone);
    WKActionInterval::copyWithZone(into.zone());
    into.object()->initWithDuration(m_fDuration, m_fDstAngleX, m_fDstAngleY);
    return into.object();
}

namespace {

// Start reduced into (-360, 360) keeping its sign; the difference then turns
// the short way, leaving exactly +-180 as it is.
void shortTurn(float current, float destination, float& start, float& diff) {
    start = std::fmod(current, 360.0f);
    diff = destination - start;
    if (diff > 180.0f) {
        diff -= 360.0f;
    }
    // Cannot undo the step above: a difference over 180, less 360, is still over -180.
    if (diff < -180.0f) {
        diff += 360.0f;
    }
}

}  // namespace

void WKRotateTo::startWithTarget(WKNode* pTarget) {
    WKActionInterval::startWithTarget(pTarget);
    if (pTarget == nullptr) {
        return;
    }
    // Each component picks its own short way, so the two may turn in opposite directions: towards
    // 10, X at 350 turns by 20 while Y at 20 turns by -10.
    shortTurn(pTarget->getRotationX(), m_fDstAngleX, m_fStartAngleX, m_fDiffAngleX);
    shortTurn(pTarget->getRotationY(), m_fDstAngleY, m_fStartAngleY, m_fDiffAngleY);
}

// Progress 0 already writes the reduced angle: a node at 730 is set to 10, which looks the same
// but reads differently.
void WKRotateTo::update(float time) {
    if (m_pTarget) {
        m_pTarget->setRotationX(m_fStartAngleX + m_fDiffAngleX * time);
        m_pTarget->setRotationY(m_fStartAngleY + m_fDiffAngleY * time);
    }
}

// ---------------------------------------------------------------- rotate by

WKRotateBy::WKRotateBy() : m_fAngleX(0.0f), m_fStartAngleX(0.0f), m_fAngleY(0.0f), m_fStartAngleY(0.0f) {}

WKRotateBy* WKRotateBy::create(float fDuration, float fDeltaAngle) {
    return createXY(fDuration, fDeltaAngle, fDeltaAngle);
}

WKRotateBy* WKRotateBy::createXY(float fDuration, float fDeltaAngleX, float fDeltaAngleY) {
    WKRotateBy* pRet = new WKRotateBy();
    pRet->initWithDuration(fDuration, fDeltaAngleX, fDeltaAngleY);
    pRet->autorelease();
    return pRet;
}

bool WKRotateBy::initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY) {
    WKActionInterval::initWithDuration(fDuration);
    m_fAngleX = fDeltaAngleX;
    m_fAngleY = fDeltaAngleY;
    return true;
}

WKObject* WKRotateBy::copyWithZone(WKZone* pZone) {
    WKCopyInto<WKRotateBy> into(pZone);
    WKActionInterval::copyWithZone(into.zone());
    into.object()->initWithDuration(m_fDuration, m_fAngleX, m_fAngleY);
    return into.object();
}

// The start angle is not reduced here, so whole turns survive: 720 added to 90 ends at 810.
void WKRotateBy::startWithTarget(WKNode* pTarget) {
    WKActionInterval::startWithTarget(pTarget);
    if (pTarget) {
        m_fStartAngleX = pTarget->getRotationX();
        m_fStartAngleY = pTarget->getRotationY();
    }
}

void WKRotateBy::update(float time) {
    if (m_pTarget) {
        m_pTarget->setRotationX(m_fStartAngleX + m_fAngleX * time);
        m_pTarget->setRotationY(m_fStartAngleY + m_fAngleY * time);
    }
}

WKFiniteTimeAction* WKRotateBy::reverse() {
    return WKRotateBy::createXY(m_fDuration, -m_fAngleX, -m_fAngleY);
}

// ---------------------------------------------------------------- move by / to

WKMoveBy::WKMoveBy() {}

WKMoveBy* WKMoveBy::create(float fDuration, const WKPoint& deltaPosition) {
    WKMoveBy* pRet = new WKMoveBy();
    pRet->initWithDuration(fDuration, deltaPosition);
    pRet->autorelease();
    return pRet;
}

bool WKMoveBy::initWithDuration(float fDuration, const WKPoint& deltaPosition) {
    WKActionInterval::initWithDuration(fDuration);
    m_positionDelta = deltaPosition;
    return true;
}

WKObject* WKMoveBy::copyWithZone(WKZone* pZone) {
    WKCopyInto<WKMoveBy> into(pZone);
    WKActionInterval::copyWithZone(into.zone());
    into.object()->initWithDuration(m_fDuration, m_positionDelta);
    return into.object();
}

void WKMoveBy::startWithTarget(WKNode* pTarget) {
    WKActionInterval::startWithTarget(pTarget);
    if (pTarget) {
        // Both begin equal so that the first update sees no outside movement; a previous position
        // left from an earlier run would shift the whole path.
        m_previousPosition = m_startPosition = pTarget->getPosition();
    }
}

void WKMoveBy::update(float time) {
    if (m_pTarget == nullptr) {
        return;
    }
    // Whatever moved the node since our last write moves our path with it.
    const WKPoint current = m_pTarget->getPosition();
    // With a start of 0 and an offset of 100, progress 0.5 writes 50. If something else then moves
    // the node to 60, the start becomes 10 and progress 0.6 writes 70 instead of 60.
    m_startPosition = m_startPosition + (current - m_previousPosition);
    const WKPoint newPosition = m_startPosition + m_positionDelta * time;
    m_pTarget->setPosition(newPosition);
    // Must be the position just written; with an older one, the next step would take this action's
    // own movement for someone else's and add it again.
    m_previousPosition = newPosition;
}

// Gives a plain WKMoveBy even when called on a WKMoveTo, which inherits it.
WKFiniteTimeAction* WKMoveBy::reverse() {
    return WKMoveBy::create(m_fDuration, WKPoint(-m_positionDelta.x, -m_positionDelta.y));
}

WKMoveTo* WKMoveTo::create(float fDuration, const WKPoint& position) {
    WKMoveTo* pRet = new WKMoveTo();
    pRet->initWithDuration(fDuration, position);
    pRet->autorelease();
    return pRet;
}

bool WKMoveTo::initWithDuration(float fDuration, const WKPoint& position) {
    WKActionInterval::initWithDuration(fDuration);
    m_endPosition = position;
    return true;
}

WKObject* WKMoveTo::copyWithZone(WKZone* pZone) {
    WKCopyInto<WKMoveTo> into(pZone);
    // The base copy also carries over the offset of the latest start, so a copy can be reversed
    // like its source; the copy's own start replaces it.
    WKMoveBy::copyWithZone(into.zone());
    into.object()->initWithDuration(m_fDuration, m_endPosition);
    return into.object();
}

void WKMoveTo::startWithTarget(WKNode* pTarget) {
    WKMoveBy::startWithTarget(pTarget);
    if (pTarget) {
        // From 30 to 100 the offset is 70. The inherited update still follows outside moves, so a
        // push of 5 on the way makes the node end at 105.
        m_positionDelta = m_endPosition - pTarget->getPosition();
    }
}

// ---------------------------------------------------------------- scale to

WKScaleTo::WKScaleTo()
    : m_fStartScaleX(0.0f),
      m_fStartScaleY(0.0f),
      m_fEndScaleX(0.0f),
      m_fEndScaleY(0.0f),
      m_fDeltaX(0.0f),
      m_fDeltaY(0.0f) {}

WKScaleTo* WKScaleTo::create(float fDuration, float s) {
    return createXY(fDuration, s, s);
}

WKScaleTo* WKScaleTo::createXY(float fDuration, float sx, float sy) {
    WKScaleTo* pRet = new WKScaleTo();
    pRet->initWithDuration(fDuration, sx, sy);
    pRet->autorelease();
    return pRet;
}

bool WKScaleTo::initWithDuration(float fDuration, float sx, float sy) {
    WKActionInterval::initWithDuration(fDuration);
    m_fEndScaleX = sx;
    m_fEndScaleY = sy;
    return true;
}

WKObject* WKScaleTo::copyWithZone(WKZone* pZone) {
    WKCopyInto<WKScaleTo> into(pZone);
    WKActionInterval::copyWithZone(into.zone());
    into.object()->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
    return into.object();
}

void WKScaleTo::startWithTarget(WKNode* pTarget) {
    WKActionInterval::startWithTarget(pTarget);
    if (pTarget) {
        m_fStartScaleX = pTarget->getScaleX();
        m_fStartScaleY = pTarget->getScaleY();
        // Going from 2 to 0.5 gives -1.5, so halfway the scale is 1.25.
        m_fDeltaX = m_fEndScaleX - m_fStartScaleX;
        m_fDeltaY = m_fEndScaleY - m_fStartScaleY;
    }
}

void WKScaleTo::update(float time) {
    if (m_pTarget) {
        m_pTarget->setScaleX(m_fStartScaleX + m_fDeltaX * time);
        m_pTarget->setScaleY(m_fStartScaleY + m_fDeltaY * time);
    }
}

// ---------------------------------------------------------------- fades

WKFadeIn* WKFadeIn::create(float d) {
    WKFadeIn* pRet = new WKFadeIn();
    pRet->initWithDuration(d);
    pRet->autorelease();
    return pRet;
}

WKObject* WKFadeIn::copyWithZone(WKZone* pZone) {
    WKCopyInto<WKFadeIn> into(pZone);
    WKActionInterval::copyWithZone(into.zone());
    return into.object();
}

// Needs no starting value: the first update sets opacity from progress alone, whatever it was
// before. Progress 0.5 gives 127.5, stored as 127, and an ease reaching 1.1 gives 280.5, stored as
// 255.
void WKFadeIn::update(float time) {
    if (WKRGBAProtocol* pRGBA = rgbaOf(m_pTarget)) {
        pRGBA->setOpacity(toByte(255.0f * time));
    }
}

WKFiniteTimeAction* WKFadeIn::reverse() {
    return WKFadeOut::create(m_fDuration);
}

WKFadeOut* WKFadeOut::create(float d) {
    WKFadeOut* pRet = new WKFadeOut();
    pRet->initWithDuration(d);
    pRet->autorelease();
    return pRet;
}

WKObject* WKFadeOut::copyWithZone(WKZone* pZone) {
    WKCopyInto<WKFadeOut> into(pZone);
    WKActionInterval::copyWithZone(into.zone());
    return into.object();
}

void WKFadeOut::update(float time) {
    if (WKRGBAProtocol* pRGBA = rgbaOf(m_pTarget)) {
        // Truncates on its own, so it need not add up to 255 with a fade-in at the same progress:
        // at 0.25 this gives 191 and the fade-in 63.
        pRGBA->setOpacity(toByte(255.0f * (1.0f - time)));
    }
}

WKFiniteTimeAction* WKFadeOut::reverse() {
    return WKFadeIn::create(m_fDuration);
}

WKFadeTo::WKFadeTo() : m_toOpacity(0), m_fromOpacity(0) {}

WKFadeTo* WKFadeTo::create(float duration, uint8_t opacity) {
    WKFadeTo* pRet = new WKFadeTo();
    pRet->initWithDuration(duration, opacity);
    pRet->autorelease();
    return pRet;
}

bool WKFadeTo::initWithDuration(float duration, uint8_t opacity) {
    WKActionInterval::initWithDuration(duration);
    m_toOpacity = opacity;
    return true;
}

WKObject* WKFadeTo::copyWithZone(WKZone* pZone) {
    WKCopyInto<WKFadeTo> into(pZone);
    WKActionInterval::copyWithZone(into.zone());
    into.object()->initWithDuration(m_fDuration, m_toOpacity);
    return into.object();
}

void WKFadeTo::startWithTarget(WKNode* pTarget) {
    WKActionInterval::startWithTarget(pTarget);
    if (WKRGBAProtocol* pRGBA = rgbaOf(pTarget)) {
        m_fromOpacity = pRGBA->getOpacity();
    }
}

void WKFadeTo::update(float time) {
    if (WKRGBAProtocol* pRGBA = rgbaOf(m_pTarget)) {
        const float from = m_fromOpacity;
        const float to = m_toOpacity;
        // The difference may be negative: from 200 to 50 at progress 0.25 this is 200 - 37.5 =
        // 162.5, stored as 162.
        pRGBA->setOpacity(toByte(from + (to - from) * time));
    }
}

// ---------------------------------------------------------------- tint

WKTintTo::WKTintTo() : m_to{0, 0, 0}, m_from{0, 0, 0} {}

WKTintTo* WKTintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    WKTintTo* pRet = new WKTintTo();
    pRet->initWithDuration(duration, red, green, blue);
    pRet->autorelease();
    return pRet;
}

bool WKTintTo::initWithDuration(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    WKActionInterval::initWithDuration(duration);
    m_to = wkc3(red, green, blue);
    return true;
}

WKObject* WKTintTo::copyWithZone(WKZone* pZone) {
    WKCopyInto<WKTintTo> into(pZone);
    WKActionInterval::copyWithZone(into.zone());
    // Passes on the end colour only; the copy's starting colour stays black until its own start
    // reads one.
    into.object()->initWithDuration(m_fDuration, m_to.r, m_to.g, m_to.b);
    return into.object();
}

void WKTintTo::startWithTarget(WKNode* pTarget) {
    WKActionInterval::startWithTarget(pTarget);
    if (WKRGBAProtocol* pRGBA = rgbaOf(pTarget)) {
        m_from = pRGBA->getColor();
    }
}

void WKTintTo::update(float time) {
    if (WKRGBAProtocol* pRGBA = rgbaOf(m_pTarget)) {
        // Works one channel in float: from 10 to 255 at progress 0.5 gives 132.5, stored as 132.
        // Equal ends give that same byte at any finite progress.
        auto channel = [time](uint8_t from, uint8_t to) {
            const float f = from;
            const float t = to;
            return toByte(f + (t - f) * time);
        };
        pRGBA->setColor(wkc3(channel(m_from.r, m_to.r), channel(m_from.g, m_to.g), channel(m_from.b, m_to.b)));
    }
}

}  // namespace wick
