#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/director/WKDirector.h"
#include "engine/nodes/WKNode.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/host/sdl/SDLGLHost.h"
#include "engine/platform/linux/EAGLView.h"
#include "engine/platform/linux/WKApplication.h"
#include "engine/platform/linux/WKDirectorCaller.h"
#include "engine/platform/linux/WKEGLView.h"
#include "engine/platform/linux/WKES2Renderer.h"
#include "engine/platform/linux/WKLauncher.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "engine/textures/WKTexture2D.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/GLCallCounter.h"
#include "tests/support/GLTestDraw.h"
#include "tests/support/GLTestHost.h"

using namespace wick;

namespace {

const int kW = 240;
const int kH = 160;

// Four colours of sprites on a grid, some half transparent, as plain sprites
// in a node or in a batch node, over a design area of the window's size
// stretched to whatever size the window has.
class GridApp : public WKApplication {
public:
    explicit GridApp(bool batched) : m_batched(batched) {}
    bool applicationDidFinishLaunching() override {
        WKDirector* director = WKDirector::sharedDirector();
        WKEGLView* view = WKEGLView::sharedOpenGLView();
        director->setOpenGLView(view);
        view->setDesignResolutionSize(kW, kH, kResolutionExactFit);
        // Red, green (top row); blue, white.
        const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        WKTexture2D* texture = new WKTexture2D();
        texture->initWithData(texels, kWKTexture2DPixelFormat_RGBA8888, 2, 2, WKSize(2, 2));
        texture->setAliasTexParameters();
        texture->autorelease();
        WKNode* parent = m_batched ? WKSpriteBatchNode::createWithTexture(texture, 0) : WKNode::create();
        for (int i = 0; i < 40; ++i) {
            WKSprite* s = WKSprite::createWithTextureRect(texture, WKRect(static_cast<float>(i % 2), static_cast<float>((i / 2) % 2), 1, 1));
            s->setAnchorPoint(WKPointZero);
            s->setScale(20);
            s->setPosition(WKPoint(static_cast<float>(24 * (i % 10)), static_cast<float>(24 * (i / 10))));
            if (i % 3 == 0) s->setOpacity(128);
            parent->addChild(s);
        }
        WKScene* scene = WKScene::create();
        scene->addChild(parent);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    bool m_batched;
};

bool haveDisplay() { return std::getenv("DISPLAY") != nullptr; }

void freshDirector() {
    WKDirectorCaller::destroy();
    wkTestGLHost();
    wktest::purgeDirector();
}

// Runs the app for a few frames in a window of the test's size and returns
// the last frame (RGBA, bottom row first).
std::vector<uint8_t> windowFrame(bool batched) {
    freshDirector();
    WKLauncher launcher("wick present test");
    launcher.options().mode = WKLaunchOptions::kModeWindow;
    launcher.options().width = kW;
    launcher.options().height = kH;
    launcher.options().frames = 3;
    launcher.options().keepLastFrame = true;
    GridApp app(batched);
    EXPECT_EQ(launcher.run(app), 0);
    std::vector<uint8_t> frame = launcher.lastFrame();
    launcher.close();
    return frame;
}

}  // namespace

// The view draws straight into the window: its renderer has no framebuffer
// of its own, and what the window shows (read back before the swap) is the
// scene, the same from plain sprites and from a batch node.
TEST(WindowPresent, ViewDrawsIntoTheWindowAndPlainSpritesMatchTheBatch) {
    if (!haveDisplay()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    const std::vector<uint8_t> plain = windowFrame(false);
    const std::vector<uint8_t> batched = windowFrame(true);
    ASSERT_EQ(plain.size(), static_cast<size_t>(kW * kH * 4));
    EXPECT_TRUE(plain == batched);
    // Sprite 1 (green, opaque) at (24, 0); sprite 0 (red, half) at (0, 0).
    EXPECT_EQ(wktest::pixelOf(plain, kW, 24 + 10, 10), 0x00FF00FFu);
    EXPECT_TRUE(wktest::nearColour(wktest::pixelOf(plain, kW, 10, 10), 0x800000FFu, 2))
        << wktest::hex(wktest::pixelOf(plain, kW, 10, 10));
}

// Resized and minimised mid-run, the window keeps drawing the whole design
// area at its new size; steady frames ask GL nothing and make no buffers.
TEST(WindowPresent, ResizedAndMinimisedWindowKeepsDrawingAtItsSize) {
    if (!haveDisplay()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    freshDirector();
    WKLauncher launcher("wick resize test");
    launcher.options().mode = WKLaunchOptions::kModeWindow;
    launcher.options().width = kW;
    launcher.options().height = kH;
    launcher.options().frames = 3;
    launcher.options().keepLastFrame = true;
    ASSERT_TRUE(launcher.open());
    SDLGLHost* window = static_cast<SDLGLHost*>(launcher.host());
    ASSERT_NE(launcher.view()->renderer(), nullptr);
    EXPECT_TRUE(launcher.view()->renderer()->drawsToScreen());
    EXPECT_EQ(launcher.view()->renderer()->colorRenderBuffer(), 0u);
    GridApp app(false);
    ASSERT_EQ(launcher.run(app), 0);
    WKDirectorCaller* driver = WKDirectorCaller::sharedDirectorCaller();

    {
        wktest::GLCallCounter calls;
        driver->setFrameLimit(3);
        driver->runLoop();
        EXPECT_EQ(calls.countPrefix("glGet"), 0) << calls.list();
        EXPECT_EQ(calls.countPrefix("glIs"), 0) << calls.list();
        EXPECT_EQ(calls.count("glCheckFramebufferStatus"), 0) << calls.list();
        // The vertex ring's orphaning, at most once a frame.
        EXPECT_LE(calls.count("glBufferData"), 3) << calls.list();
        // The 40 plain sprites drawn as one run a frame: the faded ones
        // (every third) through the colour program, the others joining them.
        EXPECT_EQ(calls.count("glDrawArrays"), 3) << calls.list();
        EXPECT_EQ(calls.count("glDrawElements"), 0) << calls.list();
    }

    const int w2 = 320, h2 = 200;
    SDL_SetWindowSize(window->window(), w2, h2);
    for (int i = 0; i < 50 && window->width() != w2; ++i) {
        SDL_Delay(10);
        SDL_PumpEvents();
    }
    ASSERT_EQ(window->width(), w2);
    driver->setFrameLimit(3);
    driver->runLoop();
    ASSERT_EQ(window->lastFrameWidth(), w2);
    ASSERT_EQ(window->lastFrameHeight(), h2);
    // Sprite 37 (green, opaque, design (168, 72) to (188, 92)) is stretched
    // with the design area: window (224, 90) to (250.7, 115).
    EXPECT_EQ(wktest::pixelOf(window->lastFrame(), w2, 237, 102), 0x00FF00FFu);
    EXPECT_EQ(wktest::pixelOf(window->lastFrame(), w2, 220, 102), 0x000000FFu);
    EXPECT_EQ(wktest::pixelOf(window->lastFrame(), w2, w2 - 2, h2 - 2), 0x000000FFu);

    SDL_MinimizeWindow(window->window());
    driver->setFrameLimit(3);
    driver->runLoop();
    SDL_RestoreWindow(window->window());
    for (int i = 0; i < 10; ++i) {
        SDL_Delay(10);
        SDL_PumpEvents();
    }
    driver->setFrameLimit(3);
    driver->runLoop();
    EXPECT_EQ(window->lastFrameWidth(), w2);
    EXPECT_EQ(wktest::pixelOf(window->lastFrame(), w2, 237, 102), 0x00FF00FFu);
    launcher.close();
}

// A process whose first GL context is a window's gets it through GLX (the
// virtual X server with Mesa offers GLX_EXT_create_context_es2_profile),
// and draws and reads back through it.
TEST(WindowPresent, FirstWindowOfAProcessTakesGLX) {
    if (!haveDisplay()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            std::unique_ptr<SDLGLHost> window = SDLGLHost::create("glx", 64, 48);
            if (!window) std::exit(3);
            if (window->usesEGL()) std::exit(4);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glClearColor(0, 1, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            const bool green = window->readPixel(63, 47) == 0x00FF00FFu;
            window->present();
            window.reset();
            std::exit(green ? 0 : 5);
        },
        ::testing::ExitedWithCode(0), "");
}

// An X display that cannot be reached: no window host, a logged reason,
// no crash.
TEST(WindowPresent, NoDisplayMakesNoHost) {
    if (!haveDisplay()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    // Only in a freshly started child: SDL's video is process-wide.
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            setenv("DISPLAY", ":9999", 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            std::exit(SDLGLHost::create("nothing", 64, 64) ? 0 : 3);
        },
        ::testing::ExitedWithCode(3), "");
}
