#include <gtest/gtest.h>

#include "engine/base/WKPoolManager.h"
#include "engine/nodes/WKNode.h"
#include "engine/platform/WKGL.h"
#include "engine/render/WKGridBase.h"
#include "engine/render/wkDrawingPrimitives.h"
#include "engine/render/wkGLStateCache.h"
#include "tests/support/GLTestDraw.h"
#include "engine/wickmath/wickmath.h"

using namespace wick;

namespace {

const uint32_t kClear = 0x000000FFu;
const uint32_t kRed = 0xFF0000FFu;
const uint32_t kGreen = 0x00FF00FFu;
const uint32_t kBlue = 0x0000FFFFu;
const uint32_t kYellow = 0xFFFF00FFu;

// Fills its content rectangle, in its own space, with one colour.
class RectNode : public WKNode {
public:
    static RectNode* create(float w, float h, uint32_t rgba) {
        RectNode* node = new RectNode();
        node->init();
        node->setContentSize(WKSize(w, h));
        node->m_colour = wkColor4F{((rgba >> 24) & 0xFF) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f,
                                   ((rgba >> 8) & 0xFF) / 255.0f, (rgba & 0xFF) / 255.0f};
        node->autorelease();
        return node;
    }
    void draw() override {
        wkDrawSolidRect(WKPointZero, WKPoint(m_obContentSize.width, m_obContentSize.height), m_colour);
    }

private:
    wkColor4F m_colour{};
};

// One pixel per unit, origin at the bottom left, blending off.
class NodeDrawTest : public GL2DTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GL2DTestEnv::SetUp());
        wkGLBlendFunc(GL_ONE, GL_ZERO);
    }
    void TearDown() override {
        if (host) {
            glViewport(0, 0, host->width(), host->height());
        }
        GL2DTestEnv::TearDown();
        WKPoolManager::sharedPoolManager()->pop();
    }
};

}  // namespace

TEST_F(NodeDrawTest, ChildrenLandWhereTheirTransformsPutThemInZOrder) {
    WKNode* root = WKNode::create();
    // Covers (80..120, 80..120): the anchor is its centre.
    RectNode* parent = RectNode::create(40, 40, kGreen);
    parent->setAnchorPoint(WKPoint(0.5f, 0.5f));
    parent->setPosition(WKPoint(100, 100));
    root->addChild(parent);

    // Behind the parent: (100..140, 100..140).
    RectNode* behind = RectNode::create(40, 40, kRed);
    behind->setPosition(WKPoint(20, 20));
    // In front: (70..100, 70..100), then a later arrival of equal z over it: (60..80, 60..80).
    RectNode* front = RectNode::create(30, 30, kBlue);
    front->setPosition(WKPoint(-10, -10));
    RectNode* later = RectNode::create(20, 20, kYellow);
    later->setPosition(WKPoint(-20, -20));
    // Hidden, with a visible child that would cover the whole target.
    WKNode* hidden = WKNode::create();
    hidden->setVisible(false);
    hidden->addChild(RectNode::create(256, 256, kRed));

    parent->addChildWithZ(later, 1);
    parent->addChildWithZ(hidden, 5);
    parent->addChildWithZ(behind, -1);
    parent->addChildWithZ(front, 1);
    later->setZOrder(1);  // moves behind front's arrival

    // Turned 90 degrees clockwise: (0..20, 0..5) lands on (200..205, 30..50).
    RectNode* turned = RectNode::create(20, 5, kBlue);
    turned->setPosition(WKPoint(200, 50));
    turned->setRotation(90);
    root->addChild(turned);

    root->visit();
    expectPixels({
        {110, 110, kGreen},  // parent over the child behind it
        {130, 130, kRed},    // the child behind, where the parent does not reach
        {90, 90, kBlue},     // the child in front, over the parent
        {75, 75, kYellow},   // the later arrival over its equal
        {65, 65, kYellow},
        {119, 85, kGreen},
        {10, 10, kClear},    // the hidden subtree drew nothing
        {150, 150, kClear},
        {202, 40, kBlue},
        {202, 31, kBlue},
        {210, 40, kClear},
        {202, 52, kClear},
    });
}

TEST_F(NodeDrawTest, ActiveGridWrapsTheNodesDrawing) {
    class RecordingGrid : public WKGridBase {
    public:
        void blit() override { ++blits; }
        int blits = 0;
    };
    RecordingGrid* grid = new RecordingGrid();
    RectNode* node = RectNode::create(10, 10, kGreen);
    node->setGrid(grid);
    EXPECT_EQ(node->getGrid(), grid);
    EXPECT_EQ(grid->retainCount(), 2u);

    const int depth = wmGLGetStack(WM_GL_MODELVIEW)->item_count;
    node->visit();
    EXPECT_EQ(grid->blits, 0);  // inactive: no hooks

    grid->setActive(true);
    node->visit();
    EXPECT_EQ(grid->blits, 1);
    EXPECT_EQ(wmGLGetStack(WM_GL_MODELVIEW)->item_count, depth);

    node->setGrid(nullptr);
    EXPECT_EQ(grid->retainCount(), 1u);
    grid->release();
}
