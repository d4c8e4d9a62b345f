/*
 * Checks how a Layout keeps its background and clipping in step with its own size and position.
 * The tests set values through the public setters and read the results back from the layout and
 * from its background nodes: a solid or gradient fill at z -2 and an image renderer at z -1.
 * Changing the fill mode or the nine-slice flag swaps those nodes, so a pointer fetched before the
 * change no longer stands for the layout's current background. The clipping tests put their
 * layouts under the fixture's group, because the rectangle is worked out in world coordinates.
 */
#include <gtest/gtest.h>

#include "engine/nodes/WKLayerColor.h"
#include "engine/nodes/WKLayerGradient.h"
#include "engine/sprites/WKSprite.h"
#include "extensions/gui/layout/Layout.h"
#include "extensions/gui/nineslice/WKScale9Sprite.h"
#include "tests/extensions/gui/GuiTestEnv.h"

using namespace wick;
using namespace wick::ui;
using extension::WKScale9Sprite;

namespace {

using LayoutTest = GuiTestEnv;

// The two checks are EXPECTs, so a wrong x does not hide a wrong y. A failure is reported at the
// line in this helper, not at the caller's.
void expectPoint(const WKPoint& got, float x, float y) {
    EXPECT_FLOAT_EQ(got.x, x);
    EXPECT_FLOAT_EQ(got.y, y);
}

void expectSize(const WKSize& got, float w, float h) {
    EXPECT_FLOAT_EQ(got.width, w);
    EXPECT_FLOAT_EQ(got.height, h);
}

}  // namespace

TEST_F(LayoutTest, NewLayoutHasTheDocumentedDefaults) {
    Layout* layout = Layout::create();
    ASSERT_NE(layout, nullptr);
    expectSize(layout->getSize(), 0, 0);
    expectPoint(layout->getAnchorPoint(), 0, 0);
    EXPECT_FALSE(layout->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(layout->getWidgetType(), kWidgetKindContainer);
    EXPECT_EQ(layout->getLayoutType(), kLayoutAbsolute);
    EXPECT_EQ(layout->getBackGroundColorType(), kLayoutColorNone);
    EXPECT_EQ(layout->getBackGroundImageRenderer(), nullptr);
    EXPECT_FALSE(layout->isClippingEnabled());
    EXPECT_EQ(layout->getClippingType(), kLayoutClippingStencil);
    EXPECT_TRUE(layout->isLayoutDirty());
    EXPECT_EQ(layout->getDescription(), "Layout");
    // Its node content size follows its size.
    layout->setSize(WKSize(30, 20));
    // The qualified call goes to the WKNode version even where a derived class overrides it, so
    // this is the size the base node reports.
    expectSize(layout->WKNode::getContentSize(), 30, 20);
}

TEST_F(LayoutTest, AnEmptyBackgroundImageNameChangesNothing) {
    Layout* layout = Layout::create();
    // An empty string and a null pointer both count as no name, here tried once for a file and
    // once for a sprite frame.
    layout->setBackGroundImage("", kWidgetTextureImageFile);
    layout->setBackGroundImage(nullptr, kWidgetTextureSpriteFrame);
    EXPECT_EQ(layout->getBackGroundImageRenderer(), nullptr);
    // EXPECT_STREQ tells a null pointer from an empty string, so the getter has to return a real
    // string even when no image was set.
    EXPECT_STREQ(layout->getBackGroundImageFile(), "");
}

TEST_F(LayoutTest, NineSliceBackgroundWaitsEmptyAtTheOriginUntilAnImageComes) {
    putPNG("bg.png", 30, 30, guitest::solid(30, 30, guitest::kRed));
    Layout* layout = Layout::create();
    layout->setSize(WKSize(200, 100));
    // Switching nine-slice on creates the renderer at once, before there is an image. With no
    // pieces to centre it stays at (0, 0) instead of the layout's middle.
    layout->setBackGroundImageScale9Enabled(true);
    WKScale9Sprite* nine = dynamic_cast<WKScale9Sprite*>(layout->getBackGroundImageRenderer());
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->getBatchNode(), nullptr);
    expectPoint(nine->getPosition(), 0, 0);
    EXPECT_EQ(nine->getZOrder(), -1);
    EXPECT_EQ(nine->getTag(), -1);
    // The background renderer is not counted as a child, so code that goes by the child count does
    // not see it.
    EXPECT_EQ(layout->getChildrenCount(), 0u);

    // The image is loaded into the nine-slice that already exists, so the same pointer stays good.
    // It takes the layout's 200 x 100 as preferred size and moves to the middle, (100, 50).
    layout->setBackGroundImage("bg.png", kWidgetTextureImageFile);
    EXPECT_NE(nine->getBatchNode(), nullptr);
    expectSize(nine->getPreferredSize(), 200, 100);
    expectPoint(nine->getPosition(), 100, 50);

    // Back to a plain sprite, reloaded and centred.
    layout->setBackGroundImageScale9Enabled(false);
    // The flag replaces the renderer object, so nine must not be used from here on. A plain sprite
    // is centred but not stretched: it keeps the image's 30 x 30 in a 200 x 100 layout.
    WKSprite* sprite = dynamic_cast<WKSprite*>(layout->getBackGroundImageRenderer());
    ASSERT_NE(sprite, nullptr);
    expectSize(sprite->getContentSize(), 30, 30);
    expectPoint(sprite->getPosition(), 100, 50);
}

// Values set while a fill does not exist wait for it; each mode change
// removes the old fill and makes the new one from the stored values.
TEST_F(LayoutTest, ColourFillsFollowTheModeWithTheStoredValues) {
    Layout* layout = Layout::create();
    layout->setSize(WKSize(40, 30));
    layout->setBackGroundColor(wkc3(10, 20, 30));
    layout->setBackGroundColorOpacity(128);
    layout->setBackGroundGradientColors(wkc3(1, 2, 3), wkc3(4, 5, 6));
    layout->setBackGroundColorVector(WKPoint(1, 0));
    EXPECT_EQ(layout->getColorLayer(), nullptr);
    EXPECT_EQ(layout->getGradientLayer(), nullptr);

    layout->setBackGroundColorType(kLayoutColorSolid);
    WKLayerColor* solid = layout->getColorLayer();
    ASSERT_NE(solid, nullptr);
    EXPECT_TRUE(wkc3BEqual(solid->getColor(), wkc3(10, 20, 30)));
    EXPECT_EQ(solid->getOpacity(), 128);
    expectSize(solid->getContentSize(), 40, 30);
    EXPECT_EQ(solid->getZOrder(), -2);
    EXPECT_EQ(solid->getParent(), layout);

    layout->setBackGroundColorType(kLayoutColorGradient);
    EXPECT_EQ(layout->getColorLayer(), nullptr);
    // The layout has given up its reference, and the pointer can still be read because the pool
    // has not been drained yet. Draining it before this line would leave solid dangling.
    EXPECT_EQ(solid->retainCount(), 1u);  // only the autorelease pool's
    WKLayerGradient* gradient = layout->getGradientLayer();
    ASSERT_NE(gradient, nullptr);
    EXPECT_TRUE(wkc3BEqual(gradient->getStartColor(), wkc3(1, 2, 3)));
    EXPECT_TRUE(wkc3BEqual(gradient->getEndColor(), wkc3(4, 5, 6)));
    expectPoint(gradient->getVector(), 1, 0);
    EXPECT_EQ(gradient->getOpacity(), 128);
    EXPECT_EQ(gradient->getZOrder(), -2);

    layout->setBackGroundColorType(kLayoutColorNone);
    EXPECT_EQ(layout->getGradientLayer(), nullptr);
    EXPECT_EQ(layout->getColorLayer(), nullptr);
    // A value that matches no fill is stored as given and creates neither layer.
    layout->setBackGroundColorType(7);
    EXPECT_EQ(layout->getBackGroundColorType(), 7);
    EXPECT_EQ(layout->getColorLayer(), nullptr);
    EXPECT_EQ(layout->getGradientLayer(), nullptr);
}

TEST_F(LayoutTest, ResizingRefitsTheFillsAndTheBackgroundImage) {
    putPNG("bg.png", 30, 30, guitest::solid(30, 30, guitest::kRed));
    for (bool nineSlice : {false, true}) {
        SCOPED_TRACE(nineSlice);
        Layout* layout = Layout::create();
        // The size is still 0 x 0 while the image and the fill are made, so the sizes and
        // positions checked below must come from the later setSize.
        layout->setBackGroundImageScale9Enabled(nineSlice);
        layout->setBackGroundImage("bg.png", kWidgetTextureImageFile);
        layout->setBackGroundColorType(kLayoutColorSolid);
        layout->setSize(WKSize(300, 200));
        expectSize(layout->getColorLayer()->getContentSize(), 300, 200);
        // The middle of 300 x 200, for the plain sprite and the nine-slice alike. Their sizes
        // differ: the nine-slice is also stretched to the layout, which is checked separately.
        expectPoint(layout->getBackGroundImageRenderer()->getPosition(), 150, 100);
        if (nineSlice) {
            expectSize(static_cast<WKScale9Sprite*>(layout->getBackGroundImageRenderer())->getPreferredSize(), 300,
                       200);
        }
        // The gradient takes the place of the solid fill, so the second resize tests the other
        // kind of layer.
        layout->setBackGroundColorType(kLayoutColorGradient);
        layout->setSize(WKSize(50, 60));
        expectSize(layout->getGradientLayer()->getContentSize(), 50, 60);
    }
}

TEST_F(LayoutTest, CloneCopiesBackgroundModeAndClippingButNotTheImageTint) {
    putPNG("bg.png", 30, 30, guitest::solid(30, 30, guitest::kRed));
    Layout* source = Layout::create();
    source->setSize(WKSize(80, 60));
    source->setBackGroundImageScale9Enabled(true);
    source->setBackGroundImage("bg.png", kWidgetTextureImageFile);
    source->setBackGroundImageCapInsets(WKRect(5, 5, 10, 10));
    // The image's tint and opacity are set away from their defaults, so that a copy which took
    // them over would show it. The fill's opacity, 77, is a separate value and is copied.
    source->setBackGroundImageColor(wkc3(1, 2, 3));
    source->setBackGroundImageOpacity(9);
    source->setBackGroundColorType(kLayoutColorGradient);
    source->setBackGroundGradientColors(wkc3(7, 8, 9), wkc3(10, 11, 12));
    source->setBackGroundColorOpacity(77);
    source->setBackGroundColorVector(WKPoint(0, 1));
    source->setLayoutType(kLayoutRelative);
    source->setClippingType(kLayoutClippingScissor);
    source->setClippingEnabled(true);

    Layout* copy = dynamic_cast<Layout*>(source->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isBackGroundImageScale9Enabled());
    EXPECT_STREQ(copy->getBackGroundImageFile(), "bg.png");
    EXPECT_TRUE(copy->getBackGroundImageCapInsets().equals(WKRect(5, 5, 10, 10)));
    EXPECT_EQ(copy->getBackGroundColorType(), kLayoutColorGradient);
    ASSERT_NE(copy->getGradientLayer(), nullptr);
    // The values are read from the copy's own gradient layer, which shows that they reached the
    // node and not just the copy's stored settings.
    EXPECT_TRUE(wkc3BEqual(copy->getGradientLayer()->getEndColor(), wkc3(10, 11, 12)));
    EXPECT_EQ(copy->getGradientLayer()->getOpacity(), 77);
    expectPoint(copy->getGradientLayer()->getVector(), 0, 1);
    EXPECT_EQ(copy->getLayoutType(), kLayoutRelative);
    EXPECT_TRUE(copy->isClippingEnabled());
    EXPECT_EQ(copy->getClippingType(), kLayoutClippingScissor);
    expectSize(copy->getSize(), 80, 60);
    WKScale9Sprite* nine = dynamic_cast<WKScale9Sprite*>(copy->getBackGroundImageRenderer());
    ASSERT_NE(nine, nullptr);
    // White and 255 are what an untinted nine-slice reports, so neither (1, 2, 3) nor 9 came
    // across from the source.
    EXPECT_TRUE(wkc3BEqual(nine->getColor(), wkWHITE));
    EXPECT_EQ(nine->getOpacity(), 255);
}

// The clipping rectangle is the layout's world rectangle cut to the
// clipping layouts above it; the clipping parent is found afresh at every
// computation.
TEST_F(LayoutTest, ClippingRectangleIsCutToTheClippingLayoutAbove) {
    Layout* outer = Layout::create();
    outer->setSize(WKSize(100, 100));
    outer->setPosition(WKPoint(50, 50));
    outer->setClippingType(kLayoutClippingScissor);
    outer->setClippingEnabled(true);
    Layout* middle = Layout::create();  // not clipping: the walk goes past it
    middle->setSize(WKSize(10, 10));
    middle->setPosition(WKPoint(10, 10));
    Layout* inner = Layout::create();
    inner->setSize(WKSize(200, 60));
    inner->setPosition(WKPoint(-30, 70));  // world (30, 130)
    inner->setClippingType(kLayoutClippingScissor);
    inner->setClippingEnabled(true);
    middle->addChild(inner);
    outer->addChild(middle);
    group->addWidget(outer);

    // In the world inner covers x 30 to 230 and y 130 to 190, and outer covers 50 to 150 both
    // ways. The overlap is x 50 to 150 and y 130 to 150, which gives (50, 130, 100, 20).
    EXPECT_TRUE(inner->getClippingRect().equals(WKRect(50, 130, 100, 20)));
    // Asked for after the rectangle, because computing the rectangle is what looks up the clipping
    // parent.
    EXPECT_EQ(inner->getClippingParent(), outer);
    EXPECT_TRUE(outer->getClippingRect().equals(WKRect(50, 50, 100, 100)));
    EXPECT_EQ(outer->getClippingParent(), nullptr);

    // Moved out from under the clipping layout, it clips to itself alone.
    inner->retain();
    // Leaving the parent drops the parent's reference, so the retain above keeps inner alive until
    // the group holds it. The release afterwards balances that retain.
    inner->removeFromParent();
    group->addWidget(inner);
    inner->release();
    EXPECT_TRUE(inner->getClippingRect().equals(WKRect(-30, 70, 200, 60)));
    EXPECT_EQ(inner->getClippingParent(), nullptr);

    // Moved in the world, the rectangle follows without any other change.
    inner->setPosition(WKPoint(5, 6));
    EXPECT_TRUE(inner->getClippingRect().equals(WKRect(5, 6, 200, 60)));
}

TEST_F(LayoutTest, TheClippingRectangleStartsAtTheLowerLeftCornerWhateverTheAnchor) {
    Layout* layout = Layout::create();
    layout->setSize(WKSize(100, 40));
    layout->setAnchorPoint(WKPoint(0.5f, 0.5f));
    layout->setPosition(WKPoint(128, 128));
    layout->setClippingType(kLayoutClippingScissor);
    layout->setClippingEnabled(true);
    group->addWidget(layout);
    // Half of 100 x 40 is taken off the position: 128 - 50 = 78 and 128 - 20 = 108. The hit tests
    // below lie one unit inside and one unit outside the left edge at 78.
    EXPECT_TRUE(layout->getClippingRect().equals(WKRect(78, 108, 100, 40)));
    EXPECT_TRUE(layout->hitTest(WKPoint(79, 109)));
    EXPECT_FALSE(layout->hitTest(WKPoint(77, 109)));
}
