#pragma once

#include "engine/input/WKKeyCode.h"

namespace wick {

// Polling the keyboard: a key's state at the start of the current frame (the
// director's keyboard dispatcher's).
class WKKeyboard {
public:
    static bool isKeyDown(WKKeyCode code);
};

}  // namespace wick
