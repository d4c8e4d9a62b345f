#pragma once

#include "engine/base/WKGeometry.h"

namespace wick {

// A 2-D affine transform mapping (x, y) to (a*x + c*y + tx, b*x + d*y + ty):
// the rows are (a, c, tx) and (b, d, ty), acting on column vectors.
// A plain value; every operation takes and returns it by value and computes
// in float, except the point transform which widens to double.
struct WKAffineTransform {
    float a, b, c, d;
    float tx, ty;
};

inline constexpr WKAffineTransform WKAffineTransformIdentity = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

WKAffineTransform WKAffineTransformMake(float a, float b, float c, float d, float tx, float ty);
WKAffineTransform WKAffineTransformMakeIdentity();

// Computed in double, the products summed before the translation is added.
WKPoint WKPointApplyAffineTransform(const WKPoint& point, const WKAffineTransform& t);
// The axis-aligned bounding box of the four transformed corners.
WKRect WKRectApplyAffineTransform(const WKRect& rect, const WKAffineTransform& anAffineTransform);

// t with a translation applied before it (the offset is in t's own frame).
WKAffineTransform WKAffineTransformTranslate(const WKAffineTransform& t, float tx, float ty);
// t with a rotation (radians) applied before it.
WKAffineTransform WKAffineTransformRotate(const WKAffineTransform& aTransform, float anAngle);
// t1 followed by t2.
WKAffineTransform WKAffineTransformConcat(const WKAffineTransform& t1, const WKAffineTransform& t2);
// No singularity test: a zero determinant gives infinite or NaN values.
WKAffineTransform WKAffineTransformInvert(const WKAffineTransform& t);

// Fills m (16 floats) with the column-major 4x4 GL form; m[12], m[13] hold the translation.
void WKAffineTransformToGLMatrix(const WKAffineTransform& t, float* m);

}  // namespace wick
