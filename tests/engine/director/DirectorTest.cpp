/*
 * Drives a real director frame by frame against a test clock and a host surface, then checks scene
 * life cycle, delta times, drawn pixels and reference counts. Recording scenes write their calls
 * into the fixture's event list, while quad nodes put known colours on the surface for the tests
 * to read back. Scene changes are only requested by the run and replace calls; the next frame
 * carries them out, after that frame's scheduled updates and before its drawing. A newly run scene
 * is therefore drawn in its first frame but gets its first delta in the second, and the expected
 * counts build on this.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/WKActionManager.h"
#include "engine/base/WKConfiguration.h"
#include "engine/director/WKDirector.h"
#include "engine/director/WKFrameStats.h"
#include "engine/director/WKScheduler.h"
#include "engine/nodes/WKNode.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/WKGL.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/render/wkStreamVertices.h"
#include "tests/support/DirectorTestEnv.h"
#include "engine/wickmath/wickmath.h"

using namespace wick;

namespace {

// A scene root that records its life-cycle calls and per-frame updates.
class RecordingScene : public WKScene {
public:
    // The event list is borrowed. Two scenes can share it, which lets a test check the order of
    // calls across scenes, and it has to outlive the scenes that still write to it.
    RecordingScene(const char* name, std::vector<std::string>* events) : m_name(name), m_events(events) {}

    // Records before passing the call on, so the entry comes ahead of whatever the base call sets
    // off. The base call must stay: entering is what resumes an update scheduled while the scene
    // was not running.
    void onEnter() override {
        record("onEnter");
        WKNode::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        record("onEnterTransitionDidFinish");
        WKNode::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        record("onExitTransitionDidStart");
        WKNode::onExitTransitionDidStart();
    }
    void onExit() override {
        record("onExit");
        WKNode::onExit();
    }
    void cleanup() override {
        record("cleanup");
        WKNode::cleanup();
    }
    // Keeps the deltas themselves, not a count, so a test can tell a missed update from one that
    // came with the wrong time.
    void update(float dt) override {
        deltas.push_back(dt);
        WKNode::update(dt);
    }
    void draw() override { ++draws; }
    // Target for a timer made with schedule(), counted apart from update() so that both kinds of
    // scheduling can be checked on one scene.
    void tick(float dt) { ++ticks; }

    std::vector<float> deltas;
    int draws = 0;
    int ticks = 0;

private:
    // Joins scene and call with a dot: scene "s" entering gives "s.onEnter", the form the expected
    // lists use.
    void record(const char* what) { m_events->push_back(m_name + "." + what); }
    std::string m_name;
    std::vector<std::string>* m_events;
};

// Fills its content rectangle with one colour through the matrix stacks.
class QuadNode : public WKNode {
public:
    QuadNode(float r, float g, float b) : m_r(r), m_g(g), m_b(b) {}

    // The program is built at the first draw, when a GL context is there to build it in, and is
    // then shared by the quads whatever their colour, since colour and matrix are uniforms set at
    // each draw.
    void draw() override {
        static GLuint s_program = buildProgram();
        wkGLUseProgram(s_program);
        wmMat4 projection;
        wmMat4 modelView;
        wmMat4 mvp;
        wmGLGetMatrix(WM_GL_PROJECTION, &projection);
        wmGLGetMatrix(WM_GL_MODELVIEW, &modelView);
        // The shader multiplies u_mvp by the position, so the projection goes on the left: a
        // vertex passes through the model-view matrix first.
        wmMat4Multiply(&mvp, &projection, &modelView);
        glUniformMatrix4fv(glGetUniformLocation(s_program, "u_mvp"), 1, GL_FALSE, mvp.mat);
        glUniform4f(glGetUniformLocation(s_program, "u_color"), m_r, m_g, m_b, 1.0f);
        wkGLEnableVertexAttribs(kWKVertexAttribFlag_Position);
        const WKSize size = getContentSize();
        // Strip order: bottom left, bottom right, top left, top right. The two triangles share the
        // diagonal; listing the corners around the edge instead would leave part of the rectangle
        // unfilled.
        const GLfloat vertices[] = {0, 0, size.width, 0, 0, size.height, size.width, size.height};
        // The vertices must be streamed before the attribute pointer is set, because the pointer
        // is given as offset 0 into the buffer and not as the address of this array.
        wick::wkStreamVertices(vertices, sizeof(vertices));
        glVertexAttribPointer(kWKVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, wick::wkBufferOffset(0));
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // glDrawArrays is called directly here, so the draw has to be counted by hand; the draw
        // counter test relies on one quad adding exactly 1.
        WK_INCREMENT_GL_DRAWS(1);
    }

private:
    static GLuint compile(GLenum type, const char* source) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    }
    static GLuint buildProgram() {
        GLuint program = glCreateProgram();
        GLuint vs = compile(GL_VERTEX_SHADER,
                            "attribute vec4 a_position; uniform mat4 u_mvp;"
                            "void main() { gl_Position = u_mvp * a_position; }");
        GLuint fs = compile(GL_FRAGMENT_SHADER,
                            "precision mediump float; uniform vec4 u_color;"
                            "void main() { gl_FragColor = u_color; }");
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        // An attribute location takes effect only at link time, so this has to come before
        // glLinkProgram; otherwise the linker could put a_position at another index than the one
        // draw() enables.
        glBindAttribLocation(program, kWKVertexAttrib_Position, "a_position");
        glLinkProgram(program);
        // Deleting an attached shader only marks it: GL keeps it until the program no longer uses
        // it, so the program stays usable.
        glDeleteShader(vs);
        glDeleteShader(fs);
        return program;
    }
    float m_r, m_g, m_b;
};

// Draws only where the stencil is still 0, and marks where it drew.
class StencilMarkingQuadNode : public QuadNode {
public:
    StencilMarkingQuadNode() : QuadNode(1, 0, 0) {}

    // The stencil test passes where the value is 0, and a pass raises it to 1. A second draw over
    // the same pixels is therefore rejected unless the stencil was cleared in between.
    void draw() override {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, 0, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        QuadNode::draw();
        // Puts back GL's default stencil operation and function, so that the marking state does
        // not reach later drawing that turns the stencil test on.
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glStencilFunc(GL_ALWAYS, 0, 0xff);
        glDisable(GL_STENCIL_TEST);
    }
};

// Colours are packed as red, green, blue, alpha from the highest byte down, so opaque black still
// has 0xff in its lowest byte.
const uint32_t kBlack = 0x000000ff;
const uint32_t kRed = 0xff0000ff;
const uint32_t kGreen = 0x00ff00ff;

class DirectorTest : public DirectorTestEnv {
protected:
    // The caller owns the reference that comes with new and must release it. Holding it lets a
    // test read the scene's counters and retain count after the director has let go.
    RecordingScene* makeScene(const char* name) { return new RecordingScene(name, &events); }

    std::vector<std::string> events;
};

}  // namespace

TEST_F(DirectorTest, SharedDirectorIsMadeOnceWithItsScheduler) {
    EXPECT_EQ(WKDirector::sharedDirector(), director);
    EXPECT_NE(director->getScheduler(), nullptr);
    ASSERT_NE(director->getActionManager(), nullptr);
    // Held by the director, by its scheduled update, and by each of the three
    // statistics labels the director builds when it is given its surface.
    EXPECT_EQ(director->getActionManager()->retainCount(), 5u);
    EXPECT_EQ(director->getClassTypeInfo(), director->getClassTypeInfo());
    EXPECT_NE(director->getClassTypeInfo(), 0u);
    // Configuration defaults: 60 frames per second, 3-D projection, no stats.
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(director->getProjection(), kWKDirectorProjection3D);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_EQ(director->getWinSize().width, 256.0f);
    EXPECT_EQ(director->getWinSizeInPixels().height, 256.0f);
    EXPECT_EQ(director->getContentScaleFactor(), 1.0f);
    // Input dispatch is made with the director.
    EXPECT_NE(director->getTouchDispatcher(), nullptr);
    EXPECT_NE(director->getKeypadDispatcher(), nullptr);
    EXPECT_NE(director->getAccelerometer(), nullptr);
}

// Three frames give three draws but only two deltas: the 0.1 of the first frame is spent before
// the scene enters, leaving 0.25 and 0.5.
TEST_F(DirectorTest, RunningASceneEntersItOnceAndFeedsItTheDeltas) {
    RecordingScene* scene = makeScene("s");
    scene->scheduleUpdate();  // paused until the scene enters
    director->runWithScene(scene);
    EXPECT_EQ(director->getRunningScene(), nullptr);  // switched at the next frame

    frame(0.1);
    EXPECT_EQ(director->getRunningScene(), scene);
    EXPECT_EQ(events, (std::vector<std::string>{"s.onEnter", "s.onEnterTransitionDidFinish"}));
    // The creator, the scene stack, the running scene and the scheduled update.
    EXPECT_EQ(scene->retainCount(), 4u);
    // The update ran before the switch, while the scene was still paused.
    EXPECT_TRUE(scene->deltas.empty());
    EXPECT_EQ(scene->draws, 1);

    frame(0.25);
    frame(0.5);
    EXPECT_EQ(events.size(), 2u);
    ASSERT_EQ(scene->deltas.size(), 2u);
    EXPECT_FLOAT_EQ(scene->deltas[0], 0.25f);
    EXPECT_FLOAT_EQ(scene->deltas[1], 0.5f);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.5f);
    EXPECT_EQ(scene->draws, 3);
    EXPECT_EQ(director->getTotalFrames(), 3u);
    scene->release();
}

TEST_F(DirectorTest, PausedDrawsWithoutUpdatingAndResumeMeasuresFromTheResume) {
    RecordingScene* scene = makeScene("s");
    scene->schedule(schedule_selector(RecordingScene::tick), 0.0f);
    scene->scheduleUpdate();
    director->runWithScene(scene);
    frame();
    frame();
    // Two frames, one delta: the scene entered in the first and was updated in the second.
    ASSERT_EQ(scene->deltas.size(), 1u);
    const int ticksBefore = scene->ticks;

    director->pause();
    // If it did, the saved interval would become the paused 0.25, and resume would restore that in
    // place of 1/60.
    director->pause();  // a second pause must not overwrite the saved interval
    EXPECT_TRUE(director->isPaused());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.25);
    for (int i = 0; i < 4; ++i) {
        frame(0.25);
    }
    EXPECT_EQ(scene->deltas.size(), 1u);
    EXPECT_EQ(scene->ticks, ticksBefore);
    EXPECT_EQ(scene->draws, 6);  // still drawn

    // Resume has to restart the time measurement; otherwise the next delta would be about 30.02
    // seconds instead of 0.02.
    clock.advance(30.0);  // a long time in the background
    director->resume();
    EXPECT_FALSE(director->isPaused());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(director->getDeltaTime(), 0.0f);
    frame(0.02);
    ASSERT_EQ(scene->deltas.size(), 2u);
    EXPECT_FLOAT_EQ(scene->deltas[1], 0.02f);
    EXPECT_GT(scene->ticks, ticksBefore);
    scene->release();
}

TEST_F(DirectorTest, ClockRunningBackwardsGivesZeroDelta) {
    RecordingScene* scene = makeScene("s");
    scene->scheduleUpdate();
    director->runWithScene(scene);
    frame();
    clock.set(clock.now() - 5.0);
    // The loop is run directly, with no time added, so it sees the clock exactly 5 seconds back.
    // The next delta of 0.1 shows that measuring goes on from the earlier time and does not wait
    // for the clock to catch up.
    director->mainLoop();
    frame(0.1);
    ASSERT_EQ(scene->deltas.size(), 2u);
    EXPECT_EQ(scene->deltas[0], 0.0f);
    EXPECT_FLOAT_EQ(scene->deltas[1], 0.1f);
    scene->release();
}

TEST_F(DirectorTest, StoppedLoopDoesNothingAndStartMeasuresFromTheStart) {
    RecordingScene* scene = makeScene("s");
    scene->scheduleUpdate();
    director->runWithScene(scene);
    frame();
    const unsigned int presents = host->presentCount();

    static_cast<WKDisplayLinkDirector*>(director)->stopAnimation();
    frame();
    frame();
    EXPECT_EQ(host->presentCount(), presents);
    EXPECT_EQ(scene->draws, 1);

    // Neither these 10 seconds nor the two stopped frames may show up in a delta: after the start
    // the scene sees only 0.05, its first update.
    clock.advance(10.0);
    director->startAnimation();
    frame(0.05);
    EXPECT_EQ(host->presentCount(), presents + 1);
    ASSERT_EQ(scene->deltas.size(), 1u);
    EXPECT_FLOAT_EQ(scene->deltas[0], 0.05f);
    scene->release();
}

TEST_F(DirectorTest, FramesAreDrawnThroughTheHostAndScenesSwitchAtTheNextFrame) {
    RecordingScene* first = makeScene("first");
    QuadNode* red = new QuadNode(1, 0, 0);
    // The quad covers 64 to 192 on both axes, so (128, 128) and (100, 150) fall inside it while
    // (10, 10) and (250, 128) fall outside.
    red->setPosition(WKPoint(64, 64));
    red->setContentSize(WKSize(128, 128));
    first->addChild(red);
    red->release();
    first->schedule(schedule_selector(RecordingScene::tick), 0.0f);

    director->runWithScene(first);
    const unsigned int presents = host->presentCount();
    frame();
    EXPECT_EQ(host->presentCount(), presents + 1);
    EXPECT_EQ(host->readPixel(128, 128), kRed);
    EXPECT_EQ(host->readPixel(100, 150), kRed);
    EXPECT_EQ(host->readPixel(10, 10), kBlack);
    EXPECT_EQ(host->readPixel(250, 128), kBlack);

    RecordingScene* second = makeScene("second");
    QuadNode* green = new QuadNode(0, 1, 0);
    green->setContentSize(WKSize(256, 128));  // the bottom half
    second->addChild(green);
    green->release();
    director->replaceScene(second);
    EXPECT_TRUE(director->isSendCleanupToScene());
    // Still one: the new scene takes the old one's place on the stack at once, although the old
    // one goes on running until the next frame.
    EXPECT_EQ(director->getSceneCount(), 1u);
    // The stack let go; still running, and its timer holds it.
    EXPECT_EQ(first->retainCount(), 3u);

    events.clear();
    frame();
    // The old scene is ended completely, cleanup included, before the new one enters, so the two
    // never run at the same time.
    EXPECT_EQ(events, (std::vector<std::string>{"first.onExitTransitionDidStart", "first.onExit",
                                                "first.cleanup", "second.onEnter",
                                                "second.onEnterTransitionDidFinish"}));
    EXPECT_EQ(director->getRunningScene(), second);
    EXPECT_EQ(first->retainCount(), 1u);
    // Row 10 is in the green half and row 200 is not: pixel rows count upwards from the bottom, as
    // node positions do.
    EXPECT_EQ(host->readPixel(128, 10), kGreen);
    EXPECT_EQ(host->readPixel(128, 200), kBlack);

    // Cleanup stopped the old scene's timer for good.
    const int ticks = first->ticks;
    // Entering by hand would resume a timer that was merely paused. The unchanged tick count thus
    // shows that cleanup removed it, and the onExit below balances this call.
    first->onEnter();
    frame();
    EXPECT_EQ(first->ticks, ticks);
    first->onExit();

    first->release();
    second->release();
}

// Whatever a frame left in the stencil buffer is gone at the next one.
TEST_F(DirectorTest, EveryFrameStartsFromAClearedStencil) {
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    // Without stencil bits GL lets the stencil test pass everywhere, and the loop below would
    // succeed without proving anything.
    ASSERT_GT(stencilBits, 0);
    RecordingScene* scene = makeScene("s");
    StencilMarkingQuadNode* quad = new StencilMarkingQuadNode();
    quad->setContentSize(WKSize(256, 256));
    scene->addChild(quad);
    quad->release();
    director->runWithScene(scene);
    // One frame is not enough: the first marks the pixels with 1, and only from the second on
    // would a stencil left uncleared reject the quad and show black.
    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_EQ(host->readPixel(128, 128), kRed) << "frame " << i;
    }
    scene->release();
}

TEST_F(DirectorTest, ReplaceSceneWithoutARunningSceneOnlyLogs) {
    RecordingScene* scene = makeScene("s");
    // A refused scene leaves no trace: the stack stays empty, no cleanup is asked for, and the
    // caller's reference remains the only one.
    director->replaceScene(scene);
    director->replaceScene(nullptr);
    EXPECT_EQ(director->getSceneCount(), 0u);
    EXPECT_FALSE(director->isSendCleanupToScene());
    frame();
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(scene->retainCount(), 1u);
    EXPECT_EQ(host->readPixel(128, 128), kBlack);
    scene->release();
}

TEST_F(DirectorTest, FrameDrainsTheAutoreleasePool) {
    RecordingScene* scene = makeScene("s");
    director->runWithScene(scene);
    frame();
    WKNode* made = WKNode::create();  // autoreleased, as during a frame
    // This reference keeps the node alive when the pool gives up its own, so the count can still
    // be read after the frame: 2 before, 1 after.
    made->retain();
    EXPECT_EQ(made->retainCount(), 2u);
    frame();
    EXPECT_EQ(made->retainCount(), 1u);
    made->release();
    scene->release();
}

TEST_F(DirectorTest, ConvertToGLFollowsTheProjection) {
    // 3-D: the centre is exact; the corners are a little off because the
    // eye distance uses 1.1566 rather than 2 tan 30.
    WKPoint p = director->convertToGL(WKPoint(128, 128));
    EXPECT_NEAR(p.x, 128.0f, 1e-3f);
    EXPECT_NEAR(p.y, 128.0f, 1e-3f);
    // Screen y runs down and GL y runs up, so the top left corner lands near (0.2, 255.8). The
    // tolerance of 0.05 is tight enough to tell this from an exact (0, 256).
    p = director->convertToGL(WKPoint(0, 0));
    EXPECT_NEAR(p.x, 0.0008f * 256, 0.05f);
    EXPECT_NEAR(p.y, 0.9992f * 256, 0.05f);
    EXPECT_NE(p.y, 256.0f);

    director->setProjection(kWKDirectorProjection2D);
    EXPECT_EQ(director->getProjection(), kWKDirectorProjection2D);
    wmMat4 projection;
    wmGLGetMatrix(WM_GL_PROJECTION, &projection);
    wmVec3 corner;
    wmVec3 clip;
    // In 2-D one unit is one point of the 256-point window, so its far corner must land exactly on
    // the clip edge at 1.
    wmVec3Fill(&corner, 256, 256, 0);
    wmVec3TransformCoord(&clip, &corner, &projection);
    EXPECT_FLOAT_EQ(clip.x, 1.0f);
    EXPECT_FLOAT_EQ(clip.y, 1.0f);
    // Only y is flipped: 20 from the top is 256 - 20 = 236 from the bottom.
    p = director->convertToGL(WKPoint(10, 20));
    EXPECT_NEAR(p.x, 10.0f, 1e-3f);
    EXPECT_NEAR(p.y, 236.0f, 1e-3f);

    // A custom projection leaves the stacks alone.
    director->setProjection(kWKDirectorProjectionCustom);
    wmMat4 after;
    wmGLGetMatrix(WM_GL_PROJECTION, &after);
    EXPECT_EQ(after.mat[0], projection.mat[0]);
}

TEST_F(DirectorTest, TheDrawCounterIsTheFramesWithOrWithoutStatistics) {
    RecordingScene* scene = makeScene("s");
    QuadNode* quad = new QuadNode(1, 1, 1);
    quad->setContentSize(WKSize(8, 8));
    scene->addChild(quad);
    quad->release();
    director->runWithScene(scene);

    // A stale value planted on purpose: without the reset the one quad would bring the counter to
    // 8 and then 9, not 1.
    g_uNumberOfDraws = 7;
    frame();
    frame();
    // Set back at each frame's start whether statistics show or not.
    EXPECT_EQ(g_uNumberOfDraws, 1u);
    EXPECT_EQ(WKFrameStats::lastFrame().draws, 1u);

    director->setDisplayStats(true);
    frame();
    // The labels' draws come after the frame's figures were taken.
    EXPECT_EQ(WKFrameStats::lastFrame().draws, 1u);
    EXPECT_GT(g_uNumberOfDraws, 1u);
    // A second frame with statistics showing proves that the label draws of the frame before are
    // not carried into the new figures.
    frame();
    EXPECT_EQ(WKFrameStats::lastFrame().draws, 1u);
    scene->release();
}

TEST_F(DirectorTest, PurgeEndsTheSceneAndMakesWayForANewDirector) {
    RecordingScene* scene = makeScene("s");
    scene->scheduleUpdate();
    director->runWithScene(scene);
    frame();
    frame();
    events.clear();

    director->end();
    // The loop gets one more turn after end() before the results are checked.
    director->mainLoop();
    EXPECT_EQ(events, (std::vector<std::string>{"s.onExitTransitionDidStart", "s.onExit", "s.cleanup"}));
    // The stack, the running scene and the scheduler all let go.
    EXPECT_EQ(scene->retainCount(), 1u);

    // The fixture's pointer has to be replaced, since the lines below go through it, and the new
    // director needs a surface of its own before it can draw. Its frame count starts again at 0.
    director = WKDirector::sharedDirector();
    attachHostView();
    EXPECT_EQ(director->getTotalFrames(), 0u);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    frame();
    EXPECT_EQ(director->getTotalFrames(), 1u);
    scene->release();
}
