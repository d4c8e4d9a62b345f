#pragma once

namespace wick {

// SDL's keyboard and game-controller codes to the engine's: a scancode (the
// key's position, so WASD stays in place on every layout) to a WKKeyCode, a
// controller button to a WKGamepadButton, a controller axis to a
// WKGamepadAxis, each as an int, the way host events carry them. Codes the
// engine does not name give kWKKeyUnknown (0) or -1.
class SDLInputMap {
public:
    static int keyCode(int scancode);
    static int gamepadButton(int sdlButton);
    static int gamepadAxis(int sdlAxis);
    // An SDL axis value (-32768..32767) in -1..1.
    static float axisValue(int sdlValue);
};

}  // namespace wick
