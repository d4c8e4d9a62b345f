#pragma once

#include "extensions/reader/actions/WKCurveEase.h"

namespace wick {
namespace extension {

// Quadratic ease-in-out: with u = 2t, u^2 / 2 below u = 1, else
// -((u - 1)(u - 3) - 1) / 2.
// Worked out in single precision (powf), like the engine's own eases.
// Used for the editor's easing types (ActionFrame).
class WKEaseQuadraticActionInOut : public WKCurveEase<WKEaseQuadraticActionInOut> {
public:
    static float curve(float time);
};

}  // namespace extension
}  // namespace wick
