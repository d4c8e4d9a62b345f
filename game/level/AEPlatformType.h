#pragma once

#include <cstdint>

// The shape of one platform element of a row: the level generator chooses it,
// the ground and air elements draw and measure by it.
enum AEPlatformType : int32_t {
    kPlatformFlat = 0,
    // Rising to the right.
    kPlatformUp = 1,
    // Falling to the right.
    kPlatformDown = 2,
    // A hole: nothing drawn, but the element keeps a level piece's width so
    // the row's spacing stays regular.
    kPlatformGap = 3,
};
