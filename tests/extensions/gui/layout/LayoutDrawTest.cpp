#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/nodes/WKNode.h"
#include "engine/platform/WKGL.h"
#include "engine/render/WKRenderTexture.h"
#include "engine/sprites/WKSprite.h"
#include "engine/textures/WKTexture2D.h"
#include "extensions/gui/layout/Layout.h"
#include "tests/extensions/gui/GuiTestEnv.h"
#include "tests/support/SpriteRunSwitch.h"

using namespace wick;
using namespace wick::ui;
using guitest::kBlack;
using guitest::kBlue;
using guitest::kGreen;
using guitest::kRed;

namespace {

// A layout filled with one colour, at a place in its parent.
Layout* filled(float x, float y, float w, float h, const wkColor3B& colour) {
    Layout* layout = Layout::create();
    layout->setSize(WKSize(w, h));
    layout->setPosition(WKPoint(x, y));
    layout->setBackGroundColor(colour);
    layout->setBackGroundColorType(kLayoutColorSolid);
    return layout;
}

Layout* clipping(float x, float y, float w, float h, int mode) {
    Layout* layout = Layout::create();
    layout->setSize(WKSize(w, h));
    layout->setPosition(WKPoint(x, y));
    layout->setClippingType(mode);
    layout->setClippingEnabled(true);
    return layout;
}

// The scissor state as GL has it.
struct ScissorState {
    bool enabled;
    GLint box[4];
    bool operator==(const ScissorState& o) const {
        return enabled == o.enabled && box[0] == o.box[0] && box[1] == o.box[1] && box[2] == o.box[2] &&
               box[3] == o.box[3];
    }
};

ScissorState currentScissor() {
    ScissorState state;
    state.enabled = glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
    glGetIntegerv(GL_SCISSOR_BOX, state.box);
    return state;
}

// A node that, when drawn, sets a scissor state of its own, or records the
// one it finds and switches the test off for the next frame.
class ScissorProbe : public WKNode {
public:
    static ScissorProbe* create(bool set) {
        ScissorProbe* probe = new ScissorProbe();
        probe->m_set = set;
        probe->autorelease();
        return probe;
    }
    void draw() override {
        if (m_set) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(1, 2, 250, 251);
            seen = currentScissor();
        } else {
            seen = currentScissor();
            glDisable(GL_SCISSOR_TEST);
        }
    }
    ScissorState seen = {false, {0, 0, 0, 0}};

private:
    bool m_set = false;
};

using LayoutDrawTest = GuiTestEnv;

// Degrees that move no corner of a layout here by a thousandth of a pixel
// (0.03 at most).
const float kHair = 0.01f;

// The pixels of the frame in one colour.
int countOf(const std::vector<uint8_t>& frame, uint32_t colour) {
    int count = 0;
    for (size_t i = 0; i + 3 < frame.size(); i += 4) {
        const uint32_t p = (uint32_t(frame[i]) << 24) | (uint32_t(frame[i + 1]) << 16) | (uint32_t(frame[i + 2]) << 8) |
                           frame[i + 3];
        count += p == colour ? 1 : 0;
    }
    return count;
}

}  // namespace

TEST_F(LayoutDrawTest, SolidAndGradientFillsCoverTheLayout) {
    Layout* solid = filled(16, 16, 96, 64, wkc3(255, 0, 0));
    Layout* gradient = Layout::create();
    gradient->setSize(WKSize(100, 101));
    gradient->setPosition(WKPoint(140, 100));
    gradient->setBackGroundGradientColors(wkc3(255, 0, 0), wkc3(0, 0, 255));
    gradient->setBackGroundColorType(kLayoutColorGradient);
    group->addWidget(solid);
    group->addWidget(gradient);
    frame();
    // The solid fill, exactly its rectangle.
    EXPECT_EQ(pixel(16, 16), kRed);
    EXPECT_EQ(pixel(111, 79), kRed);
    EXPECT_EQ(pixel(15, 40), kBlack);
    EXPECT_EQ(pixel(112, 40), kBlack);
    EXPECT_EQ(pixel(60, 15), kBlack);
    EXPECT_EQ(pixel(60, 80), kBlack);
    // The gradient runs from the start colour at the top to the end colour
    // at the bottom (vector (0, -1)), with its midpoint half way.
    wktest::expectNearRGB(pixel(190, 200), 0xFF0000FFu, 8);
    wktest::expectNearRGB(pixel(190, 100), 0x0000FFFFu, 8);
    wktest::expectNearRGB(pixel(190, 150), 0x800080FFu, 8);
    EXPECT_EQ(pixel(139, 150), kBlack);
    EXPECT_EQ(pixel(240, 150), kBlack);
    EXPECT_EQ(pixel(190, 201), kBlack);
}

TEST_F(LayoutDrawTest, ADisabledLayoutAndItsChildrenDrawNothing) {
    Layout* layout = filled(0, 0, 128, 128, wkc3(255, 0, 0));
    layout->addChild(filled(130, 130, 50, 50, wkc3(0, 255, 0)));
    group->addWidget(layout);
    frame();
    EXPECT_EQ(pixel(10, 10), kRed);
    EXPECT_EQ(pixel(150, 150), kGreen);
    layout->setEnabled(false);
    frame();
    EXPECT_EQ(pixel(10, 10), kBlack);
    EXPECT_EQ(pixel(150, 150), kBlack);
}

// Children reaching out of a clipping layout are cut at its edges, the
// stencil and the scissor way alike.
TEST_F(LayoutDrawTest, ChildrenAreCutExactlyAtTheClippingLayoutsEdges) {
    for (int mode : {kLayoutClippingStencil, kLayoutClippingScissor}) {
        SCOPED_TRACE(mode == kLayoutClippingStencil ? "stencil" : "scissor");
        Layout* clip = clipping(64, 64, 128, 128, mode);
        clip->addChild(filled(-32, -32, 128, 128, wkc3(255, 0, 0)));  // window 32..160
        clip->addChild(filled(64, 64, 128, 128, wkc3(0, 0, 255)));    // window 128..256
        group->addWidget(clip);
        frame();
        EXPECT_EQ(pixel(63, 100), kBlack);
        EXPECT_EQ(pixel(64, 100), kRed);
        EXPECT_EQ(pixel(100, 63), kBlack);
        EXPECT_EQ(pixel(100, 64), kRed);
        EXPECT_EQ(pixel(191, 150), kBlue);
        EXPECT_EQ(pixel(192, 150), kBlack);
        EXPECT_EQ(pixel(150, 191), kBlue);
        EXPECT_EQ(pixel(150, 192), kBlack);
        EXPECT_EQ(pixel(159, 100), kRed);
        EXPECT_EQ(pixel(160, 100), kBlack);
        // A child drawn after the clipping layout is not clipped.
        group->addWidget(filled(0, 0, 8, 8, wkc3(0, 255, 0)));
        frame();
        EXPECT_EQ(pixel(4, 4), kGreen);
        group->clear();
    }
}

// Inside a render texture (with its own depth and stencil) a clipping
// layout clips at its edges there, the stencil and the scissor way alike:
// the texture shown at 1x where it was drawn from has the cut square.
TEST_F(LayoutDrawTest, ClippingLayoutsClipInsideARenderTexture) {
    for (int mode : {kLayoutClippingStencil, kLayoutClippingScissor}) {
        SCOPED_TRACE(mode == kLayoutClippingStencil ? "stencil" : "scissor");
        WKRenderTexture* rt = WKRenderTexture::create(128, 128, kWKTexture2DPixelFormat_RGBA8888, true);
        ASSERT_NE(rt, nullptr);
        Layout* clip = clipping(32, 32, 64, 64, mode);
        clip->addChild(filled(-32, -32, 128, 128, wkc3(255, 0, 0)));  // texture 0..96, cut to 32..96
        ASSERT_TRUE(rt->beginWithClear(0, 0, 1, 1));
        clip->visit();
        ASSERT_TRUE(rt->end());
        rt->setPosition(WKPoint(64, 64));
        scene->addChild(rt);
        frame();
        EXPECT_EQ(pixel(31, 50), kBlue);
        EXPECT_EQ(pixel(32, 50), kRed);
        EXPECT_EQ(pixel(50, 31), kBlue);
        EXPECT_EQ(pixel(50, 32), kRed);
        EXPECT_EQ(pixel(95, 95), kRed);
        EXPECT_EQ(pixel(96, 60), kBlue);
        EXPECT_EQ(pixel(60, 96), kBlue);
        EXPECT_EQ(pixel(130, 60), kBlack);  // past the texture
        rt->removeFromParent();
    }
}

// With 8 stencil bits eight turned stencil layouts nest; a ninth inside them
// draws without clipping of its own (its enclosing layouts still clip) and
// the warning is written once.
TEST_F(LayoutDrawTest, StencilNestingDeeperThanTheBitsDrawsUnclippedAndWarnsOnce) {
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    ASSERT_EQ(bits, 8);
    Layout* outermost = clipping(48, 48, 160, 160, kLayoutClippingStencil);  // window 48..208
    // Turned by a hair (no pixel centre changes side), so that the stencil
    // clips them all, not the scissor.
    outermost->setRotation(kHair);
    Layout* parent = outermost;
    for (int i = 1; i < 8; ++i) {
        Layout* next = clipping(0, 0, 160, 160, kLayoutClippingStencil);
        parent->addChild(next);
        parent = next;
    }
    Layout* ninth = clipping(48, 48, 64, 64, kLayoutClippingStencil);  // window 96..160
    ninth->addChild(filled(-80, -80, 224, 224, wkc3(0, 255, 0)));      // window 16..240
    parent->addChild(ninth);
    group->addWidget(outermost);

    testing::internal::CaptureStdout();
    frame();
    frame();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string warning =
        "Nesting more than 8 stencils is not supported. Everything will be drawn without stencil for this node and "
        "its childs.";
    const size_t first = out.find(warning);
    EXPECT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find(warning, first + 1), std::string::npos) << out;
    EXPECT_EQ(pixel(50, 50), kGreen);    // outside the ninth, inside the eighth
    EXPECT_EQ(pixel(205, 128), kGreen);
    EXPECT_EQ(pixel(47, 128), kBlack);   // outside the eighth
    EXPECT_EQ(pixel(208, 128), kBlack);

    // Eight deep, the innermost clips as it should.
    ninth->retain();
    ninth->removeFromParent();
    Layout* eighthChild = filled(-80, -80, 224, 224, wkc3(255, 0, 0));
    Layout* shallow = clipping(48, 48, 64, 64, kLayoutClippingStencil);
    shallow->addChild(eighthChild);
    static_cast<Layout*>(parent->getWidgetParent())->addChild(shallow);
    ninth->release();
    frame();
    EXPECT_EQ(pixel(128, 128), kRed);
    EXPECT_EQ(pixel(94, 128), kBlack);
    EXPECT_EQ(pixel(161, 128), kBlack);
}

// A stencil layout upright on screen clips by the scissor to the pixels the
// stencil gives it: the same layout turned by a hair (so the stencil clips
// it) covers the same pixels, at whole and fractional places and scales.
TEST_F(LayoutDrawTest, AnUprightStencilLayoutClipsToThePixelsOfTheStencil) {
    const struct {
        float x, y, w, h, scale;
    } cases[] = {
        {20, 20, 40, 40, 1.0f},
        {20.3f, 19.6f, 40.4f, 39.7f, 1.0f},
        {33.4f, 10.25f, 17.0f, 60.0f, 1.5f},
        {0.8f, 100.2f, 90.6f, 12.9f, 2.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h << " scale " << c.scale);
        std::vector<uint8_t> frames[2];
        for (int turned = 0; turned < 2; ++turned) {
            Layout* clip = clipping(c.x, c.y, c.w, c.h, kLayoutClippingStencil);
            clip->setScale(c.scale);
            clip->setRotation(turned ? kHair : 0.0f);
            clip->addChild(filled(-50, -50, 300, 300, wkc3(255, 0, 0)));
            group->addWidget(clip);
            frame();
            frames[turned] = host->lastFrame();
            group->clear();
        }
        EXPECT_GT(countOf(frames[0], kRed), 0);
        EXPECT_EQ(countOf(frames[0], kRed), countOf(frames[1], kRed));
        EXPECT_TRUE(frames[0] == frames[1]);
    }
}

// A turned stencil layout made while the framebuffer has no stencil bits
// clips to its bounding box on screen and says so, once, naming the layout
// and the way to get a stencil.
TEST_F(LayoutDrawTest, ATurnedStencilLayoutWithoutStencilBitsClipsToItsBoundingBoxAndSaysSoOnce) {
    GLint viewFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &viewFramebuffer);
    GLuint texture = 0;
    GLuint framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    Layout* window = Layout::create();
    window->setName("window");
    window->setSize(WKSize(40, 40));
    // Turned an eighth about its centre at (120, 120): its bounding box
    // reaches 20 * sqrt(2) either way, 91.7 to 148.3.
    window->setAnchorPoint(WKPoint(0.5f, 0.5f));
    window->setPosition(WKPoint(120, 120));
    window->setRotation(45.0f);
    window->setClippingEnabled(true);  // the stencil, the default
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(viewFramebuffer));
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    window->addChild(filled(-40, -40, 120, 120, wkc3(255, 0, 0)));
    group->addWidget(window);

    testing::internal::CaptureStdout();
    frame();
    frame();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string warning =
        "Layout \"window\" is turned or skewed on screen, but the view has no stencil bits: it clips to its bounding "
        "box";
    const size_t first = out.find(warning);
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_NE(out.find("GL_STENCIL_INDEX8", first), std::string::npos) << out;
    EXPECT_EQ(out.find(warning, first + 1), std::string::npos) << out;
    // Pixels 92 to 147 each way, the corners outside the turned square too.
    EXPECT_EQ(countOf(host->lastFrame(), kRed), 56 * 56);
    EXPECT_EQ(pixel(92, 92), kRed);
    EXPECT_EQ(pixel(147, 147), kRed);
    EXPECT_EQ(pixel(92, 147), kRed);
    EXPECT_EQ(pixel(91, 120), kBlack);
    EXPECT_EQ(pixel(148, 120), kBlack);
    EXPECT_EQ(pixel(120, 91), kBlack);
    EXPECT_EQ(pixel(120, 148), kBlack);
}

// After a nested scissor layout the outer one's later children are clipped
// to the outer rectangle, and whoever set a scissor box before the layouts
// finds it again after them.
TEST_F(LayoutDrawTest, NestedScissorLayoutsGiveTheScissorStateBack) {
    ScissorProbe* before = ScissorProbe::create(true);
    ScissorProbe* after = ScissorProbe::create(false);
    scene->addChildWithZ(before, -5);
    scene->addChildWithZ(after, 5);
    Layout* outer = clipping(32, 32, 192, 192, kLayoutClippingScissor);
    Layout* inner = clipping(32, 32, 64, 64, kLayoutClippingScissor);  // window 64..128
    inner->addChild(filled(0, 0, 200, 200, wkc3(0, 0, 255)));
    outer->addChild(inner);
    outer->addChild(filled(100, 100, 200, 200, wkc3(255, 0, 0)));  // window 132..332, after the inner
    group->addWidget(outer);
    frame();
    EXPECT_EQ(pixel(100, 100), kBlue);
    EXPECT_EQ(pixel(129, 100), kBlack);
    EXPECT_EQ(pixel(200, 200), kRed);
    EXPECT_EQ(pixel(223, 223), kRed);
    EXPECT_EQ(pixel(224, 200), kBlack);
    EXPECT_TRUE(after->seen == before->seen);
    EXPECT_TRUE(before->seen.enabled);
    EXPECT_EQ(before->seen.box[2], 250);
    // The probe's own box was in force around the layouts too.
    scene->removeChild(before);
    frame();
    EXPECT_FALSE(after->seen.enabled);
}

// The cached scissor rectangle follows a layout that moves in the world.
TEST_F(LayoutDrawTest, AMovedScissorLayoutClipsAtItsNewPlace) {
    Layout* clip = clipping(16, 16, 64, 64, kLayoutClippingScissor);
    clip->addChild(filled(-100, -100, 400, 400, wkc3(255, 0, 0)));
    group->addWidget(clip);
    frame();
    EXPECT_EQ(pixel(40, 40), kRed);
    EXPECT_EQ(pixel(150, 150), kBlack);
    clip->setPosition(WKPoint(120, 120));
    frame();
    EXPECT_EQ(pixel(40, 40), kBlack);
    EXPECT_EQ(pixel(150, 150), kRed);
    EXPECT_EQ(pixel(119, 150), kBlack);
    // Moved by its parent too.
    group->getRootWidget()->setPosition(WKPoint(-100, 0));
    frame();
    EXPECT_EQ(pixel(50, 150), kRed);
    EXPECT_EQ(pixel(150, 150), kBlack);
}

// Plain sprites drawn before a clipping layout, inside it and after it land
// as they do drawn one by one: those before and after are not clipped, those
// inside are, the stencil and the scissor way alike.
TEST_F(LayoutDrawTest, PlainSpritesAroundAndInsideAClippingLayoutDrawAsOneByOne) {
    const std::vector<uint32_t> white(16, 0xFFFFFFFFu);
    for (int mode : {kLayoutClippingStencil, kLayoutClippingScissor}) {
        SCOPED_TRACE(mode == kLayoutClippingStencil ? "stencil" : "scissor");
        std::vector<uint8_t> frames[2];
        for (int oneByOne = 0; oneByOne < 2; ++oneByOne) {
            std::unique_ptr<wktest::SpritesDrawnOneByOne> sw(oneByOne ? new wktest::SpritesDrawnOneByOne() : nullptr);
            WKTexture2D* texture = new WKTexture2D();
            texture->initWithData(white.data(), kWKTexture2DPixelFormat_RGBA8888, 4, 4, WKSize(4, 4));
            texture->autorelease();
            const wkColor3B colours[] = {wkc3(255, 0, 0), wkc3(0, 255, 0), wkc3(0, 0, 255)};
            Layout* clip = clipping(64, 64, 128, 128, mode);
            for (int i = 0; i < 3; ++i) {
                // Across the layout's edges, below it, inside it and over it.
                for (int k = 0; k < 6; ++k) {
                    WKSprite* s = WKSprite::createWithTexture(texture);
                    s->setColor(colours[i]);
                    s->setScale(10.0f);
                    const int inside = i == 1 ? 64 : 0;
                    s->setPosition(WKPoint(static_cast<float>(40 + 36 * k + 6 * i - inside),
                                           static_cast<float>(60 + 50 * i - inside)));
                    if (i == 1) {
                        clip->addNode(s);
                    } else {
                        scene->addChildWithZ(s, i == 0 ? -1 : 1);
                    }
                }
            }
            group->addWidget(clip);
            frame();
            frames[oneByOne] = host->lastFrame();
            // Inside: cut at the layout's edge; outside it, the sprites below
            // and over it show.
            EXPECT_EQ(pixel(70, 110), kGreen);
            EXPECT_EQ(pixel(60, 110), kBlack);
            EXPECT_EQ(pixel(40, 60), kRed);
            EXPECT_EQ(pixel(40, 160), kBlue);
            group->clear();
            for (int k = static_cast<int>(scene->getChildrenCount()) - 1; k >= 0; --k) {
                WKNode* child = dynamic_cast<WKNode*>(scene->getChildren()->objectAtIndex(static_cast<unsigned int>(k)));
                if (dynamic_cast<WKSprite*>(child)) {
                    scene->removeChild(child);
                }
            }
        }
        EXPECT_TRUE(frames[0] == frames[1]);
    }
}
