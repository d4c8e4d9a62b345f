/*
 * Compares, measures and clamps plain float geometry, and rounds integers up to powers of two. The
 * functions keep no state, and the equality tests all come down to nearlyEqual.
 */
#include "engine/base/WKGeometry.h"

#include <cfloat>
#include <cmath>

namespace wick {

namespace {

// Absolute and strict: a NaN on either side fails.
inline bool nearlyEqual(float a, float b) {
    // For values of 1 and above neighbouring floats are at least FLT_EPSILON apart, so the strict
    // test there means exact equality.
    return std::fabs(a - b) < FLT_EPSILON;
}

}  // namespace

bool WKPoint::equals(const WKPoint& target) const {
    return nearlyEqual(x, target.x) && nearlyEqual(y, target.y);
}

bool WKSize::equals(const WKSize& target) const {
    return nearlyEqual(width, target.width) && nearlyEqual(height, target.height);
}

bool WKRect::equals(const WKRect& rect) const {
    return origin.equals(rect.origin) && size.equals(rect.size);
}

bool WKRect::containsPoint(const WKPoint& point) const {
    // A negative width or height puts the maximum below the minimum, so no point is inside.
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() &&
           point.y <= getMaxY();
}

bool WKRect::intersectsRect(const WKRect& rect) const {
    return !(getMaxX() < rect.getMinX() || rect.getMaxX() < getMinX() ||
             getMaxY() < rect.getMinY() || rect.getMaxY() < getMinY());
}

float wkPointLength(const WKPoint& pt) {
    return sqrtf(pt.x * pt.x + pt.y * pt.y);
}

WKPoint wkPointNormalize(const WKPoint& pt) {
    float length = wkPointLength(pt);
    if (length == 0.0f) {
        // Avoids dividing zero by zero, which would give NaN components.
        return WKPoint(1.0f, 0.0f);
    }
    return pt / length;
}

float wkPointToAngle(const WKPoint& pt) {
    return atan2f(pt.y, pt.x);
}

float wkClampf(float value, float min_inclusive, float max_inclusive) {
    if (min_inclusive > max_inclusive) {
        float tmp = min_inclusive;
        min_inclusive = max_inclusive;
        max_inclusive = tmp;
    }
    if (min_inclusive > value) {
        return min_inclusive;
    }
    // NaN fails both comparisons and falls through to the upper bound.
    if (max_inclusive > value) {
        return value;
    }
    return max_inclusive;
}

uint64_t wkNextPowerOfTwo(uint64_t x) {
    // 0 wraps to all ones and back to 0. The 32-bit fold keeps the result a
    // power of two above 2^32 as well.
    x = x - 1;
    // Copies the highest set bit into each lower one: 5 becomes 4, folds to 7 and returns 8, while
    // 8 becomes 7 and returns 8.
    x = x | (x >> 1);
    x = x | (x >> 2);
    x = x | (x >> 4);
    x = x | (x >> 8);
    x = x | (x >> 16);
    x = x | (x >> 32);
    return x + 1;
}

}  // namespace wick
