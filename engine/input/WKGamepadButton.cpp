/*
 * Turns a pad button into its script name and back through one table whose positions are the
 * enum's values.
 */
#include "engine/input/WKGamepadButton.h"

#include "engine/input/WKNameTable.h"

namespace wick {

namespace {

// In the enum's order.
const char* const kNames[kWKGamepadButtonCount] = {
    "a", "b", "x", "y", "back", "guide", "start", "leftstick",
    "rightstick", "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright",
};

}  // namespace

const char* wkGamepadButtonName(WKGamepadButton button) {
    // The count is refused as well: it is a value of the enum, but one past the table's last name.
    if (button < 0 || button >= kWKGamepadButtonCount) {
        return "invalid";
    }
    return kNames[button];
}

WKGamepadButton wkGamepadButtonFromName(const char* name) {
    return static_cast<WKGamepadButton>(wkFindNameIgnoringCase(kNames, kWKGamepadButtonCount, name));
}

}  // namespace wick
