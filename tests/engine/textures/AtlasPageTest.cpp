#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/WKDrawCounter.h"
#include "engine/render/WKSpriteRun.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "engine/textures/WKAtlasPage.h"
#include "tests/support/SpriteTestEnv.h"

using namespace wick;
using texturetest::hex;

namespace {

const int kSide = 7;
const int kPictures = 4;

// Picture p: every texel its own colour, so a texel read from the wrong
// place (another picture, another row) shows.
std::vector<uint32_t> pictureTexels(int p, int w = kSide, int h = kSide) {
    std::vector<uint32_t> texels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t r = static_cast<uint32_t>(40 * p + 20 * x) & 0xFF;
            const uint32_t g = static_cast<uint32_t>(255 - 30 * y) & 0xFF;
            const uint32_t b = static_cast<uint32_t>(60 * p + 9 * x * y) & 0xFF;
            texels.push_back(r << 24 | g << 16 | b << 8 | 0xFF);
        }
    }
    return texels;
}

class AtlasPages : public SpriteGLTest {
protected:
    void TearDown() override {
        WKTextureCache::sharedTextureCache()->setAtlasEnabled(true);
        SpriteGLTest::TearDown();
    }

    static WKTextureCache* cache() { return WKTextureCache::sharedTextureCache(); }

    // The region's pixels, rows from the bottom.
    std::vector<uint32_t> region(int x0, int y0, int w, int h) const {
        std::vector<uint32_t> out;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                out.push_back(pixel(x, y));
            }
        }
        return out;
    }

    // Sixteen sprites of the four pictures in turn, each neighbour another
    // picture, some scaled (linear filtering between texels), one turned
    // and one mirrored; the draw calls they took.
    unsigned int drawInterleaved() {
        clear();
        WKNode* layer = WKNode::create();
        for (int i = 0; i < 16; ++i) {
            const std::string name = "p" + std::to_string(i % kPictures) + ".png";
            WKSprite* sprite = WKSprite::createWithFile(name.c_str());
            sprite->setAnchorPoint(WKPointZero);
            sprite->setPosition(WKPoint(static_cast<float>(10 + (i % 4) * 60), static_cast<float>(10 + (i / 4) * 60)));
            sprite->setScale(i % 3 == 0 ? 1.0f : 6.3f);
            if (i == 5) {
                sprite->setRotation(30.0f);
            }
            if (i == 6) {
                sprite->setFlipX(true);
            }
            layer->addChild(sprite);
        }
        WKSpriteRun::flush();
        const unsigned int draws = g_uNumberOfDraws;
        layer->visit();
        WKSpriteRun::flush();
        return g_uNumberOfDraws - draws;
    }

    void putPictures() {
        for (int p = 0; p < kPictures; ++p) {
            putPNG("p" + std::to_string(p) + ".png", kSide, kSide, pictureTexels(p));
        }
    }
};

}  // namespace

// Four pictures loaded one by one share a page; sixteen sprites of them in
// turn draw in one call, and the frame is the one their own textures give
// (same texels, same filtering at every scale, mirrored and turned).
TEST_F(AtlasPages, PicturesDrawnInTurnShowWhatTheirOwnTexturesShowInOneDraw) {
    putPictures();
    const unsigned int pagesBefore = WKAtlasPage::pageCount();
    for (int p = 0; p < kPictures; ++p) {
        WKTexture2D* texture = cache()->addImage(("p" + std::to_string(p) + ".png").c_str());
        ASSERT_NE(texture, nullptr);
        EXPECT_TRUE(texture->isInAtlasPage());
        EXPECT_EQ(texture->getPixelsWide(), static_cast<unsigned int>(kSide));
    }
    EXPECT_EQ(WKAtlasPage::pageCount(), pagesBefore + 1);
    const unsigned int pagedDraws = drawInterleaved();
    const std::vector<uint32_t> paged = region(0, 0, 250, 250);

    purgeCaches();
    WKPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(WKAtlasPage::pageCount(), pagesBefore) << "the page outlived its pictures";
    cache()->setAtlasEnabled(false);
    const unsigned int ownDraws = drawInterleaved();
    const std::vector<uint32_t> own = region(0, 0, 250, 250);

    EXPECT_EQ(pagedDraws, 1u);
    EXPECT_EQ(ownDraws, 16u);
    int differing = 0;
    for (size_t i = 0; i < own.size(); ++i) {
        if (!texturetest::nearColour(paged[i], own[i], 2) && differing++ < 5) {
            ADD_FAILURE() << "pixel " << i % 250 << "," << i / 250 << ": page " << hex(paged[i]) << ", own "
                          << hex(own[i]);
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_NE(own[static_cast<size_t>(12 * 250 + 12)], kClear) << "nothing was drawn";
}

// Two pictures side by side in a page, one all red and one all green: the
// red one scaled up and down under linear filtering never shows green.
TEST_F(AtlasPages, LinearFilteringNeverReadsANeighbourInThePage) {
    putPNG("red.png", 5, 4, std::vector<uint32_t>(20, 0xFF0000FFu));
    putPNG("green.png", 5, 4, std::vector<uint32_t>(20, 0x00FF00FFu));
    WKTexture2D* red = cache()->addImage("red.png");
    WKTexture2D* green = cache()->addImage("green.png");
    ASSERT_TRUE(red && green && red->isInAtlasPage() && green->isInAtlasPage());
    ASSERT_EQ(red->getDrawName(), green->getDrawName());
    ASSERT_EQ(red->getPageY(), green->getPageY()) << "the fixture needs them on one shelf";
    ASSERT_EQ(green->getPageX(), red->getPageX() + 5 + 2 * WKAtlasPage::kBorder);

    for (float scale : {0.37f, 1.5f, 13.7f}) {
        clear();
        WKSprite* sprite = WKSprite::createWithTexture(red);
        sprite->setAnchorPoint(WKPointZero);
        sprite->setPosition(WKPoint(3.3f, 2.6f));
        sprite->setScale(scale);
        sprite->visit();
        WKSpriteRun::flush();
        int drawn = 0;
        for (uint32_t p : region(0, 0, 80, 80)) {
            EXPECT_EQ(p & 0x00FF0000u, 0u) << "green bled in at scale " << scale << ": " << hex(p);
            drawn += (p >> 24) > 0x80 ? 1 : 0;
            if ((p & 0x00FF0000u) != 0u) {
                break;
            }
        }
        EXPECT_GT(drawn, 0) << "scale " << scale;
    }
}

// What stays out of pages, and the opt-outs: each case a picture and how
// it was loaded.
TEST_F(AtlasPages, PicturesThatKeepTheirOwnTexture) {
    struct Case {
        const char* what;
        int w, h;
        bool allAtlases;
        bool mayShare;
        WKTexture2DPixelFormat format;
        bool inPage;
    };
    const Case kCases[] = {
        {"the largest that goes in", 256, 256, true, true, kWKTexture2DPixelFormat_RGBA8888, true},
        {"a side over 256", 257, 8, true, true, kWKTexture2DPixelFormat_RGBA8888, false},
        {"opted out for this load", 8, 8, true, false, kWKTexture2DPixelFormat_RGBA8888, false},
        {"atlases off for all", 8, 8, false, true, kWKTexture2DPixelFormat_RGBA8888, false},
        {"a 16-bit default format", 8, 8, true, true, kWKTexture2DPixelFormat_RGBA4444, false},
    };
    int n = 0;
    for (const Case& c : kCases) {
        const std::string name = "case" + std::to_string(n++) + ".png";
        putPNG(name, c.w, c.h, std::vector<uint32_t>(static_cast<size_t>(c.w * c.h), 0x2040A0C0u));
        cache()->setAtlasEnabled(c.allAtlases);
        WKTexture2D::setDefaultAlphaPixelFormat(c.format);
        WKTexture2D* texture = cache()->addImage(name.c_str(), c.mayShare);
        WKTexture2D::setDefaultAlphaPixelFormat(kWKTexture2DPixelFormat_RGBA8888);
        ASSERT_NE(texture, nullptr) << c.what;
        EXPECT_EQ(texture->isInAtlasPage(), c.inPage) << c.what;
        EXPECT_EQ(texture->getPixelFormat(), c.format) << c.what;
        EXPECT_EQ(texture->getPixelsWide(), static_cast<unsigned int>(c.w)) << c.what;
    }
    // A later load that opts out takes a paged picture out of its page;
    // a sprite made before shows it all the same.
    cache()->setAtlasEnabled(true);
    putPNG("later.png", 2, 1, {0xFF0000FFu, 0x0000FFFFu});
    WKSprite* sprite = WKSprite::createWithFile("later.png");
    ASSERT_TRUE(sprite->getTexture()->isInAtlasPage());
    WKTexture2D* own = cache()->addImage("later.png", false);
    EXPECT_EQ(own, sprite->getTexture());
    EXPECT_FALSE(own->isInAtlasPage());
    clear();
    sprite->setAnchorPoint(WKPointZero);
    sprite->setScale(10.0f);
    sprite->visit();
    WKSpriteRun::flush();
    EXPECT_EQ(pixel(2, 5), 0xFF0000FFu);
    EXPECT_EQ(pixel(17, 5), 0x0000FFFFu);
}

// Code that binds the texture's name and samples all of it (a batch node)
// gets the picture alone; nearest filtering moves the picture to a page
// that filters so, and sprites made before follow it, as does a sprite
// given the picture in place of another.
TEST_F(AtlasPages, WholeTextureUsersAndNearestFilteringSeeThePictureAlone) {
    putPictures();
    WKTexture2D* first = cache()->addImage("p0.png");
    WKTexture2D* second = cache()->addImage("p1.png");
    ASSERT_TRUE(first->isInAtlasPage() && second->isInAtlasPage());
    const std::vector<uint32_t> texels = pictureTexels(1);

    // Made with another picture of the page and given this one after.
    WKSprite* alone = WKSprite::createWithTexture(first);
    alone->setTexture(second);
    alone->setAnchorPoint(WKPointZero);
    alone->setScale(4.0f);
    const unsigned int linearPage = second->getDrawName();
    second->setAliasTexParameters();
    EXPECT_TRUE(second->isInAtlasPage());
    EXPECT_NE(second->getDrawName(), linearPage);
    EXPECT_EQ(first->getDrawName(), linearPage);

    WKSpriteBatchNode* batch = WKSpriteBatchNode::createWithTexture(second, 4);
    WKSprite* batched = WKSprite::createWithTexture(second);
    batched->setAnchorPoint(WKPointZero);
    batched->setPosition(WKPoint(100.0f, 0.0f));
    batched->setScale(4.0f);
    batch->addChild(batched);

    clear();
    alone->visit();
    batch->visit();
    WKSpriteRun::flush();
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const uint32_t want = texels[static_cast<size_t>((kSide - 1 - y) * kSide + x)];
            // The corners of each 4 x 4 block: nearest filtering fills them whole.
            for (int corner : {0, 3}) {
                EXPECT_EQ(pixel(4 * x + corner, 4 * y + corner), want) << "alone, texel " << x << "," << y;
                EXPECT_EQ(pixel(100 + 4 * x + corner, 4 * y + corner), want) << "batched, texel " << x << "," << y;
            }
        }
    }
}

// A page goes when its last picture goes, and a picture read again at its
// size is written into its place: sprites showing it show the new pixels.
TEST_F(AtlasPages, AReloadIsWrittenIntoThePageAndThePageGoesWithItsPictures) {
    const unsigned int pagesBefore = WKAtlasPage::pageCount();
    putPNG("a.png", 3, 2, std::vector<uint32_t>(6, 0xFF0000FFu));
    putPNG("b.png", 3, 2, std::vector<uint32_t>(6, 0x00FF00FFu));
    WKTexture2D* a = cache()->addImage("a.png");
    WKTexture2D* b = cache()->addImage("b.png");
    ASSERT_TRUE(a->isInAtlasPage() && b->isInAtlasPage());
    EXPECT_EQ(WKAtlasPage::pageCount(), pagesBefore + 1);
    WKSprite* sprite = WKSprite::createWithTexture(a);
    sprite->retain();
    sprite->setAnchorPoint(WKPointZero);
    sprite->setScale(5.0f);

    const unsigned int x = a->getPageX();
    const unsigned int y = a->getPageY();
    putPNG("a.png", 3, 2, {0x0000FFFFu, 0x0000FFFFu, 0x0000FFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu});
    ASSERT_TRUE(cache()->reloadTexture(m_root + "a.png"));
    EXPECT_TRUE(a->isInAtlasPage());
    EXPECT_EQ(a->getPageX(), x);
    EXPECT_EQ(a->getPageY(), y);
    clear();
    sprite->visit();
    WKSpriteRun::flush();
    EXPECT_EQ(pixel(7, 7), 0x0000FFFFu) << "top row";
    EXPECT_EQ(pixel(7, 2), 0xFFFFFFFFu) << "bottom row";

    // Read again at another size: a texture of its own, the sprite follows.
    putPNG("a.png", 1, 1, {0xFFFF00FFu});
    ASSERT_TRUE(cache()->reloadTexture(m_root + "a.png"));
    EXPECT_FALSE(a->isInAtlasPage());
    sprite->setTextureRect(WKRect(0.0f, 0.0f, 1.0f, 1.0f));
    clear();
    sprite->visit();
    WKSpriteRun::flush();
    EXPECT_EQ(pixel(2, 2), 0xFFFF00FFu);

    sprite->release();
    WKPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(WKAtlasPage::pageCount(), pagesBefore + 1) << "b still holds the page";
    cache()->removeTexture(b);
    EXPECT_EQ(WKAtlasPage::pageCount(), pagesBefore);
}

// A program that loads pictures and frees them, round after round, keeps the
// pages the most it held at once needs: every round leaves the count and
// bytes of pages the first left (a freed cell is used again).
TEST_F(AtlasPages, PicturesLoadedAndFreedInRoundsKeepThePagesOneRoundNeeds) {
    const unsigned int pagesBefore = WKAtlasPage::pageCount();
    const size_t bytesBefore = WKAtlasPage::pageBytes();
    putPNG("keep.png", 3, 3, std::vector<uint32_t>(9, 0x123456FFu));
    WKTexture2D* keep = cache()->addImage("keep.png");
    ASSERT_TRUE(keep && keep->isInAtlasPage()) << "the page stays while this picture lives";
    const int kPerRound = 24;
    for (int i = 0; i < kPerRound; ++i) {
        putPNG("r" + std::to_string(i) + ".png", 100 + i, 90, pictureTexels(i, 100 + i, 90));
    }
    unsigned int pagesFirst = 0;
    size_t bytesFirst = 0;
    for (int round = 0; round < 12; ++round) {
        std::vector<WKTexture2D*> loaded;
        for (int i = 0; i < kPerRound; ++i) {
            WKTexture2D* texture = cache()->addImage(("r" + std::to_string(i) + ".png").c_str());
            ASSERT_TRUE(texture && texture->isInAtlasPage());
            loaded.push_back(texture);
        }
        if (round == 0) {
            pagesFirst = WKAtlasPage::pageCount();
            bytesFirst = WKAtlasPage::pageBytes();
        }
        EXPECT_EQ(WKAtlasPage::pageCount(), pagesFirst) << "round " << round;
        EXPECT_EQ(WKAtlasPage::pageBytes(), bytesFirst) << "round " << round;
        for (WKTexture2D* texture : loaded) {
            cache()->removeTexture(texture);
        }
        WKPoolManager::sharedPoolManager()->pop();
    }
    EXPECT_EQ(WKAtlasPage::pageCount(), pagesBefore + 1) << "the kept picture's page";
    // 24 cells of about 110 x 94 fit a page of 1024: the page is sized to them.
    EXPECT_LE(bytesFirst - bytesBefore, size_t{1024} * 1024 * 4);
    cache()->removeTexture(keep);
    EXPECT_EQ(WKAtlasPage::pageCount(), pagesBefore);
}

// A page is as large as what it holds: one small picture takes a small
// page, and the page grows as pictures come, the pictures already on it
// showing the same pixels after (copied across, their sprites' coordinates
// taken again for the larger square).
TEST_F(AtlasPages, APageIsSizedToItsPicturesAndGrowsKeepingThem) {
    const size_t bytesBefore = WKAtlasPage::pageBytes();
    putPNG("first.png", kSide, kSide, pictureTexels(1));
    WKTexture2D* first = cache()->addImage("first.png");
    ASSERT_TRUE(first && first->isInAtlasPage());
    const unsigned int side = first->getPageSide();
    EXPECT_EQ(side, WKAtlasPage::kFirstSide);
    EXPECT_EQ(WKAtlasPage::pageBytes(), bytesBefore + size_t{side} * side * 4);

    WKSprite* sprite = WKSprite::createWithTexture(first);
    sprite->retain();
    sprite->setAnchorPoint(WKPointZero);
    sprite->setPosition(WKPoint(5.0f, 5.0f));
    sprite->setScale(6.3f);
    auto draw = [&] {
        clear();
        sprite->visit();
        WKSpriteRun::flush();
        return region(0, 0, 60, 60);
    };
    const std::vector<uint32_t> before = draw();

    std::vector<WKTexture2D*> more;
    for (int i = 0; i < 8; ++i) {
        putPNG("big" + std::to_string(i) + ".png", 120, 100, pictureTexels(i, 120, 100));
        more.push_back(cache()->addImage(("big" + std::to_string(i) + ".png").c_str()));
        ASSERT_TRUE(more.back() && more.back()->isInAtlasPage());
    }
    ASSERT_TRUE(first->isInAtlasPage());
    EXPECT_GT(first->getPageSide(), side) << "the page grew";
    EXPECT_EQ(more.back()->getDrawName(), first->getDrawName()) << "one page holds them all";
    EXPECT_EQ(draw(), before) << "the first picture's pixels after the page grew";
    sprite->release();
}

// A page that grows keeps every picture it held, wherever it lay: sixteen
// pictures fill the first page (four shelves of four), the seventeenth
// makes it grow, and each of the sixteen draws the pixels it drew before.
TEST_F(AtlasPages, EveryPictureOfAFullPageSurvivesItsGrowth) {
    const int kPicture = 24;  // cells of 28: four across a side of 128
    std::vector<WKSprite*> sprites;
    unsigned int side = 0;
    for (int i = 0; i < 16; ++i) {
        const std::string name = "full" + std::to_string(i) + ".png";
        putPNG(name, kPicture, kPicture, pictureTexels(i, kPicture, kPicture));
        WKTexture2D* texture = cache()->addImage(name.c_str());
        ASSERT_TRUE(texture && texture->isInAtlasPage());
        if (i == 0) {
            side = texture->getPageSide();
            ASSERT_EQ(side, WKAtlasPage::kFirstSide) << "the fixture needs a fresh page";
        }
        ASSERT_EQ(texture->getPageSide(), side) << "picture " << i << " made the page grow early";
        WKSprite* sprite = WKSprite::createWithTexture(texture);
        sprite->retain();
        sprite->setAnchorPoint(WKPointZero);
        sprite->setPosition(WKPoint(static_cast<float>(2 + (i % 8) * 30), static_cast<float>(2 + (i / 8) * 30)));
        sprites.push_back(sprite);
    }
    auto draw = [&] {
        clear();
        for (WKSprite* sprite : sprites) {
            sprite->visit();
        }
        WKSpriteRun::flush();
        return region(0, 0, 244, 64);
    };
    const std::vector<uint32_t> before = draw();
    putPNG("more.png", kPicture, kPicture, pictureTexels(16, kPicture, kPicture));
    WKTexture2D* more = cache()->addImage("more.png");
    ASSERT_TRUE(more && more->isInAtlasPage());
    EXPECT_EQ(more->getDrawName(), sprites[0]->getTexture()->getDrawName()) << "another page was made";
    EXPECT_EQ(sprites[15]->getTexture()->getPageSide(), side * 2);
    const std::vector<uint32_t> after = draw();
    int differing = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        if (!texturetest::nearColour(before[i], after[i], 1) && differing++ < 5) {
            ADD_FAILURE() << "pixel " << i % 244 << "," << i / 244 << ": before " << hex(before[i]) << ", after "
                          << hex(after[i]);
        }
    }
    EXPECT_EQ(differing, 0);
    for (WKSprite* sprite : sprites) {
        sprite->release();
    }
}

// A page that goes while a run of its pictures waits (the last sprite of
// a picture removed in the middle of a frame) has the run drawn first: the
// sprite's pixels are there, not those of a deleted texture.
TEST_F(AtlasPages, APageThatGoesDrawsTheRunWaitingOnItFirst) {
    const unsigned int pagesBefore = WKAtlasPage::pageCount();
    putPNG("last.png", 4, 4, std::vector<uint32_t>(16, 0x20C040FFu));
    WKTexture2D* texture = cache()->addImage("last.png", true);
    ASSERT_TRUE(texture && texture->isInAtlasPage());
    ASSERT_EQ(WKAtlasPage::pageCount(), pagesBefore + 1) << "the fixture needs a page of its own";
    WKSprite* sprite = WKSprite::createWithTexture(texture);
    sprite->retain();
    sprite->setAnchorPoint(WKPointZero);
    sprite->setScale(5.0f);
    clear();
    WKSpriteRun::beginTree();
    sprite->visit();
    sprite->release();
    cache()->removeTexture(texture);
    WKPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(WKAtlasPage::pageCount(), pagesBefore) << "the page outlived its picture";
    WKSpriteRun::endTree();
    EXPECT_EQ(pixel(10, 10), 0x20C040FFu);
}
