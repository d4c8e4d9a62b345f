/*
 * Implements the arithmetic and traversal behind the colour and opacity cascade. A node asks what
 * its parent hands down, scales its own value by that, and passes the result to its children,
 * whose own update calls may carry it further down.
 */
#include "engine/nodes/WKRGBAProtocol.h"

#include "engine/base/WKArray.h"
#include "engine/nodes/WKNode.h"

namespace wick {

namespace {

template <typename Apply>
void eachRGBAChild(WKArray* children, Apply apply) {
    for (unsigned int i = 0; children && i < children->data->num; ++i) {
        WKObject* child = children->data->arr[i];
        if (!child) {
            break;
        }
        if (WKRGBAProtocol* item = dynamic_cast<WKRGBAProtocol*>(child)) {
            apply(item);
        }
    }
}

}  // namespace

// A null parent also casts to null, so a root node gets 255, which leaves its own opacity
// unchanged when scaled.
uint8_t wkCascadedOpacityFrom(WKNode* parent) {
    WKRGBAProtocol* rgba = dynamic_cast<WKRGBAProtocol*>(parent);
    return rgba && rgba->isCascadeOpacityEnabled() ? rgba->getDisplayedOpacity() : 255;
}

wkColor3B wkCascadedColorFrom(WKNode* parent) {
    WKRGBAProtocol* rgba = dynamic_cast<WKRGBAProtocol*>(parent);
    return rgba && rgba->isCascadeColorEnabled() ? rgba->getDisplayedColor() : wkWHITE;
}

// Half over half, 128 and 128, gives 16384 / 255 = 64.25, stored as 64; a parent at 255 returns
// own exactly.
uint8_t wkScaledOpacity(uint8_t own, uint8_t parent) {
    return static_cast<uint8_t>(static_cast<int>(own) * static_cast<int>(parent) / 255.0);
}

wkColor3B wkScaledColor(const wkColor3B& own, const wkColor3B& parent) {
    return wkColor3B{wkScaledOpacity(own.r, parent.r), wkScaledOpacity(own.g, parent.g),
                     wkScaledOpacity(own.b, parent.b)};
}

void wkCascadeOpacityToChildren(WKArray* children, uint8_t displayedOpacity) {
    eachRGBAChild(children,
                  [displayedOpacity](WKRGBAProtocol* item) { item->updateDisplayedOpacity(displayedOpacity); });
}

void wkCascadeColorToChildren(WKArray* children, const wkColor3B& displayedColor) {
    eachRGBAChild(children, [&displayedColor](WKRGBAProtocol* item) { item->updateDisplayedColor(displayedColor); });
}

}  // namespace wick
