/*
 * Checks the easing functions as plain calculations, with no scene or armature. A table of worked
 * values pins each numbered curve, and further tests cover unknown types, the bounce pieces,
 * custom curves and elastic periods. The last test sweeps types, parameters and times for NaN.
 * Parameters travel as a pointer and a count, and a null pointer with 0 means none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "extensions/editor/Armature/utils/WKTweenFunction.h"

using wick::extension::WKTweenFunction;

namespace {

// One point on one curve, computed without parameters. For example, type 9 at 0.25 is (2 * 0.25)^3
// / 2 = 0.0625, and type 16 at 0.5 is 2^-5 - 0.001 = 0.03025.
struct EaseCase {
    int type;
    // Curves made of two mirrored halves are mostly sampled at 0.25 and 0.75, because at 0.5 they
    // all pass through 0.5 and could not be told apart.
    float time;
    float expected;
};

// Worked by hand from each curve's formula.
const EaseCase kEases[] = {
    {0, 0.3f, 0.3f},
    {1, 0.5f, 0.29289322f},
    {1, 1.0f, 1.0f},
    {2, 0.5f, 0.70710677f},
    {3, 0.25f, 0.14644662f},
    {4, 0.5f, 0.25f},
    {5, 0.5f, 0.75f},
    {6, 0.25f, 0.125f},
    {6, 0.75f, 0.875f},
    {7, 0.5f, 0.125f},
    {8, 0.5f, 0.875f},
    {9, 0.25f, 0.0625f},
    {9, 0.75f, 0.9375f},
    {10, 0.5f, 0.0625f},
    {11, 0.5f, 0.9375f},
    {12, 0.25f, 0.03125f},
    {12, 0.75f, 0.96875f},
    {13, 0.5f, 0.03125f},
    {14, 0.5f, 0.96875f},
    {15, 0.25f, 0.015625f},
    {15, 0.75f, 0.984375f},
    {16, 0.0f, 0.0f},
    {16, 0.5f, 0.03025f},
    {16, 1.0f, 0.999f},
    {17, 0.0f, 0.0f},
    {17, 0.5f, 0.96875f},
    {17, 1.0f, 1.0f},
    {18, 0.0f, 0.00048828125f},
    {18, 0.5f, 0.5f},
    {18, 1.0f, 0.99951171875f},
    {19, 0.5f, 0.13397460f},
    {20, 0.5f, 0.8660254f},
    {21, 0.25f, 0.0669873f},
    {21, 0.75f, 0.9330127f},
    {22, 0.0f, 0.0f},
    {22, 0.5f, -0.015625f},
    {22, 1.0f, 1.0f},
    {23, 0.0f, 0.0f},
    {23, 0.5f, 1.015625f},
    {23, 1.0f, 1.0f},
    {24, 0.0f, 0.0f},
    {24, 0.75f, 1.0078125f},
    {24, 1.0f, 1.0f},
    {25, 0.5f, -0.0876975f},
    {26, 0.5f, 1.0876975f},
    {27, 0.25f, -0.09968184f},
    {28, 0.5f, 0.234375f},
    {29, 0.5f, 0.765625f},
    {30, 0.25f, 0.1171875f},
    {30, 0.75f, 0.8828125f},
};

}  // namespace

TEST(ArmatureTweenFunction, EveryTypeAtItsWorkedValues) {
    for (const EaseCase& c : kEases) {
        EXPECT_NEAR(WKTweenFunction::tweenTo(c.time, c.type, nullptr, 0), c.expected, 2e-6f)
            << "type " << c.type << " at " << c.time;
    }
    // The two values that show single-precision powers exactly.
    EXPECT_FLOAT_EQ(WKTweenFunction::tweenTo(1.0f, 16, nullptr, 0), 0.999f);
    // The table's tolerance of 2e-6 is about 0.4 percent of this small value. EXPECT_FLOAT_EQ
    // allows only 4 units in the last place.
    EXPECT_FLOAT_EQ(WKTweenFunction::tweenTo(0.0f, 18, nullptr, 0), 0.00048828125f);
}

TEST(ArmatureTweenFunction, UnknownTypesEaseAsSineInOut) {
    for (float t : {0.1f, 0.4f, 0.8f}) {
        const float sine = WKTweenFunction::tweenTo(t, 3, nullptr, 0);
        // 31 lies just above the highest type in the table and -7 below the custom type -1. The
        // comparison is exact because both must take the same path as type 3.
        EXPECT_EQ(WKTweenFunction::tweenTo(t, 31, nullptr, 0), sine);
        EXPECT_EQ(WKTweenFunction::tweenTo(t, -7, nullptr, 0), sine);
    }
}

TEST(ArmatureTweenFunction, BounceCurve) {
    // 0.5 lies in the second piece: 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.015625 + 0.75.
    EXPECT_NEAR(WKTweenFunction::bounceTime(0.5f), 0.765625f, 1e-6f);
    EXPECT_FLOAT_EQ(WKTweenFunction::bounceTime(0.0f), 0.0f);
    EXPECT_NEAR(WKTweenFunction::bounceTime(1.0f), 1.0f, 1e-6f);
    // Each piece meets the next at its limit.
    for (double limit : {1.0 / 2.75, 2.0 / 2.75, 2.5 / 2.75}) {
        // Takes the nearest floats on either side of the limit. Both should be close to 1, as
        // 7.5625 * (1 / 2.75)^2 = 1, so a wrong constant in one piece shows up as a jump.
        const float below = WKTweenFunction::bounceTime(std::nextafter(static_cast<float>(limit), 0.0f));
        const float above = WKTweenFunction::bounceTime(std::nextafter(static_cast<float>(limit), 1.0f));
        EXPECT_NEAR(below, above, 1e-5f) << limit;
    }
}

TEST(ArmatureTweenFunction, CustomCurveNeedsEightParameters) {
    // Four x, y pairs, of which only the y values 0, 0.1, 1 and 1 count. At 0.5 the cubic Bezier
    // weights give 0.375 * 0.1 + 0.375 * 1 + 0.125 * 1 = 0.5375.
    const float p[] = {0.0f, 0.0f, 0.25f, 0.1f, 0.25f, 1.0f, 1.0f, 1.0f};
    EXPECT_NEAR(WKTweenFunction::customEase(0.5f, p, 8), 0.5375f, 1e-6f);
    EXPECT_NEAR(WKTweenFunction::tweenTo(0.5f, -1, p, 8), 0.5375f, 1e-6f);
    // An export may carry four values: the curve is not read past them.
    const float four[] = {0.1f, 0.2f, 0.3f, 0.4f};
    // With fewer than eight values the time comes back unchanged, which makes the curve linear.
    EXPECT_EQ(WKTweenFunction::tweenTo(0.3f, -1, four, 4), 0.3f);
    EXPECT_EQ(WKTweenFunction::customEase(0.3f, nullptr, 0), 0.3f);
}

TEST(ArmatureTweenFunction, ElasticPeriods) {
    // Type 24 turns a period of 0 into 0.45; the default 0.3 gives another
    // value at 0.75.
    const float zero[] = {0.0f};
    // In the second half the time becomes 2 * 0.75 - 1 = 0.5. A period of 0.45 gives 1 + 2^-5 *
    // sin(310 degrees) / 2 = 0.98803, while 0.3 gives sin(150 degrees) and so 1.0078125.
    EXPECT_NEAR(WKTweenFunction::tweenTo(0.75f, 24, zero, 1), 0.98803f, 1e-5f);
    EXPECT_NEAR(WKTweenFunction::tweenTo(0.75f, 24, nullptr, 0), 1.0078125f, 1e-6f);
    // Types 22 and 23 take 0.3 for a period of 0 or below, as for none.
    for (int type : {22, 23}) {
        const float none = WKTweenFunction::tweenTo(0.5f, type, nullptr, 0);
        for (float period : {0.0f, -1.0f}) {
            const float p[] = {period};
            EXPECT_EQ(WKTweenFunction::tweenTo(0.5f, type, p, 1), none) << type << " " << period;
        }
        // A valid period must still take effect: for type 22 a period of 0.5 gives 0.03125, where
        // the default gives -0.015625.
        const float half[] = {0.5f};
        EXPECT_NE(WKTweenFunction::tweenTo(0.5f, type, half, 1), none) << type;
    }
}

TEST(ArmatureTweenFunction, NoCurveAnswersNaN) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float zero[] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    const float negative[] = {-2.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    const float notNumbers[] = {nan, nan, nan, nan, nan, nan, nan, nan};
    // The count limits how much of an array may be read, so one array of zeros serves as one, four
    // and eight parameters.
    const std::vector<std::pair<const float*, int>> params = {
        {nullptr, 0}, {zero, 1}, {zero, 4}, {zero, 8}, {negative, 1}, {negative, 8}, {notNumbers, 1}, {notNumbers, 8}};
    for (int type = -1; type <= 31; ++type) {
        for (const auto& p : params) {
            // Times run outside 0 to 1 as well. The float steps add up rounding errors, so exactly
            // 0 and 1 may be missed; the table above covers them.
            for (float t = -2.0f; t <= 3.0f; t += 0.01f) {
                const float value = WKTweenFunction::tweenTo(t, type, p.first, p.second);
                ASSERT_FALSE(std::isnan(value)) << "type " << type << " at " << t << " with " << p.second;
            }
        }
    }
    // The sweep never passes a NaN time, so that is checked here. Infinity is not ruled out by
    // either check.
    EXPECT_FALSE(std::isnan(WKTweenFunction::tweenTo(nan, 3, nullptr, 0)));
}
