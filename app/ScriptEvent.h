#pragma once

#include <string>

// One timed line of a run script, as ScriptParser reads it: what the line
// says, in the units the script gave (seconds, window fractions, names as
// engine codes). ScriptCommand says which host events each kind makes.
struct ScriptEvent {
    enum Kind {
        kTap,
        kDown,
        kMove,
        kUp,
        kScreenshot,
        kDump,
        kResign,
        kActivate,
        kBackground,
        kForeground,
        kQuit,
        kKeyDown,
        kKeyUp,
        // A key down now and up one frame later.
        kKeyTap,
        kPadConnect,
        kPadDisconnect,
        kPadDown,
        kPadUp,
        kPadAxis,
        kMouseMove,
        kMouseDown,
        kMouseUp,
        kWheel,
        kText,
        // The surface asks for a new size.
        kResize,
    };

    Kind kind = kQuit;
    // Seconds from the start.
    double time = 0.0;
    // down, move, up: the finger (0 to 9).
    int touchId = 0;
    // Fractions of the window from its top-left corner.
    float fx = 0.0f;
    float fy = 0.0f;
    // screenshot, dump: the file's name.
    std::string name;
    // key: the key (a WKKeyCode); pad down, up: the button (a
    // WKGamepadButton); pad axis: the axis (a WKGamepadAxis); mouse: the
    // button (a WKMouseButton).
    int code = 0;
    // pad: the pad's number.
    int pad = 0;
    // pad axis: the raw value, -1 to 1.
    float value = 0.0f;
    // key: the modifiers pressed with the key (WKModifier bits).
    int modifiers = 0;
    // wheel: notches, y positive away from the user.
    float dx = 0.0f;
    float dy = 0.0f;
    // text: the text typed (UTF-8).
    std::string text;
    // resize: the surface's new size in pixels.
    int width = 0;
    int height = 0;
    int line = 0;

    // A screenshot or dump: taken after the frame of its time is drawn,
    // where input reaches that frame before it is drawn.
    bool isCapture() const { return kind == kScreenshot || kind == kDump; }
};
