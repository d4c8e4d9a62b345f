/*
 * Eases wrap an interval action and bend its progress. Each create goes through makeEase, which
 * takes the duration from the inner action and retains it. From then on starting and stopping are
 * passed on to the inner action, and each update computes a curve value and hands it to the inner
 * action's update. Reversing reverses the inner action and wraps the result in the mirrored curve,
 * so an In ease turns into an Out ease and an InOut ease keeps its type. A missing inner action,
 * or one without a usable reverse, comes out as a null ease.
 */
#include "engine/actions/WKActionEase.h"

#include <cmath>

#include "engine/actions/WKActionCopy.h"

namespace wick {

namespace {

// Single-precision constants of the curves.
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = kPi * 2.0f;
constexpr float kBack = 1.70158f;
constexpr float kBackPlusOne = 2.70158f;
constexpr float kBackInOut = 2.5949095f;  // 1.70158 * 1.525
constexpr float kBackInOutPlusOne = 3.5949095f;
constexpr float kDefaultPeriod = 0.3f;
// 0.3f * 1.5f rounded to float: one step above the float nearest 0.45.
constexpr float kInOutDefaultPeriod = 0.3f * 1.5f;

// Shared body of the create methods. A new object starts with one reference: release drops it when
// init refuses a null action, otherwise autorelease hands it to the pool. This is also how a null
// from reverseOf becomes a null result of reverse.
template <class T>
T* makeEase(WKActionInterval* pAction) {
    T* pRet = new T();
    if (!pRet->initWithAction(pAction)) {
        pRet->release();
        return nullptr;
    }
    pRet->autorelease();
    return pRet;
}

// The period is set after init, since initWithAction doesn't touch it and the constructor leaves
// it at 0.
template <class T>
T* makeElastic(WKActionInterval* pAction, float fPeriod) {
    T* pRet = makeEase<T>(pAction);
    if (pRet) {
        pRet->setPeriod(fPeriod);
    }
    return pRet;
}

// The concrete eases copy no base part: a fresh object (tag -1) over a copy
// of the inner action.
template <class T>
T* copyEase(WKZone* pZone, WKActionInterval* pInner) {
    // The zone isn't handed to a base copyWithZone here; the new object's duration comes from
    // initWithAction instead, which reads it from the copied inner action.
    WKCopyInto<T> into(pZone);
    if (pInner) {
        into.object()->initWithAction(static_cast<WKActionInterval*>(pInner->copy()->autorelease()));
    }
    return into.object();
}

// Without an inner action the period isn't carried over, so a new copy stays at the constructor's
// 0.
template <class T>
T* copyElastic(WKZone* pZone, WKActionInterval* pInner, float fPeriod) {
    T* pRet = copyEase<T>(pZone, pInner);
    if (pInner) {
        pRet->setPeriod(fPeriod);
    }
    return pRet;
}

// NULL when the inner action has no reverse that is itself an interval action.
WKActionInterval* reverseOf(WKActionInterval* pInner) {
    // The base reverse of a finite time action returns null, and dynamic_cast passes a null
    // through, so both failures end in the same null result.
    return pInner ? dynamic_cast<WKActionInterval*>(pInner->reverse()) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- base

WKActionEase::WKActionEase() : m_pInner(nullptr) {}

WKActionEase::~WKActionEase() {
    WK_SAFE_RELEASE(m_pInner);
}

WKActionEase* WKActionEase::create(WKActionInterval* pAction) {
    return makeEase<WKActionEase>(pAction);
}

bool WKActionEase::initWithAction(WKActionInterval* pAction) {
    if (pAction == nullptr) {
        return false;
    }
    // Sets up the interval part before the inner action is touched, so a failure here leaves the
    // previous m_pInner and its reference as they were.
    if (!WKActionInterval::initWithDuration(pAction->getDuration())) {
        return false;
    }
    // Retain comes before release so that passing in the current inner action again works even
    // when this ease holds its last reference.
    pAction->retain();
    WK_SAFE_RELEASE(m_pInner);
    m_pInner = pAction;
    return true;
}

WKObject* WKActionEase::copyWithZone(WKZone* pZone) {
    WKCopyInto<WKActionEase> into(pZone);
    WKActionInterval::copyWithZone(into.zone());
    if (m_pInner) {
        // The inner action is copied, not shared, because it keeps its own target and progress.
        // copy gives an owned reference; autorelease gives that one up after initWithAction has
        // taken its own.
        into.object()->initWithAction(static_cast<WKActionInterval*>(m_pInner->copy()->autorelease()));
    }
    return into.object();
}

void WKActionEase::startWithTarget(WKNode* pTarget) {
    // Must run first: the inner action is started on m_pTarget, which the base start sets.
    WKActionInterval::startWithTarget(pTarget);
    if (m_pInner) {
        m_pInner->startWithTarget(m_pTarget);
    }
}

void WKActionEase::stop() {
    // The inner action is stopped before the base stop clears this ease's own target.
    if (m_pInner) {
        m_pInner->stop();
    }
    WKActionInterval::stop();
}

void WKActionEase::update(float time) {
    if (m_pInner) {
        // The inner action advances through update alone; this ease never calls its step, so the
        // elapsed time is counted only in the ease.
        m_pInner->update(time);
    }
}

WKFiniteTimeAction* WKActionEase::reverse() {
    return WKActionEase::create(reverseOf(m_pInner));
}

WKActionInterval* WKActionEase::getInnerAction() {
    // Borrowed pointer: the ease keeps its reference, so a caller that needs the action for longer
    // must retain it.
    return m_pInner;
}

WKEaseElastic::WKEaseElastic() : m_fPeriod(0.0f) {}

// The arcs meet at height 1 at t = 1/2.75, 2/2.75 and 2.5/2.75, and between these dip to 0.75,
// 0.9375 and 0.984375. For t = 0.5 the second arc applies: v is about -0.04545, 7.5625 * v * v is
// 0.015625, and the result is 0.765625. Changing a threshold without its offset would make the
// curve jump.
float WKEaseBounce::bounceTime(float time) {
    // Thresholds compared in double, the arcs in float.
    const double t = time;
    if (t < 1 / 2.75) {
        return 7.5625f * time * time;
    }
    if (t < 2 / 2.75) {
        const float v = time - 0.54545456f;
        return 7.5625f * v * v + 0.75f;
    }
    if (t < 2.5 / 2.75) {
        const float v = time - 0.8181818f;
        return 7.5625f * v * v + 0.9375f;
    }
    const float v = time - 0.95454544f;
    return 7.5625f * v * v + 0.984375f;
}

// ---------------------------------------------------------------- exponential

WKEaseExponentialIn* WKEaseExponentialIn::create(WKActionInterval* pAction) {
    return makeEase<WKEaseExponentialIn>(pAction);
}

WKObject* WKEaseExponentialIn::copyWithZone(WKZone* pZone) {
    return copyEase<WKEaseExponentialIn>(pZone, m_pInner);
}

void WKEaseExponentialIn::update(float time) {
    if (m_pInner) {
        // Start is handled apart because the formula would give 2^-10 - 0.001, slightly below 0.
        // At t = 0.5 it gives 2^-5 - 0.001 = 0.03025.
        m_pInner->update(time == 0.0f ? 0.0f : std::exp2(10.0f * (time - 1.0f)) - 0.001f);
    }
}

WKFiniteTimeAction* WKEaseExponentialIn::reverse() {
    return WKEaseExponentialOut::create(reverseOf(m_pInner));
}

WKEaseExponentialOut* WKEaseExponentialOut::create(WKActionInterval* pAction) {
    return makeEase<WKEaseExponentialOut>(pAction);
}

WKObject* WKEaseExponentialOut::copyWithZone(WKZone* pZone) {
    return copyEase<WKEaseExponentialOut>(pZone, m_pInner);
}

void WKEaseExponentialOut::update(float time) {
    if (m_pInner) {
        // The end is handled apart because 1 - 2^-10 would stop just short of 1. At t = 0.5 the
        // result is already 1 - 2^-5 = 0.96875.
        m_pInner->update(time == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * time));
    }
}

WKFiniteTimeAction* WKEaseExponentialOut::reverse() {
    return WKEaseExponentialIn::create(reverseOf(m_pInner));
}

WKEaseExponentialInOut* WKEaseExponentialInOut::create(WKActionInterval* pAction) {
    return makeEase<WKEaseExponentialInOut>(pAction);
}

WKObject* WKEaseExponentialInOut::copyWithZone(WKZone* pZone) {
    return copyEase<WKEaseExponentialInOut>(pZone, m_pInner);
}

void WKEaseExponentialInOut::update(float time) {
    if (m_pInner == nullptr) {
        return;
    }
    // u runs over 0..2, one unit for each half, and both formulas give 0.5 at u = 1. For t = 0.25,
    // u = 0.5 gives 0.5 * 2^-5 = 0.015625; t = 0.75 mirrors it with 0.984375.
    const float u = time * 2.0f;
    if (u < 1.0f) {
        m_pInner->update(0.5f * std::exp2(10.0f * (u - 1.0f)));
    } else {
        m_pInner->update(0.5f * (2.0f - std::exp2(-10.0f * (u - 1.0f))));
    }
}

WKFiniteTimeAction* WKEaseExponentialInOut::reverse() {
    return WKEaseExponentialInOut::create(reverseOf(m_pInner));
}

// ---------------------------------------------------------------- sine

WKEaseSineIn* WKEaseSineIn::create(WKActionInterval* pAction) {
    return makeEase<WKEaseSineIn>(pAction);
}

WKObject* WKEaseSineIn::copyWithZone(WKZone* pZone) {
    return copyEase<WKEaseSineIn>(pZone, m_pInner);
}

void WKEaseSineIn::update(float time) {
    if (m_pInner) {
        // A quarter of a cosine wave: slow at first, with t = 0.5 giving about 0.293.
        m_pInner->update(1.0f - std::cos(time * kHalfPi));
    }
}

// Playing f backwards on the inner action equals playing 1 - f(1 - t) on its reverse. For this
// curve that is cos((1 - t) * pi/2), which is sin(t * pi/2), the Out curve.
WKFiniteTimeAction* WKEaseSineIn::reverse() {
    return WKEaseSineOut::create(reverseOf(m_pInner));
}

WKEaseSineOut* WKEaseSineOut::create(WKActionInterval* pAction) {
    return makeEase<WKEaseSineOut>(pAction);
}

WKObject* WKEaseSineOut::copyWithZone(WKZone* pZone) {
    return copyEase<WKEaseSineOut>(pZone, m_pInner);
}

void WKEaseSineOut::update(float time) {
    if (m_pInner) {
        m_pInner->update(std::sin(time * kHalfPi));
    }
}

WKFiniteTimeAction* WKEaseSineOut::reverse() {
    return WKEaseSineIn::create(reverseOf(m_pInner));
}

WKEaseSineInOut* WKEaseSineInOut::create(WKActionInterval* pAction) {
    return makeEase<WKEaseSineInOut>(pAction);
}

WKObject* WKEaseSineInOut::copyWithZone(WKZone* pZone) {
    return copyEase<WKEaseSineInOut>(pZone, m_pInner);
}

void WKEaseSineInOut::update(float time) {
    if (m_pInner) {
        // Half a cosine wave scaled to 0..1: t = 0.25 gives about 0.146, t = 0.5 gives 0.5.
        m_pInner->update(-0.5f * (std::cos(kPi * time) - 1.0f));
    }
}

// The curve is its own mirror, 1 - f(1 - t) = f(t), so the reverse needs no other type.
WKFiniteTimeAction* WKEaseSineInOut::reverse() {
    return WKEaseSineInOut::create(reverseOf(m_pInner));
}

// ---------------------------------------------------------------- elastic

WKEaseElasticIn* WKEaseElasticIn::create(WKActionInterval* pAction) {
    return createWithPeriod(pAction, kDefaultPeriod);
}

WKEaseElasticIn* WKEaseElasticIn::createWithPeriod(WKActionInterval* pAction, float fPeriod) {
    return makeElastic<WKEaseElasticIn>(pAction, fPeriod);
}

WKObject* WKEaseElasticIn::copyWithZone(WKZone* pZone) {
    return copyElastic<WKEaseElasticIn>(pZone, m_pInner, m_fPeriod);
}

void WKEaseElasticIn::update(float time) {
    if (m_pInner == nullptr) {
        return;
    }
    float f = time;
    // The ends go through untouched, as the formula leaves a small remainder at 0. The
    // quarter-period shift s puts the sine at -1 when u = 0, so the swing runs into 1. With period
    // 0.3 and t = 0.5, u = -0.5 and the sine is 0.5, giving -0.03125 * 0.5 = -0.015625.
    if (time != 0.0f && time != 1.0f) {
        const float s = m_fPeriod / 4.0f;
        const float u = time - 1.0f;
        f = -std::exp2(10.0f * u) * std::sin((u - s) * kTwoPi / m_fPeriod);
    }
    m_pInner->update(f);
}

WKFiniteTimeAction* WKEaseElasticIn::reverse() {
    // Passes the period on so that the reversed ease swings at the same rate.
    return WKEaseElasticOut::createWithPeriod(reverseOf(m_pInner), m_fPeriod);
}

WKEaseElasticOut* WKEaseElasticOut::create(WKActionInterval* pAction) {
    return createWithPeriod(pAction, kDefaultPeriod);
}

WKEaseElasticOut* WKEaseElasticOut::createWithPeriod(WKActionInterval* pAction, float fPeriod) {
    return makeElastic<WKEaseElasticOut>(pAction, fPeriod);
}

WKObject* WKEaseElasticOut::copyWithZone(WKZone* pZone) {
    return copyElastic<WKEaseElasticOut>(pZone, m_pInner, m_fPeriod);
}

void WKEaseElasticOut::update(float time) {
    if (m_pInner == nullptr) {
        return;
    }
    float f = time;
    if (time != 0.0f && time != 1.0f) {
        const float s = m_fPeriod / 4.0f;
        // The decaying sine is centred on 1: the shift s makes it start from 0, then it overshoots
        // and settles. With period 0.3, t = 0.5 gives 0.03125 * 0.5 + 1 = 1.015625.
        f = std::exp2(-10.0f * time) * std::sin((time - s) * kTwoPi / m_fPeriod) + 1.0f;
    }
    m_pInner->update(f);
}

WKFiniteTimeAction* WKEaseElasticOut::reverse() {
    return WKEaseElasticIn::createWithPeriod(reverseOf(m_pInner), m_fPeriod);
}

WKEaseElasticInOut* WKEaseElasticInOut::create(WKActionInterval* pAction) {
    return createWithPeriod(pAction, kDefaultPeriod);
}

WKEaseElasticInOut* WKEaseElasticInOut::createWithPeriod(WKActionInterval* pAction, float fPeriod) {
    return makeElastic<WKEaseElasticInOut>(pAction, fPeriod);
}

WKObject* WKEaseElasticInOut::copyWithZone(WKZone* pZone) {
    return copyElastic<WKEaseElasticInOut>(pZone, m_pInner, m_fPeriod);
}

void WKEaseElasticInOut::update(float time) {
    if (m_pInner == nullptr) {
        return;
    }
    float f = time;
    if (time != 0.0f && time != 1.0f) {
        // Must precede the divisions by the period below. The replacement is stored in the member,
        // so getPeriod, copies and reverses made afterwards see it too.
        if (m_fPeriod == 0.0f) {
            m_fPeriod = kInOutDefaultPeriod;
        }
        const float s = m_fPeriod / 4.0f;
        // u runs from -1 to 1, with the middle of the action at 0. There both branches reach 0.5,
        // because the sine of a quarter period back is -1.
        const float u = time * 2.0f - 1.0f;
        if (u < 0.0f) {
            f = -0.5f * std::exp2(10.0f * u) * std::sin((u - s) * kTwoPi / m_fPeriod);
        } else {
            f = 0.5f * std::exp2(-10.0f * u) * std::sin((u - s) * kTwoPi / m_fPeriod) + 1.0f;
        }
    }
    m_pInner->update(f);
}

WKFiniteTimeAction* WKEaseElasticInOut::reverse() {
    return WKEaseElasticInOut::createWithPeriod(reverseOf(m_pInner), m_fPeriod);
}

// ---------------------------------------------------------------- bounce

WKEaseBounceIn* WKEaseBounceIn::create(WKActionInterval* pAction) {
    return makeEase<WKEaseBounceIn>(pAction);
}

WKObject* WKEaseBounceIn::copyWithZone(WKZone* pZone) {
    return copyEase<WKEaseBounceIn>(pZone, m_pInner);
}

void WKEaseBounceIn::update(float time) {
    if (m_pInner) {
        // The Out curve turned around in time and value: t = 0.5 gives 1 - 0.765625 = 0.234375.
        m_pInner->update(1.0f - bounceTime(1.0f - time));
    }
}

WKFiniteTimeAction* WKEaseBounceIn::reverse() {
    return WKEaseBounceOut::create(reverseOf(m_pInner));
}

WKEaseBounceOut* WKEaseBounceOut::create(WKActionInterval* pAction) {
    return makeEase<WKEaseBounceOut>(pAction);
}

WKObject* WKEaseBounceOut::copyWithZone(WKZone* pZone) {
    return copyEase<WKEaseBounceOut>(pZone, m_pInner);
}

void WKEaseBounceOut::update(float time) {
    if (m_pInner) {
        m_pInner->update(bounceTime(time));
    }
}

WKFiniteTimeAction* WKEaseBounceOut::reverse() {
    return WKEaseBounceIn::create(reverseOf(m_pInner));
}

WKEaseBounceInOut* WKEaseBounceInOut::create(WKActionInterval* pAction) {
    return makeEase<WKEaseBounceInOut>(pAction);
}

WKObject* WKEaseBounceInOut::copyWithZone(WKZone* pZone) {
    return copyEase<WKEaseBounceInOut>(pZone, m_pInner);
}

void WKEaseBounceInOut::update(float time) {
    if (m_pInner == nullptr) {
        return;
    }
    // Each half squeezes a whole bounce into half the time and height. t = 0.25 gives 0.5 * (1 -
    // 0.765625) = 0.1171875, t = 0.75 gives 0.5 * 0.765625 + 0.5 = 0.8828125, and the halves join
    // at 0.5.
    if (time < 0.5f) {
        m_pInner->update(0.5f * (1.0f - bounceTime(1.0f - time * 2.0f)));
    } else {
        m_pInner->update(0.5f * bounceTime(time * 2.0f - 1.0f) + 0.5f);
    }
}

WKFiniteTimeAction* WKEaseBounceInOut::reverse() {
    return WKEaseBounceInOut::create(reverseOf(m_pInner));
}

// ---------------------------------------------------------------- back

WKEaseBackIn* WKEaseBackIn::create(WKActionInterval* pAction) {
    return makeEase<WKEaseBackIn>(pAction);
}

WKObject* WKEaseBackIn::copyWithZone(WKZone* pZone) {
    return copyEase<WKEaseBackIn>(pZone, m_pInner);
}

void WKEaseBackIn::update(float time) {
    if (m_pInner) {
        // Negative until t is about 0.63 (kBack / kBackPlusOne), so the inner action first moves
        // backwards; t = 0.5 gives about -0.088. The two constants must differ by 1 for the curve
        // to end at 1.
        m_pInner->update(time * time * (kBackPlusOne * time - kBack));
    }
}

WKFiniteTimeAction* WKEaseBackIn::reverse() {
    return WKEaseBackOut::create(reverseOf(m_pInner));
}

WKEaseBackOut* WKEaseBackOut::create(WKActionInterval* pAction) {
    return makeEase<WKEaseBackOut>(pAction);
}

WKObject* WKEaseBackOut::copyWithZone(WKZone* pZone) {
    return copyEase<WKEaseBackOut>(pZone, m_pInner);
}

void WKEaseBackOut::update(float time) {
    if (m_pInner) {
        // u runs from -1 to 0, which mirrors the In curve: it passes 1 and comes back, with t =
        // 0.5 giving about 1.088.
        const float u = time - 1.0f;
        m_pInner->update(u * u * (kBackPlusOne * u + kBack) + 1.0f);
    }
}

WKFiniteTimeAction* WKEaseBackOut::reverse() {
    return WKEaseBackIn::create(reverseOf(m_pInner));
}

WKEaseBackInOut* WKEaseBackInOut::create(WKActionInterval* pAction) {
    return makeEase<WKEaseBackInOut>(pAction);
}

WKObject* WKEaseBackInOut::copyWithZone(WKZone* pZone) {
    return copyEase<WKEaseBackInOut>(pZone, m_pInner);
}

void WKEaseBackInOut::update(float time) {
    if (m_pInner == nullptr) {
        return;
    }
    // The In shape fills the first half and its mirror the second, using w from -1 to 0. Both give
    // 0.5 at u = 1, which relies on the two constants differing by 1. t = 0.25 gives about -0.1
    // and t = 0.75 about 1.1.
    const float u = time * 2.0f;
    if (u < 1.0f) {
        m_pInner->update(0.5f * u * u * (kBackInOutPlusOne * u - kBackInOut));
    } else {
        const float w = u - 2.0f;
        m_pInner->update(0.5f * w * w * (kBackInOutPlusOne * w + kBackInOut) + 1.0f);
    }
}

WKFiniteTimeAction* WKEaseBackInOut::reverse() {
    return WKEaseBackInOut::create(reverseOf(m_pInner));
}

}  // namespace wick
