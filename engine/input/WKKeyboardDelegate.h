#pragma once

#include "engine/input/WKKeyCode.h"

namespace wick {

// Receives key presses and releases from the keyboard dispatcher. A key held
// down is pressed once: the keyboard's auto-repeat never reaches here.
class WKKeyboardDelegate {
public:
    virtual ~WKKeyboardDelegate() {}
    virtual void keyPressed(WKKeyCode /*code*/) {}
    virtual void keyReleased(WKKeyCode /*code*/) {}
    // Asked before a delivery to a delegate registered as swallowing: whether
    // the key stops here. Every key, unless a delegate takes only some.
    virtual bool swallowsKey(WKKeyCode /*code*/) { return true; }
};

}  // namespace wick
