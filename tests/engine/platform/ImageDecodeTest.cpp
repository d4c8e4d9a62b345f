/*
 * Builds small pictures in memory, encodes them as PNG, JPEG, TIFF or WebP, and checks what
 * WKImage makes of the bytes: size, alpha flags and exact or near pixel values. The helpers encode
 * a picture and compare decoded pixels. Each test then feeds bytes through initWithImageData, or a
 * path through initWithImageFile, and asserts success before reading any pixel. Other tests ask
 * the format handlers directly which bytes they recognise, and hand over damaged, empty or wrongly
 * sized input, where a decode must return false and leave the image as it was.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include <tiffio.h>
#include <zlib.h>

#include "engine/platform/WKImage.h"
#include "engine/platform/WKImageDecoder.h"
#include "engine/platform/WKImageDecoderJPEG.h"
#include "engine/platform/WKImageDecoderPNG.h"
#include "engine/platform/WKImageDecoderTIFF.h"
#include "engine/textures/WKTextureETC.h"
#include "engine/textures/WKTexturePVR.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestImages.h"

using namespace wick;

namespace {

typedef wktest::Bytes Bytes;
using wktest::encodePNG;
using wktest::encodeWebP;
using wktest::readFile;

// The decoder is tested below full quality, where colours come back within a few steps.
Bytes encodeJPEG(const Bytes& samples, int w, int h, int components) {
    return wktest::encodeJPEG(samples, w, h, components, 95);
}

// Writes the picture to a file inside dir and reads that file back, because TIFFOpen works on a
// path. A failed open returns empty bytes, which the caller has to check: gtest's ASSERT macros
// cannot be used in a function that returns a value.
Bytes encodeTIFF(const TempDir& dir, const Bytes& rgba, int w, int h) {
    const std::string path = dir.file("image.tif");
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(tif, nullptr);
    if (!tif) return Bytes();
    // Unassociated alpha means the colours are stored unmultiplied, so a premultiplied result can
    // only come from the decoding side.
    uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    // This tag takes a count and then an array; the one extra sample is the fourth of the four
    // declared above.
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // With as many rows per strip as the picture has, all of it lands in a single strip.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, h);
    for (int y = 0; y < h; ++y) {
        // Rows are packed without padding, so row y starts y * w * 4 bytes in. The const_cast is
        // there because libtiff takes a non-const buffer.
        TIFFWriteScanline(tif, const_cast<unsigned char*>(rgba.data()) + y * w * 4, static_cast<uint32_t>(y), 0);
    }
    // Closing writes out the remaining data and the directory, so it must come before the file is
    // read back.
    TIFFClose(tif);
    return readFile(path);
}

// A 4 x 2 picture: top row red at half alpha, then green, blue, white;
// bottom row opaque grey.
Bytes samplePixels() {
    return {255, 0, 0, 128, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255,
            90, 90, 90, 255, 90, 90, 90, 255, 90, 90, 90, 255, 90, 90, 90, 255};
}

// Assumes four bytes per pixel and no row padding: in a picture 4 wide, pixel (3, 1) starts at
// byte (1 * 4 + 3) * 4 = 28. Nothing is range-checked, so the image must hold data and x, y must
// lie inside it.
const unsigned char* px(const WKImage& img, int x, int y) { return img.getData() + (y * img.getWidth() + x) * 4; }

// The tolerance applies to each channel, alpha included. Zero demands an exact match, which suits
// lossless formats; lossy JPEG needs a few steps.
void expectPixel(const WKImage& img, int x, int y, int r, int g, int b, int a, int tolerance = 0) {
    const unsigned char* p = px(img, x, y);
    EXPECT_NEAR(p[0], r, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p[1], g, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p[2], b, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p[3], a, tolerance) << "at " << x << "," << y;
}

}  // namespace

TEST(ImageDecode, PNGWithAlphaDecodesPremultipliedAndOpaqueOneDoesNot) {
    const Bytes pixels = samplePixels();
    const Bytes png = encodePNG(pixels, 4, 2, true);
    // The same bytes must decode alike under the right type, no stated type and a wrong one, so a
    // mistaken type does not stop a PNG from loading.
    for (WKImage::WKImageFormat type : {WKImage::kFmtPng, WKImage::kFmtUnknown, WKImage::kFmtJpg}) {
        SCOPED_TRACE(type);
        WKImage img;
        ASSERT_TRUE(img.initWithImageData(png.data(), static_cast<int>(png.size()), type));
        EXPECT_EQ(img.getWidth(), 4);
        EXPECT_EQ(img.getHeight(), 2);
        EXPECT_EQ(img.getBitsPerComponent(), 8);
        EXPECT_TRUE(img.hasAlpha());
        EXPECT_TRUE(img.isPremultipliedAlpha());
        // Red 255 at alpha 128 is stored as 255 * 128 / 255 = 128.
        expectPixel(img, 0, 0, 128, 0, 0, 128);  // rows from the top
        expectPixel(img, 1, 0, 0, 255, 0, 255);
        expectPixel(img, 3, 1, 90, 90, 90, 255);
    }
    const Bytes opaque = encodePNG(pixels, 4, 2, false);
    WKImage img;
    ASSERT_TRUE(img.initWithImageData(opaque.data(), static_cast<int>(opaque.size()), WKImage::kFmtPng));
    // True even for an opaque picture, so hasAlpha cannot be used to tell whether any pixel is
    // see-through.
    EXPECT_TRUE(img.hasAlpha());
    EXPECT_FALSE(img.isPremultipliedAlpha());
    expectPixel(img, 0, 0, 255, 0, 0, 255);  // opaque images come out opaque
}

TEST(ImageDecode, JPEGDecodesOpaqueAndNotPremultiplied) {
    Bytes rgb;
    // One flat colour keeps JPEG loss down to small rounding errors, so a tolerance of 4 is enough
    // below.
    for (int i = 0; i < 16 * 16; ++i) rgb.insert(rgb.end(), {200, 100, 50});
    const Bytes jpeg = encodeJPEG(rgb, 16, 16, 3);
    WKImage img;
    ASSERT_TRUE(img.initWithImageData(jpeg.data(), static_cast<int>(jpeg.size()), WKImage::kFmtJpg));
    EXPECT_EQ(img.getWidth(), 16);
    EXPECT_TRUE(img.hasAlpha());
    EXPECT_FALSE(img.isPremultipliedAlpha());
    expectPixel(img, 7, 9, 200, 100, 50, 255, 4);

    // A single grey component must come back spread equally over red, green and blue, with alpha
    // filled in as 255.
    Bytes grey(8 * 8, 77);
    const Bytes gjpeg = encodeJPEG(grey, 8, 8, 1);
    WKImage g;
    ASSERT_TRUE(g.initWithImageData(gjpeg.data(), static_cast<int>(gjpeg.size()), WKImage::kFmtUnknown));
    expectPixel(g, 3, 3, 77, 77, 77, 255, 2);
}

TEST(ImageDecode, TIFFWithAlphaDecodesPremultiplied) {
    TempDir dir;
    const Bytes tiff = encodeTIFF(dir, samplePixels(), 4, 2);
    ASSERT_FALSE(tiff.empty());
    WKImage img;
    ASSERT_TRUE(img.initWithImageData(tiff.data(), static_cast<int>(tiff.size()), WKImage::kFmtTiff));
    EXPECT_EQ(img.getWidth(), 4);
    EXPECT_EQ(img.getHeight(), 2);
    EXPECT_TRUE(img.isPremultipliedAlpha());
    // One step of slack leaves room for rounding in the multiplication; the opaque pixels below
    // need none and must match exactly.
    expectPixel(img, 0, 0, 128, 0, 0, 128, 1);
    expectPixel(img, 2, 0, 0, 0, 255, 255);
    expectPixel(img, 0, 1, 90, 90, 90, 255);
}

TEST(ImageDecode, WebPDecodesStraightAlphaThroughLibwebp) {
    const Bytes webp = encodeWebP(samplePixels(), 4, 2);
    WKImage img;
    ASSERT_TRUE(img.initWithImageData(webp.data(), static_cast<int>(webp.size()), WKImage::kFmtWebp));
    EXPECT_TRUE(img.hasAlpha());
    EXPECT_FALSE(img.isPremultipliedAlpha());
    expectPixel(img, 0, 0, 255, 0, 0, 128);
    expectPixel(img, 3, 1, 90, 90, 90, 255);
    // Left for detection, it decodes like any image with alpha: premultiplied.
    WKImage detected;
    ASSERT_TRUE(detected.initWithImageData(webp.data(), static_cast<int>(webp.size()), WKImage::kFmtUnknown));
    EXPECT_TRUE(detected.isPremultipliedAlpha());
    expectPixel(detected, 0, 0, 128, 0, 0, 128);
}

// One handler per format, each telling its own bytes and no other's.
TEST(ImageDecode, EachFormatRecognisesItsOwnBytesOnly) {
    TempDir dir;
    const Bytes pixels = samplePixels();
    // Each texture header is all zeros apart from its signature: version 2 has "PVR!" at byte 44,
    // version 3 has its number in the first four bytes.
    Bytes pvr(52, 0);
    std::memcpy(pvr.data() + 44, "PVR!", 4);
    Bytes pvr3(52, 0);
    const uint32_t version3 = 0x03525650;
    std::memcpy(pvr3.data(), &version3, 4);
    Bytes pkm(16, 0);
    std::memcpy(pkm.data(), "PKM 10", 6);
    const Bytes text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', ' ', ' ', ' ', ' '};
    struct Case {
        const char* name;
        Bytes bytes;
        const char* format;  // the one that recognises them, or "" for none
    } cases[] = {
        {"png", encodePNG(pixels, 4, 2), "png"},
        {"jpeg", encodeJPEG(Bytes(4 * 2 * 3, 0x80), 4, 2, 3), "jpeg"},
        {"tiff", encodeTIFF(dir, pixels, 4, 2), "tiff"},
        {"webp", encodeWebP(pixels, 4, 2), "webp"},
        {"pvr v2", pvr, "pvr"},
        {"pvr v3", pvr3, "pvr"},
        {"pkm", pkm, "etc"},
        {"text", text, ""},
    };
    for (const Case& c : cases) {
        const WKImageDecoder* decoder = WKImageDecoder::forBytes(c.bytes.data(), c.bytes.size());
        // The last branch is a fallback: a decoder that is none of the three types tested is
        // reported as webp, so a further decoder class needs its own cast here.
        const char* found = !decoder                                              ? ""
                            : dynamic_cast<const WKImageDecoderPNG*>(decoder)  ? "png"
                            : dynamic_cast<const WKImageDecoderJPEG*>(decoder) ? "jpeg"
                            : dynamic_cast<const WKImageDecoderTIFF*>(decoder) ? "tiff"
                                                                               : "webp";
        // Before a texture handler's name replaces the result, it must still be empty; otherwise
        // two handlers have claimed the same bytes.
        if (WKTexturePVR::recognises(c.bytes.data(), c.bytes.size())) {
            EXPECT_STREQ(found, "") << c.name;
            found = "pvr";
        }
        if (WKTextureETC::recognises(c.bytes.data(), c.bytes.size())) {
            EXPECT_STREQ(found, "") << c.name;
            found = "etc";
        }
        EXPECT_STREQ(found, c.format) << c.name;
        // Cut short before its signature ends, nothing is recognised: no
        // handler reads past the bytes it was given.
        EXPECT_EQ(WKImageDecoder::forBytes(c.bytes.data(), 2), nullptr) << c.name;
        // Three bytes are one short of the four-byte version 3 signature.
        EXPECT_FALSE(WKTexturePVR::recognises(c.bytes.data(), 3)) << c.name;
    }
}

// 2 x 2 pixels at four bytes each need exactly 16 bytes. A different pointer with equal contents
// shows that the image holds its own copy.
TEST(ImageDecode, RawDataIsCopied) {
    const Bytes white(16, 0xFF);
    WKImage img;
    ASSERT_TRUE(img.initWithImageData(white.data(), 16, WKImage::kFmtRawData, 2, 2, 8));
    EXPECT_EQ(img.getWidth(), 2);
    EXPECT_EQ(img.getHeight(), 2);
    EXPECT_TRUE(img.hasAlpha());
    EXPECT_FALSE(img.isPremultipliedAlpha());
    EXPECT_NE(img.getData(), white.data());
    EXPECT_EQ(std::memcmp(img.getData(), white.data(), 16), 0);
    WKImage bad;
    // One byte short of the 16 needed.
    EXPECT_FALSE(bad.initWithImageData(white.data(), 15, WKImage::kFmtRawData, 2, 2, 8));
    EXPECT_FALSE(bad.initWithImageData(white.data(), 16, WKImage::kFmtRawData, 0, 2, 8));
    // The two negative sides multiply to a plausible 4 pixels, so a check on the product alone
    // would let this through.
    EXPECT_FALSE(bad.initWithImageData(white.data(), 16, WKImage::kFmtRawData, -2, -2, 8));
    EXPECT_EQ(bad.getData(), nullptr);
}

// Every failure: false, no data, nothing else changed, no crash.
TEST(ImageDecode, BadInputFailsQuietly) {
    const Bytes png = encodePNG(samplePixels(), 4, 2, true);
    Bytes truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    Bytes garbageJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // A little-endian TIFF header whose directory offset reads 0x7FFFFFFF, far beyond these 11
    // bytes.
    Bytes garbageTiff = {'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3};
    // Ends right after the chunk tag, with neither a chunk size nor a payload.
    Bytes garbageWebp = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', ' '};
    Bytes text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};

    // A PNG whose header claims 100000 x 100000 pixels: refused before any
    // pixel memory is taken.
    Bytes huge = png;
    // 100000 is 0x000186A0, stored big-endian, once for the width at byte 16 and once for the
    // height at byte 20.
    const unsigned char big[8] = {0x00, 0x01, 0x86, 0xA0, 0x00, 0x01, 0x86, 0xA0};
    std::memcpy(huge.data() + 16, big, 8);
    // The checksum covers the 4-byte chunk type and 13 bytes of header data, 17 in all from byte
    // 12, and is stored big-endian at byte 29. Left stale, it could get the file refused for a bad
    // checksum instead of its size.
    uLong crc = crc32(0, huge.data() + 12, 17);
    huge[29] = static_cast<unsigned char>(crc >> 24);
    huge[30] = static_cast<unsigned char>(crc >> 16);
    huge[31] = static_cast<unsigned char>(crc >> 8);
    huge[32] = static_cast<unsigned char>(crc);

    struct Case {
        const char* what;
        const Bytes* bytes;
        WKImage::WKImageFormat type;
    } cases[] = {
        {"truncated png", &truncated, WKImage::kFmtPng}, {"garbage jpeg", &garbageJpeg, WKImage::kFmtJpg},
        {"garbage tiff", &garbageTiff, WKImage::kFmtTiff}, {"garbage webp", &garbageWebp, WKImage::kFmtWebp},
        {"garbage webp detected", &garbageWebp, WKImage::kFmtUnknown}, {"text", &text, WKImage::kFmtUnknown},
        {"huge png", &huge, WKImage::kFmtPng},
    };
    // A fresh image for each case, so null data and zero width show that the failed decode itself
    // set nothing.
    for (const Case& c : cases) {
        WKImage img;
        EXPECT_FALSE(img.initWithImageData(c.bytes->data(), static_cast<int>(c.bytes->size()), c.type)) << c.what;
        EXPECT_EQ(img.getData(), nullptr) << c.what;
        EXPECT_EQ(img.getWidth(), 0) << c.what;
    }
    WKImage img;
    EXPECT_FALSE(img.initWithImageData(nullptr, 10, WKImage::kFmtPng));
    EXPECT_FALSE(img.initWithImageData(png.data(), 0, WKImage::kFmtPng));
    EXPECT_FALSE(img.initWithImageData(png.data(), -5, WKImage::kFmtPng));

    // A failed decode leaves an earlier picture in place.
    ASSERT_TRUE(img.initWithImageData(png.data(), static_cast<int>(png.size()), WKImage::kFmtPng));
    // Comparing the pointer as well as the width shows that the earlier buffer was kept, not
    // replaced by another.
    const unsigned char* data = img.getData();
    EXPECT_FALSE(img.initWithImageData(truncated.data(), static_cast<int>(truncated.size()), WKImage::kFmtPng));
    EXPECT_EQ(img.getData(), data);
    EXPECT_EQ(img.getWidth(), 4);
}

TEST(ImageDecode, ImageFileIsReadThroughTheFileUtilities) {
    TempDir dir;
    const Bytes png = encodePNG(samplePixels(), 4, 2, true);
    const std::string path = dir.file("sample.png");
    // A fatal failure inside a helper only returns from that helper; this wrapper ends the test
    // too, so nothing is decoded from a file that was not written.
    ASSERT_NO_FATAL_FAILURE(wktest::writeFile(path, png));
    WKImage img;
    ASSERT_TRUE(img.initWithImageFile(path.c_str(), WKImage::kFmtPng));
    expectPixel(img, 0, 0, 128, 0, 0, 128);
    // Reused for an absent path, a null path and an empty file; the last check confirms that none
    // of them left data behind.
    WKImage missing;
    EXPECT_FALSE(missing.initWithImageFile(dir.file("none.png").c_str(), WKImage::kFmtPng));
    EXPECT_FALSE(missing.initWithImageFile(nullptr, WKImage::kFmtPng));
    // An empty file is no image.
    ASSERT_NO_FATAL_FAILURE(wktest::writeFile(dir.file("empty.png"), Bytes()));
    EXPECT_FALSE(missing.initWithImageFile(dir.file("empty.png").c_str(), WKImage::kFmtPng));
    EXPECT_EQ(missing.getData(), nullptr);
}
