#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/director/WKDirector.h"
#include "engine/input/WKKeyCode.h"
#include "engine/input/WKKeyboard.h"
#include "engine/input/WKKeyboardDispatcher.h"
#include "engine/nodes/WKLayer.h"
#include "engine/nodes/WKMenu.h"
#include "engine/nodes/WKScene.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/LogCapture.h"

using namespace wick;

namespace {

// Writes "name+key" and "name-key" into a shared log; swallows the keys in
// its set when registered as swallowing; runs a hook on each press.
class KeyLog : public WKObject, public WKKeyboardDelegate {
public:
    KeyLog(const char* name, std::vector<std::string>* log) : m_name(name), m_log(log) {}
    void keyPressed(WKKeyCode code) override {
        m_log->push_back(m_name + "+" + wkKeyCodeName(code));
        if (onPress) onPress();
    }
    void keyReleased(WKKeyCode code) override { m_log->push_back(m_name + "-" + wkKeyCodeName(code)); }
    bool swallowsKey(WKKeyCode code) override { return swallowed.empty() || swallowed.count(code) > 0; }

    std::set<WKKeyCode> swallowed;
    std::function<void()> onPress;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

class KeyboardDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override { keys = new WKKeyboardDispatcher(); }
    void TearDown() override {
        keys->release();
        for (KeyLog* k : owned) k->release();
    }
    KeyLog* make(const char* name) {
        owned.push_back(new KeyLog(name, &log));
        return owned.back();
    }

    WKKeyboardDispatcher* keys = nullptr;
    std::vector<std::string> log;
    std::vector<KeyLog*> owned;
};

}  // namespace

TEST(KeyCodeNames, EveryCodeReadsBackFromItsNameInAnyCase) {
    for (int c = kWKKeyUnknown + 1; c < kWKKeyCount; ++c) {
        const WKKeyCode code = static_cast<WKKeyCode>(c);
        std::string upper = wkKeyCodeName(code);
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(wkKeyCodeFromName(wkKeyCodeName(code)), code) << wkKeyCodeName(code);
        EXPECT_EQ(wkKeyCodeFromName(upper.c_str()), code) << upper;
    }
    const struct {
        const char* name;
        WKKeyCode code;
    } kNamed[] = {{"space", kWKKeySpace}, {"Return", kWKKeyReturn}, {"escape", kWKKeyEscape},
                  {"a", kWKKeyA},         {"0", kWKKey0},           {"F12", kWKKeyF12},
                  {"lshift", kWKKeyLeftShift}, {"rctrl", kWKKeyRightControl}, {"up", kWKKeyUp},
                  {"unknown", kWKKeyUnknown}, {"spac", kWKKeyUnknown}, {"spacey", kWKKeyUnknown},
                  {"", kWKKeyUnknown},    {nullptr, kWKKeyUnknown}};
    for (const auto& n : kNamed) {
        EXPECT_EQ(wkKeyCodeFromName(n.name), n.code) << (n.name ? n.name : "(null)");
    }
    EXPECT_STREQ(wkKeyCodeName(static_cast<WKKeyCode>(-1)), "unknown");
    EXPECT_STREQ(wkKeyCodeName(kWKKeyCount), "unknown");
}

TEST_F(KeyboardDispatcherTest, PriorityOrderAndSwallowing) {
    KeyLog* layerA = make("a");
    KeyLog* layerB = make("b");
    KeyLog* menu = make("menu");
    menu->swallowed = {kWKKeyReturn};
    keys->addDelegate(layerA, 0, false);
    keys->addDelegate(layerB, 0, false);
    keys->addDelegate(menu, -128, true);
    keys->addDelegate(layerA, -500, true);  // already in: keeps its first registration
    EXPECT_EQ(keys->getHandlerCount(), 3u);

    // Lowest priority first; of equal ones the latest; the menu lets space by.
    EXPECT_TRUE(keys->dispatchKeyPressed(kWKKeySpace));
    EXPECT_TRUE(keys->dispatchKeyReleased(kWKKeySpace));
    EXPECT_EQ(log, (std::vector<std::string>{"menu+space", "b+space", "a+space", "menu-space", "b-space", "a-space"}));
    log.clear();
    keys->dispatchKeyPressed(kWKKeyReturn);
    keys->dispatchKeyReleased(kWKKeyReturn);
    EXPECT_EQ(log, (std::vector<std::string>{"menu+return", "menu-return"}));
}

TEST_F(KeyboardDispatcherTest, AHeldKeyIsPressedOnceAndReleasedOnce) {
    keys->addDelegate(make("a"));
    EXPECT_TRUE(keys->dispatchKeyPressed(kWKKeyLeft));
    EXPECT_FALSE(keys->dispatchKeyPressed(kWKKeyLeft));
    EXPECT_FALSE(keys->dispatchKeyPressed(kWKKeyLeft));
    EXPECT_TRUE(keys->isKeyDownNow(kWKKeyLeft));
    EXPECT_TRUE(keys->dispatchKeyReleased(kWKKeyLeft));
    EXPECT_FALSE(keys->dispatchKeyReleased(kWKKeyLeft));
    EXPECT_FALSE(keys->dispatchKeyPressed(kWKKeyUnknown));
    EXPECT_FALSE(keys->dispatchKeyPressed(kWKKeyCount));
    EXPECT_EQ(log, (std::vector<std::string>{"a+left", "a-left"}));
}

TEST_F(KeyboardDispatcherTest, ReleaseAllReleasesEachHeldKeyOnce) {
    keys->addDelegate(make("a"));
    keys->dispatchKeyPressed(kWKKeyA);
    keys->dispatchKeyPressed(kWKKeyRightShift);
    keys->dispatchKeyPressed(kWKKeySpace);
    keys->dispatchKeyReleased(kWKKeySpace);
    log.clear();
    keys->releaseAllKeys();
    EXPECT_EQ(log, (std::vector<std::string>{"a-a", "a-rshift"}));
    // The real releases that come later are not delivered a second time.
    EXPECT_FALSE(keys->dispatchKeyReleased(kWKKeyA));
    EXPECT_FALSE(keys->isKeyDownNow(kWKKeyRightShift));
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(KeyboardDispatcherTest, ChangesDuringADeliveryWaitForItsEnd) {
    KeyLog* first = make("first");
    KeyLog* second = make("second");
    KeyLog* late = make("late");
    keys->addDelegate(first, -1, false);
    keys->addDelegate(second, 0, false);
    // The first removes the second and itself and adds a third, mid-delivery:
    // the second, removed, gets nothing more of the press.
    first->onPress = [&] {
        keys->removeDelegate(second);
        keys->removeDelegate(first);
        keys->addDelegate(late, -5, false);
        EXPECT_EQ(keys->getHandlerCount(), 2u);
    };
    keys->dispatchKeyPressed(kWKKeyX);
    EXPECT_EQ(log, (std::vector<std::string>{"first+x"}));
    EXPECT_EQ(keys->getHandlerCount(), 1u);
    EXPECT_TRUE(keys->containsDelegate(late));
    log.clear();
    keys->dispatchKeyReleased(kWKKeyX);
    EXPECT_EQ(log, (std::vector<std::string>{"late-x"}));
}

TEST_F(KeyboardDispatcherTest, ADelegateRemovedAndReleasedMidDeliveryLivesToItsEnd) {
    KeyLog* gone = make("gone");
    keys->addDelegate(gone);
    owned.pop_back();
    gone->release();  // the dispatcher holds the last reference
    gone->onPress = [&] { keys->removeDelegate(gone); };
    keys->dispatchKeyPressed(kWKKeyZ);
    EXPECT_EQ(keys->getHandlerCount(), 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"gone+z"}));
}

class KeyboardPollingTest : public DirectorTestEnv {};

TEST_F(KeyboardPollingTest, PollingAgreesWithTheEventsAndSeesAPressWithinOneFrame) {
    WKKeyboardDispatcher* keys = director->getKeyboardDispatcher();
    ASSERT_NE(keys, nullptr);
    // What a delegate's callbacks see when they poll.
    struct Poller : public WKKeyboardDelegate {
        void keyPressed(WKKeyCode code) override {
            seen.push_back(std::string("+") + (WKKeyboard::isDown(code) ? "down" : "up") +
                           (WKKeyboard::wasPressed(code) ? " pressed" : ""));
        }
        void keyReleased(WKKeyCode code) override {
            seen.push_back(std::string("-") + (WKKeyboard::isDown(code) ? "down" : "up") +
                           (WKKeyboard::wasReleased(code) ? " released" : ""));
        }
        std::vector<std::string> seen;
    } poller;
    keys->addDelegate(&poller);
    keys->dispatchKeyPressed(kWKKeyD);
    keys->dispatchKeyReleased(kWKKeyD);
    EXPECT_EQ(poller.seen, (std::vector<std::string>{"+down pressed", "-up released"}));

    // Pressed and let go between two frames: never down at a frame's start,
    // but pressed and released for the whole next frame, and not after.
    frame();
    EXPECT_FALSE(WKKeyboard::isDown(kWKKeyD));
    EXPECT_TRUE(WKKeyboard::wasPressed(kWKKeyD));
    EXPECT_TRUE(WKKeyboard::wasReleased(kWKKeyD));
    EXPECT_FALSE(WKKeyboard::wasPressed(kWKKeyE));
    frame();
    EXPECT_FALSE(WKKeyboard::wasPressed(kWKKeyD));
    EXPECT_FALSE(WKKeyboard::wasReleased(kWKKeyD));

    // Held over frames: down each frame, pressed only in the first.
    keys->dispatchKeyPressed(kWKKeyD);
    frame();
    EXPECT_TRUE(WKKeyboard::isDown(kWKKeyD));
    EXPECT_TRUE(WKKeyboard::wasPressed(kWKKeyD));
    frame();
    EXPECT_TRUE(WKKeyboard::isDown(kWKKeyD));
    EXPECT_FALSE(WKKeyboard::wasPressed(kWKKeyD));
    keys->dispatchKeyReleased(kWKKeyD);
    EXPECT_FALSE(WKKeyboard::isDown(kWKKeyD));
    for (int bad : {-3, 0, static_cast<int>(kWKKeyCount)}) {
        EXPECT_FALSE(WKKeyboard::isDown(static_cast<WKKeyCode>(bad)));
        EXPECT_FALSE(WKKeyboard::wasPressed(static_cast<WKKeyCode>(bad)));
        EXPECT_FALSE(WKKeyboard::wasReleased(static_cast<WKKeyCode>(bad)));
    }
    keys->removeDelegate(&poller);
}

// A delegate that is no engine object is not kept alive by the dispatcher:
// deleted while registered, it leaves, and is never called again (the
// sanitizer would see the use after free).
TEST_F(KeyboardDispatcherTest, APlainDelegateDeletedWhileRegisteredIsNeverCalled) {
    struct Plain : public WKKeyboardDelegate {
        explicit Plain(std::vector<std::string>* log) : m_log(log) {}
        void keyPressed(WKKeyCode code) override { m_log->push_back(std::string("plain+") + wkKeyCodeName(code)); }
        std::vector<std::string>* m_log;
    };
    KeyLog* other = make("other");
    Plain* plain = new Plain(&log);
    keys->addDelegate(plain);
    keys->addDelegate(other);
    WKKeyboardDispatcher* second = new WKKeyboardDispatcher();
    second->addDelegate(plain, 3, true);
    keys->dispatchKeyPressed(kWKKeyQ);
    delete plain;
    EXPECT_EQ(keys->getHandlerCount(), 1u);
    EXPECT_EQ(second->getHandlerCount(), 0u);
    keys->dispatchKeyPressed(kWKKeyW);
    second->dispatchKeyPressed(kWKKeyW);
    EXPECT_EQ(log, (std::vector<std::string>{"other+q", "plain+q", "other+w"}));

    // Deleted by another delegate during a delivery: skipped from then on.
    Plain* doomed = new Plain(&log);
    KeyLog* killer = make("killer");
    keys->addDelegate(doomed, 1, false);
    keys->addDelegate(killer, -1, false);
    killer->onPress = [&] { delete doomed; };
    log.clear();
    keys->dispatchKeyPressed(kWKKeyE);
    EXPECT_EQ(log, (std::vector<std::string>{"killer+e", "other+e"}));
    EXPECT_EQ(keys->getHandlerCount(), 2u);
    second->release();
}

TEST(KeyCodeNames, AnUnknownNameIsNamedOnceWithTheNearestKey) {
    LogCapture capture;
    EXPECT_EQ(wkKeyCodeFromName("retun"), kWKKeyUnknown);
    EXPECT_EQ(wkKeyCodeFromName("retun"), kWKKeyUnknown);
    EXPECT_EQ(wkKeyCodeFromName("zzzzzzzz"), kWKKeyUnknown);
    EXPECT_EQ(wkKeyCodeFromNameQuietly("spcae"), kWKKeyUnknown);
    EXPECT_EQ(wkKeyCodeFromName("Space"), kWKKeySpace);
    EXPECT_EQ(capture.lines(),
              (std::vector<std::string>{
                  "Wick: wkKeyCodeFromName: no key is named \"retun\"; it reads as kWKKeyUnknown (did you mean "
                  "\"return\"?)",
                  "Wick: wkKeyCodeFromName: no key is named \"zzzzzzzz\"; it reads as kWKKeyUnknown"}));
}

// The lines about layers, without the scheduler's about the long frames
// these tests run.
static std::vector<std::string> layerLines(LogCapture& capture) {
    std::vector<std::string> lines;
    for (const std::string& line : capture.lines()) {
        if (line.rfind("Wick: WKLayer::", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

// A layer whose keys or pads were turned on but that never runs takes
// nothing: named once after 5 s of frames. One that enters in time, and a
// menu (keys on from its creation) kept aside, are not.
TEST_F(KeyboardPollingTest, ALayerTurnedOnButNeverEnteredIsNamedOnce) {
    WKScene* scene = WKScene::create();
    director->runWithScene(scene);
    frame();
    WKLayer* forgotten = WKLayer::create();
    forgotten->retain();
    WKLayer* late = WKLayer::create();
    late->retain();
    WKMenu* spare = WKMenu::create();
    spare->retain();
    LogCapture capture;
    forgotten->setKeyboardEnabled(true);
    forgotten->setGamepadEnabled(true);
    late->setGamepadEnabled(true);
    for (int i = 0; i < 4; ++i) {
        frame(1.0);
    }
    scene->addChild(late);
    for (int i = 0; i < 4; ++i) {
        frame(1.0);
    }
    const std::vector<std::string> lines = layerLines(capture);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Wick: WKLayer::setKeyboardEnabled(true) on a WKLayer (object " +
                            std::to_string(forgotten->m_uID) +
                            "), which was not entered in 5 s of frames: a layer takes keys and pads only while it "
                            "runs (add it to the running scene)");
    forgotten->release();
    late->release();
    spare->release();
}

// The mouse and typed text turned on for a layer never entered are named
// as keys and pads are, each by what the layer would have heard.
TEST_F(KeyboardPollingTest, MouseOrTextTurnedOnForALayerNeverEnteredIsNamed) {
    director->runWithScene(WKScene::create());
    frame();
    WKLayer* aimer = WKLayer::create();
    aimer->retain();
    WKLayer* typist = WKLayer::create();
    typist->retain();
    LogCapture capture;
    aimer->setMouseEnabled(true);
    typist->setTextInputEnabled(true);
    for (int i = 0; i < 6; ++i) {
        frame(1.0);
    }
    const std::string tail = " which was not entered in 5 s of frames: a layer takes ";
    EXPECT_EQ(layerLines(capture),
              (std::vector<std::string>{
                  "Wick: WKLayer::setMouseEnabled(true) on a WKLayer (object " + std::to_string(aimer->m_uID) + ")," +
                      tail + "the mouse only while it runs (add it to the running scene)",
                  "Wick: WKLayer::setTextInputEnabled(true) on a WKLayer (object " + std::to_string(typist->m_uID) +
                      ")," + tail + "typed text only while it runs (add it to the running scene)"}));
    aimer->release();
    typist->release();
}
