#pragma once

#include "engine/base/WKAffineTransform.h"

namespace wick {
namespace extension {

class WKBaseData;

// Conversions between the node form of a transform (position, skew in
// radians, scale: a WKBaseData) and the matrix form. Used by bones, tweens,
// particle displays and the XML reader (which makes frames relative to
// their parent bone's frame). No state; any thread.
class WKTransformHelper {
public:
    // a = scaleX cos(skewY), b = scaleX sin(skewY), c = scaleY sin(skewX),
    // d = scaleY cos(skewX), tx = x, ty = y; sine and cosine in double.
    static void nodeToMatrix(const WKBaseData& node, WKAffineTransform& matrix);
    // Skews from the images of the unit vectors, scales as their lengths,
    // x and y from the translation; the other fields stay.
    static void matrixToNode(const WKAffineTransform& matrix, WKBaseData& node);
    // The node given in the parent's space becomes relative to the parent:
    // its matrix followed by the inverse of the parent's.
    static void transformFromParent(WKBaseData& node, const WKBaseData& parentNode);
    // x, y, skewX, skewY, scaleX, scaleY of target += (or -=) source's.
    static void nodeConcat(WKBaseData& target, const WKBaseData& source);
    static void nodeSub(WKBaseData& target, const WKBaseData& source);
};

}  // namespace extension
}  // namespace wick
