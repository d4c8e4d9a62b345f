#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/WKDrawCounter.h"
#include "engine/base/WKLog.h"
#include "tests/support/SpriteTestEnv.h"
#include "engine/sprites/WKAnimation.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "engine/sprites/WKSpriteFrame.h"

using namespace wick;
using texturetest::hex;
using texturetest::nearColour;

namespace {

using SpriteAlone = SpriteGLTest;

const int kW = 4;
const int kH = 3;

// Texel (x, y) of the 4 x 3 test image, y counted from the top.
uint32_t imageTexel(int x, int y) { return spritetest::palette()[static_cast<size_t>(y * kW + x)]; }

// A sheet of sheetW x sheetH white texels holding the test image at (ox, oy),
// either as it is or turned 90 degrees clockwise (then 3 wide and 4 high).
std::vector<uint32_t> sheetWithImage(int sheetW, int sheetH, int ox, int oy, bool rotated) {
    std::vector<uint32_t> sheet(static_cast<size_t>(sheetW * sheetH), 0xFFFFFFFFu);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Clockwise: the image's left column becomes the sheet's top row, read right to left.
            const int sx = rotated ? kH - 1 - y : x;
            const int sy = rotated ? x : y;
            sheet[static_cast<size_t>((oy + sy) * sheetW + ox + sx)] = imageTexel(x, y);
        }
    }
    return sheet;
}

bool sameQuad(const wkV3F_C4B_T2F_Quad& a, const wkV3F_C4B_T2F_Quad& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

}  // namespace

// The decoded file shows at the sprite's place, first row of the file at the
// top, every texel where it belongs; one draw call.
TEST_F(SpriteAlone, FileSpriteDrawsItsTexelsInPlace) {
    pngTexture("img.png", kW, kH, spritetest::palette());
    WKSprite* sprite = WKSprite::createWithFile("img.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize().width, 4.0f);
    EXPECT_EQ(sprite->getContentSize().height, 3.0f);
    EXPECT_EQ(sprite->getAtlasIndex(), 0xFFFFFFFFu);
    EXPECT_EQ(sprite->getBatchNode(), nullptr);

    sprite->setScale(8.0f);
    sprite->setPosition(WKPoint(100.0f, 100.0f));  // anchor (0.5, 0.5): lower left at (84, 88)
    const unsigned int draws = g_uNumberOfDraws;
    sprite->visit();
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);

    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const uint32_t got = pixel(84 + 8 * x + 4, 88 + 8 * (kH - 1 - y) + 4);
            EXPECT_EQ(got, imageTexel(x, y)) << "texel " << x << "," << y << " got " << hex(got);
        }
    }
    EXPECT_EQ(pixel(83, 100), kClear);
    EXPECT_EQ(pixel(116, 100), kClear);
    EXPECT_EQ(pixel(100, 87), kClear);
    EXPECT_EQ(pixel(100, 112), kClear);
}

// A frame of a sheet, stored as it is or turned, shown with every flip: the
// image always appears upright, mirrored as asked; flipping back restores
// the quad exactly.
TEST_F(SpriteAlone, SheetFramesWithFlipsShowTheImageMirroredAsAsked) {
    struct Case {
        bool rotated, flipX, flipY;
    };
    const Case cases[] = {{false, false, false}, {false, true, false}, {false, false, true}, {false, true, true},
                          {true, false, false},  {true, true, false},  {true, false, true},  {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotated " << c.rotated << " flipX " << c.flipX << " flipY " << c.flipY);
        clear();
        const std::string name = c.rotated ? "rot.png" : "flat.png";
        const int sheetW = 6, sheetH = 6;
        WKTexture2D* texture = pngTexture(name, sheetW, sheetH, sheetWithImage(sheetW, sheetH, 1, 2, c.rotated));
        ASSERT_NE(texture, nullptr);
        // The rect is the image's own size; a turned one covers 3 x 4 texels of the sheet.
        WKSpriteFrame* frame = WKSpriteFrame::createWithTextureRotated(texture, WKRect(1, 2, kW, kH), c.rotated,
                                                                       WKPointZero, WKSize(kW, kH));
        WKSprite* sprite = WKSprite::createWithSpriteFrame(frame);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->isTextureRectRotated(), c.rotated);
        EXPECT_TRUE(sprite->getContentSize().equals(WKSize(kW, kH)));
        const wkV3F_C4B_T2F_Quad unflipped = sprite->getQuad();

        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        sprite->setScale(8.0f);
        sprite->setPosition(WKPoint(100.0f, 100.0f));
        sprite->visit();
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const uint32_t want = imageTexel(c.flipX ? kW - 1 - x : x, c.flipY ? kH - 1 - y : y);
                const uint32_t got = pixel(84 + 8 * x + 4, 88 + 8 * (kH - 1 - y) + 4);
                EXPECT_EQ(got, want) << "screen texel " << x << "," << y << " got " << hex(got);
            }
        }
        sprite->setFlipX(false);
        sprite->setFlipY(false);
        EXPECT_TRUE(sameQuad(sprite->getQuad(), unflipped));
    }
}

TEST_F(SpriteAlone, TextureRectShowsOnlyThatPartOfTheFile) {
    pngTexture("img.png", kW, kH, spritetest::palette());
    WKSprite* sprite = WKSprite::createWithFileRect("img.png", WKRect(1, 1, 2, 2));
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->getContentSize().equals(WKSize(2, 2)));
    sprite->setAnchorPoint(WKPointZero);
    sprite->setScale(8.0f);
    sprite->setPosition(WKPoint(40.0f, 40.0f));
    sprite->visit();
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(pixel(40 + 8 * x + 4, 40 + 8 * (1 - y) + 4), imageTexel(1 + x, 1 + y)) << x << "," << y;
        }
    }
    EXPECT_EQ(pixel(40 + 16 + 1, 44), kClear);
}

// Premultiplied textures take colours premultiplied by the opacity and
// (ONE, ONE_MINUS_SRC_ALPHA); others take straight colours and
// (SRC_ALPHA, ONE_MINUS_SRC_ALPHA). Either way the screen shows the same.
TEST_F(SpriteAlone, ColourAndOpacityFollowTheTexturesAlpha) {
    WKTexture2D* png = pngTexture("white.png", 2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu));
    ASSERT_NE(png, nullptr);
    ASSERT_TRUE(png->hasPremultipliedAlpha());
    WKTexture2D* raw = WKSprite::whiteTexture();
    ASSERT_NE(raw, nullptr);
    ASSERT_FALSE(raw->hasPremultipliedAlpha());

    struct Case {
        WKTexture2D* texture;
        wkColor3B colour;
        uint8_t opacity;
        wkColor4B quadColour;
        uint32_t screenRGB;
    };
    const Case cases[] = {
        {png, {255, 255, 255}, 255, {255, 255, 255, 255}, 0xFFFFFF},
        {png, {255, 255, 255}, 128, {128, 128, 128, 128}, 0x808080},
        {png, {128, 128, 128}, 128, {64, 64, 64, 128}, 0x404040},  // 128 * 128/255 = 64.25, truncated
        {png, {255, 0, 0}, 255, {255, 0, 0, 255}, 0xFF0000},
        {raw, {255, 255, 255}, 255, {255, 255, 255, 255}, 0xFFFFFF},
        {raw, {255, 255, 255}, 128, {255, 255, 255, 128}, 0x808080},
        {raw, {128, 128, 128}, 128, {128, 128, 128, 128}, 0x404040},
        {raw, {0, 0, 255}, 255, {0, 0, 255, 255}, 0x0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "premultiplied " << c.texture->hasPremultipliedAlpha() << " opacity "
                                        << int(c.opacity) << " colour " << int(c.colour.r));
        clear();
        WKSprite* sprite = WKSprite::createWithTextureRect(c.texture, WKRect(0, 0, 2, 2));
        ASSERT_NE(sprite, nullptr);
        const bool premultiplied = c.texture->hasPremultipliedAlpha();
        EXPECT_EQ(sprite->isOpacityModifyRGB(), premultiplied);
        EXPECT_EQ(sprite->getBlendFunc().src, premultiplied ? 1u : 770u);
        EXPECT_EQ(sprite->getBlendFunc().dst, 771u);
        sprite->setColor(c.colour);
        sprite->setOpacity(c.opacity);
        const wkColor4B q = sprite->getQuad().tl.colors;
        EXPECT_EQ(int(q.r), int(c.quadColour.r));
        EXPECT_EQ(int(q.g), int(c.quadColour.g));
        EXPECT_EQ(int(q.b), int(c.quadColour.b));
        EXPECT_EQ(int(q.a), int(c.quadColour.a));
        const wkV3F_C4B_T2F_Quad& quad = sprite->getQuad();
        EXPECT_EQ(std::memcmp(&quad.bl.colors, &q, 4), 0);
        EXPECT_EQ(std::memcmp(&quad.br.colors, &q, 4), 0);
        EXPECT_EQ(std::memcmp(&quad.tr.colors, &q, 4), 0);

        sprite->setScale(10.0f);
        sprite->setPosition(WKPoint(60.0f, 60.0f));
        sprite->visit();
        const uint32_t got = pixel(60, 60) >> 8;
        EXPECT_TRUE(nearColour(got, c.screenRGB)) << hex(got);
    }
}

// With no texture the sprite draws the cached 2 x 2 white texture stretched
// over its rect, tinted by its colour.
TEST_F(SpriteAlone, NoTextureMeansTheSharedWhiteTexture) {
    WKSprite* a = WKSprite::create();
    ASSERT_NE(a, nullptr);
    WKTexture2D* white = WKTextureCache::sharedTextureCache()->textureForKey("wk_2x2_white_image");
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(a->getTexture(), white);
    EXPECT_EQ(white->getPixelsWide(), 2u);
    EXPECT_EQ(white->getPixelsHigh(), 2u);
    EXPECT_TRUE(a->getContentSize().equals(WKSizeZero));
    WKSprite* b = WKSprite::createWithTexture(nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getTexture(), white);
    EXPECT_EQ(WKTextureCache::sharedTextureCache()->getTextureCount(), 1u);

    a->setTextureRect(WKRect(0, 0, 20, 10));
    a->setColor(wkc3(0, 0, 255));
    a->setAnchorPoint(WKPointZero);
    a->setPosition(WKPoint(30.0f, 40.0f));
    a->visit();
    EXPECT_EQ(pixel(30, 40), 0x0000FFFFu);
    EXPECT_EQ(pixel(49, 49), 0x0000FFFFu);
    EXPECT_EQ(pixel(50, 45), kClear);
    EXPECT_EQ(pixel(40, 50), kClear);

    // A null texture given later is the white one again.
    WKTexture2D* png = pngTexture("img.png", kW, kH, spritetest::palette());
    a->setTexture(png);
    EXPECT_EQ(a->getTexture(), png);
    a->setTexture(nullptr);
    EXPECT_EQ(a->getTexture(), white);
}

// A trimmed frame's rect sits in its untrimmed box shifted by the trim
// offset from the centre; flip X mirrors the shift.
TEST_F(SpriteAlone, TrimmedFrameIsPlacedByItsOffset) {
    WKTexture2D* texture = pngTexture("img.png", kW, kH, spritetest::palette());
    WKSpriteFrame* frame = WKSpriteFrame::createWithTextureRotated(texture, WKRect(0, 0, kW, kH), false,
                                                                   WKPoint(3, -2), WKSize(20, 7));
    WKSprite* sprite = WKSprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->getContentSize().equals(WKSize(20, 7)));
    // x: 3 + (20 - 4) / 2 = 11; y: -2 + (7 - 3) / 2 = 0.
    EXPECT_TRUE(sprite->getOffsetPosition().equals(WKPoint(11, 0)));
    const wkV3F_C4B_T2F_Quad& q = sprite->getQuad();
    EXPECT_EQ(q.bl.vertices.x, 11.0f);
    EXPECT_EQ(q.bl.vertices.y, 0.0f);
    EXPECT_EQ(q.tr.vertices.x, 15.0f);
    EXPECT_EQ(q.tr.vertices.y, 3.0f);

    sprite->setAnchorPoint(WKPointZero);
    sprite->setPosition(WKPoint(100.0f, 100.0f));
    sprite->visit();
    EXPECT_EQ(pixel(111, 102), imageTexel(0, 0));
    EXPECT_EQ(pixel(114, 100), imageTexel(3, 2));
    EXPECT_EQ(pixel(110, 101), kClear);

    sprite->setFlipX(true);
    // x: -3 + 8 = 5.
    EXPECT_TRUE(sprite->getOffsetPosition().equals(WKPoint(5, 0)));
    clear();
    sprite->visit();
    EXPECT_EQ(pixel(105, 102), imageTexel(3, 0));
    EXPECT_EQ(pixel(111, 102), kClear);
}

TEST_F(SpriteAlone, DisplayFrameRoundTrips) {
    WKTexture2D* texture = pngTexture("img.png", kW, kH, spritetest::palette());
    WKSpriteFrame* left = WKSpriteFrame::createWithTexture(texture, WKRect(0, 0, 2, 3));
    WKSpriteFrame* right = WKSpriteFrame::createWithTextureRotated(texture, WKRect(2, 0, 2, 3), false,
                                                                   WKPoint(1, 0), WKSize(4, 3));
    WKSprite* sprite = WKSprite::createWithSpriteFrame(left);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isFrameDisplayed(left));
    EXPECT_FALSE(sprite->isFrameDisplayed(right));
    EXPECT_FALSE(sprite->isFrameDisplayed(nullptr));

    sprite->setDisplayFrame(right);
    EXPECT_TRUE(sprite->isFrameDisplayed(right));
    WKSpriteFrame* shown = sprite->displayFrame();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getTexture(), texture);
    EXPECT_TRUE(shown->getRect().equals(right->getRect()));
    EXPECT_TRUE(shown->getOffset().equals(right->getOffset()));
    EXPECT_TRUE(shown->getOriginalSize().equals(right->getOriginalSize()));
    EXPECT_FALSE(shown->isRotated());

    // What displayFrame describes, shown on another sprite, is the same picture.
    WKSprite* other = WKSprite::create();
    other->setDisplayFrame(shown);
    EXPECT_TRUE(other->isFrameDisplayed(right));
    EXPECT_TRUE(sameQuad(other->getQuad(), sprite->getQuad()));

    // A null frame changes nothing.
    sprite->setDisplayFrame(nullptr);
    EXPECT_TRUE(sprite->isFrameDisplayed(right));
}

TEST_F(SpriteAlone, FrameOfANamedAnimation) {
    WKTexture2D* texture = pngTexture("img.png", kW, kH, spritetest::palette());
    WKSpriteFrame* a = WKSpriteFrame::createWithTexture(texture, WKRect(0, 0, 1, 1));
    WKSpriteFrame* b = WKSpriteFrame::createWithTexture(texture, WKRect(1, 0, 1, 1));
    WKAnimation* walk = WKAnimation::create();
    walk->addSpriteFrame(a);
    walk->addSpriteFrame(b);
    WKAnimationCache::sharedAnimationCache()->addAnimation(walk, "walk");

    WKSprite* sprite = WKSprite::createWithSpriteFrame(a);
    sprite->setDisplayFrameWithAnimationName("walk", 1);
    EXPECT_TRUE(sprite->isFrameDisplayed(b));
    // Unknown names and indices past the frames are logged and change nothing.
    sprite->setDisplayFrameWithAnimationName("run", 0);
    sprite->setDisplayFrameWithAnimationName("walk", 2);
    sprite->setDisplayFrameWithAnimationName("walk", -1);
    sprite->setDisplayFrameWithAnimationName(nullptr, 0);
    EXPECT_TRUE(sprite->isFrameDisplayed(b));
}

TEST_F(SpriteAlone, MissingImagesAndFramesGiveNull) {
    EXPECT_EQ(WKSprite::createWithFile("no/such.png"), nullptr);
    EXPECT_EQ(WKSprite::createWithFile(nullptr), nullptr);
    EXPECT_EQ(WKSprite::createWithFileRect("no/such.png", WKRect(0, 0, 1, 1)), nullptr);
    EXPECT_EQ(WKSprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(WKSprite::createWithSpriteFrameName("nothing.png"), nullptr);

    WKSprite* sprite = new WKSprite();
    EXPECT_FALSE(sprite->initWithSpriteFrameName("nothing.png"));
    EXPECT_FALSE(sprite->initWithSpriteFrame(nullptr));
    EXPECT_FALSE(sprite->initWithFile("no/such.png"));
    sprite->release();
}

// Alone, the quad is in the sprite's own space and stays as it is through
// moves: the transform goes through the matrix stack instead.
TEST_F(SpriteAlone, TransformSettersLeaveTheAloneQuadAlone) {
    WKSprite* sprite = WKSprite::createWithTexture(pngTexture("img.png", kW, kH, spritetest::palette()));
    const wkV3F_C4B_T2F_Quad before = sprite->getQuad();
    EXPECT_EQ(before.bl.vertices.x, 0.0f);
    EXPECT_EQ(before.tr.vertices.x, 4.0f);
    EXPECT_EQ(before.tr.vertices.y, 3.0f);
    sprite->setPosition(WKPoint(10, 20));
    sprite->setRotation(30.0f);
    sprite->setScale(2.0f);
    EXPECT_FALSE(sprite->isDirty());
    EXPECT_TRUE(sameQuad(sprite->getQuad(), before));
}

// A sprite of a texture without translucent texels, untinted and unfaded,
// alone or batched, is drawn with blending off and gives exactly the pixels
// that blending gave (linear filtering, scaled and turned, so texels mix at
// the edges); faded, tinted, of a translucent texture or given a blend
// function from outside, it blends.
TEST_F(SpriteAlone, OpaqueTexturesDrawUnblendedWithTheSamePixels) {
    putPNG("opaque.png", kW, kH, spritetest::palette());
    std::vector<uint32_t> translucent = spritetest::palette();
    translucent[5] = 0x00FFFF80u;
    putPNG("translucent.png", kW, kH, translucent);
    const wkBlendFunc additive = {GL_ONE, GL_ONE};
    const uint32_t background = 0x336699FFu;
    struct Case {
        const char* name;
        const char* file;
        bool batched;
        wkColor3B colour;
        uint8_t opacity;
        const wkBlendFunc* blendFromOutside;
        bool blends;
    };
    const Case cases[] = {
        {"opaque", "opaque.png", false, {255, 255, 255}, 255, nullptr, false},
        {"opaque, batched", "opaque.png", true, {255, 255, 255}, 255, nullptr, false},
        {"faded", "opaque.png", false, {255, 255, 255}, 128, nullptr, true},
        {"faded, batched", "opaque.png", true, {255, 255, 255}, 128, nullptr, true},
        {"tinted", "opaque.png", false, {255, 0, 0}, 255, nullptr, true},
        {"translucent texel", "translucent.png", false, {255, 255, 255}, 255, nullptr, true},
        {"translucent texel, batched", "translucent.png", true, {255, 255, 255}, 255, nullptr, true},
        {"additive from outside", "opaque.png", false, {255, 255, 255}, 255, &additive, true},
        {"additive from outside, batched", "opaque.png", true, {255, 255, 255}, 255, &additive, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WKTexture2D* texture = WKTextureCache::sharedTextureCache()->addImage(c.file);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->hasOnlyOpaqueTexels(), std::string(c.file) == "opaque.png");
        WKSprite* sprite = WKSprite::createWithTexture(texture);
        sprite->setScale(9.0f);
        sprite->setRotation(17.0f);
        sprite->setPosition(WKPoint(60.0f, 60.0f));
        sprite->setColor(c.colour);
        sprite->setOpacity(c.opacity);
        WKNode* drawn = sprite;
        WKBlendProtocol* blending = sprite;
        if (c.batched) {
            WKSpriteBatchNode* batch = WKSpriteBatchNode::createWithTexture(texture, 0);
            batch->addChild(sprite);
            drawn = batch;
            blending = batch;
        }
        if (c.blendFromOutside) {
            blending->setBlendFunc(*c.blendFromOutside);
        }
        auto draw = [&] {
            wktest::bindAndClear(host, background);
            drawn->visit();
            return wktest::readPixels(host, 20, 20, 80, 80);
        };
        const std::vector<uint32_t> drawnNow = draw();
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, c.blends);
        // The blend function set from outside as it is: drawn blended, as always.
        blending->setBlendFunc(blending->getBlendFunc());
        const std::vector<uint32_t> drawnBlended = draw();
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(drawnNow, drawnBlended);
        if (c.blendFromOutside) {
            // Added to the background: no channel darker than the background's.
            const uint32_t centre = drawnNow[40 * 80 + 40];
            for (int shift = 8; shift < 32; shift += 8) {
                EXPECT_GE((centre >> shift) & 0xFF, (background >> shift) & 0xFF) << hex(centre);
            }
        }
    }
}
