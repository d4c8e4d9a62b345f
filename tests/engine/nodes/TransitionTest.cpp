#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/director/WKDirector.h"
#include "engine/input/WKGamepadDispatcher.h"
#include "engine/input/WKKeyboardDispatcher.h"
#include "engine/input/WKKeyboard.h"
#include "engine/input/WKKeypadDispatcher.h"
#include "engine/input/WKTouchDispatcher.h"
#include "engine/nodes/WKCamera.h"
#include "engine/nodes/WKLayer.h"
#include "engine/nodes/WKLayerColor.h"
#include "engine/nodes/WKScene.h"
#include "engine/nodes/WKTransitionFade.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/GLTestDraw.h"

using namespace wick;

namespace {

// A scene that logs its life cycle and holds a full-window colour and an
// input layer that logs the touches, key presses and releases and pad presses
// it gets.
class LoggedScene : public WKScene {
public:
    class Touches : public WKLayer {
    public:
        Touches(const std::string& name, std::vector<std::string>* log) : m_name(name), m_log(log) {}
        void touchesBegan(WKSet*, WKEvent*) override { m_log->push_back(m_name + ".touch"); }
        void keyPressed(WKKeyCode) override { m_log->push_back(m_name + ".key"); }
        void keyReleased(WKKeyCode) override { m_log->push_back(m_name + ".keyup"); }
        void gamepadButtonPressed(int, WKGamepadButton) override { m_log->push_back(m_name + ".pad"); }
        void gamepadAxisMoved(int, WKGamepadAxis, float) override { m_log->push_back(m_name + ".axis"); }
        void keyBackClicked() override { m_log->push_back(m_name + ".back"); }
        void keyMenuClicked() override { m_log->push_back(m_name + ".menu"); }

    private:
        std::string m_name;
        std::vector<std::string>* m_log;
    };

    static LoggedScene* create(const char* name, const wkColor3B& colour, std::vector<std::string>* log) {
        LoggedScene* s = new LoggedScene(name, log);
        s->init();
        s->autorelease();
        s->addChild(WKLayerColor::createWithColor(wkc4(colour.r, colour.g, colour.b, 255)));
        Touches* t = new Touches(name, log);
        t->init();
        t->setTouchEnabled(true);
        t->setKeyboardEnabled(true);
        t->setGamepadEnabled(true);
        t->setKeypadEnabled(true);
        s->addChild(t);
        t->release();
        return s;
    }
    void onEnter() override {
        record("onEnter");
        WKScene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        record("onEnterTransitionDidFinish");
        WKScene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        record("onExitTransitionDidStart");
        WKScene::onExitTransitionDidStart();
    }
    void onExit() override {
        record("onExit");
        WKScene::onExit();
    }
    void cleanup() override {
        record("cleanup");
        WKScene::cleanup();
    }

private:
    LoggedScene(const char* name, std::vector<std::string>* log) : m_name(name), m_log(log) {}
    void record(const char* what) { m_log->push_back(m_name + "." + what); }
    std::string m_name;
    std::vector<std::string>* m_log;
};

class TransitionTest : public DirectorViewTestEnv {
protected:
    void tap() {
        const int id = 1;
        const float x = 128;
        const float y = 128;
        view.handleTouchesBegin(1, &id, &x, &y);
        view.handleTouchesEnd(1, &id, &x, &y);
    }
    WKKeyboardDispatcher* keys() { return director->getKeyboardDispatcher(); }
    WKGamepadDispatcher* pads() { return director->getGamepadDispatcher(); }
    static void expectRGB(uint32_t got, int r, int g, int b) {
        const uint32_t want =
            static_cast<uint32_t>(r) << 24 | static_cast<uint32_t>(g) << 16 | static_cast<uint32_t>(b) << 8;
        wktest::expectNearRGB(got, want, 1);
    }

    std::vector<std::string> log;
};

typedef std::vector<std::string> Log;

}  // namespace

TEST_F(TransitionTest, FadeHandsOverFromAToBThroughBlack) {
    LoggedScene* a = LoggedScene::create("A", wkRED, &log);
    director->runWithScene(a);
    frame(0.1);
    tap();
    EXPECT_EQ(log, (Log{"A.onEnter", "A.onEnterTransitionDidFinish", "A.touch"}));
    log.clear();

    LoggedScene* b = LoggedScene::create("B", wkGREEN, &log);
    WKTransitionFade* fade = WKTransitionFade::create(1.0f, b);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getOutScene(), a);
    // Kept to look at after the director has let go of it.
    fade->retain();
    director->replaceScene(fade);
    frame(0.1);  // the fade enters; its action is queued
    EXPECT_EQ(log, (Log{"A.onExitTransitionDidStart", "B.onEnter"}));
    log.clear();
    frame(0.1);  // the action's first step: no time has passed for it yet
    expectRGB(host->readPixel(128, 128), 255, 0, 0);

    frame(0.25);
    // A quarter through: the black layer is half-way into its fade-in.
    const uint8_t opacity = static_cast<uint8_t>(255.0f * (0.25f / 0.5f));
    WKLayerColor* cover = static_cast<WKLayerColor*>(fade->getChildByTag(kSceneFade));
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->getOpacity(), opacity);
    const double alpha = opacity / 255.0;
    expectRGB(host->readPixel(128, 128), static_cast<int>(std::lround(255 * (1 - alpha))), 0, 0);
    tap();

    frame(0.5);  // three quarters: B shows under the fading cover
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
    expectRGB(host->readPixel(128, 128), 0, static_cast<int>(std::lround(255 * (1 - alpha))), 0);
    tap();
    // A key, Escape as back, F10 as menu, a pad button and a stick moved now
    // reach no one; the key is down all the same, and its release comes
    // through later.
    pads()->dispatchConnected(0);
    keys()->dispatchKeyPressed(kWKKeyJ);
    pads()->dispatchButtonPressed(0, kWKGamepadButtonX);
    pads()->dispatchAxisMoved(0, kWKGamepadAxisLeftX, 1.0f);
    WKKeypadDispatcher* keypad = director->getKeypadDispatcher();
    keys()->dispatchKeyPressed(kWKKeyEscape);
    EXPECT_FALSE(keypad->dispatchKeypadMSGForKey(kTypeBackClicked, keys()));
    keys()->dispatchKeyPressed(kWKKeyF10);
    EXPECT_FALSE(keypad->dispatchKeypadMSGForKey(kTypeMenuClicked, keys()));
    EXPECT_FALSE(keypad->dispatchKeypadMSG(kTypeBackClicked));
    EXPECT_TRUE(keys()->isKeyDownNow(kWKKeyJ));
    keys()->dispatchKeyReleased(kWKKeyEscape);
    keys()->dispatchKeyReleased(kWKKeyF10);
    EXPECT_EQ(log, (Log{"B.keyup", "A.keyup", "B.keyup", "A.keyup"}));
    log.clear();

    frame(0.25);  // the end: finish schedules the hand-over
    EXPECT_TRUE(log.empty());
    // The hand-over runs on a later scheduler pass and the director switches
    // at the frame after it.
    for (int i = 0; i < 5 && director->getRunningScene() != b; ++i) {
        frame(0.1);
    }
    EXPECT_EQ(log, (Log{"A.onExit", "B.onEnterTransitionDidFinish", "A.cleanup"}));
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_EQ(fade->getChildByTag(kSceneFade), nullptr);
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(b->getPosition().x, 0.0f);
    EXPECT_EQ(b->getScale(), 1.0f);
    EXPECT_EQ(b->getRotation(), 0.0f);
    EXPECT_FALSE(b->getCamera()->isDirty());
    expectRGB(host->readPixel(128, 128), 0, 255, 0);

    log.clear();
    // The key held across is down for the new scene's polling.
    EXPECT_TRUE(WKKeyboard::isDown(kWKKeyJ));
    tap();
    keys()->dispatchKeyReleased(kWKKeyJ);
    keys()->dispatchKeyPressed(kWKKeyK);
    pads()->dispatchButtonPressed(0, kWKGamepadButtonY);
    pads()->dispatchAxisMoved(0, kWKGamepadAxisLeftX, -1.0f);
    keys()->dispatchKeyPressed(kWKKeyEscape);
    keypad->dispatchKeypadMSGForKey(kTypeBackClicked, keys());
    EXPECT_EQ(log, (Log{"B.touch", "B.keyup", "B.key", "B.pad", "B.axis", "B.key", "B.back"}));
    fade->release();
}

TEST_F(TransitionTest, FadeWithoutARunningSceneFadesFromAnEmptyScene) {
    WKScene* b = WKScene::create();
    WKTransitionFade* fade = WKTransitionFade::create(0.5f, b);
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(fade->getOutScene(), nullptr);
    EXPECT_NE(fade->getOutScene(), b);
    EXPECT_EQ(fade->getOutScene()->getChildrenCount(), 0u);
    EXPECT_TRUE(fade->isInSceneOnTop());
}

TEST_F(TransitionTest, MissingOrRunningIncomingSceneIsRefused) {
    EXPECT_EQ(WKTransitionFade::create(1.0f, nullptr), nullptr);
    WKScene* a = WKScene::create();
    director->runWithScene(a);
    frame(0.1);
    EXPECT_EQ(WKTransitionFade::create(1.0f, a), nullptr);
}

// A fade that another scene replaces part-way (a button tapped during it)
// lets go of the transition and both its scenes, as does one the director
// ends part-way.
TEST_F(TransitionTest, AFadeLeftPartWayLetsGoOfBothScenes) {
    for (bool replaced : {true, false}) {
        SCOPED_TRACE(replaced ? "replaced by another scene" : "the director ends");
        WKScene* a = WKScene::create();
        WKScene* b = WKScene::create();
        a->retain();
        b->retain();
        director->runWithScene(a);
        frame(0.1);
        WKTransitionFade* fade = WKTransitionFade::create(1.0f, b);
        ASSERT_NE(fade, nullptr);
        fade->retain();
        director->replaceScene(fade);
        frame(0.1);
        frame(0.1);
        frame(0.2);  // the cover part-way in
        if (replaced) {
            director->replaceScene(WKScene::create());
            for (int i = 0; i < 4; ++i) {
                frame(0.5);
            }
        } else {
            wktest::purgeDirector();
            ASSERT_NO_FATAL_FAILURE(SetUp());
        }
        EXPECT_EQ(fade->retainCount(), 1u);
        fade->release();
        EXPECT_EQ(a->retainCount(), 1u);
        EXPECT_EQ(b->retainCount(), 1u);
        a->release();
        b->release();
    }
}
