#pragma once

namespace wick {

// The modifier keys held with a key or mouse event, as bits of one int
// (either Shift key gives kWKModifierShift, and so on). Caps Lock is on
// while its light is, not while it is held.
enum WKModifier {
    kWKModifierNone = 0,
    kWKModifierShift = 1 << 0,
    kWKModifierControl = 1 << 1,
    kWKModifierAlt = 1 << 2,
    kWKModifierSuper = 1 << 3,
    kWKModifierCapsLock = 1 << 4,
    // Every bit a modifier may have.
    kWKModifierAll = (1 << 5) - 1
};

// "shift", "ctrl" (or "control"), "alt", "super", "capslock" in any case;
// kWKModifierNone for NULL or another name.
int wkModifierFromName(const char* name);

}  // namespace wick
