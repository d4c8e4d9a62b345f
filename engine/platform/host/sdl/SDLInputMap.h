#pragma once

#include <string>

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

    // The scancode of the engine's key code (the first, where two keys give
    // one code); SDL_SCANCODE_UNKNOWN (0) for none.
    static int scancode(int keyCode);
    // SDL's mouse button (1 left, 2 middle, 3 right, 4 and 5 the sides) to
    // a WKMouseButton; -1 for others.
    static int mouseButton(int sdlButton);
    // SDL's modifier state to WKModifier bits.
    static int modifiers(int sdlMod);
    // What a key types in the current layout, UTF-8, or SDL's name of a key
    // that types nothing printable; empty for a code SDL does not know.
    static std::string printedName(int keyCode);
};

}  // namespace wick
