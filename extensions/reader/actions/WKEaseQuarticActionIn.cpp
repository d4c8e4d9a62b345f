/*
 * Stays low for long, then climbs steeply: time 0.5 gives only 0.0625.
 */
#include "extensions/reader/actions/WKEaseQuarticActionIn.h"

#include <cmath>

namespace wick {
namespace extension {

float WKEaseQuarticActionIn::curve(float time) {
    return powf(time, 4);
}

}  // namespace extension
}  // namespace wick
