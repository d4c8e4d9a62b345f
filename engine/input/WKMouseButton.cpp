/*
 * Converts between mouse buttons and script names through one table indexed by the enum's value.
 */
#include "engine/input/WKMouseButton.h"

#include <strings.h>

namespace wick {

namespace {

// The order must follow WKMouseButton, and a new button needs a name here: a missing entry would
// be null and reach strcasecmp below.
const char* const kNames[kWKMouseButtonCount] = {"left", "middle", "right", "x1", "x2"};

}  // namespace

const char* wkMouseButtonName(WKMouseButton button) {
    return button >= 0 && button < kWKMouseButtonCount ? kNames[button] : "invalid";
}

WKMouseButton wkMouseButtonFromName(const char* name) {
    if (!name) {
        return kWKMouseButtonInvalid;
    }
    for (int i = 0; i < kWKMouseButtonCount; ++i) {
        // "RIGHT" matches at index 2, which is kWKMouseButtonRight.
        if (strcasecmp(name, kNames[i]) == 0) {
            return static_cast<WKMouseButton>(i);
        }
    }
    return kWKMouseButtonInvalid;
}

}  // namespace wick
