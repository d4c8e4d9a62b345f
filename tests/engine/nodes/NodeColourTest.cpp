/*
 * Checks how a node's own opacity and colour combine with its parent's into the values it
 * displays. A set on a cascading node multiplies its value by the parent's over 255 and sends the
 * result on to the children that have colour; the node's own value stays as it was given. The
 * tests build each tree first and set values afterwards, because it is a set, not a change of
 * flag, that brings the displayed values up to date.
 */
#include <gtest/gtest.h>

#include "engine/base/WKPoolManager.h"
#include "engine/nodes/WKNodeRGBA.h"

using namespace wick;

namespace {

class NodeColourTest : public ::testing::Test {
protected:
    void TearDown() override { WKPoolManager::sharedPoolManager()->pop(); }
};

// Both flags start off, so a node has to be switched on for each before it multiplies with its
// parent or passes anything down.
WKNodeRGBA* cascading() {
    WKNodeRGBA* node = WKNodeRGBA::create();
    node->setCascadeOpacityEnabled(true);
    node->setCascadeColorEnabled(true);
    return node;
}

void expectColour(const wkColor3B& c, uint8_t r, uint8_t g, uint8_t b) {
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
}

}  // namespace

TEST_F(NodeColourTest, StartsOpaqueWhiteWithCascadingOff) {
    WKNodeRGBA* node = WKNodeRGBA::create();
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getDisplayedOpacity(), 255);
    expectColour(node->getColor(), 255, 255, 255);
    expectColour(node->getDisplayedColor(), 255, 255, 255);
    EXPECT_FALSE(node->isCascadeColorEnabled());
    EXPECT_FALSE(node->isCascadeOpacityEnabled());
    node->setOpacityModifyRGB(true);
    EXPECT_FALSE(node->isOpacityModifyRGB());
}

TEST_F(NodeColourTest, DisplayedOpacityIsOwnTimesParentsTruncated) {
    struct Case {
        uint8_t parent, child, expected;
    };
    // The divisor is 255, not 256: 255 x 255 has to stay 255, and 254 x 254 / 256 would give 252
    // instead of 253.
    const Case cases[] = {
        {128, 128, 64},  // 64.25
        {255, 255, 255},
        {0, 200, 0},
        {255, 17, 17},
        {254, 254, 253},  // 253.0039
        {100, 255, 100},
    };
    for (const Case& c : cases) {
        WKNodeRGBA* parent = cascading();
        WKNodeRGBA* child = cascading();
        parent->addChild(child);
        // The child is set while the parent is still at 255, so the right result depends on the
        // parent's later set reaching down to it.
        child->setOpacity(c.child);
        parent->setOpacity(c.parent);
        EXPECT_EQ(child->getDisplayedOpacity(), c.expected) << int(c.parent) << " x " << int(c.child);
        EXPECT_EQ(child->getOpacity(), c.child);
        // The child setting its own value again takes the parent's into account too.
        child->setOpacity(c.child);
        EXPECT_EQ(child->getDisplayedOpacity(), c.expected);
    }
}

TEST_F(NodeColourTest, ColourChannelsScaleOnTheirOwn) {
    WKNodeRGBA* parent = cascading();
    WKNodeRGBA* child = cascading();
    parent->addChild(child);
    parent->setColor(wkc3(128, 255, 0));
    child->setColor(wkc3(200, 100, 50));
    // Each channel uses the parent's same channel: 200 * 128 / 255 = 100.39, 100 * 255 / 255 = 100
    // and 50 * 0 / 255 = 0.
    expectColour(child->getDisplayedColor(), 100, 100, 0);
    expectColour(child->getColor(), 200, 100, 50);
    expectColour(parent->getDisplayedColor(), 128, 255, 0);
}

TEST_F(NodeColourTest, CascadeReachesOnlyThroughCascadingNodesThatImplementIt) {
    // root -> a (cascading) -> a1
    //      -> b (not cascading) -> b1
    //      -> plain node (no colour) -> p1
    WKNodeRGBA* root = cascading();
    WKNodeRGBA* a = cascading();
    WKNodeRGBA* a1 = cascading();
    WKNodeRGBA* b = WKNodeRGBA::create();
    WKNodeRGBA* b1 = cascading();
    WKNode* plain = WKNode::create();
    WKNodeRGBA* p1 = cascading();
    root->addChild(a);
    a->addChild(a1);
    root->addChild(b);
    b->addChild(b1);
    root->addChild(plain);
    plain->addChild(p1);

    root->setOpacity(100);
    EXPECT_EQ(a->getDisplayedOpacity(), 100);
    EXPECT_EQ(a1->getDisplayedOpacity(), 100);
    // b takes the value in but passes nothing on.
    EXPECT_EQ(b->getDisplayedOpacity(), 100);
    // b1 cascades itself, but that does not help it: the flag of the node above decides whether a
    // value comes down.
    EXPECT_EQ(b1->getDisplayedOpacity(), 255);
    // Nothing passes through a node without colour.
    EXPECT_EQ(p1->getDisplayedOpacity(), 255);

    root->setColor(wkc3(0, 128, 255));
    expectColour(a1->getDisplayedColor(), 0, 128, 255);
    expectColour(b->getDisplayedColor(), 0, 128, 255);
    expectColour(b1->getDisplayedColor(), 255, 255, 255);
    expectColour(p1->getDisplayedColor(), 255, 255, 255);
}

TEST_F(NodeColourTest, NonCascadingNodesIgnoreTheirParent) {
    WKNodeRGBA* parent = cascading();
    WKNodeRGBA* child = cascading();
    parent->addChild(child);
    parent->setOpacity(50);

    // A parent that does not cascade counts as opaque white.
    parent->setCascadeOpacityEnabled(false);
    child->setOpacity(200);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);

    // Switching the flag on recomputes nothing until the next set.
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    child->setOpacity(200);
    EXPECT_EQ(child->getDisplayedOpacity(), 39);  // 200 * 50 / 255 = 39.2

    // With its own cascading off, a node displays exactly what it was given.
    WKNodeRGBA* loner = WKNodeRGBA::create();
    // This parent cascades and stands at 50, so only the loner's own flags keep the parent out of
    // its result.
    parent->addChild(loner);
    loner->setOpacity(10);
    loner->setColor(wkc3(1, 2, 3));
    EXPECT_EQ(loner->getDisplayedOpacity(), 10);
    expectColour(loner->getDisplayedColor(), 1, 2, 3);
}

TEST_F(NodeColourTest, ReachableThroughTheInterfaceAndReinitialised) {
    WKNodeRGBA* node = cascading();
    WKNode* asNode = node;
    // WKNode does not itself provide the colour interface, so code holding a plain node has to ask
    // with a dynamic_cast and be ready for null, as the bare WKNode below gives.
    WKRGBAProtocol* rgba = dynamic_cast<WKRGBAProtocol*>(asNode);
    ASSERT_NE(rgba, nullptr);
    rgba->setOpacity(7);
    rgba->setColor(wkc3(9, 8, 7));
    EXPECT_EQ(node->getOpacity(), 7);
    expectColour(node->getColor(), 9, 8, 7);
    EXPECT_EQ(dynamic_cast<WKRGBAProtocol*>(WKNode::create()), nullptr);

    // A second init() on a live node puts opacity and colour back to opaque white and switches
    // cascading off again.
    EXPECT_TRUE(node->init());
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getDisplayedOpacity(), 255);
    expectColour(node->getDisplayedColor(), 255, 255, 255);
    EXPECT_FALSE(node->isCascadeOpacityEnabled());
}
