#include <gtest/gtest.h>

#include "app/GameCenterManager.h"
#include "app/framework/FrameworkAlertView.h"
#include "app/framework/FrameworkAlertViewDelegate.h"
#include "app/framework/FrameworkScreenLayer.h"
#include "engine/director/WKDirector.h"
#include "engine/input/WKGamepadDispatcher.h"
#include "engine/input/WKKeyboardDispatcher.h"
#include "engine/input/WKKeypadDispatcher.h"
#include "engine/input/WKMouseDispatcher.h"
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
        layer->setKeyboardEnabled(true);
        layer->setGamepadEnabled(true);
        layer->setKeypadEnabled(true);
        layer->setMouseEnabled(true);
        layer->autorelease();
        return layer;
    }
    void touchesBegan(wick::WKSet*, wick::WKEvent*) override { ++touches; }
    void onItem(wick::WKObject*) { ++clicks; }
    void keyPressed(wick::WKKeyCode) override { ++keys; }
    void keyReleased(wick::WKKeyCode) override { ++releases; }
    void gamepadButtonPressed(int, wick::WKGamepadButton) override { ++keys; }
    void keyBackClicked() override { ++keys; }
    void mousePressed(wick::WKMouseButton, wick::WKPoint) override { ++mouse; }
    void mouseReleased(wick::WKMouseButton, wick::WKPoint) override { ++mouse; }
    void mouseWheel(float, float) override { ++mouse; }
    void mouseMoved(wick::WKPoint) override { ++mouse; }
    int mouse = 0;
    int touches = 0;
    int clicks = 0;
    int keys = 0;
    int releases = 0;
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
        menu = wick::WKMenu::create(item, static_cast<wick::WKMenuItem*>(nullptr));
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
    wick::WKMenu* menu = nullptr;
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

namespace {

struct ClosedWith : public FrameworkAlertViewDelegate {
    void alertViewDidDismissWithButtonIndex(FrameworkAlertView*, int buttonIndex) override { index = buttonIndex; }
    int index = -1;
};

}  // namespace

// Every alert is closed by keys and pads: Return, keypad Enter, space and A
// choose its default (the last button), Escape and B cancel (button 0). The
// menu and the layer behind get no key while it shows (Escape is no back
// for them either), but a key held from before still comes up there.
TEST_F(OverlayTest, AlertsCloseByKeysAndNothingBehindTakesOne) {
    wick::WKDirector* director = wick::WKDirector::sharedDirector();
    wick::WKKeyboardDispatcher* keys = director->getKeyboardDispatcher();
    wick::WKGamepadDispatcher* pads = director->getGamepadDispatcher();
    wick::WKKeypadDispatcher* keypad = director->getKeypadDispatcher();
    pads->dispatchConnected(0);
    const struct {
        const char* name;
        bool twoButtons;
        wick::WKKeyCode key;
        wick::WKGamepadButton button;
        int index;
    } kCases[] = {
        {"Return, one button", false, wick::kWKKeyReturn, wick::kWKGamepadButtonInvalid, 0},
        {"Return, two", true, wick::kWKKeyReturn, wick::kWKGamepadButtonInvalid, 1},
        {"space, two", true, wick::kWKKeySpace, wick::kWKGamepadButtonInvalid, 1},
        {"keypad Enter, two", true, wick::kWKKeyKeypadEnter, wick::kWKGamepadButtonInvalid, 1},
        {"Escape, two", true, wick::kWKKeyEscape, wick::kWKGamepadButtonInvalid, 0},
        {"Escape, one", false, wick::kWKKeyEscape, wick::kWKGamepadButtonInvalid, 0},
        {"A, two", true, wick::kWKKeyUnknown, wick::kWKGamepadButtonA, 1},
        {"B, two", true, wick::kWKKeyUnknown, wick::kWKGamepadButtonB, 0},
    };
    for (const auto& c : kCases) {
        keys->dispatchKeyPressed(wick::kWKKeyW);  // held from before the alert
        counter->keys = 0;
        counter->releases = 0;
        ClosedWith delegate;
        FrameworkAlertView* alert = new FrameworkAlertView("Sorry", "No video", &delegate, "OK", c.twoButtons ? "Rate" : "");
        alert->show();
        alert->release();
        frame();
        // Keys the alert does not choose by are swallowed as well.
        keys->dispatchKeyPressed(wick::kWKKeyDown);
        keys->dispatchKeyReleased(wick::kWKKeyDown);
        EXPECT_EQ(FrameworkAlertView::visibleAlert(), alert) << c.name;
        if (c.key != wick::kWKKeyUnknown) {
            keys->dispatchKeyPressed(c.key);
            if (c.key == wick::kWKKeyEscape) {
                keypad->dispatchKeypadMSGForKey(wick::kTypeBackClicked, keys);
            }
            keys->dispatchKeyReleased(c.key);
        } else {
            pads->dispatchButtonPressed(0, c.button);
            pads->dispatchButtonReleased(0, c.button);
        }
        EXPECT_EQ(FrameworkAlertView::visibleAlert(), nullptr) << c.name;
        EXPECT_EQ(delegate.index, c.index) << c.name;
        EXPECT_EQ(counter->clicks, 0) << c.name;
        EXPECT_EQ(counter->keys, 0) << c.name;
        keys->dispatchKeyReleased(wick::kWKKeyW);
        EXPECT_GE(counter->releases, 1) << c.name;
        frame();
    }
    // With the alert gone the menu behind takes Return again.
    keys->dispatchKeyPressed(wick::kWKKeyReturn);
    EXPECT_EQ(counter->clicks, 1);
}

// An alert takes the mouse too: over it the wheel, the buttons and the
// moves reach nothing behind, and the menu behind does not light up under
// the pointer; once it is closed the menu hovers again.
TEST_F(OverlayTest, AnAlertTakesTheMouseAndTheMenuBehindDoesNotHover) {
    wick::WKMouseDispatcher* mouse = wick::WKDirector::sharedDirector()->getMouseDispatcher();
    mouse->dispatchMoved(wick::WKPoint(300, 300));  // off the item
    ASSERT_EQ(menu->getHoveredItem(), nullptr);
    counter->mouse = 0;
    ClosedWith delegate;
    FrameworkAlertView* alert = new FrameworkAlertView("Sorry", "No video", &delegate, "OK", "");
    alert->show();
    alert->release();
    frame();
    mouse->dispatchMoved(wick::WKPoint(128, 128));
    mouse->dispatchWheel(0.0f, -2.0f);
    mouse->dispatchPressed(wick::kWKMouseButtonRight, wick::WKPoint(128, 128));
    mouse->dispatchReleased(wick::kWKMouseButtonRight, wick::WKPoint(128, 128));
    EXPECT_EQ(menu->getHoveredItem(), nullptr);
    EXPECT_EQ(counter->mouse, 0);
    EXPECT_EQ(FrameworkAlertView::visibleAlert(), alert);
    alert->dismissWithClickedButtonIndex(0);
    frame();
    mouse->dispatchMoved(wick::WKPoint(120, 120));
    EXPECT_NE(menu->getHoveredItem(), nullptr);
    EXPECT_EQ(counter->mouse, 1);
}

// A presented screen (the leaderboard here) closes by Return or Escape, as
// by a tap, and nothing behind it takes the key.
TEST_F(OverlayTest, PresentedScreensCloseByKeysAndKeepThemFromTheRun) {
    wick::WKKeyboardDispatcher* keys = wick::WKDirector::sharedDirector()->getKeyboardDispatcher();
    for (wick::WKKeyCode key : {wick::kWKKeyReturn, wick::kWKKeyEscape}) {
        GameCenterManager* manager = freshGameCenter();
        manager->showLeaderBoard();
        frame();
        ASSERT_NE(root.presentedViewController(), nullptr);
        keys->dispatchKeyPressed(wick::kWKKeyRight);
        keys->dispatchKeyReleased(wick::kWKKeyRight);
        ASSERT_NE(root.presentedViewController(), nullptr);
        keys->dispatchKeyPressed(key);
        keys->dispatchKeyReleased(key);
        EXPECT_EQ(root.presentedViewController(), nullptr) << wick::wkKeyCodeName(key);
        EXPECT_EQ(counter->clicks, 0);
        EXPECT_EQ(counter->keys, 0);
        frame();
    }
}
