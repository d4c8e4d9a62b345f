/*
 * Checks how the animation reader's key frames become engine actions: which action class a frame
 * builds, which ease is wrapped round it, and what value a widget ends up with. A test makes a
 * frame with newFrame, sets its easing and value, asks it for an action and either inspects the
 * classes by typeid or runs the action through apply. Actions are driven directly to a chosen
 * progress, so the outcome depends on no clock or running scene. Frames and actions are made anew
 * in each test, but one widget often carries its state from one action to the next within a test.
 */
#include <gtest/gtest.h>

#include <array>
#include <typeinfo>
#include <vector>

#include "engine/actions/WKActionEase.h"
#include "engine/actions/WKActionProperty.h"
#include "engine/nodes/WKNode.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/reader/actions/ActionFadeFrame.h"
#include "extensions/reader/actions/ActionFrame.h"
#include "extensions/reader/actions/ActionMoveFrame.h"
#include "extensions/reader/actions/ActionRotationFrame.h"
#include "extensions/reader/actions/ActionScaleFrame.h"
#include "extensions/reader/actions/ActionTintFrame.h"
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
#include "tests/support/LogCapture.h"
#include "tests/support/DirectorTestEnv.h"

using namespace wick;
using namespace wick::extension;

namespace {

// The frame belongs to the current autorelease pool, so a test must not delete it, nor pop that
// pool while still using it.
template <class Frame>
Frame* newFrame() {
    Frame* frame = new Frame();
    frame->autorelease();
    return frame;
}

// Starts the action on the node and applies one progress, as the time-line
// update does.
void apply(WKActionInterval* action, WKNode* node, float progress) {
    // A failed ASSERT leaves this function only; the calling test carries on, without the action
    // applied.
    ASSERT_NE(action, nullptr);
    // Starting must come before the update: the action takes the node's present value here and
    // works out the progress from it.
    action->startWithTarget(node);
    action->update(progress);
}

class ActionFrameTest : public DirectorTestEnv {};

}  // namespace

// Comparing typeid of the dereferenced pointer checks the exact class, so a base class or a
// sibling ease would fail. The ease must also keep the frame's own action inside it and pass on
// the duration.
TEST_F(ActionFrameTest, EveryEasingTypeWrapsTheActionInItsEase) {
    struct Case {
        int type;
        // A type_info can't be copied, so the case holds a reference; the object behind a typeid
        // lives until the program ends.
        const std::type_info& ease;
    };
    // Covers -1 and 1 to 30. Type 0 is left out because it adds no ease, and is checked in the
    // second loop.
    const Case cases[] = {
        {-1, typeid(WKEaseBezierAction)},
        {1, typeid(WKEaseSineIn)},
        {2, typeid(WKEaseSineOut)},
        {3, typeid(WKEaseSineInOut)},
        {4, typeid(WKEaseQuadraticActionIn)},
        {5, typeid(WKEaseQuadraticActionOut)},
        {6, typeid(WKEaseQuadraticActionInOut)},
        {7, typeid(WKEaseCubicActionIn)},
        {8, typeid(WKEaseCubicActionOut)},
        {9, typeid(WKEaseCubicActionInOut)},
        {10, typeid(WKEaseQuarticActionIn)},
        {11, typeid(WKEaseQuadraticActionOut)},  // the same ease as type 5
        {12, typeid(WKEaseQuarticActionInOut)},
        {13, typeid(WKEaseQuinticActionIn)},
        {14, typeid(WKEaseQuinticActionOut)},
        {15, typeid(WKEaseQuinticActionInOut)},
        {16, typeid(WKEaseExponentialIn)},
        {17, typeid(WKEaseExponentialOut)},
        {18, typeid(WKEaseExponentialInOut)},
        {19, typeid(WKEaseCircleActionIn)},
        {20, typeid(WKEaseCircleActionOut)},
        {21, typeid(WKEaseCircleActionInOut)},
        {22, typeid(WKEaseElasticIn)},
        {23, typeid(WKEaseElasticOut)},
        {24, typeid(WKEaseElasticInOut)},
        {25, typeid(WKEaseBackIn)},
        {26, typeid(WKEaseBackOut)},
        {27, typeid(WKEaseBackInOut)},
        {28, typeid(WKEaseBounceIn)},
        {29, typeid(WKEaseBounceOut)},
        {30, typeid(WKEaseBounceInOut)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ActionMoveFrame* frame = newFrame<ActionMoveFrame>();
        frame->setEasingType(c.type);
        frame->setPosition(WKPoint(100, 50));
        WKActionInterval* action = frame->getAction(2.0f);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(typeid(*action), c.ease);
        WKActionEase* ease = dynamic_cast<WKActionEase*>(action);
        ASSERT_NE(ease, nullptr);
        EXPECT_EQ(typeid(*ease->getInnerAction()), typeid(WKMoveTo));
        EXPECT_FLOAT_EQ(ease->getDuration(), 2.0f);
        // Only the elastic eases have a period, so the cast yields null for the others and skips
        // the check.
        if (WKEaseElastic* elastic = dynamic_cast<WKEaseElastic*>(action)) {
            EXPECT_FLOAT_EQ(elastic->getPeriod(), 0.3f);
        }
    }
    // No ease for type 0 and for any type outside -1..30.
    for (int type : {0, -2, 31, 1000, -2147483647 - 1}) {
        // The smallest int is written as a subtraction because 2147483648 doesn't fit an int
        // before the minus is applied.
        ActionMoveFrame* frame = newFrame<ActionMoveFrame>();
        frame->setEasingType(type);
        WKActionInterval* action = frame->getAction(2.0f);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(typeid(*action), typeid(WKMoveTo)) << type;
    }
}

// One widget goes through all the actions, so each starts from whatever the previous one left. The
// position starts at (10,10) to make the halfway point of the move differ from half the target.
TEST_F(ActionFrameTest, EachKindBuildsTheActionThatTakesANodeToItsValue) {
    ui::Widget* widget = ui::Widget::create();
    widget->setPosition(WKPoint(10, 10));
    widget->setRotation(10);

    ActionMoveFrame* move = newFrame<ActionMoveFrame>();
    move->setPosition(WKPoint(100, 50));
    WKActionInterval* moveTo = move->getAction(2.0f);
    EXPECT_EQ(typeid(*moveTo), typeid(WKMoveTo));
    EXPECT_FLOAT_EQ(moveTo->getDuration(), 2.0f);
    // Halfway from (10,10) to (100,50): 10 + 90 * 0.5 = 55 and 10 + 40 * 0.5 = 30.
    apply(moveTo, widget, 0.5f);
    EXPECT_FLOAT_EQ(widget->getPosition().x, 55);
    EXPECT_FLOAT_EQ(widget->getPosition().y, 30);
    // The same frame builds a second action. It starts from (55,30) yet still ends at the frame's
    // position, since the target is absolute.
    apply(move->getAction(2.0f), widget, 1.0f);
    EXPECT_FLOAT_EQ(widget->getPosition().x, 100);
    EXPECT_FLOAT_EQ(widget->getPosition().y, 50);

    ActionScaleFrame* scale = newFrame<ActionScaleFrame>();
    // A frame with no scale set must leave a node at its natural size, so both factors default to
    // 1.
    EXPECT_FLOAT_EQ(scale->getScaleX(), 1);
    EXPECT_FLOAT_EQ(scale->getScaleY(), 1);
    scale->setScaleX(2);
    scale->setScaleY(3);
    WKActionInterval* scaleTo = scale->getAction(1.0f);
    EXPECT_EQ(typeid(*scaleTo), typeid(WKScaleTo));
    apply(scaleTo, widget, 1.0f);
    EXPECT_FLOAT_EQ(widget->getScaleX(), 2);
    EXPECT_FLOAT_EQ(widget->getScaleY(), 3);

    ActionTintFrame* tint = newFrame<ActionTintFrame>();
    EXPECT_EQ(tint->getColor().r, 255);
    tint->setColor(wkc3(10, 20, 30));
    WKActionInterval* tintTo = tint->getAction(1.0f);
    EXPECT_EQ(typeid(*tintTo), typeid(WKTintTo));
    apply(tintTo, widget, 1.0f);
    EXPECT_EQ(widget->getColor().r, 10);
    EXPECT_EQ(widget->getColor().g, 20);
    EXPECT_EQ(widget->getColor().b, 30);

    EXPECT_EQ(move->getFrameType(), kActionFrameMove);
    EXPECT_EQ(scale->getFrameType(), kActionFrameScale);
    EXPECT_EQ(newFrame<ActionRotationFrame>()->getFrameType(), kActionFrameRotation);
    EXPECT_EQ(tint->getFrameType(), kActionFrameTint);
    EXPECT_EQ(newFrame<ActionFadeFrame>()->getFrameType(), kActionFrameFade);
}

// Given a rotation frame as its source, a frame turns by its own angle minus the source's; given
// none, it turns to its own angle whatever the widget's rotation was.
TEST_F(ActionFrameTest, ARotationAfterAnotherTurnsByTheDifferenceAndAloneTurnsToItsAngle) {
    ui::Widget* widget = ui::Widget::create();
    ActionRotationFrame* source = newFrame<ActionRotationFrame>();
    source->setRotation(30);
    ActionRotationFrame* frame = newFrame<ActionRotationFrame>();
    frame->setRotation(90);

    // The difference is 90 - 30 = 60, so a widget at 10 ends at 70 and not at 90.
    WKActionInterval* by = frame->getActionFromFrame(1.0f, source);
    EXPECT_EQ(typeid(*by), typeid(WKRotateBy));
    widget->setRotation(10);
    apply(by, widget, 1.0f);
    EXPECT_FLOAT_EQ(widget->getRotation(), 70);

    WKActionInterval* to = frame->getActionFromFrame(1.0f, nullptr);
    EXPECT_EQ(typeid(*to), typeid(WKRotateTo));
    // The turn before left the widget at 70; going back to 10 gives both actions the same start,
    // so only their kind explains the different results.
    widget->setRotation(10);
    apply(to, widget, 1.0f);
    EXPECT_FLOAT_EQ(widget->getRotation(), 90);

    // A source of another kind counts as none; other kinds ignore sources.
    ActionMoveFrame* move = newFrame<ActionMoveFrame>();
    EXPECT_EQ(typeid(*frame->getActionFromFrame(1.0f, move)), typeid(WKRotateTo));
    EXPECT_EQ(typeid(*move->getActionFromFrame(1.0f, source)), typeid(WKMoveTo));

    // Several turns between two frames are kept: rotate-by, not rotate-to.
    ActionRotationFrame* far = newFrame<ActionRotationFrame>();
    // 750 - 30 = 720, two whole turns. The widget starts at the source's 30 and must end at 750,
    // not at 30, which would look the same on screen.
    far->setRotation(750);
    widget->setRotation(30);
    apply(far->getActionFromFrame(1.0f, source), widget, 1.0f);
    EXPECT_FLOAT_EQ(widget->getRotation(), 750);
}

// Opacity wraps and isn't clamped: 300 - 256 = 44, -1 becomes 255 and 256 becomes 0. The byte is
// checked both on the frame and on the widget after the fade.
TEST_F(ActionFrameTest, AFadeTakesTheLowEightBitsOfItsOpacity) {
    const std::array<std::array<int, 2>, 6> cases = {{{0, 0}, {128, 128}, {255, 255}, {300, 44}, {-1, 255}, {256, 0}}};
    ui::Widget* widget = ui::Widget::create();
    EXPECT_EQ(newFrame<ActionFadeFrame>()->getOpacityByte(), 255);
    for (const auto& c : cases) {
        ActionFadeFrame* fade = newFrame<ActionFadeFrame>();
        fade->setOpacity(c[0]);
        EXPECT_EQ(fade->getOpacityByte(), c[1]) << c[0];
        WKActionInterval* action = fade->getAction(1.0f);
        EXPECT_EQ(typeid(*action), typeid(WKFadeTo));
        // No case expects 7, so a fade that did nothing would be noticed.
        widget->setOpacity(7);
        apply(action, widget, 1.0f);
        EXPECT_EQ(widget->getOpacity(), c[1]) << c[0];
    }
    // The extremes of int are kept as the floats +-2^31, whose low byte is 0;
    // converting them back must not overflow.
    for (int opacity : {2147483647, -2147483647 - 1}) {
        // As a float, 2147483647 rounds up to 2147483648, one past the largest int. That is why
        // its low byte is 0 here and not 255.
        ActionFadeFrame* fade = newFrame<ActionFadeFrame>();
        fade->setOpacity(opacity);
        EXPECT_EQ(fade->getOpacityByte(), 0) << opacity;
    }
}

TEST_F(ActionFrameTest, ABezierFrameTakesItsFirstFourParametersAndNewParametersReplaceOld) {
    struct Case {
        std::vector<float> parameters;
        std::array<float, 4> control;
    };
    // In order: exactly four values, a fifth that the ease leaves out, a short list filled up with
    // zeros, and an empty list that gives four zeros.
    const Case cases[] = {
        {{0.0f, 0.2f, 0.8f, 1.0f}, {0.0f, 0.2f, 0.8f, 1.0f}},
        {{0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, {0.1f, 0.2f, 0.3f, 0.4f}},
        {{0.5f, 0.25f}, {0.5f, 0.25f, 0.0f, 0.0f}},
        {{}, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        ActionScaleFrame* frame = newFrame<ActionScaleFrame>();
        frame->setEasingType(-1);
        // Six nines go in first so that a leftover would show: after {0.5, 0.25} the last two
        // control values must be 0, not 9.
        frame->setEasingParameter({9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f});
        frame->setEasingParameter(c.parameters);
        // The frame gives back the list as it was set, all five values in the second case; the cut
        // to four shows only in the ease.
        EXPECT_EQ(frame->getEasingParameter(), c.parameters);
        WKEaseBezierAction* ease = dynamic_cast<WKEaseBezierAction*>(frame->getAction(1.0f));
        ASSERT_NE(ease, nullptr);
        EXPECT_EQ(ease->getBezierParameters(), c.control);
        EXPECT_EQ(typeid(*ease->getInnerAction()), typeid(WKScaleTo));
    }
    // Other easing types ignore the parameters.
    ActionScaleFrame* frame = newFrame<ActionScaleFrame>();
    frame->setEasingType(4);
    frame->setEasingParameter({0.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_EQ(typeid(*frame->getAction(1.0f)), typeid(WKEaseQuadraticActionIn));
}

// The base class has no value to animate, so asking it for an action gives null and a log line.
// Easing a null action gives null as well.
TEST_F(ActionFrameTest, APlainFrameHasNoActionAndSaysSo) {
    ActionFrame* frame = newFrame<ActionFrame>();
    LogCapture log;
    EXPECT_EQ(frame->getAction(1.0f), nullptr);
    EXPECT_EQ(frame->getActionFromFrame(1.0f, nullptr), nullptr);
    EXPECT_EQ(frame->getEasingAction(nullptr), nullptr);
    // This is an ASSERT because the next line would read past the end of an empty list. The first
    // line comes from getAction, the first call made.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "Wick: Need a definition of <getAction> for ActionFrame");
}
