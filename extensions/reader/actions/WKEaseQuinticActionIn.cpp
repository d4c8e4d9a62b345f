/*
 * Stays near zero longest, then climbs steeply: time 0.5 gives 0.03125.
 */
#include "extensions/reader/actions/WKEaseQuinticActionIn.h"

#include <cmath>

namespace wick {
namespace extension {

float WKEaseQuinticActionIn::curve(float time) {
    return powf(time, 5);
}

}  // namespace extension
}  // namespace wick
