/*
 * Checks a sprite that cuts its image into three columns and three rows and stretches the middle
 * ones to reach a wanted size. The tests go from the numbers to the picture: first the cut,
 * position and scale of the pieces, then the drawn pixels. Changes to size or insets are followed
 * by a frame before piece positions and scales are read. Frames stored turned in a sheet are built
 * here as well, since they must look the same as the upright image.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "engine/sprites/WKSpriteFrame.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "extensions/gui/nineslice/WKScale9Sprite.h"
#include "tests/extensions/gui/GuiTestEnv.h"

using namespace wick;
using extension::WKScale9Sprite;

namespace {

// Piece indices, row by row from the top.
enum { kTL, kT, kTR, kL, kC, kR, kBL, kB, kBR };

// A 90 x 60 image of nine 30 x 20 cells, each its own colour; cell (col,
// row) counted from the top left.
const uint32_t kCellColours[3][3] = {
    {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu},
    {0xFFFF00FFu, 0xFF00FFFFu, 0x00FFFFFFu},
    {0x800000FFu, 0x008000FFu, 0x000080FFu},
};

// Texels are pushed row by row from the top, so the order matches kCellColours. Texel (45, 25)
// falls in row 25 / 20 = 1 and column 45 / 30 = 1, the middle cell.
std::vector<uint32_t> cellImage() {
    std::vector<uint32_t> texels;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 90; ++x) {
            texels.push_back(kCellColours[y / 20][x / 30]);
        }
    }
    return texels;
}

// The same image stored a quarter turn clockwise at (ox, oy) of a white
// sheet: its left column becomes the stored block's top row, read right to
// left.
std::vector<uint32_t> rotatedSheet(int sheetW, int sheetH, int ox, int oy) {
    // White is not one of the cell colours, so a piece that reads outside the stored block shows
    // up as a wrong pixel.
    std::vector<uint32_t> sheet(static_cast<size_t>(sheetW * sheetH), 0xFFFFFFFFu);
    const std::vector<uint32_t> image = cellImage();
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 90; ++x) {
            // The stored block is 60 wide and 90 high, and the sheet must have room for it at (ox,
            // oy). With the offset (10, 20), the image's top left texel lands at (69, 20) and its
            // bottom left texel at (10, 20).
            const int sx = ox + 59 - y;
            const int sy = oy + x;
            sheet[static_cast<size_t>(sy * sheetW + sx)] = image[static_cast<size_t>(y * 90 + x)];
        }
    }
    return sheet;
}

void expectPiece(WKSprite* piece, float x, float y, float scaleX, float scaleY) {
    // A failed ASSERT leaves this helper before the null piece is read, but the calling test
    // carries on.
    ASSERT_NE(piece, nullptr);
    EXPECT_FLOAT_EQ(piece->getPosition().x, x);
    EXPECT_FLOAT_EQ(piece->getPosition().y, y);
    EXPECT_FLOAT_EQ(piece->getScaleX(), scaleX);
    EXPECT_FLOAT_EQ(piece->getScaleY(), scaleY);
}

void expectRect(const WKRect& got, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(got.origin.x, x);
    EXPECT_FLOAT_EQ(got.origin.y, y);
    EXPECT_FLOAT_EQ(got.size.width, w);
    EXPECT_FLOAT_EQ(got.size.height, h);
}

class Scale9Test : public GuiTestEnv {
protected:
    // A nine-slice of an image in the running scene, stretched and drawn once.
    WKScale9Sprite* stretched(const char* file, const WKRect& insets, const WKSize& size) {
        WKScale9Sprite* sprite = WKScale9Sprite::create();
        // ASSERT macros need a function that returns void, so a failed load is recorded here and
        // the helper goes on.
        EXPECT_TRUE(sprite->initWithFileCapInsets(insets, file));
        sprite->setPreferredSize(size);
        scene->addChild(sprite);
        // Draws once so that the pieces stand in their final places when the caller reads them.
        frame();
        return sprite;
    }
};

}  // namespace

TEST_F(Scale9Test, AnEmptySpriteHasNoPiecesAndDrawsNothing) {
    WKScale9Sprite* sprite = WKScale9Sprite::create();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getBatchNode(), nullptr);
    EXPECT_EQ(sprite->getPiece(kC), nullptr);
    EXPECT_FLOAT_EQ(sprite->getContentSize().width, 0);
    EXPECT_FLOAT_EQ(sprite->getAnchorPoint().x, 0);
    // Colour and opacity before an image are dropped.
    sprite->setColor(wkc3(1, 2, 3));
    sprite->setOpacity(4);
    // Insets given before an image are dropped as well, so the getter still returns the zero
    // rectangle.
    sprite->setCapInsets(WKRect(1, 1, 1, 1));
    EXPECT_TRUE(wkc3BEqual(sprite->getColor(), wkWHITE));
    EXPECT_EQ(sprite->getOpacity(), 255);
    EXPECT_TRUE(sprite->getCapInsets().equals(WKRectZero));
    // A size can be set without an image. The frame then has to cope with a sprite that has a size
    // but no pieces.
    sprite->setPreferredSize(WKSize(50, 50));
    scene->addChild(sprite);
    frame();
    EXPECT_EQ(pixel(10, 10), guitest::kBlack);
}

// Where the nine pieces go and how they stretch, for the default thirds,
// given insets, a size below the caps, a centre of no width and insets
// reaching outside the image (pulled into it: no negative piece).
TEST_F(Scale9Test, PiecesArePlacedAndScaledForTheContentSize) {
    putPNG("cells.png", 90, 60, cellImage());
    putPNG("square.png", 40, 40, guitest::solid(40, 40, guitest::kRed));
    struct Case {
        const char* name;
        const char* file;
        WKRect insets;
        WKSize size;
        WKRect used;                  // the insets the build cut with
        // The scale is the room left between the caps divided by the centre's own size. For the
        // thirds at 150 x 100 that is (150 - 60) / 30 = 3 across and (100 - 40) / 20 = 3 down.
        float centreScaleX, centreScaleY;
        // A piece's position is its lower left corner. The centre needs no entry, as it shares its
        // x with the top piece and its y with the right piece.
        WKPoint topRight, top, right;  // positions
    };
    // At 20 wide the caps need 60, so the centre gets (20 - 60) / 30 = -4/3 and the right column
    // starts at 30 - 40 = -10. A centre of no width gets scale 0 instead of a division by zero,
    // and the right column then starts right after the left cap, at 40. Insets from x 80 to 130
    // and y -5 to 95 are cut to 80 to 90 and 0 to 60, which leaves the top and right caps empty.
    const Case cases[] = {
        {"thirds stretched", "cells.png", WKRectZero, WKSize(150, 100), WKRect(30, 20, 30, 20), 3, 3,
         WKPoint(120, 80), WKPoint(30, 80), WKPoint(120, 20)},
        {"given insets at their own size", "square.png", WKRect(10, 10, 20, 20), WKSize(40, 40),
         WKRect(10, 10, 20, 20), 1, 1, WKPoint(30, 30), WKPoint(10, 30), WKPoint(30, 10)},
        {"narrower than the caps", "cells.png", WKRectZero, WKSize(20, 60), WKRect(30, 20, 30, 20), -4.0f / 3, 1,
         WKPoint(-10, 40), WKPoint(30, 40), WKPoint(-10, 20)},
        {"no centre column", "cells.png", WKRect(40, 20, 0, 20), WKSize(150, 100), WKRect(40, 20, 0, 20), 0, 3,
         WKPoint(40, 80), WKPoint(40, 80), WKPoint(40, 20)},
        {"insets outside the image", "cells.png", WKRect(80, -5, 50, 100), WKSize(90, 60), WKRect(80, 0, 10, 60), 1,
         1, WKPoint(90, 60), WKPoint(80, 60), WKPoint(90, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WKScale9Sprite* sprite = stretched(c.file, c.insets, c.size);
        const WKRect& used = sprite->getCapInsetsInternal();
        expectRect(used, c.used.origin.x, c.used.origin.y, c.used.size.width, c.used.size.height);
        for (int i = 0; i < 9; ++i) {
            ASSERT_NE(sprite->getPiece(i), nullptr);
            EXPECT_GE(sprite->getPiece(i)->getContentSize().width, 0.0f) << i;
            EXPECT_GE(sprite->getPiece(i)->getContentSize().height, 0.0f) << i;
            // Catches a division by a centre of zero width, which would give an infinite or
            // undefined scale.
            EXPECT_TRUE(std::isfinite(sprite->getPiece(i)->getScaleX())) << i;
            EXPECT_TRUE(std::isfinite(sprite->getPiece(i)->getScaleY())) << i;
        }
        expectPiece(sprite->getPiece(kC), c.top.x, c.right.y, c.centreScaleX, c.centreScaleY);
        expectPiece(sprite->getPiece(kBL), 0, 0, 1, 1);
        expectPiece(sprite->getPiece(kTR), c.topRight.x, c.topRight.y, 1, 1);
        expectPiece(sprite->getPiece(kT), c.top.x, c.top.y, c.centreScaleX, 1);
        expectPiece(sprite->getPiece(kR), c.right.x, c.right.y, 1, c.centreScaleY);
        // The anchor is the middle once an image is loaded, while an empty sprite has it at 0.
        EXPECT_FLOAT_EQ(sprite->getAnchorPoint().x, 0.5f);
        // Takes the sprite out of the scene so that the next case is drawn without it.
        scene->removeChild(sprite);
    }
}

TEST_F(Scale9Test, NewInsetsRebuildAtTheStretchedSize) {
    putPNG("square.png", 40, 40, guitest::solid(40, 40, guitest::kRed));
    WKScale9Sprite* sprite = stretched("square.png", WKRectZero, WKSize(200, 50));
    sprite->setColor(wkc3(10, 20, 30));
    sprite->setOpacity(40);
    sprite->setCapInsets(WKRect(5, 5, 30, 30));
    EXPECT_FLOAT_EQ(sprite->getContentSize().width, 200);
    EXPECT_FLOAT_EQ(sprite->getContentSize().height, 50);
    // The rebuild sets the preferred size back to the image's 40, while the content size stays at
    // the stretched 200 x 50. The two getters disagree after new insets.
    EXPECT_FLOAT_EQ(sprite->getPreferredSize().width, 40);
    EXPECT_FLOAT_EQ(sprite->getOriginalSize().height, 40);
    EXPECT_TRUE(sprite->getCapInsets().equals(WKRect(5, 5, 30, 30)));
    // The rebuilt pieces keep the sprite's colour and opacity.
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(wkc3BEqual(sprite->getPiece(i)->getColor(), wkc3(10, 20, 30))) << i;
        EXPECT_EQ(sprite->getPiece(i)->getOpacity(), 40) << i;
    }
    frame();
    // Caps of 5 on each side leave 200 - 10 = 190 and 50 - 10 = 40 for a centre that is 30 x 30 in
    // the image.
    expectPiece(sprite->getPiece(kC), 5, 5, 190.0f / 30, 40.0f / 30);
}

TEST_F(Scale9Test, FourInsetValuesMakeTheCapInsets) {
    putPNG("square.png", 40, 40, guitest::solid(40, 40, guitest::kRed));
    WKScale9Sprite* sprite = stretched("square.png", WKRectZero, WKSize(40, 40));
    sprite->setInsetLeft(5);
    // The insets not yet set count as 0, so one value already makes a full rectangle: 40 - 5 = 35
    // wide and 40 high.
    expectRect(sprite->getCapInsets(), 5, 0, 35, 40);
    sprite->setInsetTop(2);
    sprite->setInsetRight(3);
    sprite->setInsetBottom(4);
    // Left and top give the origin (5, 2), with y counted from the top. The size is what remains
    // of the image: 40 - 5 - 3 = 32 and 40 - 2 - 4 = 34.
    expectRect(sprite->getCapInsets(), 5, 2, 32, 34);
    EXPECT_FLOAT_EQ(sprite->getInsetBottom(), 4);
    for (auto set : {&WKScale9Sprite::setInsetLeft, &WKScale9Sprite::setInsetTop, &WKScale9Sprite::setInsetRight,
                     &WKScale9Sprite::setInsetBottom}) {
        (sprite->*set)(0);
    }
    // Four zeros make the zero rectangle, which stands for no insets. The cut therefore goes back
    // to thirds of the 40 x 40 image.
    EXPECT_TRUE(sprite->getCapInsets().equals(WKRectZero));
    expectRect(sprite->getCapInsetsInternal(), 40.0f / 3, 40.0f / 3, 40.0f / 3, 40.0f / 3);
}

// A frame stored rotated: each piece takes its texels from where its
// rectangle lies in the turned image, and is drawn turned back.
TEST_F(Scale9Test, RotatedFramePiecesTakeTheirTexelsFromTheTurnedImage) {
    WKTexture2D* sheet = pngTexture("sheet.png", 256, 256, guitest::solid(256, 256, guitest::kWhite));
    WKSpriteFrame* frame =
        WKSpriteFrame::createWithTextureRotated(sheet, WKRect(100, 200, 30, 60), true, WKPointZero, WKSize(30, 60));
    WKScale9Sprite* sprite = WKScale9Sprite::create();
    ASSERT_TRUE(sprite->initWithSpriteFrame(frame));
    EXPECT_TRUE(sprite->isSpriteFrameRotated());
    struct Case {
        int piece;
        float x, y;
    };
    // The image's top row is the right end of the stored block, so the top left piece starts at x
    // 100 + 40 = 140. The centre lies 20 further left and 10 further along y, and the bottom right
    // piece the same step beyond that.
    for (const Case& c : {Case{kTL, 140, 200}, Case{kC, 120, 210}, Case{kBR, 100, 220}}) {
        SCOPED_TRACE(c.piece);
        WKSprite* piece = sprite->getPiece(c.piece);
        // The size stays upright, 10 x 20, although the piece covers 20 x 10 texels of the sheet.
        // The rotated flag carries the difference.
        expectRect(piece->getTextureRect(), c.x, c.y, 10, 20);
        EXPECT_TRUE(piece->isTextureRectRotated());
    }
    // Insets from the four values follow the turn.
    sprite->setInsetLeft(1);
    sprite->setInsetTop(2);
    sprite->setInsetRight(3);
    sprite->setInsetBottom(4);
    expectRect(sprite->getCapInsets(), 4, 1, 26, 54);
}

TEST_F(Scale9Test, ASpriteFrameResetsTheInsetsAndTheSize) {
    WKTexture2D* texture = pngTexture("square.png", 40, 40, guitest::solid(40, 40, guitest::kRed));
    WKScale9Sprite* sprite = stretched("square.png", WKRectZero, WKSize(100, 100));
    // Set to something other than 0 so that the reset by the new frame can be seen.
    sprite->setInsetLeft(5);
    sprite->setSpriteFrame(WKSpriteFrame::createWithTexture(texture, WKRect(0, 0, 20, 10)));
    EXPECT_FLOAT_EQ(sprite->getInsetLeft(), 0);
    EXPECT_TRUE(sprite->getCapInsets().equals(WKRectZero));
    EXPECT_FLOAT_EQ(sprite->getContentSize().width, 20);
    EXPECT_FLOAT_EQ(sprite->getPreferredSize().height, 10);
}

// An image or frame that cannot be had changes nothing.
TEST_F(Scale9Test, AMissingImageLeavesTheSpriteAsItWas) {
    WKScale9Sprite* empty = WKScale9Sprite::create();
    EXPECT_FALSE(empty->initWithFile("missing.png"));
    EXPECT_FALSE(empty->initWithSpriteFrameName("missing"));
    EXPECT_FALSE(empty->initWithSpriteFrameName(nullptr));
    EXPECT_EQ(empty->getBatchNode(), nullptr);

    putPNG("square.png", 40, 40, guitest::solid(40, 40, guitest::kRed));
    WKScale9Sprite* sprite = stretched("square.png", WKRectZero, WKSize(80, 80));
    // The batch and centre pointers are kept to show that a failed load does not rebuild the
    // sprite with equal-looking pieces.
    WKSpriteBatchNode* batch = sprite->getBatchNode();
    WKSprite* centre = sprite->getPiece(kC);
    EXPECT_FALSE(sprite->initWithFile("missing.png"));
    EXPECT_FALSE(sprite->initWithSpriteFrameName("missing"));
    EXPECT_EQ(sprite->getBatchNode(), batch);
    EXPECT_EQ(sprite->getPiece(kC), centre);
    EXPECT_FLOAT_EQ(sprite->getContentSize().width, 80);
    frame();
    EXPECT_EQ(pixel(10, 10), guitest::kRed);  // centred on the origin, 80 x 80
}

// Drawn: the corners stay 30 x 20 pixels, the edges and the centre stretch,
// and a frame stored rotated in a sheet draws the very same pixels.
TEST_F(Scale9Test, StretchedImageKeepsItsCornersAndTheRotatedFrameMatches) {
    pngTexture("cells.png", 90, 60, cellImage());
    WKTexture2D* sheet = pngTexture("sheet.png", 128, 128, rotatedSheet(128, 128, 10, 20));
    // The frame has to be in the shared cache under this name before the second variant asks for
    // it. Its size is given upright, 90 x 60, though the sheet holds it as 60 x 90.
    WKSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        WKSpriteFrame::createWithTextureRotated(sheet, WKRect(10, 20, 90, 60), true, WKPointZero, WKSize(90, 60)),
        "cells-rotated");

    std::vector<uint32_t> frames[2];
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant ? "rotated frame" : "file");
        WKScale9Sprite* sprite = WKScale9Sprite::create();
        ASSERT_TRUE(variant ? sprite->initWithSpriteFrameName("cells-rotated") : sprite->initWithFile("cells.png"));
        sprite->setPreferredSize(WKSize(150, 100));
        sprite->setPosition(WKPoint(128, 128));  // covers 53..203 x 78..178
        scene->addChild(sprite);
        frame();
        // The region is the 150 x 100 sprite plus one pixel on each side, so the final comparison
        // also covers what lies just outside its edges.
        frames[variant] = wktest::readPixels(host, 52, 77, 152, 102);
        // Columns 30, 90, 30 wide and rows (from the top) 20, 60, 20 high.
        for (int y = 0; y < 100; ++y) {
            // Here y counts up from the bottom of the sprite while the colour table starts at the
            // top, so the highest 20 lines, from 80 on, are row 0.
            const int row = y >= 80 ? 0 : y >= 20 ? 1 : 2;
            for (int x = 0; x < 150; ++x) {
                const int col = x < 30 ? 0 : x < 120 ? 1 : 2;
                const uint32_t got = pixel(53 + x, 78 + y);
                if (got != kCellColours[row][col]) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " is 0x" << wktest::hex(got);
                    // Ends the outer loop too, once the break has left the inner one. A wholly
                    // wrong picture then gives one message instead of up to 15000.
                    y = 100;
                    break;
                }
            }
        }
        // The four points lie one pixel beyond the left, right, bottom and top edges, so a sprite
        // drawn too large or shifted is caught.
        EXPECT_EQ(pixel(52, 128), guitest::kBlack);
        EXPECT_EQ(pixel(203, 128), guitest::kBlack);
        EXPECT_EQ(pixel(128, 77), guitest::kBlack);
        EXPECT_EQ(pixel(128, 178), guitest::kBlack);
        scene->removeChild(sprite);
    }
    // Both variants were drawn at the same place and size, so the pixels must match exactly, with
    // no tolerance for filtering at the turned edges.
    EXPECT_EQ(frames[0], frames[1]);
}
