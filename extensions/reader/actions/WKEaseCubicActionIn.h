#pragma once

#include "extensions/reader/actions/WKCurveEase.h"

namespace wick {
namespace extension {

// Cubic ease-in: f(t) = t^3.
// Worked out in single precision (powf), like the engine's own eases.
// Used for the editor's easing types (ActionFrame).
class WKEaseCubicActionIn : public WKCurveEase<WKEaseCubicActionIn> {
public:
    static float curve(float time);
};

}  // namespace extension
}  // namespace wick
