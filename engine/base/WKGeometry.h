#pragma once

#include <cstdint>

namespace wick {

// Point, size and rectangle of 32-bit floats: plain values with no state and
// no allocation. Equality is the only operation with a tolerance (each
// component within FLT_EPSILON, absolute and strict); edges, containment and
// intersection compare floats exactly.

class WKPoint {
public:
    float x;
    float y;

    constexpr WKPoint() : x(0.0f), y(0.0f) {}
    constexpr WKPoint(float xx, float yy) : x(xx), y(yy) {}
    constexpr WKPoint(const WKPoint& other) = default;
    WKPoint& operator=(const WKPoint& other) = default;

    void setPoint(float xx, float yy) {
        x = xx;
        y = yy;
    }

    WKPoint operator+(const WKPoint& right) const { return WKPoint(x + right.x, y + right.y); }
    WKPoint operator-(const WKPoint& right) const { return WKPoint(x - right.x, y - right.y); }
    WKPoint operator*(float a) const { return WKPoint(x * a, y * a); }
    // No zero test: dividing by 0 yields IEEE infinities (NaN for a 0 component).
    WKPoint operator/(float a) const { return WKPoint(x / a, y / a); }

    bool equals(const WKPoint& target) const;
};

class WKSize {
public:
    float width;
    float height;

    constexpr WKSize() : width(0.0f), height(0.0f) {}
    constexpr WKSize(float w, float h) : width(w), height(h) {}
    constexpr WKSize(const WKSize& other) = default;
    WKSize& operator=(const WKSize& other) = default;

    void setSize(float w, float h) {
        width = w;
        height = h;
    }

    bool equals(const WKSize& target) const;
};

// Width and height may be negative; edges are computed from origin and size
// as they stand.
class WKRect {
public:
    WKPoint origin;
    WKSize size;

    constexpr WKRect() = default;
    constexpr WKRect(float x, float y, float width, float height)
        : origin(x, y), size(width, height) {}
    constexpr WKRect(const WKRect& other) = default;
    WKRect& operator=(const WKRect& other) = default;

    void setRect(float x, float y, float width, float height) {
        origin.setPoint(x, y);
        size.setSize(width, height);
    }

    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }

    // All four edges belong to the rectangle.
    bool containsPoint(const WKPoint& point) const;
    // Rectangles touching at an edge or a corner intersect.
    bool intersectsRect(const WKRect& rect) const;
    bool equals(const WKRect& rect) const;
};

inline constexpr WKPoint WKPointZero{};
inline constexpr WKSize WKSizeZero{};
inline constexpr WKRect WKRectZero{};

// sqrt(x*x + y*y) in 32-bit float.
float wkPointLength(const WKPoint& pt);
// Unit vector of pt; (1, 0) when pt has length exactly 0.
WKPoint wkPointNormalize(const WKPoint& pt);
// atan2f(y, x): radians in [-pi, pi].
float wkPointToAngle(const WKPoint& pt);
// value clamped between the two bounds, given in either order; NaN gives the upper bound.
float wkClampf(float value, float min_inclusive, float max_inclusive);
// Smallest power of two not below x; 0 gives 0.
uint64_t wkNextPowerOfTwo(uint64_t x);

}  // namespace wick
