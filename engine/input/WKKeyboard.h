#pragma once

#include "engine/input/WKKeyCode.h"

namespace wick {

// Polling the keyboard (the director's keyboard dispatcher's). The state
// changes before a key's event is delivered, so polling and events agree: a
// key is down inside its own keyPressed and up inside its keyReleased.
class WKKeyboard {
public:
    // Down now.
    static bool isKeyDown(WKKeyCode code);
    // Pressed (released) since the frame before this one began: a key
    // pressed and let go between two frames is seen by both for the whole
    // next frame, though isKeyDown never was true at a frame's start.
    static bool wasPressed(WKKeyCode code);
    static bool wasReleased(WKKeyCode code);
};

}  // namespace wick
