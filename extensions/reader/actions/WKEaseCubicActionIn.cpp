/*
 * Starts slowly and speeds up: time 0.5 gives only 0.125.
 */
#include "extensions/reader/actions/WKEaseCubicActionIn.h"

#include <cmath>

namespace wick {
namespace extension {

float WKEaseCubicActionIn::curve(float time) {
    return powf(time, 3);
}

}  // namespace extension
}  // namespace wick
