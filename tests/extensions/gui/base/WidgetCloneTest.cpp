/*
 * Tests cloning of a widget at three depths: its own properties, the layout parameters it holds,
 * and its children. Each test sets up a source, clones it and reads the values back through the
 * copy. Comparing pointers and then changing the copy shows that the two share no parameter or
 * child. The order of steps inside clone matters as well, and the enabled flag is used to make it
 * visible.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/WKArray.h"
#include "engine/nodes/WKNode.h"
#include "extensions/gui/base/LinearLayoutParameter.h"
#include "extensions/gui/base/RelativeLayoutParameter.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/gui/layout/Layout.h"
#include "tests/extensions/gui/GuiTestEnv.h"

using namespace wick;
using namespace wick::ui;

namespace {

using WidgetCloneTest = GuiTestEnv;

}  // namespace

TEST_F(WidgetCloneTest, CloneCopiesTheCommonPropertiesAndOwnsItsParameters) {
    // Paired properties get different values, such as scale 2 and 3 or rotation 10 and 20, so that
    // an x and y swapped in the copy would show. A property added to the clone needs a value here
    // that differs from its default.
    Widget* source = Widget::create();
    source->setName("hero");
    source->setActionTag(7);
    source->setTag(3);
    source->setSizeType(kWidgetSizePercent);
    source->setSizePercent(WKPoint(0.5f, 0.25f));
    source->setPositionType(kWidgetPositionPercent);
    source->setPositionPercent(WKPoint(0.1f, 0.2f));
    source->ignoreContentAdaptWithSize(false);
    source->setSize(WKSize(30, 40));
    source->setVisible(false);
    source->setBright(false);
    source->setTouchEnabled(true);
    source->setZOrder(4);
    source->setPosition(WKPoint(11, 12));
    source->setAnchorPoint(WKPoint(0.2f, 0.8f));
    source->setScaleX(2.0f);
    source->setScaleY(3.0f);
    source->setRotationX(10.0f);
    source->setRotationY(20.0f);
    source->setFlipX(true);
    source->setColor(wkc3(10, 20, 30));
    source->setOpacity(40);
    RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
    relative->setAlign(kRelativeLocationBelowCenter);
    relative->setRelativeName("me");
    relative->setRelativeToWidgetName("other");
    relative->setMargin(Margin(1, 2, 3, 4));
    relative->setPlaced(true);
    source->setLayoutParameter(relative);
    LinearLayoutParameter* linear = LinearLayoutParameter::create();
    linear->setGravity(kLinearGravityRight);
    // The second parameter does not replace the first: a widget keeps one for each kind, and both
    // are fetched from the copy by kind below.
    source->setLayoutParameter(linear);

    Widget* copy = source->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_STREQ(copy->getName(), "hero");
    EXPECT_EQ(copy->getActionTag(), 7);
    EXPECT_EQ(copy->getTag(), 3);
    EXPECT_EQ(copy->getZOrder(), 4);
    EXPECT_EQ(copy->getSizeType(), kWidgetSizePercent);
    EXPECT_EQ(copy->getPositionType(), kWidgetPositionPercent);
    EXPECT_FLOAT_EQ(copy->getSizePercent().y, 0.25f);
    EXPECT_FLOAT_EQ(copy->getPositionPercent().x, 0.1f);
    EXPECT_FALSE(copy->isIgnoreContentAdaptWithSize());
    // The explicit size of 30 x 40 must come across although the size type is percent.
    EXPECT_FLOAT_EQ(copy->getSize().width, 30);
    EXPECT_FLOAT_EQ(copy->getCustomSize().height, 40);
    EXPECT_FALSE(copy->isVisible());
    EXPECT_FALSE(copy->isBright());
    EXPECT_TRUE(copy->isTouchEnabled());
    EXPECT_FLOAT_EQ(copy->getPosition().x, 11);
    EXPECT_FLOAT_EQ(copy->getAnchorPoint().y, 0.8f);
    EXPECT_FLOAT_EQ(copy->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(copy->getScaleY(), 3.0f);
    EXPECT_FLOAT_EQ(copy->getRotationX(), 10.0f);
    EXPECT_FLOAT_EQ(copy->getRotationY(), 20.0f);
    EXPECT_TRUE(copy->isFlipX());
    // Only the x flip was set on the source, so the copy must not gain the other one.
    EXPECT_FALSE(copy->isFlipY());
    EXPECT_TRUE(wkc3BEqual(copy->getColor(), wkc3(10, 20, 30)));
    EXPECT_EQ(copy->getOpacity(), 40);

    RelativeLayoutParameter* copied =
        dynamic_cast<RelativeLayoutParameter*>(copy->getLayoutParameter(kLayoutParameterRelative));
    ASSERT_NE(copied, nullptr);
    // A different object with equal values: the parameter was cloned and not shared. Sharing it
    // would let a change to one widget's layout move the other.
    EXPECT_NE(copied, relative);
    EXPECT_EQ(copied->getAlign(), kRelativeLocationBelowCenter);
    EXPECT_STREQ(copied->getRelativeName(), "me");
    EXPECT_STREQ(copied->getRelativeToWidgetName(), "other");
    EXPECT_TRUE(copied->getMargin().equals(Margin(1, 2, 3, 4)));
    // Set to true on the source, but a cloned parameter starts unplaced.
    EXPECT_FALSE(copied->isPlaced());
    LinearLayoutParameter* copiedLinear =
        dynamic_cast<LinearLayoutParameter*>(copy->getLayoutParameter(kLayoutParameterLinear));
    ASSERT_NE(copiedLinear, nullptr);
    EXPECT_NE(copiedLinear, linear);
    EXPECT_EQ(copiedLinear->getGravity(), kLinearGravityRight);

    // The clone's parameter is its own.
    copied->setRelativeName("changed");
    copied->setMargin(Margin(9, 9, 9, 9));
    // The copy now has another name and margin, and the source must still have its first ones.
    EXPECT_STREQ(relative->getRelativeName(), "me");
    EXPECT_TRUE(relative->getMargin().equals(Margin(1, 2, 3, 4)));
}

TEST_F(WidgetCloneTest, ChildrenAreClonedInOrderButPlainNodesAreNot) {
    Layout* source = Layout::create();
    Widget* first = Widget::create();
    Widget* second = Widget::create();
    first->setName("first");
    second->setName("second");
    source->addChild(first);
    source->addChild(second);
    // A plain node is kept in a list apart from the widget children, so it does not count in
    // getChildrenCount.
    source->addNode(WKNode::create());

    Widget* copy = source->clone();
    // clone() returns a Widget*, so the cast is what shows that a Layout gives a Layout and not a
    // bare Widget.
    ASSERT_NE(dynamic_cast<Layout*>(copy), nullptr);
    // Fatal, since the lines below index the children; a count of 2 also shows that the plain node
    // was not cloned among them.
    ASSERT_EQ(copy->getChildrenCount(), 2u);
    Widget* copyFirst = static_cast<Widget*>(copy->getChildren()->objectAtIndex(0));
    Widget* copySecond = static_cast<Widget*>(copy->getChildren()->objectAtIndex(1));
    EXPECT_STREQ(copyFirst->getName(), "first");
    EXPECT_STREQ(copySecond->getName(), "second");
    EXPECT_NE(copyFirst, first);
    EXPECT_EQ(copyFirst->getParent(), copy);
    // The source's node list holds one node, the copy's none: only widgets are cloned.
    EXPECT_EQ(copy->getNodes()->count(), 0u);
}

// The parent's enabled flag is copied before its children are cloned, so
// each child keeps its own source's flag.
TEST_F(WidgetCloneTest, EachClonedChildKeepsItsOwnEnabledFlag) {
    Widget* source = Widget::create();
    Widget* enabledChild = Widget::create();
    Widget* disabledChild = Widget::create();
    source->addChild(enabledChild);
    source->addChild(disabledChild);
    // Disabling the parent reaches down to its children, which is how the second child becomes
    // disabled without a call of its own. The first child must therefore be enabled after this
    // line; the other way round, both would end up disabled.
    source->setEnabled(false);
    enabledChild->setEnabled(true);

    Widget* copy = source->clone();
    ASSERT_EQ(copy->getChildrenCount(), 2u);
    EXPECT_FALSE(copy->isEnabled());
    // Were the parent's flag set on the copy after the children had been added, it would reach
    // down and disable this one too.
    EXPECT_TRUE(static_cast<Widget*>(copy->getChildren()->objectAtIndex(0))->isEnabled());
    EXPECT_FALSE(static_cast<Widget*>(copy->getChildren()->objectAtIndex(1))->isEnabled());
}
