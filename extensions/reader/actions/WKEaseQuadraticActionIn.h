#pragma once

#include "extensions/reader/actions/WKCurveEase.h"

namespace wick {
namespace extension {

// Quadratic ease-in: f(t) = t^2.
// Worked out in single precision (powf), like the engine's own eases.
// Used for the editor's easing types (ActionFrame).
class WKEaseQuadraticActionIn : public WKCurveEase<WKEaseQuadraticActionIn> {
public:
    static float curve(float time);
};

}  // namespace extension
}  // namespace wick
