/*
 * Starts fast and slows down: time 0.4 gives sqrt(1 - 0.36) = 0.8.
 */
#include "extensions/reader/actions/WKEaseCircleActionOut.h"

#include <cmath>

namespace wick {
namespace extension {

float WKEaseCircleActionOut::curve(float time) {
    return sqrtf(1 - powf(time - 1, 2));
}

}  // namespace extension
}  // namespace wick
