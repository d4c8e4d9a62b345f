#pragma once

#include "extensions/reader/actions/WKCurveEase.h"

namespace wick {
namespace extension {

// Quartic ease-in-out: with u = 2t, u^4 / 2 below u = 1, else 1 - (u - 2)^4 / 2.
// Worked out in single precision (powf), like the engine's own eases.
// Used for the editor's easing types (ActionFrame).
class WKEaseQuarticActionInOut : public WKCurveEase<WKEaseQuarticActionInOut> {
public:
    static float curve(float time);
};

}  // namespace extension
}  // namespace wick
