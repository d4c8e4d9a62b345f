/*
 * Turns a scale key frame into an eased action that ends at both stored factors, whatever scale
 * the target starts from.
 */
#include "extensions/reader/actions/ActionScaleFrame.h"

#include "engine/actions/WKActionProperty.h"

namespace wick {
namespace extension {

ActionScaleFrame::ActionScaleFrame() : m_scaleX(1.0f), m_scaleY(1.0f) {
    m_frameType = kActionFrameScale;
}

WKActionInterval* ActionScaleFrame::getAction(float duration) {
    return getEasingAction(WKScaleTo::createXY(duration, m_scaleX, m_scaleY));
}

}  // namespace extension
}  // namespace wick
