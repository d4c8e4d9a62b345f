#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/director/WKDirector.h"
#include "engine/input/WKKeyboardDispatcher.h"
#include "engine/labels/WKTextFieldTTF.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/host/sdl/SDLGLHost.h"
#include "engine/platform/linux/WKDirectorCaller.h"
#include "engine/platform/linux/WKLauncher.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/GLTestHost.h"
#include "tests/support/TapMenuApp.h"
#include "tests/support/WindowLaunch.h"

using namespace wick;

namespace {

// Logs the keys that reach it: "+w", "-w".
class KeyLog : public WKObject, public WKKeyboardDelegate {
public:
    void keyPressed(WKKeyCode code) override { log.push_back(std::string("+") + wkKeyCodeName(code)); }
    void keyReleased(WKKeyCode code) override { log.push_back(std::string("-") + wkKeyCodeName(code)); }
    std::vector<std::string> log;
};

bool hasXdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

// Focuses the X window and types the keys through the X server (XTEST), as a
// person at the keyboard would.
bool typeIntoWindow(SDL_Window* window, const char* keys) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    char command[256];
    std::snprintf(command, sizeof(command), "xdotool windowfocus --sync %lu key --delay 20 %s",
                  static_cast<unsigned long>(info.info.x11.window), keys);
    return std::system(command) == 0;
}

}  // namespace

// Keys pressed on the X server's keyboard reach a key delegate through the
// SDL host, the frame driver, the view and the director's dispatcher; Return
// walks into the application's menu and fires its item.
TEST(KeysWindow, KeysFromTheXServerReachADelegateAndTheMenu) {
    if (!std::getenv("DISPLAY")) {
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    }
    if (!hasXdotool()) {
        GTEST_SKIP() << "no xdotool";
    }
    WKLauncher launcher("wick keys test");
    SDLGLHost* window = wktest::openTestWindow(launcher, 160, 120, 3);
    ASSERT_NE(window, nullptr);
    wktest::Taps* taps = new wktest::Taps();
    wktest::TapMenuApp app(160, 120, kResolutionExactFit, taps);
    EXPECT_EQ(launcher.run(app), 0);
    KeyLog* keys = new KeyLog();
    WKDirector::sharedDirector()->getKeyboardDispatcher()->addDelegate(keys);

    ASSERT_TRUE(typeIntoWindow(window->window(), "w x Return"));
    // Frames until the keys are in; the bound only guards a hang.
    WKDirectorCaller* driver = WKDirectorCaller::sharedDirectorCaller();
    driver->setFrameLimit(1);
    for (int i = 0; i < 500 && (keys->log.size() < 4 || taps->count < 1); ++i) {
        driver->runLoop();
        SDL_Delay(10);
    }
    EXPECT_EQ(keys->log, (std::vector<std::string>{"+w", "-w", "+x", "-x"}));
    EXPECT_EQ(taps->count, 1);

    launcher.close();
    keys->release();
    taps->release();
    wkTestGLHost();
}

// In a window, keys from the X server edit the text field that has the
// keyboard: typed letters go in, Shift with Left selects by characters
// through the SDL host's modifiers, and a typed letter replaces the
// selection.
TEST(KeysWindow, ShiftWithTheArrowKeysSelectsInATextField) {
    if (!std::getenv("DISPLAY")) {
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    }
    if (!hasXdotool()) {
        GTEST_SKIP() << "no xdotool";
    }
    WKLauncher launcher("wick text field keys test");
    SDLGLHost* window = wktest::openTestWindow(launcher, 160, 120, 3);
    ASSERT_NE(window, nullptr);
    wktest::Taps* taps = new wktest::Taps();
    wktest::TapMenuApp app(160, 120, kResolutionExactFit, taps);
    EXPECT_EQ(launcher.run(app), 0);
    WKTextFieldTTF* field = WKTextFieldTTF::create("", "DejaVu Sans", 20);
    ASSERT_NE(field, nullptr);
    WKDirector::sharedDirector()->getRunningScene()->addChild(field);
    ASSERT_TRUE(field->attachWithIME());

    WKDirectorCaller* driver = WKDirectorCaller::sharedDirectorCaller();
    driver->setFrameLimit(1);
    // Frames until the field shows what is wanted; the bound only guards a
    // hang.
    auto runUntil = [&](const std::string& text) {
        for (int i = 0; i < 500 && field->getString() != text; ++i) {
            driver->runLoop();
            SDL_Delay(10);
        }
        return std::string(field->getString());
    };
    ASSERT_TRUE(typeIntoWindow(window->window(), "a b c"));
    EXPECT_EQ(runUntil("abc"), "abc");
    ASSERT_TRUE(typeIntoWindow(window->window(), "shift+Left shift+Left"));
    for (int i = 0; i < 500 && field->getSelectedText() != "bc"; ++i) {
        driver->runLoop();
        SDL_Delay(10);
    }
    EXPECT_EQ(field->getSelectedText(), "bc");
    ASSERT_TRUE(typeIntoWindow(window->window(), "x"));
    EXPECT_EQ(runUntil("ax"), "ax");
    EXPECT_EQ(field->getCaretOffset(), 2u);

    field->detachWithIME();
    launcher.close();
    taps->release();
    wkTestGLHost();
}
