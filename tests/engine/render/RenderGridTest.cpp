/*
 * Checks that a grid sends drawing into an off-screen texture between beforeDraw() and
 * afterDraw(), then puts GL and the matrices back. A host-sized texture is attached to a grabber
 * and both are handed to the grid; afterDraw() returns to the default framebuffer and calls
 * blit(), which two test grids override to look at the state or the pixels. The first test calls
 * the hooks by hand, the second lets a director frame do it. The texture stays the test's own to
 * delete.
 */
#include <gtest/gtest.h>

#include "engine/base/WKPoolManager.h"
#include "engine/director/WKDirector.h"
#include "engine/nodes/WKCamera.h"
#include "engine/nodes/WKNode.h"
#include "engine/platform/WKGL.h"
#include "engine/render/WKGrabber.h"
#include "engine/render/WKGridBase.h"
#include "engine/render/wkDrawingPrimitives.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/nodes/WKScene.h"
#include "engine/sprites/WKSprite.h"
#include "engine/textures/WKTexture2D.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/GLTestHost.h"
#include "engine/wickmath/wickmath.h"

using namespace wick;

namespace {

GLint glInteger(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Records what GL looks like when the grid is asked to draw its texture.
class RecordingGrid : public WKGridBase {
public:
    // Runs inside afterDraw(). The fields start at -1, which no binding can equal, so a blit that
    // never happened cannot pass.
    void blit() override {
        ++blits;
        boundTexture = glInteger(GL_TEXTURE_BINDING_2D);
        framebuffer = glInteger(GL_FRAMEBUFFER_BINDING);
    }
    int blits = 0;
    GLint boundTexture = -1;
    GLint framebuffer = -1;
};

// An empty RGBA texture of the host's size, for a grid to grab into.
GLuint hostSizedTexture(const GLHost* host) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    wkGLBindTexture2D(texture);
    // Null data reserves storage without filling it. With the host's size, one texel stands for
    // one screen pixel.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, host->width(), host->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    wkGLBindTexture2D(0);
    return texture;
}

bool sameMatrix(const wmMat4& a, const wmMat4& b) {
    // The comparison is exact, so a matrix that comes back with even a rounding difference counts
    // as changed.
    for (int i = 0; i < 16; ++i) {
        if (a.mat[i] != b.mat[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

TEST(RenderGrid, HooksRedirectDrawingIntoTheGridTextureAndRestoreEverything) {
    WK_REQUIRE_GL(host);
    glBindFramebuffer(GL_FRAMEBUFFER, host->defaultFramebuffer());
    WKDirector* director = WKDirector::sharedDirector();
    wktest::StubEGLView* view = new wktest::StubEGLView(host);
    director->setOpenGLView(view);
    director->setProjection(kWKDirectorProjection3D);
    // Copies taken before the hooks run; beforeDraw() changes the matrices and afterDraw() has to
    // bring these back.
    wmMat4 projection3D;
    wmMat4 modelView3D;
    wmGLGetMatrix(WM_GL_PROJECTION, &projection3D);
    wmGLGetMatrix(WM_GL_MODELVIEW, &modelView3D);
    // The grab clears to transparent black, so a colour unlike it shows whether the clear value is
    // restored.
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);

    const GLuint texture = hostSizedTexture(host);

    WKGrabber* grabber = new WKGrabber();
    ASSERT_TRUE(grabber->init());
    ASSERT_TRUE(grabber->grab(texture));
    RecordingGrid* grid = new RecordingGrid();
    grid->setGrabber(grabber, texture);
    // The grid keeps its own reference, which is why the grabber can still be asked for its
    // framebuffer below.
    grabber->release();

    grid->beforeDraw();
    EXPECT_EQ(glInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(grabber->getFramebuffer()));
    // Grabbed at one unit per pixel: a rectangle lands where its coordinates say.
    wkGLBlendFunc(GL_ONE, GL_ZERO);
    wkDrawSolidRect(WKPoint(10, 10), WKPoint(50, 50), wkColor4F{1, 0, 0, 1});
    // Pixels read as red, green, blue, alpha from the highest byte down, so opaque red is
    // 0xFF0000FF. The point 30, 30 lies inside the rectangle and 100, 100 outside it.
    EXPECT_EQ(host->readPixel(30, 30), 0xFF0000FFu);
    EXPECT_EQ(host->readPixel(100, 100), 0x00000000u);  // cleared to transparent black

    // A null target is accepted: no camera is applied, so the model-view must come back exactly.
    grid->afterDraw(nullptr);
    EXPECT_EQ(glInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(host->defaultFramebuffer()));
    GLfloat clear[4] = {0, 0, 0, 0};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.25f);
    EXPECT_FLOAT_EQ(clear[2], 0.75f);
    EXPECT_EQ(director->getProjection(), kWKDirectorProjection3D);
    wmMat4 projectionAfter;
    wmMat4 modelViewAfter;
    wmGLGetMatrix(WM_GL_PROJECTION, &projectionAfter);
    wmGLGetMatrix(WM_GL_MODELVIEW, &modelViewAfter);
    EXPECT_TRUE(sameMatrix(projectionAfter, projection3D));
    EXPECT_TRUE(sameMatrix(modelViewAfter, modelView3D));
    EXPECT_EQ(grid->blits, 1);
    EXPECT_EQ(grid->boundTexture, static_cast<GLint>(texture));
    EXPECT_EQ(grid->framebuffer, static_cast<GLint>(host->defaultFramebuffer()));

    // A target whose camera moved is looked at through it.
    WKNode* target = WKNode::create();
    target->getCamera()->setEye(0, 0, 5);
    grid->beforeDraw();
    grid->afterDraw(target);
    wmGLGetMatrix(WM_GL_MODELVIEW, &modelViewAfter);
    EXPECT_FALSE(sameMatrix(modelViewAfter, modelView3D));
    EXPECT_EQ(grid->blits, 2);

    grid->release();
    wkGLDeleteTexture(texture);
    wktest::purgeDirector();
    // The director was given this view, so it is purged before the view is deleted.
    delete view;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace {

// Reads, when asked to draw, what was grabbed into its texture at a point.
class GrabReadingGrid : public WKGridBase {
public:
    GrabReadingGrid(GLHost* host, int x, int y) : m_host(host), m_x(x), m_y(y) {}
    void blit() override {
        // readPixel reads the bound framebuffer, so the grabber's is bound for the read and the
        // earlier one is put back afterwards.
        const GLint framebuffer = glInteger(GL_FRAMEBUFFER_BINDING);
        wkGLBindFramebuffer(GL_FRAMEBUFFER, m_pGrabber->getFramebuffer());
        grabbed = m_host->readPixel(m_x, m_y);
        wkGLBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    }
    // Starts as transparent black, so a frame that never reaches blit() fails the check for red.
    uint32_t grabbed = 0;

private:
    GLHost* m_host;
    int m_x;
    int m_y;
};

}  // namespace

using RenderGridFrame = DirectorTestEnv;

// Plain sprites inside a node with a grid are held back like any others, and
// still land in the grid's texture, not on the screen behind it.
TEST_F(RenderGridFrame, PlainSpritesInsideANodeWithAGridLandInItsTexture) {
    const GLuint texture = hostSizedTexture(host);
    WKGrabber* grabber = new WKGrabber();
    ASSERT_TRUE(grabber->init());
    ASSERT_TRUE(grabber->grab(texture));
    GrabReadingGrid* grid = new GrabReadingGrid(host, 64, 64);
    grid->setGrabber(grabber, texture);
    grabber->release();
    // Here the frame drives the hooks and not the test, so the grid is switched on first.
    grid->setActive(true);

    const uint8_t red[4] = {0xFF, 0x00, 0x00, 0xFF};
    WKTexture2D* redTexture = new WKTexture2D();
    redTexture->initWithData(red, kWKTexture2DPixelFormat_RGBA8888, 1, 1, WKSize(1, 1));
    redTexture->autorelease();
    WKSprite* sprite = WKSprite::createWithTexture(redTexture);
    sprite->setPosition(WKPoint(64, 64));
    // A 1x1 texture at scale 16 covers 16 by 16 units, so the probe does not hang on hitting a
    // single pixel.
    sprite->setScale(16.0f);
    WKNode* node = WKNode::create();
    node->addChild(sprite);
    node->setGrid(grid);
    // The node now keeps the grid alive, and the scene keeps the node, so grid can still be read
    // after the frame.
    grid->release();
    WKScene* scene = WKScene::create();
    scene->addChild(node);
    director->runWithScene(scene);
    director->setProjection(kWKDirectorProjection2D);
    frame();

    // Red here means the held-back sprite was drawn before the grid let go of its framebuffer.
    // Drawn any later, it would have shown up on the screen, which is checked next for opaque
    // black.
    EXPECT_EQ(grid->grabbed, 0xFF0000FFu);
    // The grid draws nothing back here, so nothing shows on the screen.
    EXPECT_EQ(host->readPixel(64, 64), 0x000000FFu);
    wkGLDeleteTexture(texture);
}
