#pragma once

#include "engine/base/wkTypes.h"
#include "engine/nodes/WKLayer.h"
#include "engine/nodes/WKNodeRGBA.h"

namespace wick {

// A layer with colour and opacity, cascading exactly as WKNodeRGBA does: with
// cascading off it displays its own values and tells its children nothing;
// with it on, setting a value recomputes the displayed value from the
// parent's (when the parent cascades) and pushes it to every child that
// implements WKRGBAProtocol. Opacity never modifies the colours.
class WKLayerRGBA : public WKLayer, public WKRGBAProtocol {
public:
    WKLayerRGBA();
    ~WKLayerRGBA() override;

    // Autoreleased; NULL when init fails.
    static WKLayerRGBA* create();

    bool init() override;

    uint8_t getOpacity() override;
    uint8_t getDisplayedOpacity() override;
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    bool isCascadeOpacityEnabled() override;
    void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override;
    const wkColor3B& getColor() override;
    const wkColor3B& getDisplayedColor() override;
    void setColor(const wkColor3B& color) override;
    void updateDisplayedColor(const wkColor3B& parentColor) override;
    bool isCascadeColorEnabled() override;
    void setCascadeColorEnabled(bool cascadeColorEnabled) override;
    void setOpacityModifyRGB(bool bValue) override;
    bool isOpacityModifyRGB() override;

protected:
    uint8_t _displayedOpacity;
    uint8_t _realOpacity;
    wkColor3B _displayedColor;
    wkColor3B _realColor;
    bool _cascadeOpacityEnabled;
    bool _cascadeColorEnabled;
};

}  // namespace wick
