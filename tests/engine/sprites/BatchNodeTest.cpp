#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/base/WKDrawCounter.h"
#include "engine/base/WKLog.h"
#include "engine/labels/WKLabelTTF.h"
#include "engine/render/WKShaderCache.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SpriteTestEnv.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "engine/textures/WKTextureAtlas.h"

using namespace wick;
using texturetest::hex;

namespace {

const int kW = 4;
const int kH = 3;

uint32_t imageTexel(int x, int y) { return spritetest::palette()[static_cast<size_t>(y * kW + x)]; }

class BatchNode : public SpriteGLTest {
protected:
    void SetUp() override {
        SpriteGLTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        texture = pngTexture("img.png", kW, kH, spritetest::palette());
        ASSERT_NE(texture, nullptr);
    }

    // A sprite showing texel (x, y) of the image, as a square of `side` points.
    WKSprite* texelSprite(int x, int y, float side = 8.0f) {
        const WKRect rect(static_cast<float>(x), static_cast<float>(y), 1, 1);
        WKSprite* s = WKSprite::createWithTextureRect(texture, rect);
        s->setScale(side);
        return s;
    }

    static WKSprite* at(WKSpriteBatchNode* batch, unsigned int i) {
        return static_cast<WKSprite*>(batch->getDescendants()->objectAtIndex(i));
    }

    // The drawing order the tree asks for: children of negative z, the
    // sprite, the others, recursively, in each (sorted) children array.
    static void treeOrder(WKNode* node, bool isBatch, std::vector<WKSprite*>& out) {
        WKArray* children = node->getChildren();
        const unsigned int n = children ? children->count() : 0;
        unsigned int i = 0;
        for (; i < n; ++i) {
            WKNode* c = static_cast<WKNode*>(children->objectAtIndex(i));
            if (c->getZOrder() >= 0) {
                break;
            }
            treeOrder(c, false, out);
        }
        if (!isBatch) {
            out.push_back(static_cast<WKSprite*>(node));
        }
        for (; i < n; ++i) {
            treeOrder(static_cast<WKNode*>(children->objectAtIndex(i)), false, out);
        }
    }

    static bool sortedByZ(WKNode* node) {
        WKArray* children = node->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            WKNode* c = static_cast<WKNode*>(children->objectAtIndex(i));
            if (i > 0 && static_cast<WKNode*>(children->objectAtIndex(i - 1))->getZOrder() > c->getZOrder()) {
                return false;
            }
            if (!sortedByZ(c)) {
                return false;
            }
        }
        return true;
    }

    // After a visit: the descendants are the tree in drawing order, each one's
    // atlas index is its place, and the atlas holds its current quad there.
    void expectInStep(WKSpriteBatchNode* batch) {
        ASSERT_TRUE(sortedByZ(batch));
        std::vector<WKSprite*> order;
        treeOrder(batch, true, order);
        WKArray* d = batch->getDescendants();
        ASSERT_EQ(d->count(), order.size());
        ASSERT_EQ(batch->getTextureAtlas()->getTotalQuads(), order.size());
        const wkV3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
        for (unsigned int i = 0; i < order.size(); ++i) {
            WKSprite* s = at(batch, i);
            ASSERT_EQ(s, order[i]) << "place " << i;
            ASSERT_EQ(s->getAtlasIndex(), i);
            ASSERT_EQ(s->getBatchNode(), batch);
            ASSERT_FALSE(s->isDirty());
            ASSERT_EQ(std::memcmp(&quads[i], &s->getQuad(), sizeof(wkV3F_C4B_T2F_Quad)), 0) << "quad " << i;
        }
    }

    WKTexture2D* texture = nullptr;
};

bool allZero(const wkV3F_C4B_T2F_Quad& q) {
    const wkV3F_C4B_T2F* corners[] = {&q.tl, &q.bl, &q.tr, &q.br};
    for (const wkV3F_C4B_T2F* c : corners) {
        if (c->vertices.x != 0.0f || c->vertices.y != 0.0f || c->vertices.z != 0.0f) {
            return false;
        }
    }
    return true;
}

}  // namespace

// A hundred sprites: one draw call, every one at its place with its texel.
TEST_F(BatchNode, ManySpritesInOneDrawCall) {
    WKSpriteBatchNode* batch = WKSpriteBatchNode::createWithTexture(texture, 0);
    ASSERT_NE(batch, nullptr);
    for (int i = 0; i < 100; ++i) {
        WKSprite* s = texelSprite(i % kW, (i / kW) % kH);
        s->setAnchorPoint(WKPointZero);
        s->setPosition(WKPoint(static_cast<float>(20 + 20 * (i % 10)), static_cast<float>(20 + 20 * (i / 10))));
        batch->addChild(s);
    }
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 100u);
    const unsigned int draws = g_uNumberOfDraws;
    batch->visit();
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);
    for (int i = 0; i < 100; ++i) {
        const uint32_t got = pixel(20 + 20 * (i % 10) + 4, 20 + 20 * (i / 10) + 4);
        EXPECT_EQ(got, imageTexel(i % kW, (i / kW) % kH)) << "sprite " << i << " got " << hex(got);
    }
    EXPECT_EQ(pixel(20 + 9, 24), kClear);
    expectInStep(batch);

    // A batched sprite is never drawn on its own.
    const unsigned int before = g_uNumberOfDraws;
    at(batch, 0)->visit();
    at(batch, 0)->draw();
    EXPECT_EQ(g_uNumberOfDraws, before);
}

TEST_F(BatchNode, CapacityGrowsByAQuarterAndABit) {
    WKSpriteBatchNode* batch = WKSpriteBatchNode::createWithTexture(texture, 0);
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29u);
    EXPECT_EQ(batch->getBlendFunc().src, 1u);  // the PNG has premultiplied alpha
    for (int i = 0; i < 29; ++i) {
        batch->addChild(texelSprite(0, 0));
    }
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29u);
    batch->addChild(texelSprite(0, 0));
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 40u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 30u);
    batch->visit();
    expectInStep(batch);

    // A straight-alpha texture draws with (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
    WKSpriteBatchNode* straight = WKSpriteBatchNode::createWithTexture(WKSprite::whiteTexture(), 5);
    EXPECT_EQ(straight->getBlendFunc().src, 770u);
    EXPECT_EQ(straight->getTextureAtlas()->getCapacity(), 5u);
    EXPECT_EQ(WKSpriteBatchNode::createWithFile("no/such.png"), nullptr);
    WKSpriteBatchNode* fromFile = WKSpriteBatchNode::createWithFile("img.png");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->getTexture(), texture);
}

// A capacity past what one draw indexes is held there with one line; a
// batch node whose atlas is full, made that large or grown there, says so
// once however many sprites it leaves out.
TEST_F(BatchNode, ACapacityPastOneDrawIsHeldThereAndAFullAtlasIsSaidOnce) {
    const struct {
        unsigned int asked;
        const char* heldLine;  // null: no line
    } cases[] = {
        {20000, "WKSpriteBatchNode: a capacity of 20000 quads is past the 16384 one batch node draws; it holds 16384"},
        {0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        LogCapture log;
        WKSpriteBatchNode* batch = WKSpriteBatchNode::createWithTexture(texture, c.asked);
        if (c.heldLine) {
            EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), kWKMaxSpriteBatchCapacity);
        }
        WKSprite* left = nullptr;
        for (unsigned int i = 0; i < kWKMaxSpriteBatchCapacity + 3; ++i) {
            left = texelSprite(0, 0);
            batch->addChild(left);
        }
        EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), kWKMaxSpriteBatchCapacity);
        EXPECT_EQ(left->getBatchNode(), nullptr);
        EXPECT_EQ(log.countExactly("WKSpriteBatchNode: the atlas is full at 16384 quads; sprites added past that are "
                                   "not drawn by the batch node (said once per batch node)"),
                  1);
        if (c.heldLine) {
            EXPECT_EQ(log.countExactly(c.heldLine), 1);
        }
        EXPECT_EQ(log.lines().size(), c.heldLine ? 2u : 1u);
        batch->removeAllChildrenWithCleanup(true);
    }
}

// Children added with z 2, -1, 0 are drawn -1, 0, 2; same z keeps the order
// of adding; a reorder to the same z keeps the place.
TEST_F(BatchNode, ZOrderDecidesAtlasOrderAndWhatIsOnTop) {
    WKSpriteBatchNode* batch = WKSpriteBatchNode::createWithTexture(texture, 0);
    WKSprite* red = texelSprite(0, 0, 20);     // z 2
    WKSprite* green = texelSprite(1, 0, 20);   // z -1
    WKSprite* blue = texelSprite(2, 0, 20);    // z 0
    WKSprite* yellow = texelSprite(3, 0, 20);  // z 0, added after blue
    for (WKSprite* s : {red, green, blue, yellow}) {
        s->setPosition(WKPoint(100, 100));
    }
    batch->addChildWithZ(red, 2);
    batch->addChildWithZ(green, -1);
    batch->addChildWithZ(blue, 0);
    batch->addChildWithZ(yellow, 0);
    batch->visit();
    expectInStep(batch);
    EXPECT_EQ(green->getAtlasIndex(), 0u);
    EXPECT_EQ(blue->getAtlasIndex(), 1u);
    EXPECT_EQ(yellow->getAtlasIndex(), 2u);
    EXPECT_EQ(red->getAtlasIndex(), 3u);
    EXPECT_EQ(pixel(100, 100), imageTexel(0, 0));

    batch->reorderChild(blue, 0);  // same z: stays before yellow
    batch->reorderChild(red, -5);
    clear();
    batch->visit();
    expectInStep(batch);
    EXPECT_EQ(red->getAtlasIndex(), 0u);
    EXPECT_EQ(blue->getAtlasIndex(), 2u);
    EXPECT_EQ(pixel(100, 100), imageTexel(3, 0));

    // setZOrder reaches the batch too.
    green->setZOrder(9);
    clear();
    batch->visit();
    expectInStep(batch);
    EXPECT_EQ(green->getAtlasIndex(), 3u);
    EXPECT_EQ(pixel(100, 100), imageTexel(1, 0));
}

// A sprite with children at z -1 and 1 sits between them; the child in front
// covers the parent, the one behind is covered.
TEST_F(BatchNode, NestedChildrenAreDrawnAroundTheirParent) {
    WKSpriteBatchNode* batch = WKSpriteBatchNode::createWithTexture(texture, 0);
    WKSprite* parent = texelSprite(0, 0, 20);  // red 20 x 20 centred at (100, 100)
    parent->setPosition(WKPoint(100, 100));
    batch->addChild(parent);
    WKSprite* behind = texelSprite(1, 0);  // green: covers the parent's unit box
    behind->setAnchorPoint(WKPointZero);
    behind->setScale(1.0f);
    WKSprite* front = texelSprite(2, 0);  // blue: the left half
    front->setAnchorPoint(WKPointZero);
    front->setScaleX(0.5f);
    front->setScaleY(1.0f);
    parent->addChildWithZ(front, 1);
    parent->addChildWithZ(behind, -1);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 3u);

    batch->visit();
    expectInStep(batch);
    EXPECT_EQ(behind->getAtlasIndex(), 0u);
    EXPECT_EQ(parent->getAtlasIndex(), 1u);
    EXPECT_EQ(front->getAtlasIndex(), 2u);
    EXPECT_EQ(pixel(95, 100), imageTexel(2, 0));
    EXPECT_EQ(pixel(105, 100), imageTexel(0, 0));

    // A grandchild added later, behind its own parent: still in step.
    WKSprite* grand = texelSprite(3, 0, 1);
    front->addChildWithZ(grand, -2);
    batch->visit();
    expectInStep(batch);
    EXPECT_EQ(grand->getAtlasIndex(), 2u);
    EXPECT_EQ(front->getAtlasIndex(), 3u);

    // Removing a child removes its own children's quads too.
    front->retain();
    parent->removeChild(front);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 2u);
    EXPECT_EQ(front->getBatchNode(), nullptr);
    EXPECT_EQ(grand->getBatchNode(), nullptr);
    EXPECT_EQ(grand->getAtlasIndex(), 0xFFFFFFFFu);
    front->release();
    batch->visit();
    expectInStep(batch);
}

// Random adds, removes and reorders at every depth; after each visit the
// atlas is the tree in drawing order.
TEST_F(BatchNode, AtlasStaysInStepWithTheTreeThroughRandomEdits) {
    WKSpriteBatchNode* batch = WKSpriteBatchNode::createWithTexture(texture, 4);
    std::mt19937 rng(1234);
    auto pick = [&rng](unsigned int n) { return static_cast<unsigned int>(rng() % n); };
    for (int round = 0; round < 60; ++round) {
        for (int op = 0; op < 6; ++op) {
            WKArray* d = batch->getDescendants();
            const unsigned int n = d->count();
            const unsigned int kind = pick(n < 4 ? 1 : 4);
            const int z = static_cast<int>(pick(5)) - 2;
            if (kind <= 1) {
                WKSprite* s = texelSprite(static_cast<int>(pick(kW)), static_cast<int>(pick(kH)), 1);
                s->setPosition(WKPoint(static_cast<float>(pick(40)), static_cast<float>(pick(40))));
                if (n == 0 || pick(3) == 0) {
                    batch->addChildWithZ(s, z);
                } else {
                    at(batch, pick(n))->addChildWithZ(s, z);
                }
            } else if (kind == 2) {
                at(batch, pick(n))->removeFromParentWithCleanup(true);
            } else {
                WKSprite* s = at(batch, pick(n));
                if (pick(2) == 0) {
                    s->setZOrder(z);
                } else {
                    s->getParent()->reorderChild(s, z);
                }
            }
        }
        batch->visit();
        ASSERT_NO_FATAL_FAILURE(expectInStep(batch)) << "round " << round;
    }
}

TEST_F(BatchNode, RemovingClosesUpTheIndices) {
    WKSpriteBatchNode* batch = WKSpriteBatchNode::createWithTexture(texture, 0);
    WKSprite* a = texelSprite(0, 0);
    WKSprite* b = texelSprite(1, 0);
    WKSprite* c = texelSprite(2, 0);
    batch->addChild(a);
    batch->addChild(b);
    batch->addChild(c);
    batch->visit();
    a->retain();
    batch->removeChild(a);
    EXPECT_EQ(b->getAtlasIndex(), 0u);
    EXPECT_EQ(c->getAtlasIndex(), 1u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 2u);
    EXPECT_EQ(a->getAtlasIndex(), 0xFFFFFFFFu);
    EXPECT_EQ(a->getBatchNode(), nullptr);
    EXPECT_EQ(a->getTextureAtlas(), nullptr);
    // Alone again: its quad is back in its own space.
    EXPECT_EQ(a->getQuad().bl.vertices.x, 0.0f);
    EXPECT_EQ(a->getQuad().tr.vertices.x, 1.0f);
    a->release();
    batch->visit();
    expectInStep(batch);

    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_EQ(batch->getDescendants()->count(), 0u);
    EXPECT_EQ(batch->getChildrenCount(), 0u);

    // Sprites that leave by remove-all are alone again.
    WKSprite* kept = texelSprite(0, 0);
    kept->retain();
    batch->addChild(kept);
    kept->addChild(texelSprite(1, 1));
    WKSprite* keptChild = static_cast<WKSprite*>(kept->getChildren()->objectAtIndex(0));
    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(kept->getAtlasIndex(), 0xFFFFFFFFu);
    EXPECT_EQ(kept->getBatchNode(), nullptr);
    EXPECT_EQ(keptChild->getAtlasIndex(), 0xFFFFFFFFu);
    EXPECT_EQ(keptChild->getBatchNode(), nullptr);
    kept->release();
}

// Quads are recomputed only for sprites that something marked dirty.
TEST_F(BatchNode, OnlyDirtySpritesRewriteTheirQuads) {
    WKSpriteBatchNode* batch = WKSpriteBatchNode::createWithTexture(texture, 0);
    WKSprite* s = texelSprite(0, 0);
    WKSprite* other = texelSprite(1, 0);
    EXPECT_FALSE(s->isDirty());
    batch->addChild(s);
    batch->addChild(other);
    EXPECT_TRUE(s->isDirty());  // joining marks it
    batch->visit();
    EXPECT_FALSE(s->isDirty());
    EXPECT_FALSE(s->isRecursiveDirty());

    // Nothing changed: a scribble in the atlas survives the next draw.
    wkV3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
    quads[0].tl.vertices.x = 777.0f;
    batch->visit();
    EXPECT_EQ(batch->getTextureAtlas()->getQuads()[0].tl.vertices.x, 777.0f);

    // Two moves before a draw mark it once; the draw rewrites it from the new place.
    s->setPosition(WKPoint(50, 60));
    EXPECT_TRUE(s->isDirty());
    EXPECT_TRUE(s->isRecursiveDirty());
    s->setPosition(WKPoint(70, 80));
    EXPECT_FALSE(other->isDirty());
    batch->visit();
    EXPECT_FALSE(s->isDirty());
    const wkV3F_C4B_T2F_Quad& q = batch->getTextureAtlas()->getQuads()[0];
    EXPECT_FLOAT_EQ(q.bl.vertices.x, 66.0f);  // 70 - 8 / 2
    EXPECT_FLOAT_EQ(q.tr.vertices.y, 84.0f);
    EXPECT_EQ(pixel(70, 80), imageTexel(0, 0));

    // Every transform setter marks it, the two-value scale too.
    s->setScaleXY(2.0f, 3.0f);
    EXPECT_TRUE(s->isDirty());
    batch->visit();
    EXPECT_FLOAT_EQ(batch->getTextureAtlas()->getQuads()[0].tr.vertices.y, 81.5f);  // 80 + 3 / 2

    // A colour change goes straight into the atlas, without marking the sprite.
    s->setColor(wkc3(0, 0, 0));
    EXPECT_FALSE(s->isDirty());
    EXPECT_EQ(batch->getTextureAtlas()->getQuads()[0].br.colors.r, 0);

    // A rect or flip change marks it; the batched quad stays until the draw.
    s->setFlipX(true);
    EXPECT_TRUE(s->isDirty());
    batch->visit();
    EXPECT_FALSE(s->isDirty());

    // Batched, setTexture changes nothing.
    s->setTexture(WKSprite::whiteTexture());
    EXPECT_EQ(s->getTexture(), texture);
}

// Untinted sprites draw their texels exactly. A tint colours its sprite from
// the next draw on, and lifting it gives the texel back; a program set on the
// batch node is the one that draws.
TEST_F(BatchNode, TintsAndProgramsOfTheCallersOwnAreDrawn) {
    WKSpriteBatchNode* batch = WKSpriteBatchNode::createWithTexture(texture, 0);
    WKSprite* tinted = texelSprite(3, 0);  // yellow
    WKSprite* plain = texelSprite(1, 0);   // green
    tinted->setPosition(WKPoint(20, 20));
    plain->setPosition(WKPoint(40, 20));
    batch->addChild(tinted);
    batch->addChild(plain);

    const struct {
        wkColor3B tint;
        uint32_t expected;
    } cases[] = {
        {wkc3(255, 255, 255), imageTexel(3, 0)},
        {wkc3(255, 0, 0), 0xFF0000FFu},
        {wkc3(0, 255, 255), 0x00FF00FFu},
        {wkc3(255, 255, 255), imageTexel(3, 0)},
    };
    for (const auto& c : cases) {
        clear();
        tinted->setColor(c.tint);
        batch->visit();
        EXPECT_EQ(pixel(20, 20), c.expected) << hex(pixel(20, 20));
        EXPECT_EQ(pixel(40, 20), imageTexel(1, 0)) << hex(pixel(40, 20));
    }

    // The colour-only program shows the vertex colour (white), not the texels.
    batch->setShaderProgram(WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionColor));
    clear();
    batch->visit();
    EXPECT_EQ(pixel(20, 20), 0xFFFFFFFFu) << hex(pixel(20, 20));
    EXPECT_EQ(pixel(40, 20), 0xFFFFFFFFu) << hex(pixel(40, 20));
}

// An invisible batched sprite writes a degenerate quad, and so do its sprite
// children, though their own visible flags stay set.
TEST_F(BatchNode, InvisibleSpriteHidesItsBatchedChildren) {
    WKSpriteBatchNode* batch = WKSpriteBatchNode::createWithTexture(texture, 0);
    WKSprite* parent = texelSprite(0, 0, 20);
    parent->setPosition(WKPoint(100, 100));
    WKSprite* child = texelSprite(1, 0, 0.25f);  // the middle quarter of the parent
    child->setPosition(WKPoint(0.5f, 0.5f));
    batch->addChild(parent);
    parent->addChild(child);
    batch->visit();
    EXPECT_EQ(pixel(92, 92), imageTexel(0, 0));
    EXPECT_EQ(pixel(100, 100), imageTexel(1, 0));

    parent->setVisible(false);
    clear();
    batch->visit();
    const wkV3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
    EXPECT_TRUE(allZero(quads[parent->getAtlasIndex()]));
    EXPECT_TRUE(allZero(quads[child->getAtlasIndex()]));
    EXPECT_TRUE(child->isVisible());
    EXPECT_TRUE(child->shouldBeHidden());
    EXPECT_EQ(pixel(92, 92), kClear);
    EXPECT_EQ(pixel(100, 100), kClear);

    parent->setVisible(true);
    batch->visit();
    EXPECT_FALSE(child->shouldBeHidden());
    EXPECT_FALSE(allZero(batch->getTextureAtlas()->getQuads()[child->getAtlasIndex()]));
    EXPECT_EQ(pixel(92, 92), imageTexel(0, 0));
    EXPECT_EQ(pixel(100, 100), imageTexel(1, 0));
}

// A child's quad is its own node-to-parent transform followed by its
// parent's transform to the batch.
TEST_F(BatchNode, ChildQuadIsPlacedThroughBothTransforms) {
    WKSpriteBatchNode* batch = WKSpriteBatchNode::createWithTexture(texture, 0);
    WKSprite* parent = WKSprite::createWithTexture(texture);
    parent->setPosition(WKPoint(60, 70));
    parent->setScale(3.0f);
    WKSprite* child = WKSprite::createWithTextureRect(texture, WKRect(0, 0, 2, 1));
    child->setRotation(90.0f);
    child->setPosition(WKPoint(1, 2));
    batch->addChild(parent);
    parent->addChild(child);
    batch->visit();

    const WKAffineTransform childT = child->nodeToParentTransform();
    const WKAffineTransform parentT = parent->nodeToParentTransform();
    const wkV3F_C4B_T2F_Quad& q = batch->getTextureAtlas()->getQuads()[child->getAtlasIndex()];
    const struct {
        WKPoint local;
        const wkV3F_C4B_T2F* corner;
    } corners[] = {{WKPoint(0, 0), &q.bl}, {WKPoint(2, 0), &q.br}, {WKPoint(0, 1), &q.tl}, {WKPoint(2, 1), &q.tr}};
    for (const auto& c : corners) {
        const WKPoint want = WKPointApplyAffineTransform(WKPointApplyAffineTransform(c.local, childT), parentT);
        EXPECT_NEAR(c.corner->vertices.x, want.x, 1e-3) << c.local.x << "," << c.local.y;
        EXPECT_NEAR(c.corner->vertices.y, want.y, 1e-3) << c.local.x << "," << c.local.y;
    }
    // Turned by 90 degrees clockwise: the 2-wide rect stands upright.
    EXPECT_NEAR(q.br.vertices.x - q.bl.vertices.x, 0.0f, 1e-3);
    EXPECT_NEAR(q.bl.vertices.y - q.br.vertices.y, 6.0f, 1e-3);
}

TEST_F(BatchNode, SpritesOutsideABatchHaveNoAtlasIndex) {
    WKSprite* alone = WKSprite::create();
    EXPECT_EQ(alone->getAtlasIndex(), 0xFFFFFFFFu);
    EXPECT_EQ(alone->getTextureAtlas(), nullptr);
    // A sprite with children, added later, brings them into the batch.
    WKSprite* parent = texelSprite(0, 0);
    WKSprite* child = texelSprite(1, 0);
    parent->addChildWithZ(child, -1);
    EXPECT_EQ(child->getAtlasIndex(), 0xFFFFFFFFu);
    WKSpriteBatchNode* batch = WKSpriteBatchNode::createWithTexture(texture, 0);
    batch->addChild(parent);
    EXPECT_EQ(child->getBatchNode(), batch);
    batch->visit();
    expectInStep(batch);
    EXPECT_EQ(child->getAtlasIndex(), 0u);
}

// Inserting a quad without the tree (the tile layer's way).
TEST_F(BatchNode, InsertQuadFromSpriteWritesTheTransformedQuad) {
    WKSpriteBatchNode* batch = WKSpriteBatchNode::createWithTexture(texture, 1);
    WKSprite* a = texelSprite(0, 0);
    a->setAnchorPoint(WKPointZero);
    a->setPosition(WKPoint(10, 20));
    batch->insertQuadFromSprite(a, 0);
    WKSprite* b = texelSprite(1, 0);
    b->setAnchorPoint(WKPointZero);
    b->setPosition(WKPoint(30, 20));
    batch->insertQuadFromSprite(b, 0);  // grows the full atlas first
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 2u);
    EXPECT_GE(batch->getTextureAtlas()->getCapacity(), 2u);
    const wkV3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
    EXPECT_EQ(quads[0].bl.vertices.x, 30.0f);
    EXPECT_EQ(quads[1].bl.vertices.x, 10.0f);
    EXPECT_EQ(b->getAtlasIndex(), 0u);
    EXPECT_EQ(batch->getChildrenCount(), 0u);

    // Past the quad count: refused.
    wkSetAssertAborts(false);
    const unsigned int failures = wkAssertFailureCount();
    batch->insertQuadFromSprite(texelSprite(2, 0), 5);
    EXPECT_EQ(wkAssertFailureCount(), failures + 1);
    wkSetAssertAborts(true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 2u);

    batch->visit();
    EXPECT_EQ(pixel(34, 24), imageTexel(1, 0));
    EXPECT_EQ(pixel(14, 24), imageTexel(0, 0));
}

// Misuse the batch node refuses, leaving its atlas as it was.
TEST_F(BatchNode, RefusedChildrenLeaveNoQuadBehind) {
    WKSpriteBatchNode* batch = WKSpriteBatchNode::createWithTexture(texture, 0);
    WKSprite* inBatch = texelSprite(0, 0);
    batch->addChild(inBatch);
    WKNode* elsewhere = WKNode::create();
    WKSprite* owned = texelSprite(1, 0);
    elsewhere->addChild(owned);

    wkSetAssertAborts(false);
    const unsigned int failures = wkAssertFailureCount();
    batch->addChild(WKNode::create());  // not a sprite
    batch->addChild(owned);             // has a parent already
    inBatch->addChild(WKNode::create());
    inBatch->addChild(owned);
    inBatch->addChild(inBatch);
    batch->addChild(nullptr);
    // A label draws its own texture: the batch's quads cannot show it.
    // Refused with its line in every build, not by an assertion alone.
    LogCapture log;
    batch->addChild(WKLabelTTF::create("x", "Helvetica", 12.0f));
    inBatch->addChild(WKLabelTTF::create("x", "Helvetica", 12.0f));
    EXPECT_EQ(log.count("its texture is not the batch node's"), 2u);
    EXPECT_EQ(wkAssertFailureCount(), failures + 8);
    wkSetAssertAborts(true);
    EXPECT_EQ(batch->getChildrenCount(), 1u);
    EXPECT_EQ(inBatch->getChildrenCount(), 0u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 1u);
    EXPECT_EQ(owned->getBatchNode(), nullptr);

    // Someone else's child is not removed from this atlas.
    batch->removeChild(owned);
    inBatch->removeChild(owned);
    batch->removeChild(nullptr);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 1u);
    EXPECT_EQ(owned->getParent(), elsewhere);
    batch->visit();
    expectInStep(batch);
}

// A sprite that outlives its batch node does not keep pointers to it.
TEST_F(BatchNode, SpritesOutlivingTheirBatchNodeAreAloneAgain) {
    WKSpriteBatchNode* batch = new WKSpriteBatchNode();
    batch->initWithTexture(texture, 0);
    WKSprite* survivor = texelSprite(0, 0);
    survivor->retain();
    batch->addChild(survivor);
    WKSprite* child = texelSprite(1, 0);
    survivor->addChild(child);
    batch->visit();
    batch->release();

    EXPECT_EQ(survivor->getBatchNode(), nullptr);
    EXPECT_EQ(survivor->getTextureAtlas(), nullptr);
    EXPECT_EQ(survivor->getAtlasIndex(), 0xFFFFFFFFu);
    EXPECT_EQ(survivor->getParent(), nullptr);
    EXPECT_EQ(child->getBatchNode(), nullptr);
    // Every setter that would reach the batch or its atlas is safe now, and
    // the sprite draws on its own.
    survivor->setColor(wkc3(255, 255, 255));
    survivor->setPosition(WKPoint(120, 120));
    survivor->setScale(8.0f);
    survivor->setFlipY(true);
    survivor->removeChild(child);
    const unsigned int draws = g_uNumberOfDraws;
    survivor->visit();
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);
    EXPECT_EQ(pixel(120, 120), imageTexel(0, 0));
    survivor->release();
}

// Initialised again (as a label does when it gets its font), the batch node
// lets its old children go first.
TEST_F(BatchNode, InitialisingAgainReleasesTheOldChildren) {
    WKSpriteBatchNode* batch = WKSpriteBatchNode::createWithTexture(texture, 0);
    WKSprite* old = texelSprite(0, 0);
    old->retain();
    batch->addChild(old);
    // Held here, so that the batch node's release of it shows and its
    // address cannot come back as the new atlas's.
    WKTextureAtlas* oldAtlas = batch->getTextureAtlas();
    oldAtlas->retain();
    const unsigned int heldBefore = oldAtlas->retainCount();
    EXPECT_TRUE(batch->initWithTexture(WKSprite::whiteTexture(), 3));
    EXPECT_EQ(oldAtlas->retainCount(), heldBefore - 1) << "the batch node still holds its old atlas";
    EXPECT_NE(batch->getTextureAtlas(), oldAtlas);
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 3u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0u);
    oldAtlas->release();
    EXPECT_EQ(batch->getChildrenCount(), 0u);
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(old->getBatchNode(), nullptr);
    EXPECT_EQ(batch->getBlendFunc().src, 770u);
    old->release();

    WKSpriteBatchNode* empty = WKSpriteBatchNode::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTextureAtlas()->getCapacity(), 29u);
    empty->visit();  // nothing to draw
}

// The atlas stops growing where its 16-bit indices end; a sprite past that
// stays alone instead of drawing with wrapped indices.
TEST_F(BatchNode, AtlasStopsAtTheLastQuadSixteenBitIndicesReach) {
    WKSpriteBatchNode* batch = WKSpriteBatchNode::createWithTexture(texture, kWKMaxSpriteBatchCapacity - 1);
    WKSprite* parent = texelSprite(0, 0);
    for (unsigned int i = 0; i < kWKMaxSpriteBatchCapacity - 1; ++i) {
        parent->addChild(WKSprite::createWithTexture(texture));
    }
    batch->addChild(parent);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), kWKMaxSpriteBatchCapacity);
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), kWKMaxSpriteBatchCapacity);

    WKSprite* extra = texelSprite(1, 0);
    batch->addChild(extra);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), kWKMaxSpriteBatchCapacity);
    EXPECT_EQ(extra->getBatchNode(), nullptr);
    EXPECT_EQ(extra->getAtlasIndex(), 0xFFFFFFFFu);
    EXPECT_EQ(batch->getDescendants()->count(), kWKMaxSpriteBatchCapacity);
}
