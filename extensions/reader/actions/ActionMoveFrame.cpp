/*
 * Turns a stored position into an eased move; the constructor's frame type puts it in ActionNode's
 * move list.
 */
#include "extensions/reader/actions/ActionMoveFrame.h"

#include "engine/actions/WKActionProperty.h"

namespace wick {
namespace extension {

ActionMoveFrame::ActionMoveFrame() {
    m_frameType = kActionFrameMove;
}

WKActionInterval* ActionMoveFrame::getAction(float duration) {
    return getEasingAction(WKMoveTo::create(duration, m_position));
}

}  // namespace extension
}  // namespace wick
