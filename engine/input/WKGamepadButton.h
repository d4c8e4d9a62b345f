#pragma once

namespace wick {

// The buttons of a standard pad (the layout of an Xbox controller: A at the
// bottom of the four face buttons, B at the right), whatever pad is plugged
// in: a host maps each pad to this layout.
enum WKGamepadButton {
    kWKGamepadButtonInvalid = -1,
    kWKGamepadButtonA = 0,
    kWKGamepadButtonB,
    kWKGamepadButtonX,
    kWKGamepadButtonY,
    kWKGamepadButtonBack,
    kWKGamepadButtonGuide,
    kWKGamepadButtonStart,
    kWKGamepadButtonLeftStick,
    kWKGamepadButtonRightStick,
    kWKGamepadButtonLeftShoulder,
    kWKGamepadButtonRightShoulder,
    kWKGamepadButtonDpadUp,
    kWKGamepadButtonDpadDown,
    kWKGamepadButtonDpadLeft,
    kWKGamepadButtonDpadRight,
    // Not a button: the number of buttons.
    kWKGamepadButtonCount
};

// The name scripts use, as SDL's game-controller mapping names the button
// ("a", "back", "leftshoulder", "dpup"); "invalid" for anything else.
const char* wkGamepadButtonName(WKGamepadButton button);
// The button of a name in any case; kWKGamepadButtonInvalid for NULL or an
// unknown name.
WKGamepadButton wkGamepadButtonFromName(const char* name);

}  // namespace wick
