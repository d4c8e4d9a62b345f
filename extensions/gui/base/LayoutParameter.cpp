/*
 * Clones in two virtual steps: createCloneInstance picks the class, then copyProperties fills in
 * the values.
 */
#include "extensions/gui/base/LayoutParameter.h"

namespace wick {
namespace ui {

LayoutParameter* LayoutParameter::create() {
    LayoutParameter* parameter = new LayoutParameter();
    parameter->autorelease();
    return parameter;
}

LayoutParameter* LayoutParameter::clone() {
    // A subclass that does not override createCloneInstance would be cloned as a plain
    // LayoutParameter.
    LayoutParameter* parameter = createCloneInstance();
    parameter->copyProperties(this);
    return parameter;
}

LayoutParameter* LayoutParameter::createCloneInstance() { return LayoutParameter::create(); }

void LayoutParameter::copyProperties(LayoutParameter* model) {
    if (model) {
        m_margin = model->m_margin;
    }
}

}  // namespace ui
}  // namespace wick
