// aim-and-type: the mouse, the wheel and typed text on the engine. A gun in
// the middle turns towards the mouse (polled once a frame, no button
// needed); the right button fires a shot where the mouse is; the wheel
// zooms the field in and out; what is typed becomes the player's name
// (Backspace erases, held too), and keys pressed with Shift are noted. It
// names the jump key by what it types on the user's keyboard (the key
// right of Q, "w" on a US keyboard, "z" on a French one). F11 or
// Alt+Return puts the window full screen and back; the window may be
// resized, the 320 x 240 field shown whole at the largest size that fits
// with black bars where the aspect differs (never stretched), and each new
// size in pixels is printed ("resized 640 x 360"). F2 holds the mouse as a
// shooter's camera wants it and lets it go again (hidden and kept in the
// window, its motion coming as distances, printed with the position, which
// stays: "held by 40 20, the mouse at 240 180"); F3 draws the pointer from
// an image made of pixels. Escape ends it.
// Started through the launcher, in a window or headless; it prints each
// thing it hears as it comes, and what it saw at the end:
//
//   aim-and-type --window
//
// With --no-design it sets no design resolution: the picture is the window,
// pixel for pixel, at every size, and each new size is printed with the
// view's frame and the director's window size ("frame 1136 x 640 window
// 1136 x 640").
//
// Its files are in Resources/ beside the executable.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/input/WKKeyboard.h"
#include "engine/input/WKMouse.h"
#include "engine/platform/linux/wick_linux.h"

using namespace wick;

namespace {

const WKSize kDesign(320, 240);
// --no-design: no design resolution is set.
bool s_noDesign = false;
const float kDegreesPerRadian = 57.29578f;

// What the program saw, printed at the end.
struct Seen {
    WKPoint aim;
    int shots = 0;
    float zoom = 1.0f;
    std::string name;
    std::string shifted;
} s_seen;

class AimLayer : public WKLayer {
public:
    WK_CREATE_FUNC(AimLayer);

    bool init() override {
        if (!WKLayer::init()) {
            return false;
        }
        addChild(WKLayerColor::createWithColor(wkc4(20, 30, 60, 255)));
        // The field zooms about the middle of the screen.
        m_pField = WKNode::create();
        m_pField->setPosition(WKPoint(kDesign.width / 2, kDesign.height / 2));
        addChild(m_pField);
        m_pGun = WKSprite::createWithFile("art/player.png");
        if (!m_pGun) {
            return false;
        }
        m_pGun->setScaleX(2.0f);
        m_pField->addChild(m_pGun);

        setMouseEnabled(true);       // mouseMoved, mousePressed, mouseWheel while running
        setKeyboardEnabled(true);    // Backspace, Escape and the keys held with Shift
        setTextInputEnabled(true);   // textEntered: the name
        WKKeyboard::setRepeatEnabled(true);
        WKMouse::setCursor(kWKSystemCursorCrosshair);
        std::printf("press %s to jump\n", wkKeyCodePrintedName(kWKKeyW).c_str());
        std::fflush(stdout);
        scheduleUpdate();
        return true;
    }

    // Polling: the mouse as it was at the start of the frame.
    void update(float /*dt*/) override {
        s_seen.aim = WKMouse::position();
        const WKPoint to = s_seen.aim - m_pField->getPosition();
        if (to.x != 0.0f || to.y != 0.0f) {
            m_pGun->setRotation(-std::atan2(to.y, to.x) * kDegreesPerRadian);
        }
    }

    void mousePressed(WKMouseButton button, WKPoint at) override {
        if (button != kWKMouseButtonRight) {
            return;
        }
        ++s_seen.shots;
        WKSprite* shot = WKSprite::createWithFile("art/player.png");
        shot->setColor(wkc3(255, 230, 0));
        shot->setScale(0.5f);
        shot->setPosition(m_pField->convertToNodeSpace(at));
        m_pField->addChild(shot);
        say("shot at %.0f %.0f", at.x, at.y);
    }

    // A notch away from the user zooms in by a tenth.
    void mouseWheel(float /*dx*/, float dy) override {
        s_seen.zoom = std::clamp(s_seen.zoom * std::pow(1.1f, dy), 0.25f, 4.0f);
        m_pField->setScale(s_seen.zoom);
        say("zoom %.2f", s_seen.zoom);
    }

    void textEntered(const char* utf8) override {
        if (s_seen.name.size() < 24) {
            s_seen.name += utf8;
        }
        say("name %s", s_seen.name.c_str());
    }

    void keyPressed(WKKeyCode code) override {
        // Shift itself is held with Shift: only the keys it shifts count.
        const bool shiftKey = code == kWKKeyLeftShift || code == kWKKeyRightShift;
        if ((WKKeyboard::modifiers() & kWKModifierShift) && !shiftKey) {
            s_seen.shifted += std::string(s_seen.shifted.empty() ? "" : " ") + wkKeyCodeName(code);
            say("%s with shift", wkKeyCodeName(code));
        }
        const bool altReturn = code == kWKKeyReturn && (WKKeyboard::modifiers() & kWKModifierAlt);
        if (code == kWKKeyF11 || altReturn) {
            // The new size arrives later, through applicationScreenSizeChanged.
            WKEGLView* view = WKEGLView::sharedOpenGLView();
            view->setFullscreen(!view->isFullscreen());
        } else if (code == kWKKeyF2) {
            const bool hold = !WKMouse::isRelativeMode();
            if (WKMouse::setRelativeMode(hold)) {
                m_heldBy = WKPointZero;
                say(hold ? "mouse held" : "mouse free");
            }
        } else if (code == kWKKeyF3) {
            say(WKMouse::setCursorImage(cursorImage(), WKPoint(7, 7)) && WKMouse::hasCursorImage()
                    ? "cursor from an image"
                    : "no cursor image");
        } else if (code == kWKKeyBackspace) {
            eraseOne();
        } else if (code == kWKKeyEscape) {
            // As closing the window does: the frame loop ends after this frame.
            WKDirectorCaller::sharedDirectorCaller()->stop();
        }
    }
    // Held, the mouse moves by distances (design points, y up) and its
    // position stays where it was.
    void mouseMovedBy(WKPoint by) override {
        if (!WKMouse::isRelativeMode()) {
            return;
        }
        m_heldBy = m_heldBy + by;
        const WKPoint at = WKMouse::position();
        say("held by %.0f %.0f, the mouse at %.0f %.0f", m_heldBy.x, m_heldBy.y, at.x, at.y);
    }

    void keyRepeated(WKKeyCode code) override {
        if (code == kWKKeyBackspace) {
            eraseOne();
        }
    }

private:
    // A yellow ring of 15 x 15 pixels, its centre the pixel that points.
    static WKTexture2D* cursorImage() {
        unsigned char rgba[15 * 15 * 4] = {};
        for (int y = 0; y < 15; ++y) {
            for (int x = 0; x < 15; ++x) {
                const float d = std::hypot(static_cast<float>(x - 7), static_cast<float>(y - 7));
                if (d > 4.5f && d < 7.0f) {
                    unsigned char* p = rgba + 4 * (y * 15 + x);
                    p[0] = 255;
                    p[1] = 230;
                    p[3] = 255;
                }
            }
        }
        return WKTexture2D::createWithPixels(rgba, 15, 15);
    }

    // The name's last character, however many bytes it takes.
    void eraseOne() {
        std::string& name = s_seen.name;
        while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) {
            name.pop_back();
        }
        if (!name.empty()) {
            name.pop_back();
        }
        say("name %s", name.c_str());
    }

    template <typename... Args>
    static void say(const char* format, Args... args) {
        std::printf(format, args...);
        std::printf("\n");
        std::fflush(stdout);
    }

    WKNode* m_pField = nullptr;
    WKSprite* m_pGun = nullptr;
    // How far the held mouse moved since it was held.
    WKPoint m_heldBy;
};

class AimApp : public WKApplication {
public:
    bool applicationDidFinishLaunching() override {
        WKDirector* director = WKDirector::sharedDirector();
        director->setOpenGLView(WKEGLView::sharedOpenGLView());
        if (!s_noDesign) {
            WKEGLView::sharedOpenGLView()->setDesignResolutionSize(kDesign.width, kDesign.height, kResolutionShowAll);
        }
        director->setAnimationInterval(1.0 / 60);
        AimLayer* layer = AimLayer::create();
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
    // The view has already fitted the design into the new size (show-all:
    // bars, no stretch); the program only reports it.
    void applicationScreenSizeChanged(int width, int height) override {
        std::printf("resized %d x %d\n", width, height);
        if (s_noDesign) {
            const WKSize frame = WKEGLView::sharedOpenGLView()->getFrameSize();
            const WKSize window = WKDirector::sharedDirector()->getWinSize();
            std::printf("frame %.0f x %.0f window %.0f x %.0f\n", frame.width, frame.height, window.width,
                        window.height);
        }
        std::fflush(stdout);
    }

    bool started = false;
};

}  // namespace

int main(int argc, char** argv) {
    // The program's own option, taken out before the launcher reads the rest.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--no-design") {
            s_noDesign = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    WKLauncher launcher("aim-and-type");
    launcher.options().title = "Aim and type";
    launcher.options().resizable = true;
    if (!launcher.parseArguments(argc, argv)) {
        return launcher.parseStatus();
    }
    AimApp app;
    const int status = launcher.run(app);
    std::printf("aim: %.0f %.0f\nshots: %d\nzoom: %.2f\nname: %s\nshifted keys: %s\n", s_seen.aim.x, s_seen.aim.y,
                s_seen.shots, s_seen.zoom, s_seen.name.c_str(), s_seen.shifted.c_str());
    return app.started ? status : 1;
}
