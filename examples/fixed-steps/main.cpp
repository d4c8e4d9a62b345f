// fixed-steps: a world that moves the same at any frame rate. A square
// crosses the screen at 30 points a second of world time, moved in
// fixedUpdate (60 steps a second of world time whatever the frames do) and
// drawn between its last two steps by the director's alpha, so it glides on
// a fast display too. At the end it says how many steps and frames ran and
// how far the square went:
//
//   fixed-steps --headless --fps 30 --frames 300
//   fixed-steps --headless --fps 144 --frames 1440
//
// both print "600 fixed steps in 10.000 s" (the scene enters in the first
// frame, after that frame's steps ran, and is owed them: its world starts
// with the clock).

#include <cstdio>

#include "engine/platform/linux/wick_linux.h"

using namespace wick;

namespace {

const float kSpeed = 30.0f;  // points a second of world time

class World : public WKLayer {
public:
    WK_CREATE_FUNC(World);

    bool init() override {
        if (!WKLayer::init()) {
            return false;
        }
        addChild(WKLayerColor::createWithColor(wkc4(20, 30, 60, 255)));
        m_pSquare = WKLayerColor::createWithColorSize(wkc4(255, 140, 0, 255), 16, 16);
        m_pSquare->setPosition(WKPoint(m_x, 112));
        addChild(m_pSquare);
        scheduleFixedUpdate();  // fixedUpdate(step) once per step of the world
        scheduleUpdate();       // update(dt) once a frame
        return true;
    }

    void onEnter() override {
        WKLayer::onEnter();
        // The frame it enters in is its first; update runs from the next.
        frames = 1;
        seconds = WKDirector::sharedDirector()->getDeltaTime();
    }

    void fixedUpdate(float step) override {
        m_previousX = m_x;
        m_x += kSpeed * step;
        ++steps;
    }

    void update(float dt) override {
        ++frames;
        seconds += dt;
        // Between the last two steps, by how far the clock is past the last.
        const float alpha = WKDirector::sharedDirector()->getFixedStepAlpha();
        m_pSquare->setPositionX(m_previousX + (m_x - m_previousX) * alpha);
    }

    float distance() const { return m_x - kStart; }

    int steps = 0;
    int frames = 0;
    double seconds = 0.0;

private:
    static constexpr float kStart = 8.0f;
    WKLayerColor* m_pSquare = nullptr;
    float m_x = kStart;
    float m_previousX = kStart;
};

class StepsApp : public WKApplication {
public:
    bool applicationDidFinishLaunching() override {
        WKDirector* director = WKDirector::sharedDirector();
        director->setOpenGLView(WKEGLView::sharedOpenGLView());
        WKEGLView::sharedOpenGLView()->setDesignResolutionSize(320, 240, kResolutionShowAll);
        director->setAnimationInterval(1.0 / 60);
        world = World::create();
        if (!world) {
            return false;
        }
        world->retain();
        WKScene* scene = WKScene::create();
        scene->addChild(world);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { WKDirector::sharedDirector()->stopAnimation(); }
    void applicationWillEnterForeground() override { WKDirector::sharedDirector()->startAnimation(); }

    World* world = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    WKLauncher launcher("fixed-steps");
    launcher.options().title = "Fixed steps";
    if (!launcher.parseArguments(argc, argv)) {
        return launcher.parseStatus();
    }
    StepsApp app;
    const int status = launcher.run(app);
    if (app.world) {
        std::printf("%d fixed steps in %.3f s, %d frames; the square went %.1f points\n", app.world->steps,
                    app.world->seconds, app.world->frames, static_cast<double>(app.world->distance()));
        app.world->release();
    }
    return status;
}
