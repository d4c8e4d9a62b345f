#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/director/WKDirector.h"
#include "engine/nodes/WKLayerColor.h"
#include "engine/nodes/WKScene.h"
#include "engine/nodes/WKTransitionFade.h"
#include "engine/platform/host/time/HostClock.h"
#include "engine/platform/host/events/HostEvents.h"
#include "engine/platform/host/headless/HeadlessGLHost.h"
#include "engine/platform/linux/WKDirectorCaller.h"
#include "engine/platform/linux/WKEGLView.h"
#include "engine/platform/linux/WKLauncher.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/GLTestDraw.h"
#include "tests/support/GLTestHost.h"
#include "tests/support/TapMenuApp.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestImages.h"

using namespace wick;

namespace {

const uint32_t kColour = 0x0080FFFFu;  // the app's background layer
const uint32_t kWhite = 0xFFFFFFFFu;   // its button, at the centre
const uint32_t kBlack = 0x000000FFu;   // the bars
const uint32_t kRed = 0xFF0000FFu;

// The tap app over a 320 x 240 design shown whole (or, given a design of
// 0 x 0, none), hearing every new size.
class SizeApp : public wktest::TapMenuApp {
public:
    SizeApp(wktest::Taps* taps, const WKSize& design)
        : TapMenuApp(design.width, design.height, kResolutionShowAll, taps) {}
    void applicationScreenSizeChanged(int width, int height) override { heard.emplace_back(width, height); }
    std::vector<std::pair<int, int>> heard;
};

// A headless launcher of 320 x 240 running the app for two frames; the
// test runs further frames itself.
class WindowSize : public ::testing::Test {
protected:
    void SetUp() override {
        WKDirectorCaller::destroy();
        wkTestGLHost();
        wktest::purgeDirector();
        taps = new wktest::Taps();
        app.reset(new SizeApp(taps, design()));
        launcher.options().mode = WKLaunchOptions::kModeHeadless;
        launcher.options().width = 320;
        launcher.options().height = 240;
        launcher.options().frames = 2;
        ASSERT_EQ(launcher.run(*app), 0);
    }
    void TearDown() override {
        launcher.close();
        app.reset();
        taps->release();
        WKDirectorCaller::destroy();
        HostClock::setCurrent(nullptr);
    }
    void frames(unsigned int count) {
        WKDirectorCaller* driver = WKDirectorCaller::sharedDirectorCaller();
        driver->setFrameLimit(count);
        driver->runLoop();
    }
    uint32_t pixel(int x, int y) const { return launcher.lastFramePixel(x, y); }
    virtual WKSize design() const { return WKSize(320, 240); }

    WKLauncher launcher{"window-size-test"};
    wktest::Taps* taps = nullptr;
    std::unique_ptr<SizeApp> app;
};

}  // namespace

// A surface made wider, then taller, than the design's aspect: the whole
// design shows at one scale between black bars, the button stays at the
// centre, and the program hears each size once, in pixels.
TEST_F(WindowSize, AResizeKeepsTheDesignsAspectBetweenBarsAndIsHeard) {
    launcher.eventQueue()->push(HostEvent::resized(640, 240));
    frames(1);
    ASSERT_EQ(launcher.lastFrameWidth(), 640);
    ASSERT_EQ(launcher.lastFrameHeight(), 240);
    EXPECT_EQ(pixel(10, 120), kBlack);
    EXPECT_EQ(pixel(158, 120), kBlack);
    EXPECT_EQ(pixel(162, 120), kColour);
    EXPECT_EQ(pixel(320, 120), kWhite);
    EXPECT_EQ(pixel(478, 120), kColour);
    EXPECT_EQ(pixel(482, 120), kBlack);

    launcher.eventQueue()->push(HostEvent::resized(320, 480));
    frames(1);
    ASSERT_EQ(launcher.lastFrameHeight(), 480);
    EXPECT_EQ(pixel(160, 10), kBlack);
    EXPECT_EQ(pixel(160, 118), kBlack);
    EXPECT_EQ(pixel(10, 122), kColour);
    EXPECT_EQ(pixel(160, 240), kWhite);
    EXPECT_EQ(pixel(160, 470), kBlack);
    EXPECT_EQ(app->heard, (std::vector<std::pair<int, int>>{{640, 240}, {320, 480}}));
    // The design area is the same: scenes lay out as before.
    EXPECT_TRUE(WKDirector::sharedDirector()->getWinSize().equals(WKSize(320, 240)));
}

class WindowSizeNoDesign : public WindowSize {
protected:
    WKSize design() const override { return WKSize(0, 0); }
};

// With no design resolution the picture is the window: a resize or full
// screen makes the frame and the director's window size the new pixels, and
// a layer of the window's size covers every pixel of it.
TEST_F(WindowSizeNoDesign, AResizeOrFullScreenMakesTheWindowTheNewSizeDrawnWhole) {
    WKDirector* director = WKDirector::sharedDirector();
    WKEGLView* view = WKEGLView::sharedOpenGLView();
    const struct {
        std::function<void()> change;
        int width, height;
    } kCases[] = {
        {[this] { launcher.eventQueue()->push(HostEvent::resized(640, 360)); }, 640, 360},
        {[view] { view->setFullscreen(true); }, HeadlessGLHost::kDesktopWidth, HeadlessGLHost::kDesktopHeight},
        {[view] { view->setFullscreen(false); }, 640, 360},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        c.change();
        frames(1);
        EXPECT_TRUE(view->getFrameSize().equals(WKSize(c.width, c.height)));
        EXPECT_TRUE(director->getWinSize().equals(WKSize(c.width, c.height)));
        WKLayerColor* cover = WKLayerColor::createWithColor(wkColor4B{255, 0, 0, 255});
        director->getRunningScene()->addChildWithZ(cover, 10);
        frames(1);
        ASSERT_EQ(launcher.lastFrameWidth(), c.width);
        ASSERT_EQ(launcher.lastFrameHeight(), c.height);
        for (const auto& corner : {std::make_pair(1, 1), std::make_pair(c.width - 2, 1),
                                   std::make_pair(1, c.height - 2), std::make_pair(c.width - 2, c.height - 2)}) {
            EXPECT_EQ(pixel(corner.first, corner.second), kRed) << corner.first << ", " << corner.second;
        }
        cover->removeFromParentWithCleanup(true);
    }
    EXPECT_EQ(app->heard, (std::vector<std::pair<int, int>>{
                              {640, 360}, {HeadlessGLHost::kDesktopWidth, HeadlessGLHost::kDesktopHeight}, {640, 360}}));
}

// Full screen on and off before a frame: the frame driver lays out once,
// at the size that was kept, and the program hears nothing.
TEST_F(WindowSize, FullScreenToggledTwiceInOneFrameEndsWhereItStarted) {
    WKEGLView* view = WKEGLView::sharedOpenGLView();
    EXPECT_TRUE(view->setFullscreen(true));
    EXPECT_TRUE(view->setFullscreen(false));
    frames(1);
    EXPECT_FALSE(view->isFullscreen());
    EXPECT_EQ(launcher.lastFrameWidth(), 320);
    EXPECT_EQ(launcher.lastFrameHeight(), 240);
    EXPECT_TRUE(app->heard.empty());

    // Once on: the desktop's size, the 4:3 design between bars 240 wide.
    EXPECT_TRUE(view->setFullscreen(true));
    frames(1);
    EXPECT_TRUE(view->isFullscreen());
    ASSERT_EQ(launcher.lastFrameWidth(), HeadlessGLHost::kDesktopWidth);
    ASSERT_EQ(launcher.lastFrameHeight(), HeadlessGLHost::kDesktopHeight);
    EXPECT_EQ(pixel(238, 540), kBlack);
    EXPECT_EQ(pixel(242, 540), kColour);
    EXPECT_EQ(pixel(960, 540), kWhite);
    EXPECT_EQ(pixel(1682, 540), kBlack);
    EXPECT_TRUE(view->setFullscreen(false));
    frames(1);
    EXPECT_EQ(launcher.lastFrameWidth(), 320);
    EXPECT_EQ(app->heard, (std::vector<std::pair<int, int>>{{1920, 1080}, {320, 240}}));
}

// A resize in the middle of a fade: the fade ends on the new scene, drawn
// whole at the new size between bars.
TEST_F(WindowSize, AResizeDuringATransitionEndsOnTheNewSceneAtTheNewSize) {
    WKDirector* director = WKDirector::sharedDirector();
    WKScene* next = WKScene::create();
    next->addChild(WKLayerColor::createWithColor(wkColor4B{255, 0, 0, 255}));
    director->replaceScene(WKTransitionFade::create(0.5f, next));
    frames(12);
    ASSERT_NE(director->getRunningScene(), next);
    launcher.eventQueue()->push(HostEvent::resized(480, 240));
    frames(40);
    EXPECT_EQ(director->getRunningScene(), next);
    ASSERT_EQ(launcher.lastFrameWidth(), 480);
    EXPECT_EQ(pixel(78, 120), kBlack);
    EXPECT_EQ(pixel(82, 120), kRed);
    EXPECT_EQ(pixel(398, 120), kRed);
    EXPECT_EQ(pixel(402, 120), kBlack);
    EXPECT_EQ(app->heard, (std::vector<std::pair<int, int>>{{480, 240}}));
}

// The window's options from the command line; --fullscreen headless draws
// at the notional desktop's size from the first frame.
TEST(WindowOptions, TheCommandLineSetsTheWindowsOptions) {
    // The icon is read before the game starts, so it must be a real PNG.
    TempDir dir;
    const std::string icon = dir.file("icon.png");
    wktest::writeFile(icon, wktest::encodePNG(wktest::Bytes(4 * 4 * 4, 0xff), 4, 4));
    WKLauncher launcher("window-size-test");
    std::vector<std::string> args = {"window-size-test", "--headless", "--fullscreen", "--resizable", "--title",
                                     "My Game", "--icon", icon, "--vsync"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    ASSERT_TRUE(launcher.parseArguments(static_cast<int>(argv.size()), argv.data()));
    const WKLaunchOptions& o = launcher.options();
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.resizable);
    EXPECT_TRUE(o.vsync);
    EXPECT_EQ(o.title, "My Game");
    EXPECT_EQ(o.icon, icon);
    EXPECT_NE(launcher.usage().find("--fullscreen"), std::string::npos);

    WKDirectorCaller::destroy();
    wkTestGLHost();
    wktest::purgeDirector();
    ASSERT_TRUE(launcher.open());
    EXPECT_EQ(launcher.host()->width(), HeadlessGLHost::kDesktopWidth);
    EXPECT_TRUE(launcher.host()->isFullscreen());
    launcher.close();
    WKDirectorCaller::destroy();
    HostClock::setCurrent(nullptr);
}
