#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/platform/host/sdl/SDLGLHost.h"
#include "engine/platform/linux/WKDirectorCaller.h"
#include "engine/platform/linux/WKEGLView.h"
#include "engine/platform/linux/WKLauncher.h"
#include "tests/support/GLTestDraw.h"
#include "tests/support/TapMenuApp.h"
#include "tests/support/WindowLaunch.h"
#include "tests/support/XDriven.h"

using namespace wick;

namespace {

const uint32_t kColour = 0x0080FFFFu;
const uint32_t kWhite = 0xFFFFFFFFu;
const uint32_t kBlack = 0x000000FFu;

bool succeeds(const char* command) { return std::system(command) == 0; }

// A window manager on the display while it lives (full screen is asked of
// one), started and ended by its own process id.
class WindowManager {
public:
    WindowManager() {
        if (!succeeds("command -v openbox >/dev/null 2>&1")) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Ready once it names the desktop on the root window; the bound only
        // guards a hang.
        for (int i = 0; i < 500 && !running(); ++i) {
            usleep(20000);
        }
    }
    ~WindowManager() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool running() const { return m_pid > 0 && succeeds("xdotool get_desktop >/dev/null 2>&1"); }

private:
    pid_t m_pid = -1;
};

class SizeApp : public wktest::TapMenuApp {
public:
    explicit SizeApp(wktest::Taps* taps) : TapMenuApp(320, 240, kResolutionShowAll, taps) {}
    void applicationScreenSizeChanged(int width, int height) override { heard.emplace_back(width, height); }
    bool heardLast(int width, int height) const {
        return !heard.empty() && heard.back() == std::make_pair(width, height);
    }
    std::vector<std::pair<int, int>> heard;
};

unsigned long x11Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 ? info.info.x11.window : 0;
}

}  // namespace

// A resizable window under a window manager, resized from outside by
// xdotool, then put full screen and back: the program hears each size, and
// the picture keeps the design's aspect between bars at every one.
TEST(WindowResize, AWindowResizedFromOutsideAndPutFullScreenKeepsItsAspect) {
    if (const char* why = wktest::whyNoXDriver()) GTEST_SKIP() << why;
    WindowManager manager;
    if (!manager.running()) GTEST_SKIP() << "no window manager (openbox, installed by scripts/setup)";
    WKLauncher launcher("wick resize test");
    launcher.options().resizable = true;
    SDLGLHost* window = wktest::openTestWindow(launcher, 320, 240, 3, true);
    ASSERT_NE(window, nullptr);
    wktest::Taps* taps = new wktest::Taps();
    SizeApp app(taps);
    ASSERT_EQ(launcher.run(app), 0);
    WKDirectorCaller* driver = WKDirectorCaller::sharedDirectorCaller();
    auto framesUntil = [&](int width, int height) {
        // The bound only guards a hang.
        for (int i = 0; i < 500 && !(app.heardLast(width, height) && window->lastFrameWidth() == width &&
                                     window->lastFrameHeight() == height);
             ++i) {
            driver->setFrameLimit(1);
            driver->runLoop();
            SDL_Delay(10);
        }
        driver->setFrameLimit(2);
        driver->runLoop();
        return app.heardLast(width, height);
    };

    char command[128];
    std::snprintf(command, sizeof(command), "xdotool windowsize %lu 640 240", x11Window(window->window()));
    ASSERT_TRUE(succeeds(command));
    ASSERT_TRUE(framesUntil(640, 240));
    const std::vector<uint8_t>& wide = window->lastFrame();
    EXPECT_EQ(wktest::pixelOf(wide, 640, 10, 120), kBlack);
    EXPECT_EQ(wktest::pixelOf(wide, 640, 170, 120), kColour);
    EXPECT_EQ(wktest::pixelOf(wide, 640, 320, 120), kWhite);
    EXPECT_EQ(wktest::pixelOf(wide, 640, 630, 120), kBlack);

    // Full screen: the 1280 x 800 screen, the 4:3 design 1067 wide.
    WKEGLView* view = WKEGLView::sharedOpenGLView();
    ASSERT_TRUE(view->setFullscreen(true));
    ASSERT_TRUE(framesUntil(1280, 800));
    EXPECT_TRUE(view->isFullscreen());
    const std::vector<uint8_t>& full = window->lastFrame();
    EXPECT_EQ(wktest::pixelOf(full, 1280, 50, 400), kBlack);
    EXPECT_EQ(wktest::pixelOf(full, 1280, 200, 400), kColour);
    EXPECT_EQ(wktest::pixelOf(full, 1280, 640, 400), kWhite);
    EXPECT_EQ(wktest::pixelOf(full, 1280, 1230, 400), kBlack);

    ASSERT_TRUE(view->setFullscreen(false));
    EXPECT_TRUE(framesUntil(640, 240));
    EXPECT_FALSE(view->isFullscreen());
    launcher.close();
    taps->release();
}
