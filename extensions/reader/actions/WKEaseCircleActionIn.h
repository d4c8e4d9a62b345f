#pragma once

#include "extensions/reader/actions/WKCurveEase.h"

namespace wick {
namespace extension {

// Circle ease-in: f(t) = 1 - sqrt(1 - t^2).
// Worked out in single precision (powf), like the engine's own eases.
// Used for the editor's easing types (ActionFrame).
class WKEaseCircleActionIn : public WKCurveEase<WKEaseCircleActionIn> {
public:
    static float curve(float time);
};

}  // namespace extension
}  // namespace wick
