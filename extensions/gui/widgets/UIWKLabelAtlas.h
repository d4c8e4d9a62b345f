#pragma once

#include <string>

#include "engine/labels/WKLabelAtlas.h"

namespace wick {
namespace ui {

// The character-map label a LabelAtlas draws through: the engine's label,
// able to exist before it has a character map. Until setProperty gives it
// one (and whenever the map cannot be loaded into a fresh renderer) it has
// no texture atlas and draws nothing.
//
// An opacity handed down from a parent becomes its own opacity rather than
// being combined with it.
class UIWKLabelAtlas : public WKLabelAtlas {
public:
    UIWKLabelAtlas();
    ~UIWKLabelAtlas() override;

    // Autoreleased, without character map.
    static UIWKLabelAtlas* create();

    // The engine label's initialisation with these values; its result is
    // not looked at (without a map the label stays empty).
    void setProperty(const std::string& text, const std::string& charMapFile, unsigned int itemWidth,
                     unsigned int itemHeight, unsigned char startCharacter);

    void draw() override;
    void updateDisplayedOpacity(uint8_t opacity) override;
};

}  // namespace ui
}  // namespace wick
