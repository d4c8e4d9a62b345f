/*
 * Joins two half-size cubics at 0.5: time 0.25 gives 0.0625, and time 0.75 gives 0.9375.
 */
#include "extensions/reader/actions/WKEaseCubicActionInOut.h"

#include <cmath>

namespace wick {
namespace extension {

float WKEaseCubicActionInOut::curve(float time) {
    const float u = time * 2;
    if (u < 1) {
        return powf(u, 3) / 2;
    }
    return powf(u - 2, 3) / 2 + 1;
}

}  // namespace extension
}  // namespace wick
