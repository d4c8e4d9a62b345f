/*
 * Decelerates towards the end: time 0.5 gives -0.125 + 1 = 0.875.
 */
#include "extensions/reader/actions/WKEaseCubicActionOut.h"

#include <cmath>

namespace wick {
namespace extension {

float WKEaseCubicActionOut::curve(float time) {
    return powf(time - 1, 3) + 1;
}

}  // namespace extension
}  // namespace wick
