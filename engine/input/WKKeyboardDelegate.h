#pragma once

#include "engine/input/WKInputDelegateList.h"
#include "engine/input/WKKeyCode.h"

namespace wick {

// Receives key presses and releases from the keyboard dispatcher. A key held
// down is pressed once; the keyboard's auto-repeat comes as keyRepeated, and
// only while WKKeyboard::setRepeatEnabled(true). The modifier keys held with
// an event are WKKeyboard::modifiers() while it is delivered.
class WKKeyboardDelegate {
public:
    // Leaves every keyboard dispatcher: deleting a delegate that was never
    // removed is safe (a node delegate is kept alive while registered).
    virtual ~WKKeyboardDelegate() { WKInputDelegateList<WKKeyboardDelegate>::forgetEverywhere(this); }
    virtual void keyPressed(WKKeyCode /*code*/) {}
    virtual void keyReleased(WKKeyCode /*code*/) {}
    // The keyboard repeats a key held down (after its press, never before).
    virtual void keyRepeated(WKKeyCode /*code*/) {}
    // Asked before a delivery to a delegate registered as swallowing: whether
    // the key stops here. Every key, unless a delegate takes only some.
    virtual bool swallowsKey(WKKeyCode /*code*/) { return true; }
};

}  // namespace wick
