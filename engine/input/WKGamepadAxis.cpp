/*
 * Turns an axis into its script name and back through one table laid out in the enum's order, so a
 * name's position is its axis's value.
 */
#include "engine/input/WKGamepadAxis.h"

#include "engine/input/WKNameTable.h"

namespace wick {

namespace {

// In the enum's order.
const char* const kNames[kWKGamepadAxisCount] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};

}  // namespace

const char* wkGamepadAxisName(WKGamepadAxis axis) {
    if (axis < 0 || axis >= kWKGamepadAxisCount) {
        return "invalid";
    }
    return kNames[axis];
}

WKGamepadAxis wkGamepadAxisFromName(const char* name) {
    return static_cast<WKGamepadAxis>(wkFindNameIgnoringCase(kNames, kWKGamepadAxisCount, name));
}

}  // namespace wick
