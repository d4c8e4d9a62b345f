#pragma once

namespace wick {

// The pointer shapes every desktop draws itself.
enum WKSystemCursor {
    kWKSystemCursorArrow = 0,
    kWKSystemCursorHand,
    kWKSystemCursorIBeam,
    kWKSystemCursorCrosshair,
    kWKSystemCursorWait,
    // Resizing: left-right, up-down, both diagonals, and every way.
    kWKSystemCursorSizeWE,
    kWKSystemCursorSizeNS,
    kWKSystemCursorSizeNWSE,
    kWKSystemCursorSizeNESW,
    kWKSystemCursorSizeAll,
    kWKSystemCursorNotAllowed,
    // Not a shape: the number of shapes.
    kWKSystemCursorCount
};

}  // namespace wick
