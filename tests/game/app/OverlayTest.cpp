#include <gtest/gtest.h>

#include "app/GameCenterManager.h"
#include "app/framework/FrameworkScreenLayer.h"
#include "engine/nodes/WKLayerColor.h"
#include "engine/nodes/WKMenu.h"
#include "engine/nodes/WKMenuItem.h"
#include "game/services/PlatformServices.h"
#include "tests/game/support/PlatformTestEnv.h"
#include "tests/game/support/ScriptedRandom.h"

namespace {

const uint32_t kRed = 0xFF0000FFu;

// Counts the taps that reach a menu item and the touches that reach a layer.
class TouchCounter : public wick::WKLayer {
public:
    static TouchCounter* create() {
        TouchCounter* layer = new TouchCounter();
        layer->init();
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    void touchesBegan(wick::WKSet*, wick::WKEvent*) override { ++touches; }
    void onItem(wick::WKObject*) { ++clicks; }
    int touches = 0;
    int clicks = 0;
};

}  // namespace

// The run under the overlays: a red screen, a layer taking every touch and a
// menu item over the whole window.
class OverlayTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PlatformTestEnv::SetUp());
        scene->addChild(wick::WKLayerColor::createWithColor(wick::wkc4(255, 0, 0, 255)));
        counter = TouchCounter::create();
        scene->addChild(counter);
        wick::WKMenuItem* item = wick::WKMenuItem::create(counter, menu_selector(TouchCounter::onItem));
        item->setContentSize(wick::WKSize(256, 256));
        wick::WKMenu* menu = wick::WKMenu::create(item, static_cast<wick::WKMenuItem*>(nullptr));
        scene->addChild(menu);
        frame();
        ASSERT_EQ(host->readPixel(20, 200), kRed);
        tap(128, 128);
        ASSERT_EQ(counter->clicks, 1);
        counter->clicks = 0;
        counter->touches = 0;
    }

    // A pixel of the dark screen colour, not the red under it.
    static bool isScreenColour(uint32_t pixel) {
        const uint32_t r = pixel >> 24, g = (pixel >> 16) & 0xFF;
        return r < 0x50 && g < 0x30;
    }

    TouchCounter* counter = nullptr;
};

TEST_F(OverlayTest, LeaderboardCoversTheRunAndSwallowsTheTap) {
    GameCenterManager* manager = freshGameCenter();
    manager->showLeaderBoard();
    frame();
    EXPECT_TRUE(isScreenColour(host->readPixel(20, 200))) << std::hex << host->readPixel(20, 200);
    EXPECT_TRUE(isScreenColour(host->readPixel(250, 5))) << std::hex << host->readPixel(250, 5);
    tap(128, 128);
    EXPECT_EQ(counter->clicks, 0);
    EXPECT_EQ(counter->touches, 0);
    EXPECT_EQ(root.presentedViewController(), nullptr);
    frame();
    EXPECT_EQ(host->readPixel(20, 200), kRed);
    tap(128, 128);
    EXPECT_EQ(counter->clicks, 1);
}

TEST_F(OverlayTest, InterstitialCoversTheRunAndSwallowsTheTap) {
    ScriptedRandom random{60, 60};
    PlatformServices::getInstance()->showInterstitial();
    frame(2.1);
    PlatformServices::getInstance()->showInterstitial();
    ASSERT_NE(root.presentedViewController(), nullptr);
    frame();
    EXPECT_EQ(host->readPixel(20, 200), 0x5A3517FFu);
    tap(200, 40);
    EXPECT_EQ(counter->clicks, 0);
    EXPECT_EQ(counter->touches, 0);
    EXPECT_EQ(root.presentedViewController(), nullptr);
    frame();
    EXPECT_EQ(host->readPixel(20, 200), kRed);
}

// The card closes itself after its time even when the scene changed under it.
TEST_F(OverlayTest, InterstitialClosesOnItsOwnAfterASceneChange) {
    ScriptedRandom random{60, 60};
    PlatformServices::getInstance()->showInterstitial();
    frame(2.1);
    PlatformServices::getInstance()->showInterstitial();
    ASSERT_NE(root.presentedViewController(), nullptr);
    frame();
    wick::WKScene* next = wick::WKScene::create();
    next->addChild(wick::WKLayerColor::createWithColor(wick::wkc4(255, 0, 0, 255)));
    director->replaceScene(next);
    frame();
    frame();
    EXPECT_EQ(host->readPixel(20, 200), 0x5A3517FFu);
    ASSERT_NE(root.presentedViewController(), nullptr);
    frame(5.1);
    EXPECT_EQ(root.presentedViewController(), nullptr);
    frame();
    EXPECT_EQ(host->readPixel(20, 200), kRed);
}

TEST_F(OverlayTest, PresentedScreenFollowsASceneChangeAndStaysModal) {
    GameCenterManager* manager = freshGameCenter();
    manager->showLeaderBoard();
    frame();
    wick::WKScene* next = wick::WKScene::create();
    next->addChild(wick::WKLayerColor::createWithColor(wick::wkc4(255, 0, 0, 255)));
    TouchCounter* nextCounter = TouchCounter::create();
    next->addChild(nextCounter);
    director->replaceScene(next);
    frame();
    frame();
    ASSERT_EQ(manager->leaderboardScreen()->screenLayer()->getParent(), next);
    EXPECT_TRUE(isScreenColour(host->readPixel(20, 200)));
    tap(128, 128);
    EXPECT_EQ(nextCounter->touches, 0);
    EXPECT_EQ(root.presentedViewController(), nullptr);
}
