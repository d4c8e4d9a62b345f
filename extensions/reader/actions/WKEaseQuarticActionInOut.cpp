/*
 * Mirrors its first half in its second: time 0.25 gives 0.03125, 0.75 gives 1 - 0.03125 = 0.96875.
 */
#include "extensions/reader/actions/WKEaseQuarticActionInOut.h"

#include <cmath>

namespace wick {
namespace extension {

float WKEaseQuarticActionInOut::curve(float time) {
    const float u = time * 2;
    if (u < 1) {
        return powf(u, 4) / 2;
    }
    return 1 - powf(u - 2, 4) / 2;
}

}  // namespace extension
}  // namespace wick
