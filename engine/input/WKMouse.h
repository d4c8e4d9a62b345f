#pragma once

#include "engine/base/WKGeometry.h"
#include "engine/input/WKMouseButton.h"
#include "engine/input/WKSystemCursor.h"

namespace wick {

class WKInputHost;
class WKTexture2D;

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

    // The mouse held, as a shooter or a camera wants it. In relative mode the
    // pointer is hidden and held in the window: the position stays where it
    // was, and motion comes as distances (WKMouseDelegate::mouseMovedBy and
    // delta()). Grabbed, the pointer stays shown but cannot leave the window.
    // Both are off until set, and hold, like the pointer's look, over every
    // view the program makes. False where the system cannot (the state is
    // unchanged, and a line says why); with no view yet the state is kept
    // for the first.
    static bool setRelativeMode(bool relative);
    static bool isRelativeMode();
    static bool setGrabbed(bool grabbed);
    static bool isGrabbed();
    // How far the mouse moved between the two last frame starts, in design
    // points (positive y up), in relative mode or not.
    static WKPoint delta();

    // The pointer drawn from an image: a texture's pixels, or an image
    // file's; hotspot is the pixel that points, from the image's top left.
    // Until setCursor picks a system shape again. False, with a line and
    // the pointer as it was, for no texture, a file that cannot be read, an
    // image wider or taller than kLargestCursorSide, or a hotspot outside
    // it.
    static bool setCursorImage(WKTexture2D* texture, const WKPoint& hotspot);
    static bool setCursorImage(const char* file, const WKPoint& hotspot);
    static bool hasCursorImage();
    static const int kLargestCursorSide = 256;

    // Puts the held state and the cursor image on a new view (the platform
    // view calls this when it is made).
    static void holdOn(WKInputHost* host);
};

}  // namespace wick
