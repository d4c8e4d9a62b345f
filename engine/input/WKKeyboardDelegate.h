#pragma once

#include "engine/input/WKInputDelegateList.h"
#include "engine/input/WKKeyCode.h"

namespace wick {

// Receives key presses and releases from the keyboard dispatcher. A key held
// down is pressed once: the keyboard's auto-repeat never reaches here.
class WKKeyboardDelegate {
public:
    // Leaves every keyboard dispatcher: deleting a delegate that was never
    // removed is safe (a node delegate is kept alive while registered).
    virtual ~WKKeyboardDelegate() { WKInputDelegateList<WKKeyboardDelegate>::forgetEverywhere(this); }
    virtual void keyPressed(WKKeyCode /*code*/) {}
    virtual void keyReleased(WKKeyCode /*code*/) {}
    // Asked before a delivery to a delegate registered as swallowing: whether
    // the key stops here. Every key, unless a delegate takes only some.
    virtual bool swallowsKey(WKKeyCode /*code*/) { return true; }
};

}  // namespace wick
