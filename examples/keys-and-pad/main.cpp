// keys-and-pad: the keyboard and a gamepad on the engine, through actions
// named in Resources/actions.txt. A square that the arrow keys, a pad's
// d-pad or its left stick move (the actions left, right, up and down, read
// by polling, once a frame), and that space or the pad's A turns from
// orange to yellow (the action light, an event to the layer); a player's
// actions.txt in the program's data folder rebinds them. Started through
// the launcher, headless or in a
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
#include <string>
#include <vector>

#include "engine/input/WKInputActions.h"
#include "engine/platform/linux/wick_linux.h"

using namespace wick;

namespace {

const WKSize kDesign(320, 240);
const float kSpeed = 80.0f;  // points a second
const wkColor3B kOrange = wkc3(255, 140, 0);
const wkColor3B kYellow = wkc3(255, 230, 0);

// What the hand (--hold, --pad-hold) presses, as the host delivers it.
std::vector<HostEvent> s_hand;

class KeysLayer : public WKLayer, public WKInputActionsDelegate {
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

        // The program's actions.txt, then the player's over it; a bad line
        // is named in the log with its file and line, the rest taken.
        m_actions.load();
        if (m_actions.actionNames().empty()) {
            return false;
        }
        m_actions.setDelegate(this);  // actionPressed and actionReleased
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

    // An event: the action went down, once however long it is held and
    // whichever key or button took it.
    void actionPressed(const std::string& action) override {
        if (action == "light") {
            m_pPlayer->setColor(kYellow);
        }
    }

    // Polling: a key or button reads 1, a stick the part of its way out.
    void update(float dt) override {
        const float dx = m_actions.value("right") - m_actions.value("left");
        const float dy = m_actions.value("up") - m_actions.value("down");
        const WKPoint at = m_pPlayer->getPosition();
        m_pPlayer->setPosition(WKPoint(std::clamp(at.x + dx * kSpeed * dt, 12.0f, kDesign.width - 12),
                                       std::clamp(at.y + dy * kSpeed * dt, 12.0f, kDesign.height - 12)));
    }

    static HostEventQueue* s_queue;

private:
    WKSprite* m_pPlayer = nullptr;
    WKInputActions m_actions;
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
