#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <vector>

#include "engine/base/WKDrawCounter.h"
#include "engine/director/WKDirector.h"
#include "engine/director/WKFrameStats.h"
#include "engine/director/WKScheduler.h"
#include "engine/input/WKTouch.h"
#include "engine/nodes/WKCamera2D.h"
#include "engine/nodes/WKParallaxLayer.h"
#include "engine/nodes/WKScene.h"
#include "engine/sprites/WKSprite.h"
#include "engine/textures/WKTexture2D.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/GLTestDraw.h"
#include "tests/support/LogCapture.h"

using namespace wick;

namespace {

const uint32_t kRed = 0xFF0000FFu;
const uint32_t kGreen = 0x00FF00FFu;
const uint32_t kBlue = 0x0000FFFFu;
const uint32_t kBlack = wktest::kOpaqueBlack;

using wktest::texel;

// A w x h block of one colour, its bottom left at (x, y).
WKSprite* block(uint32_t rgba, float x, float y, float w, float h) {
    WKSprite* sprite = WKSprite::createWithTexture(texel(rgba));
    sprite->setAnchorPoint(WKPointZero);
    sprite->setPosition(WKPoint(x, y));
    sprite->setScaleX(w);
    sprite->setScaleY(h);
    return sprite;
}

// A node that moves right by `speed` points on every fixed step of the world.
class Walker : public WKNode {
public:
    static Walker* create(float speed) {
        Walker* walker = new Walker();
        walker->init();
        walker->m_speed = speed;
        walker->autorelease();
        return walker;
    }
    void onEnter() override {
        WKNode::onEnter();
        // Before the camera's own step (it is added after), as a game's
        // world steps before its camera.
        scheduleFixedUpdateWithPriority(-1);
    }
    void fixedUpdate(float /*step*/) override { setPositionX(getPositionX() + m_speed); }

private:
    float m_speed = 0;
};

class Camera2DTest : public DirectorTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DirectorTestEnv::SetUp());
        director->setProjection(kWKDirectorProjection2D);
        scene = WKScene::create();
        camera = WKCamera2D::create();
        scene->addChild(camera);
        director->runWithScene(scene);
        frame();
    }
    // Frames at fps until the world has taken `steps` more fixed steps.
    void runSteps(unsigned long long steps, double fps = 60) {
        const unsigned long long until = director->getScheduler()->getFixedStepCount() + steps;
        while (director->getScheduler()->getFixedStepCount() < until) {
            frame(1.0 / fps);
        }
    }
    WKScene* scene = nullptr;
    WKCamera2D* camera = nullptr;
};

// Follow with a dead zone: still while the target is inside, then exactly
// the overshoot; smoothing lands on the goal, never past it; limits keep the
// view inside after a jump to the world's edge.
TEST_F(Camera2DTest, FollowKeepsTheDeadZoneTheSmoothingAndTheLimits) {
    struct Case {
        const char* name;
        float targetX;
        float smoothing;
        bool limits;
        float wantX;  // the camera after 120 steps
    };
    const Case cases[] = {
        {"inside the dead zone", 120.0f, 0.0f, false, 100.0f},
        {"past its right edge", 150.0f, 0.0f, false, 110.0f},   // 150 - 40
        {"past its left edge", 40.0f, 0.0f, false, 70.0f},      // 40 + 30
        {"smoothed past its edge", 150.0f, 0.2f, false, 110.0f},
        {"at the world's edge", 1000.0f, 0.0f, true, 372.0f},   // limits [0, 500], half a view 128
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera->clearLimits();
        camera->follow(nullptr);
        camera->setPosition(WKPoint(100, 128));
        camera->setDeadZone(WKRect(-30, -20, 70, 40));
        camera->setSmoothing(c.smoothing);
        if (c.limits) {
            camera->setLimits(WKRect(0, 0, 500, 256));
        }
        WKNode* target = WKNode::create();
        target->setPosition(WKPoint(c.targetX, 128));
        camera->addChild(target);
        camera->follow(target);
        float last = camera->getPosition().x;
        bool overshot = false;
        for (int i = 0; i < 120; ++i) {
            runSteps(1);
            const float x = camera->getPosition().x;
            overshot = overshot || (c.wantX > 100 ? x > c.wantX || x < last : x < c.wantX || x > last);
            last = x;
        }
        EXPECT_EQ(camera->getPosition().x, c.wantX);
        EXPECT_EQ(camera->getPosition().y, 128.0f);
        EXPECT_FALSE(overshot);
        if (c.limits) {
            const WKRect seen = camera->visibleWorldRect();
            EXPECT_GE(seen.getMinX(), 0.0f);
            EXPECT_LE(seen.getMaxX(), 500.0f);
        }
        camera->removeChild(target);
    }
    // Smoothing takes its time: after one step it has not arrived.
    camera->follow(nullptr);
    camera->clearLimits();
    camera->setPosition(WKPoint(0, 128));
    camera->setDeadZone(WKRect());
    camera->setSmoothing(0.2f);
    WKNode* far = WKNode::create();
    far->setPosition(WKPoint(100, 128));
    camera->addChild(far);
    camera->follow(far);
    runSteps(1);
    EXPECT_GT(camera->getPosition().x, 0.0f);
    EXPECT_LT(camera->getPosition().x, 20.0f);  // 1 - e^(-1/12) of the way: about 8
}

// A target moved on fixed steps and followed with smoothing: the camera is
// at the same position after the same world steps at 30, 60 and 144 frames
// a second, and is drawn between its steps.
TEST_F(Camera2DTest, SmoothedFollowIsTheSameAtEveryFrameRate) {
    std::map<unsigned long long, float> first;
    for (double fps : {60.0, 30.0, 144.0}) {
        SCOPED_TRACE(fps);
        camera->follow(nullptr);
        camera->setPosition(WKPoint(128, 128));
        camera->setSmoothing(0.25f);
        camera->setDeadZone(WKRect(-10, -10, 20, 20));
        Walker* walker = Walker::create(1.7f);
        walker->setPosition(WKPoint(128, 128));
        camera->addChild(walker);
        camera->follow(walker);
        const unsigned long long start = director->getScheduler()->getFixedStepCount();
        std::map<unsigned long long, float> seen;
        bool between = false;
        while (director->getScheduler()->getFixedStepCount() < start + 90) {
            frame(1.0 / fps);
            const float alpha = director->getFixedStepAlpha();
            seen[director->getScheduler()->getFixedStepCount() - start] = camera->getPosition().x;
            const float drawn = camera->getDrawnPosition().x;
            between = between || (alpha > 0.1f && alpha < 0.9f && drawn < camera->getPosition().x - 0.01f);
        }
        EXPECT_GT(seen.rbegin()->second, 200.0f);
        EXPECT_EQ(between, fps == 144.0);  // only a frame shorter than a step draws between steps
        if (first.empty()) {
            first = seen;
        } else {
            for (const auto& step : seen) {
                if (first.count(step.first)) {
                    EXPECT_NEAR(step.second, first[step.first], 1e-4) << "step " << step.first;
                }
            }
        }
        camera->removeChild(walker);
    }
}

// screenToWorld undoes worldToScreen under zoom and turn; the camera's
// position shows at the screen's centre plus the offset; a touch and the
// screen point it is at give the same world point.
TEST_F(Camera2DTest, ScreenAndWorldConvertBothWays) {
    camera->setPosition(WKPoint(40, -25));
    camera->setZoom(2);
    camera->setRotation(30);
    camera->setOffset(WKPoint(10, 5));
    const WKPoint centre = camera->worldToScreen(WKPoint(40, -25));
    EXPECT_NEAR(centre.x, 138, 1e-3);
    EXPECT_NEAR(centre.y, 133, 1e-3);
    // One world point right is two screen points, turned 30 degrees clockwise.
    const WKPoint right = camera->worldToScreen(WKPoint(41, -25));
    EXPECT_NEAR(right.x - centre.x, 2 * std::cos(0.5235988f), 1e-3);
    EXPECT_NEAR(right.y - centre.y, -2 * std::sin(0.5235988f), 1e-3);
    for (const WKPoint& p : {WKPoint(0, 0), WKPoint(-300, 77.5f), WKPoint(1e4f, -3)}) {
        const WKPoint back = camera->screenToWorld(camera->worldToScreen(p));
        EXPECT_NEAR(back.x, p.x, 1e-3 * (1 + std::fabs(p.x)));
        EXPECT_NEAR(back.y, p.y, 1e-3 * (1 + std::fabs(p.y)));
    }
    WKTouch* touch = new WKTouch();
    touch->setTouchInfo(1, 138, 256 - 133);  // view points, y down
    const WKPoint touched = camera->touchWorldPosition(touch);
    EXPECT_NEAR(touched.x, 40, 1e-3);
    EXPECT_NEAR(touched.y, -25, 1e-3);
    touch->release();
}

// A shake from one seed shows the same frames twice, a different seed other
// frames, and the camera is back on its position within the shake's time.
TEST_F(Camera2DTest, ShakeRepeatsWithItsSeedAndEnds) {
    camera->addChild(block(kRed, 100, 100, 56, 56));
    camera->setPosition(WKPoint(128, 128));
    // Drawn at its steps: each run's frames then fall at the same points of
    // the shake, whatever time the runs before left over.
    camera->setDrawnBetweenSteps(false);
    const auto shakeFrames = [this](uint32_t seed) {
        runSteps(1);
        camera->setShakeSeed(seed);
        camera->shake(8, 0.5f);
        std::vector<std::vector<uint8_t>> frames;
        float most = 0;
        for (int i = 0; i < 29; ++i) {
            runSteps(1);
            frames.push_back(host->readPixels(0, 0, 256, 256));
            most = std::max(most, std::fabs(camera->getShakeOffset().x));
        }
        EXPECT_GT(most, 1.0f);
        EXPECT_LE(most, 8.0f);
        EXPECT_TRUE(camera->isShaking());
        runSteps(1);  // the 30th step: 0.5 s, over
        EXPECT_FALSE(camera->isShaking());
        EXPECT_EQ(camera->getShakeOffset().x, 0.0f);
        frame();
        EXPECT_EQ(host->readPixel(99, 99), kBlack);
        EXPECT_EQ(host->readPixel(100, 100), kRed);
        EXPECT_EQ(host->readPixel(155, 155), kRed);
        EXPECT_EQ(host->readPixel(156, 156), kBlack);
        return frames;
    };
    const auto first = shakeFrames(7);
    EXPECT_TRUE(first == shakeFrames(7));
    EXPECT_FALSE(first == shakeFrames(8));
}

// Pixel-perfect: a 64 x 36 design shown at 4x, the camera following a sprite
// that walks 0.37 design pixels a step. Every edge stays on the 4-pixel
// grid. Snapped, the two sprites' distance on the screen only ever grows,
// with or without smoothing, and without it the followed sprite stays put;
// with sub-pixel motion the view moves by fractions.
TEST_F(Camera2DTest, PixelPerfectSnapsTheViewToWholeDesignPixels) {
    WKEGLViewProtocol* view = director->getOpenGLView();
    view->setFrameSize(256, 256);
    view->setDesignResolutionSize(64, 36, kResolutionPixelPerfect);  // 256 x 144 at (0, 56)
    ASSERT_EQ(view->getPixelPerfectFactor(), 4);
    camera->addChild(block(kGreen, 50, 4, 3, 3));  // still, ahead of the hero
    Walker* hero = Walker::create(0.37f);
    hero->setPosition(WKPoint(30, 10));
    hero->addChild(block(kBlue, 0, 0, 4, 4));
    camera->addChild(hero);
    camera->follow(hero);
    camera->setDeadZone(WKRect());
    camera->setDrawnBetweenSteps(false);  // the hero is drawn at its steps
    // The left edge of a colour on a row of the picture, in frame pixels.
    const auto edge = [](const std::vector<uint32_t>& row, uint32_t colour) {
        for (size_t x = 0; x < row.size(); ++x) {
            if (row[x] == colour) {
                return static_cast<int>(x);
            }
        }
        return -1;
    };
    struct Case {
        bool subPixel;
        float smoothing;
        bool heroStill;  // the followed sprite keeps its place on the screen
        bool steady;     // the two sprites never move back and forth; the view at whole pixels
    };
    for (const Case& c : {Case{false, 0.0f, true, true}, Case{false, 0.3f, false, true},
                          Case{true, 0.3f, false, false}}) {
        SCOPED_TRACE(c.subPixel ? "sub-pixel" : "snapped");
        SCOPED_TRACE(c.smoothing);
        camera->setSubPixelMotion(c.subPixel);
        camera->setSmoothing(c.smoothing);
        hero->setPosition(WKPoint(30, 10));
        camera->setPosition(WKPoint(30, 10));
        int heroEdge = -1, backAndForth = 0, lastGap = 0, lastMove = 0, offGrid = 0, fractions = 0;
        for (int i = 0; i < 120; ++i) {
            frame(1.0 / 60);
            const float tx = camera->nodeToParentTransform().tx;
            fractions += tx != std::floor(tx);
            const std::vector<uint32_t> greens = wktest::readPixels(host, 0, 56 + 4 * 13 + 1, 256, 1);
            const std::vector<uint32_t> blues = wktest::readPixels(host, 0, 56 + 4 * 19 + 1, 256, 1);
            const int green = edge(greens, kGreen), blue = edge(blues, kBlue);
            ASSERT_GE(blue, 0);
            offGrid += (blue % 4 != 0) + (green >= 0 && green % 4 != 0);
            if (heroEdge < 0) {
                heroEdge = blue;
            }
            if (c.heroStill) {
                EXPECT_EQ(blue, heroEdge) << "frame " << i;
            }
            if (green >= 0) {
                const int gap = blue - green;
                if (i > 0 && gap != lastGap) {
                    const int move = gap > lastGap ? 1 : -1;
                    backAndForth += (lastMove != 0 && move != lastMove);
                    lastMove = move;
                }
                lastGap = gap;
            }
        }
        EXPECT_EQ(offGrid, 0);
        if (c.steady) {
            EXPECT_EQ(backAndForth, 0);
        }
        EXPECT_EQ(fractions == 0, c.steady);
    }
    view->setFrameSize(256, 256);
    view->setDesignResolutionSize(256, 256, kResolutionExactFit);
}

// A still camera builds its view once; a moving one draws its sprites in as
// many draws as a still one: one run of 20.
TEST_F(Camera2DTest, AStillCameraCostsNothingAndAMovingOneNoDraws) {
    WKTexture2D* red = texel(kRed);
    for (int i = 0; i < 20; ++i) {
        WKSprite* sprite = WKSprite::createWithTexture(red);
        sprite->setPosition(WKPoint(10.0f * i, 5.0f * i));
        camera->addChild(sprite);
    }
    frame();
    const unsigned long long builds = camera->getViewBuilds();
    for (int i = 0; i < 30; ++i) {
        frame();
    }
    EXPECT_EQ(camera->getViewBuilds(), builds);
    frame();
    const unsigned int stillFrame = WKFrameStats::lastFrame().draws;
    camera->setPosition(WKPoint(3.5f, 1.25f));
    frame();
    EXPECT_EQ(stillFrame, 1u);  // the 20 sprites in one run
    EXPECT_EQ(WKFrameStats::lastFrame().draws, stillFrame);
    EXPECT_EQ(camera->getViewBuilds(), builds + 1);
}

// Parallax: a layer at 0 stays on the screen, at 1 moves with the world, at
// 0.5 half as far; a repeating strip covers the screen without a seam at a
// zoom that puts its joins between pixels.
TEST_F(Camera2DTest, ParallaxLayersMoveByTheirFactorAndRepeatWithoutSeams) {
    struct Case {
        float factor;
        int wantX;  // the block's left edge after the camera moved 40 right
    };
    for (const Case& c : {Case{0.0f, 100}, Case{0.5f, 80}, Case{1.0f, 60}}) {
        SCOPED_TRACE(c.factor);
        camera->setPosition(WKPoint(128, 128));
        WKParallaxLayer* layer = WKParallaxLayer::create(camera, WKPoint(c.factor, c.factor));
        layer->addChild(block(kBlue, 100, 100, 10, 10));
        scene->addChild(layer);
        frame();
        EXPECT_EQ(host->readPixel(100, 100), kBlue);
        camera->setPosition(WKPoint(168, 128));
        frame();
        EXPECT_EQ(host->readPixel(c.wantX, 100), kBlue);
        EXPECT_EQ(host->readPixel(c.wantX - 1, 100), kBlack);
        scene->removeChild(layer);
    }
    EXPECT_EQ(WKParallaxLayer::create(nullptr, WKPoint(1, 1)), nullptr);

    // A strip of two 8-point blocks, repeated every 16 points both ways.
    WKParallaxLayer* strip = WKParallaxLayer::create(camera, WKPoint(0.3f, 0.6f));
    strip->addChild(block(kRed, 0, 0, 8, 16));
    strip->addChild(block(kGreen, 8, 0, 8, 16));
    strip->setRepeat(WKSize(16, 16));
    scene->addChild(strip);
    for (float zoom : {1.0f, 1.37f, 0.31f, 3.3f}) {
        SCOPED_TRACE(zoom);
        camera->setZoom(zoom);
        camera->setPosition(WKPoint(-1234.6f, 517.2f));
        frame();
        const std::vector<uint32_t> shown = wktest::readPixels(host, 0, 0, 256, 256);
        int uncovered = 0;
        for (uint32_t pixel : shown) {
            uncovered += pixel != kRed && pixel != kGreen;
        }
        EXPECT_EQ(uncovered, 0);
    }
}

// Pixels of the frame that are not the colour.
int notOf(const std::vector<uint32_t>& pixels, uint32_t colour) {
    int n = 0;
    for (uint32_t pixel : pixels) {
        n += pixel != colour;
    }
    return n;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Each value a camera or a layer cannot use is refused in one line, said
// once however often it comes, and the world stays where it was drawn: a
// block at the same pixels after every one.
TEST_F(Camera2DTest, BadValuesAreNamedOnceAndTheWorldStays) {
    // Each case on a camera and a layer of its own: each says a kind of
    // mistake once.
    WKCamera2D* view = nullptr;
    WKParallaxLayer* layer = nullptr;
    WKNode* lost = nullptr;
    const auto fresh = [&] {
        scene->removeAllChildren();
        view = WKCamera2D::create();
        scene->addChild(view);
        view->addChild(block(kRed, 100, 100, 56, 56));
        view->setPosition(WKPoint(128, 128));
        layer = WKParallaxLayer::create(view, WKPoint(0.5f, 0.5f));
        layer->addChild(block(kGreen, 10, 10, 20, 20));
        scene->addChild(layer);
        lost = WKNode::create();
        view->addChild(lost);
    };
    WKCamera2D*& camera = view;
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* said;
    };
    const Case cases[] = {
        {"zoom 0", [&] { camera->setZoom(0); }, "setZoom: a zoom of 0: refused"},
        {"zoom below 0", [&] { camera->setZoom(-2); }, "setZoom: a zoom of -2: refused"},
        {"zoom NaN", [&] { camera->setZoom(kNaN); }, "setZoom: a zoom of nan: refused"},
        {"zoom of a billion", [&] { camera->setZoom(1e9f); }, "setZoom: a zoom of 1e+09: refused"},
        {"position NaN", [&] { camera->setPosition(WKPoint(kNaN, 3)); }, "setPosition: a position of nan"},
        {"position past a billion", [&] { camera->setPosition(WKPoint(3, 1e30f)); }, "setPosition: a position of 1e+30"},
        {"a shake too large and too long",
         [&] {
             camera->shake(3000, 1e38f, 9000);  // its size once overflowed to infinity
             runSteps(2);
             camera->stopShake();
             camera->shake(1e30f, 1);
         },
         "shake: a value of 1e+30: refused"},
        {"turn NaN", [&] { camera->setRotation(kNaN); }, "setRotation: a turn of nan"},
        {"a turn finite alone that a layer's factor overflowed",
         [&] {
             layer->setFactor(WKPoint(100, 0.5f));
             camera->setRotation(-4.5e36f);
         },
         "setRotation: a turn of -4.5e+36: refused"},
        {"a turn past a billion degrees", [&] { camera->setRotationX(2e9f); }, "setRotation: a turn of 2e+09: refused"},
        {"offset infinite", [&] { camera->setOffset(WKPoint(0, kInf)); }, "setOffset: an offset of inf"},
        {"smoothing NaN", [&] { camera->setSmoothing(kNaN); }, "setSmoothing: a smoothing of nan"},
        {"smoothing below 0", [&] { camera->setSmoothing(-1); }, "setSmoothing: a smoothing of -1"},
        {"dead zone NaN", [&] { camera->setDeadZone(WKRect(0, 0, kNaN, 4)); }, "setDeadZone: a dead zone of width nan"},
        {"limits NaN", [&] { camera->setLimits(WKRect(kNaN, 0, 500, 500)); }, "setLimits: limits of width 500: refused"},
        {"limits of a negative size", [&] { camera->setLimits(WKRect(0, 0, -5, 500)); },
         "setLimits: limits of width -5: refused"},
        {"shake NaN", [&] { camera->shake(kNaN, 1); }, "shake: a value of nan: refused"},
        {"shake of an endless frequency", [&] { camera->shake(8, 1, kInf); }, "shake: a value of inf: refused"},
        {"a followed node at NaN",
         [&] {
             lost->setPosition(WKPoint(kNaN, kNaN));
             camera->follow(lost);
             runSteps(2);
             camera->follow(nullptr);
         },
         "follow: the followed node is at nan"},
        {"a layer's factor NaN", [&] { layer->setFactor(WKPoint(kNaN, 1)); }, "setFactor: a factor (up to 1000 each way) of nan: refused"},
        {"a layer's scroll NaN", [&] { layer->setScroll(WKPoint(1, kNaN)); }, "setScroll: a scroll (up to a billion points) of nan: refused"},
        {"a negative repeat", [&] { layer->setRepeat(WKSize(-16, 16)); }, "setRepeat: a tile (0 or more each way) of width -16"},
        {"a layer of no camera", [&] { EXPECT_EQ(WKParallaxLayer::create(nullptr, WKPoint(1, 1)), nullptr); },
         "WKParallaxLayer::create: no camera given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        LogCapture log;
        c.call();
        c.call();
        frame();
        const std::vector<std::string> lines = log.lines();
        ASSERT_EQ(lines.size(), c.said == std::string("WKParallaxLayer::create: no camera given") ? 2u : 1u);
        EXPECT_NE(lines[0].find(c.said), std::string::npos) << lines[0];
        EXPECT_EQ(host->readPixel(99, 99), kBlack);
        EXPECT_EQ(host->readPixel(100, 100), kRed);
        EXPECT_EQ(host->readPixel(155, 155), kRed);
        EXPECT_EQ(host->readPixel(156, 156), kBlack);
        EXPECT_EQ(host->readPixel(10, 10), kGreen);
        EXPECT_EQ(host->readPixel(29, 29), kGreen);
        EXPECT_EQ(host->readPixel(30, 30), kBlack);
    }
    // Limits smaller than the view are said and the view centred on them.
    fresh();
    LogCapture log;
    camera->setLimits(WKRect(0, 0, 100, 100));
    EXPECT_EQ(log.count("setLimits: limits smaller than the view, of width 100: the view is centred on them"), 1u);
    frame();
    EXPECT_EQ(host->readPixel(178, 178), kRed);  // the world's (50, 50) at the centre
    EXPECT_EQ(host->readPixel(177, 177), kBlack);
}

// A shake of a huge frequency takes a step like any other and ends in its
// time; stopShake puts the view back at once.
TEST_F(Camera2DTest, AShakeOfAnyFrequencyEndsAndStopShakeEndsItAtOnce) {
    camera->addChild(block(kRed, 100, 100, 56, 56));
    camera->setPosition(WKPoint(128, 128));
    camera->setDrawnBetweenSteps(false);
    for (float frequency : {1e30f, 3.0e38f, 0.0f}) {
        SCOPED_TRACE(frequency);
        camera->shake(8, 0.25f, frequency);
        ASSERT_TRUE(camera->isShaking());
        runSteps(3);
        EXPECT_TRUE(camera->isShaking());
        EXPECT_LE(std::fabs(camera->getShakeOffset().x), 8.0f);
        EXPECT_TRUE(std::isfinite(camera->getShakeOffset().y));
        runSteps(12);
        EXPECT_FALSE(camera->isShaking());
    }
    camera->shake(30, 5.0f);
    runSteps(4);
    frame();
    const std::vector<uint32_t> shaken = wktest::readPixels(host, 0, 0, 256, 256);
    camera->stopShake();
    EXPECT_FALSE(camera->isShaking());
    EXPECT_EQ(camera->getShakeOffset().x, 0.0f);
    frame(0.001);  // no step between: the view is back already
    EXPECT_EQ(host->readPixel(99, 99), kBlack);
    EXPECT_EQ(host->readPixel(100, 100), kRed);
    EXPECT_EQ(host->readPixel(155, 155), kRed);
    EXPECT_EQ(host->readPixel(156, 156), kBlack);
    EXPECT_FALSE(shaken == wktest::readPixels(host, 0, 0, 256, 256));
}

// A world of one colour inside the limits: whatever the offset and zoom,
// the screen shows only the world, never what lies past its edges.
TEST_F(Camera2DTest, TheViewNeverShowsPastItsLimits) {
    camera->addChild(block(kRed, 0, 0, 1000, 600));
    camera->setLimits(WKRect(0, 0, 1000, 600));
    camera->setDrawnBetweenSteps(false);
    struct Case {
        const char* name;
        WKPoint position;
        WKPoint offset;
        float zoom;
    };
    const Case cases[] = {
        {"left edge, offset right", WKPoint(0, 300), WKPoint(64, 0), 1.0f},
        {"right edge, offset left", WKPoint(1000, 300), WKPoint(-64, 0), 1.0f},
        {"bottom edge, offset up", WKPoint(500, 0), WKPoint(0, 64), 1.0f},
        {"a corner zoomed in", WKPoint(-500, 900), WKPoint(50, -30), 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera->setZoom(c.zoom);
        camera->setOffset(WKPoint(0, 0));
        camera->setPosition(c.position);
        camera->setOffset(c.offset);  // held at once, before any step
        frame(0.001);
        EXPECT_EQ(notOf(wktest::readPixels(host, 0, 0, 256, 256), kRed), 0);
        runSteps(1);
        EXPECT_EQ(notOf(wktest::readPixels(host, 0, 0, 256, 256), kRed), 0);
        const WKRect seen = camera->visibleWorldRect();
        EXPECT_GE(seen.getMinX(), -1e-3f);
        EXPECT_GE(seen.getMinY(), -1e-3f);
        EXPECT_LE(seen.getMaxX(), 1000.001f);
        EXPECT_LE(seen.getMaxY(), 600.001f);
    }
}

// A foreground layer (factor above 1) zooms further than the world as the
// camera zooms out, never through 0 to a mirror: its red half stays left of
// its green half, and a repeated strip still covers the screen. A layer's
// own scroll moves it further.
TEST_F(Camera2DTest, AForegroundLayerZoomsWithoutTurningOver) {
    camera->setPosition(WKPoint(128, 128));
    for (float factor : {2.0f, 3.0f}) {
        SCOPED_TRACE(factor);
        WKParallaxLayer* front = WKParallaxLayer::create(camera, WKPoint(factor, factor));
        front->addChild(block(kRed, 108, 118, 20, 20));
        front->addChild(block(kGreen, 128, 118, 20, 20));
        scene->addChild(front);
        camera->setZoom(0.5f);
        frame();
        const float zoom = std::pow(0.5f, factor);  // the layer's
        const int half = static_cast<int>(20 * zoom);
        EXPECT_EQ(host->readPixel(128 - half, 128), kRed);
        EXPECT_EQ(host->readPixel(128 + half - 1, 128), kGreen);
        EXPECT_EQ(host->readPixel(128 - half - 2, 128), kBlack);
        EXPECT_EQ(host->readPixel(128 + half + 1, 128), kBlack);
        scene->removeChild(front);

        WKParallaxLayer* strip = WKParallaxLayer::create(camera, WKPoint(factor, factor));
        strip->addChild(block(kRed, 0, 0, 32, 64));
        strip->addChild(block(kGreen, 32, 0, 32, 64));
        strip->setRepeat(WKSize(64, 64));
        scene->addChild(strip);
        camera->setZoom(1.0f);
        frame();
        camera->setZoom(0.5f);
        frame();
        int uncovered = 0;
        for (uint32_t pixel : wktest::readPixels(host, 0, 0, 256, 256)) {
            uncovered += pixel != kRed && pixel != kGreen;
        }
        EXPECT_EQ(uncovered, 0);
        scene->removeChild(strip);
        camera->setZoom(1.0f);
    }
    // A layer's own scroll moves it on top of the camera's motion.
    WKParallaxLayer* drifting = WKParallaxLayer::create(camera, WKPoint(0, 0));
    drifting->addChild(block(kBlue, 100, 100, 10, 10));
    drifting->setScroll(WKPoint(20, -10));
    scene->addChild(drifting);
    frame();
    EXPECT_EQ(host->readPixel(80, 110), kBlue);
    EXPECT_EQ(host->readPixel(79, 110), kBlack);
    EXPECT_EQ(host->readPixel(80, 109), kBlack);
}

// Where a followed node shows on the screen: held at the dead zone's edge
// it crossed, above and below as beside, the zone in screen points under a
// zoom.
TEST_F(Camera2DTest, AFollowedNodeShowsAtTheDeadZonesEdge) {
    struct Case {
        const char* name;
        WKPoint target;  // a world point; the camera starts at (100, 128)
        float zoom;
        WKPoint shown;  // where the target shows, from the screen's centre
    };
    const Case cases[] = {
        {"inside", WKPoint(110, 138), 1.0f, WKPoint(10, 10)},
        {"above its top edge", WKPoint(100, 200), 1.0f, WKPoint(0, 20)},
        {"below its bottom edge", WKPoint(100, 60), 1.0f, WKPoint(0, -20)},
        {"past its right edge zoomed in twice", WKPoint(150, 128), 2.0f, WKPoint(40, 0)},
        {"past its left edge zoomed out", WKPoint(-100, 128), 0.5f, WKPoint(-30, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera->follow(nullptr);
        camera->setZoom(c.zoom);
        camera->setPosition(WKPoint(100, 128));
        camera->setDeadZone(WKRect(-30, -20, 70, 40));
        WKNode* target = WKNode::create();
        target->setPosition(c.target);
        camera->addChild(target);
        camera->follow(target);
        runSteps(3);
        frame(0.001);
        const WKPoint shown = camera->worldToScreen(c.target);
        EXPECT_NEAR(shown.x - 128, c.shown.x, 1e-3);
        EXPECT_NEAR(shown.y - 128, c.shown.y, 1e-3);
        camera->follow(nullptr);
        camera->removeChild(target);
    }
}

// On a screen wider than it is tall (256 x 128 design points, each drawn 1
// x 2 pixels), the camera's position shows at the centre, and limits hold
// the view by its own width and height: at the world's bottom edge its
// first row shows at the screen's bottom.
TEST_F(Camera2DTest, AWideScreenCentresAndLimitsTheViewByItsOwnSize) {
    WKEGLViewProtocol* view = director->getOpenGLView();
    view->setDesignResolutionSize(256, 128, kResolutionExactFit);
    camera->addChild(block(kRed, 0, 0, 1000, 600));
    camera->addChild(block(kBlue, 0, 0, 1000, 4));     // the world's bottom rows
    camera->addChild(block(kGreen, 496, 296, 8, 8));   // around (500, 300)
    camera->setDrawnBetweenSteps(false);
    camera->setPosition(WKPoint(500, 300));
    frame(0.001);
    // Design (128, 64) is pixel (128, 128).
    EXPECT_EQ(host->readPixel(124, 120), kGreen);
    EXPECT_EQ(host->readPixel(131, 135), kGreen);
    EXPECT_EQ(host->readPixel(123, 128), kRed);
    EXPECT_EQ(host->readPixel(128, 119), kRed);
    camera->setLimits(WKRect(0, 0, 1000, 600));
    camera->setPosition(WKPoint(500, 0));
    frame(0.001);
    EXPECT_EQ(host->readPixel(128, 0), kBlue);
    EXPECT_EQ(host->readPixel(128, 7), kBlue);
    EXPECT_EQ(host->readPixel(128, 8), kRed);
    EXPECT_NEAR(camera->getPosition().y, 64.0f, 1e-3);
    view->setDesignResolutionSize(256, 256, kResolutionExactFit);
}

// A zoom changed at the world's edge keeps the view inside its limits at
// once; inside them an offset moves the view and not the camera; a shake
// shrinks to nothing over its time.
TEST_F(Camera2DTest, LimitsHoldAZoomAtAnEdgeAndAShakeDecays) {
    camera->addChild(block(kRed, 0, 0, 1000, 600));
    camera->setLimits(WKRect(0, 0, 1000, 600));
    camera->setDrawnBetweenSteps(false);
    camera->setPosition(WKPoint(128, 128));
    for (float zoom : {0.5f, 0.43f, 2.0f}) {
        SCOPED_TRACE(zoom);
        camera->setZoom(zoom);
        frame(0.001);
        EXPECT_EQ(notOf(wktest::readPixels(host, 0, 0, 256, 256), kRed), 0);
    }
    camera->setZoom(1.0f);
    camera->setOffset(WKPoint(30, -20));
    camera->setPosition(WKPoint(500, 300));
    frame(0.001);
    EXPECT_EQ(camera->getPosition().x, 500.0f);
    EXPECT_EQ(camera->getPosition().y, 300.0f);
    const WKPoint shown = camera->worldToScreen(WKPoint(500, 300));
    EXPECT_NEAR(shown.x, 158, 1e-3);
    EXPECT_NEAR(shown.y, 108, 1e-3);
    // What the screen shows of the world: from the screen's corner, moved
    // back by the offset.
    const WKRect seen = camera->visibleWorldRect();
    EXPECT_NEAR(seen.getMinX(), 500 - 128 - 30, 1e-3);
    EXPECT_NEAR(seen.getMinY(), 300 - 128 + 20, 1e-3);
    EXPECT_NEAR(camera->screenToWorld(WKPoint(0, 0)).x, seen.getMinX(), 1e-3);
    camera->setOffset(WKPoint(0, 0));
    camera->shake(8, 1.0f, 30);
    // The most it moves either way in its first 12 steps and in its last 12.
    float early = 0, late = 0;
    for (int i = 0; i < 58; ++i) {
        runSteps(1);
        const float size = std::fabs(camera->getShakeOffset().x) + std::fabs(camera->getShakeOffset().y);
        if (i < 12) {
            early = std::max(early, size);
        } else if (i >= 46) {
            late = std::max(late, size);
        }
    }
    EXPECT_GT(early, 4.0f);
    EXPECT_LT(late, 2 * 8 * 14 / 60.0f);  // the last 12 steps: under 14/60 of the amplitude each way
}

// Each layer takes its factor of each motion: of the camera's offset, of
// its vertical motion by the vertical factor, of its turn (a layer at 0
// does not turn); a tile repeated one way only is repeated that way.
TEST_F(Camera2DTest, ALayerTakesItsFactorOfEachMotion) {
    camera->setPosition(WKPoint(128, 128));
    struct Case {
        const char* name;
        WKPoint factor;
        std::function<void()> move, back;
        WKPoint at;  // where the block's bottom left shows after the move
    };
    WKCamera2D* cam = camera;
    const Case cases[] = {
        {"half of an offset", WKPoint(0.5f, 0.5f), [cam] { cam->setOffset(WKPoint(40, 0)); },
         [cam] { cam->setOffset(WKPoint(0, 0)); }, WKPoint(120, 100)},
        {"a quarter of a motion up", WKPoint(0.5f, 0.25f), [cam] { cam->setPosition(WKPoint(128, 168)); },
         [cam] { cam->setPosition(WKPoint(128, 128)); }, WKPoint(100, 90)},
        {"none of a turn", WKPoint(0.0f, 0.0f), [cam] { cam->setRotation(90); }, [cam] { cam->setRotation(0); },
         WKPoint(100, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WKParallaxLayer* layer = WKParallaxLayer::create(camera, c.factor);
        layer->addChild(block(kBlue, 100, 100, 10, 10));
        scene->addChild(layer);
        c.move();
        frame(0.001);
        const int x = static_cast<int>(c.at.x), y = static_cast<int>(c.at.y);
        EXPECT_EQ(host->readPixel(x, y), kBlue);
        EXPECT_EQ(host->readPixel(x + 9, y + 9), kBlue);
        EXPECT_EQ(host->readPixel(x - 1, y), kBlack);
        EXPECT_EQ(host->readPixel(x, y - 1), kBlack);
        c.back();
        scene->removeChild(layer);
    }
    // A strip 8 points tall, repeated every 16 points across only.
    WKParallaxLayer* strip = WKParallaxLayer::create(camera, WKPoint(0.3f, 1.0f));
    strip->addChild(block(kRed, 0, 100, 8, 8));
    strip->addChild(block(kGreen, 8, 100, 8, 8));
    strip->setRepeat(WKSize(16, 0));
    scene->addChild(strip);
    camera->setPosition(WKPoint(-517.3f, 128));
    frame(0.001);
    const std::vector<uint32_t> row = wktest::readPixels(host, 0, 104, 256, 1);
    int uncovered = 0;
    for (uint32_t pixel : row) {
        uncovered += pixel != kRed && pixel != kGreen;
    }
    EXPECT_EQ(uncovered, 0);
    EXPECT_EQ(host->readPixel(40, 120), kBlack);
}

// Pixel-perfect (a 64 x 36 design at 4x), the view snaps to the nearest
// whole design pixel, not the one below: a still block's edge at design x
// 50 shows where the camera's fraction rounds it.
TEST_F(Camera2DTest, ASnappedViewRoundsToTheNearestPixel) {
    WKEGLViewProtocol* view = director->getOpenGLView();
    view->setFrameSize(256, 256);
    view->setDesignResolutionSize(64, 36, kResolutionPixelPerfect);  // 256 x 144 at (0, 56)
    ASSERT_EQ(view->getPixelPerfectFactor(), 4);
    camera->addChild(block(kGreen, 50, 4, 3, 3));
    camera->setDrawnBetweenSteps(false);
    struct Snap {
        float cameraX;
        int edge;  // frame pixels
    };
    for (const Snap& s : {Snap{50.4f, 128}, Snap{50.6f, 124}, Snap{49.3f, 132}}) {
        SCOPED_TRACE(s.cameraX);
        camera->setPosition(WKPoint(s.cameraX, 10));
        frame(0.001);
        const std::vector<uint32_t> row = wktest::readPixels(host, 0, 56 + 4 * 13 + 1, 256, 1);
        int edge = -1;
        for (size_t x = 0; x < row.size() && edge < 0; ++x) {
            edge = row[x] == kGreen ? static_cast<int>(x) : -1;
        }
        EXPECT_EQ(edge, s.edge);
    }
    view->setFrameSize(256, 256);
    view->setDesignResolutionSize(256, 256, kResolutionExactFit);
}

// Drawn between its steps, a shake moves the view on every frame, not only
// at the steps, and stopShake puts it back at once there too.
TEST_F(Camera2DTest, AShakeDrawnBetweenStepsMovesEachFrameAndStopsAtOnce) {
    camera->addChild(block(kRed, 100, 100, 56, 56));
    camera->setPosition(WKPoint(128, 128));
    camera->shake(30, 5.0f);
    runSteps(2);
    std::vector<uint32_t> last = wktest::readPixels(host, 0, 0, 256, 256);
    int moved = 0, still = 0;
    for (int i = 0; i < 30; ++i) {
        const unsigned long long steps = director->getScheduler()->getFixedStepCount();
        frame(1.0 / 144);
        const std::vector<uint32_t> now = wktest::readPixels(host, 0, 0, 256, 256);
        if (director->getScheduler()->getFixedStepCount() == steps) {
            (now == last ? still : moved) += 1;
        }
        last = now;
    }
    EXPECT_GT(moved, 2 * still);
    frame(1.0 / 144);
    camera->stopShake();
    frame(0.001);
    EXPECT_EQ(host->readPixel(99, 99), kBlack);
    EXPECT_EQ(host->readPixel(100, 100), kRed);
    EXPECT_EQ(host->readPixel(155, 155), kRed);
    EXPECT_EQ(host->readPixel(156, 156), kBlack);
}

}  // namespace
