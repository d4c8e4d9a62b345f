/*
 * Follows a percentage from LoadingBar::setPercent to what it changes: the width of the sprite's
 * texture rectangle in plain mode, or the preferred width of the WKScale9Sprite in nine-slice
 * mode. A texture has to be loaded before a percentage counts, because it gives the bar its
 * length. Two images written by the fixture serve the tests: a two-coloured one that shows which
 * part of the bar is visible, and a smaller one that makes a texture change measurable.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/sprites/WKSprite.h"
#include "extensions/gui/nineslice/WKScale9Sprite.h"
#include "extensions/gui/widgets/LoadingBar.h"
#include "tests/extensions/gui/GuiTestEnv.h"

using namespace wick;
using namespace wick::ui;
using extension::WKScale9Sprite;

namespace {

// 200 x 20: the left half red, the right half blue.
std::vector<uint32_t> halves() {
    // Filled row by row, 200 texels to a row, 4000 in all; the order must match the width and
    // height given to pngTexture.
    std::vector<uint32_t> texels;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 200; ++x) {
            texels.push_back(x < 100 ? guitest::kRed : guitest::kBlue);
        }
    }
    return texels;
}

class LoadingBarTest : public GuiTestEnv {
protected:
    void SetUp() override {
        // The base set-up comes first, and if it fails fatally the images are not written.
        ASSERT_NO_FATAL_FAILURE(GuiTestEnv::SetUp());
        pngTexture("bar.png", 200, 20, halves());
        pngTexture("other.png", 100, 10, guitest::solid(100, 10, guitest::kGreen));
    }
};

// Use this in plain mode. In nine-slice mode the virtual renderer is a WKScale9Sprite, which the
// tests reach with a checked dynamic_cast.
WKSprite* spriteOf(LoadingBar* bar) { return static_cast<WKSprite*>(bar->getVirtualRenderer()); }

}  // namespace

TEST_F(LoadingBarTest, PercentagesOutsideTheRangeOrWithoutALengthAreDropped) {
    LoadingBar* bar = LoadingBar::create();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getDescription(), "LoadingBar");
    EXPECT_EQ(bar->getPercent(), 100);
    bar->setPercent(50);
    EXPECT_EQ(bar->getPercent(), 100) << "no length yet";

    bar->loadTexture("bar.png");
    EXPECT_FLOAT_EQ(bar->getTotalLength(), 200);
    EXPECT_FLOAT_EQ(bar->getSize().width, 200);
    EXPECT_FLOAT_EQ(bar->getSize().height, 20);
    struct Case {
        int set;
        int kept;
        float rectWidth;
    };
    // The rows build on one another: 101 and -1 are dropped, not clamped, so both keep the 25 of
    // the first row. The width is the texture's 200 times the percentage, 50 for 25. The closing
    // 25 shows that a full bar can shrink again.
    const Case cases[] = {{25, 25, 50}, {101, 25, 50}, {-1, 25, 50}, {0, 0, 0}, {100, 100, 200}, {25, 25, 50}};
    for (const Case& c : cases) {
        bar->setPercent(c.set);
        EXPECT_EQ(bar->getPercent(), c.kept) << c.set;
        EXPECT_FLOAT_EQ(spriteOf(bar)->getTextureRect().size.width, c.rectWidth) << c.set;
    }

    // Direction right mirrors the sprite and anchors it at its right end.
    bar->setDirection(kLoadingBarRight);
    EXPECT_TRUE(spriteOf(bar)->isFlipX());
    EXPECT_FLOAT_EQ(spriteOf(bar)->getAnchorPoint().x, 1);
    // Positions count from the widget's centre, so the right end of a 200 wide bar is at 100.
    EXPECT_FLOAT_EQ(spriteOf(bar)->getPosition().x, 100);

    // Stretched: the cut stays relative to the texture's width.
    bar->ignoreContentAdaptWithSize(false);
    bar->setSize(WKSize(400, 40));
    EXPECT_FLOAT_EQ(bar->getTotalLength(), 400);
    // The scale is the widget's size over the texture's: 400 / 200 and 40 / 20.
    EXPECT_FLOAT_EQ(spriteOf(bar)->getScaleX(), 2);
    EXPECT_FLOAT_EQ(spriteOf(bar)->getScaleY(), 2);
    bar->setPercent(30);
    // 30 % of the texture's 200, not of the 400 long bar. Drawn at scale 2 the 60 texels cover
    // 120, which is 30 % of the bar.
    EXPECT_FLOAT_EQ(spriteOf(bar)->getTextureRect().size.width, 60);

    // A new texture shows whole until the next percentage; empty names do nothing.
    bar->loadTexture("other.png");
    // 100 is the full width of the new image; the 30 % set before would have cut it to 30.
    EXPECT_FLOAT_EQ(spriteOf(bar)->getTextureRect().size.width, 100);
    bar->loadTexture("");
    bar->loadTexture(nullptr);
    EXPECT_STREQ(bar->getTextureFile(), "other.png");
}

// A quarter filled: the first quarter of the bar from its left end, or
// with direction right the mirrored quarter at its right end.
TEST_F(LoadingBarTest, AQuarterFillsFromTheLeftOrFromTheRight) {
    LoadingBar* bar = LoadingBar::create();
    bar->loadTexture("bar.png");
    bar->setPercent(25);
    bar->setPosition(WKPoint(128, 128));  // spans x 28 .. 228
    group->addWidget(bar);
    frame();
    EXPECT_EQ(pixel(29, 128), guitest::kRed);
    // A quarter of 200 is 50, so the fill runs from 28 to 78, and the probes at 77 and 79 sit on
    // either side of its end.
    EXPECT_EQ(pixel(77, 128), guitest::kRed);
    EXPECT_EQ(pixel(79, 128), guitest::kBlack);
    EXPECT_EQ(pixel(200, 128), guitest::kBlack);
    EXPECT_EQ(pixel(29, 140), guitest::kBlack) << "20 high";

    bar->setDirection(kLoadingBarRight);
    frame();
    EXPECT_EQ(pixel(29, 128), guitest::kBlack);
    EXPECT_EQ(pixel(176, 128), guitest::kBlack);
    // The fill now runs from 178 to 228. It is red although the image's right half is blue,
    // because the image's first quarter is mirrored instead of its last being uncovered. Changing
    // the direction is enough; the percentage isn't set again.
    EXPECT_EQ(pixel(179, 128), guitest::kRed);
    EXPECT_EQ(pixel(227, 128), guitest::kRed);
    EXPECT_EQ(pixel(229, 128), guitest::kBlack);
}

TEST_F(LoadingBarTest, NineSliceStretchesToThePercentageAndGivesIgnoreSizeBack) {
    LoadingBar* bar = LoadingBar::create();
    bar->loadTexture("bar.png");
    bar->setPercent(40);
    bar->setScale9Enabled(true);
    EXPECT_FALSE(bar->isIgnoreContentAdaptWithSize());
    bar->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(bar->isIgnoreContentAdaptWithSize());
    // The percentage was set before this size, so resizing has to apply it again: 40 % of 300 is
    // 120, while the height stays whole.
    bar->setSize(WKSize(300, 30));
    WKScale9Sprite* nine = dynamic_cast<WKScale9Sprite*>(bar->getVirtualRenderer());
    ASSERT_NE(nine, nullptr);
    EXPECT_FLOAT_EQ(nine->getPreferredSize().width, 120);
    EXPECT_FLOAT_EQ(nine->getPreferredSize().height, 30);

    bar->setScale9Enabled(false);
    EXPECT_TRUE(bar->isIgnoreContentAdaptWithSize());
    EXPECT_FLOAT_EQ(bar->getSize().width, 200);
    // Back in plain mode the percentage cuts the texture once more, 40 % of 200.
    EXPECT_FLOAT_EQ(spriteOf(bar)->getTextureRect().size.width, 80);
}

TEST_F(LoadingBarTest, ACloneHasTheSourcesBarPercentageAndDirection) {
    LoadingBar* bar = LoadingBar::create();
    bar->setScale9Enabled(true);
    bar->loadTexture("bar.png");
    bar->setCapInsets(WKRect(10, 5, 180, 10));
    // Nine-slice mode does not take its size from the texture, so the length that the percentage
    // works on is given here: 60 % of 200 is the 120 expected of the copy.
    bar->setSize(WKSize(200, 20));
    bar->setPercent(60);
    bar->setDirection(kLoadingBarRight);
    LoadingBar* copy = dynamic_cast<LoadingBar*>(bar->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_STREQ(copy->getTextureFile(), "bar.png");
    EXPECT_TRUE(copy->getCapInsets().equals(WKRect(10, 5, 180, 10)));
    EXPECT_EQ(copy->getPercent(), 60);
    EXPECT_EQ(copy->getDirection(), kLoadingBarRight);
    WKScale9Sprite* nine = dynamic_cast<WKScale9Sprite*>(copy->getVirtualRenderer());
    ASSERT_NE(nine, nullptr);
    EXPECT_FLOAT_EQ(nine->getPreferredSize().width, 120);
    EXPECT_FLOAT_EQ(nine->getAnchorPoint().x, 1);
}
