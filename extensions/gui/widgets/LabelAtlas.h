#pragma once

#include <string>

#include "extensions/gui/base/Widget.h"

namespace wick {
namespace ui {

class UIWKLabelAtlas;

// The widget that shows a text drawn from a character-map image (equal
// glyph cells, one per character code from a start character on), through
// a UIWKLabelAtlas renderer.
//
// It keeps the five values that define the text, so a copy rebuilds it.
// Until setProperty it draws nothing and has size zero. With ignore size on
// (the default) the widget is (characters x cell width, cell height);
// otherwise the text is scaled per axis to the widget. A negative cell size
// counts as 0 (an empty label). The glyphs never flip and have no pressed
// look.
class LabelAtlas : public Widget {
public:
    LabelAtlas();
    ~LabelAtlas() override;

    // Autoreleased; null when init fails.
    static LabelAtlas* create();
    // The object factory's maker for "LabelAtlas".
    static WKObject* createInstance();

    // The first byte of startCharMap is the map's first character (0 when
    // it is empty). The values are kept whatever the map loading gives.
    void setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    const std::string& getStringValue() const { return m_stringValue; }
    const std::string& getCharMapFile() const { return m_charMapFileName; }
    int getItemWidth() const { return m_itemWidth; }
    int getItemHeight() const { return m_itemHeight; }
    const std::string& getStartCharMap() const { return m_startCharMap; }

    void setAnchorPoint(const WKPoint& anchorPoint) override;
    // The text's size.
    const WKSize& getContentSize() override;
    WKNode* getVirtualRenderer() override;
    std::string getDescription() const override;

    void onSizeChanged() override;
    void initRenderer() override;
    void updateRendererColor() override;
    void updateRendererOpacity() override;
    void updateRendererRGBA() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

protected:
    void fitRendererToSize();

    UIWKLabelAtlas* m_pLabelAtlasRenderer;
    std::string m_stringValue;
    std::string m_charMapFileName;
    int m_itemWidth;
    int m_itemHeight;
    std::string m_startCharMap;
};

}  // namespace ui
}  // namespace wick
