/*
 * Wraps each ease action around a probe that stores the progress handed to it, so the eased value
 * can be read back after a direct call to update. The power and circle curves share one table of
 * factory, class and expected values, and the tests that cover them loop over it for values,
 * copies, reverses and null input. The Bezier ease has tests of its own because its shape comes
 * from four settable control values. Copies are owned by the test and released, while created and
 * reversed actions are left to the autorelease pool.
 */
#include <gtest/gtest.h>

#include <array>
#include <typeinfo>

#include "engine/actions/WKActionCopy.h"
#include "engine/actions/WKActionEase.h"
#include "extensions/reader/actions/WKEaseBezierAction.h"
#include "extensions/reader/actions/WKEaseCircleActionIn.h"
#include "extensions/reader/actions/WKEaseCircleActionInOut.h"
#include "extensions/reader/actions/WKEaseCircleActionOut.h"
#include "extensions/reader/actions/WKEaseCubicActionIn.h"
#include "extensions/reader/actions/WKEaseCubicActionInOut.h"
#include "extensions/reader/actions/WKEaseCubicActionOut.h"
#include "extensions/reader/actions/WKEaseQuadraticActionIn.h"
#include "extensions/reader/actions/WKEaseQuadraticActionInOut.h"
#include "extensions/reader/actions/WKEaseQuadraticActionOut.h"
#include "extensions/reader/actions/WKEaseQuarticActionIn.h"
#include "extensions/reader/actions/WKEaseQuarticActionInOut.h"
#include "extensions/reader/actions/WKEaseQuinticActionIn.h"
#include "extensions/reader/actions/WKEaseQuinticActionInOut.h"
#include "extensions/reader/actions/WKEaseQuinticActionOut.h"
#include "tests/support/DirectorTestEnv.h"

using namespace wick;
using namespace wick::extension;

namespace {

// An inner action that records the progress it is handed. Its reverse is a
// probe marked reversed; its copy a fresh probe of the same duration.
class Probe : public WKActionInterval {
public:
    // The probe comes back autoreleased, so a test uses it without owning it and must not release
    // it.
    static Probe* create(float duration, bool reversed = false) {
        Probe* probe = new Probe();
        probe->initWithDuration(duration);
        probe->m_reversed = reversed;
        probe->autorelease();
        return probe;
    }
    // The base class fills the object that into carries, and the flag is then set on that same
    // object. m_last is left out on purpose: a newly made copy still holds -1, so another value
    // there shows that the copy itself was updated.
    WKObject* copyWithZone(WKZone* pZone) override {
        WKCopyInto<Probe> into(pZone);
        WKActionInterval::copyWithZone(into.zone());
        into.object()->m_reversed = m_reversed;
        return into.object();
    }
    void update(float time) override { m_last = time; }
    // Flips the flag instead of setting it, so reversing twice gives an unreversed probe again.
    WKFiniteTimeAction* reverse() override { return create(m_fDuration, !m_reversed); }

    // -1 is outside the values expected anywhere below, so it marks a probe that has not been
    // updated yet.
    float m_last = -1.0f;
    bool m_reversed = false;
};

typedef WKActionEase* (*Maker)(WKActionInterval* inner);

// Gives every factory the same signature. A pointer to a function returning a derived pointer does
// not convert to one returning WKActionEase*, so Ease::create could not go into the table
// directly.
template <class Ease>
WKActionEase* make(WKActionInterval* inner) {
    return Ease::create(inner);
}

// One row of the table. For example, cubic in-out at 0.25 expects 4 * 0.25^3 = 0.0625, and
// quadratic out at 0.25 expects 1 - 0.75^2 = 0.4375.
struct Curve {
    const char* name;
    Maker maker;
    // A reference, because type_info cannot be copied; typeid results live until the program ends.
    const std::type_info& type;
    std::array<float, 5> at;  // f(0), f(0.25), f(0.5), f(0.75), f(1)
};

// Must stay in step with Curve::at, which is read with the same index. Quarters are exact in
// binary, so the input adds no rounding error.
const float kTimes[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};

// Exact values of the curves' formulas.
const Curve kCurves[] = {
    {"quadratic in", &make<WKEaseQuadraticActionIn>, typeid(WKEaseQuadraticActionIn), {0, 0.0625f, 0.25f, 0.5625f, 1}},
    {"quadratic out", &make<WKEaseQuadraticActionOut>, typeid(WKEaseQuadraticActionOut), {0, 0.4375f, 0.75f, 0.9375f, 1}},
    {"quadratic in-out", &make<WKEaseQuadraticActionInOut>, typeid(WKEaseQuadraticActionInOut), {0, 0.125f, 0.5f, 0.875f, 1}},
    {"cubic in", &make<WKEaseCubicActionIn>, typeid(WKEaseCubicActionIn), {0, 0.015625f, 0.125f, 0.421875f, 1}},
    {"cubic out", &make<WKEaseCubicActionOut>, typeid(WKEaseCubicActionOut), {0, 0.578125f, 0.875f, 0.984375f, 1}},
    {"cubic in-out", &make<WKEaseCubicActionInOut>, typeid(WKEaseCubicActionInOut), {0, 0.0625f, 0.5f, 0.9375f, 1}},
    {"quartic in", &make<WKEaseQuarticActionIn>, typeid(WKEaseQuarticActionIn), {0, 0.00390625f, 0.0625f, 0.31640625f, 1}},
    {"quartic in-out", &make<WKEaseQuarticActionInOut>, typeid(WKEaseQuarticActionInOut), {0, 0.03125f, 0.5f, 0.96875f, 1}},
    {"quintic in", &make<WKEaseQuinticActionIn>, typeid(WKEaseQuinticActionIn), {0, 0.0009765625f, 0.03125f, 0.2373046875f, 1}},
    {"quintic out", &make<WKEaseQuinticActionOut>, typeid(WKEaseQuinticActionOut), {0, 0.7626953125f, 0.96875f, 0.9990234375f, 1}},
    {"quintic in-out", &make<WKEaseQuinticActionInOut>, typeid(WKEaseQuinticActionInOut), {0, 0.015625f, 0.5f, 0.984375f, 1}},
    {"circle in", &make<WKEaseCircleActionIn>, typeid(WKEaseCircleActionIn), {0, 0.031754265f, 0.13397460f, 0.33856217f, 1}},
    {"circle out", &make<WKEaseCircleActionOut>, typeid(WKEaseCircleActionOut), {0, 0.66143783f, 0.86602540f, 0.96824584f, 1}},
    {"circle in-out", &make<WKEaseCircleActionInOut>, typeid(WKEaseCircleActionInOut), {0, 0.066987298f, 0.5f, 0.93301270f, 1}},
};

class ExtraEaseTest : public DirectorTestEnv {};

}  // namespace

TEST_F(ExtraEaseTest, EveryCurveHandsItsInnerActionTheEasedProgress) {
    for (const Curve& curve : kCurves) {
        // Names the curve in each failure message, since the loop runs the same checks for all
        // rows.
        SCOPED_TRACE(curve.name);
        Probe* probe = Probe::create(2.0f);
        WKActionEase* ease = curve.maker(probe);
        ASSERT_NE(ease, nullptr);
        // Compares the exact dynamic class, which a dynamic_cast would not do. The null check has
        // to come first, as typeid on a dereferenced null pointer throws.
        EXPECT_EQ(typeid(*ease), curve.type);
        EXPECT_FLOAT_EQ(ease->getDuration(), 2.0f);
        // The ease must hold this very probe and not a copy, or the values read from it below
        // would never change.
        EXPECT_EQ(ease->getInnerAction(), probe);
        for (int i = 0; i < 5; ++i) {
            ease->update(kTimes[i]);
            // Every curve starts at exactly 0 and ends at exactly 1; inside,
            // single precision (circle in at 0.25 loses digits to
            // cancellation) stays within a millionth of the exact value.
            if (i == 0 || i == 4) {
                EXPECT_EQ(probe->m_last, curve.at[i]);
            } else {
                EXPECT_NEAR(probe->m_last, curve.at[i], 1e-6f) << "t = " << kTimes[i];
            }
        }
    }
}

TEST_F(ExtraEaseTest, CopiesAndReversesKeepTheirClassOverACopyOrTheReverseOfTheInnerAction) {
    for (const Curve& curve : kCurves) {
        SCOPED_TRACE(curve.name);
        Probe* probe = Probe::create(1.5f);
        WKActionEase* ease = curve.maker(probe);

        // The copy belongs to the test, hence the release further down.
        WKActionEase* copy = static_cast<WKActionEase*>(ease->copy());
        EXPECT_EQ(typeid(*copy), curve.type);
        Probe* copiedInner = dynamic_cast<Probe*>(copy->getInnerAction());
        ASSERT_NE(copiedInner, nullptr);
        EXPECT_NE(copiedInner, probe);
        EXPECT_FALSE(copiedInner->m_reversed);
        EXPECT_FLOAT_EQ(copy->getDuration(), 1.5f);
        copy->update(0.5f);
        EXPECT_NEAR(copiedInner->m_last, curve.at[2], 1e-6f);
        // The original probe is still at -1, so updating the copy did not reach the action it was
        // copied from.
        EXPECT_FLOAT_EQ(probe->m_last, -1.0f);
        copy->release();

        // The curve is not mirrored: an ease-in reverses to an ease-in.
        WKActionEase* reversed = dynamic_cast<WKActionEase*>(ease->reverse());
        ASSERT_NE(reversed, nullptr);
        EXPECT_EQ(typeid(*reversed), curve.type);
        Probe* reversedInner = dynamic_cast<Probe*>(reversed->getInnerAction());
        ASSERT_NE(reversedInner, nullptr);
        EXPECT_TRUE(reversedInner->m_reversed);
        // A quarter tells the curves apart better than the middle, where the in-out curves all
        // give 0.5. For cubic, in gives 0.015625 here and out would give 0.578125.
        reversed->update(0.25f);
        EXPECT_NEAR(reversedInner->m_last, curve.at[1], 1e-6f);
    }
}

TEST_F(ExtraEaseTest, AnInnerActionThatCannotBeWrappedGivesNoEase) {
    for (const Curve& curve : kCurves) {
        EXPECT_EQ(curve.maker(nullptr), nullptr) << curve.name;
    }
    EXPECT_EQ(WKEaseBezierAction::create(nullptr), nullptr);
    // An inner action without a reverse gives no reverse.
    WKActionInterval* plain = new WKActionInterval();
    plain->initWithDuration(1.0f);
    // Gives up the reference from new; both eases below wrap this same action.
    plain->autorelease();
    WKActionEase* ease = WKEaseCubicActionIn::create(plain);
    ASSERT_NE(ease, nullptr);
    // The null from the inner reverse must come through as null, not as an ease around nothing.
    EXPECT_EQ(ease->reverse(), nullptr);
    WKEaseBezierAction* bezier = WKEaseBezierAction::create(plain);
    ASSERT_NE(bezier, nullptr);
    EXPECT_EQ(bezier->reverse(), nullptr);
}

TEST_F(ExtraEaseTest, TheBezierCurveFollowsItsFourControlValues) {
    struct Case {
        std::array<float, 4> p;
        float t;
        float expected;
    };
    // Expected values follow the cubic Bezier sum. For 0, 0.2, 0.8, 1 at 0.25 that is 0.421875 * 0
    // + 0.421875 * 0.2 + 0.140625 * 0.8 + 0.015625 * 1 = 0.2125. The weights add up to 1, so four
    // equal values give that value at any time.
    const Case cases[] = {
        {{0, 0, 0, 0}, 0.5f, 0.0f},  // unset: all 0
        {{0, 0, 1, 1}, 0.5f, 0.5f},
        {{0, 1, 1, 1}, 0.5f, 0.875f},
        {{0, 0.2f, 0.8f, 1}, 0.0f, 0.0f},
        {{0, 0.2f, 0.8f, 1}, 1.0f, 1.0f},
        {{0, 0.2f, 0.8f, 1}, 0.25f, 0.2125f},
        {{0.5f, 0.5f, 0.5f, 0.5f}, 0.3f, 0.5f},
    };
    for (const Case& c : cases) {
        Probe* probe = Probe::create(1.0f);
        WKEaseBezierAction* ease = WKEaseBezierAction::create(probe);
        ASSERT_NE(ease, nullptr);
        // The all-zero row skips the setter and so checks the values a new action starts with.
        if (c.p != std::array<float, 4>{0, 0, 0, 0}) {
            ease->setBezierParameters(c.p[0], c.p[1], c.p[2], c.p[3]);
        }
        ease->update(c.t);
        EXPECT_NEAR(probe->m_last, c.expected, 1e-6f) << c.p[0] << " " << c.p[1] << " " << c.p[2] << " " << c.p[3]
                                                       << " at " << c.t;
    }
}

TEST_F(ExtraEaseTest, TheBezierCopyKeepsItsControlValuesAndTheReverseTurnsThemRound) {
    Probe* probe = Probe::create(1.0f);
    WKEaseBezierAction* ease = WKEaseBezierAction::create(probe);
    ease->setBezierParameters(0.0f, 0.3f, 0.7f, 1.0f);

    WKEaseBezierAction* copy = dynamic_cast<WKEaseBezierAction*>(ease->copy());
    ASSERT_NE(copy, nullptr);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(copy->getBezierParameters(), (std::array<float, 4>{0.0f, 0.3f, 0.7f, 1.0f}));
    Probe* copiedInner = dynamic_cast<Probe*>(copy->getInnerAction());
    ASSERT_NE(copiedInner, nullptr);
    EXPECT_NE(copiedInner, probe);
    copy->update(0.5f);
    ease->update(0.5f);
    // Both follow 0, 0.3, 0.7, 1, so both probes hold 0.375 * 0.3 + 0.375 * 0.7 + 0.125 = 0.5.
    EXPECT_FLOAT_EQ(copiedInner->m_last, probe->m_last);
    copy->release();

    ease->setBezierParameters(0.0f, 0.1f, 0.9f, 1.0f);
    WKEaseBezierAction* reversed = dynamic_cast<WKEaseBezierAction*>(ease->reverse());
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(reversed->getBezierParameters(), (std::array<float, 4>{1.0f, 0.9f, 0.1f, 0.0f}));
    Probe* reversedInner = dynamic_cast<Probe*>(reversed->getInnerAction());
    ASSERT_NE(reversedInner, nullptr);
    EXPECT_TRUE(reversedInner->m_reversed);
    // At progress 0 the curve equals its first control value, which is 1 after the swap. Unlike
    // the table's curves, a reversed Bezier ease therefore starts at the forward curve's end
    // value.
    reversed->update(0.0f);
    EXPECT_FLOAT_EQ(reversedInner->m_last, 1.0f);
}

TEST_F(ExtraEaseTest, AnEaseCopiedIntoAZoneFillsTheObjectTheZoneCarries) {
    Probe* probe = Probe::create(1.0f);
    WKEaseBezierAction* ease = WKEaseBezierAction::create(probe);
    ease->setBezierParameters(0.0f, 0.25f, 0.75f, 1.0f);
    // Made with new and given no inner action or control values, so whatever it holds later came
    // from the copy.
    WKEaseBezierAction* target = new WKEaseBezierAction();
    WKZone zone(target);
    // The zone's object itself must be returned; a second object would leave the target unfilled.
    EXPECT_EQ(ease->copyWithZone(&zone), target);
    EXPECT_EQ(target->getBezierParameters(), (std::array<float, 4>{0.0f, 0.25f, 0.75f, 1.0f}));
    EXPECT_NE(target->getInnerAction(), nullptr);
    target->release();

    // The same check for a curve from the table, which has no control values to compare.
    WKEaseQuinticActionOut* quintic = WKEaseQuinticActionOut::create(Probe::create(1.0f));
    WKEaseQuinticActionOut* into = new WKEaseQuinticActionOut();
    WKZone quinticZone(into);
    EXPECT_EQ(quintic->copyWithZone(&quinticZone), into);
    ASSERT_NE(into->getInnerAction(), nullptr);
    into->release();
}
