#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/actions/WKActionProperty.h"
#include "engine/director/WKDirector.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/WKImage.h"
#include "engine/platform/host/headless/HeadlessGLHost.h"
#include "engine/platform/host/time/HostClock.h"
#include "engine/render/WKGLContextLoss.h"
#include "engine/sprites/WKSprite.h"
#include "engine/textures/WKTexture2D.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/GLTestDraw.h"
#include "tests/support/GLTestHost.h"
#include "tests/support/StubEGLView.h"

using namespace wick;

namespace {

const int kSide = 64;

// A picture of one colour (0xRRGGBBAA), w x h, as a decoded file gives it.
WKImage* imageOf(uint32_t rgba, int w, int h) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < w * h; ++i) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<uint8_t>(rgba >> shift));
        }
    }
    WKImage* image = new WKImage();
    EXPECT_TRUE(image->initWithRawData(bytes.data(), static_cast<int>(bytes.size()), w, h, 8));
    image->autorelease();
    return image;
}

// One texture of each kind the engine makes pictures of: raw pixels (as
// text and decoded files give them), a picture in a shared atlas page, and
// one with repeating wrap that its sprite samples across twice.
WKScene* makeScene() {
    WKScene* scene = WKScene::create();
    WKSprite* raw = WKSprite::createWithTexture(wktest::texel(0xFF0000FFu));
    raw->setScale(12);
    raw->setPosition(WKPoint(12, 12));
    scene->addChild(raw);

    WKTexture2D* paged = new WKTexture2D();
    EXPECT_TRUE(paged->initInAtlasPage(imageOf(0x00FF00FFu, 4, 4)));
    EXPECT_TRUE(paged->isInAtlasPage());
    paged->autorelease();
    WKSprite* inPage = WKSprite::createWithTexture(paged);
    inPage->setScale(3);
    inPage->setPosition(WKPoint(40, 12));
    scene->addChild(inPage);

    // Left half blue, right half white; drawn over twice its width with
    // repeat, the pattern shows twice (a clamped texture would stretch white).
    std::vector<uint8_t> pair = {0, 0, 255, 255, 255, 255, 255, 255};
    WKTexture2D* tiled = new WKTexture2D();
    EXPECT_TRUE(tiled->initWithData(pair.data(), kWKTexture2DPixelFormat_RGBA8888, 2, 1, WKSize(2, 1)));
    tiled->setTexParameters(GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT);
    tiled->autorelease();
    WKSprite* strip = WKSprite::createWithTextureRect(tiled, WKRect(0, 0, 4, 1));
    strip->setScale(8);
    strip->setPosition(WKPoint(32, 48));
    scene->addChild(strip);

    // A sprite moving all the time: the frame after the context comes back
    // shows it where it was, as the game's clock stood still meanwhile.
    WKSprite* mover = WKSprite::createWithTexture(wktest::texel(0xFFFF00FFu));
    mover->setScale(4);
    mover->setPosition(WKPoint(4, 60));
    mover->runAction(WKMoveBy::create(10.0f, WKPoint(50, 0)));
    scene->addChild(mover);
    return scene;
}

class GLContextLossTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(wkTestGLHost(), nullptr) << "no headless GL context";
        HostClock::setCurrent(&m_clock);
        WKGLContextLoss::setTexturesKeepPixels(true);
    }
    void TearDown() override {
        WKGLContextLoss::setTexturesKeepPixels(false);
        HostClock::setCurrent(nullptr);
        wkTestGLHost();
    }

    // The frame the director draws next, as the host shows it.
    std::vector<uint8_t> frame(HeadlessGLHost* host, wktest::StubEGLView* view) {
        m_clock.advance(1.0 / 60);
        view->bindFramebuffer();
        WKDirector::sharedDirector()->mainLoop();
        return host->lastFrame();
    }

    ManualClock m_clock;
};

}  // namespace

// The context goes while a scene is on (its host is destroyed with every
// object in it) and an empty one comes in its place: nothing is drawn while
// it is away, then the same picture, every texture made again from the
// pixels it kept, with no time gone by for the game.
TEST_F(GLContextLossTest, TheSceneComesBackInAFreshContextAsItWas) {
    std::unique_ptr<HeadlessGLHost> first = HeadlessGLHost::create(kSide, kSide);
    ASSERT_TRUE(first && first->makeCurrent());
    WKDirector* director = WKDirector::sharedDirector();
    wktest::StubEGLView* firstView = new wktest::StubEGLView(first.get());
    director->setOpenGLView(firstView);
    director->runWithScene(makeScene());
    frame(first.get(), firstView);
    const std::vector<uint8_t> before = frame(first.get(), firstView);
    ASSERT_EQ(before.size(), static_cast<size_t>(kSide * kSide * 4));
    wktest::expectPixels(first.get(), {{12, 12, 0xFF0000FFu}, {40, 12, 0x00FF00FFu}, {20, 48, 0x0000FFFFu},
                                       {28, 48, 0xFFFFFFFFu}, {36, 48, 0x0000FFFFu}, {44, 48, 0xFFFFFFFFu}});

    WKGLContextLoss::contextLost();
    const unsigned int presents = first->presentCount();
    for (int i = 0; i < 30; ++i) {
        frame(first.get(), firstView);
    }
    EXPECT_EQ(first->presentCount(), presents) << "frames drawn while the context was lost";

    std::unique_ptr<HeadlessGLHost> second = HeadlessGLHost::create(kSide, kSide);
    ASSERT_TRUE(second && second->makeCurrent());
    wktest::StubEGLView* secondView = new wktest::StubEGLView(second.get());
    director->setOpenGLView(secondView);  // deletes the first view
    first.reset();
    ASSERT_TRUE(second->makeCurrent());
    WKGLContextLoss::contextRestored();
    const std::vector<uint8_t> after = frame(second.get(), secondView);
    ASSERT_EQ(after.size(), before.size());
    size_t differing = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        differing += before[i] != after[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u) << "bytes of the frame that differ from the one before the loss";
    wktest::expectPixels(second.get(), {{12, 12, 0xFF0000FFu}, {40, 12, 0x00FF00FFu}, {20, 48, 0x0000FFFFu},
                                        {28, 48, 0xFFFFFFFFu}, {36, 48, 0x0000FFFFu}, {44, 48, 0xFFFFFFFFu}});
    // Frames go on from there.
    const unsigned int drawn = second->presentCount();
    frame(second.get(), secondView);
    EXPECT_EQ(second->presentCount(), drawn + 1);
    EXPECT_EQ(WKGLContextLoss::restoredCount(), 1u);

    wktest::purgeDirector();
    delete secondView;
    second.reset();
}
