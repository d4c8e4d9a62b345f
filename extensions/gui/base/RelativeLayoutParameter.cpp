/*
 * Builds blank, autoreleased relative layout parameters and copies alignment and names from one to
 * another on top of what the base class copies.
 */
#include "extensions/gui/base/RelativeLayoutParameter.h"

namespace wick {
namespace ui {

RelativeLayoutParameter* RelativeLayoutParameter::create() {
    RelativeLayoutParameter* parameter = new RelativeLayoutParameter();
    parameter->autorelease();
    return parameter;
}

LayoutParameter* RelativeLayoutParameter::createCloneInstance() { return RelativeLayoutParameter::create(); }

void RelativeLayoutParameter::copyProperties(LayoutParameter* model) {
    LayoutParameter::copyProperties(model);
    // With a model of another kind the cast gives null, and this object keeps its own alignment
    // and names.
    if (RelativeLayoutParameter* relative = dynamic_cast<RelativeLayoutParameter*>(model)) {
        m_align = relative->m_align;
        m_relativeName = relative->m_relativeName;
        m_relativeToWidgetName = relative->m_relativeToWidgetName;
    }
}

}  // namespace ui
}  // namespace wick
