// The director's frame statistics: a frame's counters whether or not
// anything shows them, its phases on a clock the test moves, the slow-frame
// line, the panel over the scene (its draws, its pixels, its density) and
// the trace of the frames.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/base/WKDrawCounter.h"
#include "engine/director/WKDirector.h"
#include "engine/director/WKFrameStats.h"
#include "engine/director/WKFrameTrace.h"
#include "engine/director/WKStatsOverlay.h"
#include "engine/nodes/WKLayerColor.h"
#include "engine/platform/WKImage.h"
#include "engine/nodes/WKScene.h"
#include "engine/render/WKRenderTexture.h"
#include "engine/textures/WKTextureCache.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/LogCapture.h"

using namespace wick;

namespace {

// The statistics' wall clock: a millisecond at each read, and whatever a
// node spends on top.
double s_wall = 0.0;
double countingWall() {
    s_wall += 0.001;
    return s_wall;
}
double countingCpu() { return s_wall; }

// Stands for a scene's work: draws and quads when drawn, time spent in its
// update.
class WorkNode : public WKNode {
public:
    void draw() override {
        WK_INCREMENT_GL_DRAWS(3);
        WK_COUNT_QUADS(5, 30);
    }
    void update(float) override { s_wall += updateSeconds; }
    double updateSeconds = 0.0;
};

class FrameStatsTest : public DirectorTestEnv {
protected:
    void SetUp() override {
        DirectorTestEnv::SetUp();
        WKFrameStats::reset();
        s_wall = 0.0;
        WKFrameStats::setClocks(&countingWall, &countingCpu);
    }
    void TearDown() override {
        director->setShowsFrameStats(false);
        director->setDisplayStats(false);
        WKFrameStats::setWarnSlowFrames(0.0);
        WKFrameStats::setClocks(nullptr, nullptr);
        WKFrameStats::reset();
        DirectorTestEnv::TearDown();
    }
    WorkNode* runWorkScene(bool white = false) {
        WKScene* scene = WKScene::create();
        if (white) {
            scene->addChild(WKLayerColor::createWithColor(wkc4(255, 255, 255, 255)));
        }
        WorkNode* node = new WorkNode();
        node->init();
        node->autorelease();
        scene->addChild(node);
        node->scheduleUpdate();
        director->runWithScene(scene);
        return node;
    }
};

}  // namespace

// The draws are one frame's whether the old labels show or not (they used to
// be reset only while shown, so a program had to take differences).
TEST_F(FrameStatsTest, EachFrameCountsItsOwnDrawsWithOrWithoutTheOldLabels) {
    runWorkScene();
    for (bool labels : {false, true}) {
        SCOPED_TRACE(labels ? "labels shown" : "labels hidden");
        director->setDisplayStats(labels);
        for (int i = 0; i < 3; ++i) {
            frame();
            EXPECT_EQ(WKFrameStats::lastFrame().draws, 3u);
            EXPECT_EQ(WKFrameStats::lastFrame().quads, 5u);
            EXPECT_EQ(WKFrameStats::lastFrame().vertices, 30u);
        }
        if (!labels) {
            EXPECT_EQ(g_uNumberOfDraws, 3u) << "the counter is the frame's, not a running total";
        }
    }
    const WKFrameStatsReport report = director->getFrameStats();
    EXPECT_EQ(report.windowFrames, 6u);
    EXPECT_EQ(report.mean.draws, 3u);
    EXPECT_EQ(report.worst.quads, 5u);
    EXPECT_EQ(report.frame.frame, director->getTotalFrames());
}

// Each phase gets the time between its marks; the phases sum to the frame;
// the fixed steps of a long frame are counted.
TEST_F(FrameStatsTest, PhasesFollowEachOtherAndSumToTheFrame) {
    WorkNode* node = runWorkScene();
    node->updateSeconds = 0.005;
    frame(1.0 / 60);
    frame(1.0 / 30);
    const WKFrameFigures& f = WKFrameStats::lastFrame();
    EXPECT_EQ(f.fixedSteps, 2u);
    double sum = 0.0;
    for (int p = 0; p < kWKFramePhaseCount; ++p) {
        SCOPED_TRACE(wkFramePhaseName(static_cast<WKFramePhase>(p)));
        // One clock read a mark; the update's 5 ms on top of its own.
        EXPECT_NEAR(f.phaseMs[p], p == kWKFramePhaseUpdate ? 6.0 : 1.0, 1e-6);
        sum += f.phaseMs[p];
    }
    EXPECT_NEAR(f.wallMs, sum, 1e-9);
    EXPECT_EQ(f.slowestPhase(), kWKFramePhaseUpdate);
    EXPECT_STREQ(wkFramePhaseName(f.slowestPhase()), "update");
}

// Off by default; on, a frame over the factor times its budget is named
// once, with its slowest phase, and a frame within it is not.
TEST_F(FrameStatsTest, ASlowFrameIsNamedOnceWithItsSlowestPhase) {
    WorkNode* node = runWorkScene();
    {
        LogCapture log;
        node->updateSeconds = 0.040;
        frame();
        EXPECT_EQ(log.count("slowest phase"), 0u) << "off by default";
    }
    WKFrameStats::setWarnSlowFrames(2.0);
    LogCapture log;
    node->updateSeconds = 0.0;
    frame();  // 7 ms, within 2 x 16.7
    node->updateSeconds = 0.040;
    frame();  // 47 ms
    node->updateSeconds = 0.0;
    frame();
    ASSERT_EQ(log.count("slowest phase"), 1u);
    EXPECT_EQ(log.count("took 47.00 ms, 2.8 times its budget of 16.67 ms; slowest phase: update (41.00 ms)"), 1u);
}

// The panel shows over the scene in its corner, drawn in two draws of its
// own that the figures leave out; the scene elsewhere is as without it.
TEST_F(FrameStatsTest, ThePanelDrawsOverTheSceneInTwoDrawsItDoesNotCount) {
    runWorkScene(true);
    frame();
    const std::vector<uint8_t> without = host->readPixels(0, 0, 256, 256);
    director->setShowsFrameStats(true);
    // Frames enough for the bars, the newest at the graph's right, to reach
    // into this 256-pixel surface.
    for (int i = 0; i < 60; ++i) {
        frame();
    }
    EXPECT_EQ(WKFrameStats::lastFrame().draws, 4u) << "the white layer and the node's 3";
    const unsigned int own = g_uNumberOfDraws - WKFrameStats::lastFrame().draws;
    EXPECT_GE(own, 1u);
    EXPECT_LE(own, 2u);
    const std::vector<uint8_t> with = host->readPixels(0, 0, 256, 256);
    // The panel: 300 x 207 pixels at the top left (rows from the bottom),
    // wider than this surface.
    int dark = 0, bright = 0, changedOutside = 0;
    std::set<uint32_t> colours;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const size_t i = 4 * static_cast<size_t>(y * 256 + x);
            const bool inPanel = y >= 256 - 207;
            if (!inPanel) {
                changedOutside +=
                    with[i] != without[i] || with[i + 1] != without[i + 1] || with[i + 2] != without[i + 2];
                continue;
            }
            dark += with[i] < 90 && with[i + 1] < 90 && with[i + 2] < 90;
            bright += with[i] > 200 && with[i + 1] > 200 && with[i + 2] > 200;
            if (y >= 256 - 64) {  // the graph's band
                colours.insert(static_cast<uint32_t>(with[i] >> 4) << 8 | static_cast<uint32_t>(with[i + 1] >> 4) << 4 |
                               static_cast<uint32_t>(with[i + 2] >> 4));
            }
        }
    }
    EXPECT_EQ(changedOutside, 0);
    EXPECT_GT(dark, 256 * 207 / 2) << "the panel's dark ground";
    EXPECT_GT(bright, 200) << "the text, white over the panel";
    EXPECT_GE(colours.size(), 5u) << "bars in the phases' colours";
}

// One unit of the panel is a whole number of pixels at the view's density.
TEST_F(FrameStatsTest, ThePanelIsLaidOutAtTheScreensDensity) {
    struct Case {
        float pixelsPerPoint;
        int density;
    };
    const Case cases[] = {{1.0f, 1}, {2.0f, 2}, {3.0f, 3}, {0.5f, 1}, {2.4f, 2}};
    wktest::FixtureHostView* view = static_cast<wktest::FixtureHostView*>(director->getOpenGLView());
    WKStatsOverlay* overlay = WKStatsOverlay::create();
    ASSERT_NE(overlay, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixelsPerPoint);
        view->setPixelsPerPoint(c.pixelsPerPoint);
        overlay->refresh(true);
        EXPECT_EQ(overlay->getDensity(), c.density);
        EXPECT_NEAR(overlay->getPanelSize().width * c.pixelsPerPoint, WKStatsOverlay::kPanelUnitsWide * c.density,
                    1e-3);
    }
    view->setPixelsPerPoint(1.0f);
}

// The state of the moment: textures and their memory, render textures.
TEST_F(FrameStatsTest, TheReportCountsTexturesAndRenderTextures) {
    const WKFrameStatsReport before = director->getFrameStats();
    WKRenderTexture* target = WKRenderTexture::create(16, 8);
    ASSERT_NE(target, nullptr);
    // Wider than a picture an atlas page takes, and half transparent, so
    // it keeps a texture of its own at 4 bytes a pixel.
    std::vector<unsigned char> rgba(300 * 10 * 4, 128);
    WKImage* image = new WKImage();
    ASSERT_TRUE(image->initWithImageData(rgba.data(), static_cast<int>(rgba.size()), WKImage::kFmtRawData, 300, 10, 8));
    WKTexture2D* texture = WKTextureCache::sharedTextureCache()->addImageWithKey(image, "frame-stats-300x10");
    image->release();
    ASSERT_NE(texture, nullptr);
    ASSERT_FALSE(texture->isInAtlasPage());
    const WKFrameStatsReport after = director->getFrameStats();
    EXPECT_EQ(after.state.renderTextures, before.state.renderTextures + 1);
    EXPECT_EQ(after.state.textures, before.state.textures + 1);
    EXPECT_EQ(after.state.textureBytes, before.state.textureBytes + 300 * 10 * 4);
    EXPECT_EQ(after.state.residentBytes, -1) << "no platform reader in this test";
}

// Chrome's trace event format: each drawn frame one complete event with its
// phases inside it and summing to it; at its bound the trace stops, whole.
TEST_F(FrameStatsTest, ATraceHoldsEachFrameWithItsPhasesInside) {
    WorkNode* node = runWorkScene();
    node->updateSeconds = 0.002;
    WKFrameTrace trace;
    ASSERT_TRUE(trace.start());
    for (int i = 0; i < 4; ++i) {
        frame();
    }
    WKFrameStats::noteWork("save", "saves", s_wall, s_wall + 0.003, 1);
    frame();
    trace.stop();
    frame();  // not recorded
    const std::string json = trace.json();
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(json.c_str()).HasParseError()) << json;
    const rapidjson::Value& events = doc["traceEvents"];
    ASSERT_TRUE(events.IsArray());
    int frames = 0, phases = 0, saves = 0;
    double frameStart = 0, frameEnd = 0, phaseSum = 0, phaseEnd = 0;
    for (const rapidjson::Value& e : events.GetArray()) {
        const std::string name = e["name"].GetString();
        if (std::string(e["ph"].GetString()) != "X") {
            continue;
        }
        const double ts = e["ts"].GetDouble();
        const double dur = e["dur"].GetDouble();
        if (name == "frame") {
            if (frames > 0) {
                EXPECT_NEAR(phaseSum, frameEnd - frameStart, 0.05 * (frameEnd - frameStart));
            }
            ++frames;
            frameStart = ts;
            frameEnd = ts + dur;
            phaseSum = 0;
            phaseEnd = ts;
            EXPECT_EQ(e["args"]["draws"].GetUint(), 3u);
        } else if (name == "save") {
            ++saves;
            EXPECT_EQ(e["tid"].GetInt(), 1);
        } else {
            ++phases;
            EXPECT_NEAR(ts, phaseEnd, 1e-3) << name << ": each phase starts where the one before ended";
            phaseEnd = ts + dur;
            EXPECT_GE(ts, frameStart - 1e-6) << name;
            EXPECT_LE(ts + dur, frameEnd + 1e-3) << name;
            phaseSum += dur;
        }
    }
    EXPECT_NEAR(phaseSum, frameEnd - frameStart, 0.05 * (frameEnd - frameStart));
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(phases, 5 * kWKFramePhaseCount);
    EXPECT_EQ(saves, 1);

    WKFrameTrace bounded;
    bounded.setMostBytes(4000);
    ASSERT_TRUE(bounded.start());
    LogCapture log;
    for (int i = 0; i < 20; ++i) {
        frame();
    }
    EXPECT_TRUE(bounded.isFull());
    EXPECT_LT(bounded.frames(), 20u);
    EXPECT_EQ(log.count("the trace reached its limit of 4000 bytes"), 1u);
    const std::string cut = bounded.json();
    rapidjson::Document cutDoc;
    EXPECT_FALSE(cutDoc.Parse(cut.c_str()).HasParseError());
}

// The trace that records is the one the page's save call finds; on the
// desktop there is no page to hand it to, which one line says.
TEST_F(FrameStatsTest, ATraceIsFoundWhileItRecordsAndNeedsAPageToDownload) {
    EXPECT_EQ(WKFrameTrace::recording(), nullptr);
    WKFrameTrace trace;
    ASSERT_TRUE(trace.start());
    EXPECT_EQ(WKFrameTrace::recording(), &trace);
    frame();
    LogCapture log;
    EXPECT_FALSE(trace.saveForDownload("../t.json"));
    EXPECT_EQ(log.count("cannot hand the trace over as the download \"t.json\": the program runs in no web page"), 1u);
    EXPECT_TRUE(trace.isRecording());
    trace.stop();
    EXPECT_EQ(WKFrameTrace::recording(), nullptr);
}
