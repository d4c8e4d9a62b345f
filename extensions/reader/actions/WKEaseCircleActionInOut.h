#pragma once

#include "extensions/reader/actions/WKCurveEase.h"

namespace wick {
namespace extension {

// Circle ease-in-out: with u = 2t, (1 - sqrt(1 - u^2)) / 2 below u = 1, else
// (1 + sqrt(1 - (u - 2)^2)) / 2. The powers are single precision (powf);
// the root and the halving are double precision, the result rounded to
// float. Used for the editor's easing types (ActionFrame).
class WKEaseCircleActionInOut : public WKCurveEase<WKEaseCircleActionInOut> {
public:
    static float curve(float time);
};

}  // namespace extension
}  // namespace wick
