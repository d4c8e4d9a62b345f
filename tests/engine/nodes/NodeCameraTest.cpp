/*
 * Checks how a camera's eye position becomes a model-view matrix, first with the camera alone and
 * then through the node that owns it. Each test runs on its own pushed and reset level of the
 * model-view stack, so a matrix read back holds just what the test multiplied in. Whole matrices
 * are compared element by element; the camera about an anchor is judged by where two points land.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "engine/base/WKPoolManager.h"
#include "engine/nodes/WKCamera.h"
#include "engine/nodes/WKNode.h"
#include "engine/wickmath/wickmath.h"

using namespace wick;

namespace {

class NodeCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        wmGLMatrixMode(WM_GL_MODELVIEW);
        wmGLPushMatrix();
        wmGLLoadIdentity();
    }
    void TearDown() override {
        wmGLMatrixMode(WM_GL_MODELVIEW);
        wmGLPopMatrix();
        WKPoolManager::sharedPoolManager()->pop();
    }

    static wmMat4 modelView() {
        wmMat4 m;
        wmGLGetMatrix(WM_GL_MODELVIEW, &m);
        return m;
    }
};

void expectMatrix(const wmMat4& m, const wmMat4& e) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(m.mat[i], e.mat[i], 1e-5f) << "element " << i;
    }
}

}  // namespace

TEST_F(NodeCameraTest, FreshCameraLeavesTheModelViewUnchanged) {
    WKCamera* camera = new WKCamera();
    EXPECT_FALSE(camera->isDirty());
    float x, y, z;
    camera->getEye(&x, &y, &z);
    EXPECT_EQ(z, FLT_EPSILON);

    wmGLTranslatef(3, 4, 5);
    // A translation is put in first, so a locate() that reset the matrix instead of leaving it
    // alone would show.
    const wmMat4 before = modelView();
    camera->locate();
    expectMatrix(modelView(), before);
    camera->release();
}

TEST_F(NodeCameraTest, MovedCameraAppliesItsLookAtUntilRestored) {
    WKCamera* camera = new WKCamera();
    // Looking down -z from z = 10: a view translation by -10 in z.
    camera->setEye(0, 0, 10);
    EXPECT_TRUE(camera->isDirty());
    camera->locate();
    EXPECT_FALSE(camera->isDirty());
    wmMat4 expected;
    wmMat4Translation(&expected, 0, 0, -10);
    expectMatrix(modelView(), expected);

    camera->restore();
    wmGLLoadIdentity();
    camera->locate();
    wmMat4Identity(&expected);
    expectMatrix(modelView(), expected);
    camera->release();
}

TEST_F(NodeCameraTest, NodeMakesOneCameraAndAppliesItAboutItsAnchor) {
    WKNode* node = WKNode::create();
    WKCamera* camera = node->getCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(node->getCamera(), camera);
    // Two calls of getCamera() leave one reference, the node's, so a caller must not release the
    // pointer.
    EXPECT_EQ(camera->retainCount(), 1u);

    node->setContentSize(WKSize(20, 10));
    node->setAnchorPoint(WKPoint(0.5f, 0.5f));
    // Half of 20 x 10 puts the anchor at (10, 5), and the equal position cancels it, making the
    // node's own transform the identity.
    node->setPosition(WKPoint(10, 5));

    // An identity camera changes nothing.
    node->transform();
    wmMat4 expected;
    wmMat4Identity(&expected);
    expectMatrix(modelView(), expected);

    // A camera turned half way round the anchor's vertical axis mirrors x about it.
    camera->setEye(0, 0, -1);
    wmGLLoadIdentity();
    node->transform();
    wmVec3 anchor, right, seen;
    wmVec3Fill(&anchor, 10, 5, 0);
    wmVec3Fill(&right, 11, 5, 0);
    const wmMat4 m = modelView();
    wmVec3TransformCoord(&seen, &anchor, &m);
    EXPECT_NEAR(seen.x, 10, 1e-4f);  // the anchor stays put
    EXPECT_NEAR(seen.y, 5, 1e-4f);
    wmVec3TransformCoord(&seen, &right, &m);
    // The point 1 to the right of the anchor, x = 11, comes out 1 to its left.
    EXPECT_NEAR(seen.x, 9, 1e-4f);
    EXPECT_NEAR(seen.y, 5, 1e-4f);
}
