#pragma once

#include <string>

#include "extensions/gui/base/Widget.h"

namespace wick {

class WKLabelBMFont;

namespace ui {

// The widget that shows a text in a bitmap font (a ".fnt" description and
// its glyph image), through a WKLabelBMFont renderer.
//
// The text may come before the font: it is kept and shown once a font file
// is given. Each setFntFile makes a new renderer (with the renderer's own
// colour and opacity until the widget's change again) and shows the kept
// text in it. A font file that cannot be loaded leaves the widget alive and
// showing nothing until a font that loads is given. With ignore size on
// (the default) the widget takes the laid-out text's size; otherwise the
// text is scaled per axis to the widget. The text never flips and has no
// pressed look.
class LabelBMFont : public Widget {
public:
    LabelBMFont();
    ~LabelBMFont() override;

    // Autoreleased; null when init fails.
    static LabelBMFont* create();
    // The object factory's maker for "LabelBMFont".
    static WKObject* createInstance();

    // A null or empty name does nothing.
    void setFntFile(const char* fileName);
    const char* getFntFile() const { return m_fntFileName.c_str(); }
    // Null does nothing.
    void setText(const char* text);
    const char* getText() const { return m_stringValue.c_str(); }

    void setAnchorPoint(const WKPoint& anchorPoint) override;
    // The laid-out text's size.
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

    WKLabelBMFont* m_pLabelBMFontRenderer;
    bool m_fntFileHasInit;
    std::string m_fntFileName;
    std::string m_stringValue;
    // Whether the current renderer got its font: one without may not lay
    // out a text.
    bool m_rendererHasFont;
};

}  // namespace ui
}  // namespace wick
