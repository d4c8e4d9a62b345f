/*
 * Drives a gamepad dispatcher by hand with connections, button edges and axis values, then checks
 * what its delegates hear and what polling reads afterwards. One fixture owns a bare dispatcher
 * and a delegate that turns events into strings, so a whole sequence, order included, compares
 * against one expected list. The other takes the director's dispatcher and reads it back through
 * the static WKGamepads calls, with frame() moving the per-frame pressed and released state on.
 * Where a test checks the bool of a dispatch call, false means the event changed nothing or was
 * held back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/director/WKDirector.h"
#include "engine/input/WKGamepadDispatcher.h"
#include "engine/input/WKGamepads.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/LogCapture.h"

using namespace wick;

namespace {

// Logs every pad event as text: "+0", "-0" for connections, "0+a", "0-a"
// for buttons, "0 leftx 0.5" for axes.
class PadLog : public WKObject, public WKGamepadDelegate {
public:
    // The vector is borrowed and must outlive the object. The fixture keeps it as a member, so it
    // still exists when TearDown releases the logger.
    explicit PadLog(std::vector<std::string>* log) : m_log(log) {}
    void gamepadConnected(int pad) override { m_log->push_back("+" + std::to_string(pad)); }
    void gamepadDisconnected(int pad) override { m_log->push_back("-" + std::to_string(pad)); }
    void gamepadButtonPressed(int pad, WKGamepadButton b) override {
        m_log->push_back(std::to_string(pad) + "+" + wkGamepadButtonName(b));
    }
    void gamepadButtonReleased(int pad, WKGamepadButton b) override {
        m_log->push_back(std::to_string(pad) + "-" + wkGamepadButtonName(b));
    }
    void gamepadAxisMoved(int pad, WKGamepadAxis a, float value) override {
        char text[64];
        // Two decimals hide float rounding but not the sign: a negative zero would print as
        // "-0.00", so a test expecting "0.00" also requires a centred axis to arrive as plain
        // zero.
        std::snprintf(text, sizeof(text), "%d %s %.2f", pad, wkGamepadAxisName(a), value);
        m_log->push_back(text);
    }
    // The fixture's own logger answers this way too, but no test puts a delegate behind it, so it
    // takes A from no one.
    bool swallowsButton(WKGamepadButton b) override { return b == kWKGamepadButtonA; }

private:
    std::vector<std::string>* m_log;
};

class GamepadDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        pads = new WKGamepadDispatcher();
        logger = new PadLog(&log);
        pads->addDelegate(logger);
    }
    // The test holds one reference to each object from new and gives both back here. The
    // dispatcher goes first, so its delegate still exists while it is torn down.
    void TearDown() override {
        pads->release();
        logger->release();
    }

    WKGamepadDispatcher* pads = nullptr;
    PadLog* logger = nullptr;
    std::vector<std::string> log;
};

}  // namespace

// The round trip fails if two entries share a name or a name sits at the wrong enum value. The
// fixed strings then pin the lookup rules: case is ignored ("DpUp"), the whole name must match
// ("dpup2" is invalid), and null is answered with invalid.
TEST(GamepadNames, ButtonsAndAxesReadBackFromSDLNames) {
    for (int b = 0; b < kWKGamepadButtonCount; ++b) {
        const WKGamepadButton button = static_cast<WKGamepadButton>(b);
        EXPECT_EQ(wkGamepadButtonFromName(wkGamepadButtonName(button)), button);
    }
    for (int a = 0; a < kWKGamepadAxisCount; ++a) {
        const WKGamepadAxis axis = static_cast<WKGamepadAxis>(a);
        EXPECT_EQ(wkGamepadAxisFromName(wkGamepadAxisName(axis)), axis);
    }
    EXPECT_EQ(wkGamepadButtonFromName("DpUp"), kWKGamepadButtonDpadUp);
    EXPECT_EQ(wkGamepadButtonFromName("leftshoulder"), kWKGamepadButtonLeftShoulder);
    EXPECT_EQ(wkGamepadButtonFromName("dpup2"), kWKGamepadButtonInvalid);
    EXPECT_EQ(wkGamepadButtonFromName(nullptr), kWKGamepadButtonInvalid);
    EXPECT_EQ(wkGamepadAxisFromName("righttrigger"), kWKGamepadAxisTriggerRight);
    EXPECT_EQ(wkGamepadAxisFromName("lefty"), kWKGamepadAxisLeftY);
    EXPECT_EQ(wkGamepadAxisFromName("leftz"), kWKGamepadAxisInvalid);
    // The count is one past the last button, so this checks the upper bound of the name lookup.
    EXPECT_STREQ(wkGamepadButtonName(kWKGamepadButtonCount), "invalid");
    EXPECT_STREQ(wkGamepadAxisName(kWKGamepadAxisInvalid), "invalid");
}

TEST_F(GamepadDispatcherTest, APadPulledOutMidPressReleasesItsButtonsAndCentresItsAxes) {
    EXPECT_FALSE(pads->dispatchButtonPressed(0, kWKGamepadButtonA));  // not connected yet
    EXPECT_TRUE(pads->dispatchConnected(0));
    EXPECT_FALSE(pads->dispatchConnected(0));
    EXPECT_TRUE(pads->dispatchConnected(1));
    EXPECT_TRUE(pads->dispatchButtonPressed(0, kWKGamepadButtonB));
    EXPECT_FALSE(pads->dispatchButtonPressed(0, kWKGamepadButtonB));  // held: pressed once
    pads->dispatchButtonPressed(0, kWKGamepadButtonDpadLeft);
    pads->dispatchButtonPressed(1, kWKGamepadButtonY);
    pads->dispatchAxisMoved(0, kWKGamepadAxisLeftX, -1.0f);
    log.clear();

    EXPECT_TRUE(pads->dispatchDisconnected(0));
    // Held buttons are let go and the pushed axis returns to zero before "-0", so a delegate that
    // tracks held state is back at rest when it hears the pad go. Pad 1's held Y is absent from
    // the list.
    EXPECT_EQ(log, (std::vector<std::string>{"0-b", "0-dpleft", "0 leftx 0.00", "-0"}));
    // The disconnection has already released B, so a late release finds no pad to act on.
    EXPECT_FALSE(pads->dispatchButtonReleased(0, kWKGamepadButtonB));
    EXPECT_FALSE(pads->dispatchDisconnected(0));
    // The other pad keeps its button; the number comes back clean.
    pads->beginFrame();
    EXPECT_TRUE(pads->isButtonDown(1, kWKGamepadButtonY));
    EXPECT_EQ(pads->connectedCount(), 1);
    EXPECT_TRUE(pads->dispatchConnected(0));
    pads->beginFrame();
    EXPECT_FALSE(pads->isButtonDown(0, kWKGamepadButtonB));
    // Left X stood at -1.0 when the pad was pulled out; that value must not come back with the
    // reused number.
    EXPECT_EQ(pads->axis(0, kWKGamepadAxisLeftX), 0.0f);
    // Out of range: dropped.
    EXPECT_FALSE(pads->dispatchConnected(WKGamepadDispatcher::kMaxPads));
    // Valid numbers run from 0 to kMaxPads - 1, so the two calls probe just past each end.
    EXPECT_FALSE(pads->dispatchConnected(-1));
}

TEST_F(GamepadDispatcherTest, ReleaseAllKeepsPadsConnected) {
    pads->dispatchConnected(2);
    pads->dispatchButtonPressed(2, kWKGamepadButtonStart);
    pads->dispatchAxisMoved(2, kWKGamepadAxisTriggerRight, 1.0f);
    log.clear();
    pads->releaseAll();
    // The same releases as for a disconnection, but with no "-2" after them: the pad stays usable.
    EXPECT_EQ(log, (std::vector<std::string>{"2-start", "2 righttrigger 0.00"}));
    pads->beginFrame();
    EXPECT_TRUE(pads->isConnected(2));
}

// Past the dead zone the value is rescaled as (|raw| - zone) / (1 - zone) with the sign kept. With
// a zone of 0.25, 0.625 gives 0.375 / 0.75 = 0.5 and 0.4375 gives 0.1875 / 0.75 = 0.25. The edge
// itself, -0.25, still reads 0, -3.0 is limited to -1, and a trigger, which has no negative side,
// reads 0 for -0.8.
TEST_F(GamepadDispatcherTest, DeadZoneReadsZeroThenGrowsWithoutAJump) {
    pads->dispatchConnected(0);
    pads->setDeadZone(0.25f);
    const struct {
        WKGamepadAxis axis;
        float raw;
        float expected;
    } kCases[] = {
        {kWKGamepadAxisLeftX, 0.0f, 0.0f},    {kWKGamepadAxisLeftX, 0.2f, 0.0f},
        {kWKGamepadAxisLeftX, -0.25f, 0.0f},  {kWKGamepadAxisLeftX, 0.625f, 0.5f},
        {kWKGamepadAxisLeftX, -1.0f, -1.0f},  {kWKGamepadAxisLeftX, -3.0f, -1.0f},
        {kWKGamepadAxisRightY, 0.4375f, 0.25f}, {kWKGamepadAxisTriggerLeft, -0.8f, 0.0f},
        {kWKGamepadAxisTriggerLeft, 1.0f, 1.0f},
    };
    for (const auto& c : kCases) {
        pads->dispatchAxisMoved(0, c.axis, c.raw);
        pads->beginFrame();
        EXPECT_FLOAT_EQ(pads->axis(0, c.axis), c.expected) << wkGamepadAxisName(c.axis) << " " << c.raw;
    }
    // Moves inside the dead zone deliver nothing; leaving it delivers once.
    log.clear();
    // The table never moved left Y, so it starts at rest: 0.1 and -0.2 both read as 0, the value
    // it already had.
    pads->dispatchAxisMoved(0, kWKGamepadAxisLeftY, 0.1f);
    pads->dispatchAxisMoved(0, kWKGamepadAxisLeftY, -0.2f);
    pads->dispatchAxisMoved(0, kWKGamepadAxisLeftY, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"0 lefty 1.00"}));
    // NaN fails every ordered comparison, so plain range checks would not reliably stop it; the
    // dispatcher has to refuse it.
    EXPECT_FALSE(pads->dispatchAxisMoved(0, kWKGamepadAxisLeftY, std::nanf("")));
    pads->setDeadZone(7.0f);
    // The limit stays below 1, where the rescaling would divide by zero.
    EXPECT_FLOAT_EQ(pads->getDeadZone(), 0.95f);
}

TEST_F(GamepadDispatcherTest, ASwallowingDelegateStopsOnlyItsButtons) {
    std::vector<std::string> front;
    PadLog* menu = new PadLog(&front);
    // Priority -128 puts the menu ahead of the fixture's logger, and true lets it swallow. It
    // claims A alone, so the logger still gets X and the connection.
    pads->addDelegate(menu, -128, true);
    pads->dispatchConnected(0);
    pads->dispatchButtonPressed(0, kWKGamepadButtonA);
    pads->dispatchButtonPressed(0, kWKGamepadButtonX);
    EXPECT_EQ(front, (std::vector<std::string>{"+0", "0+a", "0+x"}));
    EXPECT_EQ(log, (std::vector<std::string>{"+0", "0+x"}));
    // The dispatcher lives on until TearDown while front ends with this test, so the menu has to
    // be taken out here.
    pads->removeDelegate(menu);
    menu->release();
}

class GamepadPollingTest : public DirectorTestEnv {};

TEST_F(GamepadPollingTest, PollingSeesTheDirectorsPadsAsTheyAreNow) {
    WKGamepadDispatcher* pads = director->getGamepadDispatcher();
    ASSERT_NE(pads, nullptr);
    pads->dispatchConnected(1);
    pads->dispatchButtonPressed(1, kWKGamepadButtonX);
    pads->dispatchAxisMoved(1, kWKGamepadAxisLeftX, 0.6f);
    // Connections, buttons and axes are read as they are now.
    EXPECT_EQ(WKGamepads::count(), 1);
    EXPECT_TRUE(WKGamepads::isDown(1, kWKGamepadButtonX));
    frame();
    EXPECT_EQ(WKGamepads::count(), 1);
    EXPECT_TRUE(WKGamepads::isConnected(1));
    EXPECT_TRUE(WKGamepads::isDown(1, kWKGamepadButtonX));
    WKGamepads::setDeadZone(0.2f);
    // (0.6 - 0.2) / (1 - 0.2) = 0.5. No new move is sent before the zone rises to 0.6, yet the
    // axis then reads 0: the raw value is kept and a changed zone applies to it at once.
    EXPECT_FLOAT_EQ(WKGamepads::axis(1, kWKGamepadAxisLeftX), 0.5f);
    WKGamepads::setDeadZone(0.6f);
    EXPECT_FLOAT_EQ(WKGamepads::deadZone(), 0.6f);
    EXPECT_EQ(WKGamepads::axis(1, kWKGamepadAxisLeftX), 0.0f);
    EXPECT_FALSE(WKGamepads::isDown(1, kWKGamepadButtonInvalid));
    EXPECT_FALSE(WKGamepads::isDown(9, kWKGamepadButtonX));
}

// What a delegate sees when it polls from its connection callbacks.
TEST_F(GamepadPollingTest, APadIsConnectedInsideItsConnectionAndGoneInsideItsDisconnection) {
    // Records the count and the pad's own state as polled inside the callback, which shows whether
    // the dispatcher updates its state before or after telling delegates.
    struct Poller : public WKGamepadDelegate {
        void gamepadConnected(int pad) override {
            seen.push_back("+" + std::to_string(WKGamepads::count()) + (WKGamepads::isConnected(pad) ? " in" : " out"));
        }
        void gamepadDisconnected(int pad) override {
            seen.push_back("-" + std::to_string(WKGamepads::count()) + (WKGamepads::isConnected(pad) ? " in" : " out"));
        }
        std::vector<std::string> seen;
    } poller;
    WKGamepadDispatcher* pads = director->getGamepadDispatcher();
    pads->addDelegate(&poller);
    pads->dispatchConnected(0);
    pads->dispatchConnected(3);
    pads->dispatchDisconnected(0);
    // The count includes the arriving pad (1, then 2) and already excludes the leaving one (back
    // to 1).
    EXPECT_EQ(poller.seen, (std::vector<std::string>{"+1 in", "+2 in", "-1 out"}));
}

TEST_F(GamepadDispatcherTest, AnUnusableDeadZoneIsNamedOnceWithItsValue) {
    LogCapture capture;
    const struct {
        float given;
        float used;
    } kCases[] = {{2.0f, 0.95f}, {-1.0f, 0.0f}, {std::nanf(""), 0.2f}, {0.5f, 0.5f}, {0.95f, 0.95f}, {0.0f, 0.0f}};
    // All the cases go to one dispatcher, so order matters: 2.0 comes first and is the only value
    // logged, while -1.0 and NaN are corrected silently. NaN gives 0.2, not the 0.0 set just
    // before it. The limits 0.95 and 0.0 are accepted as they are.
    for (const auto& c : kCases) {
        pads->setDeadZone(c.given);
        EXPECT_FLOAT_EQ(pads->getDeadZone(), c.used) << c.given;
    }
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"Wick: WKGamepads::setDeadZone(2): a dead zone is 0 to 0.95 "
                                                         "of an axis's travel; 0.95 is used"}));
}

// While dispatching is off (a scene transition), axis moves are kept for
// polling but reach no one; the next move after it is delivered.
TEST_F(GamepadDispatcherTest, AxisMovesAreHeldBackWhileDispatchingIsOff) {
    pads->dispatchConnected(0);
    log.clear();
    pads->setDispatchEvents(false);
    // False here means that no delegate was told; the value is stored all the same, as the poll
    // below shows.
    EXPECT_FALSE(pads->dispatchAxisMoved(0, kWKGamepadAxisLeftX, 1.0f));
    pads->beginFrame();
    EXPECT_FLOAT_EQ(pads->axis(0, kWKGamepadAxisLeftX), 1.0f);
    pads->setDispatchEvents(true);
    EXPECT_TRUE(log.empty());
    // This fixture sets no dead zone, so the default of 0.2 applies: (0.6 - 0.2) / (1 - 0.2) =
    // 0.5.
    EXPECT_TRUE(pads->dispatchAxisMoved(0, kWKGamepadAxisLeftX, 0.6f));
    EXPECT_EQ(log, (std::vector<std::string>{"0 leftx 0.50"}));
}

// Pressed and released read for exactly one frame each, and a tap between
// two frames, too short for isDown to see at a frame, still reads as both.
TEST_F(GamepadPollingTest, PressedAndReleasedThisFrameReadOnceEvenForATapBetweenFrames) {
    WKGamepadDispatcher* pads = director->getGamepadDispatcher();
    pads->dispatchConnected(0);
    // A stays held across the frame while B goes down and up before it, so the two separate
    // current state from edges.
    pads->dispatchButtonPressed(0, kWKGamepadButtonA);
    pads->dispatchButtonPressed(0, kWKGamepadButtonB);
    pads->dispatchButtonReleased(0, kWKGamepadButtonB);
    frame();
    EXPECT_TRUE(WKGamepads::wasPressed(0, kWKGamepadButtonA));
    EXPECT_FALSE(WKGamepads::wasReleased(0, kWKGamepadButtonA));
    EXPECT_FALSE(WKGamepads::isDown(0, kWKGamepadButtonB));
    EXPECT_TRUE(WKGamepads::wasPressed(0, kWKGamepadButtonB));
    EXPECT_TRUE(WKGamepads::wasReleased(0, kWKGamepadButtonB));
    // The second frame drops the edges but not the held state: A is still down and no longer newly
    // pressed.
    frame();
    EXPECT_TRUE(WKGamepads::isDown(0, kWKGamepadButtonA));
    EXPECT_FALSE(WKGamepads::wasPressed(0, kWKGamepadButtonA));
    EXPECT_FALSE(WKGamepads::wasPressed(0, kWKGamepadButtonB));
    // Pulled out while held: the release reads in the next frame.
    pads->dispatchDisconnected(0);
    // No release was dispatched for A; the disconnection made it, and it must reach polling as
    // well as the delegates.
    frame();
    EXPECT_TRUE(WKGamepads::wasReleased(0, kWKGamepadButtonA));
    EXPECT_FALSE(WKGamepads::wasPressed(9, kWKGamepadButtonA));
    EXPECT_FALSE(WKGamepads::wasReleased(0, kWKGamepadButtonInvalid));
}
