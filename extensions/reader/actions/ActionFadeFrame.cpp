#include "extensions/reader/actions/ActionFadeFrame.h"

#include "engine/actions/WKActionProperty.h"

namespace wick {
namespace extension {

ActionFadeFrame::ActionFadeFrame() : m_opacity(255.0f) {
    m_frameType = kActionFrameFade;
}

uint8_t ActionFadeFrame::getOpacityByte() const {
    // The value came from an int, so it fits a 64-bit integer (an int near
    // the 32-bit limit rounds to 2^31 as a float, which does not fit an int).
    return static_cast<uint8_t>(static_cast<long long>(m_opacity) & 0xFF);
}

WKActionInterval* ActionFadeFrame::getAction(float duration) {
    return getEasingAction(WKFadeTo::create(duration, getOpacityByte()));
}

}  // namespace extension
}  // namespace wick
