/*
 * Joins two halves at time 0.5: there u - 2 is -1, giving -1 / 2 + 1 = 0.5.
 */
#include "extensions/reader/actions/WKEaseQuinticActionInOut.h"

#include <cmath>

namespace wick {
namespace extension {

float WKEaseQuinticActionInOut::curve(float time) {
    const float u = time * 2;
    if (u < 1) {
        return powf(u, 5) / 2;
    }
    return powf(u - 2, 5) / 2 + 1;
}

}  // namespace extension
}  // namespace wick
