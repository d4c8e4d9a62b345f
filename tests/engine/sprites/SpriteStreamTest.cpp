#include <gtest/gtest.h>

#include <vector>

#include "engine/base/WKDrawCounter.h"
#include "engine/nodes/WKNode.h"
#include "engine/render/WKGLProgram.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/render/wkQuadLayout.h"
#include "engine/render/wkStreamVertices.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "tests/support/SpriteRunSwitch.h"
#include "tests/support/SpriteTestEnv.h"

using namespace wick;

namespace {

const int kW = 4;
const int kH = 3;
const int kSide = 256;

// A sprite drawn the way plain sprites were drawn before they had a vertex
// ring: its own quad alone, uploaded for its own draw (as a driver does with
// client memory, which no draw reads now). The reference for the pixels.
class ClientMemorySprite : public WKSprite {
public:
    static ClientMemorySprite* create(WKTexture2D* texture, const WKRect& rect) {
        ClientMemorySprite* s = new ClientMemorySprite();
        s->initWithTextureRect(texture, rect);
        s->autorelease();
        return s;
    }
    void draw() override {
        getShaderProgram()->use();
        getShaderProgram()->setUniformsForBuiltins();
        wkGLBlendFunc(getBlendFunc().src, getBlendFunc().dst);
        // The quad's coordinates are those of the texture the sprite draws.
        wkGLBindTexture2D(getTexture()->getDrawName());
        wkGLEnableVertexAttribs(kWKVertexAttribFlag_PosColorTex);
        wkStreamVertices(&getQuad(), sizeof(getQuad()));
        wkSetQuadVertexAttribPointers(nullptr, 3);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        WK_INCREMENT_GL_DRAWS(1);
    }
};

enum Kind { kPlain, kClientMemory, kBatched };

class SpriteStream : public SpriteGLTest {
protected:
    void SetUp() override {
        SpriteGLTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        texture = pngTexture("img.png", kW, kH, spritetest::palette());
        ASSERT_NE(texture, nullptr);
    }

    // 289 sprites (more than the ring first holds) on a 15-pixel grid, each a
    // texel of the image scaled to a square, with every fourth one half
    // transparent and every third one flipped. Turning ones have corners
    // off the pixel grid; the others have whole-pixel corners, where the
    // batch node's transform on the CPU and GL's agree to the bit.
    WKNode* scene(Kind kind, bool turns) {
        WKNode* parent = kind == kBatched ? WKSpriteBatchNode::createWithTexture(texture, 0) : WKNode::create();
        for (int i = 0; i < 289; ++i) {
            const WKRect rect(static_cast<float>(i % kW), static_cast<float>((i / kW) % kH), 1, 1);
            WKSprite* s = kind == kClientMemory ? ClientMemorySprite::create(texture, rect)
                                                : WKSprite::createWithTextureRect(texture, rect);
            s->setScale(static_cast<float>(turns ? 6 + i % 4 : 6 + 2 * (i % 2)));
            s->setPosition(WKPoint(static_cast<float>(8 + 15 * (i % 17)), static_cast<float>(8 + 15 * (i / 17))));
            if (i % 4 == 0) s->setOpacity(128);
            if (i % 3 == 0) s->setFlipX(true);
            if (turns && i % 5 == 0) s->setRotation(static_cast<float>(i % 90));
            parent->addChild(s);
        }
        return parent;
    }

    // The frame of the scene drawn once, and the draws it counted.
    std::vector<uint32_t> render(WKNode* root, unsigned int* draws) {
        clear();
        const unsigned int before = g_uNumberOfDraws;
        root->visit();
        *draws = g_uNumberOfDraws - before;
        return wktest::readPixels(host, 0, 0, kSide, kSide);
    }

    WKTexture2D* texture = nullptr;
};

}  // namespace

// Plain sprites drawn one by one from the vertex ring give the pixels of
// client-memory drawing, one draw each, through a wrap of the ring and
// twice in a row (the second frame reuses the ring's storage).
TEST_F(SpriteStream, PlainSpritesDrawTheSamePixelsAsFromClientMemory) {
    wktest::SpritesDrawnOneByOne oneByOne;
    unsigned int draws = 0;
    const std::vector<uint32_t> reference = render(scene(kClientMemory, true), &draws);
    EXPECT_EQ(draws, 289u);
    WKNode* plain = scene(kPlain, true);
    for (int frame = 0; frame < 2; ++frame) {
        const std::vector<uint32_t> got = render(plain, &draws);
        EXPECT_EQ(draws, 289u);
        ASSERT_EQ(got.size(), reference.size());
        size_t differing = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            differing += got[i] != reference[i];
        }
        EXPECT_EQ(differing, 0u) << "frame " << frame;
    }
    // Something drawn from client memory after the ring still draws right.
    clear();
    plain->visit();
    ClientMemorySprite* after = ClientMemorySprite::create(texture, WKRect(0, 0, 1, 1));
    after->setScale(10);
    after->setPosition(WKPoint(250, 250));
    after->visit();
    EXPECT_EQ(pixel(250, 250), spritetest::palette()[0]);
}

// The same sprites in a batch node: the same pixels in one draw for each
// run's worth of quads.
TEST_F(SpriteStream, BatchNodeDrawsThePlainSpritesPixelsInAFewDraws) {
    wktest::SpritesDrawnOneByOne oneByOne;
    unsigned int draws = 0;
    const std::vector<uint32_t> plain = render(scene(kPlain, false), &draws);
    EXPECT_EQ(draws, 289u);
    const std::vector<uint32_t> batched = render(scene(kBatched, false), &draws);
    EXPECT_EQ(draws, (289u + kWKQuadsPerDraw - 1) / kWKQuadsPerDraw);
    ASSERT_EQ(plain.size(), batched.size());
    size_t differing = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        differing += plain[i] != batched[i];
    }
    EXPECT_EQ(differing, 0u);
}
