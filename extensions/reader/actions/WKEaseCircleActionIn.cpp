/*
 * Starts slowly and speeds up: time 0.6 gives 1 - 0.8 = 0.2.
 */
#include "extensions/reader/actions/WKEaseCircleActionIn.h"

#include <cmath>

namespace wick {
namespace extension {

float WKEaseCircleActionIn::curve(float time) {
    return 1 - sqrtf(1 - powf(time, 2));
}

}  // namespace extension
}  // namespace wick
