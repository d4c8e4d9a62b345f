#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/WKDrawCounter.h"
#include "engine/director/WKFrameStats.h"
#include "engine/labels/WKLabelAtlas.h"
#include "engine/labels/WKLabelTTF.h"
#include "engine/nodes/WKCamera.h"
#include "engine/nodes/WKLayerColor.h"
#include "engine/nodes/WKScene.h"
#include "engine/nodes/WKTransitionFade.h"
#include "engine/particles/WKParticleSystemQuad.h"
#include "engine/render/WKDrawNode.h"
#include "engine/render/WKGLProgram.h"
#include "engine/render/WKShaderCache.h"
#include "engine/render/WKSpriteRun.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "engine/textures/WKTexture2D.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/GLExtensionsWithheld.h"
#include "tests/support/GLTestDraw.h"
#include "tests/support/SpriteRunSwitch.h"
#include "tests/support/TestFonts.h"

using namespace wick;

namespace {

const wkBlendFunc kAdditive = {GL_SRC_ALPHA, GL_ONE};

// The textures a scene draws with, made afresh for each frame drawn.
struct Textures {
    WKTexture2D* speckled;  // opaque colours and translucent texels
    WKTexture2D* opaque;    // every texel opaque
    WKTexture2D* glyphs;    // a 4 x 1 strip of 4 x 4 glyph cells
};

WKTexture2D* textureOf(const std::vector<uint32_t>& rgba, unsigned int w, unsigned int h) {
    std::vector<uint8_t> bytes;
    for (uint32_t t : rgba) {
        bytes.push_back(static_cast<uint8_t>(t >> 24));
        bytes.push_back(static_cast<uint8_t>(t >> 16));
        bytes.push_back(static_cast<uint8_t>(t >> 8));
        bytes.push_back(static_cast<uint8_t>(t));
    }
    WKTexture2D* texture = new WKTexture2D();
    texture->initWithData(bytes.data(), kWKTexture2DPixelFormat_RGBA8888, w, h,
                          WKSize(static_cast<float>(w), static_cast<float>(h)));
    texture->autorelease();
    return texture;
}

Textures makeTextures() {
    std::vector<uint32_t> speckled;
    std::vector<uint32_t> opaque;
    for (uint32_t i = 0; i < 64; ++i) {
        speckled.push_back(i % 5 == 0 ? 0x20C0F080u : (0xFF000000u >> (8 * (i % 3))) | ((i * 4) << 8) | 0xFFu);
        opaque.push_back((0x10305000u + i * 0x03050700u) | 0xFFu);
    }
    std::vector<uint32_t> glyphs(16 * 4, 0u);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 16; ++x) {
            glyphs[static_cast<size_t>(y * 16 + x)] = (x + y) % 2 ? 0xFFFFFFFFu : 0x00000000u;
        }
    }
    return {textureOf(speckled, 8, 8), textureOf(opaque, 8, 8), textureOf(glyphs, 16, 4)};
}

WKSprite* spriteAt(WKTexture2D* texture, float x, float y, float scale) {
    WKSprite* s = WKSprite::createWithTexture(texture);
    s->setPosition(WKPoint(x, y));
    s->setScale(scale);
    return s;
}

// A row of like sprites across the frame at height y, overlapping: one run.
void addPlainRow(WKNode* parent, WKTexture2D* texture, float y, int z) {
    for (int i = 0; i < 14; ++i) {
        parent->addChildWithZ(spriteAt(texture, 8.0f + 18.0f * static_cast<float>(i), y, 3.0f), z);
    }
}

// A row of sprites across the frame at height y, each a little different.
void addRow(WKNode* parent, WKTexture2D* texture, float y, int count, int z) {
    for (int i = 0; i < count; ++i) {
        WKSprite* s = spriteAt(texture, 12.0f + 21.0f * static_cast<float>(i), y, 2.5f + 0.25f * static_cast<float>(i % 3));
        s->setFlipX(i % 3 == 1);
        s->setFlipY(i % 4 == 2);
        if (i % 5 == 3) s->setRotation(static_cast<float>(17 * i % 90));
        if (i % 4 == 1) s->setOpacity(static_cast<uint8_t>(90 + 10 * i));
        if (i % 6 == 5) s->setColor(wkColor3B{255, static_cast<uint8_t>(40 * (i % 7)), 90});
        parent->addChildWithZ(s, z);
    }
}

typedef WKNode* (*SceneBuilder)(const Textures&);

WKNode* spritesOfOneTexture(const Textures& t) {
    WKNode* root = WKNode::create();
    addRow(root, t.speckled, 30, 12, 0);
    addRow(root, t.speckled, 60, 12, -1);
    addRow(root, t.speckled, 45, 12, 2);
    // A sprite with children on both sides of it, the tree turned and scaled.
    WKSprite* parent = spriteAt(t.speckled, 128, 150, 3.0f);
    parent->setRotation(23.0f);
    parent->addChildWithZ(spriteAt(t.speckled, 0, 0, 0.5f), -1);
    parent->addChildWithZ(spriteAt(t.speckled, 8, 8, 0.75f), 1);
    root->addChild(parent);
    return root;
}

// Runs long enough to be written in place in the ring's buffer (where GL
// lends a range of it): 1,500 untinted sprites of one texture, overlapping.
WKNode* longRunsOfPlainSprites(const Textures& t) {
    WKNode* root = WKNode::create();
    for (int i = 0; i < 1500; ++i) {
        root->addChild(spriteAt(t.speckled, static_cast<float>(i * 37 % 251) + 3.0f,
                                static_cast<float>(i * 53 % 233) + 3.0f, 1.0f + 0.5f * static_cast<float>(i % 3)));
    }
    return root;
}

WKNode* texturesAndBlends(const Textures& t) {
    WKNode* root = WKNode::create();
    for (int i = 0; i < 30; ++i) {
        WKSprite* s = spriteAt((i / 5) % 2 ? t.opaque : t.speckled, 10.0f + 8.0f * static_cast<float>(i),
                               40.0f + 5.0f * static_cast<float>(i % 7), 3.0f);
        if (i % 7 == 4) s->setBlendFunc(kAdditive);
        if (i % 9 == 2) s->setOpacity(120);
        root->addChild(s);
    }
    return root;
}

WKNode* labelsOverAndUnderSprites(const Textures& t) {
    WKNode* root = WKNode::create();
    addPlainRow(root, t.speckled, 100, -2);
    WKLabelAtlas* atlas = new WKLabelAtlas();
    atlas->initWithStringTexture("01233210", t.glyphs, 4, 4, '0');
    atlas->autorelease();
    atlas->setScale(6.0f);
    atlas->setPosition(WKPoint(4, 88));
    root->addChildWithZ(atlas, 0);
    addPlainRow(root, t.speckled, 116, 1);
    WKLabelTTF* ttf = WKLabelTTF::create("Wick runs", wktest::kDejaVuSansFile, 28);
    if (ttf) {
        ttf->setPosition(WKPoint(128, 110));
        ttf->setColor(wkColor3B{250, 250, 40});
        root->addChildWithZ(ttf, 2);
    }
    addRow(root, t.speckled, 125, 12, 3);
    return root;
}

// A run of plain sprites pending when `middle` draws, and sprites over it.
WKNode* between(const Textures& t, WKNode* middle) {
    WKNode* root = WKNode::create();
    addPlainRow(root, t.speckled, 64, 0);
    root->addChildWithZ(middle, 1);
    addRow(root, t.speckled, 76, 12, 2);
    return root;
}

WKNode* layerBetweenSprites(const Textures& t) {
    WKLayerColor* layer = WKLayerColor::createWithColorSize(wkColor4B{30, 200, 90, 160}, 120, 50);
    layer->setPosition(WKPoint(40, 40));
    return between(t, layer);
}

WKNode* drawNodeBetweenSprites(const Textures& t) {
    WKDrawNode* shape = WKDrawNode::create();
    const WKPoint corners[] = {WKPoint(20, 50), WKPoint(200, 60), WKPoint(120, 110)};
    shape->drawPolygon(corners, 3, wkColor4F{0.9f, 0.2f, 0.3f, 0.7f}, 2.0f, wkColor4F{0, 0, 1, 1});
    return between(t, shape);
}

// Opaque sprites drawn without blending, between blended ones.
WKNode* opaqueSpritesBetweenSprites(const Textures& t) {
    WKNode* row = WKNode::create();
    addPlainRow(row, t.opaque, 70, 0);
    return between(t, row);
}

WKNode* batchNodeBetweenSprites(const Textures& t) {
    WKSpriteBatchNode* batch = WKSpriteBatchNode::createWithTexture(t.speckled, 0);
    addRow(batch, t.speckled, 66, 12, 0);
    return between(t, batch);
}

// A batch node placed and scaled like a label of the score line, and one of
// more quads than a batch hands to a run, which draws on its own.
WKNode* placedAndLargeBatchNodesBetweenSprites(const Textures& t) {
    WKNode* pair = WKNode::create();
    WKSpriteBatchNode* placed = WKSpriteBatchNode::createWithTexture(t.speckled, 0);
    addRow(placed, t.speckled, 20, 12, 0);
    placed->setPosition(WKPoint(6, 40));
    placed->setScale(1.5f);
    pair->addChildWithZ(placed, 0);
    WKSpriteBatchNode* large = WKSpriteBatchNode::createWithTexture(t.speckled, 0);
    for (int i = 0; i < static_cast<int>(kWKQuadsPerDraw) + 30; ++i) {
        large->addChild(spriteAt(t.speckled, static_cast<float>(4 + (i * 7) % 250), static_cast<float>(30 + i % 90), 1.5f));
    }
    pair->addChildWithZ(large, 1);
    return between(t, pair);
}

WKNode* particlesBetweenSprites(const Textures& t) {
    WKParticleSystemQuad* p = new WKParticleSystemQuad();
    p->initWithTotalParticles(20);
    p->autorelease();
    p->setTexture(t.opaque);
    p->setLife(10);
    p->setDuration(kWKParticleDurationInfinity);
    p->setEmissionRate(1000.0f);
    p->setStartColor(wkColor4F{1, 0.5f, 0.2f, 0.8f});
    p->setEndColor(wkColor4F{1, 0.5f, 0.2f, 0.8f});
    p->setStartSize(24);
    p->setEndSize(kWKParticleStartSizeEqualToEndSize);
    p->setPosition(WKPoint(100, 68));
    p->setSpeed(0);
    p->setGravity(WKPoint(0, 0));
    return between(t, p);
}

WKNode* spritesWithTheirOwnShader(const Textures& t) {
    WKNode* root = WKNode::create();
    WKGLProgram* alphaTest = WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionTextureColorAlphaTest);
    for (int i = 0; i < 24; ++i) {
        WKSprite* s = spriteAt(t.speckled, 10.0f + 10.0f * static_cast<float>(i), 90.0f + 3.0f * static_cast<float>(i % 4),
                               3.0f);
        if (i % 3 == 1 && alphaTest) {
            s->setShaderProgram(alphaTest);
        }
        root->addChild(s);
    }
    return root;
}

struct SceneCase {
    const char* name;
    SceneBuilder build;
    wkDirectorProjection projection;
};

const SceneCase kScenes[] = {
    {"sprites of one texture: flips, turns, colours, opacities, z orders", spritesOfOneTexture,
     kWKDirectorProjection3D},
    {"the same in the 2-D projection", spritesOfOneTexture, kWKDirectorProjection2D},
    {"long runs of untinted sprites", longRunsOfPlainSprites, kWKDirectorProjection2D},
    {"two textures, blending on and off, an additive blend", texturesAndBlends, kWKDirectorProjection3D},
    {"an atlas label and a text label over and under sprites", labelsOverAndUnderSprites, kWKDirectorProjection3D},
    {"a colour layer between sprites", layerBetweenSprites, kWKDirectorProjection2D},
    {"a draw node between sprites", drawNodeBetweenSprites, kWKDirectorProjection3D},
    {"unblended opaque sprites between blended ones", opaqueSpritesBetweenSprites, kWKDirectorProjection3D},
    {"a batch node of the same texture between plain sprites", batchNodeBetweenSprites, kWKDirectorProjection3D},
    {"a placed and scaled batch node, and one larger than a run, between plain sprites",
     placedAndLargeBatchNodesBetweenSprites, kWKDirectorProjection3D},
    {"particles between sprites", particlesBetweenSprites, kWKDirectorProjection3D},
    {"sprites drawing with a shader of their own", spritesWithTheirOwnShader, kWKDirectorProjection3D},
};

// Counts the array-object binds the GL state cache makes while alive.
struct ArrayBinds {
    int count = 0;
    ArrayBinds() { wkGLSetCallObserver(&ArrayBinds::note, this); }
    ~ArrayBinds() { wkGLSetCallObserver(nullptr, nullptr); }
    ArrayBinds(const ArrayBinds&) = delete;
    ArrayBinds& operator=(const ArrayBinds&) = delete;
    static void note(const char* name, void* self) {
        static_cast<ArrayBinds*>(self)->count += std::string(name) == "glBindVertexArrayOES";
    }
};

class SpriteRun : public DirectorTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DirectorTestEnv::SetUp());
        m_scene = WKScene::create();
        director->runWithScene(m_scene);
        frame();
    }

    // The frame of a fresh copy of the scene, drawn with runs on or off
    // (the second frame, once labels have rendered), and its draw calls.
    std::vector<uint8_t> drawn(const SceneCase& c, bool runs, unsigned int* draws) {
        return drawn(c.build(makeTextures()), c.projection, runs, draws);
    }

    std::vector<uint8_t> drawn(WKNode* root, wkDirectorProjection projection, bool runs, unsigned int* draws) {
        m_scene->removeAllChildrenWithCleanup(true);
        director->setProjection(projection);
        WKSpriteRun::setEnabled(runs);
        m_scene->addChild(root);
        frame();
        frame();
        *draws = WKFrameStats::lastFrame().draws;
        std::vector<uint8_t> pixels = host->readPixels(0, 0, host->width(), host->height());
        WKSpriteRun::setEnabled(true);
        return pixels;
    }

    WKScene* m_scene = nullptr;
};

}  // namespace

// Each scene draws the same bytes with runs as sprite by sprite, in fewer
// draw calls.
TEST_F(SpriteRun, ScenesDrawTheSamePixelsAsSpriteBySprite) {
    for (const SceneCase& c : kScenes) {
        SCOPED_TRACE(c.name);
        unsigned int oneByOneDraws = 0;
        unsigned int runDraws = 0;
        const std::vector<uint8_t> oneByOne = drawn(c, false, &oneByOneDraws);
        const std::vector<uint8_t> inRuns = drawn(c, true, &runDraws);
        ASSERT_EQ(inRuns.size(), oneByOne.size());
        size_t differing = 0;
        size_t firstDifference = 0;
        size_t drawnOn = 0;
        for (size_t i = 0; i < inRuns.size(); i += 4) {
            const uint32_t a = wktest::packPixel(&inRuns[i]);
            const uint32_t b = wktest::packPixel(&oneByOne[i]);
            if (a != b && differing++ == 0) {
                firstDifference = i / 4;
            }
            drawnOn += b != wktest::packPixel(&oneByOne[0]);
        }
        const int w = host->width();
        EXPECT_EQ(differing, 0u) << "first at (" << firstDifference % w << ", " << firstDifference / w << "): 0x"
                                 << wktest::hex(wktest::packPixel(&inRuns[firstDifference * 4])) << " in runs, 0x"
                                 << wktest::hex(wktest::packPixel(&oneByOne[firstDifference * 4]))
                                 << " sprite by sprite";
        // Not a blank frame, and the runs did join sprites.
        EXPECT_GT(drawnOn, inRuns.size() / 4 / 20);
        EXPECT_LT(runDraws, oneByOneDraws);
    }
}

// Each scene draws the same bytes in as many draw calls where the context
// has no array objects, no buffer mapping or neither (WebGL 1 maps no
// buffer): the attributes are then pointed at each draw and the vertices go
// up through glBufferData.
TEST_F(SpriteRun, ScenesDrawTheSamePixelsWithoutArrayObjectsOrBufferMapping) {
    struct Withheld {
        const char* name;
        bool arrays;
        bool mapping;
    };
    const Withheld kWithheld[] = {
        {"no array objects", true, false}, {"no buffer mapping", false, true}, {"neither", true, true}};
    for (const SceneCase& c : kScenes) {
        unsigned int fullDraws = 0;
        std::vector<uint8_t> full;
        {
            ArrayBinds binds;
            full = drawn(c, true, &fullDraws);
            // Where the context has array objects, the scenes use them.
            EXPECT_GT(binds.count, 0) << c.name;
        }
        for (const Withheld& w : kWithheld) {
            SCOPED_TRACE(std::string(c.name) + ", " + w.name);
            unsigned int draws = 0;
            std::vector<uint8_t> pixels;
            {
                wktest::GLExtensionsWithheld withheld(w.arrays, w.mapping);
                ArrayBinds binds;
                pixels = drawn(c, true, &draws);
                EXPECT_TRUE(binds.count == 0 || !w.arrays);
            }
            ASSERT_EQ(pixels.size(), full.size());
            size_t differing = 0;
            for (size_t i = 0; i < pixels.size(); i += 4) {
                differing += wktest::packPixel(&pixels[i]) != wktest::packPixel(&full[i]);
            }
            EXPECT_EQ(differing, 0u);
            EXPECT_EQ(draws, fullDraws);
        }
    }
}

// The record of GL state is forgotten (a director ends, a context comes
// back) while a draw node's array object is still bound: a colour layer
// drawn next must bind array object 0 before pointing its attributes, or
// they land in the draw node's object and the node then draws the layer's
// corners.
TEST_F(SpriteRun, ForgottenStateDoesNotPointAttributesInsideAnotherArrayObject) {
    WKLayerColor* layer = WKLayerColor::createWithColorSize(wkColor4B{30, 200, 90, 255}, 60, 40);
    layer->setPosition(WKPoint(10, 10));
    WKDrawNode* shape = WKDrawNode::create();
    const WKPoint corners[] = {WKPoint(120, 20), WKPoint(240, 30), WKPoint(180, 200)};
    shape->drawPolygon(corners, 3, wkColor4F{0.9f, 0.2f, 0.3f, 1.0f}, 0.0f, wkColor4F{0, 0, 0, 0});
    WKNode* root = WKNode::create();
    root->addChildWithZ(layer, 0);
    root->addChildWithZ(shape, 1);
    m_scene->removeAllChildrenWithCleanup(true);
    m_scene->addChild(root);
    frame();
    const std::vector<uint8_t> before = host->readPixels(0, 0, host->width(), host->height());
    wkGLInvalidateStateCache();
    // The matrix stacks went with the record; the director sets them again.
    director->setProjection(director->getProjection());
    frame();
    frame();
    const std::vector<uint8_t> after = host->readPixels(0, 0, host->width(), host->height());
    ASSERT_EQ(after.size(), before.size());
    size_t differing = 0;
    for (size_t i = 0; i < after.size(); i += 4) {
        differing += wktest::packPixel(&after[i]) != wktest::packPixel(&before[i]);
    }
    EXPECT_EQ(differing, 0u);
    // The shape is there at all: its red at the middle of the triangle.
    const uint32_t middle = wktest::packPixel(&after[(80 * static_cast<size_t>(host->width()) + 180) * 4]);
    EXPECT_TRUE(wktest::nearColour(middle, 0xE6334CFFu, 2)) << wktest::hex(middle);
}

// A sprite wholly beyond an edge of the view draws no pixel, so it is left
// out and does not split the run of its neighbours: the frame is the bytes of
// the scene without it, in as many draw calls. One that reaches a single
// column or row of pixels into the view still draws.
TEST_F(SpriteRun, SpritesOutsideTheViewAreLeftOutWithTheSamePixels) {
    const float w = static_cast<float>(host->width());
    const float h = static_cast<float>(host->height());
    // The stray sprite is 24 pixels square about its position: 13 pixels
    // past an edge leaves it one pixel short of the view, 11 one pixel in.
    struct StrayCase {
        const char* name;
        float x;
        float y;
        wkDirectorProjection projection;
        bool drawsPixels;
    };
    const StrayCase kCases[] = {
        {"left of the view", -13, 60, kWKDirectorProjection2D, false},
        {"right of the view", w + 13, 60, kWKDirectorProjection2D, false},
        {"below the view", 80, -13, kWKDirectorProjection2D, false},
        {"above the view", 80, h + 13, kWKDirectorProjection2D, false},
        {"left of the view, 3-D projection", -13, 60, kWKDirectorProjection3D, false},
        {"above the view, 3-D projection", 80, h + 13, kWKDirectorProjection3D, false},
        {"a pixel into the view at the left", -11, 60, kWKDirectorProjection2D, true},
        {"a pixel into the view at the top, 3-D projection", 80, h + 11, kWKDirectorProjection3D, true},
    };
    for (const StrayCase& c : kCases) {
        SCOPED_TRACE(c.name);
        unsigned int withoutDraws = 0;
        unsigned int withDraws = 0;
        std::vector<uint8_t> without;
        std::vector<uint8_t> with;
        for (bool stray : {false, true}) {
            const Textures t = makeTextures();
            WKNode* root = WKNode::create();
            addPlainRow(root, t.speckled, 100, -1);
            if (stray) {
                root->addChildWithZ(spriteAt(t.opaque, c.x, c.y, 3.0f), 0);
            }
            addPlainRow(root, t.speckled, 130, 1);
            (stray ? with : without) = drawn(root, c.projection, true, stray ? &withDraws : &withoutDraws);
        }
        ASSERT_EQ(with.size(), without.size());
        if (c.drawsPixels) {
            EXPECT_NE(with, without);
            // The stray sprite's own draw, and the row's run split in two.
            EXPECT_EQ(withDraws, withoutDraws + 2);
        } else {
            EXPECT_TRUE(with == without) << "the frame changed";
            EXPECT_EQ(withDraws, withoutDraws);
        }
    }
}

// Batches small enough for a run (the labels of a score line) share one
// draw call when they follow one another in one texture; runs off, each
// draws once. A larger batch keeps its own draw calls, one for each piece
// of its quads the atlas draws at once.
TEST_F(SpriteRun, SmallBatchesShareADrawAndLargeOnesDrawInPieces) {
    const auto batchOf = [](WKTexture2D* texture, int sprites, float y) {
        WKSpriteBatchNode* batch = WKSpriteBatchNode::createWithTexture(texture, 0);
        for (int i = 0; i < sprites; ++i) {
            batch->addChild(spriteAt(texture, static_cast<float>(10 + (i * 9) % 240), y + static_cast<float>(i % 7), 2.0f));
        }
        return batch;
    };
    const int kLarge = static_cast<int>(kWKQuadsPerDraw) + 1;
    struct BatchCase {
        const char* name;
        std::vector<int> sprites;  // one batch of each count, in one texture
        unsigned int drawsInRuns;
        unsigned int drawsOneByOne;
    };
    const BatchCase kCases[] = {
        {"three small batches", {6, 9, 4}, 1, 3},
        {"a batch larger than the atlas draws at once", {kLarge}, 2, 2},
    };
    for (const BatchCase& c : kCases) {
        SCOPED_TRACE(c.name);
        unsigned int draws[2] = {0, 0};
        std::vector<uint8_t> frames[2];
        for (bool runs : {false, true}) {
            const Textures t = makeTextures();
            WKNode* root = WKNode::create();
            float y = 30;
            for (int sprites : c.sprites) {
                root->addChild(batchOf(t.speckled, sprites, y));
                y += 40;
            }
            frames[runs] = drawn(root, kWKDirectorProjection2D, runs, &draws[runs]);
        }
        EXPECT_EQ(draws[true], c.drawsInRuns);
        EXPECT_EQ(draws[false], c.drawsOneByOne);
        EXPECT_TRUE(frames[true] == frames[false]) << "the frame changed";
    }
}

// Half-way through a fade from one scene of sprites to another, the runs of
// the outgoing scene are drawn before the cover over them.
TEST_F(SpriteRun, AFadeBetweenScenesOfSpritesDrawsTheSamePixels) {
    std::vector<uint8_t> frames[2];
    unsigned int draws[2] = {0, 0};
    for (bool runs : {false, true}) {
        WKSpriteRun::setEnabled(runs);
        const Textures t = makeTextures();
        WKScene* from = WKScene::create();
        from->addChild(spritesOfOneTexture(t));
        // Made now, while the textures are fresh; held over the frames.
        WKScene* to = WKScene::create();
        to->addChild(texturesAndBlends(t));
        to->retain();
        director->replaceScene(from);
        frame();
        frame();
        WKTransitionFade* fade = WKTransitionFade::create(1.0f, to);
        to->release();
        ASSERT_NE(fade, nullptr);
        director->replaceScene(fade);
        frame(0.1);
        frame(0.1);
        frame(0.2);  // the cover part-way in over the outgoing scene
        frame(0.0);
        draws[runs] = WKFrameStats::lastFrame().draws;
        frames[runs] = host->readPixels(0, 0, host->width(), host->height());
        WKSpriteRun::setEnabled(true);
        // The fade to its end, so that it hands over and lets go of both.
        for (int i = 0; i < 4; ++i) {
            frame(0.5);
        }
    }
    EXPECT_TRUE(frames[true] == frames[false]) << "the frame changed";
    EXPECT_LT(draws[true], draws[false]);
}

// What a node keeps from one frame to the next (its transform, the
// model-view pushed for it, the view's edges and projection a run holds)
// follows every change made between frames: a tree drawn, changed and drawn
// again gives the bytes a fresh tree, changed before its first frame, gives.
TEST_F(SpriteRun, AChangeBetweenFramesDrawsWhatAFreshTreeWithTheChangeDraws) {
    // A row of sprites under a turned parent sprite, a second parent beside
    // it; the change acts on the tree through the three nodes named.
    struct Tree {
        WKNode* root;
        WKSprite* parent;
        WKSprite* other;
        WKSprite* child;
    };
    const auto build = [](const Textures& t) {
        Tree tree;
        tree.root = WKNode::create();
        addPlainRow(tree.root, t.speckled, 30, 0);
        tree.parent = spriteAt(t.opaque, 90, 100, 3.0f);
        tree.parent->setRotation(12.0f);
        tree.child = spriteAt(t.speckled, 4, 6, 0.75f);
        tree.parent->addChild(tree.child);
        tree.parent->addChildWithZ(spriteAt(t.speckled, 8, 0, 0.5f), 1);
        tree.root->addChild(tree.parent);
        tree.other = spriteAt(t.opaque, 190, 120, 2.0f);
        tree.root->addChild(tree.other);
        addPlainRow(tree.root, t.speckled, 150, 2);
        return tree;
    };
    struct ChangeCase {
        const char* name;
        void (*change)(const Tree&);
        wkDirectorProjection projection;
    };
    const ChangeCase kCases[] = {
        {"the parent moved", [](const Tree& t) { t.parent->setPosition(WKPoint(70, 84)); }, kWKDirectorProjection2D},
        {"the parent moved, 3-D projection", [](const Tree& t) { t.parent->setPosition(WKPoint(70, 84)); },
         kWKDirectorProjection3D},
        {"the child's anchor", [](const Tree& t) { t.child->setAnchorPoint(WKPoint(0.0f, 1.0f)); },
         kWKDirectorProjection2D},
        {"the parent's scale", [](const Tree& t) { t.parent->setScaleX(2.0f); }, kWKDirectorProjection2D},
        {"the parent's rotation", [](const Tree& t) { t.parent->setRotation(-40.0f); }, kWKDirectorProjection2D},
        {"the child's skew", [](const Tree& t) { t.child->setSkewX(25.0f); }, kWKDirectorProjection2D},
        {"the root's camera", [](const Tree& t) { t.root->getCamera()->setEye(0.2f, -0.1f, 1.0f); },
         kWKDirectorProjection2D},
        {"the child moved to the other parent",
         [](const Tree& t) {
             t.child->retain();
             t.child->removeFromParentWithCleanup(false);
             t.other->addChild(t.child);
             t.child->release();
         },
         kWKDirectorProjection2D},
        {"the child's texture rect", [](const Tree& t) { t.child->setTextureRect(WKRect(2, 2, 5, 4)); },
         kWKDirectorProjection2D},
        {"the root moved far out of view and back in part",
         [](const Tree& t) { t.root->setPosition(WKPoint(-150.0f, 20.0f)); }, kWKDirectorProjection2D},
    };
    for (const ChangeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        unsigned int draws = 0;
        // Drawn, changed, drawn again.
        const Tree drawnFirst = build(makeTextures());
        const std::vector<uint8_t> before = drawn(drawnFirst.root, c.projection, true, &draws);
        c.change(drawnFirst);
        frame();
        const std::vector<uint8_t> after = host->readPixels(0, 0, host->width(), host->height());
        // Changed before its first frame.
        const Tree fresh = build(makeTextures());
        c.change(fresh);
        const std::vector<uint8_t> expected = drawn(fresh.root, c.projection, true, &draws);
        ASSERT_EQ(after.size(), expected.size());
        EXPECT_NE(after, before) << "the change shows";
        EXPECT_TRUE(after == expected) << "the frame after the change differs from a fresh tree's";
    }
}

// What a sprite chose for its draw (its program, its blending, whether it
// draws at all) is kept from one frame to the next; every setter that can
// change the choice drops it: a tree drawn, changed and drawn again gives the
// bytes a fresh tree, changed before its first frame, gives.
TEST_F(SpriteRun, ADrawChoiceChangedBetweenFramesDrawsWhatAFreshTreeDraws) {
    // Sprites with nothing under them (drawn without a push) and a parent
    // sprite (drawn by its pushed matrix), each of one kind of choice: an
    // opaque texture drawn without blending, a tinted sprite, a faded-out
    // one; all over a row of sprites, so that blending shows.
    struct Tree {
        Textures t;
        WKNode* root;
        WKSprite* opaque;
        WKSprite* tinted;
        WKSprite* faded;
        WKSprite* parent;
    };
    const auto build = [](const Textures& t) {
        Tree tree{t, WKNode::create(), nullptr, nullptr, nullptr, nullptr};
        addPlainRow(tree.root, t.speckled, 30, 0);
        tree.opaque = spriteAt(t.opaque, 60, 40, 4.0f);
        tree.root->addChild(tree.opaque);
        tree.tinted = spriteAt(t.speckled, 110, 40, 4.0f);
        tree.tinted->setColor(wkColor3B{200, 90, 40});
        tree.root->addChild(tree.tinted);
        tree.faded = spriteAt(t.opaque, 160, 40, 4.0f);
        tree.faded->setOpacity(0);
        tree.root->addChild(tree.faded);
        tree.parent = spriteAt(t.opaque, 210, 40, 4.0f);
        tree.parent->addChild(spriteAt(t.speckled, 2, 2, 0.5f));
        tree.root->addChild(tree.parent);
        addPlainRow(tree.root, t.opaque, 130, 1);
        return tree;
    };
    struct ChoiceCase {
        const char* name;
        void (*change)(const Tree&);
    };
    const ChoiceCase kCases[] = {
        {"an opaque sprite tinted", [](const Tree& t) { t.opaque->setColor(wkColor3B{90, 200, 120}); }},
        {"an opaque sprite half faded", [](const Tree& t) { t.opaque->setOpacity(128); }},
        {"an opaque sprite faded out", [](const Tree& t) { t.opaque->setOpacity(0); }},
        {"an opaque sprite blended by a function set", [](const Tree& t) { t.opaque->setBlendFunc(kAdditive); }},
        {"an opaque sprite given a translucent texture", [](const Tree& t) { t.opaque->setTexture(t.t.speckled); }},
        {"an opaque sprite given another program",
         [](const Tree& t) {
             t.opaque->setShaderProgram(
                 WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionTextureA8Color));
         }},
        {"an opaque sprite flipped", [](const Tree& t) { t.opaque->setFlipX(true); }},
        {"a tinted sprite white again", [](const Tree& t) { t.tinted->setColor(wkColor3B{255, 255, 255}); }},
        {"a tinted sprite given an opaque texture", [](const Tree& t) { t.tinted->setTexture(t.t.opaque); }},
        {"a faded-out sprite shown", [](const Tree& t) { t.faded->setOpacity(255); }},
        {"a faded-out sprite blended by a function set",
         [](const Tree& t) { t.faded->setBlendFunc(wkBlendFunc{GL_ONE, GL_ZERO}); }},
        {"a faded-out sprite's opacity leaving its colour",
         [](const Tree& t) {
             t.faded->setOpacityModifyRGB(false);
             t.faded->setBlendFunc(wkBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
         }},
        {"a parent sprite tinted", [](const Tree& t) { t.parent->setColor(wkColor3B{60, 60, 250}); }},
        {"a parent sprite given a translucent texture", [](const Tree& t) { t.parent->setTexture(t.t.speckled); }},
    };
    for (const ChoiceCase& c : kCases) {
        SCOPED_TRACE(c.name);
        unsigned int draws = 0;
        const Tree drawnFirst = build(makeTextures());
        const std::vector<uint8_t> before = drawn(drawnFirst.root, kWKDirectorProjection2D, true, &draws);
        c.change(drawnFirst);
        frame();
        const std::vector<uint8_t> after = host->readPixels(0, 0, host->width(), host->height());
        const Tree fresh = build(makeTextures());
        c.change(fresh);
        const std::vector<uint8_t> expected = drawn(fresh.root, kWKDirectorProjection2D, true, &draws);
        ASSERT_EQ(after.size(), expected.size());
        EXPECT_NE(after, before) << "the change shows";
        EXPECT_TRUE(after == expected) << "the frame after the change differs from a fresh tree's";
    }
}

// A sprite with nothing under it is drawn without a push of its matrix; its
// corners are the ones the pushed matrix gives: the same tree with a hidden
// child under every such sprite (which makes each visit push) draws the same
// bytes, in 2-D and 3-D, turned, skewed, raised along z, under a moved and
// scaled parent.
TEST_F(SpriteRun, SpritesWithNothingUnderThemDrawAsThoughTheirMatrixWerePushed) {
    const auto tree = [](bool hiddenChildren) {
        const Textures t = makeTextures();
        WKNode* root = WKNode::create();
        addRow(root, t.speckled, 40, 12, 0);
        WKNode* moved = WKNode::create();
        moved->setPosition(WKPoint(31.5f, 17.25f));
        moved->setScale(1.3f);
        moved->setRotation(7.0f);
        addRow(moved, t.speckled, 90, 10, 1);
        WKSprite* skewed = spriteAt(t.opaque, 60, 20, 2.5f);
        skewed->setSkewX(20.0f);
        skewed->setVertexZ(12.0f);
        moved->addChild(skewed);
        root->addChild(moved);
        if (hiddenChildren) {
            for (WKNode* parent : {root, moved}) {
                for (unsigned int i = 0; i < parent->getChildrenCount(); ++i) {
                    WKNode* child = static_cast<WKNode*>(parent->getChildren()->objectAtIndex(i));
                    if (child != moved) {
                        WKNode* hidden = WKNode::create();
                        hidden->setVisible(false);
                        child->addChild(hidden);
                    }
                }
            }
        }
        return root;
    };
    for (wkDirectorProjection projection : {kWKDirectorProjection2D, kWKDirectorProjection3D}) {
        SCOPED_TRACE(projection == kWKDirectorProjection2D ? "2-D" : "3-D");
        unsigned int draws = 0;
        const std::vector<uint8_t> leaves = drawn(tree(false), projection, true, &draws);
        const std::vector<uint8_t> pushed = drawn(tree(true), projection, true, &draws);
        ASSERT_EQ(leaves.size(), pushed.size());
        EXPECT_NE(leaves, std::vector<uint8_t>(leaves.size(), leaves[0])) << "not a blank frame";
        EXPECT_TRUE(leaves == pushed) << "the leaves' corners differ from the pushed matrix's";
    }
}

// A change of projection between frames (2-D to 3-D and back, as a scene
// that switches does) moves every sprite of a run by the new projection.
TEST_F(SpriteRun, AProjectionChangedBetweenFramesDrawsAsAFreshTreeUnderIt) {
    const auto tree = [] {
        const Textures t = makeTextures();
        WKNode* root = WKNode::create();
        addPlainRow(root, t.speckled, 40, 0);
        addRow(root, t.speckled, 90, 12, 1);
        return root;
    };
    unsigned int draws = 0;
    const std::vector<uint8_t> in2d = drawn(tree(), kWKDirectorProjection2D, true, &draws);
    const std::vector<uint8_t> in3d = drawn(tree(), kWKDirectorProjection3D, true, &draws);
    ASSERT_NE(in2d, in3d);
    drawn(tree(), kWKDirectorProjection2D, true, &draws);
    for (wkDirectorProjection projection : {kWKDirectorProjection3D, kWKDirectorProjection2D}) {
        director->setProjection(projection);
        frame();
        EXPECT_TRUE(host->readPixels(0, 0, host->width(), host->height()) ==
                    (projection == kWKDirectorProjection2D ? in2d : in3d))
            << (projection == kWKDirectorProjection2D ? "back in 2-D" : "in 3-D");
    }
}
