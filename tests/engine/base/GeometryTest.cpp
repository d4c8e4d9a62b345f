/*
 * Checks the geometry value types, the float and integer helpers, and the parsers that turn brace
 * text into points, sizes and rectangles. Larger tests run a table of cases through a loop, where
 * SCOPED_TRACE names the row that failed. Results go through equals() where its tolerance is
 * enough and through EXPECT_EQ where the exact float matters. The tests share no mutable state, so
 * they can run in any order.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "engine/base/WKGeometry.h"
#include "engine/base/WKGeometryStrings.h"

using namespace wick;

namespace {

// NaN fails every ordered comparison, so its rows pin which branch the code falls into when no
// comparison holds.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

}  // namespace

TEST(GeometryValues, DefaultsAndConstantsAreZero) {
    WKPoint p;
    WKSize s;
    WKRect r;
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(s.width, 0.0f);
    EXPECT_EQ(s.height, 0.0f);
    EXPECT_EQ(r.getMinX(), 0.0f);
    EXPECT_EQ(r.getMaxY(), 0.0f);
    // Later tests use these constants as expected results, so their values are pinned here.
    EXPECT_TRUE(WKPointZero.equals(WKPoint(0, 0)));
    EXPECT_TRUE(WKSizeZero.equals(WKSize(0, 0)));
    EXPECT_TRUE(WKRectZero.equals(WKRect(0, 0, 0, 0)));

    // Four different values, so that two swapped arguments would show.
    r.setRect(1, 2, 3, 4);
    EXPECT_EQ(r.origin.x, 1.0f);
    EXPECT_EQ(r.origin.y, 2.0f);
    EXPECT_EQ(r.size.width, 3.0f);
    EXPECT_EQ(r.size.height, 4.0f);
    WKRect copy;
    copy = r;
    EXPECT_TRUE(copy.equals(r));
}

TEST(GeometryValues, EqualityIsAbsoluteStrictEpsilon) {
    // Neighbouring floats just above 1000 are about 0.00006 apart, while FLT_EPSILON is about
    // 0.00000012. A tolerance scaled by magnitude would accept this pair; the absolute one rejects
    // it.
    const float above1000 = std::nextafter(1000.0f, 2000.0f);
    struct Case {
        float a0, a1, b0, b1;
        bool equal;
    } cases[] = {
        {0, 0, 1e-8f, -1e-8f, true},
        {1, 2, 1, 2, true},
        {0, 0, FLT_EPSILON, 0, false},        // strict: a difference of exactly epsilon fails
        {0, 0, 0, FLT_EPSILON * 0.5f, true},
        {1000, 0, above1000, 0, false},       // one float step at 1000 is beyond the tolerance
        {0, 0, 0, 1e-3f, false},              // second component compared too
        {kNaN, 0, kNaN, 0, false},
        {0, kNaN, 0, kNaN, false},
        {kInf, 0, kInf, 0, false},            // inf - inf is NaN
    };
    // Each row runs four times: as a point, a size, a rectangle's origin and a rectangle's size.
    // The other half of the rectangle is the same 5, 6 on both sides, so the row's pair alone
    // decides the result.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a0 << "," << c.a1 << " vs " << c.b0 << "," << c.b1);
        EXPECT_EQ(WKPoint(c.a0, c.a1).equals(WKPoint(c.b0, c.b1)), c.equal);
        EXPECT_EQ(WKSize(c.a0, c.a1).equals(WKSize(c.b0, c.b1)), c.equal);
        EXPECT_EQ(WKRect(c.a0, c.a1, 5, 6).equals(WKRect(c.b0, c.b1, 5, 6)), c.equal);
        EXPECT_EQ(WKRect(5, 6, c.a0, c.a1).equals(WKRect(5, 6, c.b0, c.b1)), c.equal);
    }
}

TEST(GeometryValues, PointArithmetic) {
    const WKPoint a(1.5f, -2.0f);
    const WKPoint b(0.5f, 4.0f);
    EXPECT_TRUE((a + b).equals(WKPoint(2.0f, 2.0f)));
    EXPECT_TRUE((a - b).equals(WKPoint(1.0f, -6.0f)));
    EXPECT_TRUE((a * 2.0f).equals(WKPoint(3.0f, -4.0f)));
    EXPECT_TRUE((a / 2.0f).equals(WKPoint(0.75f, -1.0f)));

    WKPoint p;
    p.setPoint(3, 0);
    // Division is per component with no special case for zero: 3 / 0 gives positive infinity and 0
    // / 0 gives NaN.
    const WKPoint q = p / 0.0f;
    EXPECT_TRUE(std::isinf(q.x));
    EXPECT_GT(q.x, 0.0f);
    EXPECT_TRUE(std::isnan(q.y));
}

TEST(GeometryValues, RectEdgesContainmentAndIntersection) {
    const WKRect r(0, 0, 10, 10);
    EXPECT_EQ(r.getMaxX(), 10.0f);
    EXPECT_EQ(r.getMaxY(), 10.0f);

    // All four edges belong to the rectangle, so both (0, 0) and (10, 10) are inside. A NaN
    // coordinate counts as outside.
    struct PointCase {
        float x, y;
        bool inside;
    } points[] = {
        {0, 0, true}, {10, 10, true}, {0, 10, true}, {5, 5, true},
        {10.001f, 5, false}, {5, -0.001f, false}, {kNaN, 5, false},
    };
    for (const PointCase& c : points) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(r.containsPoint(WKPoint(c.x, c.y)), c.inside);
    }

    struct RectCase {
        WKRect other;
        bool intersects;
    } rects[] = {
        {WKRect(10, 10, 5, 5), true},        // corner contact
        {WKRect(10, 0, 5, 5), true},         // edge contact
        {WKRect(-5, -5, 5, 5), true},        // opposite corner
        {WKRect(2, 2, 1, 1), true},          // inside
        {WKRect(-5, -5, 20, 20), true},      // enclosing
        {WKRect(10.001f, 0, 5, 5), false},
        {WKRect(0, -5.001f, 5, 5), false},
    };
    for (const RectCase& c : rects) {
        SCOPED_TRACE(::testing::Message() << c.other.origin.x << "," << c.other.origin.y);
        EXPECT_EQ(r.intersectsRect(c.other), c.intersects);
        // Asked both ways round, since the answer must not depend on which rectangle is the
        // receiver. The inside and enclosing rows would catch a test that only looks for one
        // rectangle's corners in the other.
        EXPECT_EQ(c.other.intersectsRect(r), c.intersects);
    }

    // Negative width: the edges are taken as they stand, so nothing is inside.
    const WKRect flipped(10, 0, -10, 10);
    // The left edge is 10 and the right edge is 10 + -10 = 0, so a point would need x >= 10 and x
    // <= 0 at once.
    EXPECT_LT(flipped.getMaxX(), flipped.getMinX());
    for (float x : {0.0f, 5.0f, 10.0f}) {
        EXPECT_FALSE(flipped.containsPoint(WKPoint(x, 5)));
    }
}

TEST(GeometryMath, LengthNormalizeAngle) {
    EXPECT_FLOAT_EQ(wkPointLength(WKPoint(3, 4)), 5.0f);
    EXPECT_EQ(wkPointLength(WKPointZero), 0.0f);

    // The zero vector has no direction, so the unit vector along x stands in for it and callers
    // still get length 1.
    EXPECT_TRUE(wkPointNormalize(WKPoint(0, 0)).equals(WKPoint(1, 0)));
    EXPECT_TRUE(wkPointNormalize(WKPoint(0, -2)).equals(WKPoint(0, -1)));
    const WKPoint n = wkPointNormalize(WKPoint(3, 4));
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
    // A length that underflows to 0 counts as zero length, not a division by 0.
    EXPECT_TRUE(wkPointNormalize(WKPoint(1e-30f, 0)).equals(WKPoint(1, 0)));

    // Angles are in radians from the positive x axis: pointing left gives pi, pointing along
    // negative y gives -pi / 2, and the zero vector gives 0.
    EXPECT_FLOAT_EQ(wkPointToAngle(WKPoint(-1, 0)), static_cast<float>(M_PI));
    EXPECT_EQ(wkPointToAngle(WKPoint(0, 0)), 0.0f);
    EXPECT_FLOAT_EQ(wkPointToAngle(WKPoint(0, -1)), static_cast<float>(-M_PI / 2));
}

// The bounds may come in either order: 11 clamped to (10, 0) and to (0, 10) gives 10 both times.
// NaN comes out as the larger bound, not as NaN, again in either order.
TEST(GeometryMath, Clampf) {
    struct Case {
        float value, a, b, expected;
    } cases[] = {
        {5, 10, 0, 5},  {-1, 10, 0, 0}, {11, 10, 0, 10}, {5, 0, 10, 5},
        {-1, 0, 10, 0}, {11, 0, 10, 10}, {3, 7, 7, 7},   {10, 0, 10, 10},
        {kNaN, 0, 10, 10}, {kNaN, 10, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " in " << c.a << ".." << c.b);
        EXPECT_EQ(wkClampf(c.value, c.a, c.b), c.expected);
    }
}

// Zero stays 0 and exact powers map to themselves. The rows from 2^31 + 1 up need full 64-bit
// work: for 2^32 + 1, spreading the top bit down with shifts only up to 16 would leave bit 0 unset
// and give 2^33 - 1 instead of 2^33.
TEST(GeometryMath, NextPowerOfTwo) {
    struct Case {
        uint64_t x, expected;
    } cases[] = {
        {0, 0},
        {1, 1},
        {2, 2},
        {3, 4},
        {1024, 1024},
        {1025, 2048},
        {(1ull << 31) + 1, 1ull << 32},
        {1ull << 32, 1ull << 32},
        {(1ull << 32) + 1, 1ull << 33},
        {(1ull << 40) + 12345, 1ull << 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(wkNextPowerOfTwo(c.x), c.expected);
    }
}

// The pair is read between the first "{" and the first "}", and must split at commas into exactly
// two non-empty pieces. Any other shape gives zero for both values, even when one piece is a good
// number, as in "{1,}".
TEST(GeometryStrings, PointsAndSizes) {
    struct Case {
        const char* text;
        float x, y;
    } cases[] = {
        {"{1,2}", 1, 2},
        {"x{ 3.5 , 7e1 }tail", 3.5f, 70},
        {"{-4.25,0.5}", -4.25f, 0.5f},
        {"{a,b}", 0, 0},           // accepted, non-numeric pieces count as 0
        {"{12px,3}", 12, 3},       // the numeric prefix is taken
        {"{1,2,3}", 0, 0},
        {"{1,}", 0, 0},
        {"{,2}", 0, 0},
        {"{,}", 0, 0},
        {"{}", 0, 0},
        {"{12}", 0, 0},
        {"", 0, 0},
        {"1,2", 0, 0},
        {"{1,2", 0, 0},
        {"{{1,2}", 0, 0},          // a "{" inside the braces
        {"}{1,2}", 0, 0},          // the first "}" precedes the first "{"
        {"{1,2}{9,9}", 1, 2},      // text after the first "}" is ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Points and sizes follow the same grammar, so one table serves both. The expected values
        // are exactly representable floats, which allows EXPECT_EQ.
        const WKPoint p = WKPointFromString(c.text);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
        const WKSize s = WKSizeFromString(c.text);
        EXPECT_EQ(s.width, c.x);
        EXPECT_EQ(s.height, c.y);
    }
    // A null string gives the same zero result as malformed text.
    EXPECT_TRUE(WKPointFromString(nullptr).equals(WKPointZero));
    EXPECT_TRUE(WKSizeFromString(nullptr).equals(WKSizeZero));
}

// The text is cut from the first "{" to the third "}", then split at the comma after the point
// part. "{{1,2},{3,4}}" leaves "{1,2},{3,4}", whose halves are read as pairs. A malformed half
// zeroes the whole rectangle, as in "{{1,2},{3}}", whereas a non-numeric piece zeroes only its own
// field: "{{a,2},{3,b}}" gives 0, 2, 3, 0.
TEST(GeometryStrings, Rectangles) {
    struct Case {
        const char* text;
        float x, y, w, h;
    } cases[] = {
        {"{{1,2},{3,4}}", 1, 2, 3, 4},
        {"{ {1.5, 2}, {3, 4} }", 1.5f, 2, 3, 4},
        {"{{1,2},{3,4}}}", 1, 2, 3, 4},
        {"{{-1,-2},{30,40}} trailing", -1, -2, 30, 40},
        {"{{a,2},{3,b}}", 0, 2, 3, 0},
        {"{{1,2},{3,4}", 0, 0, 0, 0},      // only two closing braces
        {"{{1,2}{3,4}}", 0, 0, 0, 0},      // no comma after the point part
        {"{{1,2,5},{3,4}}", 0, 0, 0, 0},   // the point part splits into three pieces
        {"{{1,2},{3}}", 0, 0, 0, 0},
        {"{{1,2},}}", 0, 0, 0, 0},
        {"{{},{}}}", 0, 0, 0, 0},
        {"}}}{", 0, 0, 0, 0},              // closing braces before the opening one
        {"}}}{{1,2},{3,4}", 1, 2, 3, 4},   // ... with the rest after "{" taken whole
        {"", 0, 0, 0, 0},
        {"no braces", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const WKRect r = WKRectFromString(c.text);
        // Fields are compared one by one, so a failure shows which of the four was misread.
        EXPECT_EQ(r.origin.x, c.x);
        EXPECT_EQ(r.origin.y, c.y);
        EXPECT_EQ(r.size.width, c.w);
        EXPECT_EQ(r.size.height, c.h);
    }
    EXPECT_TRUE(WKRectFromString(nullptr).equals(WKRectZero));
}
