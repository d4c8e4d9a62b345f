#pragma once

#include <string>

#include "engine/base/WKGeometry.h"
#include "extensions/gui/base/Widget.h"

namespace wick {
namespace ui {

class UIWKTextField;

// The codes a text field's listener receives.
enum TextFieldEventType {
    kTextFieldEventAttachWithIME = 0,
    kTextFieldEventDetachWithIME = 1,
    kTextFieldEventInsertText = 2,
    kTextFieldEventDeleteBackward = 3,
};

// The single-line text input, through a UIWKTextField renderer fed by the
// keyboard through the input-method dispatcher.
//
// A touch that hits the widget opens the keyboard for it (attach); a line
// feed from the keyboard, another field taking the keyboard, the widget
// leaving the running scene, or onDeselected close it (detach). What the
// keyboard did (attach, detach, insert, delete) is reported to the listener
// on the next frame's update, at most one event of each kind per frame,
// insertions and deletions followed by a refit of the text to the widget.
//
// setText replaces the text (cut to the maximum length when that is on);
// in password mode the label shows one style character per character while
// getText answers the real text. With ignore size on (the default) the
// widget takes the shown text's size; otherwise the text is laid out in a
// box of the widget's size (each side held to Label::kMaxTextSide, as a
// label's) and scaled to it. With the touch area on, hits
// are tested against a rectangle of the touch size around the anchor
// instead of the widget's size.
class TextField : public Widget {
public:
    TextField();
    ~TextField() override;

    // Autoreleased; null when init fails.
    static TextField* create();
    // The object factory's maker for "TextField".
    static WKObject* createInstance();

    // The widget's init, then touch enabled.
    bool init() override;
    // Schedules the per-frame update that reports the keyboard's activity.
    void onEnter() override;
    // Gives the keyboard up when the field holds it.
    void onExit() override;
    void update(float dt) override;

    void setText(const std::string& text);
    const char* getText() const;
    void setPlaceHolder(const std::string& value);
    const char* getPlaceHolder() const;
    void setFontSize(int size);
    void setFontName(const std::string& name);
    // The text box of the renderer (no refit).
    void setTextAreaSize(const WKSize& size);
    void setTextHorizontalAlignment(int alignment);
    void setTextVerticalAlignment(int alignment);

    // The custom touch area: its size, and whether hits use it.
    void setTouchSize(const WKSize& size);
    WKSize getTouchSize() const;
    void setTouchAreaEnabled(bool enabled) { m_useTouchArea = enabled; }
    bool isTouchAreaEnabled() const { return m_useTouchArea; }

    void setMaxLengthEnabled(bool enable);
    bool isMaxLengthEnabled() const;
    // Re-applies the current text, cut to the new length.
    void setMaxLength(int length);
    int getMaxLength() const;
    void setPasswordEnabled(bool enable);
    bool isPasswordEnabled() const;
    // The renderer may refuse the style (see UIWKTextField); the widget
    // keeps its own copy either way.
    void setPasswordStyleText(const char* styleText);
    const char* getPasswordStyleText() const { return m_passwordStyleText.c_str(); }

    bool getAttachWithIME() const;
    void setAttachWithIME(bool attach);
    bool getDetachWithIME() const;
    void setDetachWithIME(bool detach);
    bool getInsertText() const;
    void setInsertText(bool insertText);
    bool getDeleteBackward() const;
    void setDeleteBackward(bool deleteBackward);

    // Replaces the listener (codes TextFieldEventType); a null target means
    // none. The target is not retained.
    void setTextFieldEventListener(WKObject* target, SEL_WidgetEvent selector);

    // Closes the keyboard for this field.
    virtual void onDeselected();

    void fitRendererToSize();
    UIWKTextField* getTextFieldRenderer() const { return m_pTextFieldRenderer; }

    void setAnchorPoint(const WKPoint& anchorPoint) override;
    // The shown text's size.
    const WKSize& getContentSize() override;
    bool hitTest(const WKPoint& point) override;
    // The widget's touch start; a hit opens the keyboard.
    bool onTouchBegan(WKTouch* touch, WKEvent* event) override;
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
    // Each calls the listener with its code, when one is set.
    void sendAttachWithIMEEvent();
    void sendDetachWithIMEEvent();
    void sendInsertTextEvent();
    void sendDeleteBackwardEvent();
    void sendTextFieldEvent(int eventType);

    UIWKTextField* m_pTextFieldRenderer;
    float m_touchWidth;
    float m_touchHeight;
    bool m_useTouchArea;
    WKObject* m_pTextFieldEventListener;
    SEL_WidgetEvent m_pfnTextFieldEventSelector;
    std::string m_passwordStyleText;
};

}  // namespace ui
}  // namespace wick
