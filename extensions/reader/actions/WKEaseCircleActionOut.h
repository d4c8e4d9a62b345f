#pragma once

#include "extensions/reader/actions/WKCurveEase.h"

namespace wick {
namespace extension {

// Circle ease-out: f(t) = sqrt(1 - (t - 1)^2).
// Worked out in single precision (powf), like the engine's own eases.
// Used for the editor's easing types (ActionFrame).
class WKEaseCircleActionOut : public WKCurveEase<WKEaseCircleActionOut> {
public:
    static float curve(float time);
};

}  // namespace extension
}  // namespace wick
