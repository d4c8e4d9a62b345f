#pragma once

#include <string>

#include "engine/base/WKGeometry.h"
#include "engine/base/wkTypes.h"
#include "extensions/gui/base/Widget.h"

namespace wick {

class WKLabelTTF;

namespace ui {

// The push button: three state images (normal, pressed, disabled) and a
// title drawn over them.
//
// The images are sprites, or with scale9 on nine-slice sprites; exactly one
// kind exists at a time. Switching scale9 rebuilds the three renderers and
// reloads the stored images and cap insets. With ignore size on the button
// takes its normal image's size; scale9 forces ignore size off (a request
// to turn it on is refused) and gives the earlier choice back when it is
// switched off.
//
// The state shown follows the widget's bright style: normal, pressed while
// a touch holds the button, disabled while dark. Without a pressed image
// the pressed look is the normal image enlarged by 0.1 (sprites) or turned
// grey (166, 166, 166) (nine-slice). With a pressed image and press zoom
// on, the images scale by 0.1 over 0.05 s.
//
// The title is a system-font label over the images, centred on them: it
// follows the anchor point and the flips, not the widget's colour, opacity
// or size (a new size re-centres it only at the next anchor change or image
// load). Touches are the widget's own touch path; the button adds no events.
class Button : public Widget {
public:
    Button();
    ~Button() override;

    // Autoreleased; null when init fails.
    static Button* create();
    // The object factory's maker for "Button".
    static WKObject* createInstance();

    // The widget's init, then touch enabled.
    bool init() override;

    // A null or empty name does nothing. Types: kWidgetTextureImageFile or
    // kWidgetTextureSpriteFrame; any other type stores the name and type but
    // loads nothing.
    void loadTextures(const char* normal, const char* selected, const char* disabled,
                      int texType = kWidgetTextureImageFile);
    void loadTextureNormal(const char* normal, int texType = kWidgetTextureImageFile);
    void loadTexturePressed(const char* selected, int texType = kWidgetTextureImageFile);
    void loadTextureDisabled(const char* disabled, int texType = kWidgetTextureImageFile);

    virtual void setScale9Enabled(bool able);
    bool isScale9Enabled() const { return m_scale9Enabled; }
    // Kept also while scale9 is off, for when it is turned on.
    void setCapInsets(const WKRect& capInsets);
    void setCapInsetsNormal(const WKRect& capInsets);
    void setCapInsetsPressed(const WKRect& capInsets);
    void setCapInsetsDisabled(const WKRect& capInsets);
    const WKRect& getCapInsetsNormal() const { return m_capInsetsNormal; }
    const WKRect& getCapInsetsPressed() const { return m_capInsetsPressed; }
    const WKRect& getCapInsetsDisabled() const { return m_capInsetsDisabled; }
    void setPressZoomEnabled(bool enabled) { m_pressedActionEnabled = enabled; }
    bool isPressZoomEnabled() const { return m_pressedActionEnabled; }

    const char* getNormalFile() const { return m_normalFileName.c_str(); }
    const char* getPressedFile() const { return m_clickedFileName.c_str(); }
    const char* getDisabledFile() const { return m_disabledFileName.c_str(); }
    int getNormalTextureType() const { return m_normalTexType; }
    int getPressedTextureType() const { return m_pressedTexType; }
    int getDisabledTextureType() const { return m_disabledTexType; }

    // The title label's own values: the button keeps no copy of them.
    void setTitleText(const std::string& text);
    const char* getTitleText() const;
    // Drawn exactly in this colour, whatever the widget's colour.
    void setTitleColor(const wkColor3B& color);
    const wkColor3B& getTitleColor() const { return m_titleColor; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleFontName(const char* fontName);
    const char* getTitleFontName() const;
    WKLabelTTF* getTitleRenderer() const { return m_pTitleRenderer; }

    WKNode* getNormalRenderer() const { return m_pButtonNormalRenderer; }
    WKNode* getPressedRenderer() const { return m_pButtonClickedRenderer; }
    WKNode* getDisabledRenderer() const { return m_pButtonDisableRenderer; }

    void setAnchorPoint(const WKPoint& anchorPoint) override;
    // The normal image's size.
    const WKSize& getContentSize() override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    // Disabled renderer while dark, else pressed or normal by the bright
    // style; null for style none.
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
    // Fit one state renderer to the widget's size (or, for the normal one
    // while ignoring the size, the widget to the image).
    void refitNormalRenderer();
    void refitPressedRenderer();
    void refitDisabledRenderer();
    // Loads a file or frame into a state renderer of the current kind.
    void loadInto(WKNode* renderer, const char* fileName, int texType, const WKRect& capInsets);

    WKNode* m_pButtonNormalRenderer;
    WKNode* m_pButtonClickedRenderer;
    WKNode* m_pButtonDisableRenderer;
    WKLabelTTF* m_pTitleRenderer;
    std::string m_normalFileName;
    std::string m_clickedFileName;
    std::string m_disabledFileName;
    bool m_prevIgnoreSize;
    bool m_scale9Enabled;
    WKRect m_capInsetsNormal;
    WKRect m_capInsetsPressed;
    WKRect m_capInsetsDisabled;
    int m_normalTexType;
    int m_pressedTexType;
    int m_disabledTexType;
    WKSize m_normalTextureSize;
    WKSize m_pressedTextureSize;
    WKSize m_disabledTextureSize;
    bool m_pressedActionEnabled;
    wkColor3B m_titleColor;
    float m_normalTextureScaleXInSize;
    float m_normalTextureScaleYInSize;
    float m_pressedTextureScaleXInSize;
    float m_pressedTextureScaleYInSize;
    bool m_pressedTextureLoaded;
};

}  // namespace ui
}  // namespace wick
