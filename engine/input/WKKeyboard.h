#pragma once

#include <string>

#include "engine/input/WKKeyCode.h"
#include "engine/input/WKModifiers.h"

namespace wick {

// Polling the keyboard: a key's state at the start of the current frame (the
// director's keyboard dispatcher's).
class WKKeyboard {
public:
    static bool isKeyDown(WKKeyCode code);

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
