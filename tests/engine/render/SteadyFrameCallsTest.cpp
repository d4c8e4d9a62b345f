#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/director/WKFrameStats.h"
#include "engine/labels/WKLabelTTF.h"
#include "engine/nodes/WKLayerColor.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/WKGLFeatures.h"
#include "engine/render/WKGLProgram.h"
#include "engine/render/WKRenderTexture.h"
#include "engine/render/WKSpriteRun.h"
#include "engine/render/wkShaders.h"
#include "engine/platform/WKImage.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "engine/textures/WKTexture2D.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/GLCallCounter.h"
#include "tests/support/GLTestDraw.h"
#include "tests/support/SpriteRunSwitch.h"
#include "tests/support/TestImages.h"

using namespace wick;

namespace {

class SteadyFrame : public DirectorTestEnv {
protected:
    WKTexture2D* whiteTexture() {
        const std::vector<uint32_t> texels(16, 0xFFFFFFFFu);
        WKTexture2D* texture = new WKTexture2D();
        texture->initWithData(texels.data(), kWKTexture2DPixelFormat_RGBA8888, 4, 4, WKSize(4, 4));
        texture->autorelease();
        return texture;
    }

    // A white texture decoded from a PNG, so with premultiplied alpha.
    WKTexture2D* premultipliedWhiteTexture() {
        const wktest::Bytes png = wktest::encodePNG(wktest::rgbaBytes(std::vector<uint32_t>(16, 0xFFFFFFFFu)), 4, 4);
        WKImage* image = new WKImage();
        EXPECT_TRUE(image->initWithImageData(png.data(), static_cast<int>(png.size()), WKImage::kFmtPng));
        WKTexture2D* texture = new WKTexture2D();
        EXPECT_TRUE(texture->initWithImage(image));
        image->release();
        texture->autorelease();
        return texture;
    }

    // A layer of `count` sprites of one white texture on a grid 61 across,
    // each turned a few degrees when `turned`.
    WKNode* layerOfSprites(int count, bool turned) {
        WKTexture2D* texture = whiteTexture();
        WKNode* layer = WKNode::create();
        for (int i = 0; i < count; ++i) {
            WKSprite* s = WKSprite::createWithTexture(texture);
            s->setPosition(WKPoint(static_cast<float>(i % 61) * 4, static_cast<float>(i / 61) * 3));
            if (turned) {
                s->setRotation(static_cast<float>(i % 13));
            }
            layer->addChild(s);
        }
        return layer;
    }

    // GL calls of the third frame, once the scene has entered and settled.
    void countSteadyFrame(WKNode* content, wktest::GLCallCounter& calls) {
        WKScene* scene = WKScene::create();
        scene->addChild(content);
        director->runWithScene(scene);
        frame();
        frame();
        calls.reset();
        frame();
    }
};

// Draws a red square into a render texture each frame, on a blue clear.
class DrawsIntoTexture : public WKNode {
public:
    static DrawsIntoTexture* create(WKRenderTexture* target, WKSprite* content) {
        DrawsIntoTexture* node = new DrawsIntoTexture();
        node->init();
        node->m_target = target;
        node->m_content = content;
        node->autorelease();
        return node;
    }
    void draw() override {
        m_target->beginWithClear(0, 0, 1, 1);
        m_content->visit();
        m_target->end();
    }

private:
    WKRenderTexture* m_target = nullptr;
    WKSprite* m_content = nullptr;
};

}  // namespace

// A render texture begun, cleared and ended each frame saves and puts back
// the framebuffer, viewport, scissor and clear colour from the state cache's
// record: no GL query a frame, and the frame around it is drawn as before.
TEST_F(SteadyFrame, RenderTextureAsksGLForNoStateAFrame) {
    WKTexture2D* texture = whiteTexture();
    WKRenderTexture* rt = WKRenderTexture::create(32, 32);
    ASSERT_NE(rt, nullptr);
    rt->setPosition(WKPoint(40, 40));
    WKSprite* red = WKSprite::createWithTexture(texture);
    red->setColor(wkc3(255, 0, 0));
    red->setAnchorPoint(WKPointZero);
    red->setScale(8);
    red->retain();
    WKSprite* green = WKSprite::createWithTexture(texture);
    green->setColor(wkc3(0, 255, 0));
    green->setPosition(WKPoint(150, 150));
    green->setScale(8);
    WKNode* layer = WKNode::create();
    layer->addChild(DrawsIntoTexture::create(rt, red));
    layer->addChild(rt);
    layer->addChild(green);
    wktest::GLCallCounter calls;
    countSteadyFrame(layer, calls);
    EXPECT_GE(calls.count("glBindFramebuffer"), 2) << calls.list();
    EXPECT_EQ(calls.countPrefix("glGet"), 0) << calls.list();
    EXPECT_EQ(calls.countPrefix("glIs"), 0) << calls.list();
    EXPECT_EQ(host->readPixel(40, 40), 0xFF0000FFu);
    EXPECT_EQ(host->readPixel(150, 150), 0x00FF00FFu);
    EXPECT_EQ(host->readPixel(100, 100), 0x000000FFu);
    red->release();
}

// A batch node of a hundred sprites costs a handful of GL calls a frame, and
// no query, uniform lookup or buffer re-creation.
TEST_F(SteadyFrame, BatchNodeFrameMakesFewGLCallsAndNoQueries) {
    WKTexture2D* texture = whiteTexture();
    WKSpriteBatchNode* batch = WKSpriteBatchNode::createWithTexture(texture, 0);
    for (int i = 0; i < 100; ++i) {
        WKSprite* s = WKSprite::createWithTexture(texture);
        s->setPosition(WKPoint(static_cast<float>(i % 10) * 20 + 10, static_cast<float>(i / 10) * 20 + 10));
        batch->addChild(s);
    }
    wktest::GLCallCounter calls;
    countSteadyFrame(batch, calls);
    // One draw, whether the batch draws itself or hands its quads to a run.
    EXPECT_EQ(calls.count("glDrawElements") + calls.count("glDrawArrays"), 1) << calls.list();
    EXPECT_LT(calls.total(), 15) << calls.list();
    EXPECT_EQ(calls.countPrefix("glGet"), 0) << calls.list();
    EXPECT_EQ(calls.countPrefix("glIs"), 0) << calls.list();
    EXPECT_EQ(calls.count("glBufferData"), 0) << calls.list();
}

// Plain sprites drawn one by one: one draw each from the vertex ring, no
// client-memory pointers, the attribute layout set by binding the ring's
// array once.
TEST_F(SteadyFrame, PlainSpritesDrawFromTheStreamWithoutRestatingTheLayout) {
    wktest::SpritesDrawnOneByOne oneByOne;
    WKTexture2D* texture = whiteTexture();
    WKNode* layer = WKNode::create();
    for (int i = 0; i < 10; ++i) {
        WKSprite* s = WKSprite::createWithTexture(texture);
        s->setPosition(WKPoint(static_cast<float>(i) * 20 + 10, 10));
        layer->addChild(s);
    }
    wktest::GLCallCounter calls;
    countSteadyFrame(layer, calls);
    EXPECT_EQ(calls.count("glDrawArrays"), 10) << calls.list();
    EXPECT_EQ(calls.count("glVertexAttribPointer"), 0) << calls.list();
    EXPECT_LE(calls.count("glBindVertexArrayOES"), 1) << calls.list();
    EXPECT_EQ(calls.countPrefix("glGet"), 0) << calls.list();
    EXPECT_EQ(calls.count("glBufferData"), 0) << calls.list();
}

// A sprite faded out under the blend function it chose for its texture
// cannot change a pixel and makes no draw call, while its child still
// draws; under a blend function set from outside (even the same one), or
// premultiplied blending over a colour left unpremultiplied, it still draws.
// (Drawn one by one, so that each sprite's draw shows.)
TEST_F(SteadyFrame, FadedOutSpriteMakesNoDrawCallUnlessItsBlendCouldShowIt) {
    wktest::SpritesDrawnOneByOne oneByOne;
    const wkBlendFunc additive = {GL_SRC_ALPHA, GL_ONE};
    struct Case {
        const char* name;
        bool premultipliedTexture;
        bool colourPremultiplied;
        const wkBlendFunc* blendFromOutside;
        int parentDraws;
    };
    const Case cases[] = {
        {"straight alpha", false, false, nullptr, 0},
        {"premultiplied", true, true, nullptr, 0},
        {"premultiplied, colour left as it is", true, false, nullptr, 1},
        {"additive set from outside", false, false, &additive, 1},
        {"its own blend set from outside", false, false, &kWKBlendFuncStraightAlpha, 1},
    };
    WKScene* scene = WKScene::create();
    director->runWithScene(scene);
    frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WKTexture2D* texture = c.premultipliedTexture ? premultipliedWhiteTexture() : whiteTexture();
        WKSprite* parent = WKSprite::createWithTexture(texture);
        parent->setPosition(WKPoint(20, 20));
        parent->setOpacityModifyRGB(c.colourPremultiplied);
        parent->setOpacity(0);
        if (c.blendFromOutside) {
            parent->setBlendFunc(*c.blendFromOutside);
        }
        // Opacity does not cascade here: the child shows.
        WKSprite* child = WKSprite::createWithTexture(texture);
        parent->addChild(child);
        scene->addChild(parent);
        frame();
        wktest::GLCallCounter calls;
        frame();
        EXPECT_EQ(calls.count("glDrawArrays"), c.parentDraws + 1) << calls.list();
        scene->removeChild(parent);
    }
}

// 4,500 plain sprites of one texture, drawn in runs: one draw for each full
// run and none of the sprites' own matrices; one by one, a draw each, still
// under the projection alone. (In 2-D, where a run holds kCapacity quads
// on every renderer.)
TEST_F(SteadyFrame, PlainSpritesOfOneTextureDrawInFullRuns) {
    director->setProjection(kWKDirectorProjection2D);
    const int kSprites = 4500;
    wktest::GLCallCounter calls;
    countSteadyFrame(layerOfSprites(kSprites, true), calls);
    const int runs = (kSprites + static_cast<int>(WKSpriteRun::kCapacity) - 1) / static_cast<int>(WKSpriteRun::kCapacity);
    EXPECT_LE(runs, 45);
    EXPECT_EQ(calls.count("glDrawArrays"), runs) << calls.list();
    EXPECT_EQ(calls.count("glDrawElements"), 0) << calls.list();
    EXPECT_LE(calls.count("glUniformMatrix4fv"), 1) << calls.list();
    EXPECT_LE(calls.total(), 6 * runs) << calls.list();

    wktest::SpritesDrawnOneByOne oneByOne;
    calls.reset();
    frame();
    EXPECT_EQ(calls.count("glDrawArrays"), kSprites) << calls.list();
    EXPECT_LE(calls.count("glUniformMatrix4fv"), 1) << calls.list();
}

// Once each buffer of the vertex ring has held a frame, frames of 4,500
// sprites write into the storage the buffers have: none is given fresh
// storage (which the driver would zero first), and each run is one upload.
TEST_F(SteadyFrame, PlainSpritesWriteIntoTheRingsStorageOnceEachBufferHeldAFrame) {
    director->setProjection(kWKDirectorProjection2D);
    const int kSprites = 4500;
    wktest::GLCallCounter calls;
    countSteadyFrame(layerOfSprites(kSprites, false), calls);
    frame();
    calls.reset();
    const int kFrames = 6;
    for (int i = 0; i < kFrames; ++i) {
        frame();
    }
    const int runs = (kSprites + static_cast<int>(WKSpriteRun::kCapacity) - 1) / static_cast<int>(WKSpriteRun::kCapacity);
    EXPECT_EQ(calls.count("glBufferData"), 0) << calls.list();
    // Each run's corners go into the ring once: written in place where a
    // range of it can be mapped, uploaded in one copy where not.
    if (wkglHasMapBufferRange()) {
        EXPECT_EQ(calls.count("glMapBufferRangeEXT"), kFrames * runs) << calls.list();
        EXPECT_EQ(calls.count("glUnmapBufferOES"), kFrames * runs) << calls.list();
        EXPECT_EQ(calls.count("glBufferSubData"), 0) << calls.list();
    } else {
        EXPECT_EQ(calls.count("glBufferSubData"), kFrames * runs) << calls.list();
    }
    EXPECT_EQ(calls.count("glVertexAttribPointer"), 0) << calls.list();
}

// A buffer of the ring is written again three frames after the frame that
// filled it, which the GPU may still be drawing: every mapping is
// synchronised (the driver waits where it must) and no fence is made. The
// runs of one frame (two full, 682 quads each, then the rest) map ranges of
// their own: the places a run filled are never written by the next run.
TEST_F(SteadyFrame, ARingBufferIsMappedSynchronisedInRangesOfItsOwn) {
    if (!wkglHasMapBufferRange()) {
        GTEST_SKIP() << "this GL maps no buffer ranges";
    }
    director->setProjection(kWKDirectorProjection2D);
    const int kSprites = 1500;
    wktest::GLCallCounter calls;
    countSteadyFrame(layerOfSprites(kSprites, false), calls);
    for (int i = 0; i < 3; ++i) {
        frame();
    }
    const int runs = (kSprites + static_cast<int>(WKSpriteRun::kCapacity) - 1) / static_cast<int>(WKSpriteRun::kCapacity);
    for (int i = 0; i < 6; ++i) {
        calls.reset();
        frame();
        ASSERT_EQ(calls.count("glMapBufferRangeEXT"), runs) << calls.list();
        const std::vector<std::pair<long, long>>& ranges = calls.mapRanges();
        for (size_t r = 0; r < ranges.size(); ++r) {
            // Room for a full run's corners, 6 of 16 bytes a quad.
            EXPECT_GE(ranges[r].second, static_cast<long>(WKSpriteRun::kCapacity * 6 * 16)) << "run " << r;
            if (r > 0) {
                EXPECT_GE(ranges[r].first, ranges[r - 1].first + ranges[r - 1].second)
                    << "run " << r << " maps over the places run " << r - 1 << " filled";
            }
        }
        EXPECT_EQ(calls.count("unsynchronised map without a wait"), 0) << calls.list();
        EXPECT_EQ(calls.count("unsynchronised map after a wait"), 0) << calls.list();
        EXPECT_EQ(calls.count("glFenceSync"), 0) << calls.list();
    }
}

// A frame of many short runs (twenty of 40 sprites, two textures in turn)
// takes no more of the ring than its quads fill: every run maps a range
// that starts where the run before ended, the frame's ranges fit the
// buffer's first storage, and no buffer is given fresh storage in the
// steady frames. The ring turns through its buffers, one a frame, so a
// buffer is written again only three frames after it was drawn from.
TEST_F(SteadyFrame, ManyShortRunsShareTheRingAndItTurnsEachFrame) {
    if (!wkglHasMapBufferRange()) {
        GTEST_SKIP() << "this GL maps no buffer ranges";
    }
    director->setProjection(kWKDirectorProjection2D);
    const int kRuns = 20;
    const int kPerRun = 40;
    WKTexture2D* textures[2] = {whiteTexture(), premultipliedWhiteTexture()};
    WKNode* layer = WKNode::create();
    for (int i = 0; i < kRuns * kPerRun; ++i) {
        WKSprite* s = WKSprite::createWithTexture(textures[(i / kPerRun) % 2]);
        s->setPosition(WKPoint(static_cast<float>(i % 50) * 4 + 2, static_cast<float>(i / 50) * 5 + 2));
        layer->addChild(s);
    }
    wktest::GLCallCounter calls;
    countSteadyFrame(layer, calls);
    for (int i = 0; i < 3; ++i) {
        frame();
    }
    // A quad's place in the ring: six corners of 24 bytes.
    const long kPlace = 6 * 24;
    std::vector<GLint> buffers;
    calls.reset();
    for (int f = 0; f < 6; ++f) {
        calls.reset();
        frame();
        GLint bound = 0;
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
        buffers.push_back(bound);
        EXPECT_EQ(calls.count("glBufferData"), 0) << "frame " << f << "\n" << calls.list();
        const std::vector<std::pair<long, long>>& ranges = calls.mapRanges();
        ASSERT_EQ(static_cast<int>(ranges.size()), kRuns) << calls.list();
        // Six corners of 16 bytes a quad, in whole places.
        const long filled = (kPerRun * 6 * 16 + kPlace - 1) / kPlace * kPlace;
        for (size_t r = 1; r < ranges.size(); ++r) {
            EXPECT_EQ(ranges[r].first, ranges[r - 1].first + filled) << "frame " << f << ", run " << r;
        }
        EXPECT_LE(ranges.back().first + ranges.back().second, 1024 * kPlace) << "frame " << f;
    }
    for (size_t f = 0; f + 3 < buffers.size(); ++f) {
        EXPECT_EQ(buffers[f], buffers[f + 3]) << "frame " << f;
    }
    EXPECT_NE(buffers[0], buffers[1]);
    EXPECT_NE(buffers[1], buffers[2]);
    EXPECT_NE(buffers[0], buffers[2]);
}

// A program of one's own that reads no vertex colour (its fragment stage
// never reads v_fragmentColor) draws its runs as the engine's texture-alone
// program does: corners of x, y and texture coordinates written straight
// into the ring (one mapping a run, no copy); one that reads the colour
// keeps the full corners, copied. The pixels are those of each sprite drawn
// on its own through the program.
TEST_F(SteadyFrame, AProgramOfOnesOwnWithoutVertexColourDrawsFlatRuns) {
    struct Case {
        const char* what;
        const char* fragment;
        bool flat;
    };
    const Case kCases[] = {
        {"no colour read", "uniform sampler2D WK_Texture0;\nvarying vec2 v_texCoord;\nvoid main() {\n"
                           "    gl_FragColor = texture2D(WK_Texture0, v_texCoord).bgra;\n}\n", true},
        {"colour read", "uniform sampler2D WK_Texture0;\nvarying vec4 v_fragmentColor;\nvarying vec2 v_texCoord;\n"
                        "void main() {\n    gl_FragColor = texture2D(WK_Texture0, v_texCoord).bgra * v_fragmentColor;\n}\n",
         false},
    };
    director->setProjection(kWKDirectorProjection2D);
    std::vector<uint32_t> texels;
    for (int i = 0; i < 16; ++i) {
        texels.push_back(static_cast<uint32_t>(0x10 * i) << 24 | static_cast<uint32_t>(0xF0 - 0x0F * i) << 16 | 0x8000FFu);
    }
    WKTexture2D* texture = new WKTexture2D();
    ASSERT_TRUE(texture->initWithData(texels.data(), kWKTexture2DPixelFormat_RGBA8888, 4, 4, WKSize(4, 4)));
    texture->autorelease();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        WKGLProgram* program = new WKGLProgram();
        ASSERT_TRUE(program->initWithVertexShaderByteArray(wkPositionTextureColor_vert, c.fragment));
        program->addAttribute(kWKAttributeNamePosition, kWKVertexAttrib_Position);
        program->addAttribute(kWKAttributeNameColor, kWKVertexAttrib_Color);
        program->addAttribute(kWKAttributeNameTexCoord, kWKVertexAttrib_TexCoords);
        ASSERT_TRUE(program->link());
        program->updateUniforms();
        program->setDrawsInWorldSpace(true);
        program->autorelease();
        EXPECT_EQ(program->readsVertexColour(), !c.flat);

        WKNode* layer = WKNode::create();
        for (int i = 0; i < 300; ++i) {
            WKSprite* s = WKSprite::createWithTexture(texture);
            s->setShaderProgram(program);
            s->setPosition(WKPoint(static_cast<float>(i % 30) * 7 + 3, static_cast<float>(i / 30) * 9 + 3));
            s->setScale(1.0f + static_cast<float>(i % 3) * 0.7f);
            layer->addChild(s);
        }
        wktest::GLCallCounter calls;
        WKScene* scene = WKScene::create();
        scene->addChild(layer);
        director->runWithScene(scene);
        frame();
        frame();
        calls.reset();
        frame();
        if (wkglHasMapBufferRange()) {
            EXPECT_EQ(calls.count("glMapBufferRangeEXT"), c.flat ? 1 : 0) << calls.list();
            EXPECT_EQ(calls.count("glBufferSubData"), c.flat ? 0 : 1) << calls.list();
        }
        const std::vector<uint32_t> inRuns = wktest::readPixels(host, 0, 0, 220, 100);
        WKSpriteRun::setEnabled(false);
        frame();
        const std::vector<uint32_t> alone = wktest::readPixels(host, 0, 0, 220, 100);
        WKSpriteRun::setEnabled(true);
        EXPECT_EQ(inRuns, alone);
        EXPECT_GT(std::count_if(inRuns.begin(), inRuns.end(), [](uint32_t p) { return (p & 0xFFFFFF00u) != 0; }),
                  5000)
            << "nothing drawn";
    }
}

// Sprites of two textures in turn, so that each is a run of its own: the
// ring's buffer stays bound from one draw to the next and unit 0 stays
// active, in runs and one by one; only the texture changes at each draw.
TEST_F(SteadyFrame, InterleavedTexturesRebindNeitherTheRingNorTheUnit) {
    const int kSprites = 100;
    WKTexture2D* textures[2] = {whiteTexture(), premultipliedWhiteTexture()};
    WKNode* layer = WKNode::create();
    for (int i = 0; i < kSprites; ++i) {
        WKSprite* s = WKSprite::createWithTexture(textures[i % 2]);
        s->setPosition(WKPoint(static_cast<float>(i % 10) * 20 + 10, static_cast<float>(i / 10) * 20 + 10));
        layer->addChild(s);
    }
    wktest::GLCallCounter calls;
    countSteadyFrame(layer, calls);
    EXPECT_EQ(calls.count("glDrawArrays"), kSprites) << calls.list();
    EXPECT_EQ(calls.count("glBindTexture"), kSprites) << calls.list();
    EXPECT_EQ(calls.count("glActiveTexture"), 0) << calls.list();
    EXPECT_LE(calls.count("glBindBuffer"), 2) << calls.list();

    wktest::SpritesDrawnOneByOne oneByOne;
    calls.reset();
    frame();
    EXPECT_EQ(calls.count("glDrawArrays"), kSprites) << calls.list();
    EXPECT_EQ(calls.count("glActiveTexture"), 0) << calls.list();
    EXPECT_LE(calls.count("glBindBuffer"), 2) << calls.list();
}

// The frame statistics' GL call count is every call the frame made, as the
// stand-ins in front of the GL library count them: the frame a scene enters
// (its label's text made, the first draws), one with the label's text
// changed, and a steady one, with sprites, a coloured layer, a label and a
// render texture drawn into each frame.
TEST_F(SteadyFrame, FrameStatisticsCountEveryGLCallTheFrameMakes) {
    WKTexture2D* texture = whiteTexture();
    WKRenderTexture* rt = WKRenderTexture::create(32, 32);
    ASSERT_NE(rt, nullptr);
    WKSprite* red = WKSprite::createWithTexture(texture);
    red->setColor(wkc3(255, 0, 0));
    red->setScale(8);
    red->retain();
    WKNode* layer = layerOfSprites(30, true);
    layer->addChild(WKLayerColor::createWithColorSize(wkc4(0, 0, 255, 128), 50, 50));
    layer->addChild(DrawsIntoTexture::create(rt, red));
    layer->addChild(rt);
    WKLabelTTF* label = WKLabelTTF::create("GL calls", "Arial", 12);
    ASSERT_NE(label, nullptr);
    label->setPosition(WKPoint(60, 100));
    layer->addChild(label);
    WKScene* scene = WKScene::create();
    scene->addChild(layer);

    wktest::GLCallCounter calls;
    director->runWithScene(scene);
    const char* const cases[] = {"the scene enters", "a label's new text", "steady"};
    for (const char* which : cases) {
        SCOPED_TRACE(which);
        if (which == cases[1]) {
            label->setString("new text");
        }
        // The frame alone: the view's framebuffer is bound already.
        clock.advance(1.0 / 60);
        calls.reset();
        director->mainLoop();
        const unsigned int counted = WKFrameStats::lastFrame().glCalls;
        EXPECT_GT(counted, 10u);
        EXPECT_EQ(counted, static_cast<unsigned int>(calls.total())) << calls.list();
    }
    red->release();
}
