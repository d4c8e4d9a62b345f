#pragma once

#include "extensions/reader/actions/WKCurveEase.h"

namespace wick {
namespace extension {

// Quadratic ease-out: f(t) = -t (t - 2). The editor's quartic ease-out
// uses this curve too (there is no quartic ease-out).
// Worked out in single precision (powf), like the engine's own eases.
// Used for the editor's easing types (ActionFrame).
class WKEaseQuadraticActionOut : public WKCurveEase<WKEaseQuadraticActionOut> {
public:
    static float curve(float time);
};

}  // namespace extension
}  // namespace wick
