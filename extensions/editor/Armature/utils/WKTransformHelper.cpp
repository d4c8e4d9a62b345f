/*
 * Turns a node's position, skews and scales into an affine matrix and back, and uses that round
 * trip to re-express a node relative to its parent. The matrix route composes transforms properly,
 * while nodeConcat and nodeSub only add and subtract fields. Results are written into the caller's
 * objects.
 */
#include "extensions/editor/Armature/utils/WKTransformHelper.h"

#include <cmath>

#include "extensions/editor/Armature/datas/WKBaseData.h"

namespace wick {
namespace extension {

namespace {

const float kHalfPi = 1.5707964f;

}  // namespace

void WKTransformHelper::nodeToMatrix(const WKBaseData& node, WKAffineTransform& matrix) {
    if (node.skewX == -node.skewY) {
        // A plain rotation: one sine and cosine serve all four entries.
        const double sine = std::sin(static_cast<double>(node.skewX));
        const double cosine = std::cos(static_cast<double>(node.skewX));
        matrix.a = static_cast<float>(node.scaleX * cosine);
        matrix.b = static_cast<float>(node.scaleX * -sine);
        matrix.c = static_cast<float>(node.scaleY * sine);
        matrix.d = static_cast<float>(node.scaleY * cosine);
    } else {
        matrix.a = static_cast<float>(node.scaleX * std::cos(static_cast<double>(node.skewY)));
        matrix.b = static_cast<float>(node.scaleX * std::sin(static_cast<double>(node.skewY)));
        matrix.c = static_cast<float>(node.scaleY * std::sin(static_cast<double>(node.skewX)));
        matrix.d = static_cast<float>(node.scaleY * std::cos(static_cast<double>(node.skewX)));
    }
    matrix.tx = node.x;
    matrix.ty = node.y;
}

// Subtracting the translation leaves p1 = (c, d) and p2 = (a, b). The scales are lengths and so
// never negative: a node with scaleX -1 and skewY 0 comes back with scaleX 1 and skewY pi.
void WKTransformHelper::matrixToNode(const WKAffineTransform& matrix, WKBaseData& node) {
    WKPoint p1 = WKPointApplyAffineTransform(WKPoint(0.0f, 1.0f), matrix);
    p1.x -= matrix.tx;
    p1.y -= matrix.ty;
    WKPoint p2 = WKPointApplyAffineTransform(WKPoint(1.0f, 0.0f), matrix);
    p2.x -= matrix.tx;
    p2.y -= matrix.ty;

    // p1 is the image of the y axis, which lies at pi / 2 when there is no skew, so that angle is
    // taken off and the sign turned.
    node.skewX = -(std::atan2(p1.y, p1.x) - kHalfPi);
    node.skewY = std::atan2(p2.y, p2.x);
    node.scaleX = static_cast<float>(
        std::sqrt(static_cast<double>(matrix.a) * matrix.a + static_cast<double>(matrix.b) * matrix.b));
    node.scaleY = static_cast<float>(
        std::sqrt(static_cast<double>(matrix.c) * matrix.c + static_cast<double>(matrix.d) * matrix.d));
    node.x = matrix.tx;
    node.y = matrix.ty;
}

void WKTransformHelper::transformFromParent(WKBaseData& node, const WKBaseData& parentNode) {
    WKAffineTransform matrix;
    WKAffineTransform parentMatrix;
    nodeToMatrix(node, matrix);
    nodeToMatrix(parentNode, parentMatrix);
    // The node's matrix comes first and the parent's inverse second; swapping them gives another
    // result. With an unrotated parent at x 10 and scale 2, a node at x 30 and scale 1 becomes x
    // (30 - 10) / 2 = 10 and scale 0.5.
    matrixToNode(WKAffineTransformConcat(matrix, WKAffineTransformInvert(parentMatrix)), node);
}

// Scales add rather than multiply, so a source that changes nothing has scale 0, not 1: 1 plus
// 0.25 gives 1.25.
void WKTransformHelper::nodeConcat(WKBaseData& target, const WKBaseData& source) {
    target.x += source.x;
    target.y += source.y;
    target.skewX += source.skewX;
    target.skewY += source.skewY;
    target.scaleX += source.scaleX;
    target.scaleY += source.scaleY;
}

void WKTransformHelper::nodeSub(WKBaseData& target, const WKBaseData& source) {
    target.x -= source.x;
    target.y -= source.y;
    target.skewX -= source.skewX;
    target.skewY -= source.skewY;
    target.scaleX -= source.scaleX;
    target.scaleY -= source.scaleY;
}

}  // namespace extension
}  // namespace wick
