#pragma once

#include <string>

#include "engine/input/WKKeyCode.h"
#include "engine/input/WKModifiers.h"

namespace wick {

// Polling the keyboard (the director's keyboard dispatcher's), as the mouse
// (WKMouse) and the pads (WKGamepads) are polled, with the same names and
// meanings. The state changes before a key's event is delivered, so polling
// and events agree: a key is down inside its own keyPressed and up inside its
// keyReleased.
class WKKeyboard {
public:
    // Down now.
    static bool isDown(WKKeyCode code);
    // Pressed (released) since the frame before this one began: a key
    // pressed and let go between two frames is seen by both for the whole
    // next frame, though isDown never was true at a frame's start.
    static bool wasPressed(WKKeyCode code);
    static bool wasReleased(WKKeyCode code);

    // Whether a key held down is heard again at the keyboard's repeat rate
    // (WKKeyboardDelegate::keyRepeated). Off by default.
    static void setRepeatEnabled(bool enabled);
    static bool isRepeatEnabled();
    // The modifier keys held now (WKModifier bits): during the delivery of a
    // key or mouse event, those held with it.
    static int modifiers();
};

// What the key types in the user's keyboard layout, UTF-8 ("a", "z" on an
// AZERTY keyboard for kWKKeyW's position, "é"), or the system's name for a
// key that types nothing printable ("Return", "Left Shift", "F1"). With no
// system to ask, the US layout's: the character, or the key's script name.
// Empty for kWKKeyUnknown and a code out of range.
std::string wkKeyCodePrintedName(WKKeyCode code);

}  // namespace wick
