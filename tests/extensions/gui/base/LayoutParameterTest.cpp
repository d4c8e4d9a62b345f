/*
 * Tests the layout parameter classes on their own: the starting values of each kind, cloning,
 * copying between kinds, and the search for a widget by the relative name in its parameter. The
 * objects are built and read directly; no test here adds a widget to the running scene or sends a
 * touch. Independence is shown by changing a copy and reading the source again.
 */
#include <gtest/gtest.h>

#include "extensions/gui/base/LayoutParameter.h"
#include "extensions/gui/base/LinearLayoutParameter.h"
#include "extensions/gui/base/RelativeLayoutParameter.h"
#include "extensions/gui/base/Widget.h"
#include "tests/extensions/gui/GuiTestEnv.h"

using namespace wick;
using namespace wick::ui;

namespace {

using LayoutParameterTest = GuiTestEnv;

}  // namespace

TEST_F(LayoutParameterTest, EachKindStartsEmptyUnderItsOwnKind) {
    EXPECT_EQ(LayoutParameter::create()->getLayoutType(), kLayoutParameterNone);
    LinearLayoutParameter* linear = LinearLayoutParameter::create();
    EXPECT_EQ(linear->getLayoutType(), kLayoutParameterLinear);
    EXPECT_EQ(linear->getGravity(), kLinearGravityNone);
    EXPECT_TRUE(linear->getMargin().equals(MarginZero));
    RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
    EXPECT_EQ(relative->getLayoutType(), kLayoutParameterRelative);
    EXPECT_EQ(relative->getAlign(), kRelativeAlignNone);
    EXPECT_STREQ(relative->getRelativeName(), "");
    EXPECT_STREQ(relative->getRelativeToWidgetName(), "");
    // A new parameter starts unplaced, and the clone test below expects a copy to go back to this
    // state.
    EXPECT_FALSE(relative->isPlaced());
}

TEST_F(LayoutParameterTest, CloneIsOfTheSameClassWithIndependentValues) {
    RelativeLayoutParameter* source = RelativeLayoutParameter::create();
    source->setAlign(kRelativeLocationRightOfCenter);
    source->setRelativeName("a");
    source->setRelativeToWidgetName("b");
    source->setMargin(Margin(1, 2, 3, 4));
    source->setPlaced(true);
    // The cast also tests the class: a clone made as a plain LayoutParameter would give null here,
    // and the fatal check stops before the getters are used.
    RelativeLayoutParameter* copy = dynamic_cast<RelativeLayoutParameter*>(source->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getAlign(), kRelativeLocationRightOfCenter);
    EXPECT_STREQ(copy->getRelativeName(), "a");
    EXPECT_STREQ(copy->getRelativeToWidgetName(), "b");
    EXPECT_TRUE(copy->getMargin().equals(Margin(1, 2, 3, 4)));
    // The source was marked as placed, yet its clone is not: the flag is left out of the copy,
    // while the align, both names and the margin are taken over.
    EXPECT_FALSE(copy->isPlaced());
    // One name is replaced and the other set from a null pointer, both on the copy only. The
    // source must still read "a" and "b" afterwards.
    copy->setRelativeName("x");
    copy->setRelativeToWidgetName(nullptr);
    EXPECT_STREQ(source->getRelativeName(), "a");
    EXPECT_STREQ(source->getRelativeToWidgetName(), "b");

    LinearLayoutParameter* linear = LinearLayoutParameter::create();
    linear->setGravity(kLinearGravityCenterVertical);
    LinearLayoutParameter* linearCopy = dynamic_cast<LinearLayoutParameter*>(linear->clone());
    ASSERT_NE(linearCopy, nullptr);
    EXPECT_EQ(linearCopy->getGravity(), kLinearGravityCenterVertical);
}

TEST_F(LayoutParameterTest, CopyingAcrossKindsTakesOnlyTheMargin) {
    LinearLayoutParameter* linear = LinearLayoutParameter::create();
    linear->setGravity(kLinearGravityRight);
    linear->setMargin(Margin(5, 6, 7, 8));
    RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
    relative->setAlign(kRelativeAlignParentCenter);
    relative->setRelativeName("keep");
    // The source is of the linear kind and has no align or relative name to give, so only the
    // margin of 5, 6, 7, 8 arrives. The target must keep its own align and "keep" and not be reset
    // to the defaults.
    relative->copyProperties(linear);
    EXPECT_TRUE(relative->getMargin().equals(Margin(5, 6, 7, 8)));
    EXPECT_EQ(relative->getAlign(), kRelativeAlignParentCenter);
    EXPECT_STREQ(relative->getRelativeName(), "keep");
}

TEST_F(LayoutParameterTest, RelativeNameSearchLooksAtDirectChildrenWithARelativeParameter) {
    Widget* root = Widget::create();
    Widget* plain = Widget::create();
    Widget* child = Widget::create();
    Widget* grandchild = Widget::create();
    RelativeLayoutParameter* deep = RelativeLayoutParameter::create();
    deep->setRelativeName("deep");
    grandchild->setLayoutParameter(deep);
    child->addChild(grandchild);
    RelativeLayoutParameter* named = RelativeLayoutParameter::create();
    named->setRelativeName("named");
    child->setLayoutParameter(named);
    // A decoy: this widget's own name is "named", but it has no relative parameter. It is added
    // before the child, so a search by widget name would return it first.
    plain->setName("named");
    root->addChild(plain);
    root->addChild(child);
    EXPECT_EQ(seekWidgetByRelativeName(root, "named"), child);
    // The grandchild does carry the name "deep", but it is two levels down and the search does not
    // descend.
    EXPECT_EQ(seekWidgetByRelativeName(root, "deep"), nullptr);
    // The comparison is case-sensitive, and a null root gives null like a name that is not found.
    EXPECT_EQ(seekWidgetByRelativeName(root, "Named"), nullptr);
    EXPECT_EQ(seekWidgetByRelativeName(nullptr, "named"), nullptr);
}
