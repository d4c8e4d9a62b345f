/*
 * Joins two parabolas at time 0.5, where u is 1 and the second branch gives 0.5.
 */
#include "extensions/reader/actions/WKEaseQuadraticActionInOut.h"

#include <cmath>

namespace wick {
namespace extension {

float WKEaseQuadraticActionInOut::curve(float time) {
    const float u = time * 2;
    if (u < 1) {
        return powf(u, 2) / 2;
    }
    return -((u - 1) * (u - 3) - 1) / 2;
}

}  // namespace extension
}  // namespace wick
