#pragma once

#include "engine/base/WKGeometry.h"
#include "engine/input/WKMouseButton.h"
#include "engine/input/WKSystemCursor.h"

namespace wick {

// Polling the mouse (the director's mouse dispatcher's), as the keyboard
// (WKKeyboard) and the pads (WKGamepads) are polled, with the same names and
// meanings, and the pointer's look. The state changes before a mouse event
// is delivered: inside its own mousePressed a button is down.
//
// The position is in GL coordinates of the view's design points, where a
// touch's getLocation puts the same spot: the design resolution and its
// policy applied, so over a bar of a show-all picture it lies outside the
// design area. Before the mouse first moves over the window it is (0, 0).
class WKMouse {
public:
    // Now.
    static WKPoint position();
    static bool isDown(WKMouseButton button);
    // Pressed, or released, at least once since the frame before this one
    // began: a click between two frames reads as both for the next frame.
    static bool wasPressed(WKMouseButton button);
    static bool wasReleased(WKMouseButton button);
    // How far the wheel turned between the two last frame starts, in
    // notches: y positive away from the user, x positive to the right.
    static WKPoint wheelThisFrame();

    // Shown, as an arrow, unless set otherwise. Both hold until changed,
    // over every view the program makes.
    static void setCursorVisible(bool visible);
    static bool isCursorVisible();
    // A shape out of range changes nothing.
    static void setCursor(WKSystemCursor cursor);
    static WKSystemCursor cursor();
};

}  // namespace wick
