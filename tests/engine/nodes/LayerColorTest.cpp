/*
 * Checks the corner colours and positions that plain and gradient colour layers compute, first
 * through their arrays and then as drawn pixels. Corners run lower left, lower right, upper left,
 * upper right, and pixel rows count from the bottom. Expected pixels carry red in the highest
 * byte, then green and blue. Drawing tests run a scene, render a frame and only then read pixels
 * back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/director/WKDirector.h"
#include "engine/nodes/WKLayerColor.h"
#include "engine/nodes/WKLayerGradient.h"
#include "engine/nodes/WKScene.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/GLTestDraw.h"

using namespace wick;

namespace {

// Colour layers need the shader cache, hence a GL context; drawing tests run
// a scene on the 256 x 256 host.
class LayerColorTest : public DirectorTestEnv {
protected:
    // The scene has to be running before the frame is rendered. Later changes to the node need
    // only another frame().
    void show(WKNode* node) {
        WKScene* scene = WKScene::create();
        scene->addChild(node);
        director->runWithScene(scene);
        frame();
    }
    static void expectCorner(const wkColor4F& c, float r, float g, float b, float a) {
        EXPECT_NEAR(c.r, r, 1e-4);
        EXPECT_NEAR(c.g, g, 1e-4);
        EXPECT_NEAR(c.b, b, 1e-4);
        EXPECT_NEAR(c.a, a, 1e-4);
    }
    // RGB within a tolerance; alpha ignored.
    static void expectPixel(uint32_t got, uint32_t want, int tolerance = 2) {
        wktest::expectNearRGB(got, want, tolerance);
    }
};

}  // namespace

TEST_F(LayerColorTest, ColourLayerCornersFollowItsColourOpacityAndSize) {
    WKLayerColor* plain = WKLayerColor::create();
    ASSERT_NE(plain, nullptr);
    // Without arguments the layer takes the window's width and is transparent black.
    EXPECT_EQ(plain->getContentSize().width, director->getWinSize().width);
    expectCorner(plain->getSquareColors()[3], 0, 0, 0, 0);

    WKLayerColor* layer = WKLayerColor::createWithColor(wkc4(255, 0, 0, 128));
    EXPECT_EQ(layer->getBlendFunc().src, 770u);
    EXPECT_EQ(layer->getBlendFunc().dst, 771u);
    for (int i = 0; i < 4; ++i) {
        expectCorner(layer->getSquareColors()[i], 1, 0, 0, 128 / 255.0f);
    }
    // Colour and opacity are set separately, and each must reach the corner array: green from the
    // first call, alpha 1 from the second.
    layer->setColor(wkc3(0, 255, 0));
    layer->setOpacity(255);
    expectCorner(layer->getSquareColors()[2], 0, 1, 0, 1);

    layer->setContentSize(WKSize(100, 50));
    const wkVertex2F* v = layer->getSquareVertices();
    const float expected[4][2] = {{0, 0}, {100, 0}, {0, 50}, {100, 50}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, expected[i][0]);
        EXPECT_EQ(v[i].y, expected[i][1]);
    }
}

TEST_F(LayerColorTest, GradientFactorsFollowTheVectorAndInterpolationMode) {
    // The square root of 2, used to write out the uncompressed shares below.
    const float c = 1.4142135f;
    struct Case {
        const char* name;
        WKPoint vector;
        bool compressed;
        float f[4];  // share of the start colour at each corner
    };
    // Straight down, the plain mode gives 0.414 / 2.828 = 0.146 at the bottom and 2.414 / 2.828 =
    // 0.854 at the top, so neither end colour is reached in full. Compression stretches these to 0
    // and 1. Along the diagonal both modes already span the full range.
    const Case cases[] = {
        {"down, compressed", {0, -1}, true, {0, 0, 1, 1}},
        {"down, plain", {0, -1}, false, {(c - 1) / (2 * c), (c - 1) / (2 * c), (c + 1) / (2 * c), (c + 1) / (2 * c)}},
        {"diagonal, compressed", {1, 1}, true, {1, 0.5f, 0.5f, 0}},
        {"diagonal, plain", {1, 1}, false, {1, 0.5f, 0.5f, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WKLayerGradient* g = WKLayerGradient::create(wkc4(255, 255, 255, 255), wkc4(0, 0, 0, 255), k.vector);
        g->setCompressedInterpolation(k.compressed);
        for (int i = 0; i < 4; ++i) {
            // With opaque white fading to opaque black, each colour channel equals the start
            // colour's share and alpha stays 1.
            expectCorner(g->getSquareColors()[i], k.f[i], k.f[i], k.f[i], 1);
        }
    }
    // No direction: the flat displayed colour.
    WKLayerGradient* flat = WKLayerGradient::create(wkc4(255, 0, 0, 255), wkc4(0, 0, 255, 0), WKPoint(0, 0));
    // The end colour has alpha 0, yet alpha remains 1: with a zero vector the end contributes
    // nothing.
    for (int i = 0; i < 4; ++i) {
        expectCorner(flat->getSquareColors()[i], 1, 0, 0, 1);
    }
}

TEST_F(LayerColorTest, GradientSettersReachTheCornerColours) {
    // Without a vector the gradient runs downwards, so corners 2 and 3 show the start and corners
    // 0 and 1 the end.
    WKLayerGradient* g = WKLayerGradient::create(wkc4(255, 0, 0, 255), wkc4(0, 0, 255, 255));
    g->setStartColor(wkc3(0, 255, 0));
    expectCorner(g->getSquareColors()[2], 0, 1, 0, 1);
    g->setEndColor(wkc3(255, 255, 0));
    expectCorner(g->getSquareColors()[0], 1, 1, 0, 1);
    g->setEndOpacity(0);
    expectCorner(g->getSquareColors()[0], 1, 1, 0, 0);
    // 51 / 255 = 0.2.
    g->setStartOpacity(51);
    expectCorner(g->getSquareColors()[3], 0, 1, 0, 0.2f);
    // Pointing up swaps the ends: corner 0 now takes the start's green and its 0.2 alpha.
    g->setVector(WKPoint(0, 1));
    expectCorner(g->getSquareColors()[0], 0, 1, 0, 0.2f);
    // The layer's own opacity scales both ends.
    g->setOpacity(0);
    expectCorner(g->getSquareColors()[0], 0, 1, 0, 0);
}

TEST_F(LayerColorTest, GradientCornersReadBack) {
    const float w = director->getWinSize().width;
    const float h = director->getWinSize().height;
    WKLayerGradient* g = WKLayerGradient::create(wkc4(255, 0, 0, 255), wkc4(0, 0, 255, 255));
    show(g);
    // Start colour along the top, end colour along the bottom.
    const int right = static_cast<int>(w) - 1;
    const int top = static_cast<int>(h) - 1;
    // Pixel centres lie half a pixel inside the edge, which shifts a channel by about 0.5 of 255
    // on a 256-pixel side, well within the tolerance of 2.
    expectPixel(host->readPixel(0, top), 0xff000000);
    expectPixel(host->readPixel(right, top), 0xff000000);
    expectPixel(host->readPixel(0, 0), 0x0000ff00);
    expectPixel(host->readPixel(right, 0), 0x0000ff00);

    // Diagonal: start at the lower left, end at the upper right, half-way at
    // the other two corners; a new start colour reaches the drawing.
    g->setVector(WKPoint(1, 1));
    g->setStartColor(wkc3(0, 255, 0));
    frame();
    expectPixel(host->readPixel(0, 0), 0x00ff0000);
    expectPixel(host->readPixel(right, top), 0x0000ff00);
    // Half green and half blue: 127.5 each, expected as 0x80.
    expectPixel(host->readPixel(right, 0), 0x00808000);
    expectPixel(host->readPixel(0, top), 0x00808000);
}

TEST_F(LayerColorTest, TranslucentColourLayerBlendsOverWhatIsBelow) {
    // Children are drawn in the order they are added, so the opaque blue has to come first.
    WKScene* scene = WKScene::create();
    scene->addChild(WKLayerColor::createWithColor(wkc4(0, 0, 255, 255)));
    scene->addChild(WKLayerColor::createWithColor(wkc4(255, 0, 0, 64)));
    scene->addChild(WKLayerColor::create());  // transparent black: no change
    director->runWithScene(scene);
    frame();
    const int a = 64;
    // Red is 255 * 64 / 255 = 64 and the blue showing through is 255 - 64 = 191, which packs to
    // 0x4000bf00.
    const uint32_t r = static_cast<uint32_t>(std::lround(255.0 * a / 255));
    const uint32_t b = static_cast<uint32_t>(std::lround(255.0 * (1 - a / 255.0)));
    expectPixel(host->readPixel(128, 128), (r << 24) | (b << 8));
}
