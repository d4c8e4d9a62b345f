#pragma once

#include "engine/input/WKInputDelegateList.h"

namespace wick {

// Receives the text typed while it is registered, with no text field: what
// the keys type in the user's layout, with its dead keys and its input
// method, as UTF-8. Control characters (Return, Backspace, Tab) never come
// here; they are keys.
class WKTextInputDelegate {
public:
    // Leaves every text-input dispatcher: deleting a delegate that was never
    // removed is safe (a node delegate is kept alive while registered).
    virtual ~WKTextInputDelegate() { WKInputDelegateList<WKTextInputDelegate>::forgetEverywhere(this); }
    // Text committed: one character or more.
    virtual void textEntered(const char* /*utf8*/) {}
    // Text an input method is still composing (empty: the composition ended
    // or was dropped); the committed text follows as textEntered.
    virtual void textComposing(const char* /*utf8*/) {}
};

}  // namespace wick
