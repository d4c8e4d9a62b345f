/*
 * Turns a tint key frame into an eased action towards the stored colour, handing its three
 * components over one by one.
 */
#include "extensions/reader/actions/ActionTintFrame.h"

#include "engine/actions/WKActionProperty.h"

namespace wick {
namespace extension {

ActionTintFrame::ActionTintFrame() : m_color(wkc3(255, 255, 255)) {
    m_frameType = kActionFrameTint;
}

WKActionInterval* ActionTintFrame::getAction(float duration) {
    return getEasingAction(WKTintTo::create(duration, m_color.r, m_color.g, m_color.b));
}

}  // namespace extension
}  // namespace wick
