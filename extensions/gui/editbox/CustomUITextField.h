#pragma once

#include <string>
#include <vector>

#include "engine/base/WKGeometry.h"
#include "engine/base/WKObject.h"
#include "engine/base/wkTypes.h"
#include "engine/input/WKIMEDelegate.h"
#include "engine/platform/WKTextEntry.h"

namespace wick {

class WKTextEntryHost;

namespace extension {

class CustomUITextFieldDelegate;

// The control events a CustomUITextField sends to its targets.
enum {
    kUIControlEventEditingChanged = 0x20000,
};

// A target's action for a control event.
typedef void (WKObject::*SEL_ControlEvent)();

// The hidden text field an edit box edits through: the platform text field
// of a system with one, here a text-entry object of the engine. It keeps a
// frame, its text, colour, font size and delegate, and draws nothing.
//
// Becoming first responder attaches it to the engine's input-method
// dispatcher and shows the keyboard (the window's text input) through the
// director's view; resigning detaches it and hides the keyboard. Another
// delegate taking the keyboard ends its editing too (the keyboard stays up
// for the new holder). The delegate is asked before each of these and
// before every change of the text; typed text is appended and deletions
// take the last character, each accepted change then telling the
// editing-changed targets. A line feed is the return key. Lengths are
// counted in UTF-16 units, as platform text fields count them.
//
// It may be put into the platform's GL view (addToHost), which holds it
// while it edits and makes it resign when a touch begins while the
// keyboard shows. Neither the delegate nor the targets are retained.
class CustomUITextField : public WKObject, public WKIMEDelegate, public WKTextEntry {
public:
    explicit CustomUITextField(const WKRect& frame);
    ~CustomUITextField() override;

    // Autoreleased.
    static CustomUITextField* create(const WKRect& frame);

    const WKRect& getFrame() const { return m_frame; }
    void setFrame(const WKRect& frame) { m_frame = frame; }
    const std::string& getText() const { return m_text; }
    void setText(const std::string& text) { m_text = text; }
    const wkColor3B& getTextColor() const { return m_textColor; }
    void setTextColor(const wkColor3B& color) { m_textColor = color; }
    float getFontSize() const { return m_fontSize; }
    void setFontSize(float size) { m_fontSize = size; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    CustomUITextFieldDelegate* getDelegate() const { return m_pDelegate; }
    void setDelegate(CustomUITextFieldDelegate* delegate) { m_pDelegate = delegate; }
    // The targets of the events in the mask (kUIControlEventEditingChanged).
    void addTarget(WKObject* target, SEL_ControlEvent action, unsigned int controlEvents);
    void removeAllTargets();

    // The text area inside bounds: inset on every side by 5 points scaled
    // from design to frame and divided by the view's content scale factor.
    WKRect textRectForBounds(const WKRect& bounds) const;
    // The same, so that the text does not move when editing starts.
    WKRect editingRectForBounds(const WKRect& bounds) const;

    // Into the platform's GL view (the director's view's text-entry host),
    // and out of it; nothing without one.
    void addToHost();
    void removeFromSuperview();
    WKTextEntryHost* getSuperview() const { return m_pHost; }

    bool becomeFirstResponder();
    bool resignFirstResponder() override;
    bool isFirstResponder() const override { return m_bFirstResponder; }
    void didRemoveFromHost() override;

    // The input method's side.
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void didDetachWithIME() override;
    void insertText(const char* text, int len) override;
    void deleteBackward() override;
    const char* getContentText() override { return m_text.c_str(); }

    // UTF-16 units of UTF-8 text: one per character, two for a character
    // beyond the basic plane.
    static int utf16Length(const std::string& text);

private:
    struct Target {
        WKObject* target;
        SEL_ControlEvent action;
        unsigned int events;
    };

    // Offers the change to the delegate; true when it may be made.
    bool shouldChange(int location, int length, const std::string& replacement);
    void sendEditingChanged();

    WKRect m_frame;
    std::string m_text;
    wkColor3B m_textColor;
    float m_fontSize;
    bool m_hidden;
    CustomUITextFieldDelegate* m_pDelegate;
    std::vector<Target> m_targets;
    bool m_bFirstResponder;
    bool m_bResigning;
    WKTextEntryHost* m_pHost;
};

}  // namespace extension
}  // namespace wick
