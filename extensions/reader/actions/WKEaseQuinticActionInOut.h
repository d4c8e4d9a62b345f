#pragma once

#include "extensions/reader/actions/WKCurveEase.h"

namespace wick {
namespace extension {

// Quintic ease-in-out: with u = 2t, u^5 / 2 below u = 1, else (u - 2)^5 / 2 + 1.
// Worked out in single precision (powf), like the engine's own eases.
// Used for the editor's easing types (ActionFrame).
class WKEaseQuinticActionInOut : public WKCurveEase<WKEaseQuinticActionInOut> {
public:
    static float curve(float time);
};

}  // namespace extension
}  // namespace wick
