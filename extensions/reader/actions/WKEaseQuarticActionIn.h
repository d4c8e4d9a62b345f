#pragma once

#include "extensions/reader/actions/WKCurveEase.h"

namespace wick {
namespace extension {

// Quartic ease-in: f(t) = t^4.
// Worked out in single precision (powf), like the engine's own eases.
// Used for the editor's easing types (ActionFrame).
class WKEaseQuarticActionIn : public WKCurveEase<WKEaseQuarticActionIn> {
public:
    static float curve(float time);
};

}  // namespace extension
}  // namespace wick
