#pragma once

#include <cstdint>

#include "engine/base/wkTypes.h"
#include "engine/nodes/WKRGBAProtocol.h"

namespace wick {

// The colour state every RGBA node keeps, over any kind of node (WKNode for
// WKNodeRGBA, WKLayer for WKLayerRGBA): its own opacity and colour, the
// displayed ones (its own scaled by what its parent displays), and the two
// cascade flags.
//
// With cascading off a node displays exactly its own values and tells its
// children nothing. With it on, setting a value recomputes the displayed
// value from the parent's (when the parent cascades too) and pushes the
// result down to every child that implements WKRGBAProtocol. Turning a flag
// on or adding a child recomputes nothing until the next set. Opacity never
// modifies the colours here; nodes that draw premultiplied override that.
template <typename Base>
class WKRGBANode : public Base, public WKRGBAProtocol {
public:
    uint8_t getOpacity() override { return _realOpacity; }
    uint8_t getDisplayedOpacity() override { return _displayedOpacity; }
    void setOpacity(uint8_t opacity) override {
        _displayedOpacity = _realOpacity = opacity;
        if (_cascadeOpacityEnabled) {
            updateDisplayedOpacity(wkCascadedOpacityFrom(this->m_pParent));
        }
    }
    void updateDisplayedOpacity(uint8_t parentOpacity) override {
        _displayedOpacity = wkScaledOpacity(_realOpacity, parentOpacity);
        if (_cascadeOpacityEnabled) {
            wkCascadeOpacityToChildren(this->m_pChildren, _displayedOpacity);
        }
    }
    bool isCascadeOpacityEnabled() override { return _cascadeOpacityEnabled; }
    void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override {
        _cascadeOpacityEnabled = cascadeOpacityEnabled;
    }

    const wkColor3B& getColor() override { return _realColor; }
    const wkColor3B& getDisplayedColor() override { return _displayedColor; }
    void setColor(const wkColor3B& color) override {
        _displayedColor = _realColor = color;
        if (_cascadeColorEnabled) {
            updateDisplayedColor(wkCascadedColorFrom(this->m_pParent));
        }
    }
    void updateDisplayedColor(const wkColor3B& parentColor) override {
        _displayedColor = wkScaledColor(_realColor, parentColor);
        if (_cascadeColorEnabled) {
            wkCascadeColorToChildren(this->m_pChildren, _displayedColor);
        }
    }
    bool isCascadeColorEnabled() override { return _cascadeColorEnabled; }
    void setCascadeColorEnabled(bool cascadeColorEnabled) override { _cascadeColorEnabled = cascadeColorEnabled; }

    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() override { return false; }

protected:
    // Opaque white, cascading off: the state of a node just made.
    void resetColourState() {
        _displayedOpacity = _realOpacity = 255;
        _displayedColor = _realColor = wkWHITE;
        _cascadeOpacityEnabled = _cascadeColorEnabled = false;
    }

    uint8_t _displayedOpacity = 255;
    uint8_t _realOpacity = 255;
    wkColor3B _displayedColor = wkWHITE;
    wkColor3B _realColor = wkWHITE;
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;
};

}  // namespace wick
