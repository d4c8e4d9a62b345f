#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/input/WKGamepadDispatcher.h"
#include "engine/input/WKKeyboardDispatcher.h"
#include "engine/input/WKKeypadDispatcher.h"
#include "engine/input/WKMouse.h"
#include "engine/input/WKMouseDispatcher.h"
#include "engine/input/WKTouch.h"
#include "engine/input/WKTouchDelegate.h"
#include "engine/input/WKTouchDispatcher.h"
#include "engine/labels/WKLabelBMFont.h"
#include "engine/labels/WKLabelTTF.h"
#include "engine/nodes/WKMenu.h"
#include "engine/nodes/WKMenuItem.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/host/time/HostClock.h"
#include "engine/platform/host/events/HostEvents.h"
#include "engine/platform/host/headless/HeadlessGLHost.h"
#include "engine/platform/host/queues/HostNotificationCenter.h"
#include "engine/platform/linux/EAGLView.h"
#include "engine/platform/linux/WKDirectorCaller.h"
#include "engine/platform/linux/WKEGLView.h"
#include "engine/platform/linux/WKES2Renderer.h"
#include "engine/sprites/WKSprite.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/wickmath/wickmath.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/GLTestDraw.h"
#include "tests/support/GLTestHost.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TapMenuApp.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestFonts.h"

using namespace wick;

namespace {

const uint32_t kColourPixel = 0x0080FFFFu;
const uint32_t kWhitePixel = 0xFFFFFFFFu;
const uint32_t kBlackPixel = 0x000000FFu;

// Logs keys ("+j", "-j"), the keypad's keys ("back", "menu") and pad
// buttons ("0+a", "0-a") in the order they come.
class InputLog : public WKObject, public WKKeyboardDelegate, public WKKeypadDelegate, public WKGamepadDelegate {
public:
    void keyPressed(WKKeyCode code) override { log.push_back(std::string("+") + wkKeyCodeName(code)); }
    void keyReleased(WKKeyCode code) override { log.push_back(std::string("-") + wkKeyCodeName(code)); }
    void keyBackClicked() override { log.push_back("back"); }
    void keyMenuClicked() override { log.push_back("menu"); }
    void gamepadButtonPressed(int pad, WKGamepadButton b) override {
        log.push_back(std::to_string(pad) + "+" + wkGamepadButtonName(b));
    }
    void gamepadButtonReleased(int pad, WKGamepadButton b) override {
        log.push_back(std::to_string(pad) + "-" + wkGamepadButtonName(b));
    }
    void listen() {
        WKDirector* director = WKDirector::sharedDirector();
        director->getKeyboardDispatcher()->addDelegate(this);
        director->getKeypadDispatcher()->addDelegate(this);
        director->getGamepadDispatcher()->addDelegate(this);
    }
    std::vector<std::string> log;
};

// The platform view on the shared 256 x 256 headless host, with its own
// framebuffer (RGBA8, 24-bit depth, 8-bit stencil), and the frame driver on
// the virtual clock. Every test ends by purging the director.
class ShellView : public ::testing::Test {
protected:
    void SetUp() override {
        host = wkTestGLHost();
        ASSERT_NE(host, nullptr) << "no headless GL context";
        WKDirectorCaller::destroy();
        wktest::purgeDirector();
        view = EAGLView::create(host, &queue, kEAGLColorFormatRGBA8, GL_DEPTH24_STENCIL8_OES);
        ASSERT_NE(view, nullptr);
        driver = WKDirectorCaller::sharedDirectorCaller();
        driver->setHost(host, &queue, true);
        taps = new wktest::Taps();
    }
    void TearDown() override {
        wktest::purgeDirector();
        WKDirectorCaller::destroy();
        view.reset();
        HostClock::setCurrent(nullptr);
        if (host) {
            host->makeCurrent();
            glBindFramebuffer(GL_FRAMEBUFFER, host->defaultFramebuffer());
        }
        if (taps) taps->release();
        if (input) input->release();
    }
    // One press and release at a surface pixel (y down).
    void tap(int id, float x, float y) {
        queue.push(HostEvent::touch(kHostTouchBegan, id, x, y));
        queue.push(HostEvent::touch(kHostTouchEnded, id, x, y));
    }
    unsigned int frames(unsigned int n) {
        driver->setFrameLimit(n);
        return driver->runLoop();
    }
    int liveTouches() { return WKEGLView::sharedOpenGLView()->getLiveTouchCount(); }
    // Runs the application until its scene has entered, with input logging
    // every key, keypad key and pad button that reaches the dispatchers.
    void runListening(wktest::TapMenuApp& app) {
        driver->setFrameLimit(2);
        app.run();
        input = new InputLog();
        input->listen();
    }

    HeadlessGLHost* host = nullptr;
    HostEventQueue queue;
    std::unique_ptr<EAGLView> view;
    WKDirectorCaller* driver = nullptr;
    wktest::Taps* taps = nullptr;
    InputLog* input = nullptr;
};

}  // namespace

// Design 128 x 64 shown whole in the 256 x 256 frame: scale 2, letterboxed
// into the band y 64..192. The item is at the centre, 80 x 40 pixels.
TEST_F(ShellView, ApplicationDrawsThroughTheViewOnTheVirtualClock) {
    wktest::TapMenuApp app(128, 64, kResolutionShowAll, taps);
    driver->setFrameLimit(600);
    const unsigned int presented = host->presentCount();
    const double start = HostClock::current()->now();
    EXPECT_EQ(app.run(), 0);

    WKDirector* director = WKDirector::sharedDirector();
    EXPECT_EQ(director->getTotalFrames(), 600u);
    EXPECT_EQ(host->presentCount() - presented, 600u);
    EXPECT_NEAR(HostClock::current()->now() - start, 10.0, 1e-6);
    EXPECT_EQ(director->getWinSize().width, 128.0f);
    EXPECT_EQ(director->getWinSize().height, 64.0f);
    // The engine drew into the view's own framebuffer, not the host's.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<unsigned int>(bound), view->renderer()->defaultFrameBuffer());
    EXPECT_NE(static_cast<unsigned int>(bound), host->defaultFramebuffer());

    const std::vector<uint8_t>& frame = host->lastFrame();
    ASSERT_EQ(frame.size(), 256u * 256u * 4u);
    struct Probe {
        int x, y;
        uint32_t pixel;
    } probes[] = {
        {10, 128, kColourPixel},   // the layer, left of the item
        {250, 70, kColourPixel},   // the layer, near the band's lower edge
        {128, 128, kWhitePixel},   // the item
        {128, 20, kBlackPixel},    // the bar below the design area
        {128, 230, kBlackPixel},   // the bar above it
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(wktest::pixelOf(frame, 256, p.x, p.y), p.pixel) << p.x << "," << p.y;
    }
}

TEST_F(ShellView, HostTouchesReachTheMenuThroughTheView) {
    wktest::TapMenuApp app(128, 64, kResolutionShowAll, taps);
    driver->setFrameLimit(2);
    app.run();  // the scene has entered and the menu listens

    tap(3, 128, 128);
    frames(1);
    EXPECT_EQ(taps->count, 1);
    EXPECT_EQ(liveTouches(), 0);

    // In the bar, outside the design area: the menu does not take it.
    tap(4, 128, 20);
    frames(1);
    EXPECT_EQ(taps->count, 1);

    // Twelve fingers in one event: the engine keeps five, and every one's
    // end frees its slot.
    std::vector<HostTouchPoint> fingers;
    for (int i = 0; i < 12; ++i) {
        fingers.push_back(HostTouchPoint{i, 10.0f + i, 100.0f});
    }
    queue.push(HostEvent::touchSet(kHostTouchBegan, fingers));
    frames(1);
    EXPECT_EQ(liveTouches(), 5);
    queue.push(HostEvent::touchSet(kHostTouchEnded, fingers));
    frames(1);
    EXPECT_EQ(liveTouches(), 0);

    // A resized surface is laid out before the next frame, which draws at once.
    const unsigned int presented = host->presentCount();
    queue.push(HostEvent::resized(256, 256));
    frames(1);
    EXPECT_EQ(host->presentCount() - presented, 2u);
}

TEST_F(ShellView, MultisampledFramesAreResolvedBeforePresenting) {
    std::unique_ptr<EAGLView> msaa =
        EAGLView::create(host, &queue, kEAGLColorFormatRGBA8, GL_DEPTH24_STENCIL8_OES, false, true, 4);
    ASSERT_NE(msaa, nullptr);
    if (!msaa->renderer()->isMultiSampling()) {
        GTEST_SKIP() << "no multisampling on this context";
    }
    wktest::TapMenuApp app(256, 256, kResolutionExactFit, taps);
    driver->setFrameLimit(2);
    app.run();
    EXPECT_EQ(wktest::pixelOf(host->lastFrame(), 256, 10, 10), kColourPixel);
    EXPECT_EQ(wktest::pixelOf(host->lastFrame(), 256, 128, 128), kWhitePixel);
    // Drawing goes on in the multisample framebuffer.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<unsigned int>(bound), msaa->renderer()->msaaFrameBuffer());
    wktest::purgeDirector();  // before the view's framebuffers go
}

TEST_F(ShellView, KeyboardHoldsNewTouchesBackButEarlierOnesStillEnd) {
    wktest::TapMenuApp app(128, 64, kResolutionShowAll, taps);
    driver->setFrameLimit(2);
    app.run();
    wktest::KeyboardUser field;

    // A press on the item, then the keyboard comes up before the release.
    queue.push(HostEvent::touch(kHostTouchBegan, 1, 128, 128));
    frames(1);
    EXPECT_EQ(liveTouches(), 1);
    ASSERT_TRUE(field.attachWithIME());
    EXPECT_TRUE(view->isKeyboardShown());
    EXPECT_TRUE(queue.isTextInputActive());
    EXPECT_EQ(field.notes, (std::vector<std::string>{"willShow", "didShow"}));
    EXPECT_TRUE(field.framesEmpty);

    // The earlier touch still ends, so its slot is free and the item fires.
    queue.push(HostEvent::touch(kHostTouchEnded, 1, 128, 128));
    frames(1);
    EXPECT_EQ(liveTouches(), 0);
    EXPECT_EQ(taps->count, 1);

    // A new touch while the keyboard is shown reaches nothing.
    queue.push(HostEvent::touch(kHostTouchBegan, 2, 128, 128));
    frames(1);
    EXPECT_EQ(liveTouches(), 0);
    queue.push(HostEvent::touch(kHostTouchEnded, 2, 128, 128));
    frames(1);
    EXPECT_EQ(taps->count, 1);

    // Typed text and Backspace reach the attached delegate.
    queue.push(HostEvent::insertText("a\xc3\xb1"));
    queue.push(HostEvent::simple(HostEvent::kDeleteBackward));
    frames(1);
    EXPECT_EQ(field.typed, "a\xc3\xb1");
    EXPECT_EQ(field.deletes, 1);

    // Detaching hides the keyboard: text stops, touches flow again.
    ASSERT_TRUE(field.detachWithIME());
    EXPECT_FALSE(view->isKeyboardShown());
    EXPECT_FALSE(queue.isTextInputActive());
    EXPECT_EQ(field.notes, (std::vector<std::string>{"willShow", "didShow", "willHide", "didHide"}));
    EXPECT_TRUE(field.framesEmpty);
    queue.push(HostEvent::insertText("zz"));
    tap(5, 128, 128);
    frames(1);
    EXPECT_EQ(field.typed, "a\xc3\xb1");
    EXPECT_EQ(taps->count, 2);
}

TEST_F(ShellView, HostKeysReachTheDispatchersOnceAndEscapeIsTheKeypadsBack) {
    wktest::TapMenuApp app(128, 64, kResolutionShowAll, taps);
    runListening(app);

    queue.push(HostEvent::keyDown(kWKKeyJ));
    queue.push(HostEvent::keyDown(kWKKeyJ, true));
    queue.push(HostEvent::keyDown(kWKKeyJ, true));
    queue.push(HostEvent::keyUp(kWKKeyJ));
    queue.push(HostEvent::keyDown(kWKKeyEscape));
    queue.push(HostEvent::keyUp(kWKKeyEscape));
    queue.push(HostEvent::keyDown(kWKKeyF10));
    queue.push(HostEvent::keyDown(kWKKeyMenu));
    queue.push(HostEvent::keyDown(kWKKeyCount + 5));
    queue.push(HostEvent::keyUp(-2));
    frames(1);
    EXPECT_EQ(input->log, (std::vector<std::string>{"+j", "-j", "+escape", "back", "-escape", "+f10", "menu",
                                                    "+menu", "menu"}));

    // The app's menu takes Return and fires its item; the key goes no further.
    input->log.clear();
    queue.push(HostEvent::keyDown(kWKKeyReturn));
    queue.push(HostEvent::keyUp(kWKKeyReturn));
    // A pad plugged in and pressed, through the same host queue.
    queue.push(HostEvent::gamepad(HostEvent::kGamepadConnected, 0));
    queue.push(HostEvent::gamepadButton(true, 0, kWKGamepadButtonX));
    queue.push(HostEvent::gamepadButton(true, 0, kWKGamepadButtonCount));
    queue.push(HostEvent::gamepadAxis(0, kWKGamepadAxisLeftX, -1.0f));
    frames(1);
    EXPECT_EQ(taps->count, 1);
    EXPECT_EQ(input->log, (std::vector<std::string>{"0+x"}));
    EXPECT_EQ(WKDirector::sharedDirector()->getGamepadDispatcher()->axis(0, kWKGamepadAxisLeftX), -1.0f);
}

TEST_F(ShellView, KeysTypedIntoAFieldStayOutOfTheGame) {
    wktest::TapMenuApp app(128, 64, kResolutionShowAll, taps);
    runListening(app);
    wktest::KeyboardUser field;

    // Shift held before the field opens still comes up to the game.
    queue.push(HostEvent::keyDown(kWKKeyLeftShift));
    frames(1);
    ASSERT_TRUE(field.attachWithIME());
    queue.push(HostEvent::keyDown(kWKKeyA));
    queue.push(HostEvent::insertText("A"));
    queue.push(HostEvent::keyUp(kWKKeyA));
    queue.push(HostEvent::keyDown(kWKKeyEscape));
    queue.push(HostEvent::keyDown(kWKKeyReturn));
    queue.push(HostEvent::keyUp(kWKKeyLeftShift));
    frames(1);
    EXPECT_EQ(field.typed, "A");
    EXPECT_EQ(taps->count, 0);
    EXPECT_EQ(input->log, (std::vector<std::string>{"+lshift", "-lshift"}));

    ASSERT_TRUE(field.detachWithIME());
    queue.push(HostEvent::keyDown(kWKKeyB));
    frames(1);
    EXPECT_EQ(input->log.back(), "+b");
}

TEST_F(ShellView, ATextFieldTakingTheKeyboardReleasesEveryHeldKey) {
    wktest::TapMenuApp app(128, 64, kResolutionShowAll, taps);
    runListening(app);
    wktest::KeyboardUser field;
    WKKeyboardDispatcher* keys = WKDirector::sharedDirector()->getKeyboardDispatcher();

    queue.push(HostEvent::keyDown(kWKKeyW));
    queue.push(HostEvent::keyDown(kWKKeyD));
    frames(1);
    ASSERT_TRUE(keys->isKeyDown(kWKKeyW));
    ASSERT_TRUE(field.attachWithIME());
    EXPECT_EQ(input->log, (std::vector<std::string>{"+w", "+d", "-d", "-w"}));
    EXPECT_FALSE(keys->isKeyDown(kWKKeyW));
    EXPECT_FALSE(keys->isKeyDown(kWKKeyD));
    // The real releases, while the player types, add nothing.
    queue.push(HostEvent::keyUp(kWKKeyW));
    queue.push(HostEvent::keyUp(kWKKeyD));
    frames(1);
    EXPECT_EQ(input->log.size(), 4u);
    ASSERT_TRUE(field.detachWithIME());
}

// Escape is the keypad's back unless a key delegate swallows it: the key
// wins. An object that gets Escape both ways is named once.
TEST_F(ShellView, EscapeSwallowedAsAKeyIsNoBackAndAnObjectGettingBothIsNamedOnce) {
    wktest::TapMenuApp app(128, 64, kResolutionShowAll, taps);
    runListening(app);
    LogCapture capture;
    for (int i = 0; i < 2; ++i) {
        queue.push(HostEvent::keyDown(kWKKeyEscape));
        queue.push(HostEvent::keyUp(kWKKeyEscape));
    }
    frames(1);
    EXPECT_EQ(input->log,
              (std::vector<std::string>{"+escape", "back", "-escape", "+escape", "back", "-escape"}));
    const std::vector<std::string> lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("InputLog"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("both as keyPressed and as keyBackClicked"), std::string::npos) << lines[0];

    // A pause screen that swallows Escape: no back reaches anyone.
    struct Swallower : public WKKeyboardDelegate {
        void keyPressed(WKKeyCode code) override { taken.push_back(wkKeyCodeName(code)); }
        bool swallowsKey(WKKeyCode code) override { return code == kWKKeyEscape; }
        std::vector<std::string> taken;
    } swallower;
    WKDirector::sharedDirector()->getKeyboardDispatcher()->addDelegate(&swallower, -10, true);
    input->log.clear();
    queue.push(HostEvent::keyDown(kWKKeyEscape));
    queue.push(HostEvent::keyUp(kWKKeyEscape));
    queue.push(HostEvent::keyDown(kWKKeyF10));
    frames(1);
    EXPECT_EQ(swallower.taken, (std::vector<std::string>{"escape", "f10"}));
    EXPECT_EQ(input->log, (std::vector<std::string>{"+f10", "menu"}));
}

TEST_F(ShellView, ResigningAndTheBackgroundReleaseEveryHeldKeyAndButton) {
    wktest::TapMenuApp app(128, 64, kResolutionShowAll, taps);
    runListening(app);

    const HostEvent::Type kLosses[] = {HostEvent::kWillResignActive, HostEvent::kDidEnterBackground};
    for (HostEvent::Type loss : kLosses) {
        input->log.clear();
        queue.push(HostEvent::keyDown(kWKKeyD));
        queue.push(HostEvent::keyDown(kWKKeyW));
        queue.push(HostEvent::gamepad(HostEvent::kGamepadConnected, 1));
        queue.push(HostEvent::gamepadButton(true, 1, kWKGamepadButtonX));
        queue.push(HostEvent::simple(loss));
        // The real releases arrive after: nothing is released twice.
        queue.push(HostEvent::keyUp(kWKKeyD));
        queue.push(HostEvent::gamepadButton(false, 1, kWKGamepadButtonX));
        frames(1);
        EXPECT_EQ(input->log, (std::vector<std::string>{"+d", "+w", "1+x", "-d", "-w", "1-x"}))
            << (loss == HostEvent::kWillResignActive ? "resign" : "background");
        queue.push(HostEvent::simple(HostEvent::kDidBecomeActive));
        frames(1);
    }
}

TEST_F(ShellView, ComposedTextIsSentOnceWhenCommitted) {
    wktest::KeyboardUser field;
    ASSERT_TRUE(field.attachWithIME());

    view->setMarkedText("a", 1);
    view->setMarkedText("ab", 2);
    EXPECT_EQ(field.typed, "");
    view->unmarkText();
    view->unmarkText();
    EXPECT_EQ(field.typed, "ab");

    // Backspace drops what is being composed and deletes in the field.
    view->setMarkedText("x", 1);
    view->deleteBackward();
    view->unmarkText();
    EXPECT_EQ(field.typed, "ab");
    EXPECT_EQ(field.deletes, 1);

    // From the host: the commit replaces the composition.
    queue.push(HostEvent::markedText("k"));
    queue.push(HostEvent::insertText("K"));
    queue.pumpEvents(view.get());
    view->unmarkText();
    EXPECT_EQ(field.typed, "abK");

    // Text that is not UTF-8 is not handed on.
    view->insertText("\xff\xfe", 2);
    view->setMarkedText("\xc3", 1);
    view->unmarkText();
    EXPECT_EQ(field.typed, "abK");
    ASSERT_TRUE(field.detachWithIME());
}

TEST_F(ShellView, DirectorTakesTheViewAndItsEndStopsTheDriver) {
    // A view the director holds before the platform's: replacing it deletes it.
    class OldView : public WKEGLView {
    public:
        explicit OldView(bool* deleted) : m_deleted(deleted) {}
        ~OldView() override { *m_deleted = true; }

    private:
        bool* m_deleted;
    };
    bool deleted = false;
    WKDirector* director = WKDirector::sharedDirector();
    director->setOpenGLView(new OldView(&deleted));
    WKEGLView* glView = WKEGLView::sharedOpenGLView();
    EXPECT_EQ(glView->getFrameSize().width, 256.0f);
    EXPECT_EQ(glView->getDesignResolutionSize().height, 256.0f);
    EXPECT_TRUE(glView->isOpenGLReady());
    director->getTouchDispatcher()->setDispatchEvents(false);
    director->setOpenGLView(glView);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(director->getOpenGLView(), glView);
    EXPECT_EQ(director->getWinSize().width, 256.0f);
    EXPECT_TRUE(director->getTouchDispatcher()->isDispatchEvents());

    // The projection places the viewport through the view.
    glView->setDesignResolutionSize(128, 64, kResolutionShowAll);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 64);
    EXPECT_EQ(viewport[2], 256);
    EXPECT_EQ(viewport[3], 128);

    // Starting the animation hands the interval to the application's driver.
    wktest::TapMenuApp app(128, 64, kResolutionShowAll, taps);
    director->setAnimationInterval(1.0 / 30);
    EXPECT_EQ(driver->interval(), 2);
    EXPECT_TRUE(driver->hasDisplayLink());

    // The purge ends the view: the driver is gone and the platform view off
    // the screen (host events no longer reach it).
    director->end();
    director->mainLoop();
    WKDirectorCaller* fresh = WKDirectorCaller::sharedDirectorCaller();
    EXPECT_EQ(fresh->interval(), 1);
    EXPECT_FALSE(fresh->hasDisplayLink());
    EXPECT_FALSE(view->isInWindow());
    EXPECT_EQ(fresh->viewListener(), nullptr);
}

TEST_F(ShellView, SurfaceSizeFormatsAndTheSharedView) {
    EXPECT_EQ(EAGLView::sharedEGLView(), view.get());
    EXPECT_EQ(view->getWidth(), 256);
    EXPECT_EQ(view->getHeight(), 256);
    EXPECT_EQ(view->surfaceSize().width, 256.0f);
    EXPECT_EQ(driver->viewListener(), view.get());

    struct Case {
        const char* name;
        unsigned int format;
    } cases[] = {
        {kEAGLColorFormatRGB565, 0x8D62u}, {kEAGLColorFormatRGBA8, 0x8058u}, {"anything", 0x8058u}, {nullptr, 0x8058u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EAGLView::convertPixelFormat(c.name), c.format) << (c.name ? c.name : "NULL");
    }

    // A newer view replaces the shared one; the engine's view takes its size.
    std::unique_ptr<HeadlessGLHost> small = HeadlessGLHost::create(64, 48);
    ASSERT_NE(small, nullptr);
    {
        std::unique_ptr<EAGLView> second = EAGLView::create(small.get(), nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(EAGLView::sharedEGLView(), second.get());
        WKEGLView* glView = WKEGLView::sharedOpenGLView();
        EXPECT_EQ(glView->getFrameSize().width, 64.0f);
        EXPECT_EQ(glView->getFrameSize().height, 48.0f);
        EXPECT_EQ(glView->getResolutionPolicy(), kResolutionUnKnown);

        // The content scale may change only before a design resolution.
        EXPECT_TRUE(glView->setContentScaleFactor(1.0f));
        glView->setDesignResolutionSize(32, 24, kResolutionExactFit);
        wkSetAssertAborts(false);
        const unsigned int failures = wkAssertFailureCount();
        EXPECT_FALSE(glView->setContentScaleFactor(2.0f));
        EXPECT_EQ(wkAssertFailureCount(), failures + 1);
        wkSetAssertAborts(true);
        EXPECT_EQ(glView->getScaleX(), 2.0f);  // from the design resolution, untouched

        // The director made its stats label, and with it the shader cache, in
        // this view's context: end it while that context lives, so that no
        // later test meets names of a context that is gone.
        small->makeCurrent();
        wktest::purgeDirector();
    }
    // With the shared view gone, the engine's view has nothing to drive.
    EXPECT_EQ(EAGLView::sharedEGLView(), nullptr);
    EXPECT_FALSE(WKEGLView::sharedOpenGLView()->isOpenGLReady());
    {
        // Full screen from the start is the launch option, and the refusal says so.
        LogCapture log;
        EXPECT_FALSE(WKEGLView::sharedOpenGLView()->setFullscreen(true));
        EXPECT_EQ(log.count("set WKLaunchOptions::fullscreen (or give --fullscreen)"), 1u);
    }
    WKEGLView::sharedOpenGLView()->swapBuffers();
    WKEGLView::sharedOpenGLView()->setIMEKeyboardState(true);
    small.reset();
    host->makeCurrent();

    // No GL ES 2 renderer, no view.
    wkSetAssertAborts(false);
    const unsigned int failures = wkAssertFailureCount();
    EXPECT_EQ(EAGLView::create(nullptr, nullptr), nullptr);
    EXPECT_EQ(wkAssertFailureCount(), failures + 1);
    wkSetAssertAborts(true);
}

namespace {

// Logs the mouse as it reaches the dispatcher: "move x,y", "+right x,y",
// "-right x,y", "wheel dx,dy" (whole points).
class MouseLog : public WKObject, public WKMouseDelegate {
public:
    static std::string at(WKPoint p) {
        return std::to_string(static_cast<int>(std::lround(p.x))) + "," +
               std::to_string(static_cast<int>(std::lround(p.y)));
    }
    void mouseMoved(WKPoint p) override { log.push_back("move " + at(p)); }
    void mousePressed(WKMouseButton b, WKPoint p) override { log.push_back(std::string("+") + wkMouseButtonName(b) + " " + at(p)); }
    void mouseReleased(WKMouseButton b, WKPoint p) override { log.push_back(std::string("-") + wkMouseButtonName(b) + " " + at(p)); }
    void mouseWheel(float dx, float dy) override { log.push_back("wheel " + at(WKPoint(dx, dy))); }
    void mouseMovedBy(WKPoint d) override { log.push_back("by " + at(d)); }
    std::vector<std::string> log;
};

WKMenu* runningMenu() {
    WKArray* children = WKDirector::sharedDirector()->getRunningScene()->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        if (WKMenu* menu = dynamic_cast<WKMenu*>(children->objectAtIndex(i))) {
            return menu;
        }
    }
    return nullptr;
}

}  // namespace

// Design 128 x 64 shown whole in 256 x 256 (scale 2, the picture in the band
// y 64..192). The mouse arrives in design points, GL up; the menu's item
// shows selected while the mouse is over it and not after; the right
// button and the wheel make no touch.
TEST_F(ShellView, TheMouseReachesTheDispatcherInDesignPointsAndHoversTheMenu) {
    wktest::TapMenuApp app(128, 64, kResolutionShowAll, taps);
    runListening(app);
    MouseLog* mouse = new MouseLog();
    WKDirector::sharedDirector()->getMouseDispatcher()->addDelegate(mouse);
    WKMenu* menu = runningMenu();
    ASSERT_NE(menu, nullptr);

    queue.push(HostEvent::mouseMoved(128, 128));
    frames(1);
    ASSERT_NE(menu->getHoveredItem(), nullptr);
    EXPECT_TRUE(menu->getHoveredItem()->isSelected());
    WKMenuItem* item = menu->getHoveredItem();
    queue.push(HostEvent::mouseButton(true, kWKMouseButtonRight, 128, 128));
    queue.push(HostEvent::mouseButton(false, kWKMouseButtonRight, 130, 128));
    queue.push(HostEvent::mouseWheel(0.0f, -3.0f));
    queue.push(HostEvent::mouseMoved(20, 128));
    frames(1);
    EXPECT_EQ(menu->getHoveredItem(), nullptr);
    EXPECT_FALSE(item->isSelected());
    // Each move also says how far the mouse went (the first from the origin).
    EXPECT_EQ(mouse->log, (std::vector<std::string>{"move 64,32", "by 64,-64", "+right 64,32", "-right 65,32",
                                                    "wheel 0,-3", "move 10,32", "by -55,0"}));
    EXPECT_EQ(taps->count, 0);
    EXPECT_EQ(liveTouches(), 0);
    mouse->release();
}

// A button pressed over a bar lies outside the picture (above its top,
// y 64): it reaches the mouse's delegates there, and its touch fires no
// item; pressed over the item, the left button's touch fires it.
TEST_F(ShellView, ButtonsPressedOverTheBarsLieOutsideThePicture) {
    wktest::TapMenuApp app(128, 64, kResolutionShowAll, taps);
    runListening(app);
    MouseLog* mouse = new MouseLog();
    WKDirector::sharedDirector()->getMouseDispatcher()->addDelegate(mouse);
    const float spots[][2] = {{128, 20}, {128, 128}};
    for (const auto& spot : spots) {
        // As a window sends the left button: the button, and a touch.
        queue.push(HostEvent::mouseButton(true, kWKMouseButtonLeft, spot[0], spot[1]));
        queue.push(HostEvent::touch(kHostTouchBegan, 0, spot[0], spot[1]));
        queue.push(HostEvent::mouseButton(false, kWKMouseButtonLeft, spot[0], spot[1]));
        queue.push(HostEvent::touch(kHostTouchEnded, 0, spot[0], spot[1]));
        frames(1);
    }
    EXPECT_EQ(mouse->log, (std::vector<std::string>{"+left 64,86", "-left 64,86", "+left 64,32", "-left 64,32"}));
    EXPECT_EQ(taps->count, 1);
    mouse->release();
}

// A button held when the window loses the user is released there, once: the
// real release that comes later is dropped.
TEST_F(ShellView, AButtonHeldWhenTheFocusGoesIsReleased) {
    wktest::TapMenuApp app(128, 64, kResolutionShowAll, taps);
    runListening(app);
    MouseLog* mouse = new MouseLog();
    WKMouseDispatcher* dispatcher = WKDirector::sharedDirector()->getMouseDispatcher();
    dispatcher->addDelegate(mouse);
    queue.push(HostEvent::mouseButton(true, kWKMouseButtonMiddle, 128, 128));
    queue.push(HostEvent::simple(HostEvent::kWillResignActive));
    queue.push(HostEvent::mouseButton(false, kWKMouseButtonMiddle, 140, 128));
    frames(1);
    EXPECT_EQ(mouse->log, (std::vector<std::string>{"+middle 64,32", "-middle 64,32"}));
    EXPECT_FALSE(dispatcher->isButtonDown(kWKMouseButtonMiddle));
    mouse->release();
}

// Relative mode holds the pointer where it was: a move reaches the
// delegates as a distance (design points, y up: the scale is 2) and in
// WKMouse::delta, the position stays; grabbing and an image cursor reach
// the host; a cursor too large, or pointing outside itself, is refused.
TEST_F(ShellView, TheMouseHeldMovesByDistancesAndItsCursorComesFromAnImage) {
    wktest::TapMenuApp app(128, 64, kResolutionShowAll, taps);
    runListening(app);
    MouseLog* mouse = new MouseLog();
    WKDirector::sharedDirector()->getMouseDispatcher()->addDelegate(mouse);
    queue.push(HostEvent::mouseMoved(100, 100));
    frames(1);
    ASSERT_TRUE(WKMouse::setRelativeMode(true));
    EXPECT_TRUE(queue.relativeMouse());
    EXPECT_TRUE(WKMouse::setGrabbed(true));
    EXPECT_TRUE(queue.mouseGrabbed());
    mouse->log.clear();
    queue.push(HostEvent::mouseMoved(120, 90));
    queue.push(HostEvent::mouseMoved(130, 90));
    frames(2);
    EXPECT_EQ(mouse->log, (std::vector<std::string>{"move 50,46", "by 10,5", "move 50,46", "by 5,0"}));
    EXPECT_EQ(MouseLog::at(WKMouse::position()), "50,46");
    queue.push(HostEvent::mouseMoved(0, 0, -4, 2));
    frames(1);
    EXPECT_EQ(MouseLog::at(WKMouse::delta()), "-2,-1");
    EXPECT_TRUE(WKMouse::setRelativeMode(false));
    EXPECT_TRUE(WKMouse::setGrabbed(false));
    EXPECT_FALSE(queue.relativeMouse() || queue.mouseGrabbed());

    TempDir dir;
    const std::vector<uint8_t> small(4 * 3 * 4, 200), large(300 * 2 * 4, 200);
    ASSERT_TRUE(wkSavePixelsAsPNG(dir.file("small.png"), small.data(), 4, 3));
    ASSERT_TRUE(wkSavePixelsAsPNG(dir.file("large.png"), large.data(), 300, 2));
    EXPECT_TRUE(WKMouse::setCursorImage(dir.file("small.png").c_str(), WKPoint(3, 2)));
    EXPECT_EQ(queue.cursorImageWidth(), 4);
    EXPECT_EQ(queue.cursorImageHeight(), 3);
    LogCapture log;
    EXPECT_FALSE(WKMouse::setCursorImage(dir.file("large.png").c_str(), WKPoint(0, 0)));
    EXPECT_FALSE(WKMouse::setCursorImage(dir.file("small.png").c_str(), WKPoint(4, 0)));
    EXPECT_FALSE(WKMouse::setCursorImage(dir.file("missing.png").c_str(), WKPoint(0, 0)));
    EXPECT_FALSE(WKMouse::setCursorImage(static_cast<WKTexture2D*>(nullptr), WKPoint(0, 0)));
    EXPECT_EQ(log.count("WKMouse::setCursorImage"), 4u);
    EXPECT_EQ(queue.cursorImageWidth(), 4) << "a refused image leaves the cursor";
    WKMouse::setCursor(kWKSystemCursorArrow);
    EXPECT_EQ(queue.cursorImageWidth(), 0);
    EXPECT_FALSE(WKMouse::hasCursorImage());
    mouse->release();
}

namespace {

// Where the touches that begin reach the game (WKTouch::getLocation).
class TouchSpots : public WKObject, public WKTouchDelegate {
public:
    bool touchBegan(WKTouch* touch, WKEvent*) override {
        spots.push_back(touch->getLocation());
        return false;
    }
    std::vector<WKPoint> spots;
};

}  // namespace

// A design of 160 x 120 stretched over the 256 x 256 frame: the mouse and
// a touch at each corner and the centre of the window are the design's
// corners and centre, exactly, under the default 3-D projection (whose eye
// distance alone would put the corner pixel at (0.13, 119.90)) and the 2-D
// one; under stacks of the program's own they follow those stacks.
TEST_F(ShellView, TheMouseAndTouchesMapToTheirPixelsExactlyInBothProjections) {
    wktest::TapMenuApp app(160, 120, kResolutionExactFit, taps);
    runListening(app);
    WKDirector* director = WKDirector::sharedDirector();
    ASSERT_EQ(director->getProjection(), kWKDirectorProjection3D);
    TouchSpots* touches = new TouchSpots();
    director->getTouchDispatcher()->addTargetedDelegate(touches, -1000, false);
    struct Spot {
        float x, y;              // window pixels, y down
        float designX, designY;  // design points, y up
    };
    const Spot spots[] = {{0, 0, 0, 120},       {256, 0, 160, 120}, {0, 256, 0, 0},
                          {256, 256, 160, 0},   {128, 128, 80, 60}, {32, 224, 20, 15}};
    int id = 0;
    for (wkDirectorProjection projection : {kWKDirectorProjection3D, kWKDirectorProjection2D}) {
        director->setProjection(projection);
        for (const Spot& spot : spots) {
            SCOPED_TRACE(std::string(projection == kWKDirectorProjection3D ? "3-D " : "2-D ") +
                         std::to_string(spot.x) + "," + std::to_string(spot.y));
            touches->spots.clear();
            queue.push(HostEvent::mouseMoved(spot.x, spot.y));
            tap(id++ % 5, spot.x, spot.y);
            frames(1);
            EXPECT_NEAR(WKMouse::position().x, spot.designX, 1e-3f);
            EXPECT_NEAR(WKMouse::position().y, spot.designY, 1e-3f);
            ASSERT_EQ(touches->spots.size(), 1u);
            EXPECT_NEAR(touches->spots[0].x, spot.designX, 1e-3f);
            EXPECT_NEAR(touches->spots[0].y, spot.designY, 1e-3f);
        }
    }
    // The program's own camera (the 3-D one moved): the point follows it.
    director->setProjection(kWKDirectorProjection3D);
    director->setProjection(kWKDirectorProjectionCustom);
    wmGLMatrixMode(WM_GL_MODELVIEW);
    wmGLTranslatef(10, 0, 0);
    queue.push(HostEvent::mouseMoved(128, 128));
    frames(1);
    EXPECT_NEAR(WKMouse::position().x, 70.0f, 1e-2f);
    EXPECT_NEAR(WKMouse::position().y, 60.0f, 1e-2f);
    director->getTouchDispatcher()->removeDelegate(touches);
    touches->release();
}

// Forty resizes among one frame's events (a script's, at one time) rebuild
// the offscreen surface once, at the last size, which the frame is drawn
// at; a resize in the next frame rebuilds it once more.
TEST_F(ShellView, ResizesDueInOneFrameRebuildTheSurfaceOnce) {
    wktest::TapMenuApp app(128, 64, kResolutionShowAll, taps);
    runListening(app);
    const unsigned int before = host->resizeCount();
    for (int i = 1; i <= 40; ++i) {
        queue.push(HostEvent::resized(200 + i, 100 + i));
    }
    frames(1);
    EXPECT_EQ(host->resizeCount(), before + 1);
    EXPECT_EQ(host->width(), 240);
    EXPECT_EQ(host->height(), 140);
    EXPECT_EQ(host->lastFrame().size(), 240u * 140u * 4u);
    EXPECT_EQ(WKEGLView::sharedOpenGLView()->getFrameSize().width, 240.0f);
    queue.push(HostEvent::resized(256, 256));
    frames(1);
    EXPECT_EQ(host->resizeCount(), before + 2);
    EXPECT_EQ(host->width(), 256);
    EXPECT_EQ(host->lastFrame().size(), 256u * 256u * 4u);
}

// The window's title, icon and vertical sync change while the program runs;
// a large icon reaches the host at 256 a side at most.
TEST_F(ShellView, TheTitleIconAndVsyncChangeWhileRunning) {
    wktest::TapMenuApp app(128, 64, kResolutionShowAll, taps);
    runListening(app);
    WKEGLView* glView = WKEGLView::sharedOpenGLView();
    EXPECT_TRUE(glView->setTitle("Second title"));
    EXPECT_EQ(host->title(), "Second title");
    EXPECT_TRUE(glView->setVsync(true));
    EXPECT_TRUE(host->vsync());
    const std::vector<uint8_t> big(static_cast<size_t>(2048) * 1024 * 4, 255);
    EXPECT_TRUE(glView->setIcon(big.data(), 2048, 1024));
    EXPECT_EQ(host->iconWidth(), 256);
    EXPECT_EQ(host->iconHeight(), 128);
    TempDir dir;
    ASSERT_TRUE(wkSavePixelsAsPNG(dir.file("icon.png"), big.data(), 1024, 2048));
    EXPECT_TRUE(glView->setIcon(dir.file("icon.png").c_str()));
    EXPECT_EQ(host->iconWidth(), 128);
    EXPECT_EQ(host->iconHeight(), 256);
    LogCapture log;
    EXPECT_FALSE(glView->setIcon(dir.file("missing.png").c_str()));
    EXPECT_EQ(log.count("WKEGLView::setIcon"), 1u);
}


namespace {

// Hears the density through the application, beside the notification.
class ScaleHearingApp : public wktest::TapMenuApp {
public:
    explicit ScaleHearingApp(wktest::Taps* taps) : TapMenuApp(256, 256, kResolutionExactFit, taps) {}
    void applicationScreenScaleChanged(float pixelsPerPoint) override { heard.push_back(pixelsPerPoint); }
    std::vector<float> heard;
};

}  // namespace

// The window goes to a display of twice the density (the host's pixels to
// a point change, and it reports its surface): before the next frame the
// running scene's labels are rendered again at the new density, at the
// same size in points, and the program hears the new scale, once, through
// the application and the notification; a layout at the same density says
// nothing.
TEST_F(ShellView, AScaleChangeIsHeardAndLabelsFollowIt) {
    ScaleHearingApp app(taps);
    driver->setFrameLimit(2);
    app.run();
    std::vector<float> notified;
    HostNotificationCenter::defaultCenter()->addObserver(this, kScreenScaleChangedNotification,
                                                        [&](const std::string&, void*) {
                                                            notified.push_back(
                                                                WKEGLView::sharedOpenGLView()->pixelsPerPoint());
                                                        });
    WKLabelTTF* label = WKLabelTTF::create("Wick", wktest::kDejaVuSansFile, 20);
    WKDirector::sharedDirector()->getRunningScene()->addChild(label);
    frames(1);
    const unsigned int pixelsAt1 = label->getTexture()->getPixelsWide();
    const WKSize pointsAt1 = label->getContentSize();

    host->setContentScale(2);
    queue.push(HostEvent::resized(256, 256));
    frames(1);
    queue.push(HostEvent::resized(256, 256));
    frames(1);
    host->setContentScale(1);
    HostNotificationCenter::defaultCenter()->removeObserver(this);

    EXPECT_EQ(app.heard, std::vector<float>{2.0f});
    EXPECT_EQ(notified, std::vector<float>{2.0f});
    EXPECT_NEAR(label->getTexture()->getPixelsWide(), 2 * pixelsAt1, 3u);
    EXPECT_EQ(label->getTexture()->getPixelsPerPoint(), 2.0f);
    EXPECT_NEAR(label->getContentSize().width, pointsAt1.width, 1.5f);
}

namespace {

// Pixel art on a dense display under the pixel-perfect policy: a 40 x 30
// design holding a sprite of a 6 x 5 picture (nearest-sampled) with its
// corner at design pixel (3, 4), and a bitmap-font label "AB" of 5 x 7
// checkered glyphs centred at (20, 15) (its width odd: the centre falls
// between two pixels), over a grey ground.
const int kArtDesignW = 40;
const int kArtDesignH = 30;
const uint32_t kArtGround = 0x202020FFu;
const uint32_t kArtSprite[5][6] = {
    // Top row first.
    {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0xFFFF00FFu, 0xFF00FFFFu, 0x00FFFFFFu},
    {0xFFFFFFFFu, 0x800000FFu, 0x008000FFu, 0x000080FFu, 0x808000FFu, 0x800080FFu},
    {0x008080FFu, 0xC04000FFu, 0x40C000FFu, 0x0040C0FFu, 0xC000C0FFu, 0x00C0C0FFu},
    {0xFF8080FFu, 0x80FF80FFu, 0x8080FFFFu, 0xFFFF80FFu, 0xFF80FFFFu, 0x80FFFFFFu},
    {0x400000FFu, 0x004000FFu, 0x000040FFu, 0x404000FFu, 0x400040FFu, 0x004040FFu},
};
// The glyphs' two colours each, in a checker, on a 16 x 8 page.
const uint32_t kGlyphA[2] = {0xE02020FFu, 0xF0D020FFu};
const uint32_t kGlyphB[2] = {0x2040E0FFu, 0xF0F0F0FFu};

uint32_t packed(const uint8_t* rgba) {
    return (static_cast<uint32_t>(rgba[0]) << 24) | (static_cast<uint32_t>(rgba[1]) << 16) |
           (static_cast<uint32_t>(rgba[2]) << 8) | 0xFFu;
}

class PixelArtApp : public WKApplication {
public:
    explicit PixelArtApp(std::string font) : m_font(std::move(font)) {}
    bool applicationDidFinishLaunching() override {
        WKDirector* director = WKDirector::sharedDirector();
        WKEGLView* glView = WKEGLView::sharedOpenGLView();
        director->setOpenGLView(glView);
        glView->setDesignResolutionSize(kArtDesignW, kArtDesignH, kResolutionPixelPerfect);
        director->setAnimationInterval(1.0 / 60);
        WKScene* scene = WKScene::create();
        scene->addChild(WKLayerColor::createWithColor(wkc4(0x20, 0x20, 0x20, 255)));
        std::vector<uint8_t> texels;
        for (const auto& row : kArtSprite) {
            for (uint32_t c : row) {
                texels.insert(texels.end(), {static_cast<uint8_t>(c >> 24), static_cast<uint8_t>(c >> 16),
                                             static_cast<uint8_t>(c >> 8), 255});
            }
        }
        WKTexture2D* texture = new WKTexture2D();
        texture->initWithData(texels.data(), kWKTexture2DPixelFormat_RGBA8888, 6, 5, WKSize(6, 5));
        texture->setAliasTexParameters();
        texture->autorelease();
        WKSprite* sprite = WKSprite::createWithTexture(texture);
        sprite->setAnchorPoint(WKPointZero);
        sprite->setPosition(WKPoint(3, 4));
        scene->addChild(sprite);
        label = WKLabelBMFont::createWithString("AB", m_font.c_str());
        if (label) {
            label->setPosition(WKPoint(kArtDesignW / 2.0f, kArtDesignH / 2.0f));
            scene->addChild(label);
        }
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    WKLabelBMFont* label = nullptr;

private:
    std::string m_font;
};

// The shared host made a window of POINTS at SCALE pixels to the point for
// a test, and put back as it was after.
class DenseHost {
public:
    explicit DenseHost(HeadlessGLHost* host) : m_host(host), m_w(host->width()), m_h(host->height()) {}
    ~DenseHost() {
        m_host->setContentScale(1);
        m_host->resizeSurface(m_w, m_h);
    }

private:
    HeadlessGLHost* m_host;
    int m_w, m_h;
};

}  // namespace

// A window of 100 x 70 points at 1, 2 and 3 pixels to the point: the
// drawable is 100 x 70, 200 x 140 and 300 x 210 pixels, and the pixel-perfect
// factor the largest whole one that fits the 40 x 30 design into the
// drawable (2, 4 and 7: at 3x not 3 x 2, whatever the points would say).
// Every design pixel is a solid factor x factor block of the frame, the
// design picture read from the blocks is the same at every density (the
// sprite and the label at the same design place), and it holds no colour
// but the art's: no edge blended between two texels, also where the label's
// centre puts its glyphs between two pixels.
TEST_F(ShellView, PixelArtAndABitmapFontAreWholeBlocksOfTheirPixelsAtAnyDensity) {
    TempDir dir;
    // The font's page: A at (0, 0), B at (6, 0) from its top left, each
    // 5 x 7, checkered (the rows given bottom first, as the saver takes
    // them).
    std::vector<uint8_t> page(16 * 8 * 4, 0);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 5; ++x) {
            for (int g = 0; g < 2; ++g) {
                const uint32_t* colours = g ? kGlyphB : kGlyphA;
                const uint32_t c = colours[(x + y) & 1];
                uint8_t* p = &page[static_cast<size_t>(((7 - y) * 16 + x + 6 * g) * 4)];
                p[0] = static_cast<uint8_t>(c >> 24);
                p[1] = static_cast<uint8_t>(c >> 16);
                p[2] = static_cast<uint8_t>(c >> 8);
                p[3] = 255;
            }
        }
    }
    ASSERT_TRUE(wkSavePixelsAsPNG(dir.file("page.png"), page.data(), 16, 8));
    {
        std::FILE* f = std::fopen(dir.file("pixel.fnt").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("info face=\"Pixel\" size=8 padding=0,0,0,0 spacing=1,1\n"
                   "common lineHeight=8 base=7 scaleW=16 scaleH=8 pages=1 packed=0\n"
                   "page id=0 file=\"page.png\"\n"
                   "chars count=2\n"
                   "char id=65 x=0 y=0 width=5 height=7 xoffset=0 yoffset=1 xadvance=6 page=0 chnl=15\n"
                   "char id=66 x=6 y=0 width=5 height=7 xoffset=0 yoffset=1 xadvance=6 page=0 chnl=15\n",
                   f);
        std::fclose(f);
    }

    PixelArtApp app(dir.file("pixel.fnt"));
    driver->setFrameLimit(2);
    app.run();
    DenseHost restore(host);

    struct Case {
        float scale;
        int factor;
    };
    // The design picture (bottom row first) read at the first density.
    std::vector<uint32_t> reference;
    for (const Case& c : {Case{1, 2}, Case{2, 4}, Case{3, 7}}) {
        SCOPED_TRACE(testing::Message() << c.scale << " pixels to the point");
        const int w = static_cast<int>(100 * c.scale), h = static_cast<int>(70 * c.scale);
        host->setContentScale(c.scale);
        queue.push(HostEvent::resized(w, h));
        frames(2);
        ASSERT_EQ(host->width(), w);
        ASSERT_EQ(WKEGLView::sharedOpenGLView()->pixelsPerPoint(), c.scale);
        ASSERT_EQ(WKEGLView::sharedOpenGLView()->getPixelPerfectFactor(), c.factor);
        const int k = c.factor;
        const int left = (w - kArtDesignW * k) / 2, bottom = (h - kArtDesignH * k) / 2;
        const std::vector<uint8_t>& shot = host->lastFrame();
        ASSERT_EQ(shot.size(), static_cast<size_t>(w * h * 4));
        const auto at = [&](int x, int y) { return packed(&shot[static_cast<size_t>((y * w + x) * 4)]); };

        std::vector<uint32_t> design;
        int torn = 0, foreign = 0;
        std::vector<uint32_t> art = {kArtGround, kGlyphA[0], kGlyphA[1], kGlyphB[0], kGlyphB[1]};
        for (const auto& row : kArtSprite) art.insert(art.end(), std::begin(row), std::end(row));
        for (int y = 0; y < kArtDesignH; ++y) {
            for (int x = 0; x < kArtDesignW; ++x) {
                const uint32_t colour = at(left + x * k, bottom + y * k);
                design.push_back(colour);
                for (int j = 0; j < k; ++j) {
                    for (int i = 0; i < k; ++i) {
                        torn += at(left + x * k + i, bottom + y * k + j) != colour;
                    }
                }
                foreign += std::find(art.begin(), art.end(), colour) == art.end();
            }
        }
        EXPECT_EQ(torn, 0) << "frame pixels off their design pixel's colour";
        EXPECT_EQ(foreign, 0) << "design pixels of a colour the art does not have (blended)";
        // The bars are black (none above and below at 3x: the picture
        // fills the drawable's height).
        EXPECT_EQ(at(left - 1, bottom), 0x000000FFu);
        if (bottom > 0) {
            EXPECT_EQ(at(left, bottom - 1), 0x000000FFu);
        }
        // The sprite, texel for texel, with its corner at design (3, 4).
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 6; ++x) {
                EXPECT_EQ(design[static_cast<size_t>((4 + y) * kArtDesignW + 3 + x)], kArtSprite[4 - y][x])
                    << "sprite texel " << x << ", " << 4 - y;
            }
        }
        // Both glyphs drawn: 35 pixels each of the two checkers.
        for (const uint32_t* glyph : {kGlyphA, kGlyphB}) {
            EXPECT_EQ(std::count(design.begin(), design.end(), glyph[0]) +
                          std::count(design.begin(), design.end(), glyph[1]),
                      35);
        }
        if (reference.empty()) {
            reference = design;
        } else {
            EXPECT_EQ(design, reference) << "the design picture differs from the one at 1 pixel to the point";
        }
    }
    // Under another policy the font's page is linear again.
    ASSERT_NE(app.label, nullptr);
    EXPECT_TRUE(app.label->getTexture()->isNearest());
    WKEGLView::sharedOpenGLView()->setDesignResolutionSize(kArtDesignW, kArtDesignH, kResolutionShowAll);
    frames(1);
    EXPECT_FALSE(app.label->getTexture()->isNearest());
}
