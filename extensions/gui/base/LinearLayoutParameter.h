#pragma once

#include "extensions/gui/base/LayoutParameter.h"

namespace wick {
namespace ui {

// Where a widget sits across the direction of a linear layout. A vertical
// layout honours right and centre-horizontal and puts every other value at
// the left; a horizontal layout honours bottom and centre-vertical and puts
// every other value at the top.
enum LinearLayoutGravity {
    kLinearGravityNone = 0,
    kLinearGravityLeft = 1,
    kLinearGravityTop = 2,
    kLinearGravityRight = 3,
    kLinearGravityBottom = 4,
    kLinearGravityCenterVertical = 5,
    kLinearGravityCenterHorizontal = 6,
};

// The parameter a linear (stacking) layout reads: margin and gravity.
class LinearLayoutParameter : public LayoutParameter {
public:
    LinearLayoutParameter() : m_gravity(kLinearGravityNone) { m_layoutType = kLayoutParameterLinear; }

    // Autoreleased; gravity none, zero margin.
    static LinearLayoutParameter* create();

    void setGravity(int gravity) { m_gravity = gravity; }
    int getGravity() const { return m_gravity; }

    LayoutParameter* createCloneInstance() override;
    // The margin, and the gravity when the model is a linear parameter too.
    void copyProperties(LayoutParameter* model) override;

private:
    int m_gravity;
};

}  // namespace ui
}  // namespace wick
