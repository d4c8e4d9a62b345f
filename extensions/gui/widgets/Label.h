#pragma once

#include <string>

#include "engine/base/WKGeometry.h"
#include "engine/textures/WKTexture2D.h"
#include "extensions/gui/base/Widget.h"

namespace wick {

class WKLabelTTF;

namespace ui {

// The widget that shows one text in a system font, through a WKLabelTTF
// renderer it keeps fitted to itself.
//
// With ignore size on (the default) the widget takes the size of the text
// rendered without a box. Otherwise the text is laid out and aligned in a
// box of the widget's size (each side held to kMaxTextSide) and the
// rendered texture is scaled per axis to fill the widget; every setter ends
// with that refit, so the text-area size given to setTextAreaSize lasts only
// until it.
//
// The renderer renders only while the text is not empty: setting the font,
// size, alignments and area first and the text last renders once.
//
// A new label renders in its own stored face ("Thonburi", which its clone
// copies) at the renderer's default size 12 until a size is set, although
// it reports 10 as its stored size (a clone copies the renderer's size).
// With touch scale on, the pressed look enlarges the text by 0.5 on each
// axis (added to the fitted scale).
class Label : public Widget {
public:
    // Bounds on text taken from files, shared by every text-carrying
    // widget's reader. A glyph larger than the font size bound would not fit
    // on any screen the game runs on, and a text bitmap side beyond the
    // other would exceed what a screen shows and what every GL ES device
    // holds as one texture; without them, a few bytes of a file could ask
    // for bitmaps of gigabytes.
    static constexpr int kMaxFontSize = 512;
    static constexpr float kMaxTextSide = static_cast<float>(WKTexture2D::kMaxTextSide);

    Label();
    ~Label() override;

    // Autoreleased; null when init fails.
    static Label* create();
    // The object factory's maker for "Label".
    static WKObject* createInstance();

    void setText(const std::string& text);
    const char* getText() const;
    void setFontSize(int size);
    int getFontSize() const { return m_fontSize; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return m_fontName; }
    void setTextAreaSize(const WKSize& size);
    WKSize getTextAreaSize() const;
    // Alignment codes of WKLabelTTF.
    void setTextHorizontalAlignment(int alignment);
    void setTextVerticalAlignment(int alignment);
    void setTouchScaleEnabled(bool enabled) { m_touchScaleChangeEnabled = enabled; }
    bool isTouchScaleEnabled() const { return m_touchScaleChangeEnabled; }

    void setAnchorPoint(const WKPoint& anchorPoint) override;
    // The rendered text's size.
    const WKSize& getContentSize() override;
    WKNode* getVirtualRenderer() override;
    std::string getDescription() const override;

    void onSizeChanged() override;
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void updateRendererColor() override;
    void updateRendererOpacity() override;
    void updateRendererRGBA() override;
    void updateFlippedX() override;
    void updateFlippedY() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

protected:
    void fitRendererToSize();

    bool m_touchScaleChangeEnabled;
    float m_normalScaleValueX;
    float m_normalScaleValueY;
    std::string m_fontName;
    int m_fontSize;
    float m_onSelectedScaleOffset;
    WKLabelTTF* m_pLabelRenderer;
};

}  // namespace ui
}  // namespace wick
