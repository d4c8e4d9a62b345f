#pragma once

namespace wick {

// The axes of a standard pad. Sticks run from -1 to 1, right and down
// positive (as SDL reports them); triggers from 0 (released) to 1.
enum WKGamepadAxis {
    kWKGamepadAxisInvalid = -1,
    kWKGamepadAxisLeftX = 0,
    kWKGamepadAxisLeftY,
    kWKGamepadAxisRightX,
    kWKGamepadAxisRightY,
    kWKGamepadAxisTriggerLeft,
    kWKGamepadAxisTriggerRight,
    // Not an axis: the number of axes.
    kWKGamepadAxisCount
};

// The name scripts use, as SDL's game-controller mapping names the axis
// ("leftx", "righty", "lefttrigger"); "invalid" for anything else.
const char* wkGamepadAxisName(WKGamepadAxis axis);
// The axis of a name in any case; kWKGamepadAxisInvalid for NULL or an
// unknown name.
WKGamepadAxis wkGamepadAxisFromName(const char* name);

}  // namespace wick
