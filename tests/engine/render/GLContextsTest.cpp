#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/WKPoolManager.h"
#include "engine/director/WKDirector.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/host/time/HostClock.h"
#include "engine/platform/host/headless/HeadlessGLHost.h"
#include "engine/render/WKSpriteRun.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "engine/textures/WKTexture2D.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/GLTestDraw.h"
#include "tests/support/GLTestHost.h"
#include "tests/support/StubEGLView.h"

using namespace wick;

namespace {

const int kSide = 64;
const uint32_t kRed = 0xFF0000FFu;
const uint32_t kGreen = 0x00FF00FFu;
const uint32_t kBlue = 0x0000FFFFu;

// A texture of the context current now, one texel of each colour in a row.
WKTexture2D* rowOf(const std::vector<uint32_t>& colours) {
    std::vector<uint8_t> bytes;
    for (uint32_t c : colours) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<uint8_t>(c >> shift));
        }
    }
    WKTexture2D* texture = new WKTexture2D();
    const float w = static_cast<float>(colours.size());
    EXPECT_TRUE(texture->initWithData(bytes.data(), kWKTexture2DPixelFormat_RGBA8888,
                                      static_cast<unsigned int>(colours.size()), 1, WKSize(w, 1)));
    texture->setAliasTexParameters();
    texture->autorelease();
    return texture;
}

// A red plain sprite on the left and a small batch node on the right (green
// below blue), 16 pixels a side, with textures of the context current now.
WKScene* makeScene() {
    WKScene* scene = WKScene::create();
    WKSprite* plain = WKSprite::createWithTexture(rowOf({kRed}));
    plain->setScale(16);
    plain->setPosition(WKPoint(16, 32));
    scene->addChild(plain);
    WKTexture2D* pair = rowOf({kGreen, kBlue});
    WKSpriteBatchNode* batch = WKSpriteBatchNode::createWithTexture(pair, 0);
    for (int i = 0; i < 2; ++i) {
        WKSprite* s = WKSprite::createWithTextureRect(pair, WKRect(static_cast<float>(i), 0, 1, 1));
        s->setScale(16);
        s->setPosition(WKPoint(48, static_cast<float>(20 + 24 * i)));
        batch->addChild(s);
    }
    scene->addChild(batch);
    return scene;
}

void expectScene(const GLHost* host) {
    wktest::expectPixels(host, {{16, 32, kRed}, {48, 20, kGreen}, {48, 44, kBlue}, {32, 60, wktest::kOpaqueBlack}});
}

// Runs on and off; each test makes and ends its own directors and hosts.
class GLContexts : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_NE(wkTestGLHost(), nullptr) << "no headless GL context";
        HostClock::setCurrent(&m_clock);
        WKSpriteRun::setEnabled(GetParam());
    }
    void TearDown() override {
        WKSpriteRun::setEnabled(true);
        HostClock::setCurrent(nullptr);
        // The shared host's context, current again for the tests after.
        wkTestGLHost();
    }

    std::unique_ptr<HeadlessGLHost> newHost() {
        std::unique_ptr<HeadlessGLHost> host = HeadlessGLHost::create(kSide, kSide);
        EXPECT_TRUE(host && host->makeCurrent());
        return host;
    }

    // The shared director draws a new scene into the host, through a view
    // over it, and is ended unless asked to go on.
    void directorDraws(HeadlessGLHost* host, bool end = true) {
        ASSERT_TRUE(host->makeCurrent());
        WKDirector* director = WKDirector::sharedDirector();
        if (!m_view || m_view->host() != host) {
            m_view.reset(new wktest::StubEGLView(host));
            director->setOpenGLView(m_view.get());
        }
        if (director->getRunningScene()) {
            director->replaceScene(makeScene());
        } else {
            director->runWithScene(makeScene());
        }
        for (int i = 0; i < 2; ++i) {
            m_clock.advance(1.0 / 60);
            m_view->bindFramebuffer();
            director->mainLoop();
        }
        expectScene(host);
        if (end) {
            wktest::purgeDirector();
            // A purged director lets go of its view without deleting it.
            m_view.reset();
        }
    }

    // The scene drawn into the host by visiting it, without a director.
    void spritesDrawn(HeadlessGLHost* host) {
        ASSERT_TRUE(host->makeCurrent());
        wktest::bindAndClear(host);
        wktest::pushPixelOrtho(host);
        WKScene* scene = makeScene();
        scene->visit();
        wktest::popOrtho();
        expectScene(host);
        WKPoolManager::sharedPoolManager()->pop();
    }

    ManualClock m_clock;

private:
    std::unique_ptr<wktest::StubEGLView> m_view;
};

}  // namespace

// A director ends on one host, sprites are drawn there without it, and a
// host made after it draws a director's scene: each context's own objects,
// the right pixels in each, and again after the first host is gone.
TEST_P(GLContexts, HostsInTurnDrawWithObjectsOfTheirOwn) {
    std::unique_ptr<HeadlessGLHost> first = newHost();
    ASSERT_TRUE(first);
    directorDraws(first.get());
    spritesDrawn(first.get());
    std::unique_ptr<HeadlessGLHost> second = newHost();
    ASSERT_TRUE(second);
    directorDraws(second.get());
    second.reset();
    first.reset();
    std::unique_ptr<HeadlessGLHost> third = newHost();
    ASSERT_TRUE(third);
    spritesDrawn(third.get());
    directorDraws(third.get());
}

// Two hosts alive at once, the thread switching between them: a director
// going on in one while sprites are drawn into the other, then the other
// way round, with the programs of the shared cache in both.
TEST_P(GLContexts, TwoLiveHostsSwitchedBetweenKeepTheirOwnObjects) {
    std::unique_ptr<HeadlessGLHost> a = newHost();
    std::unique_ptr<HeadlessGLHost> b = newHost();
    ASSERT_TRUE(a && b);
    for (int round = 0; round < 2; ++round) {
        directorDraws(a.get(), false);
        spritesDrawn(b.get());
    }
    directorDraws(a.get());
    for (int round = 0; round < 2; ++round) {
        directorDraws(b.get(), false);
        spritesDrawn(a.get());
    }
    directorDraws(b.get());
}

INSTANTIATE_TEST_SUITE_P(RunsOnAndOff, GLContexts, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Runs" : "OneByOne";
                         });
