#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/director/WKDirector.h"
#include "engine/files/WKFileUtils.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/WKImage.h"
#include "engine/sprites/WKSprite.h"
#include "engine/textures/WKTexture2D.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/GLTestDraw.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace wick;

namespace {

// The director's frames in the 2-D projection, one point a pixel of the
// host, and the data folder a temporary one.
class ScreenshotTest : public DirectorTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DirectorTestEnv::SetUp());
        ASSERT_FALSE(dir.path().empty());
        setenv("WICK_DATA_DIR", dir.path().c_str(), 1);
        WKFileUtils::purgeFileUtils();
        director->setProjection(kWKDirectorProjection2D);
        scene = WKScene::create();
        director->runWithScene(scene);
    }
    void TearDown() override {
        unsetenv("WICK_DATA_DIR");
        WKFileUtils::purgeFileUtils();
        DirectorTestEnv::TearDown();
    }

    TempDir dir;
    WKScene* scene = nullptr;
};

// A 4 x 4 texture of pixels given in a buffer (rows from the top), each a
// different colour.
std::vector<unsigned char> fourByFour() {
    std::vector<unsigned char> rgba;
    for (int i = 0; i < 16; ++i) {
        const unsigned char alpha = 255;
        rgba.insert(rgba.end(), {static_cast<unsigned char>(i * 16), static_cast<unsigned char>(255 - i * 16),
                                 static_cast<unsigned char>(i % 4 * 80), alpha});
    }
    return rgba;
}

}  // namespace

// A texture made from a buffer shows those pixels, each at its place (the
// buffer's first row on top); the frame saved by saveScreenshot is the frame
// shown, pixel for pixel.
TEST_F(ScreenshotTest, TheSavedScreenshotIsTheFrameShownAndATextureFromPixelsShowsThem) {
    const std::vector<unsigned char> rgba = fourByFour();
    WKTexture2D* texture = WKTexture2D::createWithPixels(rgba.data(), 4, 4);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 4u);
    texture->setAliasTexParameters();
    WKSprite* sprite = WKSprite::createWithTexture(texture);
    sprite->setAnchorPoint(WKPointZero);
    sprite->setPosition(WKPoint(16, 16));
    sprite->setScale(8);  // each pixel 8 x 8, over 16..48
    scene->addChild(sprite);
    frame();

    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const unsigned char* p = &rgba[static_cast<size_t>(row * 4 + column) * 4];
            const float a = p[3] / 255.0f;
            // Over the black clear colour.
            const uint32_t want = (static_cast<uint32_t>(p[0] * a + 0.5f) << 24) |
                                  (static_cast<uint32_t>(p[1] * a + 0.5f) << 16) |
                                  (static_cast<uint32_t>(p[2] * a + 0.5f) << 8) | 0xFFu;
            const uint32_t got = host->readPixel(16 + column * 8 + 4, 48 - row * 8 - 4);
            wktest::expectNearRGB(got, want, 1);
        }
    }

    const std::string path = director->saveScreenshot("shot.png");
    EXPECT_EQ(path, dir.file("shot.png"));
    WKImage* saved = new WKImage();
    ASSERT_TRUE(saved->initWithImageFile(path.c_str(), WKImage::kFmtPng));
    ASSERT_EQ(saved->getWidth(), host->width());
    ASSERT_EQ(saved->getHeight(), host->height());
    const std::vector<uint8_t>& shown = host->lastFrame();
    int differing = 0;
    for (int y = 0; y < host->height(); ++y) {
        // The file's first row is the top; the frame's the bottom.
        const uint8_t* fileRow = saved->getData() + static_cast<size_t>(y) * host->width() * 4;
        const uint8_t* frameRow = shown.data() + static_cast<size_t>(host->height() - 1 - y) * host->width() * 4;
        for (int i = 0; i < host->width() * 4; ++i) {
            differing += fileRow[i] != frameRow[i] ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    saved->release();
}

// Each failure is an empty path and a line saying why.
TEST_F(ScreenshotTest, RefusalsGiveNoPathAndALine) {
    const unsigned char pixel[4] = {1, 2, 3, 4};
    frame();
    LogCapture log;
    for (const char* name : {"", "..", "sub/shot.png"}) {
        EXPECT_EQ(director->saveScreenshot(name), "") << name;
    }
    // A data folder that is a file: nothing can be written under it.
    FILE* blocker = std::fopen(dir.file("blocker").c_str(), "w");
    ASSERT_NE(blocker, nullptr);
    std::fclose(blocker);
    setenv("WICK_DATA_DIR", dir.file("blocker").c_str(), 1);
    WKFileUtils::purgeFileUtils();
    EXPECT_EQ(director->saveScreenshot("shot.png"), "");

    EXPECT_EQ(WKTexture2D::createWithPixels(nullptr, 4, 4), nullptr);
    EXPECT_EQ(WKTexture2D::createWithPixels(pixel, 0, 1), nullptr);
    EXPECT_EQ(WKTexture2D::createWithPixels(pixel, 1, -1), nullptr);
    EXPECT_EQ(WKTexture2D::createWithPixels(pixel, 1 << 20, 1), nullptr);
    const std::vector<std::string> lines = log.lines();
    auto count = [&](const std::string& text) {
        size_t n = 0;
        for (const std::string& line : lines) {
            n += line.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(count("is not a file name in the data folder"), 3u);
    EXPECT_EQ(count("could not be written"), 1u);
    EXPECT_EQ(count("WKTexture2D::createWithPixels"), 4u);
}
