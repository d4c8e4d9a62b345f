#pragma once

#include "engine/input/WKIMEDelegate.h"

namespace wick {

// The process-wide switchboard between the platform's text input and the
// input-method delegates. It never owns or retains a delegate: delegates
// register on construction and leave on destruction.
//
// Typed text and deletions go to the attached delegate only; keyboard
// notifications go to every registered delegate, newest registration first.
// A delegate may register, leave or be destroyed from inside any callback:
// a notification skips delegates that left before their turn.
// Main thread only.
class WKIMEDispatcher {
public:
    static WKIMEDispatcher* sharedDispatcher();
    ~WKIMEDispatcher();

    // Ignored for NULL or an already registered delegate.
    void addDelegate(WKIMEDelegate* pDelegate);
    // Ignored for NULL or an unknown delegate. Removing the attached delegate
    // leaves none attached, without detach callbacks.
    void removeDelegate(WKIMEDelegate* pDelegate);

    // Both true only when every party agrees (see WKIMEDelegate); false for
    // NULL or unregistered delegates. Re-attaching the attached delegate asks
    // it both questions and runs both callbacks again.
    bool attachDelegateWithIME(WKIMEDelegate* pDelegate);
    bool detachDelegateWithIME(WKIMEDelegate* pDelegate);

    // Dropped when text is NULL, len < 1 or no delegate is attached.
    void dispatchInsertText(const char* pText, int nLen);
    void dispatchDeleteBackward();
    void dispatchMoveCaret(int step);
    void dispatchExtendSelection(int step);

    void dispatchKeyboardWillShow(WKIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(WKIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(WKIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(WKIMEKeyboardNotificationInfo& info);

    bool isRegistered(WKIMEDelegate* pDelegate) const;
    WKIMEDelegate* getAttachedDelegate() const;
    unsigned int getDelegateCount() const;

private:
    WKIMEDispatcher();
    WKIMEDispatcher(const WKIMEDispatcher&) = delete;
    WKIMEDispatcher& operator=(const WKIMEDispatcher&) = delete;

    typedef void (WKIMEDelegate::*KeyboardHandler)(WKIMEKeyboardNotificationInfo&);
    void dispatchKeyboard(KeyboardHandler handler, WKIMEKeyboardNotificationInfo& info);

    struct Impl;
    Impl* m_pImpl;
};

}  // namespace wick
