// Property actions: start values captured from the node, what update writes,
// bytes for opacity and colour, and targets without a colour interface.

#include <gtest/gtest.h>

#include "engine/actions/WKActionInterval.h"
#include "engine/actions/WKActionProperty.h"
#include "engine/base/WKPoolManager.h"
#include "engine/nodes/WKNode.h"
#include "engine/nodes/WKNodeRGBA.h"

using namespace wick;

namespace {

// WKNode stands for a target without a colour interface, WKNodeRGBA for one that takes opacity and
// colour. The fixture owns one reference to each from new; actions made by create belong to the
// autorelease pool.
class ActionPropertyTest : public ::testing::Test {
protected:
    void SetUp() override {
        node = new WKNode();
        rgba = new WKNodeRGBA();
        rgba->init();
    }
    void TearDown() override {
        // The pool is popped before the nodes are released, so actions let go here end while the
        // nodes they were started on still exist.
        WKPoolManager::sharedPoolManager()->pop();
        node->release();
        rgba->release();
    }

    WKNode* node = nullptr;
    WKNodeRGBA* rgba = nullptr;
};

// The end value is the reduced start plus the shortened difference, not the requested angle. From
// 350 to 10 the raw difference of -340 becomes +20, so the node finishes at 370, a full turn away
// from the argument.
TEST_F(ActionPropertyTest, RotateToTurnsTheShortWay) {
    struct Case {
        float from, to, end;
    };
    const Case cases[] = {
        {350, 10, 370},    // +20 through 360
        {-90, 180, -180},  // 270 becomes -90
        {720, 90, 90},     // start reduced to 0
        {0, 180, 180},     // exactly 180: kept
        {180, 0, 0},       // exactly -180: kept
        {-370, 0, 0},      // start -10
    };
    for (const Case& c : cases) {
        node->setRotation(c.from);
        WKRotateTo* a = WKRotateTo::create(1.0f, c.to);
        a->startWithTarget(node);
        a->update(1.0f);
        EXPECT_FLOAT_EQ(node->getRotationX(), c.end) << c.from << " to " << c.to;
        EXPECT_FLOAT_EQ(node->getRotationY(), c.end) << c.from << " to " << c.to;
    }
}

TEST_F(ActionPropertyTest, RotateByAddsToEachAxisAndReverses) {
    node->setRotationX(10);
    node->setRotationY(-20);
    WKRotateBy* a = WKRotateBy::createXY(2.0f, 90, 45);
    a->startWithTarget(node);
    // Half of the offset is added to each start value: 10 + 45 = 55 and -20 + 22.5 = 2.5.
    a->update(0.5f);
    EXPECT_FLOAT_EQ(node->getRotationX(), 55);
    EXPECT_FLOAT_EQ(node->getRotationY(), 2.5f);
    WKRotateBy* r = dynamic_cast<WKRotateBy*>(a->reverse());
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->getDuration(), 2.0f);
    // The reverse captures its own start, here 55 and 2.5, and takes off the full 90 and 45
    // although the first action ran just halfway.
    r->startWithTarget(node);
    r->update(1.0f);
    EXPECT_FLOAT_EQ(node->getRotationX(), 55 - 90);
    EXPECT_FLOAT_EQ(node->getRotationY(), 2.5f - 45);
}

TEST_F(ActionPropertyTest, MoveByAddsToMovesMadeByOthers) {
    WKMoveBy* a = WKMoveBy::create(1.0f, WKPoint(100, 0));
    a->startWithTarget(node);
    // Each update must add its own share, 25 in x, to wherever the node is now, so the foreign
    // steps of 10 add up to 40 in y. Writing start plus offset times progress would put y back to
    // 0.
    for (int frame = 1; frame <= 4; ++frame) {
        node->setPosition(node->getPosition() + WKPoint(0, 10));  // someone else's move
        a->update(frame / 4.0f);
    }
    EXPECT_FLOAT_EQ(node->getPosition().x, 100);
    EXPECT_FLOAT_EQ(node->getPosition().y, 40);

    WKMoveBy* r = dynamic_cast<WKMoveBy*>(a->reverse());
    ASSERT_NE(r, nullptr);
    // Started at x = 100, the negated offset leads back to 0.
    r->startWithTarget(node);
    r->update(1.0f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 0);
}

TEST_F(ActionPropertyTest, MoveToGoesFromWhereverTheNodeIsAtStart) {
    node->setPosition(WKPoint(30, 40));
    WKMoveTo* a = WKMoveTo::create(1.0f, WKPoint(30, 40));
    // The offset is fixed here as destination minus current position, which is (0, 0). The nudge
    // to 31 made afterwards therefore survives the update.
    a->startWithTarget(node);
    node->setPosition(WKPoint(31, 40));
    a->update(0.5f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 31);  // no motion of its own
    node->setPosition(WKPoint(0, 0));
    WKMoveTo* b = WKMoveTo::create(1.0f, WKPoint(10, -10));
    b->startWithTarget(node);
    // The offset is (10, -10) from the origin, so half progress gives (5, -5).
    b->update(0.5f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 5);
    EXPECT_FLOAT_EQ(node->getPosition().y, -5);
    // Its reverse undoes the offset of its latest start.
    WKMoveBy* r = dynamic_cast<WKMoveBy*>(b->reverse());
    ASSERT_NE(r, nullptr);
    // The reverse carries (-10, 10) and starts at (5, -5), hence the end at (-5, 5) instead of the
    // origin.
    r->startWithTarget(node);
    r->update(1.0f);
    EXPECT_FLOAT_EQ(node->getPosition().x, -5);
    EXPECT_FLOAT_EQ(node->getPosition().y, 5);
}

TEST_F(ActionPropertyTest, ScaleToTakesEachAxisToItsScale) {
    node->setScaleX(2);
    node->setScaleY(1);
    WKScaleTo* a = WKScaleTo::createXY(1.0f, 1.0f, 3.0f);
    a->startWithTarget(node);
    // The axes run independently: x goes from 2 to 1 and passes 1.5, y goes from 1 to 3 and passes
    // 2.
    a->update(0.5f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 2.0f);
    WKScaleTo* b = WKScaleTo::create(1.0f, 0.5f);
    b->startWithTarget(node);
    b->update(1.0f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);
    // There is no reverse for this action; callers get null and have to check for it.
    EXPECT_EQ(b->reverse(), nullptr);
}

// Fractions are cut off, not rounded: 0.5 of 255 is 127.5 and gives 127, and 55 + 200 * 0.999 =
// 254.8 gives 254. Limits apply before the value becomes a byte, so 250 * 1.5 = 375 ends as 255.
TEST_F(ActionPropertyTest, FadesWriteTruncatedClampedBytes) {
    struct Case {
        WKActionInterval* action;
        uint8_t start;
        float t;
        uint8_t opacity;
    };
    const Case cases[] = {
        {WKFadeIn::create(1), 0, 0.5f, 127},
        {WKFadeIn::create(1), 0, 1.0f, 255},
        {WKFadeOut::create(1), 255, 1.0f, 0},
        {WKFadeOut::create(1), 255, 0.25f, 191},
        {WKFadeTo::create(1, 100), 200, 0.5f, 150},
        {WKFadeTo::create(1, 255), 55, 0.999f, 254},
        // Progress outside 0..1 (an overshooting ease) stays within the byte.
        {WKFadeIn::create(1), 0, 1.2f, 255},
        {WKFadeIn::create(1), 0, -0.1f, 0},
        {WKFadeTo::create(1, 250), 0, 1.5f, 255},
    };
    for (const Case& c : cases) {
        // The opacity has to be set before the start, because WKFadeTo interpolates from the value
        // it finds then: 200 towards 100 is 150 halfway.
        rgba->setOpacity(c.start);
        c.action->startWithTarget(rgba);
        c.action->update(c.t);
        EXPECT_EQ(rgba->getOpacity(), c.opacity) << "t " << c.t;
    }
    EXPECT_NE(dynamic_cast<WKFadeOut*>(WKFadeIn::create(2)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<WKFadeIn*>(WKFadeOut::create(2)->reverse()), nullptr);
    EXPECT_EQ(WKFadeTo::create(1, 0)->reverse(), nullptr);
}

TEST_F(ActionPropertyTest, TintToMovesEachChannel) {
    rgba->setColor(wkc3(200, 0, 100));
    WKTintTo* a = WKTintTo::create(1, 100, 255, 100);
    a->startWithTarget(rgba);
    // Red is 200 - 50 = 150, green 127.5 cut to 127, and blue has no distance to cover.
    a->update(0.5f);
    const wkColor3B c = rgba->getColor();
    EXPECT_EQ(c.r, 150);
    EXPECT_EQ(c.g, 127);
    EXPECT_EQ(c.b, 100);
    // Progress of -1 extrapolates backwards: red would be 300 and green -255. Without the clamp,
    // 300 would wrap to 44 in a byte.
    a->update(-1.0f);
    EXPECT_EQ(rgba->getColor().r, 255);
    EXPECT_EQ(rgba->getColor().g, 0);
}

TEST_F(ActionPropertyTest, ColourActionsLeaveAPlainNodeAloneButTakeTheirTime) {
    WKActionInterval* actions[] = {WKFadeIn::create(1), WKFadeOut::create(1), WKFadeTo::create(1, 9),
                                   WKTintTo::create(1, 1, 2, 3)};
    for (WKActionInterval* a : actions) {
        a->startWithTarget(node);
        // The first step after a start counts as time 0 whatever its delta, so three steps of 0.5
        // are needed to complete one second.
        a->step(0.5f);
        a->step(0.5f);
        EXPECT_FALSE(a->isDone());
        a->step(0.5f);
        EXPECT_TRUE(a->isDone());
    }
}

TEST_F(ActionPropertyTest, NothingIsWrittenWithoutATarget) {
    node->setPosition(WKPoint(1, 2));
    WKMoveBy* a = WKMoveBy::create(1, WKPoint(5, 5));
    a->startWithTarget(node);
    a->stop();
    // After stop the action has no target, so this update must leave the node at (1, 2).
    a->update(1.0f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 1);
    // These were never started. The check is that update returns without touching a missing
    // target.
    WKRotateTo::create(1, 30)->update(1.0f);
    WKScaleTo::create(1, 3)->update(1.0f);
    WKFadeIn::create(1)->update(1.0f);
}

TEST_F(ActionPropertyTest, CopiesKeepParametersAndStartAfresh) {
    node->setPosition(WKPoint(0, 0));
    WKMoveTo* a = WKMoveTo::create(2, WKPoint(10, 20));
    a->setTag(3);
    // copy returns a reference that the caller owns, unlike create, so each copy in this test is
    // released by hand.
    WKMoveTo* c = static_cast<WKMoveTo*>(a->copy());
    EXPECT_EQ(c->getTag(), 3);
    EXPECT_FLOAT_EQ(c->getDuration(), 2);
    c->startWithTarget(node);
    c->update(1.0f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 10);
    EXPECT_FLOAT_EQ(node->getPosition().y, 20);
    c->release();

    rgba->setColor(wkc3(0, 0, 0));
    WKTintTo* t = static_cast<WKTintTo*>(WKTintTo::create(0, 10, 20, 30)->copy());
    // A duration of 0 is stored as FLT_EPSILON, which keeps a division by the duration defined.
    EXPECT_EQ(t->getDuration(), FLT_EPSILON);
    t->startWithTarget(rgba);
    t->update(1.0f);
    EXPECT_EQ(rgba->getColor().b, 30);
    t->release();

    WKRotateTo* rot = static_cast<WKRotateTo*>(WKRotateTo::create(1, 45)->copy());
    rot->startWithTarget(node);
    rot->update(1.0f);
    EXPECT_FLOAT_EQ(node->getRotationY(), 45);
    rot->release();

    WKDelayTime* d = WKDelayTime::create(0);
    d->startWithTarget(node);
    // Even the shortest delay takes two steps, since the first one merely sets the clock to 0.
    d->step(1);
    EXPECT_FALSE(d->isDone());
    d->step(1);
    EXPECT_TRUE(d->isDone());
    EXPECT_FLOAT_EQ(static_cast<WKDelayTime*>(d->reverse())->getDuration(), FLT_EPSILON);
}

}  // namespace
