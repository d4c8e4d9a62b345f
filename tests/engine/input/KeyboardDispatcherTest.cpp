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
#include "tests/support/DirectorTestEnv.h"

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
    // The first removes the second and itself and adds a third, mid-delivery.
    first->onPress = [&] {
        keys->removeDelegate(second);
        keys->removeDelegate(first);
        keys->addDelegate(late, -5, false);
        EXPECT_EQ(keys->getHandlerCount(), 2u);
    };
    keys->dispatchKeyPressed(kWKKeyX);
    EXPECT_EQ(log, (std::vector<std::string>{"first+x", "second+x"}));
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

TEST_F(KeyboardPollingTest, PollingSeesTheStateAtTheStartOfTheFrame) {
    WKKeyboardDispatcher* keys = director->getKeyboardDispatcher();
    ASSERT_NE(keys, nullptr);
    keys->dispatchKeyPressed(kWKKeyD);
    EXPECT_FALSE(WKKeyboard::isKeyDown(kWKKeyD));
    frame();
    EXPECT_TRUE(WKKeyboard::isKeyDown(kWKKeyD));
    keys->dispatchKeyReleased(kWKKeyD);
    EXPECT_TRUE(WKKeyboard::isKeyDown(kWKKeyD));
    frame();
    EXPECT_FALSE(WKKeyboard::isKeyDown(kWKKeyD));
    EXPECT_FALSE(WKKeyboard::isKeyDown(static_cast<WKKeyCode>(-3)));
}
