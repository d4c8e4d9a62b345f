/*
 * Supplies the two overrides that the base class's clone calls, so a clone keeps both its linear
 * class and its gravity.
 */
#include "extensions/gui/base/LinearLayoutParameter.h"

namespace wick {
namespace ui {

LinearLayoutParameter* LinearLayoutParameter::create() {
    LinearLayoutParameter* parameter = new LinearLayoutParameter();
    parameter->autorelease();
    return parameter;
}

LayoutParameter* LinearLayoutParameter::createCloneInstance() { return LinearLayoutParameter::create(); }

void LinearLayoutParameter::copyProperties(LayoutParameter* model) {
    LayoutParameter::copyProperties(model);
    // A model of another kind, or null, fails the cast and leaves the gravity unchanged.
    if (LinearLayoutParameter* linear = dynamic_cast<LinearLayoutParameter*>(model)) {
        m_gravity = linear->m_gravity;
    }
}

}  // namespace ui
}  // namespace wick
