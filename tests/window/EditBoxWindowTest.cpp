/*
 * Runs an edit box's bridge through two edits in a real SDL window and compares the calls it makes
 * with an expected list. One object serves as both the box's implementation and its delegate, so
 * both kinds of call land in a single log in the order they happen. Each edit opens the keyboard,
 * queues its SDL events, then lets the frame driver's loop deliver them. Without an X display the
 * test skips itself.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/host/sdl/SDLGLHost.h"
#include "engine/platform/linux/WKDirectorCaller.h"
#include "engine/platform/linux/WKLauncher.h"
#include "extensions/gui/editbox/CustomUITextField.h"
#include "extensions/gui/editbox/EditBoxImplIOS.h"
#include "extensions/gui/editbox/WKEditBox.h"
#include "extensions/gui/editbox/WKEditBoxImpl.h"
#include "extensions/gui/editbox/WKEditBoxListener.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/GLTestHost.h"
#include "tests/support/SDLTestEvents.h"
#include "tests/support/TapMenuApp.h"
#include "tests/support/WindowLaunch.h"

using namespace wick;
using namespace wick::extension;

namespace {

typedef std::vector<std::string> Log;

class WindowEditBox : public WKEditBox {
public:
    int getScriptEditBoxHandler() override { return 0; }
};

// The text is the field's; what the bridge tells it is logged.
class WindowEditBoxImpl : public WKEditBoxImpl, public WKEditBoxListener {
public:
    explicit WindowEditBoxImpl(WKEditBox* box) : WKEditBoxImpl(box) { setDelegate(this); }
    int getMaxLength() override { return -1; }
    void setText(const char* text) override { log.push_back(std::string("setText ") + text); }
    const char* getText() override {
        // Copied into a member so the returned pointer outlives this call; the next getText()
        // overwrites it.
        m_text = bridge->getTextField()->getText();
        return m_text.c_str();
    }
    void finishEditing() override { log.push_back("finish"); }
    void onEditingBegan(WKEditBox*) override { log.push_back("began"); }
    void onEditingEnded(WKEditBox*) override { log.push_back("ended"); }
    void onTextChanged(WKEditBox*, const std::string& text) override { log.push_back("changed " + text); }
    void onReturn(WKEditBox*) override { log.push_back("return"); }

    // Set after construction, since the bridge's constructor needs this object first. It must be
    // set before anything calls getText(), which dereferences it.
    EditBoxImplIOS* bridge = nullptr;
    Log log;

private:
    std::string m_text;
};

}  // namespace

// An edit box's bridge in a real SDL window: opening the keyboard turns the
// window's text input on, typed text arrives as SDL text-input events, and
// Return (or keypad Enter) ends the edit and turns text input off.
TEST(EditBoxWindow, TypedTextAndReturnReachTheField) {
    if (!std::getenv("DISPLAY")) {
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    }
    WKLauncher launcher("wick edit box test");
    SDLGLHost* window = wktest::openTestWindow(launcher, 240, 160, 2);
    ASSERT_NE(window, nullptr);
    wktest::Taps* taps = new wktest::Taps();
    wktest::TapMenuApp app(240, 160, kResolutionExactFit, taps);
    EXPECT_EQ(launcher.run(app), 0);
    WKDirectorCaller* driver = WKDirectorCaller::sharedDirectorCaller();
    const Uint32 id = window->windowID();

    WindowEditBox box;
    WindowEditBoxImpl impl(&box);
    EditBoxImplIOS* bridge = new EditBoxImplIOS(WKRect(20, 20, 200, 30), &impl);
    impl.bridge = bridge;
    bridge->openKeyboard();
    EXPECT_TRUE(window->isTextInputActive());
    wktest::pushText(SDL_TEXTINPUT, id, "wi");
    wktest::pushText(SDL_TEXTINPUT, id, "ck");
    wktest::pushKeyDown(id, SDLK_RETURN);
    // Bounds runLoop() so that control returns to the test. It is set once and serves the second
    // runLoop() below as well.
    driver->setFrameLimit(2);
    driver->runLoop();
    EXPECT_EQ(bridge->getTextField()->getText(), "wick");
    // Each text event logs the whole text so far, not the piece typed: "wi", then "wi" + "ck" =
    // "wick". Return then adds the last four entries.
    EXPECT_EQ(impl.log, (Log{"began", "changed wi", "changed wick", "setText wick", "ended", "return", "finish"}));
    EXPECT_FALSE(bridge->isEditState());
    EXPECT_FALSE(window->isTextInputActive());

    // Keypad Enter ends an edit too.
    impl.log.clear();
    bridge->openKeyboard();
    wktest::pushText(SDL_TEXTINPUT, id, "!");
    wktest::pushKeyDown(id, SDLK_KP_ENTER);
    driver->runLoop();
    // The field kept "wick" from the first edit, so typing "!" gives "wick!".
    EXPECT_EQ(impl.log, (Log{"began", "changed wick!", "setText wick!", "ended", "return", "finish"}));
    EXPECT_FALSE(window->isTextInputActive());

    bridge->closeKeyboard();
    // The bridge holds a pointer to impl, so it is released while impl is still alive.
    bridge->release();
    launcher.close();
    taps->release();
    wkTestGLHost();
}
