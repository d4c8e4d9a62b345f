#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/labels/WKLabelTTF.h"
#include "engine/nodes/WKLayerColor.h"
#include "engine/nodes/WKScene.h"
#include "engine/render/WKDrawNode.h"
#include "engine/textures/WKTexture2D.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/TestFonts.h"

using namespace wick;

namespace {

constexpr int kSide = 256;

// A grey frame, one byte a pixel (the text is white on black), rows from
// the bottom.
struct Grey {
    int side = 0;
    std::vector<uint8_t> v;
    uint8_t at(int x, int y) const { return v[static_cast<size_t>(y) * side + x]; }
};

// Pixels with ink, and how many of them are part-covered (the edge's
// blur): a sharp edge is one pixel of the frame wide, a stretched one more.
struct Edges {
    long ink = 0;
    long partial = 0;
    double coverage = 0;  // the grey levels added up, in whole pixels
    int left = kSide, right = -1, bottom = kSide, top = -1;
    double partialShare() const { return ink ? static_cast<double>(partial) / static_cast<double>(ink) : 1.0; }
};

Edges edgesOf(const Grey& g) {
    Edges e;
    for (int y = 0; y < g.side; ++y) {
        for (int x = 0; x < g.side; ++x) {
            const int v = g.at(x, y);
            if (v <= 24) continue;
            ++e.ink;
            e.coverage += v / 255.0;
            if (v < 200) ++e.partial;
            e.left = std::min(e.left, x);
            e.right = std::max(e.right, x);
            e.bottom = std::min(e.bottom, y);
            e.top = std::max(e.top, y);
        }
    }
    return e;
}

// The lower-left half of a 1x frame, each pixel made a 2 x 2 block.
Grey nearestUpscaled(const Grey& g) {
    Grey up;
    up.side = g.side;
    up.v.resize(g.v.size());
    for (int y = 0; y < up.side; ++y) {
        for (int x = 0; x < up.side; ++x) {
            up.v[static_cast<size_t>(y) * up.side + x] = g.at(x / 2, y / 2);
        }
    }
    return up;
}

// Labels and shapes drawn through the director on the 256 x 256 headless
// surface, its view answering a pixels-per-point of the test's choosing.
class ScreenDensity : public DirectorTestEnv {
protected:
    struct Shot {
        Grey grey;
        WKSize contentSize;
        unsigned int texturePixelsWide = 0;
    };

    // "Wick" at 24 points, its lower-left corner at design point (20, 20),
    // white on black, on a view of PPP pixels to the point whose design
    // area is DESIGN points a side (the frame is 256 pixels a side).
    void setDensity(float ppp, float design) {
        wktest::StubEGLView* view = static_cast<wktest::StubEGLView*>(director->getOpenGLView());
        view->setPixelsPerPoint(ppp);
        view->setDesignResolutionSize(design, design, kResolutionExactFit);
    }

    Shot draw(float ppp, float design) {
        setDensity(ppp, design);
        WKScene* scene = WKScene::create();
        scene->addChild(WKLayerColor::createWithColor(wkc4(0, 0, 0, 255)));
        WKLabelTTF* label = WKLabelTTF::create("Wick", wktest::kDejaVuSansFile, 24);
        label->setAnchorPoint(WKPoint(0, 0));
        label->setPosition(WKPoint(20, 20));
        scene->addChild(label);
        if (director->getRunningScene()) {
            director->replaceScene(scene);
        } else {
            director->runWithScene(scene);
        }
        frame();
        frame();
        Shot shot;
        shot.contentSize = label->getContentSize();
        shot.texturePixelsWide = label->getTexture()->getPixelsWide();
        const std::vector<uint8_t>& rgba = host->lastFrame();
        shot.grey.side = kSide;
        shot.grey.v.resize(static_cast<size_t>(kSide) * kSide);
        for (size_t i = 0; i < shot.grey.v.size(); ++i) {
            shot.grey.v[i] = rgba[i * 4];
        }
        return shot;
    }
};

// On a display of 2 pixels to the point a label is rendered from a bitmap
// of twice its font size and shown at its size in points: the same place
// and size as the 1x label made twice as large, with edges as sharp as the
// frame's pixels, where the 1x bitmap made twice as large (nearest, or
// stretched by the sampler as it was before) has edges two pixels wide.
TEST_F(ScreenDensity, TextOnADenseDisplayIsRenderedAtThePixelsSize) {
    const Shot one = draw(1, kSide);
    const Shot two = draw(2, kSide / 2);
    // A view that does not know its density: the 1x bitmap scaled up.
    const Shot stretched = draw(1, kSide / 2);

    EXPECT_NEAR(two.texturePixelsWide, 2 * one.texturePixelsWide, 3u);
    EXPECT_EQ(stretched.texturePixelsWide, one.texturePixelsWide);
    EXPECT_NEAR(two.contentSize.width, one.contentSize.width, 1.5f);
    EXPECT_NEAR(two.contentSize.height, one.contentSize.height, 1.5f);

    const Edges sharp = edgesOf(two.grey);
    const Edges nearest = edgesOf(nearestUpscaled(one.grey));
    const Edges blurred = edgesOf(stretched.grey);
    ASSERT_GT(nearest.ink, 500);
    // Where the 1x label stands, twice as large.
    EXPECT_NEAR(sharp.left, nearest.left, 3);
    EXPECT_NEAR(sharp.right, nearest.right, 3);
    EXPECT_NEAR(sharp.bottom, nearest.bottom, 4);
    EXPECT_NEAR(sharp.top, nearest.top, 4);
    // As much ink in all: the same strokes, as thick.
    EXPECT_NEAR(sharp.coverage, nearest.coverage, 0.12 * nearest.coverage);
    // Sharper: a smaller share of the ink is part-covered edge.
    EXPECT_LT(sharp.partialShare(), 0.75 * nearest.partialShare())
        << "coverage 2x " << sharp.coverage << ", 1x upscaled " << nearest.coverage << "; 2x " << sharp.partial << " of " << sharp.ink << ", 1x upscaled " << nearest.partial << " of "
        << nearest.ink;
    EXPECT_LT(sharp.partialShare(), 0.75 * blurred.partialShare())
        << "2x " << sharp.partial << " of " << sharp.ink << ", 1x stretched " << blurred.partial << " of "
        << blurred.ink;
}

// Curves are made for the pixels they cover: a circle of 30 points on a
// display of 2 pixels to the point has the sides of one of 60 points at 1.
TEST_F(ScreenDensity, CirclesOnADenseDisplayHaveTheSidesOfTheirPixels) {
    const auto sides = [&](float ppp, float radius) {
        setDensity(ppp, kSide / ppp);
        WKDrawNode* node = WKDrawNode::create();
        node->drawCircle(WKPoint(64, 64), radius, wkColor4F{1, 1, 1, 1}, 0, wkColor4F{0, 0, 0, 0});
        return node->getVertexCount();
    };
    const unsigned int at1 = sides(1, 60);
    EXPECT_GT(at1, sides(1, 30));
    EXPECT_EQ(sides(2, 30), at1);
}

}  // namespace

// A label follows the density at its own visit, wherever it stands: one in
// a scene kept aside (replaced, held by the program) while the density
// changed renders again, sharp at the new density, once its scene runs
// again; while it is not drawn it renders nothing.
TEST_F(ScreenDensity, ALabelOfASceneKeptAsideFollowsTheDensityWhenItComesBack) {
    setDensity(1, kSide);
    WKScene* first = WKScene::create();
    WKLabelTTF* label = WKLabelTTF::create("Wick", wktest::kDejaVuSansFile, 24);
    first->addChild(label);
    if (director->getRunningScene()) {
        director->replaceScene(first);
    } else {
        director->runWithScene(first);
    }
    frame();
    frame();
    const unsigned int pixelsAt1 = label->getTexture()->getPixelsWide();
    const WKSize pointsAt1 = label->getContentSize();
    first->retain();
    director->replaceScene(WKScene::create());
    frame();
    setDensity(2, kSide / 2);
    frame();
    EXPECT_EQ(label->getTexture()->getPixelsPerPoint(), 1.0f);  // not shown: not rendered
    director->replaceScene(first);
    first->release();
    frame();
    frame();
    EXPECT_EQ(label->getTexture()->getPixelsPerPoint(), 2.0f);
    EXPECT_NEAR(label->getTexture()->getPixelsWide(), 2 * pixelsAt1, 3u);
    EXPECT_NEAR(label->getContentSize().width, pointsAt1.width, 1.5f);
}
