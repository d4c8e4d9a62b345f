#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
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
#include "tests/support/XDriven.h"

using namespace wick;

namespace {

// Logs the keys that reach it: "+w", "-w".
class KeyLog : public WKObject, public WKKeyboardDelegate {
public:
    void keyPressed(WKKeyCode code) override { log.push_back(std::string("+") + wkKeyCodeName(code)); }
    void keyReleased(WKKeyCode code) override { log.push_back(std::string("-") + wkKeyCodeName(code)); }
    std::vector<std::string> log;
};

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

// A window of 160 x 120 at 3 pixels to the point, running a menu
// application, driven frame by frame.
class KeysWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* why = wktest::whyNoXDriver()) {
            GTEST_SKIP() << why;
        }
        window = wktest::openTestWindow(launcher, 160, 120, 3);
        ASSERT_NE(window, nullptr);
        taps = new wktest::Taps();
        app.reset(new wktest::TapMenuApp(160, 120, kResolutionExactFit, taps));
        ASSERT_EQ(launcher.run(*app), 0);
        WKDirectorCaller::sharedDirectorCaller()->setFrameLimit(1);
    }
    void TearDown() override {
        if (!window) {
            return;
        }
        launcher.close();
        if (taps) {
            taps->release();
        }
        // The headless context current again for the tests after.
        wkTestGLHost();
    }
    // Frames until done() holds; the bound only guards a hang.
    template <typename Done>
    void runUntil(Done done) {
        for (int i = 0; i < 500 && !done(); ++i) {
            WKDirectorCaller::sharedDirectorCaller()->runLoop();
            SDL_Delay(10);
        }
    }

    WKLauncher launcher{"wick keys test"};
    std::unique_ptr<wktest::TapMenuApp> app;
    SDLGLHost* window = nullptr;
    wktest::Taps* taps = nullptr;
};

}  // namespace

// Keys pressed on the X server's keyboard reach a key delegate through the
// SDL host, the frame driver, the view and the director's dispatcher; Return
// walks into the application's menu and fires its item.
TEST_F(KeysWindow, KeysFromTheXServerReachADelegateAndTheMenu) {
    KeyLog* keys = new KeyLog();
    WKDirector::sharedDirector()->getKeyboardDispatcher()->addDelegate(keys);

    ASSERT_TRUE(typeIntoWindow(window->window(), "w x Return"));
    runUntil([&] { return keys->log.size() >= 4 && taps->count >= 1; });
    EXPECT_EQ(keys->log, (std::vector<std::string>{"+w", "-w", "+x", "-x"}));
    EXPECT_EQ(taps->count, 1);
    WKDirector::sharedDirector()->getKeyboardDispatcher()->removeDelegate(keys);
    keys->release();
}

// In a window, keys from the X server edit the text field that has the
// keyboard: typed letters go in, Shift with Left selects by characters
// through the SDL host's modifiers, and a typed letter replaces the
// selection.
TEST_F(KeysWindow, ShiftWithTheArrowKeysSelectsInATextField) {
    WKTextFieldTTF* field = WKTextFieldTTF::create("", "DejaVu Sans", 20);
    ASSERT_NE(field, nullptr);
    WKDirector::sharedDirector()->getRunningScene()->addChild(field);
    ASSERT_TRUE(field->attachWithIME());

    ASSERT_TRUE(typeIntoWindow(window->window(), "a b c"));
    runUntil([&] { return std::string(field->getString()) == "abc"; });
    EXPECT_STREQ(field->getString(), "abc");
    ASSERT_TRUE(typeIntoWindow(window->window(), "shift+Left shift+Left"));
    runUntil([&] { return field->getSelectedText() == "bc"; });
    EXPECT_EQ(field->getSelectedText(), "bc");
    ASSERT_TRUE(typeIntoWindow(window->window(), "x"));
    runUntil([&] { return std::string(field->getString()) == "ax"; });
    EXPECT_STREQ(field->getString(), "ax");
    EXPECT_EQ(field->getCaretOffset(), 2u);
    field->detachWithIME();
}
