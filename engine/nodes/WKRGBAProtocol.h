#pragma once

#include <cstdint>

#include "engine/base/wkTypes.h"

namespace wick {

class WKArray;
class WKNode;

// Colour and opacity of any node that can be tinted and faded. A node keeps
// its own values and displayed ones (its own scaled by what its parent
// displays); drawing uses the displayed values. Whether a node implements
// this is found by a run-time type test; nodes that do not are skipped by the
// cascade and pass nothing on to their children.
class WKRGBAProtocol {
public:
    virtual ~WKRGBAProtocol() {}
    virtual void setColor(const wkColor3B& color) = 0;
    virtual const wkColor3B& getColor() = 0;
    virtual const wkColor3B& getDisplayedColor() = 0;
    virtual uint8_t getDisplayedOpacity() = 0;
    virtual uint8_t getOpacity() = 0;
    virtual void setOpacity(uint8_t opacity) = 0;
    virtual void setOpacityModifyRGB(bool value) = 0;
    virtual bool isOpacityModifyRGB() = 0;
    virtual bool isCascadeColorEnabled() = 0;
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled) = 0;
    virtual void updateDisplayedColor(const wkColor3B& parentColor) = 0;
    virtual bool isCascadeOpacityEnabled() = 0;
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) = 0;
    virtual void updateDisplayedOpacity(uint8_t parentOpacity) = 0;
};

// The cascade both RGBA node kinds (WKNodeRGBA, WKLayerRGBA) run.
//
// What a node's parent hands down: its displayed opacity or colour when it
// implements the interface and cascades, else full opacity or white.
uint8_t wkCascadedOpacityFrom(WKNode* parent);
wkColor3B wkCascadedColorFrom(WKNode* parent);
// A node's own value scaled by its parent's, channel by channel:
// own x parent / 255, the product an integer, the division in double,
// truncated toward zero.
uint8_t wkScaledOpacity(uint8_t own, uint8_t parent);
wkColor3B wkScaledColor(const wkColor3B& own, const wkColor3B& parent);
// Hands a displayed value on to every child that implements the interface,
// up to the first empty slot. The count and block are read afresh at every
// step, so a child that changes its siblings is never read past.
void wkCascadeOpacityToChildren(WKArray* children, uint8_t displayedOpacity);
void wkCascadeColorToChildren(WKArray* children, const wkColor3B& displayedColor);

}  // namespace wick
