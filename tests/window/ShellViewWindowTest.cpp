#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "engine/platform/WKGL.h"
#include "engine/platform/host/sdl/SDLGLHost.h"
#include "engine/platform/linux/EAGLView.h"
#include "engine/platform/linux/WKDirectorCaller.h"
#include "engine/platform/linux/WKEGLView.h"
#include "engine/platform/linux/WKLauncher.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/GLTestDraw.h"
#include "tests/support/GLTestHost.h"
#include "tests/support/SDLTestEvents.h"
#include "tests/support/TapMenuApp.h"
#include "tests/support/WindowLaunch.h"

using namespace wick;

namespace {

const int kW = 240;
const int kH = 160;

}  // namespace

// The application started by the launcher in a real SDL window: the view's
// framebuffer is shown in the window, and constructed mouse, finger and
// keyboard events reach the menu and the text-input side through the frame
// driver and the view.
TEST(ShellViewWindow, WindowRunsTheApplicationThroughTheView) {
    if (!std::getenv("DISPLAY")) {
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    }
    WKLauncher launcher("wick view test");
    SDLGLHost* window = wktest::openTestWindow(launcher, kW, kH, 3, true);
    ASSERT_NE(window, nullptr);
    WKDirectorCaller* driver = WKDirectorCaller::sharedDirectorCaller();
    EXPECT_FALSE(driver->usesVirtualClock());
    wktest::Taps* taps = new wktest::Taps();
    wktest::TapMenuApp app(kW, kH, kResolutionExactFit, taps);
    EXPECT_EQ(launcher.run(app), 0);  // the scene has entered, the menu listens
    ASSERT_EQ(window->lastFrameWidth(), kW);
    EXPECT_EQ(wktest::pixelOf(window->lastFrame(), kW, 10, 10), 0x0080FFFFu);
    EXPECT_EQ(wktest::pixelOf(window->lastFrame(), kW, kW / 2, kH / 2), 0xFFFFFFFFu);

    const Uint32 id = window->windowID();
    wktest::pushMouse(SDL_MOUSEBUTTONDOWN, id, kW / 2, kH / 2);
    wktest::pushMouse(SDL_MOUSEBUTTONUP, id, kW / 2 + 2, kH / 2 + 1);
    driver->setFrameLimit(2);
    driver->runLoop();
    EXPECT_EQ(taps->count, 1);

    const SDL_TouchID device = 7;
    const SDL_FingerID finger = 0x123456789abLL;
    wktest::pushFinger(SDL_FINGERDOWN, id, device, finger, 0.5f, 0.5f);
    wktest::pushFinger(SDL_FINGERUP, id, device, finger, 0.51f, 0.5f);
    driver->runLoop();
    EXPECT_EQ(taps->count, 2);
    EXPECT_EQ(WKEGLView::sharedOpenGLView()->getLiveTouchCount(), 0);

    // Text reaches the attached delegate only while the keyboard is up.
    wktest::KeyboardUser field;
    ASSERT_TRUE(field.attachWithIME());
    EXPECT_TRUE(window->isTextInputActive());
    wktest::pushText(SDL_TEXTINPUT, id, "h\xc3\xa9");
    wktest::pushKeyDown(id, SDLK_BACKSPACE);
    driver->runLoop();
    EXPECT_EQ(field.typed, "h\xc3\xa9");
    EXPECT_EQ(field.deletes, 1);
    ASSERT_TRUE(field.detachWithIME());
    EXPECT_FALSE(window->isTextInputActive());

    // The purge ends the driver; the caches belong to the window's context.
    launcher.close();
    taps->release();
    wkTestGLHost();
}
