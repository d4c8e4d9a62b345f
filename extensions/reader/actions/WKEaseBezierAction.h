#pragma once

#include <array>

#include "engine/actions/WKActionEase.h"

namespace wick {
namespace extension {

// An ease along a cubic Bezier curve of four control values p0..p3 (all 0
// until set): f(t) = (1-t)^3 p0 + 3t(1-t)^2 p1 + 3t^2(1-t) p2 + t^3 p3, in
// single precision with powf. The editor's custom easing curve (easing type
// -1) gives the four values. The curve starts at p0 and ends at p3, so it
// only reaches the inner action's end when p3 is 1.
//
// A copy is an ease over a copy of the inner action with the same control
// values. The reverse runs over the inner action's reverse with the values
// in reverse order (p3, p2, p1, p0); none when the inner action has no
// interval reverse.
class WKEaseBezierAction : public WKActionEase {
public:
    WKEaseBezierAction();

    // Autoreleased; null for a null inner action.
    static WKEaseBezierAction* create(WKActionInterval* pAction);

    virtual void setBezierParameters(float p0, float p1, float p2, float p3);
    std::array<float, 4> getBezierParameters() const { return {m_p0, m_p1, m_p2, m_p3}; }

    WKObject* copyWithZone(WKZone* pZone) override;
    void update(float time) override;
    WKFiniteTimeAction* reverse() override;

private:
    float m_p0;
    float m_p1;
    float m_p2;
    float m_p3;
};

}  // namespace extension
}  // namespace wick
