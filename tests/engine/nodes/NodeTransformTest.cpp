/*
 * Checks the transforms a node derives from its properties: to its parent and back, through a
 * chain of ancestors to the world, and into the model-view matrix during a visit. The two
 * directions are cached separately behind dirty flags, which setters raise and the matching getter
 * clears, so several tests read the transforms first to start from clean caches. World conversions
 * go through the ancestors on each call and are not cached. Expected matrices are worked out by
 * hand or multiplied step by step.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "engine/base/WKPoolManager.h"
#include "engine/nodes/WKCamera.h"
#include "engine/nodes/WKNode.h"
#include "tests/support/TransformExpect.h"
#include "engine/wickmath/wickmath.h"

using namespace wick;

namespace {

// Exposes the cache flags and records the model-view matrix it is drawn with.
class ProbeNode : public WKNode {
public:
    static ProbeNode* create() {
        ProbeNode* node = new ProbeNode();
        node->init();
        node->autorelease();
        return node;
    }
    // Reads the flag without asking for the transform, since asking would clear it.
    bool transformDirty() const { return m_bTransformDirty; }
    bool inverseDirty() const { return m_bInverseDirty; }
    // By the time of the draw the matrix already includes the node's own transform, so the copy
    // kept here is the full product down to this node.
    void draw() override {
        wmMat4 m;
        wmGLGetMatrix(WM_GL_MODELVIEW, &m);
        drawnWith.push_back(m);
    }
    std::vector<wmMat4> drawnWith;
};

void expectTransform(const WKAffineTransform& t, const WKAffineTransform& e) {
    wktest::expectTransformNear(t, e, 1e-4f);
}

class NodeTransformTest : public ::testing::Test {
protected:
    void TearDown() override { WKPoolManager::sharedPoolManager()->pop(); }
};

}  // namespace

TEST_F(NodeTransformTest, NodeToParentFromItsProperties) {
    // The expected matrix is listed as a, b, c, d, tx, ty, with x' = a x + c y + tx and y' = b x +
    // d y + ty.
    struct Case {
        const char* what;
        WKPoint position;
        WKSize size;
        WKPoint anchor;
        float scaleX, scaleY;
        float rotationX, rotationY;
        float skewX, skewY;
        // When set, the anchor in points is added to the position unscaled, while it is still
        // subtracted scaled: 100 + 10 - 2 * 10 = 90. The corner therefore sits at the position
        // only in a node that is not scaled, turned or skewed.
        bool ignoreAnchor;
        WKAffineTransform expected;
    };
    // The anchor goes through scale, rotation and skew before it is subtracted from the position.
    // Anchored and scaled: the anchor (10, 5) doubles to (20, 10), so tx = 100 - 20 = 80 and ty =
    // 50 - 10 = 40. Skew y: the anchor (2, 1) becomes (2, 3), giving (10 - 2, 0 - 3) = (8, -3).
    // Turned by 180: the anchor (5, 0) becomes (-5, 0), giving 50 + 5 = 55.
    const Case cases[] = {
        {"default", {0, 0}, {0, 0}, {0, 0}, 1, 1, 0, 0, 0, 0, false, {1, 0, 0, 1, 0, 0}},
        {"anchored and scaled", {100, 50}, {20, 10}, {0.5f, 0.5f}, 2, 2, 0, 0, 0, 0, false,
         {2, 0, 0, 2, 80, 40}},
        {"ignore anchor", {100, 50}, {20, 10}, {0.5f, 0.5f}, 2, 2, 0, 0, 0, 0, true,
         {2, 0, 0, 2, 90, 45}},
        {"turned 90 clockwise", {0, 0}, {0, 0}, {0, 0}, 1, 1, 90, 90, 0, 0, false,
         {0, -1, 1, 0, 0, 0}},
        // First column from rotation Y, second from rotation X.
        {"rotation x and y apart", {0, 0}, {0, 0}, {0, 0}, 1, 1, 90, 0, 0, 0, false,
         {1, 0, 1, 0, 0, 0}},
        {"skew x 45", {0, 0}, {0, 0}, {0, 0}, 1, 1, 0, 0, 45, 0, false, {1, 0, 1, 1, 0, 0}},
        // Skew with an anchor: the anchor is subtracted after the skew.
        {"skew y 45 anchored", {10, 0}, {4, 2}, {0.5f, 0.5f}, 1, 1, 0, 0, 0, 45, false,
         {1, 1, 0, 1, 8, -3}},
        {"scale x y", {3, 4}, {10, 10}, {0, 0}, 2, 3, 0, 0, 0, 0, false, {2, 0, 0, 3, 3, 4}},
        {"rotated about its anchor", {50, 50}, {10, 0}, {0.5f, 0}, 1, 1, 180, 180, 0, 0, false,
         {-1, 0, 0, -1, 55, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeNode* node = ProbeNode::create();
        node->setPosition(c.position);
        node->setContentSize(c.size);
        node->setAnchorPoint(c.anchor);
        node->setScaleXY(c.scaleX, c.scaleY);
        node->setRotationX(c.rotationX);
        node->setRotationY(c.rotationY);
        node->setSkewX(c.skewX);
        node->setSkewY(c.skewY);
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        // Only the forward transform is asked for, because the case with rotation x alone has the
        // determinant 1 * 0 - 0 * 1 = 0 and so no inverse.
        expectTransform(node->nodeToParentTransform(), c.expected);
        EXPECT_FALSE(node->transformDirty());
        // The box of the content in the parent follows the same transform.
        const WKRect box = node->boundingBox();
        // In the case turned by 180, x from 0 to 10 maps to 55 down to 45, so the box has to start
        // at 45 and still be 10 wide.
        const WKRect expectedBox = WKRectApplyAffineTransform(
            WKRect(0, 0, c.size.width, c.size.height), c.expected);
        EXPECT_NEAR(box.origin.x, expectedBox.origin.x, 1e-3f);
        EXPECT_NEAR(box.size.width, expectedBox.size.width, 1e-3f);
    }
}

TEST_F(NodeTransformTest, PositiveRotationTurnsClockwise) {
    WKNode* node = WKNode::create();
    node->setRotation(90);
    EXPECT_EQ(node->getRotation(), 90);
    // setRotation() stores the angle for both axes, so the separate getter sees it too.
    EXPECT_EQ(node->getRotationY(), 90);
    const WKPoint p = WKPointApplyAffineTransform(WKPoint(1, 0), node->nodeToParentTransform());
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.y, -1, 1e-5);
}

TEST_F(NodeTransformTest, SettersMarkTheCachesDirtyAndTheCachesAreIndependent) {
    ProbeNode* node = ProbeNode::create();
    node->setContentSize(WKSize(10, 10));
    // Both getters are called because each cleans one cache, and the checks below need both clean.
    node->nodeToParentTransform();
    node->parentToNodeTransform();
    ASSERT_FALSE(node->transformDirty());
    ASSERT_FALSE(node->inverseDirty());

    // An anchor within FLT_EPSILON of the current one changes nothing at all.
    node->setAnchorPoint(WKPoint(FLT_EPSILON / 2, 0));
    EXPECT_FALSE(node->transformDirty());
    EXPECT_EQ(node->getAnchorPoint().x, 0.0f);
    // Floats near 10 are about 1e-6 apart, so this sum rounds back to 10 and the size passed is
    // the very one already held.
    node->setContentSize(WKSize(10, 10 + FLT_EPSILON / 2));
    EXPECT_FALSE(node->transformDirty());
    node->setIgnoreAnchorPointForPosition(false);
    EXPECT_FALSE(node->transformDirty());
    // Vertex z and visibility are not part of the flat transform, so they leave its cache valid.
    node->setVertexZ(3);
    node->setVisible(true);
    EXPECT_FALSE(node->transformDirty());

    node->setAnchorPoint(WKPoint(0.5f, 0.25f));
    EXPECT_EQ(node->getAnchorPointInPoints().x, 5.0f);
    EXPECT_EQ(node->getAnchorPointInPoints().y, 2.5f);
    EXPECT_TRUE(node->transformDirty());
    EXPECT_TRUE(node->inverseDirty());
    node->setContentSize(WKSize(20, 40));
    // The anchor is kept as a fraction and its value in points follows the size: 0.5 * 20 = 10 and
    // 0.25 * 40 = 10.
    EXPECT_EQ(node->getAnchorPointInPoints().x, 10.0f);
    EXPECT_EQ(node->getAnchorPointInPoints().y, 10.0f);

    // Each getter clears only its own flag.
    node->nodeToParentTransform();
    EXPECT_FALSE(node->transformDirty());
    EXPECT_TRUE(node->inverseDirty());

    using Setter = void (*)(WKNode*);
    const Setter setters[] = {
        [](WKNode* n) { n->setPositionX(1); },     [](WKNode* n) { n->setPositionY(1); },
        [](WKNode* n) { n->setPositionXY(1, 2); }, [](WKNode* n) { n->setScale(2); },
        [](WKNode* n) { n->setScaleX(2); },        [](WKNode* n) { n->setScaleY(2); },
        [](WKNode* n) { n->setRotation(1); },      [](WKNode* n) { n->setRotationX(1); },
        [](WKNode* n) { n->setRotationY(1); },     [](WKNode* n) { n->setSkewX(1); },
        [](WKNode* n) { n->setSkewY(1); },
        [](WKNode* n) { n->setIgnoreAnchorPointForPosition(!n->isIgnoreAnchorPointForPosition()); },
        [](WKNode* n) { n->setAdditionalTransform(WKAffineTransformIdentity); },
    };
    // Some calls pass the value the node already has, such as setScaleX(2) after setScale(2), and
    // still have to raise both flags: unlike the anchor and size setters, these do not skip a
    // small or absent change.
    for (Setter set : setters) {
        // Both caches are cleaned again in each round, so a raised flag can only come from the
        // setter under test.
        node->nodeToParentTransform();
        node->parentToNodeTransform();
        set(node);
        EXPECT_TRUE(node->transformDirty());
        EXPECT_TRUE(node->inverseDirty());
    }
    node->setScaleXY(2, 3);
    // With different scales per axis, getScale() answers with the one for x.
    EXPECT_EQ(node->getScale(), 2);
}

TEST_F(NodeTransformTest, AdditionalTransformSurvivesLaterChanges) {
    WKNode* node = WKNode::create();
    node->setAdditionalTransform(WKAffineTransformMake(1, 0, 0, 1, 5, 0));
    expectTransform(node->nodeToParentTransform(), {1, 0, 0, 1, 5, 0});
    node->setPosition(WKPoint(10, 20));
    const WKAffineTransform t = node->nodeToParentTransform();
    // A changed position rebuilds the matrix from the properties, and the additional transform has
    // to go in again exactly once: 10 + 5 = 15, where losing it gives 10 and adding it twice gives
    // 20.
    expectTransform(t, {1, 0, 0, 1, 15, 20});
    expectTransform(node->parentToNodeTransform(), WKAffineTransformInvert(t));
}

TEST_F(NodeTransformTest, WorldConversionsRoundTripThroughTheChain) {
    WKNode* root = WKNode::create();
    WKNode* mid = WKNode::create();
    WKNode* leaf = WKNode::create();
    root->addChild(mid);
    mid->addChild(leaf);
    // Scale, rotation, anchor and skew are spread over the three levels so that multiplying them
    // in a wrong order would move the point.
    root->setPosition(WKPoint(100, 200));
    root->setScale(2);
    mid->setRotation(30);
    mid->setContentSize(WKSize(40, 20));
    mid->setAnchorPoint(WKPoint(0.5f, 0.5f));
    mid->setPosition(WKPoint(-5, 7));
    leaf->setSkewX(10);
    leaf->setPosition(WKPoint(3, 4));

    const WKPoint local(12.5f, -3.25f);
    const WKPoint world = leaf->convertToWorldSpace(local);
    // The world point is the local point through each parent transform in turn.
    WKPoint byHand = WKPointApplyAffineTransform(local, leaf->nodeToParentTransform());
    byHand = WKPointApplyAffineTransform(byHand, mid->nodeToParentTransform());
    byHand = WKPointApplyAffineTransform(byHand, root->nodeToParentTransform());
    EXPECT_NEAR(world.x, byHand.x, 1e-3);
    EXPECT_NEAR(world.y, byHand.y, 1e-3);

    const WKPoint back = leaf->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, local.x, 1e-3);
    EXPECT_NEAR(back.y, local.y, 1e-3);

    // A later change of an ancestor shows at once: nothing of the world transform is cached.
    root->setPosition(WKPoint(0, 0));
    const WKPoint moved = leaf->convertToWorldSpace(local);
    // The root's position is added after its scale, so taking (100, 200) away shifts the world
    // point by exactly that, not by twice as much.
    EXPECT_NEAR(moved.x, world.x - 100, 1e-3);
    EXPECT_NEAR(moved.y, world.y - 200, 1e-3);
}

TEST_F(NodeTransformTest, VisitMultipliesEachTransformIntoTheModelView) {
    ProbeNode* parent = ProbeNode::create();
    ProbeNode* child = ProbeNode::create();
    parent->addChild(child);
    parent->setPosition(WKPoint(100, 0));
    parent->setScale(2);
    child->setPosition(WKPoint(10, 20));
    child->setVertexZ(-7);

    wmGLMatrixMode(WM_GL_MODELVIEW);
    wmGLPushMatrix();
    wmGLLoadIdentity();
    parent->visit();
    wmGLPopMatrix();

    ASSERT_EQ(parent->drawnWith.size(), 1u);
    ASSERT_EQ(child->drawnWith.size(), 1u);
    // The matrix is stored by columns: elements 0 and 5 hold the scales here, and 12, 13 and 14
    // the translation.
    const float* p = parent->drawnWith[0].mat;
    EXPECT_FLOAT_EQ(p[0], 2);
    EXPECT_FLOAT_EQ(p[5], 2);
    EXPECT_FLOAT_EQ(p[12], 100);
    EXPECT_FLOAT_EQ(p[13], 0);
    const float* c = child->drawnWith[0].mat;
    EXPECT_FLOAT_EQ(c[0], 2);
    // The child's position goes through the parent's scale first: 100 + 2 * 10 = 120 and 0 + 2 *
    // 20 = 40.
    EXPECT_FLOAT_EQ(c[12], 120);
    EXPECT_FLOAT_EQ(c[13], 40);
    // The vertex z goes into the z translation, scaled by nothing above it.
    EXPECT_FLOAT_EQ(c[14], -7);
}

TEST_F(NodeTransformTest, TransformAncestorsAppliesTheChainFromTheRoot) {
    WKNode* root = WKNode::create();
    WKNode* mid = WKNode::create();
    WKNode* leaf = WKNode::create();
    root->addChild(mid);
    mid->addChild(leaf);
    root->setPosition(WKPoint(5, 6));
    mid->setScale(3);
    mid->setPosition(WKPoint(1, 1));

    wmGLMatrixMode(WM_GL_MODELVIEW);
    wmGLPushMatrix();
    wmGLLoadIdentity();
    leaf->transformAncestors();
    wmMat4 m;
    wmGLGetMatrix(WM_GL_MODELVIEW, &m);
    wmGLPopMatrix();
    // (x, y) -> 3 (x, y) + (1, 1) + (5, 6)
    EXPECT_FLOAT_EQ(m.mat[0], 3);
    // The root's offset is added last and unscaled, 1 + 5 = 6; the opposite order would give 3 * 5
    // + 1 = 16.
    EXPECT_FLOAT_EQ(m.mat[12], 6);
    EXPECT_FLOAT_EQ(m.mat[13], 7);
}
