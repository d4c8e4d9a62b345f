// The fifteen eases: the progress each passes to its inner action at fixed t
// (results and t outside 0..1 included), the exact values at the ends, their
// reverses and copies.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <typeinfo>

#include "engine/actions/WKActionEase.h"
#include "engine/actions/WKActionProperty.h"
#include "engine/base/WKPoolManager.h"
#include "engine/nodes/WKNode.h"

using namespace wick;

namespace {

// An inner action that keeps the last progress it was given.
class Probe : public WKActionInterval {
public:
    // The caller gets no reference of its own: the probe belongs to the autorelease pool and can
    // be read until the fixture's TearDown pops that pool.
    static Probe* create(float d) {
        Probe* p = new Probe();
        p->initWithDuration(d);
        p->autorelease();
        return p;
    }
    void update(float t) override { last = t; }
    // NAN equals nothing and is near nothing, so a test that reads this before any update reached
    // the probe fails instead of passing on a lucky default.
    float last = NAN;
};

// Returns the base type so that factories of fifteen different classes fit one table.
typedef std::function<WKActionEase*(WKActionInterval*)> Maker;

struct EaseKind {
    const char* name;
    Maker make;
};

// The order is relied on below: row k of the expected values belongs to entry k, and the Case
// tables pick eases by index (6 is ElasticIn, 12 is BackIn). The value loop is bounded by this
// table alone, so a new entry needs a row of expected values at the same position.
const EaseKind kEases[] = {
    {"ExponentialIn", [](WKActionInterval* a) { return WKEaseExponentialIn::create(a); }},
    {"ExponentialOut", [](WKActionInterval* a) { return WKEaseExponentialOut::create(a); }},
    {"ExponentialInOut", [](WKActionInterval* a) { return WKEaseExponentialInOut::create(a); }},
    {"SineIn", [](WKActionInterval* a) { return WKEaseSineIn::create(a); }},
    {"SineOut", [](WKActionInterval* a) { return WKEaseSineOut::create(a); }},
    {"SineInOut", [](WKActionInterval* a) { return WKEaseSineInOut::create(a); }},
    {"ElasticIn", [](WKActionInterval* a) { return WKEaseElasticIn::create(a); }},
    {"ElasticOut", [](WKActionInterval* a) { return WKEaseElasticOut::create(a); }},
    {"ElasticInOut", [](WKActionInterval* a) { return WKEaseElasticInOut::create(a); }},
    {"BounceIn", [](WKActionInterval* a) { return WKEaseBounceIn::create(a); }},
    {"BounceOut", [](WKActionInterval* a) { return WKEaseBounceOut::create(a); }},
    {"BounceInOut", [](WKActionInterval* a) { return WKEaseBounceInOut::create(a); }},
    {"BackIn", [](WKActionInterval* a) { return WKEaseBackIn::create(a); }},
    {"BackOut", [](WKActionInterval* a) { return WKEaseBackOut::create(a); }},
    {"BackInOut", [](WKActionInterval* a) { return WKEaseBackInOut::create(a); }},
};

class ActionEaseTest : public ::testing::Test {
protected:
    void SetUp() override { target = new WKNode(); }
    // The pool goes first, so the autoreleased actions are let go while the node they were started
    // on still exists.
    void TearDown() override {
        WKPoolManager::sharedPoolManager()->pop();
        target->release();
    }

    // Gives the progress the inner action receives for one t. It calls update() directly, since
    // step() would derive t from elapsed time and could not go below 0 or above 1. A fresh probe
    // and ease for each sample keep one reading from affecting the next.
    float eased(const Maker& make, float t) {
        Probe* inner = Probe::create(1.0f);
        WKActionEase* ease = make(inner);
        ease->startWithTarget(target);
        ease->update(t);
        return inner->last;
    }

    WKNode* target = nullptr;
};

TEST_F(ActionEaseTest, CurveValuesAtFixedProgress) {
    // The columns of the table below follow this order. The last two lie outside 0..1. As a worked
    // entry, exponential in at 0.25 is 2^(10 * (0.25 - 1)) - 0.001 = 0.0055243 - 0.001 =
    // 0.0045243.
    const float ts[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, -0.25f, 1.25f};
    // Reference values of the curves (period 0.3 for the elastic ones).
    const double expected[][7] = {
        {0, 0.00452427173, 0.03025, 0.175776695, 0.999, -0.000827366508, 5.65585425},
        {0, 0.823223305, 0.96875, 0.994475728, 1, -4.65685425, 0.999827367},
        {0.00048828125, 0.015625, 0.5, 0.984375, 0.999511719, 1.52587891e-05, 0.999984741},
        {0, 0.0761204675, 0.292893219, 0.617316568, 1, 0.0761204675, 1.38268343},
        {0, 0.382683432, 0.707106781, 0.923879533, 1, -0.382683432, 0.923879533},
        {0, 0.146446609, 0.5, 0.853553391, 1, 0.146446609, 0.853553391},
        {0, -0.00552427173, -0.015625, 0.0883883476, 1, 8.63167458e-05, 2.82842712},
        {0, 0.911611652, 1.015625, 1.00552427, 1, -1.82842712, 0.999913683},
        {0, -0.0078125, 0.5, 1.0078125, 1, 1.52587891e-05, 0.999984741},
        {0, 0.02734375, 0.234375, 0.52734375, 1, -0.64453125, 0.52734375},
        {0, 0.47265625, 0.765625, 0.97265625, 1, 0.47265625, 1.64453125},
        {0, 0.1171875, 0.5, 0.8828125, 1, -1.1171875, 2.1171875},
        {0, -0.0641365625, -0.0876975, 0.182590312, 1, -0.148560937, 2.61780469},
        {0, 0.817409688, 1.0876975, 1.06413656, 1, -1.61780469, 1.14856094},
        {0, -0.0996818437, 0.5, 1.09968184, 1, -0.549045531, 1.54904553},
    };
    for (size_t k = 0; k < sizeof kEases / sizeof kEases[0]; ++k) {
        for (size_t i = 0; i < sizeof ts / sizeof ts[0]; ++i) {
            const double want = expected[k][i];
            // The margin is 4e-6 absolute for values up to 1 and grows in proportion above that,
            // as float rounding does: for 5.65585425 it is about 2.3e-5.
            EXPECT_NEAR(eased(kEases[k].make, ts[i]), want, 4e-6 * std::fmax(1.0, std::fabs(want)))
                << kEases[k].name << " at t = " << ts[i];
        }
    }
}

TEST_F(ActionEaseTest, ExactValuesAtTheEnds) {
    struct Case {
        // Index into kEases.
        size_t ease;
        float t;
        float exact;
    };
    const Case cases[] = {
        {0, 0.0f, 0.0f},                  // exponential in: exactly 0 at 0 ...
        {0, 1.0f, 1.0f - 0.001f},         // ... and 0.999 at 1
        {1, 1.0f, 1.0f},                  // exponential out: exactly 1
        {2, 0.0f, 0.00048828125f},        // in-out: 2^-11, unclamped
        {2, 1.0f, 0.99951171875f},
        {6, 0.0f, 0.0f}, {6, 1.0f, 1.0f}, // elastic: t itself at both ends
        {7, 0.0f, 0.0f}, {7, 1.0f, 1.0f},
        {8, 0.0f, 0.0f}, {8, 1.0f, 1.0f},
        {10, 1.0f, 1.0f},                 // bounce out
        {10, 0.5f, 0.765625f},
    };
    for (const Case& c : cases) {
        // Compared with no margin, unlike the curve test, so an end value that is merely close to
        // 0 or 1 fails.
        EXPECT_EQ(eased(kEases[c.ease].make, c.t), c.exact) << kEases[c.ease].name << " at " << c.t;
    }
    // Back in is t * t * ((s + 1) * t - s) with s = 1.70158: at 0.5 that is 0.25 * (1.35079 -
    // 1.70158) = -0.0876975.
    EXPECT_FLOAT_EQ(eased(kEases[12].make, 0.5f), -0.0876975f);
    // Just above 0 the exponential in-curve is 2^-10 - 0.001, below zero.
    EXPECT_LT(eased(kEases[0].make, 1e-6f), 0.0f);
}

TEST_F(ActionEaseTest, ElasticInOutWithPeriodZeroTakesTheSinglePrecisionDefault) {
    Probe* inner = Probe::create(1.0f);
    WKEaseElasticInOut* e = WKEaseElasticInOut::createWithPeriod(inner, 0.0f);
    // The end comes first because the update at 0.5 writes the default into the period, after
    // which a zero could no longer be seen.
    e->update(1.0f);
    EXPECT_EQ(e->getPeriod(), 0.0f);  // the ends leave it alone
    e->update(0.5f);
    const float period = e->getPeriod();
    uint32_t bits = 0;
    // Copying the bytes is the well-defined way to see a float's bits.
    std::memcpy(&bits, &period, sizeof bits);
    // This is the float just above the one nearest to 0.45 (0x3EE66666), which is what 0.3f * 1.5f
    // gives. EXPECT_FLOAT_EQ would accept either, so the bits are compared.
    EXPECT_EQ(bits, 0x3EE66667u);
    EXPECT_FLOAT_EQ(inner->last, 0.5f);
    // The in and out curves keep a zero period (and give NaN): no default there.
    WKEaseElasticIn* in = WKEaseElasticIn::createWithPeriod(Probe::create(1), 0.0f);
    in->update(0.5f);
    EXPECT_EQ(in->getPeriod(), 0.0f);
}

TEST_F(ActionEaseTest, ReversesMirrorTheCurveOverTheReversedInnerAction) {
    struct Case {
        size_t ease;
        // A reference, because type_info cannot be copied; the objects typeid names last until the
        // program ends.
        const std::type_info& reverse;
    };
    // In and out curves turn into each other, while each in-out curve reverses to its own class.
    const Case cases[] = {
        {0, typeid(WKEaseExponentialOut)}, {1, typeid(WKEaseExponentialIn)}, {2, typeid(WKEaseExponentialInOut)},
        {3, typeid(WKEaseSineOut)},        {4, typeid(WKEaseSineIn)},        {5, typeid(WKEaseSineInOut)},
        {6, typeid(WKEaseElasticOut)},     {7, typeid(WKEaseElasticIn)},     {8, typeid(WKEaseElasticInOut)},
        {9, typeid(WKEaseBounceOut)},      {10, typeid(WKEaseBounceIn)},     {11, typeid(WKEaseBounceInOut)},
        {12, typeid(WKEaseBackOut)},       {13, typeid(WKEaseBackIn)},       {14, typeid(WKEaseBackInOut)},
    };
    for (const Case& c : cases) {
        WKActionEase* ease = kEases[c.ease].make(WKMoveBy::create(2.0f, WKPoint(100, 0)));
        WKActionEase* r = dynamic_cast<WKActionEase*>(ease->reverse());
        // Must come before typeid(*r), which throws on a null pointer.
        ASSERT_NE(r, nullptr) << kEases[c.ease].name;
        EXPECT_EQ(typeid(*r), c.reverse) << kEases[c.ease].name;
        EXPECT_FLOAT_EQ(r->getDuration(), 2.0f);
        // The move is relative to where it starts and the previous ease left the node near -100,
        // so each round begins at 0 again.
        target->setPosition(WKPoint(0, 0));
        r->startWithTarget(target);
        r->update(1.0f);
        // The margin leaves room for the exponential in curve, which ends at 0.999 and so takes
        // the node only to -99.9.
        EXPECT_NEAR(target->getPosition().x, -100.0f, 0.11f) << kEases[c.ease].name;
    }
    WKEaseElasticIn* in = WKEaseElasticIn::createWithPeriod(WKDelayTime::create(1), 0.7f);
    WKEaseElasticOut* out = dynamic_cast<WKEaseElasticOut*>(in->reverse());
    ASSERT_NE(out, nullptr);
    // 0.7 is not the default of 0.3, so a reverse that lost the period would show.
    EXPECT_FLOAT_EQ(out->getPeriod(), 0.7f);
    // The plain ease stays plain; an inner action without reverse gives none.
    EXPECT_EQ(typeid(*WKActionEase::create(WKDelayTime::create(1))->reverse()), typeid(WKActionEase));
    EXPECT_EQ(WKEaseSineIn::create(WKScaleTo::create(1, 2))->reverse(), nullptr);
}

TEST_F(ActionEaseTest, CopiesOfConcreteEasesDropTheTagButKeepThePeriod) {
    WKEaseSineIn* sine = WKEaseSineIn::create(WKMoveBy::create(1.5f, WKPoint(1, 0)));
    sine->setTag(7);
    WKEaseSineIn* c = static_cast<WKEaseSineIn*>(sine->copy());
    EXPECT_EQ(c->getTag(), -1);
    EXPECT_FLOAT_EQ(c->getDuration(), 1.5f);
    // The inner action is copied too, so the two eases do not share its state.
    EXPECT_NE(c->getInnerAction(), sine->getInnerAction());
    // copy() hands its reference to the caller, unlike create(), whose result the pool releases.
    c->release();

    WKActionEase* plain = WKActionEase::create(WKDelayTime::create(2));
    plain->setTag(7);
    WKActionEase* pc = static_cast<WKActionEase*>(plain->copy());
    // The plain base class keeps the tag, where the concrete ease above went back to -1.
    EXPECT_EQ(pc->getTag(), 7);
    pc->release();

    WKEaseElasticOut* e = WKEaseElasticOut::createWithPeriod(WKDelayTime::create(1), 0.4f);
    WKEaseElasticOut* ec = static_cast<WKEaseElasticOut*>(e->copy());
    EXPECT_FLOAT_EQ(ec->getPeriod(), 0.4f);
    ec->release();
    EXPECT_FLOAT_EQ(WKEaseElasticIn::create(WKDelayTime::create(1))->getPeriod(), 0.3f);
}

TEST_F(ActionEaseTest, EaseRunsItsInnerActionAndStopsIt) {
    WKMoveBy* move = WKMoveBy::create(1.0f, WKPoint(10, 0));
    WKEaseBackOut* ease = WKEaseBackOut::create(move);
    target->setPosition(WKPoint(0, 0));
    ease->startWithTarget(target);
    EXPECT_EQ(move->getTarget(), target);
    // The first step counts as time 0 whatever its delta, so the second reaches t = 0.5, where
    // back out gives 1.0876975 of the 10 units. The third reaches t = 1.
    ease->step(0.5f);
    ease->step(0.5f);
    EXPECT_FLOAT_EQ(target->getPosition().x, 10.876975f);  // overshoots
    ease->step(0.5f);
    EXPECT_TRUE(ease->isDone());
    EXPECT_FLOAT_EQ(target->getPosition().x, 10.0f);
    ease->stop();
    // Stopping the ease reaches the inner action as well and clears its target.
    EXPECT_EQ(move->getTarget(), nullptr);
    EXPECT_EQ(WKActionEase::create(nullptr), nullptr);
    EXPECT_EQ(WKEaseBounceIn::create(nullptr), nullptr);
    // The ease takes its duration from the inner action, whose zero has already become
    // FLT_EPSILON.
    EXPECT_EQ(WKActionEase::create(WKDelayTime::create(0))->getDuration(), FLT_EPSILON);
}

}  // namespace
