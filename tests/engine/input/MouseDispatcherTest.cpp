#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "engine/director/WKDirector.h"
#include "engine/input/WKKeyboard.h"
#include "engine/input/WKKeyboardDispatcher.h"
#include "engine/input/WKMouse.h"
#include "engine/input/WKMouseDispatcher.h"
#include "engine/input/WKTextInputDispatcher.h"
#include "engine/nodes/WKLayer.h"
#include "engine/nodes/WKScene.h"
#include "engine/nodes/WKTransitionFade.h"
#include "engine/platform/WKInputHost.h"
#include "tests/support/DirectorTestEnv.h"

using namespace wick;

namespace {

std::string at(const WKPoint& p) { return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)); }

// Logs "name:move x,y", "name+right x,y", "name-right x,y", "name:wheel dx,dy".
// Swallows what happens inside its rectangle (when registered as swallowing).
class MouseLog : public WKLayer {
public:
    static MouseLog* make(const char* name, std::vector<std::string>* log) {
        MouseLog* layer = new MouseLog();
        layer->init();
        layer->m_name = name;
        layer->m_log = log;
        layer->autorelease();
        return layer;
    }
    void mouseMoved(WKPoint p) override { m_log->push_back(m_name + ":move " + at(p)); }
    void mousePressed(WKMouseButton b, WKPoint p) override {
        m_log->push_back(m_name + "+" + wkMouseButtonName(b) + " " + at(p));
    }
    void mouseReleased(WKMouseButton b, WKPoint p) override {
        m_log->push_back(m_name + "-" + wkMouseButtonName(b) + " " + at(p));
    }
    void mouseWheel(float dx, float dy) override { m_log->push_back(m_name + ":wheel " + at(WKPoint(dx, dy))); }
    bool swallowsMouse(WKPoint p) override { return area.containsPoint(p); }
    void textEntered(const char* utf8) override { typed += utf8; }

    WKRect area = WKRect(0, 0, 100, 100);
    std::string typed;

private:
    std::string m_name;
    std::vector<std::string>* m_log = nullptr;
};

typedef std::vector<std::string> Log;

class MouseDispatcherTest : public DirectorTestEnv {
protected:
    WKMouseDispatcher* mouse() { return director->getMouseDispatcher(); }
    Log log;
};

// Records what the engine asks of the platform.
class RecordingInputHost : public WKInputHost {
public:
    void setCursorVisible(bool visible) override { calls.push_back(visible ? "show" : "hide"); }
    void setSystemCursor(WKSystemCursor cursor) override { calls.push_back("cursor " + std::to_string(cursor)); }
    std::string keyPrintedName(WKKeyCode code) const override { return code == kWKKeyW ? "z" : ""; }
    void setTextInputWanted(bool wanted) override { calls.push_back(wanted ? "text on" : "text off"); }
    std::vector<std::string> calls;
};

}  // namespace

// Presses, moves and the wheel stop at a swallowing delegate that takes
// them where the mouse is, the lowest priority first; a release goes to the
// delegates its press reached.
TEST_F(MouseDispatcherTest, PrioritiesAndSwallowingOrderTheDeliveries) {
    MouseLog* front = MouseLog::make("front", &log);
    MouseLog* back = MouseLog::make("back", &log);
    mouse()->addDelegate(back, 0, false);
    mouse()->addDelegate(front, -10, true);

    mouse()->dispatchMoved(WKPoint(50, 50));
    EXPECT_TRUE(mouse()->dispatchPressed(kWKMouseButtonRight, WKPoint(50, 50)));
    EXPECT_TRUE(mouse()->dispatchWheel(0.0f, 1.0f));
    EXPECT_TRUE(mouse()->dispatchReleased(kWKMouseButtonRight, WKPoint(150, 50)));
    mouse()->dispatchMoved(WKPoint(150, 50));
    EXPECT_TRUE(mouse()->dispatchWheel(0.0f, -2.0f));
    EXPECT_EQ(log, (Log{"front:move 50,50", "front+right 50,50", "front:wheel 0,1", "front-right 150,50",
                        "front:move 150,50", "back:move 150,50", "front:wheel 0,-2", "back:wheel 0,-2"}));
    mouse()->removeDelegate(front);
    mouse()->removeDelegate(back);
}

// A press of a button down, a release of a button up, a button out of range
// and a wheel of nothing are dropped.
TEST_F(MouseDispatcherTest, DoublePressesStrayReleasesAndBadButtonsAreDropped) {
    MouseLog* layer = MouseLog::make("l", &log);
    mouse()->addDelegate(layer);
    EXPECT_TRUE(mouse()->dispatchPressed(kWKMouseButtonLeft, WKPoint(1, 2)));
    EXPECT_FALSE(mouse()->dispatchPressed(kWKMouseButtonLeft, WKPoint(1, 2)));
    EXPECT_FALSE(mouse()->dispatchReleased(kWKMouseButtonMiddle, WKPoint(1, 2)));
    EXPECT_FALSE(mouse()->dispatchPressed(kWKMouseButtonCount, WKPoint(1, 2)));
    EXPECT_FALSE(mouse()->dispatchPressed(kWKMouseButtonInvalid, WKPoint(1, 2)));
    EXPECT_FALSE(mouse()->dispatchWheel(0.0f, 0.0f));
    EXPECT_EQ(log, (Log{"l+left 1,2"}));
    mouse()->removeDelegate(layer);
}

// Polling reads buttons as they are now and what happened since the frame
// before began: a press and release within one frame are both seen for one
// frame, the wheel adds up over the frame, and the next frame starts clean.
TEST_F(MouseDispatcherTest, PollingSeesTheButtonsNowAndTheFrameThatEnded) {
    director->runWithScene(WKScene::create());
    frame();
    mouse()->dispatchMoved(WKPoint(10, 20));
    mouse()->dispatchPressed(kWKMouseButtonX1, WKPoint(10, 20));
    mouse()->dispatchReleased(kWKMouseButtonX1, WKPoint(12, 20));
    mouse()->dispatchPressed(kWKMouseButtonMiddle, WKPoint(12, 20));
    mouse()->dispatchWheel(0.5f, 1.0f);
    mouse()->dispatchWheel(0.0f, 1.5f);
    EXPECT_TRUE(WKMouse::isDown(kWKMouseButtonMiddle));  // at once
    frame();
    EXPECT_EQ(at(WKMouse::position()), "12,20");
    EXPECT_TRUE(WKMouse::wasPressed(kWKMouseButtonX1));
    EXPECT_TRUE(WKMouse::wasReleased(kWKMouseButtonX1));
    EXPECT_FALSE(WKMouse::isDown(kWKMouseButtonX1));
    EXPECT_TRUE(WKMouse::isDown(kWKMouseButtonMiddle));
    EXPECT_FLOAT_EQ(WKMouse::wheelThisFrame().x, 0.5f);
    EXPECT_FLOAT_EQ(WKMouse::wheelThisFrame().y, 2.5f);
    frame();
    EXPECT_FALSE(WKMouse::wasPressed(kWKMouseButtonX1));
    EXPECT_FALSE(WKMouse::wasReleased(kWKMouseButtonX1));
    EXPECT_TRUE(WKMouse::isDown(kWKMouseButtonMiddle));
    EXPECT_EQ(WKMouse::wheelThisFrame().y, 0.0f);
    EXPECT_FALSE(WKMouse::isDown(kWKMouseButtonCount));
}

// While the scenes change places the wheel, presses and moves reach
// neither scene's layers (polling still sees them); a button pressed before
// the transition is released to its layer during it. Afterwards the new
// scene's layer hears the wheel.
TEST_F(MouseDispatcherTest, TheWheelDuringATransitionReachesNoLayer) {
    WKScene* a = WKScene::create();
    MouseLog* aLayer = MouseLog::make("a", &log);
    aLayer->setMouseEnabled(true);
    a->addChild(aLayer);
    director->runWithScene(a);
    frame();
    mouse()->dispatchPressed(kWKMouseButtonRight, WKPoint(5, 5));

    WKScene* b = WKScene::create();
    MouseLog* bLayer = MouseLog::make("b", &log);
    bLayer->setMouseEnabled(true);
    b->addChild(bLayer);
    director->replaceScene(WKTransitionFade::create(0.5f, b));
    frame(0.1);
    frame(0.1);
    log.clear();
    EXPECT_TRUE(mouse()->dispatchWheel(0.0f, 3.0f));
    mouse()->dispatchMoved(WKPoint(7, 7));
    mouse()->dispatchPressed(kWKMouseButtonMiddle, WKPoint(7, 7));
    mouse()->dispatchReleased(kWKMouseButtonRight, WKPoint(7, 7));
    // A release reaches the layer that heard its press: none is left holding.
    EXPECT_EQ(log, (Log{"a-right 7,7"}));
    frame(0.1);
    EXPECT_FLOAT_EQ(WKMouse::wheelThisFrame().y, 3.0f);

    for (int i = 0; i < 10; ++i) {
        frame(0.1);
    }
    log.clear();
    mouse()->dispatchWheel(0.0f, -1.0f);
    EXPECT_EQ(log, (Log{"b:wheel 0,-1"}));
    mouse()->dispatchReleased(kWKMouseButtonMiddle, WKPoint(7, 7));
}

// A release goes to the delegates its press reached, whoever swallows
// where it happens: a delegate that swallows over its area takes neither
// the release of a press made outside it (which the one behind heard) nor
// gives the one behind the release of a press it took.
TEST_F(MouseDispatcherTest, AReleaseGoesToTheDelegatesThatHeardItsPress) {
    MouseLog* front = MouseLog::make("front", &log);
    MouseLog* back = MouseLog::make("back", &log);
    mouse()->addDelegate(front, -1, true);
    mouse()->addDelegate(back, 0, false);
    mouse()->dispatchPressed(kWKMouseButtonLeft, WKPoint(150, 50));    // outside the front's area
    mouse()->dispatchReleased(kWKMouseButtonLeft, WKPoint(50, 50));    // inside it
    mouse()->dispatchPressed(kWKMouseButtonRight, WKPoint(50, 50));    // taken by the front
    mouse()->dispatchReleased(kWKMouseButtonRight, WKPoint(150, 50));  // outside it
    EXPECT_EQ(log, (Log{"front+left 150,50", "back+left 150,50", "front-left 50,50", "back-left 50,50",
                        "front+right 50,50", "front-right 150,50"}));
    mouse()->removeDelegate(front);
    mouse()->removeDelegate(back);
}

// Typed text during a transition reaches neither scene, as keys do not;
// after it, the new scene's layer hears it.
TEST_F(MouseDispatcherTest, TypedTextDuringATransitionReachesNeitherScene) {
    WKScene* a = WKScene::create();
    MouseLog* aLayer = MouseLog::make("a", &log);
    aLayer->setTextInputEnabled(true);
    a->addChild(aLayer);
    director->runWithScene(a);
    frame();
    WKScene* b = WKScene::create();
    MouseLog* bLayer = MouseLog::make("b", &log);
    bLayer->setTextInputEnabled(true);
    b->addChild(bLayer);
    director->replaceScene(WKTransitionFade::create(0.5f, b));
    frame(0.1);
    frame(0.1);
    WKTextInputDispatcher* text = director->getTextInputDispatcher();
    EXPECT_FALSE(text->dispatchText("x", 1));
    EXPECT_FALSE(text->dispatchComposition("y", 1));
    EXPECT_TRUE(aLayer->typed.empty());
    EXPECT_TRUE(bLayer->typed.empty());
    for (int i = 0; i < 10; ++i) {
        frame(0.1);
    }
    EXPECT_TRUE(text->dispatchText("z", 1));
    EXPECT_TRUE(aLayer->typed.empty());
    EXPECT_EQ(bLayer->typed, "z");
}

// A layer switches its own mouse and text input on and off, registered only
// while running; the platform hears when text is first wanted and when no
// layer wants it any more, and what a key prints comes from it.
TEST_F(MouseDispatcherTest, LayersSwitchTheirInputAndThePlatformHearsOfIt) {
    RecordingInputHost platform;
    WKInputHost::setShared(&platform);
    WKScene* scene = WKScene::create();
    MouseLog* one = MouseLog::make("one", &log);
    MouseLog* two = MouseLog::make("two", &log);
    one->setTextInputEnabled(true);
    one->setMouseEnabled(true);
    scene->addChild(one);
    scene->addChild(two);
    EXPECT_TRUE(platform.calls.empty());  // not running yet
    director->runWithScene(scene);
    frame();
    EXPECT_EQ(platform.calls, (Log{"text on"}));
    EXPECT_TRUE(mouse()->containsDelegate(one));
    EXPECT_FALSE(mouse()->containsDelegate(two));
    two->setTextInputEnabled(true);
    one->setTextInputEnabled(false);
    one->setMouseEnabled(false);
    EXPECT_FALSE(mouse()->containsDelegate(one));
    two->removeFromParent();
    EXPECT_EQ(platform.calls, (Log{"text on", "text off"}));

    WKMouse::setCursorVisible(false);
    WKMouse::setCursor(kWKSystemCursorHand);
    WKMouse::setCursor(kWKSystemCursorCount);  // out of range: nothing
    EXPECT_EQ(platform.calls, (Log{"text on", "text off", "hide", "cursor 1"}));
    EXPECT_FALSE(WKMouse::isCursorVisible());
    EXPECT_EQ(WKMouse::cursor(), kWKSystemCursorHand);
    EXPECT_EQ(wkKeyCodePrintedName(kWKKeyW), "z");
    EXPECT_EQ(wkKeyCodePrintedName(kWKKeyQ), "q");  // the platform cannot tell: the US layout's
    WKMouse::setCursorVisible(true);
    WKMouse::setCursor(kWKSystemCursorArrow);
    WKInputHost::setShared(nullptr);
}

// With no platform to ask, a key is named by what it types on a US
// keyboard, or by its script name; nothing for no key.
TEST(KeyPrintedNames, WithoutAPlatformTheUSLayoutNamesTheKeys) {
    const struct {
        WKKeyCode code;
        const char* printed;
    } kCases[] = {{kWKKeyA, "a"},         {kWKKey7, "7"},         {kWKKeySlash, "/"}, {kWKKeyBackslash, "\\"},
                  {kWKKeySpace, "space"}, {kWKKeyF1, "f1"},       {kWKKeyUnknown, ""}, {kWKKeyCount, ""}};
    for (const auto& c : kCases) {
        EXPECT_EQ(wkKeyCodePrintedName(c.code), c.printed) << c.code;
    }
}

// Repeats of a held key reach delegates only once asked for, flagged as
// repeats, never for a key that is up; the modifiers are those the host
// last reported.
TEST_F(MouseDispatcherTest, KeyRepeatsComeOnlyWhenEnabledAndModifiersAreKept) {
    struct RepeatLog : public WKKeyboardDelegate {
        void keyPressed(WKKeyCode c) override { log.push_back(std::string("+") + wkKeyCodeName(c) + mods()); }
        void keyRepeated(WKKeyCode c) override { log.push_back(std::string("*") + wkKeyCodeName(c) + mods()); }
        static std::string mods() { return WKKeyboard::modifiers() & kWKModifierShift ? " shift" : ""; }
        Log log;
    } keys;
    WKKeyboardDispatcher* dispatcher = director->getKeyboardDispatcher();
    dispatcher->addDelegate(&keys);
    EXPECT_FALSE(WKKeyboard::isRepeatEnabled());
    dispatcher->setModifiers(kWKModifierShift | 0x100);
    EXPECT_EQ(WKKeyboard::modifiers(), kWKModifierShift);
    dispatcher->dispatchKeyPressed(kWKKeyA);
    EXPECT_TRUE(dispatcher->dispatchKeyRepeated(kWKKeyA));
    WKKeyboard::setRepeatEnabled(true);
    dispatcher->setModifiers(0);
    dispatcher->dispatchKeyRepeated(kWKKeyA);
    EXPECT_FALSE(dispatcher->dispatchKeyRepeated(kWKKeyB));
    dispatcher->dispatchKeyReleased(kWKKeyA);
    EXPECT_FALSE(dispatcher->dispatchKeyRepeated(kWKKeyA));
    EXPECT_EQ(keys.log, (Log{"+a shift", "*a"}));
    WKKeyboard::setRepeatEnabled(false);
    dispatcher->removeDelegate(&keys);
}

// Typed text reaches every text delegate whole; text with a control
// character, text that is not UTF-8 and empty text reach none.
TEST(TextInputDispatcher, ControlCharactersAndBrokenTextAreDropped) {
    struct TextLog : public WKTextInputDelegate {
        void textEntered(const char* t) override { log.push_back(t); }
        void textComposing(const char* t) override { log.push_back(std::string("~") + t); }
        Log log;
    } text;
    WKTextInputDispatcher* dispatcher = new WKTextInputDispatcher();
    dispatcher->addDelegate(&text);
    EXPECT_TRUE(dispatcher->isTextInputWanted());
    EXPECT_TRUE(dispatcher->dispatchText("\xC3\xA9t\xC3\xA9", 5));
    EXPECT_TRUE(dispatcher->dispatchComposition("\xE3\x81\x8B", 3));
    EXPECT_TRUE(dispatcher->dispatchComposition("", 0));
    EXPECT_FALSE(dispatcher->dispatchText("\n", 1));
    EXPECT_FALSE(dispatcher->dispatchText("a\tb", 3));
    EXPECT_FALSE(dispatcher->dispatchText("\x7F", 1));
    EXPECT_FALSE(dispatcher->dispatchText("\xC3", 1));
    EXPECT_FALSE(dispatcher->dispatchText("", 0));
    EXPECT_FALSE(dispatcher->dispatchText(nullptr, 3));
    EXPECT_EQ(text.log, (Log{"\xC3\xA9t\xC3\xA9", "~\xE3\x81\x8B", "~"}));
    dispatcher->removeDelegate(&text);
    EXPECT_FALSE(dispatcher->isTextInputWanted());
    dispatcher->release();
}

namespace {

// A delegate that is no WKObject, so the dispatcher keeps no hold on it.
class PlainMouse : public WKMouseDelegate {
public:
    explicit PlainMouse(Log* log) : m_log(log) {}
    void mouseReleased(WKMouseButton b, WKPoint) override { m_log->push_back(std::string("-") + wkMouseButtonName(b)); }

private:
    Log* m_log;
};

}  // namespace

// A delegate freed after hearing a press leaves nothing in the press's
// list: another made at its very address, and one removed and added again,
// do not get a release whose press they never heard.
TEST_F(MouseDispatcherTest, AFreedDelegatesPressIsNotReleasedToANewOneAtItsAddress) {
    alignas(PlainMouse) unsigned char storage[sizeof(PlainMouse)];
    PlainMouse* first = new (storage) PlainMouse(&log);
    Log kept;
    PlainMouse again(&kept);
    mouse()->addDelegate(first);
    mouse()->addDelegate(&again);
    ASSERT_TRUE(mouse()->dispatchPressed(kWKMouseButtonLeft, WKPoint(10, 10)));
    first->~PlainMouse();
    mouse()->removeDelegate(&again);
    PlainMouse* second = new (storage) PlainMouse(&log);
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(storage));
    mouse()->addDelegate(second);
    mouse()->addDelegate(&again);
    ASSERT_TRUE(mouse()->dispatchReleased(kWKMouseButtonLeft, WKPoint(10, 10)));
    EXPECT_EQ(log, Log());
    EXPECT_EQ(kept, Log());
    // A press it hears is released to it.
    ASSERT_TRUE(mouse()->dispatchPressed(kWKMouseButtonLeft, WKPoint(10, 10)));
    ASSERT_TRUE(mouse()->dispatchReleased(kWKMouseButtonLeft, WKPoint(10, 10)));
    EXPECT_EQ(log, Log({"-left"}));
    EXPECT_EQ(kept, Log({"-left"}));
    second->~PlainMouse();
    mouse()->removeDelegate(&again);
}
