/*
 * Checks single sprite frames on their own: that rectangle, offset, rotation and original size
 * come back as given, and who holds a reference to the texture. The fixture owns one texture made
 * with new, so its retain count starts at 1 and each frame that keeps it adds one; the tests read
 * ownership from that number. Frames from the create calls are left to the autorelease pool and
 * give their reference back when it is popped, so the pop comes before the texture's own release.
 * Frames made from a file name hold no texture and ask the texture cache on each call.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/WKPoolManager.h"
#include "engine/director/WKDirector.h"
#include "tests/support/FilesTestEnv.h"
#include "tests/support/TextureTestEnv.h"
#include "engine/sprites/WKSpriteFrame.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureCache.h"

using namespace wick;
using namespace texturetest;

namespace {

void expectRect(const WKRect& r, float x, float y, float w, float h, const char* what) {
    EXPECT_TRUE(r.equals(WKRect(x, y, w, h)))
        << what << ": " << r.origin.x << "," << r.origin.y << " " << r.size.width << "x" << r.size.height;
}

// Frames over a private resource root with a fresh texture cache.
class SpriteFrame : public FilesTestEnv {
protected:
    void SetUp() override {
        FilesTestEnv::SetUp();
        host = wkTestGLHost();
        ASSERT_NE(host, nullptr) << "no headless GL context";
        WKTextureCache::purgeSharedTextureCache();
        // The reference from new belongs to the fixture and is given back in TearDown.
        texture = new WKTexture2D();
        // 4 x 4 pixels at four bytes each for RGBA8888, 64 bytes.
        const Bytes pixels(4 * 4 * 4, 0x80);
        ASSERT_TRUE(texture->initWithData(pixels.data(), kWKTexture2DPixelFormat_RGBA8888, 4, 4, WKSize(4, 4)));
        // Every value below is in points = pixels: this platform's scale is 1.
        ASSERT_EQ(WKDirector::sharedDirector()->getContentScaleFactor(), 1.0f);
    }
    void TearDown() override {
        // Frames still waiting in the pool hold references to the texture. Popping first lets them
        // go before the fixture releases its own reference and the cache is purged.
        WKPoolManager::sharedPoolManager()->pop();
        WK_SAFE_RELEASE_NULL(texture);
        WKTextureCache::purgeSharedTextureCache();
        FilesTestEnv::TearDown();
    }

    HeadlessGLHost* host = nullptr;
    WKTexture2D* texture = nullptr;
};

TEST_F(SpriteFrame, MadeFromATextureAndARect) {
    // The rectangle reaches well beyond the 4 x 4 texture and still comes back unchanged: it is
    // not clipped to the texture's size.
    WKSpriteFrame* frame = WKSpriteFrame::createWithTexture(texture, WKRect(10, 20, 30, 40));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTexture(), texture);
    // One reference from the fixture and one from the frame.
    EXPECT_EQ(texture->retainCount(), 2u);
    expectRect(frame->getRect(), 10, 20, 30, 40, "rect");
    expectRect(frame->getRectInPixels(), 10, 20, 30, 40, "rect in pixels");
    EXPECT_FALSE(frame->isRotated());
    EXPECT_TRUE(frame->getOffset().equals(WKPointZero));
    EXPECT_TRUE(frame->getOffsetInPixels().equals(WKPointZero));
    // No original size was passed, so it is taken from the rectangle.
    EXPECT_TRUE(frame->getOriginalSize().equals(WKSize(30, 40)));
    EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(WKSize(30, 40)));
    EXPECT_TRUE(frame->getTextureFilename().empty());

    WKSpriteFrame* trimmed = WKSpriteFrame::createWithTextureRotated(texture, WKRect(1, 2, 3, 4), true,
                                                                     WKPoint(-1.5f, 2), WKSize(7, 9));
    // The size stays 3 x 4 although the frame is rotated; the getters do not swap width and
    // height.
    expectRect(trimmed->getRect(), 1, 2, 3, 4, "rotated rect");
    EXPECT_TRUE(trimmed->isRotated());
    EXPECT_TRUE(trimmed->getOffset().equals(WKPoint(-1.5f, 2)));
    EXPECT_TRUE(trimmed->getOriginalSize().equals(WKSize(7, 9)));

    // Frames release their texture when they go.
    WKPoolManager::sharedPoolManager()->pop();
    // Two frames had raised the count to 3, and the pop returned both references.
    EXPECT_EQ(texture->retainCount(), 1u);
}

TEST_F(SpriteFrame, MadeFromAFileNameAsksTheCacheEachTime) {
    const Bytes rgba(2 * 2 * 4, 0xFF);
    const Bytes png = encodePNG(rgba, 2, 2);
    put(m_root + "tile.png", std::string(png.begin(), png.end()));

    // Nothing has loaded tile.png yet; the frame just remembers the name.
    WKSpriteFrame* frame = WKSpriteFrame::createWithTextureFilename("tile.png", WKRect(0, 0, 2, 2));
    EXPECT_EQ(frame->getTextureFilename(), "tile.png");
    WKTexture2D* cached = WKTextureCache::sharedTextureCache()->addImage("tile.png");
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(frame->getTexture(), cached);
    // Not kept by the frame: only the cache holds it.
    EXPECT_EQ(cached->retainCount(), 1u);
    // Asking again must not add a reference either, so the count is checked after each call.
    EXPECT_EQ(frame->getTexture(), cached);
    EXPECT_EQ(cached->retainCount(), 1u);

    WKSpriteFrame* missing = WKSpriteFrame::createWithTextureFilename("absent.png", WKRect(0, 0, 2, 2));
    // A file that cannot be loaded still gives a valid frame object; the failure shows only as a
    // null texture. The same holds for a null name below.
    EXPECT_EQ(missing->getTexture(), nullptr);
    WKSpriteFrame* none = WKSpriteFrame::createWithTextureFilename(nullptr, WKRect(0, 0, 2, 2));
    EXPECT_EQ(none->getTexture(), nullptr);
}

TEST_F(SpriteFrame, CopyHoldsTheSameTextureAndValues) {
    WKSpriteFrame* frame = WKSpriteFrame::createWithTextureRotated(texture, WKRect(1, 2, 3, 4), true,
                                                                   WKPoint(5, 6), WKSize(7, 8));
    WKSpriteFrame* copy = static_cast<WKSpriteFrame*>(frame->copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, frame);
    // A copy belongs to the caller and is not in the autorelease pool, so it must be released by
    // hand, unlike the frames from the create calls.
    EXPECT_EQ(copy->retainCount(), 1u);
    EXPECT_EQ(copy->autoreleaseCount(), 0u);
    EXPECT_EQ(copy->getTexture(), texture);
    // Held by the fixture, the frame and the copy.
    EXPECT_EQ(texture->retainCount(), 3u);
    EXPECT_TRUE(copy->getRectInPixels().equals(frame->getRectInPixels()));
    EXPECT_TRUE(copy->getOffsetInPixels().equals(frame->getOffsetInPixels()));
    EXPECT_TRUE(copy->getOriginalSizeInPixels().equals(frame->getOriginalSizeInPixels()));
    EXPECT_EQ(copy->isRotated(), frame->isRotated());
    copy->release();
    EXPECT_EQ(texture->retainCount(), 2u);

    // This test writes no tile.png and needs none, because it compares only the name.
    WKSpriteFrame* named = WKSpriteFrame::createWithTextureFilename("tile.png", WKRect(0, 0, 1, 1));
    WKSpriteFrame* namedCopy = static_cast<WKSpriteFrame*>(named->copy());
    EXPECT_EQ(namedCopy->getTextureFilename(), "tile.png");
    namedCopy->release();
}

TEST_F(SpriteFrame, SetTextureSwapsReferences) {
    WKSpriteFrame* frame = WKSpriteFrame::createWithTexture(nullptr, WKRect(0, 0, 1, 1));
    EXPECT_EQ(frame->getTexture(), nullptr);
    frame->setTexture(texture);
    // Setting the texture the frame already holds must leave the count at 2, the fixture's
    // reference plus the frame's.
    frame->setTexture(texture);
    EXPECT_EQ(texture->retainCount(), 2u);
    // Never given pixel data, since only its reference count matters here.
    WKTexture2D* other = new WKTexture2D();
    frame->setTexture(other);
    EXPECT_EQ(texture->retainCount(), 1u);
    EXPECT_EQ(other->retainCount(), 2u);
    // Passing null makes the frame drop its reference, leaving the one from new, which the test
    // then releases.
    frame->setTexture(nullptr);
    EXPECT_EQ(other->retainCount(), 1u);
    other->release();
}

}  // namespace
