#pragma once

#include "extensions/reader/actions/WKCurveEase.h"

namespace wick {
namespace extension {

// Cubic ease-out: f(t) = (t - 1)^3 + 1.
// Worked out in single precision (powf), like the engine's own eases.
// Used for the editor's easing types (ActionFrame).
class WKEaseCubicActionOut : public WKCurveEase<WKEaseCubicActionOut> {
public:
    static float curve(float time);
};

}  // namespace extension
}  // namespace wick
