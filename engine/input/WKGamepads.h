#pragma once

#include "engine/input/WKGamepadAxis.h"
#include "engine/input/WKGamepadButton.h"

namespace wick {

// Polling the pads: their state at the start of the current frame (the
// director's gamepad dispatcher's). Pads are numbered from 0; count() says
// how many are connected, not which numbers they hold (see isConnected).
// The dead zone is the director's gamepad dispatcher's.
class WKGamepads {
public:
    static int count();
    static bool isConnected(int pad);
    static bool isButtonDown(int pad, WKGamepadButton button);
    // -1..1 (triggers 0..1), 0 inside the dead zone.
    static float axis(int pad, WKGamepadAxis which);
    // The part of each axis's travel around its rest that reads 0 (0.2 at
    // first; clamped to 0..0.95).
    static void setDeadZone(float deadZone);
    static float deadZone();
};

}  // namespace wick
