/*
 * Starts slowly and speeds up: time 0.5 gives 0.25, 1 gives 1.
 */
#include "extensions/reader/actions/WKEaseQuadraticActionIn.h"

#include <cmath>

namespace wick {
namespace extension {

float WKEaseQuadraticActionIn::curve(float time) {
    return powf(time, 2);
}

}  // namespace extension
}  // namespace wick
