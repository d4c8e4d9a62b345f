#pragma once

#include <string>

#include "engine/base/WKGeometry.h"
#include "extensions/gui/base/Widget.h"

namespace wick {

class WKSprite;

namespace ui {

// The code a slider's listener receives.
enum SliderEventType {
    kSliderPercentChanged = 0,
};

// The horizontal slider: a bar image, a progress image over it from the
// bar's left end up to the percentage, and a ball (normal, pressed and
// disabled sprites, never scaled) standing at the percentage.
//
// The percentage is a whole number in 0..100 (setPercent clamps). A touch
// that begins on the slider, and every move of it (wherever the finger
// goes), sets the percentage from the touch's x and sends one
// percent-changed event, also when the value stays the same; moves bypass
// the widget's own move handling (no focus change, no report to the parent,
// no touch-moved event). setPercent itself sends nothing. While the bar has
// no length a touch leaves the percentage as it is.
//
// The bar length is the widget's width (the bar image's, while the widget
// takes the bar's size). Bar and progress are sprites, or with scale9 on
// nine-slice sprites; scale9 forces ignore size off (a request to turn it
// on is refused) and gives the earlier choice back when switched off.
class Slider : public Widget {
public:
    Slider();
    ~Slider() override;

    // Autoreleased; null when init fails.
    static Slider* create();
    // The object factory's maker for "Slider".
    static WKObject* createInstance();

    // The widget's init, then touch enabled.
    bool init() override;

    // A null or empty name does nothing.
    void loadBarTexture(const char* fileName, int texType = kWidgetTextureImageFile);
    void loadProgressBarTexture(const char* fileName, int texType = kWidgetTextureImageFile);
    void loadBallTextures(const char* normal, const char* pressed, const char* disabled,
                              int texType = kWidgetTextureImageFile);
    void loadBallTextureNormal(const char* normal, int texType = kWidgetTextureImageFile);
    void loadBallTexturePressed(const char* pressed, int texType = kWidgetTextureImageFile);
    void loadBallTextureDisabled(const char* disabled, int texType = kWidgetTextureImageFile);

    void setScale9Enabled(bool able);
    bool isScale9Enabled() const { return m_scale9Enabled; }
    void setCapInsetsBarRenderer(const WKRect& capInsets);
    void setCapInsetsProgressBarRenderer(const WKRect& capInsets);
    const WKRect& getCapInsetsBarRenderer() const { return m_capInsetsBarRenderer; }
    const WKRect& getCapInsetsProgressBarRenderer() const { return m_capInsetsProgressBarRenderer; }

    // Clamped to 0..100; places the ball and cuts the progress image.
    void setPercent(int percent);
    // A notch away from the user (or to the right) adds kWheelStep percent,
    // towards (or to the left) takes it away, telling the listener; taken
    // while the slider is enabled and touchable.
    bool onMouseWheel(float dx, float dy) override;
    static const int kWheelStep = 5;
    int getPercent() const { return m_percent; }
    float getBarLength() const { return m_barLength; }

    // Replaces the listener (codes SliderEventType); a null target means
    // none. The target is not retained.
    void setPercentEventListener(WKObject* target, SEL_WidgetEvent selector);

    void fitBarRendererToSize();
    void fitProgressBarRendererToSize();
    // The percentage at x in the slider's node space; the current one while
    // the bar has no length.
    float percentFromBallPosition(float ballX) const;

    WKNode* getBarRenderer() const { return m_pBarRenderer; }
    WKNode* getProgressBarRenderer() const { return m_pProgressBarRenderer; }
    WKNode* getSlidBallRenderer() const { return m_pSlidBallRenderer; }
    WKSprite* getSlidBallNormalRenderer() const { return m_pSlidBallNormalRenderer; }
    WKSprite* getSlidBallPressedRenderer() const { return m_pSlidBallPressedRenderer; }
    WKSprite* getSlidBallDisabledRenderer() const { return m_pSlidBallDisabledRenderer; }

    // The bar image's size.
    const WKSize& getContentSize() override;
    bool onTouchBegan(WKTouch* touch, WKEvent* event) override;
    void onTouchMoved(WKTouch* touch, WKEvent* event) override;
    void ignoreContentAdaptWithSize(bool ignore) override;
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
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

protected:
    // A file or frame into the bar or progress renderer of the current kind.
    void loadInto(WKNode* renderer, const char* fileName, int texType);
    // A ball sprite's image.
    void loadBall(WKSprite* sprite, const char* fileName, int texType);
    // Sets the percentage from a touch at x (node space) and tells the listener.
    void slideTo(float ballX);
    void sendPercentChangedEvent();

    WKNode* m_pBarRenderer;
    WKNode* m_pProgressBarRenderer;
    WKSize m_progressBarTextureSize;
    WKSprite* m_pSlidBallNormalRenderer;
    WKSprite* m_pSlidBallPressedRenderer;
    WKSprite* m_pSlidBallDisabledRenderer;
    WKNode* m_pSlidBallRenderer;
    float m_barLength;
    int m_percent;
    bool m_scale9Enabled;
    bool m_prevIgnoreSize;
    std::string m_textureFile;
    std::string m_progressBarTextureFile;
    std::string m_slidBallNormalTextureFile;
    std::string m_slidBallPressedTextureFile;
    std::string m_slidBallDisabledTextureFile;
    WKRect m_capInsetsBarRenderer;
    WKRect m_capInsetsProgressBarRenderer;
    WKObject* m_pSliderEventListener;
    SEL_WidgetEvent m_pfnSliderEventSelector;
    int m_barTexType;
    int m_progressBarTexType;
    int m_ballNTexType;
    int m_ballPTexType;
    int m_ballDTexType;
};

}  // namespace ui
}  // namespace wick
