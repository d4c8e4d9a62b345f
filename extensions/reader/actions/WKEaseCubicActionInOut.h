#pragma once

#include "extensions/reader/actions/WKCurveEase.h"

namespace wick {
namespace extension {

// Cubic ease-in-out: with u = 2t, u^3 / 2 below u = 1, else (u - 2)^3 / 2 + 1.
// Worked out in single precision (powf), like the engine's own eases.
// Used for the editor's easing types (ActionFrame).
class WKEaseCubicActionInOut : public WKCurveEase<WKEaseCubicActionInOut> {
public:
    static float curve(float time);
};

}  // namespace extension
}  // namespace wick
