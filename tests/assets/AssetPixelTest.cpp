#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/WKPoolManager.h"
#include "engine/platform/WKGL.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "engine/sprites/WKSpriteFrame.h"
#include "engine/textures/WKTexture2D.h"
#include "tests/assets/AssetTestEnv.h"
#include "tests/support/GLTestDraw.h"

using namespace wick;

namespace {

struct Rgba {
    double r, g, b, a;
};

uint32_t channel(uint32_t px, int c) { return (px >> (24 - 8 * c)) & 0xFF; }

// A frame's untrimmed picture rebuilt from its sheet: the stored rectangle
// (turned back when it lies rotated 90 degrees clockwise) placed at its trim
// offset inside the original size. Straight RGBA, rows top first.
assettest::Picture originalOf(WKSpriteFrame* f, const assettest::Picture& texture) {
    assettest::Picture out;
    const WKSize source = f->getOriginalSizeInPixels();
    const WKRect r = f->getRectInPixels();
    const WKPoint off = f->getOffsetInPixels();
    out.w = static_cast<int>(source.width);
    out.h = static_cast<int>(source.height);
    out.rgba.assign(static_cast<size_t>(out.w) * out.h * 4, 0);
    const int w = static_cast<int>(r.size.width), h = static_cast<int>(r.size.height);
    const int ox = static_cast<int>(std::lround(source.width / 2 + off.x - w / 2.0));
    const int oy = static_cast<int>(std::lround(source.height / 2 - off.y - h / 2.0));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Clockwise storage: the picture's (x, y) lies at (h - 1 - y, x).
            const int tx = static_cast<int>(r.origin.x) + (f->isRotated() ? h - 1 - y : x);
            const int ty = static_cast<int>(r.origin.y) + (f->isRotated() ? x : y);
            std::copy_n(texture.at(tx, ty), 4, &out.rgba[(static_cast<size_t>(oy + y) * out.w + ox + x) * 4]);
        }
    }
    return out;
}

class AssetPixels : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        wktest::pushPixelOrtho(host);
    }
    void TearDown() override {
        wktest::popOrtho();
        AssetTest::TearDown();
    }

    // Clears to bg, draws the node, and reads the framebuffer.
    std::vector<uint32_t> render(WKNode* node, uint32_t bg) {
        wktest::bindAndClear(host, bg);
        node->visit();
        return wktest::readPixels(host, 0, 0, host->width(), host->height());
    }
    uint32_t at(const std::vector<uint32_t>& frame, int x, int y) const {
        return frame[static_cast<size_t>(y) * host->width() + x];
    }

    // How far the picture drawn with its lower-left corner at (x0, y0) lies
    // from the picture blended over bg by straight alpha: the largest
    // channel difference.
    int largestError(const std::vector<uint32_t>& frame, const assettest::Picture& pic, int x0, int y0, uint32_t bg) {
        int worst = 0;
        for (int y = 0; y < pic.h; ++y) {
            for (int x = 0; x < pic.w; ++x) {
                const uint8_t* p = pic.at(x, y);
                const uint32_t got = at(frame, x0 + x, y0 + pic.h - 1 - y);
                for (int c = 0; c < 3; ++c) {
                    const double want = p[c] * p[3] / 255.0 + channel(bg, c) * (1 - p[3] / 255.0);
                    worst = std::max(worst, static_cast<int>(std::lround(std::fabs(want - channel(got, c)))));
                }
            }
        }
        return worst;
    }
};

WKSpriteFrame* firstFrame(const std::vector<std::string>& names, bool rotated) {
    for (const std::string& name : names) {
        WKSpriteFrame* f = WKSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
        const WKPoint off = f->getOffsetInPixels();
        if (f->isRotated() == rotated && (off.x != 0 || off.y != 0)) {
            return f;
        }
    }
    return nullptr;
}

}  // namespace

// Rotated and trimmed frames, drawn by a sprite alone and inside a batch
// node of their texture, show the original picture at its place.
TEST_F(AssetPixels, RotatedAndTrimmedFramesShowTheirPictures) {
    const struct {
        const char* plist;
        const char* texture;
        std::vector<std::string> names;
    } sheets[] = {{"Hobbit.plist", "Hobbit.png", {"Hobbit_Run0001.png", "Hobbit_Run0004.png", "Hobbit_Fly0002.png",
                                                  "Hobbit_Die0020.png", "Hobbit_Jump0003.png", "Hobbit_Fire0003.png"}},
                  {"Jewels.plist", "Jewels.png", {"redJewel3.png", "greenJewel8.png", "Shell_2.png", "Shell_4.png"}},
                  {"PlatformsNew.plist", "PlatformsNew.png", {"LeftTopEndPlatform.png", "RightMiffleEndPlatform.png"}}};
    const uint32_t bg = 0x406080FFu;
    int checked = 0;
    for (const auto& sheet : sheets) {
        frames()->addSpriteFramesWithFile(sheet.plist);
        const assettest::Picture texture = assettest::readPng(path(sheet.texture));
        ASSERT_GT(texture.w, 0);
        for (bool rotated : {true, false}) {
            WKSpriteFrame* f = firstFrame(sheet.names, rotated);
            if (sheet.plist == std::string("PlatformsNew.plist")) {
                f = frames()->spriteFrameByName(sheet.names[0].c_str());
                if (!rotated) {
                    continue;
                }
            }
            if (!f) {
                continue;
            }
            SCOPED_TRACE(std::string(sheet.plist) + (rotated ? " rotated" : " trimmed"));
            const assettest::Picture want = originalOf(f, texture);
            WKSprite* alone = WKSprite::createWithSpriteFrame(f);
            alone->setAnchorPoint(WKPoint(0, 0));
            alone->setPosition(WKPoint(20, 30));
            EXPECT_LE(largestError(render(alone, bg), want, 20, 30, bg), 3) << "alone";

            WKSpriteBatchNode* batch = WKSpriteBatchNode::createWithTexture(textures()->addImage(sheet.texture), 4);
            WKSprite* batched = WKSprite::createWithSpriteFrame(f);
            batched->setAnchorPoint(WKPoint(0, 0));
            batched->setPosition(WKPoint(20, 30));
            batch->addChild(batched);
            EXPECT_LE(largestError(render(batch, bg), want, 20, 30, bg), 3) << "in a batch";
            ++checked;
        }
    }
    EXPECT_GE(checked, 4);
}

// Two flat ground pieces and two flat ledges joined with the one-point
// overlap, drawn scaled at places where the filter samples across the
// frames' edges, show no seam: over two different backgrounds the pixels
// along the joint are the same, so nothing of the sheet's transparent
// padding shows through.
TEST_F(AssetPixels, JoinedPiecesShowNoSeam) {
    frames()->addSpriteFramesWithFile("PlatformsNew.plist");
    frames()->addSpriteFramesWithFile("AirElementNew.plist");
    const struct {
        const char* texture;
        const char* frame;
        int opaqueRows;  // rows from the top that are solid in the piece
    } pieces[] = {{"PlatformsNew.png", "Ground.png", 60}, {"AirElementNew.png", "2.png", 18}};
    // Scales and left edges that put the second piece's first pixel centre
    // within half a texel of its edge.
    const struct {
        float scale, x0, y0;
    } places[] = {{0.5f, 0.9f, 10.3f}, {0.75f, 0.15f, 20.4f}};
    for (const auto& piece : pieces) {
        for (const auto& place : places) {
            SCOPED_TRACE(std::string(piece.frame) + " at scale " + std::to_string(place.scale));
            WKSpriteBatchNode* batch = WKSpriteBatchNode::createWithTexture(textures()->addImage(piece.texture), 4);
            const WKSize size = frames()->spriteFrameByName(piece.frame)->getOriginalSizeInPixels();
            for (int i = 0; i < 2; ++i) {
                WKSprite* s = WKSprite::createWithSpriteFrameName(piece.frame);
                s->setAnchorPoint(WKPoint(0, 0));
                s->setScale(place.scale);
                s->setPosition(WKPoint(place.x0 + i * (size.width - 1) * place.scale, place.y0));
                batch->addChild(s);
            }
            const std::vector<uint32_t> overMagenta = render(batch, 0xFF00FFFFu);
            const std::vector<uint32_t> overGreen = render(batch, 0x00FF00FFu);
            const int joint = static_cast<int>(place.x0 + (size.width - 1) * place.scale);
            const int top = static_cast<int>(place.y0 + size.height * place.scale) - 1;
            const int bottom = static_cast<int>(place.y0 + (size.height - piece.opaqueRows) * place.scale) + 1;
            int compared = 0;
            for (int y = bottom; y <= top; ++y) {
                for (int x = joint - 3; x <= joint + 3; ++x) {
                    EXPECT_EQ(at(overMagenta, x, y), at(overGreen, x, y)) << "x " << x << " y " << y;
                    ++compared;
                }
            }
            EXPECT_GT(compared, 40);
        }
    }
}

// Soft, bright edges (a glow, a halo, a platform's anti-aliased slope) blend
// by their straight alpha: over white and over black the drawn pixels are the
// file's colour times alpha plus the background, and the faint pixels of a
// bright glow keep their light colour (premultiplied colour written as
// straight would give them a dark fringe).
TEST_F(AssetPixels, EdgesBlendWithoutAFringe) {
    frames()->addSpriteFramesWithFile("Jewels.plist");
    frames()->addSpriteFramesWithFile("AirElementNew.plist");
    const struct {
        const char* name;
        const char* texture;  // sheet texture, or null for an image file
        bool bright;
    } cases[] = {{"Light_bullet.png", nullptr, true}, {"MagicHat.png", "Jewels.png", false}, {"4.png", "AirElementNew.png", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        assettest::Picture pic;
        WKSprite* sprite = nullptr;
        if (c.texture) {
            WKSpriteFrame* f = frames()->spriteFrameByName(c.name);
            ASSERT_NE(f, nullptr);
            pic = originalOf(f, assettest::readPng(path(c.texture)));
            sprite = WKSprite::createWithSpriteFrame(f);
        } else {
            pic = assettest::readPng(path(c.name));
            sprite = WKSprite::createWithFile(c.name);
        }
        ASSERT_NE(sprite, nullptr);
        ASSERT_LE(pic.w, 250);
        sprite->setAnchorPoint(WKPoint(0, 0));
        sprite->setPosition(WKPoint(3, 5));
        for (uint32_t bg : {0xFFFFFFFFu, 0x000000FFu}) {
            EXPECT_LE(largestError(render(sprite, bg), pic, 3, 5, bg), 3) << std::hex << bg;
        }
        int faint = 0;
        for (int y = 0; y < pic.h; ++y) {
            for (int x = 0; x < pic.w; ++x) {
                const uint8_t* p = pic.at(x, y);
                if (p[3] > 8 && p[3] < 96) {
                    ++faint;
                    if (c.bright) {
                        EXPECT_GT(0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2], 150) << x << "," << y;
                    }
                }
            }
        }
        EXPECT_GT(faint, 0) << "the picture should have soft edges";
    }
}
