#pragma once

namespace wick {

// Receives the text typed while it is registered, with no text field: what
// the keys type in the user's layout, with its dead keys and its input
// method, as UTF-8. Control characters (Return, Backspace, Tab) never come
// here; they are keys.
class WKTextInputDelegate {
public:
    virtual ~WKTextInputDelegate() {}
    // Text committed: one character or more.
    virtual void textEntered(const char* /*utf8*/) {}
    // Text an input method is still composing (empty: the composition ended
    // or was dropped); the committed text follows as textEntered.
    virtual void textComposing(const char* /*utf8*/) {}
};

}  // namespace wick
