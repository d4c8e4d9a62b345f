#pragma once

#include <string>

#include "engine/input/WKGamepadAxis.h"
#include "engine/input/WKGamepadButton.h"

namespace wick {

// Polling the pads (the director's gamepad dispatcher's), as the keyboard
// (WKKeyboard) and the mouse (WKMouse) are polled, with the same names and
// meanings, per pad: the state now, the events delivered so far included.
// Pads are numbered from 0; count() says
// how many are connected, not which numbers they hold (see isConnected).
// The dead zone is the director's gamepad dispatcher's.
class WKGamepads {
public:
    static int count();
    static bool isConnected(int pad);
    // Down now.
    static bool isDown(int pad, WKGamepadButton button);
    // Whether the button went down (came up) since the frame before this
    // one began: each is true for one frame per press (release), and a press
    // and release between two frames reads as both.
    static bool wasPressed(int pad, WKGamepadButton button);
    static bool wasReleased(int pad, WKGamepadButton button);
    // -1..1 (triggers 0..1), 0 inside the dead zone.
    static float axis(int pad, WKGamepadAxis which);
    // The part of each axis's travel around its rest that reads 0 (0.2 at
    // first; clamped to 0..0.95).
    static void setDeadZone(float deadZone);
    static float deadZone();

    // A connected pad's name ("Xbox 360 Controller", or what a mapping
    // calls it) and its model's id (32 hex digits, the id mappings name);
    // empty for a pad that is not connected.
    static std::string name(int pad);
    static std::string guid(int pad);
    // Mappings for pads the system does not know, one a line in the format
    // SDL and the common mapping files use ("GUID,NAME,a:b0,leftx:a0,...";
    // blank lines and "#" comments are skipped, lines for another
    // platform too). Every good line is taken, and applies to pads
    // plugged in from then on. False when a line is bad or no host runs:
    // each bad line is logged with its number ("mapping line 3: ..."), and
    // error, when given, gets the first.
    static bool addMappings(const std::string& text, std::string* error = nullptr);
    // The same with a file's text (a path, or a name the file utilities
    // find); false, said in error and the log, when it cannot be read.
    static bool addMappingsFromFile(const std::string& path, std::string* error = nullptr);
    // Runs a connected pad's motors: low and high, the low- and
    // high-frequency motors' strengths 0..1 (clamped), for seconds (0 stops
    // them). False when the pad has no motors or is not connected.
    static bool rumble(int pad, float low, float high, float seconds);
};

}  // namespace wick
