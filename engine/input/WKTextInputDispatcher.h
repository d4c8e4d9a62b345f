#pragma once

#include "engine/base/WKObject.h"
#include "engine/input/WKInputDelegateList.h"
#include "engine/input/WKTextInputDelegate.h"

namespace wick {

// Hands text typed with no text field to every registered delegate, in
// registration order reversed (the latest first), as the other input
// dispatchers order equal priorities.
//
// Typed text is wanted while at least one delegate is registered: the
// dispatcher tells the platform (WKInputHost) when that starts and stops,
// which switches the system's text input, and with it the input method's
// composition, on and off. A text field that has the keyboard takes the
// text before any delegate here.
//
// Text that is not well-formed UTF-8, and control characters (below 0x20
// and 0x7F), are dropped: those are keys, heard through the keyboard.
class WKTextInputDispatcher : public WKObject {
public:
    ~WKTextInputDispatcher() override;

    void addDelegate(WKTextInputDelegate* pDelegate);
    void removeDelegate(WKTextInputDelegate* pDelegate);
    unsigned int getHandlerCount() { return m_delegates.count(); }
    bool containsDelegate(WKTextInputDelegate* pDelegate) { return m_delegates.contains(pDelegate); }
    // Whether typed text is wanted now.
    bool isTextInputWanted() const { return m_wanted; }

    // False, delivering nothing, for NULL, text that is not UTF-8 or holds
    // a control character, and empty text.
    bool dispatchText(const char* utf8, int length);
    // Empty text ends the composition shown. False for text that is not
    // UTF-8.
    bool dispatchComposition(const char* utf8, int length);

    // Off during a scene transition, as the other dispatchers are: typed
    // text reaches neither scene (dispatchText and dispatchComposition are
    // then false).
    bool isDispatchEvents() const { return m_dispatchEvents; }
    void setDispatchEvents(bool dispatchEvents) { m_dispatchEvents = dispatchEvents; }

private:
    void updateWanted();

    WKInputDelegateList<WKTextInputDelegate> m_delegates;
    bool m_wanted = false;
    bool m_dispatchEvents = true;
};

}  // namespace wick
