/*
 * Builds, combines and applies 2-D affine transforms as plain values, with no shared state.
 * Translate and Rotate put their step before the given transform, while Concat puts its second
 * argument after the first, so argument order decides the result. Rectangles go through the point
 * transform corner by corner. The last function lays the six numbers out as a matrix for GL.
 */
#include "engine/base/WKAffineTransform.h"

#include <cmath>

namespace wick {

namespace {

inline float min4(float a, float b, float c, float d) {
    float m1 = a < b ? a : b;
    float m2 = c < d ? c : d;
    return m1 < m2 ? m1 : m2;
}

inline float max4(float a, float b, float c, float d) {
    float m1 = a > b ? a : b;
    float m2 = c > d ? c : d;
    return m1 > m2 ? m1 : m2;
}

}  // namespace

WKAffineTransform WKAffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
    WKAffineTransform t;
    t.a = a;
    t.b = b;
    t.c = c;
    t.d = d;
    t.tx = tx;
    t.ty = ty;
    return t;
}

WKAffineTransform WKAffineTransformMakeIdentity() {
    return WKAffineTransformMake(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
}

WKPoint WKPointApplyAffineTransform(const WKPoint& point, const WKAffineTransform& t) {
    // Double keeps large translations from swallowing the small products.
    const double x = point.x;
    const double y = point.y;
    WKPoint p;
    // The products are added to each other first and meet the translation last, so their small
    // digits are rounded only once against a large offset.
    p.x = static_cast<float>(static_cast<double>(t.tx) +
                             (static_cast<double>(t.a) * x + static_cast<double>(t.c) * y));
    p.y = static_cast<float>(static_cast<double>(t.ty) +
                             (static_cast<double>(t.b) * x + static_cast<double>(t.d) * y));
    return p;
}

WKRect WKRectApplyAffineTransform(const WKRect& rect, const WKAffineTransform& anAffineTransform) {
    const float top = rect.getMinY();
    const float left = rect.getMinX();
    const float right = rect.getMaxX();
    const float bottom = rect.getMaxY();

    // A rotation or a negative scale can make any corner the extreme one, so all four are
    // transformed. A quarter turn (0, 1, -1, 0, 0, 0) takes the rectangle at (0, 0) sized 2 by 1
    // to the one at (-1, 0) sized 1 by 2.
    const WKPoint topLeft = WKPointApplyAffineTransform(WKPoint(left, top), anAffineTransform);
    const WKPoint topRight = WKPointApplyAffineTransform(WKPoint(right, top), anAffineTransform);
    const WKPoint bottomLeft = WKPointApplyAffineTransform(WKPoint(left, bottom), anAffineTransform);
    const WKPoint bottomRight =
        WKPointApplyAffineTransform(WKPoint(right, bottom), anAffineTransform);

    const float minX = min4(topLeft.x, topRight.x, bottomLeft.x, bottomRight.x);
    const float maxX = max4(topLeft.x, topRight.x, bottomLeft.x, bottomRight.x);
    const float minY = min4(topLeft.y, topRight.y, bottomLeft.y, bottomRight.y);
    const float maxY = max4(topLeft.y, topRight.y, bottomLeft.y, bottomRight.y);

    return WKRect(minX, minY, maxX - minX, maxY - minY);
}

// The offset passes through the linear part before it joins the old translation: with a scale of 2
// and tx = 10, moving by 3 gives tx = 2 * 3 + 10 = 16.
WKAffineTransform WKAffineTransformTranslate(const WKAffineTransform& t, float tx, float ty) {
    return WKAffineTransformMake(t.a, t.b, t.c, t.d, t.a * tx + t.c * ty + t.tx,
                                 t.b * tx + t.d * ty + t.ty);
}

WKAffineTransform WKAffineTransformRotate(const WKAffineTransform& aTransform, float anAngle) {
    const float fSin = static_cast<float>(std::sin(static_cast<double>(anAngle)));
    const float fCos = static_cast<float>(std::cos(static_cast<double>(anAngle)));

    // The translation is unchanged because the turn happens about the transform's own origin. For
    // a quarter turn, with sine 1 and cosine 0, (a, b, c, d) becomes (c, d, -a, -b).
    return WKAffineTransformMake(aTransform.a * fCos + aTransform.c * fSin,
                                 aTransform.b * fCos + aTransform.d * fSin,
                                 aTransform.c * fCos - aTransform.a * fSin,
                                 aTransform.d * fCos - aTransform.b * fSin, aTransform.tx,
                                 aTransform.ty);
}

// The translation of t1 is carried through t2's linear part. Moving by 5 and then scaling by 2
// gives tx = 10; the other order gives 5.
WKAffineTransform WKAffineTransformConcat(const WKAffineTransform& t1, const WKAffineTransform& t2) {
    return WKAffineTransformMake(t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,
                                 t1.c * t2.a + t1.d * t2.c, t1.c * t2.b + t1.d * t2.d,
                                 t1.tx * t2.a + t1.ty * t2.c + t2.tx,
                                 t1.tx * t2.b + t1.ty * t2.d + t2.ty);
}

WKAffineTransform WKAffineTransformInvert(const WKAffineTransform& t) {
    // The variable holds the reciprocal of the determinant. For a scale of 2 with tx = 10 it is
    // 1/4, which gives a scale of 0.5 and tx = 0.25 * (0 - 2 * 10) = -5, so 16 maps back to 3.
    const float determinant = 1.0f / (t.a * t.d - t.b * t.c);

    return WKAffineTransformMake(determinant * t.d, -determinant * t.b, -determinant * t.c,
                                 determinant * t.a, determinant * (t.c * t.ty - t.d * t.tx),
                                 determinant * (t.b * t.tx - t.a * t.ty));
}

// Element m[column * 4 + row] takes each value. The ones at m[10] and m[15] let z and w pass
// through unchanged.
void WKAffineTransformToGLMatrix(const WKAffineTransform& t, float* m) {
    m[2] = m[3] = m[6] = m[7] = m[8] = m[9] = m[11] = m[14] = 0.0f;
    m[10] = m[15] = 1.0f;
    m[0] = t.a;
    m[4] = t.c;
    m[12] = t.tx;
    m[1] = t.b;
    m[5] = t.d;
    m[13] = t.ty;
}

}  // namespace wick
