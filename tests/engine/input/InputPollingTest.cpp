// The keyboard, the mouse and the pads are polled with the same names, which
// answer the same way: isDown now (inside the event's own callback too),
// wasPressed and wasReleased since the frame before the current one began.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/director/WKDirector.h"
#include "engine/input/WKGamepadDispatcher.h"
#include "engine/input/WKGamepads.h"
#include "engine/input/WKKeyboard.h"
#include "engine/input/WKKeyboardDispatcher.h"
#include "engine/input/WKMouse.h"
#include "engine/input/WKMouseDispatcher.h"
#include "tests/support/DirectorTestEnv.h"

using namespace wick;

namespace {

// What the three polls answer, as "down pressed released" ("D P R", a "-"
// for false).
std::string polled(bool down, bool pressed, bool released) {
    return std::string(down ? "D" : "-") + (pressed ? "P" : "-") + (released ? "R" : "-");
}

// One device: its button pressed and released through its dispatcher, and
// its polls; the callback of a press polls from inside the delivery.
struct Device {
    const char* name;
    std::function<void()> press;
    std::function<void()> release;
    std::function<std::string()> poll;
};

class PollOnPress : public WKKeyboardDelegate, public WKMouseDelegate, public WKGamepadDelegate {
public:
    std::function<std::string()> poll;
    std::vector<std::string> seen;
    void keyPressed(WKKeyCode) override { seen.push_back(poll()); }
    void keyReleased(WKKeyCode) override { seen.push_back(poll()); }
    void mousePressed(WKMouseButton, WKPoint) override { seen.push_back(poll()); }
    void mouseReleased(WKMouseButton, WKPoint) override { seen.push_back(poll()); }
    void gamepadButtonPressed(int, WKGamepadButton) override { seen.push_back(poll()); }
    void gamepadButtonReleased(int, WKGamepadButton) override { seen.push_back(poll()); }
};

}  // namespace

class InputPollingTest : public DirectorTestEnv {};

TEST_F(InputPollingTest, KeysButtonsAndPadsAnswerTheSameWayInACallbackInUpdateAndBetweenFrames) {
    WKKeyboardDispatcher* keys = director->getKeyboardDispatcher();
    WKMouseDispatcher* mouse = director->getMouseDispatcher();
    WKGamepadDispatcher* pads = director->getGamepadDispatcher();
    pads->dispatchConnected(1);
    const Device devices[] = {
        {"keyboard", [keys] { keys->dispatchKeyPressed(kWKKeySpace); },
         [keys] { keys->dispatchKeyReleased(kWKKeySpace); },
         [] {
             return polled(WKKeyboard::isDown(kWKKeySpace), WKKeyboard::wasPressed(kWKKeySpace),
                           WKKeyboard::wasReleased(kWKKeySpace));
         }},
        {"mouse", [mouse] { mouse->dispatchPressed(kWKMouseButtonLeft, WKPoint(5, 5)); },
         [mouse] { mouse->dispatchReleased(kWKMouseButtonLeft, WKPoint(5, 5)); },
         [] {
             return polled(WKMouse::isDown(kWKMouseButtonLeft), WKMouse::wasPressed(kWKMouseButtonLeft),
                           WKMouse::wasReleased(kWKMouseButtonLeft));
         }},
        {"pad", [pads] { pads->dispatchButtonPressed(1, kWKGamepadButtonA); },
         [pads] { pads->dispatchButtonReleased(1, kWKGamepadButtonA); },
         [] {
             return polled(WKGamepads::isDown(1, kWKGamepadButtonA), WKGamepads::wasPressed(1, kWKGamepadButtonA),
                           WKGamepads::wasReleased(1, kWKGamepadButtonA));
         }},
    };
    for (const Device& device : devices) {
        SCOPED_TRACE(device.name);
        PollOnPress listener;
        listener.poll = device.poll;
        keys->addDelegate(&listener);
        mouse->addDelegate(&listener);
        pads->addDelegate(&listener);
        frame();
        frame();
        EXPECT_EQ(device.poll(), "---");

        // Held over frames: down from its own callback on, pressed for one
        // frame.
        device.press();
        EXPECT_EQ(device.poll(), "DP-") << "between frames, after the press";
        frame();
        EXPECT_EQ(device.poll(), "DP-") << "in the frame after the press";
        frame();
        EXPECT_EQ(device.poll(), "D--") << "in the frame after that";
        device.release();
        frame();
        EXPECT_EQ(device.poll(), "--R");
        frame();
        EXPECT_EQ(device.poll(), "---");
        EXPECT_EQ(listener.seen, (std::vector<std::string>{"DP-", "--R"})) << "inside the callbacks";

        // Pressed and let go between two frames: both, for one frame.
        device.press();
        device.release();
        EXPECT_EQ(device.poll(), "-PR");
        frame();
        EXPECT_EQ(device.poll(), "-PR");
        frame();
        EXPECT_EQ(device.poll(), "---");

        keys->removeDelegate(&listener);
        mouse->removeDelegate(&listener);
        pads->removeDelegate(&listener);
    }
}
