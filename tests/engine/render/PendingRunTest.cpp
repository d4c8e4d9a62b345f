#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/WKDrawCounter.h"
#include "engine/nodes/WKCamera.h"
#include "engine/nodes/WKScene.h"
#include "engine/render/WKGLProgram.h"
#include "engine/render/WKShaderCache.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/sprites/WKSprite.h"
#include "engine/textures/WKTexture2D.h"
#include "tests/support/CodeNode.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/GLTestDraw.h"

using namespace wick;

namespace {

const uint32_t kRed = 0xFF0000FFu;
const uint32_t kGreen = 0x00FF00FFu;
const uint32_t kBlue = 0x0000FFFFu;
const uint32_t kYellow = 0xFFFF00FFu;

// An 8 x 8 texture whose texel i is texel(i), as 0xRRGGBBAA.
WKTexture2D* textureOf(const std::function<uint32_t(int)>& texel) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 64; ++i) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<uint8_t>(texel(i) >> shift));
        }
    }
    WKTexture2D* texture = new WKTexture2D();
    texture->initWithData(bytes.data(), kWKTexture2DPixelFormat_RGBA8888, 8, 8, WKSize(8, 8));
    texture->autorelease();
    return texture;
}

WKSprite* spriteOf(WKTexture2D* texture, float x, float y, float scale) {
    WKSprite* sprite = WKSprite::createWithTexture(texture);
    sprite->setPosition(WKPoint(x, y));
    sprite->setScale(scale);
    return sprite;
}

// A 32 x 32 opaque sprite of one colour centred at (x, y).
WKSprite* squareAt(uint32_t rgba, float x, float y) {
    return spriteOf(textureOf([rgba](int) { return rgba; }), x, y, 4.0f);
}

// A node clipping its children to a box of the view, in the usual shape of
// a program's own: scissor test on, the box, the children, test off.
class BoxClipNode : public WKNode {
public:
    static BoxClipNode* create(const WKRect& box) {
        BoxClipNode* node = new BoxClipNode();
        node->m_box = box;
        node->autorelease();
        return node;
    }
    void visit() override {
        wkGLSetCapability(GL_SCISSOR_TEST, true);
        WKDirector::sharedDirector()->getOpenGLView()->setScissorInPoints(m_box.origin.x, m_box.origin.y,
                                                                           m_box.size.width, m_box.size.height);
        WKNode::visit();
        wkGLSetCapability(GL_SCISSOR_TEST, false);
    }

private:
    WKRect m_box;
};

// The draw count at each GL call the state cache makes, by name.
struct NotedCall {
    std::string name;
    unsigned int draws;
};

void noteCall(const char* name, void* calls) {
    static_cast<std::vector<NotedCall>*>(calls)->push_back({name, g_uNumberOfDraws});
}

class PendingRun : public DirectorTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DirectorTestEnv::SetUp());
        m_scene = WKScene::create();
        director->runWithScene(m_scene);
        director->setProjection(kWKDirectorProjection2D);
        frame();
    }

    // One frame of the nodes, in order, over a black clear.
    void drawFrame(std::initializer_list<WKNode*> nodes) {
        m_scene->removeAllChildrenWithCleanup(true);
        for (WKNode* node : nodes) {
            m_scene->addChild(node);
        }
        frame();
    }

    WKScene* m_scene = nullptr;
};

}  // namespace

// With a sprite's quad held back, each call of the state cache, each call
// for state it does not record, the view's setters and the host's read
// draw the quad before their own GL call: a node of one's own can rely on
// what it calls, whatever came before it.
TEST_F(PendingRun, EveryStateCallDrawsThePendingQuadFirst) {
    const int w = host->width();
    const int h = host->height();
    GLuint spare[4] = {0, 0, 0, 0};
    glGenTextures(4, spare);
    GLint framebuffer = 0;
    uint8_t pixel[4] = {0, 0, 0, 0};
    WKGLProgram* colourProgram = WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionColor);
    ASSERT_NE(colourProgram, nullptr);
    struct Call {
        const char* name;
        // The GL call it must make, or null when it makes none of its own.
        const char* glCall;
        std::function<void()> run;
    };
    const Call kCalls[] = {
        {"wkGLUseProgram", "glUseProgram", [&] { wkGLUseProgram(colourProgram->getProgram()); }},
        {"wkGLDeleteProgram", "glDeleteProgram", [&] { wkGLDeleteProgram(glCreateProgram()); }},
        {"wkGLBlendFunc", "glBlendFunc", [&] { wkGLBlendFunc(GL_SRC_ALPHA, GL_ONE); }},
        {"wkGLBindTexture2D", "glBindTexture", [&] { wkGLBindTexture2D(spare[0]); }},
        {"wkGLBindTexture2DN", "glBindTexture", [&] { wkGLBindTexture2DN(1, spare[1]); }},
        {"wkGLDeleteTexture", "glDeleteTextures", [&] { wkGLDeleteTexture(spare[2]); }},
        {"wkGLBindVAO", nullptr, [&] { wkGLBindVAO(0); }},
        {"wkGLEnableVertexAttribs", nullptr, [&] { wkGLEnableVertexAttribs(kWKVertexAttribFlag_Position); }},
        {"wkGLEnable", nullptr, [&] { wkGLEnable(GL_BLEND); }},
        {"wkGLFlushPendingDraws", nullptr, [&] { wkGLFlushPendingDraws(); }},
        {"wkGLViewport", "glViewport", [&] { wkGLViewport(0, 0, w, h); }},
        {"wkGLScissor", "glScissor", [&] { wkGLScissor(0, 0, w, h); }},
        {"wkGLBindFramebuffer", "glBindFramebuffer",
         [&] {
             glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
             wkGLBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
         }},
        {"wkGLSetCapability", "glDisable", [&] { wkGLSetCapability(GL_SCISSOR_TEST, false); }},
        {"wkGLStencilFunc", "glStencilFunc", [&] { wkGLStencilFunc(GL_ALWAYS, 0, 0xFFu); }},
        {"wkGLStencilOp", "glStencilOp", [&] { wkGLStencilOp(GL_KEEP, GL_KEEP, GL_KEEP); }},
        {"wkGLStencilMask", "glStencilMask", [&] { wkGLStencilMask(0xFFu); }},
        {"wkGLDepthMask", "glDepthMask", [&] { wkGLDepthMask(true); }},
        {"wkGLColorMask", "glColorMask", [&] { wkGLColorMask(true, true, true, true); }},
        {"wkGLClearColor", "glClearColor", [&] { wkGLClearColor(0, 0, 0, 1); }},
        {"wkGLClear", "glClear", [&] { wkGLClear(0); }},
        {"wkGLReadPixels", "glReadPixels", [&] { wkGLReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel); }},
        {"the view's setScissorInPoints", "glScissor",
         [&] { director->getOpenGLView()->setScissorInPoints(0, 0, w, h); }},
        {"the view's setViewPortInPoints", "glViewport",
         [&] { director->getOpenGLView()->setViewPortInPoints(0, 0, w, h); }},
        {"the host's readPixel", nullptr, [&] { host->readPixel(0, 0); }},
    };
    for (const Call& call : kCalls) {
        SCOPED_TRACE(call.name);
        unsigned int before = 0;
        unsigned int after = 0;
        std::vector<NotedCall> noted;
        drawFrame({squareAt(kRed, 40, 40), CodeNode::create([&] {
                       before = g_uNumberOfDraws;
                       wkGLSetCallObserver(noteCall, &noted);
                       call.run();
                       wkGLSetCallObserver(nullptr, nullptr);
                       after = g_uNumberOfDraws;
                   })});
        // The quad was pending when the call came, and drawn by it ...
        EXPECT_EQ(after, before + 1);
        // ... before the call's own GL call, the last of its name (the
        // run's draw makes calls of its own first).
        if (call.glCall) {
            const NotedCall* own = nullptr;
            for (const NotedCall& n : noted) {
                own = n.name == call.glCall ? &n : own;
            }
            ASSERT_NE(own, nullptr) << "no " << call.glCall;
            EXPECT_EQ(own->draws, before + 1) << call.glCall << " reached GL before the pending quad";
        }
        EXPECT_EQ(host->readPixel(40, 40), kRed);
    }
    wkGLDeleteTexture(spare[0]);
    wkGLDeleteTexture(spare[1]);
    wkGLDeleteTexture(spare[3]);
}

// A read inside a node's draw finds the sprites drawn before it, and a
// clear there covers them.
TEST_F(PendingRun, ReadingAndClearingInsideADrawComeAfterTheSpritesBefore) {
    uint32_t read = 0;
    drawFrame({squareAt(kRed, 64, 64), CodeNode::create([&] { read = host->readPixel(64, 64); })});
    EXPECT_EQ(read, kRed);

    drawFrame({squareAt(kRed, 64, 64), CodeNode::create([] {
                   wkGLClearColor(0, 0, 1, 1);
                   wkGLClear(GL_COLOR_BUFFER_BIT);
                   wkGLClearColor(0, 0, 0, 1);
               }),
               squareAt(kGreen, 128, 128)});
    wktest::expectPixels(host, {{64, 64, kBlue}, {128, 128, kGreen}});
}

// A clipping node of one's own (scissor test on, the view's box, children,
// test off) cuts its children and leaves what was drawn before whole; a
// viewport set by the view for a sprite does not reach the sprites before.
TEST_F(PendingRun, ScissorAndViewportSetByTheViewReachOnlyTheSpritesAfter) {
    BoxClipNode* clip = BoxClipNode::create(WKRect(0, 0, 96, 96));
    clip->addChild(squareAt(kGreen, 128, 64));  // outside the box
    clip->addChild(squareAt(kGreen, 48, 48));   // inside
    drawFrame({squareAt(kBlue, 200, 200), squareAt(kRed, 128, 64), clip});
    wktest::expectPixels(host, {{128, 64, kRed}, {48, 48, kGreen}, {200, 200, kBlue}});

    // The left half of the frame for the yellow sprite alone: drawn at half
    // its width and place.
    const float w = static_cast<float>(host->width());
    const float h = static_cast<float>(host->height());
    drawFrame({squareAt(kRed, 192, 64), CodeNode::create([&] {
                   director->getOpenGLView()->setViewPortInPoints(0, 0, w / 2, h);
               }),
               squareAt(kYellow, 192, 192), CodeNode::create([&] {
                   director->getOpenGLView()->setViewPortInPoints(0, 0, w, h);
               })});
    wktest::expectPixels(host, {{192, 64, kRed}, {96, 192, kYellow}, {192, 192, wktest::kOpaqueBlack}});
}

// A plain (untinted, unfaded) quad after a tinted one of its texture joins
// the tinted one's run, drawn by the sprite's own program and blend, which
// give it the same pixels.
TEST_F(PendingRun, PlainQuadsJoinTheRunOfTintedOnesOfTheirTexture) {
    WKTexture2D* texture = textureOf([](int i) { return i % 3 ? 0xC08040FFu : 0x4080C080u; });
    WKNode* root = WKNode::create();
    for (int i = 0; i < 6; ++i) {
        WKSprite* sprite = spriteOf(texture, 24.0f + 36.0f * static_cast<float>(i), 100, 4.0f);
        if (i % 3 == 0) {
            sprite->setColor(wkc3(255, 128, 64));
        }
        root->addChild(sprite);
    }
    const unsigned int before = g_uNumberOfDraws;
    drawFrame({root});
    EXPECT_EQ(g_uNumberOfDraws - before, 1u);
}

// Moved to world space on the CPU and culled there, a run draws what each
// sprite drawn by its own matrix (through a copy of the built-in program,
// which no run takes) draws: within one step on at most 0.1 % of the
// pixels. Among the sprites: turned, scaled, tinted and faded ones, one
// turned 45 degrees with one corner in the view, and in 3-D one tilted by
// its camera with a corner behind the eye.
TEST_F(PendingRun, RunsDrawWhatEachSpriteDrawsByItsOwnMatrix) {
    WKGLProgram* copy = new WKGLProgram();
    ASSERT_TRUE(WKShaderCache::sharedShaderCache()->loadDefaultProgram(copy, kWKShaderType_PositionTextureColor));
    WKTexture2D* texture = textureOf([](int i) {
        return (i % 5 == 0) ? 0x20C0F080u : ((0xFF000000u >> (8 * (i % 3))) | (static_cast<uint32_t>(i) * 4u << 8) | 0xFFu);
    });
    const float w = static_cast<float>(host->width());
    const float h = static_cast<float>(host->height());
    const auto scene = [&](bool ownMatrix, bool tiltedBehindTheEye) {
        WKNode* root = WKNode::create();
        std::vector<WKSprite*> sprites;
        for (int i = 0; i < 40; ++i) {
            WKSprite* s = spriteOf(texture, 16.0f + 32.0f * static_cast<float>(i % 8),
                                   20.0f + 48.0f * static_cast<float>(i / 8), 1.5f + 0.5f * static_cast<float>(i % 3));
            s->setRotation(17.0f * static_cast<float>(i));
            s->setOpacity(static_cast<GLubyte>(255 - 40 * (i % 4)));
            if (i % 5 == 1) {
                s->setColor(wkc3(255, 160, 90));
            }
            sprites.push_back(s);
        }
        // Turned 45 degrees left of the view: its right corner alone in it.
        WKSprite* corner = spriteOf(texture, -10.0f, 30.0f, 8.0f);
        corner->setRotation(45.0f);
        sprites.push_back(corner);
        if (tiltedBehindTheEye) {
            // Tilted 45 degrees about x, its top half towards the eye, which
            // stands h / 1.1566 (about 221) above the plane z = 0.
            WKSprite* tilted = spriteOf(texture, w / 2, h / 2, 20.0f);
            tilted->setVertexZ(160.0f);
            tilted->getCamera()->setEye(0.0f, -1.0f, 1.0f);
            sprites.push_back(tilted);
        }
        for (WKSprite* s : sprites) {
            if (ownMatrix) {
                s->setShaderProgram(copy);
            }
            root->addChild(s);
        }
        return root;
    };
    for (wkDirectorProjection projection : {kWKDirectorProjection2D, kWKDirectorProjection3D}) {
        SCOPED_TRACE(projection == kWKDirectorProjection2D ? "2-D" : "3-D");
        const bool tilted = projection == kWKDirectorProjection3D;
        std::vector<uint8_t> frames[2];
        for (bool ownMatrix : {false, true}) {
            director->setProjection(projection);
            drawFrame({scene(ownMatrix, tilted)});
            frames[ownMatrix] = host->readPixels(0, 0, host->width(), host->height());
        }
        size_t differing = 0;
        int largest = 0;
        size_t drawnOn = 0;
        for (size_t i = 0; i < frames[0].size(); ++i) {
            const int d = std::abs(static_cast<int>(frames[0][i]) - static_cast<int>(frames[1][i]));
            largest = std::max(largest, d);
            if (i % 4 == 0) {
                bool differs = false;
                for (size_t c = 0; c < 4; ++c) {
                    differs = differs || frames[0][i + c] != frames[1][i + c];
                }
                differing += differs;
                drawnOn += wktest::packPixel(&frames[1][i]) != wktest::kOpaqueBlack;
            }
        }
        const size_t pixels = frames[0].size() / 4;
        EXPECT_LE(largest, 1);
        EXPECT_LE(differing, pixels / 1000);
        // Not a blank frame.
        EXPECT_GT(drawnOn, pixels / 8);
    }
    copy->release();
}
