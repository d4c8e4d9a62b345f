#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/base/WKDrawCounter.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKPoolManager.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/WKGLFeatures.h"
#include "engine/render/WKGLProgram.h"
#include "engine/render/WKShaderCache.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/render/wkQuadLayout.h"
#include "tests/support/GLTestDraw.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureAtlas.h"

using namespace wick;

namespace {

const uint32_t kClear = 0x000000FFu;

// An 8 x 8 square with its lower left corner at (x, y) in one opaque colour
// (0xRRGGBB); the texture is white, so the colour is what shows.
wkV3F_C4B_T2F_Quad square(float x, float y, uint32_t rgb) {
    const wkColor4B c = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                         static_cast<uint8_t>(rgb), 255};
    wkV3F_C4B_T2F_Quad q;
    q.tl = {{x, y + 8, 0}, c, {0, 1}};
    q.bl = {{x, y, 0}, c, {0, 0}};
    q.tr = {{x + 8, y + 8, 0}, c, {1, 1}};
    q.br = {{x + 8, y, 0}, c, {1, 0}};
    return q;
}

// Quad i sits in slot i of a row along y = 4.
float slotX(unsigned int i) { return 4.0f + 12.0f * static_cast<float>(i); }

uint32_t colourOf(unsigned int i) { return 0x102030u * (i + 1) & 0xFFFFFFu; }

// Marks a quad so its identity can be checked in memory.
float tagOf(const wkV3F_C4B_T2F_Quad& q) { return q.tl.vertices.z; }
wkV3F_C4B_T2F_Quad tagged(float tag) {
    wkV3F_C4B_T2F_Quad q;
    std::memset(&q, 0, sizeof(q));
    q.tl.vertices.z = tag;
    return q;
}

std::vector<float> tags(WKTextureAtlas* atlas) {
    std::vector<float> out;
    const wkV3F_C4B_T2F_Quad* quads = atlas->getQuads();
    for (unsigned int i = 0; i < atlas->getTotalQuads(); ++i) {
        out.push_back(tagOf(quads[i]));
    }
    return out;
}

// Draws at one unit per pixel, origin bottom left, with the textured-colour
// program and no blending, over a white texture.
class TextureAtlasGL : public GL2DTestEnv {
protected:
    TextureAtlasGL() : GL2DTestEnv(kClear, -1, 1) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GL2DTestEnv::SetUp());
        white = new WKTexture2D();
        const std::vector<unsigned char> pixels(2 * 2 * 4, 0xFF);
        ASSERT_TRUE(white->initWithData(pixels.data(), kWKTexture2DPixelFormat_RGBA8888, 2, 2, WKSize(2, 2)));
    }
    void TearDown() override {
        WKPoolManager::sharedPoolManager()->pop();
        WK_SAFE_RELEASE(white);
        GL2DTestEnv::TearDown();
    }

    static void clear() { wktest::clearTo(kClear); }
    void useProgram() {
        WKGLProgram* program = WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionTextureColor);
        program->use();
        program->setUniformsForBuiltins();
        wkGLBlendFunc(GL_ONE, GL_ZERO);
    }
    // Centre pixel of slot i, as 0xRRGGBBAA.
    uint32_t slot(unsigned int i) { return host->readPixel(static_cast<int>(slotX(i)) + 4, 8); }
    static uint32_t opaque(uint32_t rgb) { return rgb << 8 | 0xFF; }

    // Fills slots 0..n-1 with their colours through updateQuad.
    static void fill(WKTextureAtlas* atlas, unsigned int n) {
        for (unsigned int i = 0; i < n; ++i) {
            const wkV3F_C4B_T2F_Quad q = square(slotX(i), 4, colourOf(i));
            atlas->updateQuad(&q, i);
        }
    }

    WKTexture2D* white = nullptr;
};

TEST_F(TextureAtlasGL, InitFillsIndicesAndStartsEmptyAndDirty) {
    WKTextureAtlas* atlas = WKTextureAtlas::createWithTexture(white, 3);
    ASSERT_NE(atlas, nullptr);
    const unsigned short expected[] = {0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5, 8, 9, 10, 11, 10, 9};
    EXPECT_EQ(std::vector<unsigned short>(atlas->getIndices(), atlas->getIndices() + 18),
              std::vector<unsigned short>(expected, expected + 18));
    EXPECT_EQ(atlas->getTotalQuads(), 0u);
    EXPECT_EQ(atlas->getCapacity(), 3u);
    EXPECT_TRUE(atlas->isDirty());
    EXPECT_EQ(atlas->getTexture(), white);
    EXPECT_EQ(white->retainCount(), 2u);

    // A null texture is accepted and draws with texture 0 bound.
    WKTextureAtlas* bare = WKTextureAtlas::createWithTexture(nullptr, 0);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getTexture(), nullptr);
    bare->drawQuads();
}

TEST_F(TextureAtlasGL, DrawsEveryQuadWithOneDrawCall) {
    WKTextureAtlas* atlas = WKTextureAtlas::createWithTexture(white, 16);
    ASSERT_NE(atlas, nullptr);
    fill(atlas, 12);
    ASSERT_EQ(atlas->getTotalQuads(), 12u);

    useProgram();
    const unsigned int before = g_uNumberOfDraws;
    atlas->drawQuads();
    EXPECT_EQ(g_uNumberOfDraws - before, 1u);
    EXPECT_FALSE(atlas->isDirty());
    for (unsigned int i = 0; i < 12; ++i) {
        EXPECT_EQ(slot(i), opaque(colourOf(i))) << "quad " << i;
    }
    EXPECT_EQ(slot(12), kClear);

    // A run from the middle: only quads 3, 4 and 5.
    clear();
    atlas->drawNumberOfQuads(3, 3);
    EXPECT_EQ(g_uNumberOfDraws - before, 2u);
    for (unsigned int i = 0; i < 12; ++i) {
        EXPECT_EQ(slot(i), i >= 3 && i < 6 ? opaque(colourOf(i)) : kClear) << "quad " << i;
    }

    // Nothing to draw: no draw call.
    atlas->drawNumberOfQuads(0, 0);
    atlas->drawNumberOfQuads(4, 16);
    EXPECT_EQ(g_uNumberOfDraws - before, 2u);
}

// A GL without buffer mapping (WebGL has none) is left without it by the
// extension loader; the quads still go up and draw.
TEST_F(TextureAtlasGL, DrawsWhereTheGLCannotMapBuffers) {
    const WKGLExtensionEntryPoints saved = g_wkglExtensions;
    EXPECT_FALSE(wkglLoadExtensions([](const char* name) -> void* {
        if (std::strstr(name, "MapBuffer")) {
            return nullptr;
        }
        return reinterpret_cast<void*>(eglGetProcAddress(name));
    }));
    EXPECT_TRUE(wkglHasVertexArrays());
    EXPECT_FALSE(wkglHasMapBuffer());

    WKTextureAtlas* atlas = WKTextureAtlas::createWithTexture(white, 8);
    ASSERT_NE(atlas, nullptr);
    fill(atlas, 5);
    useProgram();
    atlas->drawQuads();
    for (unsigned int i = 0; i < 5; ++i) {
        EXPECT_EQ(slot(i), opaque(colourOf(i))) << "quad " << i;
    }
    // A change goes up the same way.
    const wkV3F_C4B_T2F_Quad q = square(slotX(2), 4, 0xFFFFFF);
    atlas->updateQuad(&q, 2);
    clear();
    atlas->drawQuads();
    EXPECT_EQ(slot(2), 0xFFFFFFFFu);
    EXPECT_EQ(slot(3), opaque(colourOf(3)));
    g_wkglExtensions = saved;
}

TEST_F(TextureAtlasGL, UploadsOnlyWhenTheQuadsChanged) {
    WKTextureAtlas* atlas = WKTextureAtlas::createWithTexture(white, 4);
    ASSERT_NE(atlas, nullptr);
    fill(atlas, 2);
    wkV3F_C4B_T2F_Quad* quads = atlas->getQuads();
    useProgram();
    atlas->drawQuads();
    ASSERT_EQ(slot(0), opaque(colourOf(0)));

    // Written behind the atlas's back: the next draw must not upload it.
    quads[0] = square(slotX(0), 4, 0xFFFFFF);
    clear();
    atlas->drawQuads();
    EXPECT_EQ(slot(0), opaque(colourOf(0)));

    // getQuads marks the atlas dirty: now the change goes up.
    atlas->getQuads();
    clear();
    atlas->drawQuads();
    EXPECT_EQ(slot(0), 0xFFFFFFFFu);
    EXPECT_EQ(slot(1), opaque(colourOf(1)));
}

TEST_F(TextureAtlasGL, DrawingARunDoesNotLeaveTheOtherQuadsStale) {
    WKTextureAtlas* atlas = WKTextureAtlas::createWithTexture(white, 8);
    ASSERT_NE(atlas, nullptr);
    fill(atlas, 5);
    useProgram();
    atlas->drawNumberOfQuads(1, 0);  // the upload this does clears dirty
    clear();
    atlas->drawQuads();
    for (unsigned int i = 0; i < 5; ++i) {
        EXPECT_EQ(slot(i), opaque(colourOf(i))) << "quad " << i;
    }

    // Quads past the total but written through getQuads draw as well.
    atlas->getQuads()[6] = square(slotX(6), 4, colourOf(6));
    atlas->drawQuads();  // uploads 5 quads and clears dirty
    clear();
    atlas->drawNumberOfQuads(1, 6);
    EXPECT_EQ(slot(6), opaque(colourOf(6)));
}

TEST_F(TextureAtlasGL, GrowingKeepsQuadsAndDrawsThemAll) {
    WKTextureAtlas* atlas = WKTextureAtlas::createWithTexture(white, 2);
    ASSERT_NE(atlas, nullptr);
    fill(atlas, 2);
    useProgram();
    atlas->drawQuads();  // the GL buffers hold the old capacity

    ASSERT_TRUE(atlas->resizeCapacity(17));
    EXPECT_EQ(atlas->getCapacity(), 17u);
    EXPECT_EQ(atlas->getTotalQuads(), 2u);
    EXPECT_TRUE(atlas->isDirty());
    for (unsigned int i = 2; i < 17; ++i) {
        const wkV3F_C4B_T2F_Quad zero = tagged(0);
        EXPECT_EQ(std::memcmp(&atlas->getQuads()[i], &zero, sizeof(zero)), 0) << "added quad " << i;
    }
    const unsigned short* idx = atlas->getIndices();
    EXPECT_EQ(idx[16 * 6 + 0], 64);
    EXPECT_EQ(idx[16 * 6 + 3], 67);
    EXPECT_EQ(idx[16 * 6 + 5], 65);

    for (unsigned int i = 2; i < 17; ++i) {
        const wkV3F_C4B_T2F_Quad q = square(slotX(i), 4, colourOf(i));
        atlas->insertQuad(&q, i);
    }
    clear();
    const unsigned int before = g_uNumberOfDraws;
    atlas->drawQuads();
    EXPECT_EQ(g_uNumberOfDraws - before, 1u);
    for (unsigned int i = 0; i < 17; ++i) {
        EXPECT_EQ(slot(i), opaque(colourOf(i))) << "quad " << i;
    }
}

TEST_F(TextureAtlasGL, ShrinkingClipsTheTotal) {
    WKTextureAtlas* atlas = WKTextureAtlas::createWithTexture(white, 10);
    ASSERT_NE(atlas, nullptr);
    fill(atlas, 7);
    ASSERT_TRUE(atlas->resizeCapacity(4));
    EXPECT_EQ(atlas->getCapacity(), 4u);
    EXPECT_EQ(atlas->getTotalQuads(), 4u);

    useProgram();
    atlas->drawQuads();
    for (unsigned int i = 0; i < 7; ++i) {
        EXPECT_EQ(slot(i), i < 4 ? opaque(colourOf(i)) : kClear) << "quad " << i;
    }

    // The same capacity changes nothing, not even the dirty flag.
    EXPECT_FALSE(atlas->isDirty());
    EXPECT_TRUE(atlas->resizeCapacity(4));
    EXPECT_FALSE(atlas->isDirty());
}

TEST_F(TextureAtlasGL, InsertRemoveAndUpdateShiftQuads) {
    WKTextureAtlas* atlas = WKTextureAtlas::createWithTexture(white, 8);
    ASSERT_NE(atlas, nullptr);
    const wkV3F_C4B_T2F_Quad a = tagged(1), b = tagged(2), c = tagged(3), d = tagged(4);
    atlas->insertQuad(&a, 0);
    atlas->insertQuad(&b, 1);
    EXPECT_EQ(tags(atlas), (std::vector<float>{1, 2}));

    struct Step {
        const char* what;
        int insertAt;  // -1: remove instead
        const wkV3F_C4B_T2F_Quad* quad;
        unsigned int removeAt;
        std::vector<float> after;
    };
    const Step steps[] = {
        {"insert at 0", 0, &c, 0, {3, 1, 2}},
        {"remove 0", -1, nullptr, 0, {1, 2}},
        {"insert in the middle", 1, &d, 0, {1, 4, 2}},
        {"insert at the end", 3, &c, 0, {1, 4, 2, 3}},
        {"remove the last", -1, nullptr, 3, {1, 4, 2}},
        {"remove the middle", -1, nullptr, 1, {1, 2}},
    };
    for (const Step& s : steps) {
        if (s.insertAt >= 0) {
            atlas->insertQuad(s.quad, static_cast<unsigned int>(s.insertAt));
        } else {
            atlas->removeQuadAtIndex(s.removeAt);
        }
        EXPECT_EQ(tags(atlas), s.after) << s.what;
    }

    // Inserting a quad that lives in the atlas itself copies it before shifting.
    atlas->insertQuad(&atlas->getQuads()[0], 0);
    EXPECT_EQ(tags(atlas), (std::vector<float>{1, 1, 2}));

    // updateQuad past the total stretches it; removeAllQuads keeps the memory.
    WKTextureAtlas* empty = WKTextureAtlas::createWithTexture(white, 8);
    empty->updateQuad(&d, 4);
    EXPECT_EQ(empty->getTotalQuads(), 5u);
    EXPECT_EQ(tagOf(empty->getQuads()[4]), 4.0f);
    empty->removeAllQuads();
    EXPECT_EQ(empty->getTotalQuads(), 0u);
    EXPECT_EQ(tagOf(empty->getQuads()[4]), 4.0f);
    empty->getQuads()[0] = a;
    empty->increaseTotalQuadsWith(2);
    EXPECT_EQ(tags(empty), (std::vector<float>{1, 0}));
}

TEST_F(TextureAtlasGL, CallsOutsideTheIndexRulesChangeNothing) {
    WKTextureAtlas* atlas = WKTextureAtlas::createWithTexture(white, 2);
    ASSERT_NE(atlas, nullptr);
    const wkV3F_C4B_T2F_Quad a = tagged(1), b = tagged(2), c = tagged(3);
    atlas->insertQuad(&a, 0);
    atlas->insertQuad(&b, 1);

    wkSetAssertAborts(false);
    const unsigned int failures = wkAssertFailureCount();
    atlas->insertQuad(&c, 0);        // full
    atlas->updateQuad(&c, 2);        // past the capacity
    atlas->removeQuadAtIndex(2);     // past the total
    atlas->increaseTotalQuadsWith(5);  // past the capacity
    atlas->removeAllQuads();
    atlas->insertQuad(&c, 1);  // past the total
    wkSetAssertAborts(true);

    EXPECT_EQ(wkAssertFailureCount() - failures, 5u);
    EXPECT_EQ(atlas->getTotalQuads(), 0u);
    atlas->increaseTotalQuadsWith(2);
    EXPECT_EQ(tags(atlas), (std::vector<float>{1, 2}));
}

TEST_F(TextureAtlasGL, QuadsPastTheSixteenBitIndexRangeAreNeverDrawn) {
    const unsigned int capacity = kWKTextureAtlasMaxDrawnQuads + 2;
    WKTextureAtlas* atlas = WKTextureAtlas::createWithTexture(white, capacity);
    ASSERT_NE(atlas, nullptr);
    // Quad 0 is where the wrapped indices of quad 16384 would point.
    const wkV3F_C4B_T2F_Quad first = square(slotX(0), 4, 0x00FF00);
    atlas->updateQuad(&first, 0);
    atlas->increaseTotalQuadsWith(capacity - 1);
    ASSERT_EQ(atlas->getTotalQuads(), capacity);

    useProgram();
    const unsigned int before = g_uNumberOfDraws;
    atlas->drawNumberOfQuads(2, kWKTextureAtlasMaxDrawnQuads);
    EXPECT_EQ(g_uNumberOfDraws - before, 0u);
    EXPECT_EQ(slot(0), kClear);
    atlas->drawQuads();
    EXPECT_EQ(g_uNumberOfDraws - before, (kWKTextureAtlasMaxDrawnQuads + wkQuadsPerDraw() - 1) / wkQuadsPerDraw());
    EXPECT_EQ(slot(0), 0x00FF00FFu);
}

// The size of the pieces a long draw is cut into is the renderer's: Mesa's
// software rasterisers keep pieces on llvmpipe's rectangle path, any other
// renderer draws a batch whole, and this context's renderer is asked.
TEST_F(TextureAtlasGL, PiecesOfADrawAreTheRenderers) {
    const struct {
        const char* renderer;
        unsigned int quads;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", kWKQuadsPerDraw},
        {"softpipe", kWKQuadsPerDraw},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", kWKMaxQuadsPerDraw},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", kWKMaxQuadsPerDraw},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", kWKMaxQuadsPerDraw},
        {nullptr, kWKQuadsPerDraw},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wkQuadsPerDrawForRenderer(c.renderer), c.quads) << (c.renderer ? c.renderer : "(none)");
    }
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    EXPECT_EQ(wkQuadsPerDraw(), wkQuadsPerDrawForRenderer(renderer));
}

TEST_F(TextureAtlasGL, SetTextureRetainsTheNewAndReleasesTheOld) {
    WKTextureAtlas* atlas = WKTextureAtlas::createWithTexture(nullptr, 1);
    ASSERT_NE(atlas, nullptr);
    atlas->setTexture(white);
    EXPECT_EQ(white->retainCount(), 2u);
    atlas->setTexture(white);
    EXPECT_EQ(white->retainCount(), 2u);
    atlas->retain();
    WKPoolManager::sharedPoolManager()->pop();
    atlas->release();
    EXPECT_EQ(white->retainCount(), 1u);
}

}  // namespace
