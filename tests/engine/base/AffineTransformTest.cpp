/*
 * Checks the 2D affine transform functions on points, rectangles and 4x4 GL matrices. A transform
 * holds a, b, c, d, tx and ty and maps a point to x' = a*x + c*y + tx and y' = b*x + d*y + ty.
 * Order is the main concern: rotating or translating acts before the existing transform, while
 * concatenation applies its first argument first. Results are compared exactly where the
 * arithmetic is exact in float, and with a tolerance where sines, cosines or divisions round.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/WKAffineTransform.h"
#include "tests/support/TransformExpect.h"

using namespace wick;

namespace {

using wktest::expectTransformNear;

// The float nearest to half pi is slightly off, so its cosine is not exactly 0; results that use
// it need the small tolerance.
const float kHalfPi = static_cast<float>(M_PI / 2);

}  // namespace

TEST(AffineTransform, IdentityLeavesValuesUnchanged) {
    const WKAffineTransform id = WKAffineTransformMakeIdentity();
    // A tolerance of 0 demands exact equality with the constant.
    expectTransformNear(id, WKAffineTransformIdentity, 0.0f);
    expectTransformNear(WKAffineTransformMake(1, 2, 3, 4, 5, 6), {1, 2, 3, 4, 5, 6}, 0.0f);

    // Both coordinates are exact in binary, so the identity must return them unchanged bit for
    // bit.
    const WKPoint p = WKPointApplyAffineTransform(WKPoint(-3.25f, 7.5f), id);
    EXPECT_EQ(p.x, -3.25f);
    EXPECT_EQ(p.y, 7.5f);
    const WKRect r = WKRectApplyAffineTransform(WKRect(1, 2, 3, 4), id);
    EXPECT_TRUE(r.equals(WKRect(1, 2, 3, 4)));
}

TEST(AffineTransform, RotateTranslateAndApply) {
    const WKAffineTransform rot = WKAffineTransformRotate(WKAffineTransformIdentity, kHalfPi);
    expectTransformNear(rot, {0, 1, -1, 0, 0, 0}, 1e-6f);
    // The point (1, 0) picks out the first pair (a, b), so a quarter turn must send it to (0, 1),
    // counterclockwise with y up.
    const WKPoint p = WKPointApplyAffineTransform(WKPoint(1, 0), rot);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);

    // The translation is expressed in the transform's own (scaled) frame.
    const WKAffineTransform scaled = WKAffineTransformMake(2, 0, 0, 2, 10, 20);
    // The step of 1 is doubled by the scale: 10 + 2 = 12 and 20 + 2 = 22.
    expectTransformNear(WKAffineTransformTranslate(scaled, 1, 1), {2, 0, 0, 2, 12, 22}, 0.0f);

    // Rotation applies before the existing transform: translation is kept.
    const WKAffineTransform moved = WKAffineTransformMake(1, 0, 0, 1, 5, 6);
    const WKAffineTransform movedRot = WKAffineTransformRotate(moved, kHalfPi);
    EXPECT_EQ(movedRot.tx, 5.0f);
    EXPECT_EQ(movedRot.ty, 6.0f);
    // The point is turned to (0, 1) first and then moved by (5, 6), giving (5, 7). Moving first
    // would give (6, 6), turned to (-6, 6).
    const WKPoint q = WKPointApplyAffineTransform(WKPoint(1, 0), movedRot);
    EXPECT_NEAR(q.x, 5.0f, 1e-6f);
    EXPECT_NEAR(q.y, 7.0f, 1e-6f);

    // A rectangle becomes the upright box around its four mapped corners. Here these are (0, 0),
    // (0, 2), (-1, 0) and (-1, 2), so the origin moves to x = -1 and width and height swap.
    const WKRect box = WKRectApplyAffineTransform(WKRect(0, 0, 2, 1), rot);
    EXPECT_NEAR(box.origin.x, -1.0f, 1e-6f);
    EXPECT_NEAR(box.origin.y, 0.0f, 1e-6f);
    EXPECT_NEAR(box.size.width, 1.0f, 1e-6f);
    EXPECT_NEAR(box.size.height, 2.0f, 1e-6f);
}

TEST(AffineTransform, PointTransformSumsProductsInDouble) {
    // In float, 2^24 + 1 rounds back to 2^24 and the translation cancels it
    // to 0; summing the products in double keeps the 1.
    const WKAffineTransform t = WKAffineTransformMake(1, 0, 1, 1, -16777216.0f, 0);
    // The c of 1 feeds y into x, so x is 2^24 + 1 - 2^24.
    const WKPoint p = WKPointApplyAffineTransform(WKPoint(16777216.0f, 1.0f), t);
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 1.0f);
}

TEST(AffineTransform, ConcatAppliesFirstThenSecond) {
    const WKAffineTransform t1 = WKAffineTransformMake(1, 0, 0, 1, 1, 0);  // move right by 1
    const WKAffineTransform t2 = WKAffineTransformMake(2, 0, 0, 2, 0, 0);  // scale by 2
    // The origin moves to (1, 0) and is then doubled to (2, 0). With the arguments swapped it
    // would end at (1, 0).
    const WKPoint p = WKPointApplyAffineTransform(WKPointZero, WKAffineTransformConcat(t1, t2));
    EXPECT_EQ(p.x, 2.0f);
    EXPECT_EQ(p.y, 0.0f);

    const WKAffineTransform skewed = WKAffineTransformMake(1.5f, 0.25f, -0.5f, 0.75f, 3, -4);
    const WKAffineTransform both = WKAffineTransformConcat(skewed, t2);
    const WKPoint in(2.5f, -1.5f);
    // Step by step, (2.5, -1.5) goes to (7.5, -4.5) under the skewed transform and then to (15,
    // -9). The combined transform must agree within rounding.
    const WKPoint direct = WKPointApplyAffineTransform(in, both);
    const WKPoint stepwise =
        WKPointApplyAffineTransform(WKPointApplyAffineTransform(in, skewed), t2);
    EXPECT_NEAR(direct.x, stepwise.x, 1e-5f);
    EXPECT_NEAR(direct.y, stepwise.y, 1e-5f);
}

TEST(AffineTransform, ConcatWithInverseIsIdentity) {
    // Every case has a non-zero determinant a*d - b*c, which the inverse divides by; the mirrored
    // case has -1.5.
    const WKAffineTransform cases[] = {
        WKAffineTransformIdentity,
        WKAffineTransformMake(2, 0, 0, 2, 10, 20),
        WKAffineTransformMake(1.5f, 0.25f, -0.5f, 0.75f, 3, -4),
        WKAffineTransformMake(0.5f, 0, 0, -3, -100, 250),
        WKAffineTransformRotate(WKAffineTransformMake(1, 0, 0, 1, 50, -75), 0.7f),
        WKAffineTransformRotate(WKAffineTransformMake(3, 0, 0, 0.25f, 1, 1), -2.5f),
        WKAffineTransformMake(1, 0.5f, 0, 1, 0, 0),  // skew
    };
    for (const WKAffineTransform& t : cases) {
        SCOPED_TRACE(::testing::Message() << t.a << " " << t.b << " " << t.c << " " << t.d << " "
                                          << t.tx << " " << t.ty);
        const WKAffineTransform inv = WKAffineTransformInvert(t);
        // Both orders are tested because concatenation is not commutative in general.
        expectTransformNear(WKAffineTransformConcat(t, inv), WKAffineTransformIdentity, 1e-4f);
        expectTransformNear(WKAffineTransformConcat(inv, t), WKAffineTransformIdentity, 1e-4f);

        const WKPoint p(12.5f, -3.75f);
        const WKPoint back =
            WKPointApplyAffineTransform(WKPointApplyAffineTransform(p, t), inv);
        // The tolerance is wider than for the matrices, since large translations such as 250 cost
        // float precision on the way there and back.
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
}

TEST(AffineTransform, SingularInverseIsNonFinite) {
    // The determinant is 0, so the division yields infinities or NaN in all six values. There is
    // no fallback to identity; a caller that may pass a singular transform has to test for it.
    const WKAffineTransform inv = WKAffineTransformInvert(WKAffineTransformMake(0, 0, 0, 0, 5, 5));
    const float values[] = {inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty};
    for (float v : values) {
        EXPECT_FALSE(std::isfinite(v));
    }
}

TEST(AffineTransform, GLMatrixIsColumnMajor) {
    float m[16];
    for (float& v : m) {
        // The filler makes an element that the conversion forgets to write show up as 99.
        v = 99.0f;
    }
    WKAffineTransformToGLMatrix(WKAffineTransformMake(1, 2, 3, 4, 5, 6), m);
    // Each run of four is one column: (a, b, 0, 0), (c, d, 0, 0), (0, 0, 1, 0) and (tx, ty, 0, 1).
    // The translation therefore sits in elements 12 and 13.
    const float expected[16] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m[i], expected[i]) << "element " << i;
    }
}
