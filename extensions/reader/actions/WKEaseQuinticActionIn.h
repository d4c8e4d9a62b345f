#pragma once

#include "extensions/reader/actions/WKCurveEase.h"

namespace wick {
namespace extension {

// Quintic ease-in: f(t) = t^5.
// Worked out in single precision (powf), like the engine's own eases.
// Used for the editor's easing types (ActionFrame).
class WKEaseQuinticActionIn : public WKCurveEase<WKEaseQuinticActionIn> {
public:
    static float curve(float time);
};

}  // namespace extension
}  // namespace wick
