/*
 * Starts fast and slows down: time 0.5 gives -0.5 * -1.5 = 0.75.
 */
#include "extensions/reader/actions/WKEaseQuadraticActionOut.h"

#include <cmath>

namespace wick {
namespace extension {

float WKEaseQuadraticActionOut::curve(float time) {
    return -time * (time - 2);
}

}  // namespace extension
}  // namespace wick
