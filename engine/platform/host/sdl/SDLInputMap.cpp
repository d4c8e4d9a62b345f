/*
 * Translates between SDL's input numbers and the engine's: keys, mouse buttons, modifier flags,
 * and controller buttons and axes. The functions hold no state and work from fixed tables and
 * numeric ranges, with input that has no counterpart giving an unknown or invalid value, or no
 * flag. Keys also go the other way: the reverse lookup searches with the forward one, so the two
 * can't disagree, and the printed name of a key builds on that reverse lookup before asking SDL
 * about the keyboard layout.
 */
#include "engine/platform/host/sdl/SDLInputMap.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>

#include "engine/input/WKGamepadAxis.h"
#include "engine/input/WKGamepadButton.h"
#include "engine/input/WKKeyCode.h"
#include "engine/input/WKModifiers.h"
#include "engine/input/WKMouseButton.h"

namespace wick {

namespace {

// A scancode should appear once, as the first match wins, but an engine code may repeat: both
// SDL_SCANCODE_APPLICATION and SDL_SCANCODE_MENU give kWKKeyMenu.
struct KeyPair {
    SDL_Scancode scancode;
    WKKeyCode code;
};

// Letters and digits run in blocks in both enums; the rest pair one by one.
const KeyPair kKeys[] = {
    {SDL_SCANCODE_0, kWKKey0},
    {SDL_SCANCODE_SPACE, kWKKeySpace},
    {SDL_SCANCODE_RETURN, kWKKeyReturn},
    {SDL_SCANCODE_ESCAPE, kWKKeyEscape},
    {SDL_SCANCODE_TAB, kWKKeyTab},
    {SDL_SCANCODE_BACKSPACE, kWKKeyBackspace},
    {SDL_SCANCODE_UP, kWKKeyUp},
    {SDL_SCANCODE_DOWN, kWKKeyDown},
    {SDL_SCANCODE_LEFT, kWKKeyLeft},
    {SDL_SCANCODE_RIGHT, kWKKeyRight},
    {SDL_SCANCODE_LSHIFT, kWKKeyLeftShift},
    {SDL_SCANCODE_RSHIFT, kWKKeyRightShift},
    {SDL_SCANCODE_LCTRL, kWKKeyLeftControl},
    {SDL_SCANCODE_RCTRL, kWKKeyRightControl},
    {SDL_SCANCODE_LALT, kWKKeyLeftAlt},
    {SDL_SCANCODE_RALT, kWKKeyRightAlt},
    {SDL_SCANCODE_LGUI, kWKKeyLeftSuper},
    {SDL_SCANCODE_RGUI, kWKKeyRightSuper},
    {SDL_SCANCODE_APPLICATION, kWKKeyMenu},
    {SDL_SCANCODE_MENU, kWKKeyMenu},
    {SDL_SCANCODE_INSERT, kWKKeyInsert},
    {SDL_SCANCODE_DELETE, kWKKeyDelete},
    {SDL_SCANCODE_HOME, kWKKeyHome},
    {SDL_SCANCODE_END, kWKKeyEnd},
    {SDL_SCANCODE_PAGEUP, kWKKeyPageUp},
    {SDL_SCANCODE_PAGEDOWN, kWKKeyPageDown},
    {SDL_SCANCODE_CAPSLOCK, kWKKeyCapsLock},
    {SDL_SCANCODE_SCROLLLOCK, kWKKeyScrollLock},
    {SDL_SCANCODE_NUMLOCKCLEAR, kWKKeyNumLock},
    {SDL_SCANCODE_PRINTSCREEN, kWKKeyPrintScreen},
    {SDL_SCANCODE_PAUSE, kWKKeyPause},
    {SDL_SCANCODE_MINUS, kWKKeyMinus},
    {SDL_SCANCODE_EQUALS, kWKKeyEquals},
    {SDL_SCANCODE_LEFTBRACKET, kWKKeyLeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, kWKKeyRightBracket},
    {SDL_SCANCODE_BACKSLASH, kWKKeyBackslash},
    {SDL_SCANCODE_NONUSHASH, kWKKeyBackslash},
    {SDL_SCANCODE_SEMICOLON, kWKKeySemicolon},
    {SDL_SCANCODE_APOSTROPHE, kWKKeyApostrophe},
    {SDL_SCANCODE_GRAVE, kWKKeyGrave},
    {SDL_SCANCODE_COMMA, kWKKeyComma},
    {SDL_SCANCODE_PERIOD, kWKKeyPeriod},
    {SDL_SCANCODE_SLASH, kWKKeySlash},
    {SDL_SCANCODE_KP_0, kWKKeyKeypad0},
    {SDL_SCANCODE_KP_DIVIDE, kWKKeyKeypadDivide},
    {SDL_SCANCODE_KP_MULTIPLY, kWKKeyKeypadMultiply},
    {SDL_SCANCODE_KP_MINUS, kWKKeyKeypadMinus},
    {SDL_SCANCODE_KP_PLUS, kWKKeyKeypadPlus},
    {SDL_SCANCODE_KP_ENTER, kWKKeyKeypadEnter},
    {SDL_SCANCODE_KP_PERIOD, kWKKeyKeypadPeriod},
};

// In the order of WKGamepadButton.
const SDL_GameControllerButton kButtons[kWKGamepadButtonCount] = {
    SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,          SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_BACK,       SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,  SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
};

// In the order of WKGamepadAxis.
const SDL_GameControllerAxis kAxes[kWKGamepadAxisCount] = {
    SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,       SDL_CONTROLLER_AXIS_RIGHTX,
    SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
};

}  // namespace

// Tries the contiguous ranges by offset first, then searches kKeys. Scancodes are positions, so
// the result doesn't change with the keyboard layout.
int SDLInputMap::keyCode(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        // Offsets hold only while both enums keep the run unbroken: SDL_SCANCODE_C is two past A,
        // so it gives kWKKeyA + 2. Inserting a value inside a run of WKKeyCode would shift the
        // keys after it.
        return kWKKeyA + (scancode - SDL_SCANCODE_A);
    }
    // SDL runs 1..9 then 0, as the keys sit on the keyboard.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return kWKKey1 + (scancode - SDL_SCANCODE_1);
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        return kWKKeyF1 + (scancode - SDL_SCANCODE_F1);
    }
    // Keypad 0 follows keypad 9 in SDL, outside this range, so kKeys pairs it.
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
        return kWKKeyKeypad1 + (scancode - SDL_SCANCODE_KP_1);
    }
    for (const KeyPair& pair : kKeys) {
        if (pair.scancode == scancode) {
            return pair.code;
        }
    }
    // Function keys above F12 end here too, as they are in neither a range nor the table.
    return kWKKeyUnknown;
}

// The position in kButtons is the engine's button number, so the table's order must follow the
// enum. A button SDL knows but the table lacks is invalid.
int SDLInputMap::gamepadButton(int sdlButton) {
    const auto* found = std::find(std::begin(kButtons), std::end(kButtons), sdlButton);
    return found == std::end(kButtons) ? kWKGamepadButtonInvalid : static_cast<int>(found - std::begin(kButtons));
}

int SDLInputMap::gamepadAxis(int sdlAxis) {
    const auto* found = std::find(std::begin(kAxes), std::end(kAxes), sdlAxis);
    return found == std::end(kAxes) ? kWKGamepadAxisInvalid : static_cast<int>(found - std::begin(kAxes));
}

// SDL's axis range is lopsided, -32768 to 32767. Dividing by 32767 makes full positive exactly 1,
// while -32768 would come to about -1.00003 and is clamped to -1.
float SDLInputMap::axisValue(int sdlValue) {
    return std::max(-1.0f, static_cast<float>(sdlValue) / 32767.0f);
}

// Inverts keyCode by trying scancodes in rising order, so where several share an engine code the
// lowest wins: kWKKeyBackslash gives SDL_SCANCODE_BACKSLASH, not SDL_SCANCODE_NONUSHASH. It is a
// nested search, better suited to occasional questions than to every event.
int SDLInputMap::scancode(int keyCode) {
    // Without this check kWKKeyUnknown would match the first scancode that has no engine key, and
    // return it as if it were a real answer.
    if (keyCode <= kWKKeyUnknown || keyCode >= kWKKeyCount) {
        return SDL_SCANCODE_UNKNOWN;
    }
    for (int scancode = SDL_SCANCODE_UNKNOWN + 1; scancode < SDL_NUM_SCANCODES; ++scancode) {
        if (SDLInputMap::keyCode(scancode) == keyCode) {
            return scancode;
        }
    }
    return SDL_SCANCODE_UNKNOWN;
}

int SDLInputMap::mouseButton(int sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return kWKMouseButtonLeft;
        case SDL_BUTTON_MIDDLE: return kWKMouseButtonMiddle;
        case SDL_BUTTON_RIGHT: return kWKMouseButtonRight;
        case SDL_BUTTON_X1: return kWKMouseButtonX1;
        case SDL_BUTTON_X2: return kWKMouseButtonX2;
        default: return kWKMouseButtonInvalid;
    }
}

// SDL's masks cover both sides, so either Shift sets the one flag. States not tested here, such as
// Num Lock, are dropped.
int SDLInputMap::modifiers(int sdlMod) {
    int flags = 0;
    if (sdlMod & KMOD_SHIFT) flags |= kWKModifierShift;
    if (sdlMod & KMOD_CTRL) flags |= kWKModifierControl;
    if (sdlMod & KMOD_ALT) flags |= kWKModifierAlt;
    if (sdlMod & KMOD_GUI) flags |= kWKModifierSuper;
    if (sdlMod & KMOD_CAPS) flags |= kWKModifierCapsLock;
    return flags;
}

// Goes from engine code to position to what the current layout puts there, so the same key code
// can give different text on different layouts. Empty when no scancode maps to the code.
std::string SDLInputMap::printedName(int keyCode) {
    const int code = scancode(keyCode);
    if (code == SDL_SCANCODE_UNKNOWN) {
        return std::string();
    }
    const SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(code));
    // A key that types a character has that character as its key code.
    if (key >= 0x21 && key != 0x7F && !(key & SDLK_SCANCODE_MASK) && key <= 0x10FFFF) {
        const unsigned int c = static_cast<unsigned int>(key);
        std::string utf8;
        // Encodes the character as UTF-8 in one to four bytes, by size. For example 0xE9 (é) takes
        // two: 0xC0 | 3 is 0xC3, and 0x80 | 0x29 is 0xA9.
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
        return utf8;
    }
    // Space, control characters such as Return, Delete (0x7F) and keys that type nothing, which
    // carry SDLK_SCANCODE_MASK, have no visible character, so SDL's own name for them is used.
    const char* name = SDL_GetKeyName(key);
    return name ? name : std::string();
}

}  // namespace wick
