#pragma once

#include "engine/input/WKKeyCode.h"

namespace wick {

// Receives key presses and releases from the keyboard dispatcher. A key held
// down is pressed once; the keyboard's auto-repeat comes as keyRepeated, and
// only while WKKeyboard::setRepeatEnabled(true). The modifier keys held with
// an event are WKKeyboard::modifiers() while it is delivered.
class WKKeyboardDelegate {
public:
    virtual ~WKKeyboardDelegate() {}
    virtual void keyPressed(WKKeyCode /*code*/) {}
    virtual void keyReleased(WKKeyCode /*code*/) {}
    // The keyboard repeats a key held down (after its press, never before).
    virtual void keyRepeated(WKKeyCode /*code*/) {}
    // Asked before a delivery to a delegate registered as swallowing: whether
    // the key stops here. Every key, unless a delegate takes only some.
    virtual bool swallowsKey(WKKeyCode /*code*/) { return true; }
};

}  // namespace wick
