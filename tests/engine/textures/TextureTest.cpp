/*
 * Checks how WKTexture2D turns decoded images, raw pixels and rendered text into GL textures. A
 * test builds its source in memory, initialises a texture from it, then looks at the reported
 * format, size and flags; where colour or placement matters, it also draws the texture and reads
 * the pixels back. Images are converted to a process-wide default format, which the fixture
 * restores, whereas raw data names its own format. Objects made with new are released by hand, and
 * several tests rely on that to see the GL name disappear. WK_REQUIRE_GL comes first in each test,
 * since it supplies the host used for drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <initializer_list>
#include <utility>

#include "engine/base/WKConfiguration.h"
#include "engine/base/WKPoolManager.h"
#include "engine/platform/WKImage.h"
#include "engine/platform/WKTextRenderer.h"
#include "tests/support/TextureTestEnv.h"
#include "tests/support/TestImages.h"
#include "engine/textures/WKTexture2D.h"

using namespace wick;
using namespace texturetest;

namespace {

// The caller owns the result and must release it. The buffer is expected to hold w * h * 4 bytes.
// A failure is recorded with EXPECT because an ASSERT cannot be used in a function that returns a
// value.
WKImage* rawImage(const Bytes& rgba, int w, int h) {
    WKImage* image = new WKImage();
    EXPECT_TRUE(image->initWithRawData(rgba.data(), static_cast<int>(rgba.size()), w, h, 8));
    return image;
}

// Restores the process-wide default format whatever a test sets.
class TextureImage : public ::testing::Test {
protected:
    // Runs even after a fatal assertion, which matters because the conversion loop can stop with
    // any of its formats still set as the default.
    void TearDown() override {
        WKTexture2D::setDefaultAlphaPixelFormat(kWKTexture2DPixelFormat_RGBA8888);
        WKPoolManager::sharedPoolManager()->pop();
    }
};

}  // namespace

// Three texels chosen so every conversion shows: one with all channels
// different (the 4444/5551/565 results are 0xF817, 0xFC04, 0xFC02), opaque
// white, and a near-black transparent one. The second row is the first
// reversed, so a row-order mistake shows too. 3 x 2 is neither a power of
// two nor a row length that is a multiple of 4 in most formats.
TEST_F(TextureImage, ImagesConvertToEachPixelFormat) {
    WK_REQUIRE_GL(host);
    const uint32_t P = 0xFF80107F, W = 0xFFFFFFFF, C = 0x08040200;
    const uint32_t texels[6] = {P, W, C, C, W, P};
    const Bytes rgba = wktest::rgbaBytes(texels);
    struct Case {
        WKTexture2DPixelFormat format;
        const char* name;
        GLint alignment;  // of a 3-texel row
        uint32_t p, w, c;  // what GL samples for P, W and C
    };
    // Narrow channels keep the top bits and GL widens them again: green 0x80 becomes 8 of 15 in
    // RGBA4444 and samples as 88, but 16 of 31 in RGB5A1 and samples as 84. Alpha 0x7F loses its
    // only kept bit in RGB5A1 and becomes 0. I8 and AI88 put one grey in all three colour
    // channels. The alignment is the largest of 1, 2, 4 and 8 that divides the row: 12 bytes give
    // 4, 9 give 1, and 6 give 2.
    const Case cases[] = {
        {kWKTexture2DPixelFormat_RGBA8888, "RGBA8888", 4, 0xFF80107F, 0xFFFFFFFF, 0x08040200},
        {kWKTexture2DPixelFormat_RGB888, "RGB888", 1, 0xFF8010FF, 0xFFFFFFFF, 0x080402FF},
        {kWKTexture2DPixelFormat_RGB565, "RGB565", 2, 0xFF8210FF, 0xFFFFFFFF, 0x080400FF},
        {kWKTexture2DPixelFormat_RGBA4444, "RGBA4444", 2, 0xFF881177, 0xFFFFFFFF, 0x00000000},
        {kWKTexture2DPixelFormat_RGB5A1, "RGB5A1", 2, 0xFF841000, 0xFFFFFFFF, 0x08000000},
        {kWKTexture2DPixelFormat_A8, "A8", 1, 0x0000007F, 0x000000FF, 0x00000000},
        {kWKTexture2DPixelFormat_I8, "I8", 1, 0x9A9A9AFF, 0xFFFFFFFF, 0x050505FF},
        {kWKTexture2DPixelFormat_AI88, "AI88", 2, 0x9A9A9A7F, 0xFFFFFFFF, 0x05050500},
    };
    // One image serves all the formats, so a conversion must leave its source pixels alone;
    // otherwise later rounds would start from altered data.
    WKImage* image = rawImage(rgba, 3, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // initWithImage takes no format argument; the default set here decides the conversion.
        WKTexture2D::setDefaultAlphaPixelFormat(c.format);
        WKTexture2D* texture = new WKTexture2D();
        ASSERT_TRUE(texture->initWithImage(image));
        GLint alignment = 0;
        // Reads the GL state that the upload has just left behind, so it has to come before
        // anything else uploads.
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, c.alignment);
        EXPECT_EQ(texture->getPixelFormat(), c.format);
        EXPECT_EQ(texture->getPixelsWide(), 3u);
        EXPECT_EQ(texture->getPixelsHigh(), 2u);
        EXPECT_FLOAT_EQ(texture->getMaxS(), 1.0f);
        EXPECT_FLOAT_EQ(texture->getMaxT(), 1.0f);
        EXPECT_FALSE(texture->hasPremultipliedAlpha());  // raw bytes are straight alpha
        texture->setAliasTexParameters();
        EXPECT_EQ(textureParameter(texture->getName(), GL_TEXTURE_MIN_FILTER), GL_NEAREST);

        const std::vector<uint32_t> got = drawTexture(host, texture, 3, 2);
        // The second row runs backwards, as in the source. Swapped rows would put c.c first
        // instead of c.p.
        const uint32_t want[6] = {c.p, c.w, c.c, c.c, c.w, c.p};
        for (int i = 0; i < 6; ++i) {
            EXPECT_TRUE(nearColour(got[i], want[i]))
                << "texel " << i << ": " << hex(got[i]) << " want " << hex(want[i]);
        }
        texture->release();
    }
    image->release();
}

TEST_F(TextureImage, RawDataUploadsWithTheRowAlignmentItNeeds) {
    WK_REQUIRE_GL(host);
    struct Case {
        WKTexture2DPixelFormat format;
        unsigned int width;
        GLint alignment;
    };
    // The row length in bytes decides the alignment: three RGB888 texels are 9 bytes and allow
    // only 1, four are 12 and allow 4, two RGBA8888 texels are 8 and allow 8, and five RGB565
    // texels are 10 and allow 2.
    const Case cases[] = {
        {kWKTexture2DPixelFormat_RGB888, 3, 1},   {kWKTexture2DPixelFormat_RGB888, 4, 4},
        {kWKTexture2DPixelFormat_RGBA8888, 2, 8}, {kWKTexture2DPixelFormat_RGBA8888, 3, 4},
        {kWKTexture2DPixelFormat_RGB565, 5, 2},   {kWKTexture2DPixelFormat_A8, 7, 1},
        {kWKTexture2DPixelFormat_A8, 16, 8},
    };
    for (const Case& c : cases) {
        // Sized for 4 bytes a texel and two rows, enough for the widest format listed; narrower
        // formats read only the start.
        Bytes data(c.width * 4 * 2, 0x5A);
        WKTexture2D* texture = new WKTexture2D();
        // The content is one texel narrower and one row shorter than the texture, so the maximum
        // coordinates fall below 1: for width 3, maxS is 2/3, and maxT is 1/2.
        ASSERT_TRUE(texture->initWithData(data.data(), c.format, c.width, 2, WKSize(c.width - 1.0f, 1.0f)));
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, c.alignment) << c.format << " x " << c.width;
        EXPECT_FLOAT_EQ(texture->getMaxS(), (c.width - 1.0f) / c.width);
        EXPECT_FLOAT_EQ(texture->getMaxT(), 0.5f);
        // No caller sets a program; initialising the texture has to pick this shader by itself.
        EXPECT_EQ(texture->getShaderProgram(),
                  WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionTexture));
        texture->release();
    }
}

TEST_F(TextureImage, KeepsTheImageSizeWithoutPadding) {
    WK_REQUIRE_GL(host);
    // Neither side is a power of two. Padding to 512 x 256 would give maxS 300/512, about 0.59,
    // instead of 1.
    WKImage* image = rawImage(Bytes(300 * 200 * 4, 0x80), 300, 200);
    WKTexture2D* texture = new WKTexture2D();
    ASSERT_TRUE(texture->initWithImage(image));
    EXPECT_EQ(texture->getPixelsWide(), 300u);
    EXPECT_EQ(texture->getPixelsHigh(), 200u);
    EXPECT_FLOAT_EQ(texture->getMaxS(), 1.0f);
    EXPECT_FLOAT_EQ(texture->getMaxT(), 1.0f);
    EXPECT_FLOAT_EQ(texture->getContentSizeInPixels().width, 300.0f);
    EXPECT_FLOAT_EQ(texture->getContentSizeInPixels().height, 200.0f);
    // Content scale 1: points are pixels.
    EXPECT_FLOAT_EQ(texture->getContentSize().width, 300.0f);
    EXPECT_FLOAT_EQ(texture->getContentSize().height, 200.0f);

    const unsigned int name = texture->getName();
    ASSERT_NE(name, 0u);
    EXPECT_TRUE(glIsTexture(name));
    // Drops the only reference, which must delete the GL texture as well; the name was saved
    // beforehand because the object cannot be asked any more.
    texture->release();
    EXPECT_FALSE(glIsTexture(name));
    image->release();
}

TEST_F(TextureImage, ImageBeyondTheMaximumSizeMakesNoTexture) {
    WK_REQUIRE_GL(host);
    // The limit is read from the configuration after this call, and the assertion below stops the
    // test if it is not a positive number.
    WKConfiguration::sharedConfiguration()->gatherGPUInfo();
    const int maxSize = WKConfiguration::sharedConfiguration()->getMaxTextureSize();
    ASSERT_GT(maxSize, 0);
    if (maxSize + 1 > USHRT_MAX) {
        GTEST_SKIP() << "the limit is beyond what an image can hold";
    }
    for (bool wide : {true, false}) {
        // Only one side exceeds the limit at a time, so each side's check is tested separately and
        // the image stays a strip one pixel thick.
        const int w = wide ? maxSize + 1 : 1, h = wide ? 1 : maxSize + 1;
        WKImage* image = rawImage(Bytes(static_cast<size_t>(w) * h * 4, 0xFF), w, h);
        WKTexture2D* texture = new WKTexture2D();
        EXPECT_FALSE(texture->initWithImage(image));
        EXPECT_EQ(texture->getName(), 0u);
        // The refusal must not leave an error in GL's queue, where a later, unrelated check would
        // find it.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        texture->release();
        image->release();
    }
    // The limit itself is allowed.
    WKImage* image = rawImage(Bytes(static_cast<size_t>(maxSize) * 4, 0xFF), maxSize, 1);
    WKTexture2D* texture = new WKTexture2D();
    EXPECT_TRUE(texture->initWithImage(image));
    texture->release();
    image->release();
}

TEST_F(TextureImage, BadInputFailsQuietlyWithoutAGLTexture) {
    WK_REQUIRE_GL(host);
    WKImage* empty = new WKImage();
    WKImage* image = rawImage(Bytes(16, 0xFF), 2, 2);
    // 64 bytes cover a 4 x 4 RGBA image, the largest size asked for here, so the refusals are not
    // about too little memory.
    Bytes data(64, 0);
    // Each entry holds the call to make as a function, so that all of them share the checks below.
    // The lambdas capture the images and the data by reference and must run before these are
    // released.
    struct Case {
        const char* what;
        std::function<bool(WKTexture2D*)> init;
    };
    const Case cases[] = {
        {"null image", [](WKTexture2D* t) { return t->initWithImage(nullptr); }},
        {"image without pixels", [&](WKTexture2D* t) { return t->initWithImage(empty); }},
        {"size other than the image's",
         [&](WKTexture2D* t) { return t->initPremultipliedATextureWithImage(image, 4, 4); }},
        {"compressed format", [&](WKTexture2D* t) {
             return t->initWithData(data.data(), kWKTexture2DPixelFormat_PVRTC4, 4, 4, WKSize(4, 4));
         }},
        {"unknown format", [&](WKTexture2D* t) {
             return t->initWithData(data.data(), static_cast<WKTexture2DPixelFormat>(42), 2, 2, WKSize(2, 2));
         }},
        {"zero width", [&](WKTexture2D* t) {
             return t->initWithData(data.data(), kWKTexture2DPixelFormat_RGBA8888, 0, 2, WKSize(0, 2));
         }},
        {"compressed default format", [&](WKTexture2D* t) {
             // The default is changed and put back inside the lambda, so the checks that follow
             // already run with the normal setting.
             WKTexture2D::setDefaultAlphaPixelFormat(kWKTexture2DPixelFormat_PVRTC2);
             bool ok = t->initWithImage(image);
             WKTexture2D::setDefaultAlphaPixelFormat(kWKTexture2DPixelFormat_RGBA8888);
             return ok;
         }},
    };
    for (const Case& c : cases) {
        WKTexture2D* texture = new WKTexture2D();
        EXPECT_FALSE(c.init(texture)) << c.what;
        // A refused texture stays as it was constructed, with no GL name and no size, whichever of
        // the entry points refused it.
        EXPECT_EQ(texture->getName(), 0u) << c.what;
        EXPECT_EQ(texture->getPixelsWide(), 0u) << c.what;
        texture->setAliasTexParameters();  // nothing to bind: no effect, no GL error
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
        texture->release();
    }
    empty->release();
    image->release();
}

// The premultiplied flag says which blend function draws the texture right:
// a PNG's half-transparent red arrives premultiplied, raw bytes and JPEGs
// straight; each with the blend its flag calls for lands on the same colour.
TEST_F(TextureImage, PremultipliedFlagChoosesTheBlendThatDrawsItRight) {
    WK_REQUIRE_GL(host);
    // Four texels of full red at alpha 128. Premultiplied, the red becomes 128 too, which is the
    // form the PNG is expected to arrive in.
    const Bytes straight = {255, 0, 0, 128, 255, 0, 0, 128, 255, 0, 0, 128, 255, 0, 0, 128};
    const Bytes png = encodePNG(straight, 2, 2);
    WKImage* fromPNG = new WKImage();
    ASSERT_TRUE(fromPNG->initWithImageData(png.data(), static_cast<int>(png.size()), WKImage::kFmtPng));
    WKImage* fromRaw = rawImage(straight, 2, 2);

    WKTexture2D* premultiplied = new WKTexture2D();
    ASSERT_TRUE(premultiplied->initWithImage(fromPNG));
    WKTexture2D* plain = new WKTexture2D();
    ASSERT_TRUE(plain->initWithImage(fromRaw));
    EXPECT_TRUE(premultiplied->hasPremultipliedAlpha());
    EXPECT_FALSE(plain->hasPremultipliedAlpha());

    const uint32_t blue = 0x0000FFFF;
    for (WKTexture2D* texture : {premultiplied, plain}) {
        const wkBlendFunc blend =
            texture->hasPremultipliedAlpha() ? kWKBlendFuncPremultiplied : kWKBlendFuncStraightAlpha;
        const uint32_t got = drawTexture(host, texture, 2, 2, blend, blue)[0];
        // Over blue, half-covering red gives 0x80 red and leaves 127, or 0x7F, of the blue. The
        // mask drops the alpha byte, so only the colour is compared.
        EXPECT_TRUE(nearColour(got & 0xFFFFFF00u, 0x80007F00u, 2)) << hex(got);
    }
    // The other pairing visibly darkens (or brightens) the edge colour.
    const uint32_t wrong = drawTexture(host, premultiplied, 2, 2, kWKBlendFuncStraightAlpha, blue)[0];
    EXPECT_FALSE(nearColour(wrong & 0xFFFFFF00u, 0x80007F00u, 2)) << hex(wrong);

    const Bytes rgb = {200, 100, 50, 200, 100, 50, 200, 100, 50, 200, 100, 50};
    const Bytes jpeg = encodeJPEG(rgb, 2, 2);
    WKImage* fromJPEG = new WKImage();
    ASSERT_TRUE(fromJPEG->initWithImageData(jpeg.data(), static_cast<int>(jpeg.size()), WKImage::kFmtJpg));
    WKTexture2D* photo = new WKTexture2D();
    ASSERT_TRUE(photo->initWithImage(fromJPEG));
    EXPECT_FALSE(photo->hasPremultipliedAlpha());
    // JPEG is lossy, so a difference of 3 is allowed. 0xC86432FF is the 200, 100, 50 that was
    // encoded, with full alpha.
    EXPECT_TRUE(nearColour(drawTexture(host, photo, 2, 2)[3], 0xC86432FF, 3));

    // The list type is spelled out because textures and images have different pointer types that
    // meet only in their base class.
    for (WKObject* o : std::initializer_list<WKObject*>{premultiplied, plain, photo, fromPNG, fromRaw, fromJPEG}) {
        o->release();
    }
}

// Whether every texel is opaque is known from the pixels given: an image
// without alpha, or one whose every alpha byte is 255, whatever format it is
// converted to; raw pixels only by a format without alpha. One translucent
// texel, the last one looked at, is enough to say no.
TEST_F(TextureImage, KnowsWhenEveryTexelIsOpaque) {
    WK_REQUIRE_GL(host);
    const Bytes opaque =
        wktest::rgbaBytes(std::vector<uint32_t>{0xFF8010FFu, 0xFFFFFFFFu, 0x080402FFu, 0x102030FFu});
    Bytes lastTranslucent = opaque;
    // In RGBA order the final byte is the last texel's alpha. At 254 it is the smallest step away
    // from opaque, and a scan that stopped one texel early would miss it.
    lastTranslucent.back() = 254;
    const Bytes rgb = {200, 100, 50, 10, 20, 30, 200, 100, 50, 10, 20, 30};
    // The returned image belongs to the caller; the loop below releases it after the texture has
    // been made.
    const auto decoded = [](const Bytes& encoded, WKImage::WKImageFormat format) {
        WKImage* image = new WKImage();
        EXPECT_TRUE(image->initWithImageData(encoded.data(), static_cast<int>(encoded.size()), format));
        return image;
    };
    struct Case {
        const char* name;
        WKImage* image;  // or raw RGBA8888 bytes uploaded as `format`
        WKTexture2DPixelFormat format;
        bool opaque;
    };
    // The raw RGBA8888 entry uploads bytes whose alpha values are all 255 and still expects false,
    // because raw data is judged by its format alone. The RGBA4444 entry shows that the answer
    // survives conversion to another format with alpha.
    const Case cases[] = {
        {"PNG, every alpha 255", decoded(encodePNG(opaque, 2, 2), WKImage::kFmtPng), kWKTexture2DPixelFormat_RGBA8888,
         true},
        {"PNG, as RGBA4444", decoded(encodePNG(opaque, 2, 2), WKImage::kFmtPng), kWKTexture2DPixelFormat_RGBA4444,
         true},
        {"PNG, last alpha 254", decoded(encodePNG(lastTranslucent, 2, 2), WKImage::kFmtPng),
         kWKTexture2DPixelFormat_RGBA8888, false},
        {"PNG without alpha", decoded(wktest::encodePNG(opaque, 2, 2, false), WKImage::kFmtPng),
         kWKTexture2DPixelFormat_RGBA8888, true},
        {"JPEG", decoded(encodeJPEG(rgb, 2, 2), WKImage::kFmtJpg), kWKTexture2DPixelFormat_RGBA8888, true},
        {"raw RGBA8888", nullptr, kWKTexture2DPixelFormat_RGBA8888, false},
        {"raw RGB565", nullptr, kWKTexture2DPixelFormat_RGB565, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WKTexture2D* texture = new WKTexture2D();
        if (c.image) {
            WKTexture2D::setDefaultAlphaPixelFormat(c.format);
            EXPECT_TRUE(texture->initWithImage(c.image));
            // Released before the flag is read, so the texture must have worked out its answer
            // during initialisation.
            c.image->release();
        } else {
            EXPECT_TRUE(texture->initWithData(opaque.data(), c.format, 2, 2, WKSize(2, 2)));
        }
        EXPECT_EQ(texture->hasOnlyOpaqueTexels(), c.opaque);
        texture->release();
    }
}

namespace {

// Inclusive bounds of the visible pixels. The starting values are chosen so that the first
// recorded pixel sets all four sides; right stays at -1 until then, and the centres mean nothing
// while the box is empty.
struct InkBox {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
    int centreX() const { return (left + right) / 2; }
    int centreY() const { return (top + bottom) / 2; }
};

InkBox inkOf(const std::vector<uint32_t>& pixels, int w, int h) {
    InkBox box;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The low byte is alpha. Pixels at or below a quarter coverage are ignored, so that
            // the faint edges of smoothed glyphs do not widen the box.
            if ((pixels[y * w + x] & 0xFF) > 0x40) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

}  // namespace

// Label alignments (horizontal 0 left, 1 centre, 2 right; vertical 0 top,
// 1 centre, 2 bottom) place the text in the thirds of the box they name.
TEST_F(TextureImage, TextAlignmentsPlaceTheTextInTheBox) {
    WK_REQUIRE_GL(host);
    const int boxW = 120, boxH = 60;
    for (int vertical = 0; vertical < 3; ++vertical) {
        for (int horizontal = 0; horizontal < 3; ++horizontal) {
            SCOPED_TRACE(testing::Message() << "h " << horizontal << " v " << vertical);
            // A new definition for each round keeps the settings of one alignment out of the next.
            _wkFontDefinition definition;
            definition.m_fontName = "Helvetica";
            definition.m_fontSize = 16;
            definition.m_alignment = horizontal;
            definition.m_vertAlignment = vertical;
            definition.m_dimensions = WKSize(boxW + 0.75f, boxH + 0.5f);  // truncated to whole pixels
            WKTexture2D* texture = new WKTexture2D();
            ASSERT_TRUE(texture->initWithString("Ij", definition));
            ASSERT_EQ(texture->getPixelsWide(), static_cast<unsigned int>(boxW));
            ASSERT_EQ(texture->getPixelsHigh(), static_cast<unsigned int>(boxH));
            EXPECT_TRUE(texture->hasPremultipliedAlpha());
            const InkBox ink = inkOf(drawTexture(host, texture, boxW, boxH), boxW, boxH);
            ASSERT_FALSE(ink.empty());
            // Multiplying before dividing gives the third that holds the centre: in a box 120
            // wide, x from 0 to 39 gives 0, 40 to 79 gives 1 and 80 to 119 gives 2, matching the
            // alignment numbers. The height works the same way with thirds of 20.
            EXPECT_EQ(ink.centreX() * 3 / boxW, horizontal) << ink.left << ".." << ink.right;
            EXPECT_EQ(ink.centreY() * 3 / boxH, vertical) << ink.top << ".." << ink.bottom;
            texture->release();
        }
    }
}

TEST_F(TextureImage, TextWithoutABoxHasTheMeasuredSizeAndItsColour) {
    WK_REQUIRE_GL(host);
    _wkFontDefinition definition;
    definition.m_fontName = "Helvetica";
    definition.m_fontSize = 20;
    definition.m_fontFillColor = wkc3(255, 0, 0);
    WKTexture2D* texture = new WKTexture2D();
    ASSERT_TRUE(texture->initWithString("Tumble\nwick", definition));

    // A separate renderer measures the same two lines with the same font and size, so the expected
    // size follows the installed font instead of being a fixed number.
    WKTextRenderer renderer;
    ASSERT_TRUE(renderer.init("Helvetica", 20));
    const WKSize measured = renderer.calculateStringSize("Tumble\nwick", 0, 0);
    EXPECT_EQ(texture->getPixelsWide(), static_cast<unsigned int>(measured.width));
    EXPECT_EQ(texture->getPixelsHigh(), static_cast<unsigned int>(measured.height));
    EXPECT_EQ(texture->getPixelFormat(), kWKTexture2DPixelFormat_RGBA8888);

    const int w = static_cast<int>(texture->getPixelsWide()), h = static_cast<int>(texture->getPixelsHigh());
    // The texture is drawn at one pixel per texel, so a text wider than the host's surface could
    // not be read back completely.
    ASSERT_LE(w, host->width());
    const std::vector<uint32_t> pixels = drawTexture(host, texture, w, h);
    bool sawSolidRed = false;
    for (uint32_t p : pixels) {
        // Premultiplied red: green and blue stay 0, red never exceeds alpha.
        EXPECT_EQ(p & 0x00FFFF00u, 0u) << hex(p);
        EXPECT_LE(p >> 24, p & 0xFF) << hex(p);
        // Full red at full alpha occurs where a glyph covers a whole pixel. Without this check an
        // entirely transparent texture would pass the two tests above.
        sawSolidRed = sawSolidRed || p == 0xFF0000FF;
    }
    EXPECT_TRUE(sawSolidRed);
    texture->release();
}

TEST_F(TextureImage, TextThatCannotBeRenderedFails) {
    WK_REQUIRE_GL(host);
    struct Case {
        const char* what;
        const char* text;
        int horizontal, vertical, size;
    };
    // Alignments run from 0 to 2, so 3 and -1 are the nearest values outside. Each entry changes a
    // single setting from a combination that is otherwise valid.
    const Case cases[] = {
        {"vertical alignment 3", "x", 0, 3, 12},
        {"negative vertical alignment", "x", 0, -1, 12},
        {"horizontal alignment 3", "x", 3, 0, 12},
        {"null text", nullptr, 0, 0, 12},
        {"font size 0", "x", 0, 0, 0},
    };
    for (const Case& c : cases) {
        _wkFontDefinition definition;
        definition.m_fontSize = c.size;
        definition.m_alignment = c.horizontal;
        definition.m_vertAlignment = c.vertical;
        WKTexture2D* texture = new WKTexture2D();
        EXPECT_FALSE(texture->initWithString(c.text, definition)) << c.what;
        // The failure must come before a GL texture is kept, so there is no name to clean up.
        EXPECT_EQ(texture->getName(), 0u) << c.what;
        texture->release();
    }
}

TEST_F(TextureImage, ShadowAndStrokeSettingsReachTheRendererOnlyWhenEnabled) {
    WK_REQUIRE_GL(host);
    // The offset and stroke size are filled in on each call and only the two enabled flags vary,
    // so a change in size can come only from a flag.
    auto sizeOf = [](bool shadow, bool stroke) -> std::pair<unsigned int, unsigned int> {
        _wkFontDefinition definition;
        definition.m_fontSize = 16;
        definition.m_shadow.m_shadowOffset = WKSize(6, -6);
        definition.m_shadow.m_shadowEnabled = shadow;
        definition.m_stroke.m_strokeSize = 3;
        definition.m_stroke.m_strokeEnabled = stroke;
        WKTexture2D* texture = new WKTexture2D();
        EXPECT_TRUE(texture->initWithString("ab", definition));
        std::pair<unsigned int, unsigned int> size(texture->getPixelsWide(), texture->getPixelsHigh());
        texture->release();
        return size;
    };
    // The baseline has both effects switched off. Were the flags ignored, it would already include
    // the extra room and the differences below would be 0.
    const auto plain = sizeOf(false, false);
    // The renderer makes room for a shadow's offset and a stroke's width.
    EXPECT_EQ(sizeOf(true, false), std::make_pair(plain.first + 6, plain.second + 6));
    EXPECT_EQ(sizeOf(false, true), std::make_pair(plain.first + 3, plain.second + 3));
}
