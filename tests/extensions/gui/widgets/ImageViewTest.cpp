/*
 * Checks how an image view sizes, stretches, tints, flips and copies its image, both as a plain
 * sprite and as a nine-slice. One image with a red and a blue half serves the tests, so that a
 * pixel shows which part of it landed where. Switching nine-slice on or off changes the renderer's
 * type, so the tests ask for the virtual renderer again after each switch and check its type by a
 * cast. Geometry is mostly checked on getters at once, while colours are read after the view has
 * joined the group and a frame has been drawn.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteFrame.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "extensions/gui/nineslice/WKScale9Sprite.h"
#include "extensions/gui/widgets/ImageView.h"
#include "tests/extensions/gui/GuiTestEnv.h"

using namespace wick;
using namespace wick::ui;
using extension::WKScale9Sprite;

namespace {

// 64 x 32: the left half red, the right half blue.
std::vector<uint32_t> halves() {
    std::vector<uint32_t> texels;
    // Rows outside, columns inside: the texels go in row by row, 64 to a row, 2048 in all.
    // Swapping the loops would scramble the halves.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            texels.push_back(x < 32 ? guitest::kRed : guitest::kBlue);
        }
    }
    return texels;
}

void expectSize(const WKSize& got, float w, float h) {
    EXPECT_FLOAT_EQ(got.width, w);
    EXPECT_FLOAT_EQ(got.height, h);
}

class ImageViewTest : public GuiTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GuiTestEnv::SetUp());
        pngTexture("halves.png", 64, 32, halves());
    }
};

}  // namespace

TEST_F(ImageViewTest, ANewViewIsAnEmptySpriteThatTakesItsImagesSize) {
    ImageView* view = ImageView::create();
    ASSERT_NE(view, nullptr);
    // The pointer is kept across the load below, so the scale checks also rely on a plain load
    // filling this same sprite and not replacing it.
    WKSprite* renderer = dynamic_cast<WKSprite*>(view->getVirtualRenderer());
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->getZOrder(), -1);
    EXPECT_EQ(renderer->getTag(), -1);
    EXPECT_EQ(view->getChildrenCount(), 0u);
    EXPECT_TRUE(view->isIgnoreContentAdaptWithSize());
    expectSize(view->getSize(), 0, 0);
    EXPECT_EQ(view->getDescription(), "ImageView");

    view->loadTexture("halves.png", kWidgetTextureImageFile);
    expectSize(view->getSize(), 64, 32);
    EXPECT_FLOAT_EQ(renderer->getScaleX(), 1);
    EXPECT_FLOAT_EQ(renderer->getScaleY(), 1);
    EXPECT_STREQ(view->getTextureFile(), "halves.png");

    view->ignoreContentAdaptWithSize(false);
    view->setSize(WKSize(128, 128));
    // The axes scale apart: 128 / 64 = 2 across and 128 / 32 = 4 down.
    EXPECT_FLOAT_EQ(renderer->getScaleX(), 2);
    EXPECT_FLOAT_EQ(renderer->getScaleY(), 4);
}

TEST_F(ImageViewTest, AStretchedImageCoversExactlyItsRectangle) {
    ImageView* view = ImageView::create();
    view->loadTexture("halves.png", kWidgetTextureImageFile);
    view->ignoreContentAdaptWithSize(false);
    view->setSize(WKSize(128, 128));
    view->setPosition(WKPoint(128, 128));  // anchor (0.5, 0.5): 64..192
    group->addWidget(view);
    frame();
    // Each 32-texel half is drawn 64 pixels wide, so red covers 64 to 127 and blue 128 to 191. The
    // columns tested are the first and last of each half, plus 63 and 192 just outside. The step
    // of 9 samples rows 64, 73 and so on up to 190.
    for (int y = 64; y < 192; y += 9) {
        EXPECT_EQ(pixel(64, y), guitest::kRed) << y;
        EXPECT_EQ(pixel(127, y), guitest::kRed) << y;
        EXPECT_EQ(pixel(128, y), guitest::kBlue) << y;
        EXPECT_EQ(pixel(191, y), guitest::kBlue) << y;
        EXPECT_EQ(pixel(63, y), guitest::kBlack) << y;
        EXPECT_EQ(pixel(192, y), guitest::kBlack) << y;
    }
    // The same test for the top and bottom edges. Inside it only asks for something other than
    // black, since the colour depends on the column.
    for (int x : {64, 100, 191}) {
        EXPECT_NE(pixel(x, 64), guitest::kBlack) << x;
        EXPECT_NE(pixel(x, 191), guitest::kBlack) << x;
        EXPECT_EQ(pixel(x, 63), guitest::kBlack) << x;
        EXPECT_EQ(pixel(x, 192), guitest::kBlack) << x;
    }
    // Tinted and faded through the widget.
    view->setColor(wkc3(0, 0, 128));
    frame();
    // The tint multiplies each channel: blue 255 becomes 128 (0x80), while red is multiplied by 0
    // and the left half turns black.
    EXPECT_EQ(pixel(150, 100), 0x000080FFu);
    EXPECT_EQ(pixel(100, 100), guitest::kBlack);
}

// Scale9 forces ignore size off and remembers the earlier choice; turning
// ignore size on meanwhile is refused.
TEST_F(ImageViewTest, NineSliceTakesTheWidgetSizeAndGivesIgnoreSizeBack) {
    ImageView* view = ImageView::create();
    view->loadTexture("halves.png", kWidgetTextureImageFile);
    view->setScale9Enabled(true);
    WKScale9Sprite* nine = dynamic_cast<WKScale9Sprite*>(view->getVirtualRenderer());
    ASSERT_NE(nine, nullptr);
    EXPECT_FALSE(view->isIgnoreContentAdaptWithSize());
    // The switch itself keeps the size taken from the image. Only the later setSize moves the view
    // and its nine-slice to 100 x 50.
    expectSize(view->getSize(), 64, 32);
    expectSize(nine->getPreferredSize(), 64, 32);
    view->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(view->isIgnoreContentAdaptWithSize());
    view->setSize(WKSize(100, 50));
    expectSize(nine->getPreferredSize(), 100, 50);
    EXPECT_FLOAT_EQ(nine->getAnchorPoint().x, 0.5f);

    view->setScale9Enabled(false);
    EXPECT_TRUE(view->isIgnoreContentAdaptWithSize());
    // With ignore size back on, the 100 x 50 set meanwhile gives way to the image's own size.
    expectSize(view->getSize(), 64, 32);
    EXPECT_NE(dynamic_cast<WKSprite*>(view->getVirtualRenderer()), nullptr);
}

TEST_F(ImageViewTest, FlipsGoToTheSpriteOrMirrorTheNineSlice) {
    ImageView* view = ImageView::create();
    view->loadTexture("halves.png", kWidgetTextureImageFile);
    view->setFlipX(true);
    // This cast holds only while nine-slice is off. The flip set here must survive the switch
    // below, where it shows as a negative scale.
    EXPECT_TRUE(static_cast<WKSprite*>(view->getVirtualRenderer())->isFlipX());
    view->setScale9Enabled(true);
    EXPECT_FLOAT_EQ(view->getVirtualRenderer()->getScaleX(), -1);
    EXPECT_FLOAT_EQ(view->getVirtualRenderer()->getScaleY(), 1);
    view->setFlipY(true);
    EXPECT_FLOAT_EQ(view->getVirtualRenderer()->getScaleY(), -1);

    // Drawn mirrored: blue on the left.
    view->setPosition(WKPoint(128, 128));
    group->addWidget(view);
    frame();
    // The view spans x 96 to 160, so 110 would be red and 146 blue without the flip. The vertical
    // flip cannot show here, as all rows are alike.
    EXPECT_EQ(pixel(110, 128), guitest::kBlue);
    EXPECT_EQ(pixel(146, 128), guitest::kRed);
}

TEST_F(ImageViewTest, CloneOfANineSliceViewKeepsItsImageAndInsets) {
    ImageView* view = ImageView::create();
    view->setScale9Enabled(true);
    view->loadTexture("halves.png", kWidgetTextureImageFile);
    view->setCapInsets(WKRect(4, 4, 20, 10));
    // Unlike the image's 64 x 32, so a copy that only reloaded the image would fail the size
    // checks.
    view->setSize(WKSize(90, 70));
    ImageView* copy = dynamic_cast<ImageView*>(view->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_STREQ(copy->getTextureFile(), "halves.png");
    EXPECT_EQ(copy->getTextureType(), kWidgetTextureImageFile);
    EXPECT_TRUE(copy->getCapInsets().equals(WKRect(4, 4, 20, 10)));
    WKScale9Sprite* nine = dynamic_cast<WKScale9Sprite*>(copy->getVirtualRenderer());
    ASSERT_NE(nine, nullptr);
    // The insets are checked on the view above and on its renderer here, since a copy could store
    // them without applying them.
    EXPECT_TRUE(nine->getCapInsets().equals(WKRect(4, 4, 20, 10)));
    expectSize(copy->getSize(), 90, 70);
    expectSize(nine->getPreferredSize(), 90, 70);
}

TEST_F(ImageViewTest, SpriteFramesLoadAndMissingImagesChangeNothing) {
    WKTexture2D* texture = WKTextureCache::sharedTextureCache()->addImage("halves.png");
    // The frame is the upper half of the blue side: x 32 to 64, y 0 to 16. The name given here is
    // what loadTexture looks up for the sprite frame type.
    WKSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        WKSpriteFrame::createWithTexture(texture, WKRect(32, 0, 32, 16)), "blue-part");
    ImageView* view = ImageView::create();
    view->loadTexture("blue-part", kWidgetTextureSpriteFrame);
    expectSize(view->getSize(), 32, 16);
    EXPECT_EQ(view->getTextureType(), kWidgetTextureSpriteFrame);

    // A file that does not exist, an empty name and a null pointer, one after the other. The size
    // and the drawn pixel must still be those of the blue frame.
    view->loadTexture("missing.png", kWidgetTextureImageFile);
    view->loadTexture("", kWidgetTextureImageFile);
    view->loadTexture(nullptr, kWidgetTextureImageFile);
    expectSize(view->getSize(), 32, 16);
    view->setPosition(WKPoint(100, 100));
    group->addWidget(view);
    frame();
    EXPECT_EQ(pixel(100, 100), guitest::kBlue);
}
