/*
 * Builds the eased rotation action of a key frame, absolute on its own or relative after another
 * rotation frame.
 */
#include "extensions/reader/actions/ActionRotationFrame.h"

#include "engine/actions/WKActionProperty.h"

namespace wick {
namespace extension {

ActionRotationFrame::ActionRotationFrame() : m_rotation(0.0f) {
    m_frameType = kActionFrameRotation;
}

WKActionInterval* ActionRotationFrame::getAction(float duration) {
    return getEasingAction(WKRotateTo::create(duration, m_rotation));
}

WKActionInterval* ActionRotationFrame::getActionFromFrame(float duration, ActionFrame* srcFrame) {
    ActionRotationFrame* source = dynamic_cast<ActionRotationFrame*>(srcFrame);
    if (source == nullptr) {
        return getAction(duration);
    }
    // From 10 to 370 degrees this turns by 360, a full circle, though both angles look the same.
    return getEasingAction(WKRotateBy::create(duration, m_rotation - source->getRotation()));
}

}  // namespace extension
}  // namespace wick
