/*
 * Drives a one-colour scene through the frame driver and checks frame counts, clocks, event
 * delivery and the final pixels. A test gives the driver a host to present on and a source of
 * events, sets a frame limit, then lets the application's run() launch the scene and loop until
 * the limit, a quit request or the driver's destruction ends it. Later runLoop() calls continue
 * with the same director and driver, which are process-wide, so the fixture tears both down around
 * a test. Headless tests step a virtual clock; the last one opens a window and is paced by real
 * time.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/wkTypes.h"
#include "engine/director/WKDirector.h"
#include "engine/nodes/WKLayerColor.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/host/time/HostClock.h"
#include "engine/platform/host/events/HostEvents.h"
#include "engine/platform/host/headless/HeadlessGLHost.h"
#include "engine/platform/host/sdl/SDLGLHost.h"
#include "engine/platform/linux/WKApplication.h"
#include "engine/platform/linux/WKDirectorCaller.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/GLTestDraw.h"
#include "tests/support/GLTestHost.h"

using namespace wick;

namespace {

// Opaque, and with four different bytes except blue and alpha, so a swapped red, green or blue
// shows. The pixel checks expect it packed with red in the highest byte: 0, 128, 255, 255 reads
// back as 0x0080FFFF.
const wkColor4B kColour = {0, 128, 255, 255};

// Reads a clock of its own instead of HostClock::current(), which is the driver's virtual clock in
// headless runs and would hide how long a run really took. The static keeps one clock for all
// calls, so differences between readings are meaningful.
double wallNow() {
    static MonotonicClock s_clock;
    return s_clock.now();
}

// Calls a function from inside a frame.
class FrameHook : public WKNode {
public:
    explicit FrameHook(void (*fn)()) : m_fn(fn) {}
    void draw() override {
        if (m_fn) m_fn();
    }

private:
    void (*m_fn)();
};

// Views over the hosts the tests draw on, deleted once the director is purged.
std::vector<wktest::FixtureHostView*> s_hostViews;

// The view is handed the list that TearDown empties, so callers don't delete it. The director must
// have it before a scene can be drawn on the host.
void attachHostView(GLHost* host) {
    wktest::FixtureHostView* view = new wktest::FixtureHostView(host, &s_hostViews);
    view->bindFramebuffer();
    WKDirector::sharedDirector()->setOpenGLView(view);
}

// The game's side: a colour-layer scene on the given host.
class SceneApp : public WKApplication {
public:
    // With launches false the scene is still set up in full, but launching reports failure, which
    // is how a refused start is tested.
    explicit SceneApp(GLHost* host, bool launches = true) : m_host(host), m_launches(launches) {}

    bool applicationDidFinishLaunching() override {
        WKDirector* director = WKDirector::sharedDirector();
        attachHostView(m_host);
        director->setAnimationInterval(1.0 / 60);
        WKScene* scene = WKScene::create();
        scene->addChild(WKLayerColor::createWithColor(kColour));
        // Read only during launch, so a hook has to be assigned before run().
        if (hook) scene->addChild(hook);
        director->runWithScene(scene);
        return m_launches;
    }
    void applicationDidEnterBackground() override {
        ++background;
        // With the animation stopped the loop still handles events but the director's frame total
        // stands still, until startAnimation() on the return to the foreground.
        WKDirector::sharedDirector()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++foreground;
        WKDirector::sharedDirector()->startAnimation();
    }

    int background = 0;
    int foreground = 0;
    WKNode* hook = nullptr;

private:
    GLHost* m_host;
    bool m_launches;
};

// Every test starts with no driver and a fresh director, and ends by purging
// the director (releasing the caches in the context that made them).
class ShellApplicationTest : public ::testing::Test {
protected:
    // The order matters: the old driver goes first, then the shared GL context is made current,
    // and only then is the director purged, because the purge releases GL objects.
    void SetUp() override {
        WKDirectorCaller::destroy();
        wkTestGLHost();
        wktest::purgeDirector();
    }
    void TearDown() override {
        wktest::purgeDirector();
        // There is no pop here: the loop ends because deleting a view takes it off the list it was
        // constructed with. It runs after the purge so that the director no longer uses the views.
        while (!s_hostViews.empty()) {
            delete s_hostViews.back();
        }
        WKDirectorCaller::destroy();
        // Keeps a clock installed during one test from carrying over into the next.
        HostClock::setCurrent(nullptr);
    }
};

}  // namespace

TEST_F(ShellApplicationTest, HeadlessRunsTheSceneOnTheVirtualClock) {
    WK_REQUIRE_GL(host);
    HostEventQueue queue;
    WKDirectorCaller* driver = WKDirectorCaller::sharedDirectorCaller();
    // The last argument picks the virtual clock, which the driver installs as the current
    // HostClock.
    driver->setHost(host, &queue, true);
    driver->setFrameLimit(600);
    ASSERT_EQ(HostClock::current(), driver->virtualClock());
    SceneApp app(host);

    // The host is shared between tests and its count keeps growing, so only the difference is
    // compared.
    const unsigned int presented = host->presentCount();
    const double virtualStart = HostClock::current()->now();
    const double wallStart = wallNow();
    EXPECT_EQ(app.run(), 0);
    const double wall = wallNow() - wallStart;

    WKDirector* director = WKDirector::sharedDirector();
    EXPECT_EQ(host->presentCount() - presented, 600u);
    EXPECT_EQ(director->getTotalFrames(), 600u);
    // Exactly one interval per frame, however long the drawing took.
    EXPECT_NEAR(HostClock::current()->now() - virtualStart, 10.0, 1e-6);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 1.0f / 60);
    // 600 frames at 1/60 s make 10 virtual seconds; finishing sooner in real time shows that the
    // loop doesn't wait between frames.
    EXPECT_LT(wall, 10.0);
    ASSERT_FALSE(host->lastFrame().empty());
    const uint32_t pixel = wktest::pixelOf(host->lastFrame(), host->width(), host->width() / 2, host->height() / 2);
    EXPECT_EQ(pixel, 0x0080FFFFu) << std::hex << pixel;
}

TEST_F(ShellApplicationTest, IntervalsCountWholeRefreshesAndNeverFewerThanOne) {
    WKDirectorCaller* driver = WKDirectorCaller::sharedDirectorCaller();
    EXPECT_EQ(driver->interval(), 1);
    EXPECT_FALSE(driver->hasDisplayLink());
    // Seconds are converted at 60 refreshes per second: 0.25 s gives 15 and 0.1 s gives 6. 1/120 s
    // is half a refresh and is raised to 1, and zero, negative, NaN and absurdly large values also
    // end up as 1.
    struct Case {
        double seconds;
        int interval;
    } cases[] = {
        {1.0 / 60, 1}, {1.0 / 30, 2}, {0.25, 15}, {0.1, 6}, {1.0 / 120, 1}, {0.0, 1}, {-1.0, 1}, {NAN, 1}, {1e300, 1},
    };
    for (const Case& c : cases) {
        driver->setAnimationInterval(c.seconds);
        EXPECT_EQ(driver->interval(), c.interval) << c.seconds;
        EXPECT_TRUE(driver->hasDisplayLink());
    }

    // The virtual clock moves by the period of the interval in force.
    WK_REQUIRE_GL(host);
    HostEventQueue queue;
    driver->setHost(host, &queue, true);
    attachHostView(host);
    // Two refreshes per frame, so three frames move the clock by 3 x 1/30 = 0.1 s.
    driver->setAnimationInterval(1.0 / 30);
    driver->setFrameLimit(3);
    const double start = HostClock::current()->now();
    EXPECT_EQ(driver->runLoop(), 3u);
    EXPECT_NEAR(HostClock::current()->now() - start, 0.1, 1e-9);

    // After destroy a fresh driver: interval 1, no display link, engine clock back.
    WKDirectorCaller::destroy();
    EXPECT_NE(HostClock::current(), nullptr);
    WKDirectorCaller* fresh = WKDirectorCaller::sharedDirectorCaller();
    EXPECT_EQ(fresh->interval(), 1);
    EXPECT_FALSE(fresh->hasDisplayLink());
    EXPECT_EQ(fresh->runLoop(), 0u);  // nothing drives frames without a link
}

TEST_F(ShellApplicationTest, HostEventsReachTheDirectorTheApplicationAndTheView) {
    WK_REQUIRE_GL(host);
    HostEventQueue queue;
    HostEventRecorder view;
    WKDirectorCaller* driver = WKDirectorCaller::sharedDirectorCaller();
    driver->setHost(host, &queue, true);
    driver->setViewListener(&view);
    // The limit applies to a single loop call, so run() and the runLoop() calls below advance by
    // at most one frame.
    driver->setFrameLimit(1);
    SceneApp app(host);
    WKDirector* director = WKDirector::sharedDirector();

    // Queued before run(), yet handled inside the loop, when launching has already given the
    // director its scene.
    queue.push(HostEvent::simple(HostEvent::kWillResignActive));
    app.run();
    EXPECT_TRUE(director->isPaused());
    queue.push(HostEvent::simple(HostEvent::kDidBecomeActive));
    driver->runLoop();
    EXPECT_FALSE(director->isPaused());

    queue.push(HostEvent::simple(HostEvent::kDidEnterBackground));
    const unsigned int frames = director->getTotalFrames();
    driver->runLoop();
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(director->getTotalFrames(), frames);  // the game stopped its animation
    queue.push(HostEvent::simple(HostEvent::kWillEnterForeground));
    driver->runLoop();
    EXPECT_EQ(app.foreground, 1);
    EXPECT_EQ(director->getTotalFrames(), frames + 1);

    queue.setTextInputActive(true);
    queue.push(HostEvent::touch(kHostTouchBegan, 0, 5, 6));
    queue.push(HostEvent::insertText("hi"));
    queue.push(HostEvent::resized(300, 200));
    driver->runLoop();
    // Events are kept in the order they were pushed; indexing from the end skips those recorded by
    // the earlier loops.
    ASSERT_GE(view.events.size(), 3u);
    EXPECT_EQ(view.events[view.events.size() - 3].type, HostEvent::kTouches);
    EXPECT_EQ(view.events[view.events.size() - 2].text, "hi");
    EXPECT_EQ(view.events.back().width, 300);

    // A quit request ends the loop before the next frame.
    driver->setFrameLimit(100);
    queue.push(HostEvent::simple(HostEvent::kQuitRequested));
    EXPECT_EQ(driver->runLoop(), 0u);
    EXPECT_EQ(view.events.back().type, HostEvent::kQuitRequested);
}

TEST_F(ShellApplicationTest, DestroyFromInsideAFrameEndsTheLoopSafely) {
    WK_REQUIRE_GL(host);
    HostEventQueue queue;
    WKDirectorCaller* driver = WKDirectorCaller::sharedDirectorCaller();
    driver->setHost(host, &queue, true);
    // Far more than the one frame expected, so the limit can't be what stops the loop.
    driver->setFrameLimit(50);
    SceneApp app(host);
    // destroy() runs while the driver's own loop is still on the call stack; that frame is
    // nevertheless presented. Afterwards the driver pointer must not be used.
    FrameHook* hook = new FrameHook(&WKDirectorCaller::destroy);
    hook->autorelease();
    app.hook = hook;
    const unsigned int presented = host->presentCount();
    EXPECT_EQ(app.run(), 0);
    // The hook draws in the first frame; the loop ends after it.
    EXPECT_EQ(host->presentCount() - presented, 1u);
    EXPECT_FALSE(WKDirectorCaller::sharedDirectorCaller()->hasDisplayLink());
}

TEST_F(ShellApplicationTest, RefusedStartUpRunsNoFrames) {
    WK_REQUIRE_GL(host);
    HostEventQueue queue;
    WKDirectorCaller::sharedDirectorCaller()->setHost(host, &queue, true);
    SceneApp app(host, false);
    const unsigned int presented = host->presentCount();
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(host->presentCount(), presented);
    // The start-up's own interval changes made a display link, as they would
    // on any platform, but no loop ran it.
    EXPECT_EQ(WKDirector::sharedDirector()->getTotalFrames(), 0u);
}

TEST_F(ShellApplicationTest, TargetPlatformFromTheSurface) {
    WK_REQUIRE_GL(host);
    SceneApp app(host);
    HostEventQueue queue;
    // The platform follows the host set on the driver, not the one the application was built with:
    // the same app answers phone here and tablet once the 1024 x 768 host is set.
    WKDirectorCaller::sharedDirectorCaller()->setHost(host, &queue, false);
    EXPECT_EQ(app.getTargetPlatform(), kTargetPhone);  // 256 x 256
    std::unique_ptr<HeadlessGLHost> pad = HeadlessGLHost::create(1024, 768);
    ASSERT_NE(pad, nullptr);
    WKDirectorCaller::sharedDirectorCaller()->setHost(pad.get(), &queue, false);
    EXPECT_EQ(app.getTargetPlatform(), kTargetTablet);
    // The driver holds a plain pointer, so it has to let go of the host before the host is
    // deleted.
    WKDirectorCaller::sharedDirectorCaller()->setHost(nullptr, nullptr, false);
    pad.reset();
    wkTestGLHost();  // the shared context current again
}

// The same run in a real window on the real clock.
TEST_F(ShellApplicationTest, WindowRunsTheSceneOnTheRealClock) {
    if (!std::getenv("DISPLAY")) {
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    }
    std::unique_ptr<SDLGLHost> window = SDLGLHost::create("wick shell test", 200, 150);
    ASSERT_NE(window, nullptr);
    window->setKeepsFrames(true);
    window->pumpEvents(nullptr);
    HostEventRecorder view;
    WKDirectorCaller* driver = WKDirectorCaller::sharedDirectorCaller();
    // The window is both the drawing surface and the event source, and false keeps real time.
    driver->setHost(window.get(), window.get(), false);
    driver->setViewListener(&view);
    driver->setFrameLimit(12);

    // A click arrives between frames as a touch of the view.
    SDL_Event e;
    // Zeroed once and reused: only the type changes for the release, so it lands on the same
    // point, (20, 30), as the press.
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 20;
    e.button.y = 30;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);

    SceneApp app(window.get());
    const double start = wallNow();
    EXPECT_EQ(app.run(), 0);
    const double elapsed = wallNow() - start;
    // Paced at 1/60 s: twelve frames cannot take less than eleven intervals.
    EXPECT_GE(elapsed, 11.0 / 60 - 0.005);
    EXPECT_EQ(WKDirector::sharedDirector()->getTotalFrames(), 12u);
    ASSERT_EQ(window->lastFrameWidth(), 200);
    EXPECT_EQ(wktest::pixelOf(window->lastFrame(), 200, 100, 75), 0x0080FFFFu);
    // One press and one release should give two touch events.
    int touches = 0;
    for (const HostEvent& ev : view.events) {
        touches += ev.type == HostEvent::kTouches ? 1 : 0;
    }
    EXPECT_EQ(touches, 2);

    // Purge while the window's context still exists, then drop the driver that points at the
    // window, then the window itself. Making the shared context current last gives TearDown's
    // second purge a valid one.
    wktest::purgeDirector();  // the caches belong to the window's context
    WKDirectorCaller::destroy();
    window.reset();
    wkTestGLHost();
}
