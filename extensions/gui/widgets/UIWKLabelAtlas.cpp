/*
 * Lets the engine's character-map label exist without a texture atlas: create leaves it bare,
 * setProperty initialises it later, and draw does nothing until an atlas is there.
 */
#include "extensions/gui/widgets/UIWKLabelAtlas.h"

namespace wick {
namespace ui {

UIWKLabelAtlas::UIWKLabelAtlas() {}

UIWKLabelAtlas::~UIWKLabelAtlas() {}

UIWKLabelAtlas* UIWKLabelAtlas::create() {
    UIWKLabelAtlas* renderer = new UIWKLabelAtlas();
    renderer->autorelease();
    return renderer;
}

void UIWKLabelAtlas::setProperty(const std::string& text, const std::string& charMapFile, unsigned int itemWidth,
                                 unsigned int itemHeight, unsigned char startCharacter) {
    initWithString(text.c_str(), charMapFile.c_str(), itemWidth, itemHeight, startCharacter);
}

void UIWKLabelAtlas::draw() {
    if (m_pTextureAtlas == nullptr) {
        return;
    }
    WKLabelAtlas::draw();
}

// Names WKAtlasNode's setter explicitly, so an override of setOpacity is not run.
void UIWKLabelAtlas::updateDisplayedOpacity(uint8_t opacity) { WKAtlasNode::setOpacity(opacity); }

}  // namespace ui
}  // namespace wick
