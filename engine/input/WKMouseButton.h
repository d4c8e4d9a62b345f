#pragma once

namespace wick {

// The buttons of a mouse: the three of every mouse and the two side buttons
// ("back" and "forward") many have.
enum WKMouseButton {
    kWKMouseButtonInvalid = -1,
    kWKMouseButtonLeft = 0,
    kWKMouseButtonMiddle,
    kWKMouseButtonRight,
    kWKMouseButtonX1,
    kWKMouseButtonX2,
    // Not a button: the number of buttons.
    kWKMouseButtonCount
};

// The name scripts use: "left", "middle", "right", "x1", "x2"; "invalid"
// for anything else.
const char* wkMouseButtonName(WKMouseButton button);
// The button of a name in any case; kWKMouseButtonInvalid for NULL or an
// unknown name.
WKMouseButton wkMouseButtonFromName(const char* name);

}  // namespace wick
