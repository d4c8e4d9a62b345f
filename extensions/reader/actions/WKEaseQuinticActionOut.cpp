/*
 * Climbs steeply, then levels off: time 0.5 gives -0.03125 + 1 = 0.96875.
 */
#include "extensions/reader/actions/WKEaseQuinticActionOut.h"

#include <cmath>

namespace wick {
namespace extension {

float WKEaseQuinticActionOut::curve(float time) {
    return powf(time - 1, 5) + 1;
}

}  // namespace extension
}  // namespace wick
