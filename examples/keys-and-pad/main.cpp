// keys-and-pad: the keyboard and a gamepad on the engine. A square that the
// arrow keys, a pad's d-pad or its left stick move (read by polling, once a
// frame), and that space or the pad's A turns from orange to yellow (an
// event to the layer). Started through the launcher, headless or in a
// window; without a keyboard at hand, --hold KEY holds a key down and
// --pad-hold BUTTON plugs in pad 0 and holds its button, from the first
// frame the scene shows (each repeatable; names as in scripts: "right",
// "space"; "dpleft", "a"):
//
//   keys-and-pad --headless --frames 90 --hold right --hold space --screenshot shot.png
//
// Its files are in Resources/ beside the executable.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/input/WKGamepads.h"
#include "engine/input/WKKeyboard.h"
#include "engine/platform/linux/wick_linux.h"

using namespace wick;

namespace {

const WKSize kDesign(320, 240);
const float kSpeed = 80.0f;  // points a second
const wkColor3B kOrange = wkc3(255, 140, 0);
const wkColor3B kYellow = wkc3(255, 230, 0);

// What the hand (--hold, --pad-hold) presses, as the host delivers it.
std::vector<HostEvent> s_hand;

class KeysLayer : public WKLayer {
public:
    WK_CREATE_FUNC(KeysLayer);

    bool init() override {
        if (!WKLayer::init()) {
            return false;
        }
        addChild(WKLayerColor::createWithColor(wkc4(20, 30, 60, 255)));
        // Null when the file cannot be loaded; the engine has logged why.
        m_pPlayer = WKSprite::createWithFile("art/player.png");
        if (!m_pPlayer) {
            return false;
        }
        m_pPlayer->setColor(kOrange);
        m_pPlayer->setPosition(WKPoint(kDesign.width / 2, kDesign.height / 2));
        addChild(m_pPlayer);

        setKeyboardEnabled(true);  // keyPressed and keyReleased while running
        setGamepadEnabled(true);   // gamepadButtonPressed and the rest
        scheduleUpdate();
        return true;
    }

    void onEnter() override {
        WKLayer::onEnter();
        // The hand's keys reach the frame after this one, through the same
        // dispatchers as a keyboard's.
        for (const HostEvent& event : s_hand) {
            s_queue->push(event);
        }
    }

    // Events: a press, once however long the key is held.
    void keyPressed(WKKeyCode code) override {
        if (code == kWKKeySpace) {
            m_pPlayer->setColor(kYellow);
        }
    }
    void gamepadButtonPressed(int /*pad*/, WKGamepadButton button) override {
        if (button == kWKGamepadButtonA) {
            m_pPlayer->setColor(kYellow);
        }
    }

    // Polling: the keys and pad 0 as they were at the start of the frame.
    void update(float dt) override {
        float dx = WKGamepads::axis(0, kWKGamepadAxisLeftX);
        float dy = -WKGamepads::axis(0, kWKGamepadAxisLeftY);  // a stick's y grows downwards
        if (WKKeyboard::isDown(kWKKeyLeft) || WKGamepads::isDown(0, kWKGamepadButtonDpadLeft)) dx = -1;
        if (WKKeyboard::isDown(kWKKeyRight) || WKGamepads::isDown(0, kWKGamepadButtonDpadRight)) dx = 1;
        if (WKKeyboard::isDown(kWKKeyDown) || WKGamepads::isDown(0, kWKGamepadButtonDpadDown)) dy = -1;
        if (WKKeyboard::isDown(kWKKeyUp) || WKGamepads::isDown(0, kWKGamepadButtonDpadUp)) dy = 1;
        const WKPoint at = m_pPlayer->getPosition();
        m_pPlayer->setPosition(WKPoint(std::clamp(at.x + dx * kSpeed * dt, 12.0f, kDesign.width - 12),
                                       std::clamp(at.y + dy * kSpeed * dt, 12.0f, kDesign.height - 12)));
    }

    static HostEventQueue* s_queue;

private:
    WKSprite* m_pPlayer = nullptr;
};

HostEventQueue* KeysLayer::s_queue = nullptr;

class KeysApp : public WKApplication {
public:
    bool applicationDidFinishLaunching() override {
        WKDirector* director = WKDirector::sharedDirector();
        director->setOpenGLView(WKEGLView::sharedOpenGLView());
        WKEGLView::sharedOpenGLView()->setDesignResolutionSize(kDesign.width, kDesign.height, kResolutionShowAll);
        director->setAnimationInterval(1.0 / 60);

        KeysLayer* layer = KeysLayer::create();
        if (!layer) {
            return false;
        }
        WKScene* scene = WKScene::create();
        scene->addChild(layer);
        director->runWithScene(scene);
        started = true;
        return true;
    }
    void applicationDidEnterBackground() override { WKDirector::sharedDirector()->stopAnimation(); }
    void applicationWillEnterForeground() override { WKDirector::sharedDirector()->startAnimation(); }

    bool started = false;
};

}  // namespace

int main(int argc, char** argv) {
    WKLauncher launcher("keys-and-pad");
    launcher.options().title = "Keys and pad";
    launcher.addOption("--hold", "KEY", "hold the key down from the first frame (\"right\", \"space\")",
                       [](const char* name, std::string* problem) {
                           const WKKeyCode code = wkKeyCodeFromName(name);
                           if (code == kWKKeyUnknown) {
                               *problem = WKLauncher::quoted(name) + " is not a key's name";
                               return false;
                           }
                           s_hand.push_back(HostEvent::keyDown(code));
                           return true;
                       });
    launcher.addOption("--pad-hold", "BUTTON", "plug in pad 0 and hold its button (\"dpleft\", \"a\")",
                       [](const char* name, std::string* problem) {
                           const WKGamepadButton button = wkGamepadButtonFromName(name);
                           if (button == kWKGamepadButtonInvalid) {
                               *problem = WKLauncher::quoted(name) + " is not a pad button's name";
                               return false;
                           }
                           if (s_hand.empty() || s_hand.front().type != HostEvent::kGamepadConnected) {
                               s_hand.insert(s_hand.begin(), HostEvent::gamepad(HostEvent::kGamepadConnected, 0));
                           }
                           s_hand.push_back(HostEvent::gamepadButton(true, 0, button));
                           return true;
                       });
    if (!launcher.parseArguments(argc, argv)) {
        return launcher.parseStatus();
    }
    if (!s_hand.empty()) {
        // Only the headless host takes events from a program; a window's
        // come from its keyboard and pads.
        if (!launcher.open() || !launcher.eventQueue()) {
            std::fprintf(stderr, "keys-and-pad: --hold and --pad-hold need --headless\n");
            return 2;
        }
        KeysLayer::s_queue = launcher.eventQueue();
    }
    KeysApp app;
    const int status = launcher.run(app);
    return app.started ? status : 1;
}
