#pragma once

#include "extensions/reader/actions/WKCurveEase.h"

namespace wick {
namespace extension {

// Quintic ease-out: f(t) = (t - 1)^5 + 1.
// Worked out in single precision (powf), like the engine's own eases.
// Used for the editor's easing types (ActionFrame).
class WKEaseQuinticActionOut : public WKCurveEase<WKEaseQuinticActionOut> {
public:
    static float curve(float time);
};

}  // namespace extension
}  // namespace wick
