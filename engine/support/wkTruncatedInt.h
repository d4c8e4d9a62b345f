#pragma once

#include <climits>

namespace wick {

// A float truncated toward zero into an int, where the plain conversion is
// undefined outside the int range: values from files and layouts can be any
// size, so NaN gives 0 and anything past either end gives that end.
inline int truncatedInt(float value) {
    if (!(value == value)) {
        return 0;
    }
    if (value >= 2147483648.0f) {
        return INT_MAX;
    }
    if (value <= -2147483648.0f) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

}  // namespace wick
