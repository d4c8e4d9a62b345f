/*
 * Eases an inner action along a cubic Bezier curve, remapping the time in update and carrying the
 * control values over to copies and reverses.
 */
#include "extensions/reader/actions/WKEaseBezierAction.h"

#include <cmath>

#include "engine/actions/WKActionCopy.h"

namespace wick {
namespace extension {

WKEaseBezierAction::WKEaseBezierAction() : m_p0(0.0f), m_p1(0.0f), m_p2(0.0f), m_p3(0.0f) {}

WKEaseBezierAction* WKEaseBezierAction::create(WKActionInterval* pAction) {
    WKEaseBezierAction* pRet = new WKEaseBezierAction();
    if (!pRet->initWithAction(pAction)) {
        pRet->release();
        return nullptr;
    }
    pRet->autorelease();
    return pRet;
}

void WKEaseBezierAction::setBezierParameters(float p0, float p1, float p2, float p3) {
    m_p0 = p0;
    m_p1 = p1;
    m_p2 = p2;
    m_p3 = p3;
}

WKObject* WKEaseBezierAction::copyWithZone(WKZone* pZone) {
    WKCopyInto<WKEaseBezierAction> into(pZone);
    if (m_pInner) {
        into.object()->initWithAction(static_cast<WKActionInterval*>(m_pInner->copy()->autorelease()));
    }
    // Needed because initWithAction receives only the inner action; without it the copy's curve
    // would stay at 0.
    into.object()->setBezierParameters(m_p0, m_p1, m_p2, m_p3);
    return into.object();
}

void WKEaseBezierAction::update(float time) {
    if (m_pInner == nullptr) {
        return;
    }
    const float rest = 1 - time;
    // With values 0, 0, 1, 1 and time 0.5 the terms are 0, 0, 0.375 and 0.125, giving 0.5.
    const float eased = powf(rest, 3) * m_p0 + 3 * time * powf(rest, 2) * m_p1 +
                        3 * powf(time, 2) * rest * m_p2 + powf(time, 3) * m_p3;
    m_pInner->update(eased);
}

WKFiniteTimeAction* WKEaseBezierAction::reverse() {
    WKEaseBezierAction* pRet =
        create(m_pInner ? dynamic_cast<WKActionInterval*>(m_pInner->reverse()) : nullptr);
    if (pRet) {
        // Swapping the values end for end yields f(1 - t), so the reverse retraces the same curve
        // backwards.
        pRet->setBezierParameters(m_p3, m_p2, m_p1, m_p0);
    }
    return pRet;
}

}  // namespace extension
}  // namespace wick
