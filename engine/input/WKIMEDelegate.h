#pragma once

#include "engine/base/WKGeometry.h"

namespace wick {

// What the keyboard looks like around a show or hide: its frame before and
// after the animation, in design units, and how long the animation takes.
struct WKIMEKeyboardNotificationInfo {
    WKRect begin;
    WKRect end;
    float duration;
};

// Something that can take typed text. A delegate registers itself with the
// input-method dispatcher for its whole life; at most one delegate at a time
// is attached to the keyboard and receives the text, while keyboard show and
// hide notifications reach every registered delegate.
//
// Attaching and detaching are negotiated through canAttachWithIME and
// canDetachWithIME; the base class refuses both, so a bare delegate never
// attaches. A delegate destroyed while attached leaves no delegate attached
// (and gets no detach callback).
class WKIMEDelegate {
public:
    virtual ~WKIMEDelegate();

    // Asks the dispatcher to attach / detach this delegate; its answer.
    virtual bool attachWithIME();
    virtual bool detachWithIME();

    virtual bool canAttachWithIME() { return false; }
    // Runs once the dispatcher already lists this delegate as attached.
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    // Runs once the dispatcher no longer lists this delegate as attached.
    virtual void didDetachWithIME() {}

    // text is UTF-8, len its length in bytes (at least 1).
    virtual void insertText(const char* /*text*/, int /*len*/) {}
    virtual void deleteBackward() {}
    // The caret one character right (step > 0) or left (step < 0) as seen:
    // the arrow keys while the keyboard is open.
    virtual void moveCaret(int /*step*/) {}
    // The caret moved so, the selection stretched or shrunk with it: the
    // arrow keys with Shift held.
    virtual void extendSelection(int /*step*/) {}
    // The text being edited, or NULL.
    virtual const char* getContentText() { return nullptr; }

    virtual void keyboardWillShow(WKIMEKeyboardNotificationInfo& /*info*/) {}
    virtual void keyboardDidShow(WKIMEKeyboardNotificationInfo& /*info*/) {}
    virtual void keyboardWillHide(WKIMEKeyboardNotificationInfo& /*info*/) {}
    virtual void keyboardDidHide(WKIMEKeyboardNotificationInfo& /*info*/) {}

protected:
    // Registers with the dispatcher.
    WKIMEDelegate();
};

}  // namespace wick
