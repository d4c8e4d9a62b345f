#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <tiffio.h>
#include <zlib.h>

#include "engine/platform/WKImage.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestImages.h"

// Files whose headers claim far more picture than their data can hold, and
// files cut short: each decode fails at once with one log line, before the
// claimed picture is allocated or filled.

using namespace wick;

namespace {

typedef wktest::Bytes Bytes;

void put16(Bytes* out, unsigned v) {
    out->push_back(static_cast<unsigned char>(v >> 8));
    out->push_back(static_cast<unsigned char>(v));
}

// A baseline greyscale JPEG built byte by byte: a quantisation table, a
// frame header declaring width x height, the standard tables libjpeg
// supplies when none are given, a scan header and a few bytes of scan data.
Bytes claimingJPEG(unsigned width, unsigned height, int scanBytes) {
    Bytes j = {0xFF, 0xD8};
    j.insert(j.end(), {0xFF, 0xDB, 0x00, 0x43, 0x00});  // DQT, table 0
    j.insert(j.end(), 64, 1);
    j.insert(j.end(), {0xFF, 0xC0, 0x00, 0x0B, 0x08});  // SOF0, 8-bit samples
    put16(&j, height);
    put16(&j, width);
    j.insert(j.end(), {0x01, 0x01, 0x11, 0x00});  // one component, 1 x 1, table 0
    j.insert(j.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00});  // SOS
    for (int i = 0; i < scanBytes; ++i) {
        j.push_back(static_cast<unsigned char>(0x5A ^ i));
    }
    return j;
}

// A PNG of one pixel whose header is rewritten to width x height (chunk
// CRC mended), so only its header lies.
Bytes claimingPNG(uint32_t width, uint32_t height) {
    Bytes png = wktest::encodePNG(Bytes{10, 20, 30, 255}, 1, 1, true);
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<unsigned char>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
    }
    const uLong crc = crc32(0, png.data() + 12, 17);
    for (int i = 0; i < 4; ++i) {
        png[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
    }
    return png;
}

// A deflate TIFF declaring width x height in one strip, of which only the
// first row is written.
Bytes claimingTIFF(const TempDir& dir, uint32_t width, uint32_t height) {
    const std::string path = dir.file("claim.tif");
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(tif, nullptr);
    if (!tif) return Bytes();
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3, 0x80);
    TIFFWriteScanline(tif, row.data(), 0, 0);
    TIFFClose(tif);
    return wktest::readFile(path);
}

// A lossless WebP of one flat pixel whose bitstream header is rewritten to
// width x height: its single-symbol codes spend no bits on any pixel.
Bytes claimingWebP(uint32_t width, uint32_t height) {
    Bytes webp = wktest::encodeWebP(Bytes{200, 100, 50, 255}, 1, 1);
    const size_t at = 21;  // RIFF header, "VP8L" chunk header, signature byte
    uint32_t bits = static_cast<uint32_t>(webp[at]) | static_cast<uint32_t>(webp[at + 1]) << 8 |
                    static_cast<uint32_t>(webp[at + 2]) << 16 | static_cast<uint32_t>(webp[at + 3]) << 24;
    bits = (bits & 0xF0000000u) | (width - 1) | (height - 1) << 14;
    for (int i = 0; i < 4; ++i) webp[at + i] = static_cast<unsigned char>(bits >> (8 * i));
    return webp;
}

Bytes cut(const Bytes& bytes, size_t keep) { return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(keep)); }

// The engine's log lines ("Wick: ...") printed while decoding.
std::vector<std::string> decodeLogging(const Bytes& bytes, WKImage::WKImageFormat type, bool* decoded) {
    testing::internal::CaptureStdout();
    WKImage image;
    *decoded = image.initWithImageData(bytes.data(), static_cast<int>(bytes.size()), type);
    EXPECT_EQ(image.getData() != nullptr, *decoded);
    const std::string text = testing::internal::GetCapturedStdout();
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (text.compare(start, 6, "Wick: ") == 0) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

TEST(ImageDecodeClaim, JPEGDeclaringAHugePictureWithAFewBytesOfScanFailsWithOneLogLine) {
    // 1036 x 63488 is just under the engine's pixel cap: libjpeg alone would
    // allocate and fill over 260 MB from this file.
    const Bytes bomb = claimingJPEG(1036, 63488, 6);
    ASSERT_LT(bomb.size(), 128u);
    bool decoded = true;
    const std::vector<std::string> log = decodeLogging(bomb, WKImage::kFmtJpg, &decoded);
    EXPECT_FALSE(decoded);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("1036 x 63488"), std::string::npos) << log[0];

    // The same header over a picture the bytes could hold goes on to
    // decode, and fails only where the scan data runs out.
    const Bytes small = claimingJPEG(64, 64, 6);
    const std::vector<std::string> smallLog = decodeLogging(small, WKImage::kFmtJpg, &decoded);
    EXPECT_FALSE(decoded);
    ASSERT_EQ(smallLog.size(), 1u);
    EXPECT_NE(smallLog[0].find("JPEG data refused"), std::string::npos) << smallLog[0];
}

TEST(ImageDecodeClaim, JPEGThatRunsOutOfDataFailsInsteadOfInventingRows) {
    Bytes grey(96 * 64);
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<unsigned char>(i * 37 + i / 96 * 11);
    const Bytes whole = wktest::encodeJPEG(grey, 96, 64, 1, 90);
    bool decoded = false;
    EXPECT_TRUE(decodeLogging(whole, WKImage::kFmtJpg, &decoded).empty());
    EXPECT_TRUE(decoded);

    const std::vector<std::string> log = decodeLogging(cut(whole, whole.size() * 3 / 4), WKImage::kFmtJpg, &decoded);
    EXPECT_FALSE(decoded);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("JPEG data refused"), std::string::npos) << log[0];
}

TEST(ImageDecodeClaim, OtherFormatsRefuseAPictureTheirDataCannotHold) {
    TempDir dir;
    const Bytes webp = wktest::encodeWebP(Bytes(32 * 32 * 4, 0x7F), 32, 32);
    struct Case {
        const char* what;
        Bytes bytes;
        WKImage::WKImageFormat type;
    } cases[] = {
        {"png 8000 x 8000 from one pixel's data", claimingPNG(8000, 8000), WKImage::kFmtPng},
        {"tiff 4000 x 4000 with one row written", claimingTIFF(dir, 4000, 4000), WKImage::kFmtTiff},
        {"webp cut short of its RIFF size", cut(webp, webp.size() - 4), WKImage::kFmtWebp},
        {"flat lossless webp claiming 15110 x 2093", claimingWebP(15110, 2093), WKImage::kFmtWebp},
    };
    for (const Case& c : cases) {
        bool decoded = true;
        const std::vector<std::string> log = decodeLogging(c.bytes, c.type, &decoded);
        EXPECT_FALSE(decoded) << c.what;
        ASSERT_EQ(log.size(), 1u) << c.what;
        EXPECT_NE(log[0].find("refused"), std::string::npos) << c.what << ": " << log[0];
    }
}
