#pragma once

#include "engine/actions/WKActionCopy.h"
#include "engine/actions/WKActionEase.h"

namespace wick {
namespace extension {

// What the editor's fixed easing curves have in common: an ease over an
// inner interval action whose update hands the inner action Curve::curve(t)
// instead of t. Each curve class derives from WKCurveEase<itself> and adds
// only its static curve, so create, copy and reverse answer objects of the
// curve's own class.
//
// A copy is a fresh ease of the same class over a copy of the inner action
// (the tag is not copied, as with the engine's own eases). The reverse is
// the same curve over the inner action's reverse: the curve is not mirrored,
// so the reverse of an ease-in is again an ease-in. An inner action without
// an interval reverse gives no reverse (null).
template <class Curve>
class WKCurveEase : public WKActionEase {
public:
    // Autoreleased; null for a null inner action.
    static Curve* create(WKActionInterval* pAction) {
        Curve* pRet = new Curve();
        if (!pRet->initWithAction(pAction)) {
            pRet->release();
            return nullptr;
        }
        pRet->autorelease();
        return pRet;
    }

    WKObject* copyWithZone(WKZone* pZone) override {
        WKCopyInto<Curve> into(pZone);
        if (m_pInner) {
            into.object()->initWithAction(static_cast<WKActionInterval*>(m_pInner->copy()->autorelease()));
        }
        return into.object();
    }

    void update(float time) override {
        if (m_pInner) {
            m_pInner->update(Curve::curve(time));
        }
    }

    WKFiniteTimeAction* reverse() override {
        return Curve::create(m_pInner ? dynamic_cast<WKActionInterval*>(m_pInner->reverse()) : nullptr);
    }
};

}  // namespace extension
}  // namespace wick
