#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

// Input events built as SDL builds them and pushed onto SDL's queue, for a
// window's host to take in as if a person had made them.
namespace wktest {

inline void pushSDLEvent(SDL_Event e) {
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// A button press or release, or (type SDL_MOUSEMOTION) a move with the
// button held, or with none when button is 0. `which` tells a mouse from
// SDL's copies of touches.
inline void pushMouse(Uint32 type, Uint32 windowID, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = windowID;
        e.motion.which = which;
        e.motion.state = button ? SDL_BUTTON(button) : 0;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.windowID = windowID;
        e.button.which = which;
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
    }
    pushSDLEvent(e);
}

// A finger down, move or up; x and y are fractions of the window.
inline void pushFinger(Uint32 type, Uint32 windowID, SDL_TouchID device, SDL_FingerID id, float x, float y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.windowID = windowID;
    pushSDLEvent(e);
}

inline void pushWindowEvent(Uint32 windowID, Uint8 what) {
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowID;
    e.window.event = what;
    pushSDLEvent(e);
}

// Committed (SDL_TEXTINPUT) or composed (SDL_TEXTEDITING) UTF-8 text.
inline void pushText(Uint32 type, Uint32 windowID, const char* utf8) {
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = type;
    if (type == SDL_TEXTINPUT) {
        e.text.windowID = windowID;
        std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    } else {
        e.edit.windowID = windowID;
        std::strncpy(e.edit.text, utf8, sizeof(e.edit.text) - 1);
    }
    pushSDLEvent(e);
}

inline void pushKeyDown(Uint32 windowID, SDL_Keycode sym) {
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_KEYDOWN;
    e.key.windowID = windowID;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    pushSDLEvent(e);
}

// A key pressed or released by its position, as a keyboard reports it
// (repeat set for the auto-repeat of a held key).
inline void pushKey(Uint32 type, Uint32 windowID, SDL_Scancode scancode, bool repeat = false) {
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = type;
    e.key.windowID = windowID;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    pushSDLEvent(e);
}

}  // namespace wktest
