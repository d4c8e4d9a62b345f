#pragma once

#include <string>

#include "extensions/gui/base/Widget.h"

namespace wick {

class WKSprite;

namespace ui {

// The codes a check box's selected-state listener receives.
enum CheckBoxEventType {
    kCheckBoxStateSelected = 0,
    kCheckBoxStateUnselected = 1,
};

// The two-state toggle: five sprites stacked at one place, the box, the box
// while pressed ("box selected"), the cross that marks the selected state,
// and the disabled box and cross.
//
// A completed tap (released on the widget) flips the selected state and
// tells the selected-state listener the new state; a release away from the
// widget changes nothing and sends no touch-ended or cancelled event (the
// parent widget still hears the end). setSelectedState changes the state
// without events. The box's display follows the bright style (normal,
// pressed, disabled); the cross shows exactly while selected, and while
// dark the disabled cross shows over the disabled box when selected.
//
// With ignore size on the check box takes its box image's size; otherwise
// every sprite is stretched to the widget's size.
class CheckBox : public Widget {
public:
    CheckBox();
    ~CheckBox() override;

    // Autoreleased; null when init fails.
    static CheckBox* create();
    // The object factory's maker for "CheckBox".
    static WKObject* createInstance();

    // The widget's init, then not selected, then touch enabled.
    bool init() override;

    // A null or empty name does nothing; any type other than image file and
    // sprite frame stores the name and type but loads nothing.
    void loadTextures(const char* backGround, const char* backGroundSelected, const char* cross,
                      const char* backGroundDisabled, const char* frontCrossDisabled,
                      int texType = kWidgetTextureImageFile);
    void loadTextureBackGround(const char* backGround, int texType = kWidgetTextureImageFile);
    void loadTextureBackGroundSelected(const char* backGroundSelected, int texType = kWidgetTextureImageFile);
    void loadTextureFrontCross(const char* cross, int texType = kWidgetTextureImageFile);
    void loadTextureBackGroundDisabled(const char* backGroundDisabled, int texType = kWidgetTextureImageFile);
    void loadTextureFrontCrossDisabled(const char* frontCrossDisabled, int texType = kWidgetTextureImageFile);

    // Shows or hides the cross; sends nothing.
    void setSelectedState(bool selected);
    bool getSelectedState() const { return m_isSelected; }

    // Replaces the selected-state listener (codes CheckBoxEventType); a null
    // target means none. The target is not retained.
    void setSelectedStateEventListener(WKObject* target, SEL_WidgetEvent selector);

    WKSprite* getBackGroundRenderer() const { return m_pBackGroundBoxRenderer; }
    WKSprite* getBackGroundSelectedRenderer() const { return m_pBackGroundSelectedBoxRenderer; }
    WKSprite* getFrontCrossRenderer() const { return m_pFrontCrossRenderer; }
    WKSprite* getBackGroundDisabledRenderer() const { return m_pBackGroundBoxDisabledRenderer; }
    WKSprite* getFrontCrossDisabledRenderer() const { return m_pFrontCrossDisabledRenderer; }

    void setAnchorPoint(const WKPoint& anchorPoint) override;
    // The box image's size.
    const WKSize& getContentSize() override;
    // A completed tap flips the state; see the class comment.
    void onTouchEnded(WKTouch* touch, WKEvent* event) override;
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
    // Loads a file or frame into one sprite, then refits and re-applies
    // anchor, flips and colour.
    void loadInto(WKSprite* sprite, const char* fileName, int texType);
    // Stretches the sprite to the widget's size, or (the box, while
    // ignoring the size) takes its size as the widget's.
    void refit(WKSprite* sprite);
    void sendSelectedStateEvent(int eventType);

    WKSprite* m_pBackGroundBoxRenderer;
    WKSprite* m_pBackGroundSelectedBoxRenderer;
    WKSprite* m_pFrontCrossRenderer;
    WKSprite* m_pBackGroundBoxDisabledRenderer;
    WKSprite* m_pFrontCrossDisabledRenderer;
    bool m_isSelected;
    WKObject* m_pSelectedStateEventListener;
    SEL_WidgetEvent m_pfnSelectedStateEventSelector;
    int m_backGroundTexType;
    int m_backGroundSelectedTexType;
    int m_frontCrossTexType;
    int m_backGroundDisabledTexType;
    int m_frontCrossDisabledTexType;
    std::string m_backGroundFileName;
    std::string m_backGroundSelectedFileName;
    std::string m_frontCrossFileName;
    std::string m_backGroundDisabledFileName;
    std::string m_frontCrossDisabledFileName;
};

}  // namespace ui
}  // namespace wick
