/*
 * Joins two half-size circle arcs at 0.5: time 0.3 (u = 0.6) gives 0.1, and time 0.7 (u = 1.4)
 * gives 0.9.
 */
#include "extensions/reader/actions/WKEaseCircleActionInOut.h"

#include <cmath>

namespace wick {
namespace extension {

float WKEaseCircleActionInOut::curve(float time) {
    const float u = time * 2;
    if (u < 1) {
        return static_cast<float>((1 - std::sqrt(static_cast<double>(1 - powf(u, 2)))) / 2);
    }
    return static_cast<float>((1 + std::sqrt(static_cast<double>(1 - powf(u - 2, 2)))) / 2);
}

}  // namespace extension
}  // namespace wick
