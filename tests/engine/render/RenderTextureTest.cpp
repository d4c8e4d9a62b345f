#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/director/WKDirector.h"
#include "engine/files/WKFileUtils.h"
#include "engine/nodes/WKNode.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/WKImage.h"
#include "engine/platform/host/headless/HeadlessGLHost.h"
#include "engine/render/WKRenderTexture.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/sprites/WKSprite.h"
#include "engine/textures/WKTexture2D.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/GLTestDraw.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace wick;

namespace {

const uint32_t kRed = 0xFF0000FFu;
const uint32_t kGreen = 0x00FF00FFu;
const uint32_t kBlue = 0x0000FFFFu;
const uint32_t kBlack = wktest::kOpaqueBlack;
const uint32_t kClear = 0x00000000u;

using wktest::texel;

// A square of one colour, side points a side, its bottom left at (x, y).
WKSprite* square(uint32_t rgba, float x, float y, float side) {
    WKSprite* sprite = WKSprite::createWithTexture(texel(rgba));
    sprite->setAnchorPoint(WKPointZero);
    sprite->setPosition(WKPoint(x, y));
    sprite->setScale(side);
    return sprite;
}

// The same square from a straight-alpha texture (as a decoded image without
// premultiplying, or pixels given as they are), drawn blending straight alpha.
WKSprite* straightSquare(uint32_t rgba, float x, float y, float side) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16),
                              static_cast<uint8_t>(rgba >> 8), static_cast<uint8_t>(rgba)};
    WKTexture2D* texture = WKTexture2D::createWithPixels(bytes, 1, 1);
    EXPECT_NE(texture, nullptr);
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    texture->setAliasTexParameters();
    WKSprite* sprite = WKSprite::createWithTexture(texture);
    sprite->setAnchorPoint(WKPointZero);
    sprite->setPosition(WKPoint(x, y));
    sprite->setScale(side);
    return sprite;
}

// Pixel (x, y) of an image, rows from the top, as 0xRRGGBBAA.
uint32_t imagePixel(WKImage* image, int x, int y) {
    return wktest::packPixel(image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4);
}

// Every pixel of the host's w x h pixels from (x0, y0) is the colour want
// gives it (the first few that are not are named).
void expectEveryPixel(const GLHost* host, int x0, int y0, int w, int h,
                      const std::function<uint32_t(int, int)>& want) {
    const std::vector<uint32_t> shown = wktest::readPixels(host, x0, y0, w, h);
    int wrong = 0;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const uint32_t got = shown[static_cast<size_t>((y - y0) * w + (x - x0))];
            const uint32_t expected = want(x, y);
            if (got != expected && wrong++ < 5) {
                ADD_FAILURE() << "at " << x << "," << y << ": 0x" << wktest::hex(got) << " want 0x"
                              << wktest::hex(expected);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// A node that runs a piece of drawing code when it is drawn.
class DrawHook : public WKNode {
public:
    template <typename F>
    static DrawHook* create(F f) {
        DrawHook* hook = new DrawHook();
        hook->init();
        hook->m_draw = f;
        hook->autorelease();
        return hook;
    }
    void draw() override { m_draw(); }

private:
    std::function<void()> m_draw;
};

// The director's frames in the 2-D projection, where a point is exactly a
// pixel of the 256 x 256 host.
class RenderTextureTest : public DirectorTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DirectorTestEnv::SetUp());
        director->setProjection(kWKDirectorProjection2D);
        scene = WKScene::create();
        director->runWithScene(scene);
    }
    std::vector<uint8_t> wholeFrame() const { return host->readPixels(0, 0, host->width(), host->height()); }

    WKScene* scene = nullptr;
};

}  // namespace

// Coloured sprites, overlapping, one of them half transparent, drawn into a
// render texture of the window's size and shown at 1x where they were drawn
// from, give the very bytes they give drawn straight.
TEST_F(RenderTextureTest, AtOneTimesItIsTheSceneDrawnStraightByteForByte) {
    WKNode* content = WKNode::create();
    content->retain();
    content->addChild(square(kRed, 20, 30, 100));
    content->addChild(square(kGreen, 70, 60, 90));
    content->addChild(square(0x3366CC80u, 40, 100, 150));
    WKSprite* faded = square(kBlue, 180, 10, 50);
    faded->setOpacity(100);
    content->addChild(faded);
    scene->addChild(content);
    frame();
    const std::vector<uint8_t> straight = wholeFrame();

    content->removeFromParentWithCleanup(false);
    WKRenderTexture* rt = WKRenderTexture::create(host->width(), host->height());
    ASSERT_NE(rt, nullptr);
    rt->setPosition(WKPoint(host->width() / 2.0f, host->height() / 2.0f));
    scene->addChild(rt);
    ASSERT_TRUE(rt->beginWithClear(0, 0, 0, 0));
    content->visit();
    ASSERT_TRUE(rt->end());
    frame();
    const std::vector<uint8_t> throughTexture = wholeFrame();
    ASSERT_EQ(throughTexture.size(), straight.size());
    size_t differing = 0;
    for (size_t i = 0; i < straight.size(); ++i) {
        differing += straight[i] != throughTexture[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(host->readPixel(50, 50), kRed);
    content->release();
}

// A red square drawn into a 64 x 64 texture on blue, shown at 2x, is a solid
// 64 x 64 square of red in a solid 128 x 128 of blue: every pixel exactly
// one colour, no blended edge, and the picture upright (the red square at
// the texture's top left shows at the top left).
TEST_F(RenderTextureTest, ShownAtTwiceItsSizeEachPixelIsASolidSquareUpright) {
    WKRenderTexture* rt = WKRenderTexture::create(64, 64);
    ASSERT_NE(rt, nullptr);
    ASSERT_TRUE(rt->beginWithClear(0, 0, 1, 1));
    square(kRed, 0, 32, 32)->visit();  // the top left quarter
    square(kGreen, 63, 0, 1)->visit();  // the bottom right pixel
    rt->end();
    rt->setScale(2);
    rt->setPosition(WKPoint(128, 128));  // shown over 64..192
    scene->addChild(rt);
    frame();

    expectEveryPixel(host, 60, 60, 136, 136, [](int x, int y) {
        if (x < 64 || x >= 192 || y < 64 || y >= 192) {
            return kBlack;
        }
        return (x < 128 && y >= 128) ? kRed : (x >= 190 && y < 66) ? kGreen : kBlue;
    });

    // The image reads the same way round: its first row is the top.
    WKImage* image = rt->newImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(imagePixel(image, 0, 0), kRed);
    EXPECT_EQ(imagePixel(image, 63, 0), kBlue);
    EXPECT_EQ(imagePixel(image, 63, 63), kGreen);
    EXPECT_EQ(imagePixel(image, 0, 63), kBlue);
    image->release();
}

// Sprites drawn before begin (held back in a run) stay on the screen, those
// drawn between begin and end land in the texture only, and after end the
// screen gets the drawing back with its viewport and projection.
TEST_F(RenderTextureTest, SpritesBeforeBeginStayOnTheScreenAndThoseBetweenLandInTheTexture) {
    WKRenderTexture* rt = WKRenderTexture::create(128, 128);
    ASSERT_NE(rt, nullptr);
    rt->retain();
    scene->addChild(square(kRed, 10, 10, 20));
    scene->addChild(DrawHook::create([rt]() {
        rt->beginWithClear(0, 0, 0, 0);
        square(kGreen, 40, 40, 20)->visit();
        rt->end();
    }));
    scene->addChild(square(kBlue, 200, 200, 20));
    frame();
    wktest::expectPixels(host, {{15, 15, kRed}, {45, 45, kBlack}, {205, 205, kBlue}});
    WKImage* image = rt->newImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(imagePixel(image, 45, 127 - 45), kGreen);
    EXPECT_EQ(imagePixel(image, 15, 127 - 15), kClear);
    image->release();
    rt->release();
}

// A render texture begun inside another draws into the inner one; at its
// end the drawing goes back to the outer one.
TEST_F(RenderTextureTest, NestedTexturesEachGetTheirOwnDrawing) {
    WKRenderTexture* outer = WKRenderTexture::create(64, 64);
    WKRenderTexture* inner = WKRenderTexture::create(32, 32);
    ASSERT_TRUE(outer && inner);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);

    ASSERT_TRUE(outer->beginWithClear(0, 0, 0, 0));
    square(kRed, 0, 0, 8)->visit();
    ASSERT_TRUE(inner->beginWithClear(0, 0, 1, 1));
    EXPECT_EQ(WKRenderTexture::current(), inner);
    square(kGreen, 8, 8, 8)->visit();
    ASSERT_TRUE(inner->end());
    EXPECT_EQ(WKRenderTexture::current(), outer);
    square(kBlue, 16, 16, 8)->visit();
    ASSERT_TRUE(outer->end());
    EXPECT_EQ(WKRenderTexture::current(), nullptr);

    GLint after[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, after);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(after[i], viewport[i]);
    }
    WKImage* o = outer->newImage();
    WKImage* i = inner->newImage();
    ASSERT_TRUE(o && i);
    EXPECT_EQ(imagePixel(o, 4, 63 - 4), kRed);
    EXPECT_EQ(imagePixel(o, 12, 63 - 12), kClear);
    EXPECT_EQ(imagePixel(o, 20, 63 - 20), kBlue);
    EXPECT_EQ(imagePixel(i, 12, 31 - 12), kGreen);
    EXPECT_EQ(imagePixel(i, 4, 31 - 4), kBlue);
    o->release();
    i->release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The PNG saved into the data folder holds the pixels newImage reads, and a
// name that is not a file of the data folder is refused.
TEST_F(RenderTextureTest, TheSavedPictureIsWhatNewImageReads) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    setenv("WICK_DATA_DIR", dir.path().c_str(), 1);
    WKFileUtils::purgeFileUtils();

    WKRenderTexture* rt = WKRenderTexture::create(40, 24);
    ASSERT_NE(rt, nullptr);
    rt->beginWithClear(0, 0, 0, 0);
    square(kRed, 0, 12, 20)->visit();
    square(0x3366CC80u, 10, 0, 30)->visit();
    rt->end();
    ASSERT_TRUE(rt->saveToFile("shot.png"));
    WKImage* read = rt->newImage();
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->isPremultipliedAlpha());
    EXPECT_EQ(imagePixel(read, 0, 0), kRed);

    // Decoded without premultiplying, as the bytes of the file are.
    const std::vector<uint8_t> file = [&] {
        FILE* f = std::fopen(dir.file("shot.png").c_str(), "rb");
        std::vector<uint8_t> bytes;
        if (f) {
            int c;
            while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
            std::fclose(f);
        }
        return bytes;
    }();
    ASSERT_FALSE(file.empty());
    WKImage* saved = new WKImage();
    ASSERT_TRUE(saved->initWithImageData(file.data(), static_cast<int>(file.size()), WKImage::kFmtPng));
    ASSERT_EQ(saved->getWidth(), 40);
    ASSERT_EQ(saved->getHeight(), 24);
    int differing = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 40; ++x) {
            uint32_t want = imagePixel(read, x, y);
            // The decoder premultiplies what has alpha; compare alike.
            if (saved->isPremultipliedAlpha()) {
                const uint32_t a = want & 0xFF;
                uint32_t p = a;
                for (int shift = 24; shift >= 8; shift -= 8) {
                    p |= ((((want >> shift) & 0xFF) * a + 127) / 255) << shift;
                }
                want = p;
            }
            differing += wktest::nearColour(imagePixel(saved, x, y), want, 1) ? 0 : 1;
        }
    }
    EXPECT_EQ(differing, 0);
    saved->release();
    read->release();

    LogCapture log;
    for (const char* name : {"", "..", "../out.png", "sub/out.png"}) {
        EXPECT_FALSE(rt->saveToFile(name)) << name;
    }
    EXPECT_EQ(log.count("is not a file name in the data folder"), 4u);
    unsetenv("WICK_DATA_DIR");
    WKFileUtils::purgeFileUtils();
}

// Each mistake is named and changes nothing.
TEST_F(RenderTextureTest, MistakesAreNamedAndChangeNothing) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    {
        LogCapture log;
        EXPECT_EQ(WKRenderTexture::create(0, 16), nullptr);
        EXPECT_EQ(WKRenderTexture::create(16, -4), nullptr);
        EXPECT_EQ(WKRenderTexture::create(maxSize + 1, 16), nullptr);
        EXPECT_EQ(log.count("cannot be drawn into"), 3u);
    }
    {
        LogCapture log;
        EXPECT_EQ(WKRenderTexture::create(16, 16, kWKTexture2DPixelFormat_A8), nullptr);
        EXPECT_EQ(log.count("pixel format A8 cannot be drawn into"), 1u);
    }
    WKRenderTexture* rt = WKRenderTexture::create(16, 16);
    WKRenderTexture* other = WKRenderTexture::create(16, 16);
    ASSERT_TRUE(rt && other);
    LogCapture log;
    EXPECT_FALSE(rt->end());
    ASSERT_TRUE(rt->begin());
    EXPECT_FALSE(rt->begin());
    ASSERT_TRUE(other->begin());
    EXPECT_FALSE(rt->end());
    // Drawn into itself: left out of its own drawing, said once.
    other->visit();
    other->visit();
    EXPECT_EQ(other->newImage(), nullptr);
    EXPECT_TRUE(other->end());
    EXPECT_TRUE(rt->end());
    EXPECT_EQ(WKRenderTexture::current(), nullptr);
    EXPECT_EQ(log.count("end without a begin"), 1u);
    EXPECT_EQ(log.count("begin while it is begun"), 1u);
    EXPECT_EQ(log.count("still begun"), 1u);
    EXPECT_EQ(log.count("drawn while it is being drawn into"), 1u);
    EXPECT_EQ(log.count("cannot be read while it is begun"), 1u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The two other formats GL ES 2.0 draws into give the colours drawn (to
// their precision), and RGB565 shows opaque.
TEST_F(RenderTextureTest, SixteenBitFormatsAreDrawnInto) {
    for (WKTexture2DPixelFormat format : {kWKTexture2DPixelFormat_RGB565, kWKTexture2DPixelFormat_RGBA4444}) {
        SCOPED_TRACE(format);
        WKRenderTexture* rt = WKRenderTexture::create(16, 16, format);
        ASSERT_NE(rt, nullptr);
        rt->beginWithClear(0, 0, 1, 1);
        square(kRed, 0, 0, 8)->visit();
        rt->end();
        WKImage* image = rt->newImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(imagePixel(image, 2, 13), kRed);
        EXPECT_EQ(imagePixel(image, 12, 2), kBlue);
        image->release();
    }
}

// The content stays through a resized view, and a render texture used
// under a new GL state (the context lost and made again) makes its objects
// anew there, cleared, saying so once.
TEST_F(RenderTextureTest, ContentOutlivesAResizeAndIsRebuiltWithALineWhenTheContextIsLost) {
    WKRenderTexture* rt = WKRenderTexture::create(32, 32);
    ASSERT_NE(rt, nullptr);
    rt->retain();
    rt->beginWithClear(0, 1, 0, 1);
    rt->end();
    WKEGLViewProtocol* view = director->getOpenGLView();
    view->setFrameSize(200, 100);
    view->setDesignResolutionSize(200, 100, kResolutionShowAll);
    WKImage* image = rt->newImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(imagePixel(image, 16, 16), kGreen);
    image->release();

    wkGLInvalidateStateCache();
    LogCapture log;
    image = rt->newImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(imagePixel(image, 16, 16), kClear);
    image->release();
    ASSERT_TRUE(rt->beginWithClear(1, 0, 0, 1));
    rt->end();
    image = rt->newImage();
    EXPECT_EQ(imagePixel(image, 16, 16), kRed);
    image->release();
    EXPECT_EQ(log.count("belong to another GL context"), 1u);

    // A second context: the texture is drawn into there (objects of its
    // own), and back in the first it is made again there.
    LogCapture again;
    {
        std::unique_ptr<HeadlessGLHost> second = HeadlessGLHost::create(64, 64);
        ASSERT_TRUE(second && second->makeCurrent());
        ASSERT_TRUE(rt->beginWithClear(0, 0, 1, 1));
        rt->end();
        image = rt->newImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(imagePixel(image, 16, 16), kBlue);
        image->release();
    }
    ASSERT_TRUE(host->makeCurrent());
    glBindFramebuffer(GL_FRAMEBUFFER, host->defaultFramebuffer());
    image = rt->newImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(imagePixel(image, 16, 16), kClear);
    image->release();
    EXPECT_EQ(again.count("belong to another GL context"), 2u);
    rt->release();
    view->setFrameSize(static_cast<float>(host->width()), static_cast<float>(host->height()));
    view->setDesignResolutionSize(static_cast<float>(host->width()), static_cast<float>(host->height()),
                                  kResolutionExactFit);
}

// Under the pixel-perfect policy the scene is drawn at the design size and
// shown at the largest whole factor, centred with black bars, each design
// pixel a solid square; a touch maps through the picture.
TEST_F(RenderTextureTest, PixelPerfectPolicyShowsTheDesignAtAWholeFactorWithBars) {
    WKEGLViewProtocol* view = director->getOpenGLView();
    view->setFrameSize(256, 256);
    view->setDesignResolutionSize(80, 60, kResolutionPixelPerfect);  // factor 3: 240 x 180 at (8, 38)
    ASSERT_EQ(view->getPixelPerfectFactor(), 3);
    director->setProjection(kWKDirectorProjection2D);
    scene->addChild(square(kBlue, 0, 0, 80));
    WKSprite* wide = square(kRed, 10, 20, 1);
    wide->setScaleX(7);  // a 7 x 1 line: 21 x 3 pixels
    scene->addChild(wide);
    scene->addChild(square(kGreen, 79, 59, 1));  // the top right design pixel
    frame();
    expectEveryPixel(host, 0, 0, 256, 256, [](int x, int y) {
        if (x < 8 || x >= 248 || y < 38 || y >= 218) {
            return kBlack;
        }
        const int dx = (x - 8) / 3;
        const int dy = (y - 38) / 3;
        return (dy == 20 && dx >= 10 && dx < 17) ? kRed : (dx == 79 && dy == 59) ? kGreen : kBlue;
    });
    // The frame's top left pixel of the picture (y down) is design (0, 0).
    const WKPoint p = view->convertToDesign(8 + 3 * 10 + 1, (256 - 218) + 1);
    EXPECT_FLOAT_EQ(p.x, 10 + 1.0f / 3);
    EXPECT_FLOAT_EQ(p.y, 1.0f / 3);

    // Resized, the same picture at the new factor.
    view->setFrameSize(200, 256);
    view->setDesignResolutionSize(80, 60, kResolutionPixelPerfect);  // factor 2: 160 x 120 at (20, 68)
    frame();
    wktest::expectPixels(host, {{19, 100, kBlack}, {20, 68, kBlue}, {20 + 20, 68 + 40, kRed},
                                {20 + 33, 68 + 41, kRed}, {20 + 34, 68 + 41, kBlue}, {179, 187, kGreen},
                                {180, 187, kBlack}});
    view->setFrameSize(static_cast<float>(host->width()), static_cast<float>(host->height()));
    view->setDesignResolutionSize(static_cast<float>(host->width()), static_cast<float>(host->height()),
                                  kResolutionExactFit);
}

// Drawing into a texture keeps its alpha premultiplied whatever the blend:
// red at alpha 128 blended as straight alpha into a transparent texture
// keeps alpha 128 (not 64), and over opaque blue the texture stays opaque,
// in both formats with alpha.
TEST_F(RenderTextureTest, DrawingKeepsThePremultipliedAlphaInEveryFormatWithAlpha) {
    struct Case {
        WKTexture2DPixelFormat format;
        int tolerance;  // the format's step
    };
    for (const Case& c : {Case{kWKTexture2DPixelFormat_RGBA8888, 1}, Case{kWKTexture2DPixelFormat_RGBA4444, 9}}) {
        SCOPED_TRACE(WKTexture2D::formatName(c.format));
        WKRenderTexture* rt = WKRenderTexture::create(16, 16, c.format);
        ASSERT_NE(rt, nullptr);
        rt->beginWithClear(0, 0, 0, 0);
        straightSquare(0xFF000080u, 0, 0, 16)->visit();
        rt->end();
        WKImage* image = rt->newImage();
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(wktest::nearColour(imagePixel(image, 8, 8), 0xFF000080u, c.tolerance))
            << wktest::hex(imagePixel(image, 8, 8));
        image->release();

        rt->beginWithClear(0, 0, 1, 1);
        straightSquare(0xFF000080u, 0, 0, 16)->visit();
        rt->end();
        image = rt->newImage();
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(wktest::nearColour(imagePixel(image, 8, 8), 0x80007FFFu, c.tolerance))
            << wktest::hex(imagePixel(image, 8, 8));
        image->release();
    }
    // Drawing to the frame again blends as it did.
    EXPECT_FALSE(wkGLKeepsPremultipliedAlpha());
}

// Half-transparent drawing (straight and premultiplied alpha, a sprite's
// opacity) through a texture shown in place over a backdrop gives the
// colours it gives drawn straight over it, each channel within the
// format's step; RGB565, which holds no alpha, with the backdrop drawn into
// it too.
TEST_F(RenderTextureTest, HalfTransparentDrawingThroughATextureIsTheSceneDrawnStraight) {
    struct Case {
        WKTexture2DPixelFormat format;
        bool backdropInside;
        int tolerance;
    };
    const Case cases[] = {{kWKTexture2DPixelFormat_RGBA8888, false, 1},
                          {kWKTexture2DPixelFormat_RGBA4444, false, 18},
                          {kWKTexture2DPixelFormat_RGB565, true, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(WKTexture2D::formatName(c.format));
        scene->removeAllChildrenWithCleanup(true);
        WKSprite* backdrop = square(0x008080FFu, 0, 0, 256);
        backdrop->retain();
        WKNode* content = WKNode::create();
        content->retain();
        content->addChild(straightSquare(0xFF000080u, 20, 20, 100));
        content->addChild(square(0x3366CC80u, 60, 60, 120));
        WKSprite* faded = straightSquare(0x00FF00FFu, 150, 10, 80);
        faded->setOpacity(100);
        content->addChild(faded);
        scene->addChild(backdrop);
        scene->addChild(content);
        frame();
        const std::vector<uint32_t> straight = wktest::readPixels(host, 0, 0, 256, 256);

        scene->removeAllChildrenWithCleanup(false);
        WKRenderTexture* rt = WKRenderTexture::create(256, 256, c.format);
        ASSERT_NE(rt, nullptr);
        rt->setPosition(WKPoint(128, 128));
        ASSERT_TRUE(rt->beginWithClear(0, 0, 0, 0));
        if (c.backdropInside) {
            backdrop->visit();
        }
        content->visit();
        ASSERT_TRUE(rt->end());
        if (!c.backdropInside) {
            scene->addChild(backdrop);
        }
        scene->addChild(rt);
        frame();
        const std::vector<uint32_t> through = wktest::readPixels(host, 0, 0, 256, 256);
        int differing = 0;
        for (size_t i = 0; i < straight.size(); ++i) {
            // The frame's own alpha is not shown; the colours are.
            if (!wktest::nearColour(straight[i] | 0xFFu, through[i] | 0xFFu, c.tolerance) && differing++ < 3) {
                ADD_FAILURE() << "pixel " << i % 256 << "," << i / 256 << ": straight 0x" << wktest::hex(straight[i])
                              << ", through the texture 0x" << wktest::hex(through[i]);
            }
        }
        EXPECT_EQ(differing, 0);
        backdrop->release();
        content->release();
    }
}

// A render texture left begun when a frame is shown is ended there with one
// line naming it, and the next frames reach the screen: begun outside the
// frame, and begun inside the scene under the pixel-perfect policy.
TEST_F(RenderTextureTest, ATextureLeftBegunIsEndedWhenTheFrameIsShownWithOneLine) {
    scene->addChild(square(kRed, 10, 10, 20));
    WKRenderTexture* rt = WKRenderTexture::create(32, 32);
    ASSERT_NE(rt, nullptr);
    rt->retain();
    {
        LogCapture log;
        ASSERT_TRUE(rt->begin());
        frame();
        EXPECT_FALSE(rt->isBegun());
        EXPECT_EQ(WKRenderTexture::current(), nullptr);
        frame();
        frame();
        wktest::expectPixels(host, {{15, 15, kRed}, {40, 40, kBlack}});
        const std::vector<std::string> lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("a WKRenderTexture (object "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("was still begun when the frame was shown"), std::string::npos) << lines[0];
    }

    WKEGLViewProtocol* view = director->getOpenGLView();
    view->setDesignResolutionSize(128, 128, kResolutionPixelPerfect);  // factor 2
    director->setProjection(kWKDirectorProjection2D);
    bool begunOnce = false;
    scene->addChild(DrawHook::create([&]() {
        if (!begunOnce) {
            begunOnce = rt->begin();
        }
    }));
    LogCapture log;
    frame();
    frame();
    wktest::expectPixels(host, {{2 * 15, 2 * 15, kRed}, {2 * 40, 2 * 40, kBlack}});
    EXPECT_EQ(log.count("was still begun when the frame was shown"), 1u);
    view->setDesignResolutionSize(static_cast<float>(host->width()), static_cast<float>(host->height()),
                                  kResolutionExactFit);
    rt->release();
}

// begin turns a scissor box set for the frame off, so the whole texture is
// drawn into, and end puts the test and the box back.
TEST_F(RenderTextureTest, BeginTurnsTheScissorOffAndEndPutsItBack) {
    WKRenderTexture* rt = WKRenderTexture::create(64, 64);
    ASSERT_NE(rt, nullptr);
    for (bool scissorOn : {true, false}) {
        SCOPED_TRACE(scissorOn);
        wkGLScissor(5, 6, 10, 12);
        wkGLSetCapability(GL_SCISSOR_TEST, scissorOn);
        ASSERT_TRUE(rt->beginWithClear(0, 0, 0, 0));
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
        square(kRed, 0, 0, 64)->visit();
        ASSERT_TRUE(rt->end());
        EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE, scissorOn);
        GLint box[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        EXPECT_EQ(box[0], 5);
        EXPECT_EQ(box[1], 6);
        EXPECT_EQ(box[2], 10);
        EXPECT_EQ(box[3], 12);
        wkGLSetCapability(GL_SCISSOR_TEST, false);
        WKImage* image = rt->newImage();
        ASSERT_NE(image, nullptr);
        int notRed = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                notRed += imagePixel(image, x, y) != kRed ? 1 : 0;
            }
        }
        EXPECT_EQ(notRed, 0);
        image->release();
    }
}

// A texture freed while one begun inside it is still begun ends that one
// first, with a line, and leaves the stack: nothing begun is left, and the
// frame is drawn into again.
TEST_F(RenderTextureTest, FreeingATextureWithOneBegunInsideEndsThatOneAndLeavesTheStack) {
    WKRenderTexture* outer = new WKRenderTexture();
    ASSERT_TRUE(outer->initWithWidthAndHeight(32, 32, kWKTexture2DPixelFormat_RGBA8888, false));
    WKRenderTexture* inner = WKRenderTexture::create(16, 16);
    ASSERT_NE(inner, nullptr);
    GLint before = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    ASSERT_TRUE(outer->begin());
    ASSERT_TRUE(inner->begin());
    LogCapture log;
    outer->release();
    EXPECT_EQ(WKRenderTexture::current(), nullptr);
    EXPECT_FALSE(inner->isBegun());
    EXPECT_EQ(log.count("was freed while"), 1u);
    GLint after = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(wkGLKeepsPremultipliedAlpha());
}
