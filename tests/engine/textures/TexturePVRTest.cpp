/*
 * Exercises the PVR loading path by building version 2 and version 3 files in memory, wrapping
 * some in CCZ or gzip, and comparing what the loader and the resulting texture report with values
 * worked out by hand. Some tests hand the bytes straight to WKTexturePVR to look at the parsed
 * levels; most write them to a temporary directory and go through WKTexture2D::initWithPVRFile,
 * then draw the texture and read the pixels back. Which formats are accepted and how alpha is
 * flagged depend on process-wide settings, so the fixture puts those back around each test.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

#include "engine/base/WKConfiguration.h"
#include "engine/base/WKPoolManager.h"
#include "engine/files/WKFileUtils.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextureTestEnv.h"
#include "tests/support/TestImages.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureETC.h"
#include "engine/textures/WKTexturePVR.h"

using namespace wick;
using namespace texturetest;

namespace {

// Writes the lowest byte first whatever the host's byte order, so 52 becomes 34 00 00 00 in the
// file.
void putU32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// A version 2 file: 52-byte header, then the payload.
Bytes pvr2(uint32_t w, uint32_t h, uint32_t pixelType, uint32_t dataLength, const Bytes& payload,
           uint32_t alphaMask = 0xFF) {
    Bytes b;
    // Thirteen 4-byte fields, counting the 'PVR!' tag, make up the 52 bytes declared here. Height
    // comes before width, the reverse of the parameter order. Nothing ties dataLength to the
    // payload's real size, which is what lets tests build files that lie about their length.
    putU32(b, 52);
    putU32(b, h);
    putU32(b, w);
    putU32(b, 0);  // mipmap count: not read
    putU32(b, 0x8000 | pixelType);  // high flag bits are not read either
    putU32(b, dataLength);
    putU32(b, 32);
    putU32(b, 0);
    putU32(b, 0);
    putU32(b, 0);
    putU32(b, alphaMask);
    b.insert(b.end(), {'P', 'V', 'R', '!'});
    putU32(b, 1);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

// A version 3 file: header, metadata, payload.
Bytes pvr3(uint64_t format, uint32_t w, uint32_t h, uint32_t mipmaps, const Bytes& metadata, const Bytes& payload,
           uint32_t flags = 0) {
    Bytes b;
    // Stored lowest byte first, this number is the letters P, V, R followed by a byte 3.
    putU32(b, 0x03525650);
    putU32(b, flags);
    // The 64-bit format goes out low half first. For 0x0808080861626772 the file therefore holds
    // the letters r, g, b, a and then four bytes of 8, one bit count per channel.
    putU32(b, static_cast<uint32_t>(format));
    putU32(b, static_cast<uint32_t>(format >> 32));
    putU32(b, 0);
    putU32(b, 0);
    putU32(b, h);
    putU32(b, w);
    putU32(b, 1);
    putU32(b, 1);
    putU32(b, 1);
    putU32(b, mipmaps);
    // The last header field, at offset 48; the payload starts at 52 plus this size. The
    // corrupt-file test overwrites exactly this field.
    putU32(b, static_cast<uint32_t>(metadata.size()));
    b.insert(b.end(), metadata.begin(), metadata.end());
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

// The bytes with a little-endian u32 written over them at the offset.
Bytes patched(Bytes b, size_t offset, uint32_t v) {
    // The array is taken by value, so the caller's file is untouched. The offset is not checked:
    // offset + 4 must not exceed the size.
    for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<unsigned char>(v >> (8 * i));
    return b;
}

// Bytes that do not compress, so that cutting a packed file really cuts it.
Bytes noise(size_t n) {
    Bytes b(n);
    // A fixed seed gives the same bytes on each run, so the cut files are cut at the same place.
    // The byte is taken from bits 16 to 23 because the low bits of such a generator repeat after a
    // short period.
    uint32_t x = 12345;
    for (auto& c : b) {
        x = x * 1103515245u + 12345u;
        c = static_cast<unsigned char>(x >> 16);
    }
    return b;
}

Bytes ccz(const Bytes& payload) {
    // compress() reads size as the room available and overwrites it with the length produced,
    // which is why the buffer is allocated at the worst case and shrunk afterwards.
    uLongf size = compressBound(static_cast<uLong>(payload.size()));
    Bytes packed(size);
    EXPECT_EQ(compress(packed.data(), &size, payload.data(), static_cast<uLong>(payload.size())), Z_OK);
    packed.resize(size);
    Bytes b = {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0};
    const uint32_t n = static_cast<uint32_t>(payload.size());
    // The unpacked length is big-endian, unlike the PVR fields: 80 bytes are written as 00 00 00
    // 50. It completes a 16-byte header, and the zlib stream follows directly.
    b.insert(b.end(), {static_cast<unsigned char>(n >> 24), static_cast<unsigned char>(n >> 16),
                       static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n)});
    b.insert(b.end(), packed.begin(), packed.end());
    return b;
}

void writeGzip(const std::string& path, const Bytes& payload) {
    gzFile f = gzopen(path.c_str(), "wb");
    // A fatal assertion leaves only this helper, not the test that called it; the test carries on
    // and then fails on the absent file.
    ASSERT_NE(f, nullptr);
    gzwrite(f, payload.data(), static_cast<unsigned>(payload.size()));
    gzclose(f);
}

// Tests take files from put() or from m_dir directly and share no texture, only the process-wide
// settings that SetUp and TearDown reset.
class TexturePVR : public ::testing::Test {
protected:
    void SetUp() override {
        // Mesa offers neither PVRTC nor the BGRA extension the loader asks for;
        // say so explicitly rather than depend on a probe.
        WKConfiguration::sharedConfiguration()->setGLExtensions(nullptr);
    }
    // Runs even when an ASSERT ends a test early. One test announces PVRTC and another finishes
    // with the premultiplied setting at true; either would change the results of later tests if it
    // stayed.
    void TearDown() override {
        WKConfiguration::sharedConfiguration()->setGLExtensions(nullptr);
        WKTexture2D::setPVRImagesHavePremultipliedAlpha(false);
        WKPoolManager::sharedPoolManager()->pop();
    }
    std::string put(const std::string& name, const Bytes& bytes) {
        const std::string path = m_dir.file(name);
        writeFile(path, bytes);
        return path;
    }
    TempDir m_dir;
};

}  // namespace

TEST_F(TexturePVR, Version2LevelsAreCountedFromTheDataLength) {
    WK_REQUIRE_GL(host);
    struct Case {
        uint32_t dataLength;
        unsigned int lastLevel;
    };
    // The seven RGBA levels of a 64 x 64 image need 16384 + 4096 + 1024 + 256 + 64 + 16 + 4 =
    // 21844 bytes. The loader counts at least 16 bytes for a level, so a file of 21856 gives its 1
    // x 1 level 16 bytes, while one of 21844 has just 4 left and the level is cut to those.
    for (const Case& c : {Case{21856, 16}, Case{21844, 4}}) {
        const Bytes file = pvr2(64, 64, 0x12, c.dataLength, Bytes(c.dataLength, 0x80));
        WKTexturePVR* loader = new WKTexturePVR();
        ASSERT_TRUE(loader->unpackPVRv2Data(file.data(), static_cast<unsigned int>(file.size())));
        ASSERT_EQ(loader->getNumberOfMipmaps(), 7u);
        const unsigned int lengths[7] = {16384, 4096, 1024, 256, 64, 16, c.lastLevel};
        // Levels are pointers into the caller's buffer, back to back from the end of the header,
        // so the file bytes have to outlive the use of the loader's addresses.
        const unsigned char* expected = file.data() + 52;
        for (unsigned int i = 0; i < 7; ++i) {
            EXPECT_EQ(loader->getMipmap(i).len, lengths[i]) << "level " << i;
            EXPECT_EQ(loader->getMipmap(i).address, expected) << "level " << i;
            expected += lengths[i];
        }
        EXPECT_EQ(loader->getFormat(), kWKTexture2DPixelFormat_RGBA8888);
        EXPECT_EQ(loader->getWidth(), 64u);
        loader->release();

        // Four bytes are still a whole 1 x 1 RGBA level: both files load.
        WKTexture2D* texture = new WKTexture2D();
        ASSERT_TRUE(texture->initWithPVRFile(put("mips.pvr", file).c_str()));
        EXPECT_TRUE(texture->hasMipmaps());
        EXPECT_EQ(textureParameter(texture->getName(), GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
        // Switching to nearest sampling must keep a mipmap filter for a texture that has levels,
        // hence GL_NEAREST_MIPMAP_NEAREST for shrinking and plain GL_NEAREST for enlarging.
        texture->setAliasTexParameters();
        EXPECT_EQ(textureParameter(texture->getName(), GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
        EXPECT_EQ(textureParameter(texture->getName(), GL_TEXTURE_MAG_FILTER), GL_NEAREST);
        // All levels hold the same byte, so the expected colour does not depend on which level GL
        // picks for the small drawing.
        EXPECT_TRUE(nearColour(drawTexture(host, texture, 4, 4)[5], 0x80808080u));
        texture->release();
    }
}

// Each uncompressed format, in both versions, as a 2 x 2 single-level file of
// one repeated texel: the texture takes the format and GL samples the texel.
TEST_F(TexturePVR, UncompressedFormatsUploadTheirTexels) {
    WK_REQUIRE_GL(host);
    struct Case {
        const char* name;
        uint32_t v2Type;
        uint64_t v3Code;
        Bytes texel;
        WKTexture2DPixelFormat format;
        uint32_t sampled;
    };
    // Packed texels are little-endian words. For RGBA4444, 17 F8 is 0xF817: the digits F, 8, 1, 7
    // widen to FF, 88, 11, 77. For RGB565, 02 FC is 0xFC02: red 31 of 31, green 32 of 63 and blue
    // 2 of 31, sampled as FF, 82, 10. Formats without alpha sample as opaque, and A8 samples as
    // black with its alpha.
    const Case cases[] = {
        {"RGBA8888", 0x12, 0x0808080861626772ULL, {0x11, 0x22, 0x33, 0x44}, kWKTexture2DPixelFormat_RGBA8888,
         0x11223344},
        {"RGBA4444", 0x10, 0x0404040461626772ULL, {0x17, 0xF8}, kWKTexture2DPixelFormat_RGBA4444, 0xFF881177},
        {"RGBA5551", 0x11, 0x0105050561626772ULL, {0x05, 0xFC}, kWKTexture2DPixelFormat_RGB5A1, 0xFF8410FF},
        {"RGB565", 0x13, 0x0005060500626772ULL, {0x02, 0xFC}, kWKTexture2DPixelFormat_RGB565, 0xFF8210FF},
        {"RGB888", 0x15, 0x0008080800626772ULL, {0x11, 0x22, 0x33}, kWKTexture2DPixelFormat_RGB888, 0x112233FF},
        {"A8", 0x1B, 0x0000000800000061ULL, {0x44}, kWKTexture2DPixelFormat_A8, 0x00000044},
        {"L8", 0x16, 0x000000080000006CULL, {0x55}, kWKTexture2DPixelFormat_I8, 0x555555FF},
        {"LA88", 0x17, 0x000008080000616CULL, {0x55, 0x66}, kWKTexture2DPixelFormat_AI88, 0x55555566},
    };
    for (const Case& c : cases) {
        Bytes payload;
        for (int i = 0; i < 4; ++i) payload.insert(payload.end(), c.texel.begin(), c.texel.end());
        const Bytes files[2] = {pvr2(2, 2, c.v2Type, static_cast<uint32_t>(payload.size()), payload),
                                pvr3(c.v3Code, 2, 2, 1, Bytes(), payload)};
        for (int version = 0; version < 2; ++version) {
            SCOPED_TRACE(testing::Message() << c.name << " v" << (version + 2));
            WKTexture2D* texture = new WKTexture2D();
            ASSERT_TRUE(texture->initWithPVRFile(put("f.pvr", files[version]).c_str()));
            EXPECT_EQ(texture->getPixelFormat(), c.format);
            EXPECT_EQ(texture->getPixelsWide(), 2u);
            EXPECT_EQ(texture->getPixelsHigh(), 2u);
            EXPECT_FLOAT_EQ(texture->getMaxS(), 1.0f);
            EXPECT_FALSE(texture->hasMipmaps());
            EXPECT_FALSE(texture->hasPremultipliedAlpha());
            EXPECT_EQ(textureParameter(texture->getName(), GL_TEXTURE_MIN_FILTER), GL_LINEAR);
            // Index 3 lies in the second row, so a wrong row alignment shows. An A8 row is 2
            // bytes; with an alignment of 4, GL would look for the second row at byte 4, past the
            // payload.
            const uint32_t got = drawTexture(host, texture, 2, 2)[3];
            EXPECT_TRUE(nearColour(got, c.sampled)) << hex(got) << " want " << hex(c.sampled);
            texture->release();
        }
    }
}

TEST_F(TexturePVR, Version3SkipsItsMetadataAndKeepsTheTexelOrder) {
    WK_REQUIRE_GL(host);
    const uint32_t texels[6] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0x102030FF, 0xFFFFFF80, 0x00000000};
    const Bytes payload = wktest::rgbaBytes(texels);
    const Bytes file = pvr3(0x0808080861626772ULL, 3, 2, 1, Bytes(15, 0xEE), payload, 2);

    WKTexturePVR* loader = new WKTexturePVR();
    ASSERT_TRUE(loader->unpackPVRv3Data(file.data(), static_cast<unsigned int>(file.size())));
    // 52 header bytes plus 15 of metadata give 67. The odd size also puts the texels at an address
    // that is not a multiple of 4.
    EXPECT_EQ(loader->getMipmap(0).address - file.data(), 67);
    EXPECT_EQ(loader->getMipmap(0).len, 24u);
    EXPECT_TRUE(loader->hasPremultipliedAlpha());  // flag value 2
    EXPECT_TRUE(loader->isForcePremultipliedAlpha());
    loader->release();

    // The texture's flag is the process-wide setting, not the file's.
    const std::string path = put("meta.pvr", file);
    for (bool premultiplied : {false, true}) {
        WKTexture2D::setPVRImagesHavePremultipliedAlpha(premultiplied);
        WKTexture2D* texture = new WKTexture2D();
        ASSERT_TRUE(texture->initWithPVRFile(path.c_str()));
        EXPECT_EQ(texture->hasPremultipliedAlpha(), premultiplied);
        // Nearest sampling avoids mixing neighbours, which lets the texels below be compared
        // exactly.
        texture->setAliasTexParameters();
        const std::vector<uint32_t> got = drawTexture(host, texture, 3, 2);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(got[i], texels[i]) << "texel " << i << ": " << hex(got[i]);
        }
        const unsigned int name = texture->getName();
        EXPECT_TRUE(glIsTexture(name));  // handed over by the loader, which is gone
        texture->release();
        EXPECT_FALSE(glIsTexture(name));
    }
}

TEST_F(TexturePVR, ContainerIsChosenByTheLowerCasedName) {
    WK_REQUIRE_GL(host);
    const Bytes file = pvr2(2, 2, 0x12, 16, Bytes(16, 0x99));
    put("plain.pvr", file);
    put("packed.pvr.ccz", ccz(file));
    // Same bytes as the lower-case file, so the test also holds on a file system that treats both
    // names as one.
    put("PACKED.PVR.CCZ", ccz(file));
    writeGzip(m_dir.file("zipped.pvr.gz"), file);
    put("not-packed.pvr.ccz", file);  // read as a container, and not one
    struct Case {
        const char* name;
        bool loads;
    };
    const Case cases[] = {{"plain.pvr", true},     {"packed.pvr.ccz", true},      {"PACKED.PVR.CCZ", true},
                          {"zipped.pvr.gz", true}, {"not-packed.pvr.ccz", false}};
    for (const Case& c : cases) {
        WKTexture2D* texture = new WKTexture2D();
        EXPECT_EQ(texture->initWithPVRFile(m_dir.file(c.name).c_str()), c.loads) << c.name;
        if (c.loads) {
            EXPECT_EQ(drawTexture(host, texture, 2, 2)[0], 0x99999999u) << c.name;
        }
        texture->release();
    }
}

TEST_F(TexturePVR, CorruptAndTruncatedFilesFailQuietly) {
    WK_REQUIRE_GL(host);
    const Bytes rgba4x4 = pvr2(4, 4, 0x12, 64, Bytes(64, 1));
    Bytes packed = ccz(pvr2(64, 64, 0x12, 16384, noise(16384)));
    // Half the container still has its whole 16-byte header, so the failure has to come from
    // unpacking the incomplete stream.
    packed.resize(packed.size() / 2);
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Most entries break one thing in an otherwise consistent file. The PVRTC and BGRA ones have
    // the right data size and fail because SetUp announced no extensions. The huge width needs
    // 8589934588 bytes, more than 32 bits can hold. A 1 x 1 level counts as 16 bytes, so 272 bytes
    // mean seventeen levels. The patched file claims 1000 bytes of metadata but is 116 bytes long.
    const Case cases[] = {
        {"empty.pvr", {}},
        {"short.pvr", Bytes(rgba4x4.begin(), rgba4x4.begin() + 40)},
        {"noise.pvr", Bytes(100, 0x5A)},
        {"data-past-end.pvr", pvr2(64, 64, 0x12, 16384, Bytes(100, 1))},
        {"unknown-type.pvr", pvr2(4, 4, 0x42, 64, Bytes(64, 1))},
        {"pvrtc2.pvr", pvr2(64, 64, 0x18, 1024, Bytes(1024, 1))},
        {"bgra.pvr", pvr2(4, 4, 0x1A, 64, Bytes(64, 1))},
        {"no-levels.pvr", pvr2(4, 4, 0x12, 0, Bytes())},
        {"zero-width.pvr", pvr2(0, 4, 0x12, 64, Bytes(64, 1))},
        {"huge.pvr", pvr2(0x7FFFFFFF, 1, 0x12, 64, Bytes(64, 1))},
        {"seventeen-levels.pvr", pvr2(1, 1, 0x12, 17 * 16, Bytes(17 * 16, 1))},
        {"level-cut-short.pvr", pvr2(64, 64, 0x12, 100, Bytes(100, 1))},
        {"v3-metadata-past-end.pvr", patched(pvr3(0x0808080861626772ULL, 4, 4, 1, Bytes(), Bytes(64, 1)), 48, 1000)},
        {"v3-seventeen-levels.pvr", pvr3(0x0808080861626772ULL, 1, 1, 17, Bytes(), Bytes(17 * 16, 1))},
        {"v3-no-levels.pvr", pvr3(0x0808080861626772ULL, 4, 4, 0, Bytes(), Bytes(64, 1))},
        {"v3-data-cut-short.pvr", pvr3(0x0808080861626772ULL, 4, 4, 1, Bytes(), Bytes(10, 1))},
        {"v3-unknown-format.pvr", pvr3(0x1234, 4, 4, 1, Bytes(), Bytes(64, 1))},
        {"v3-pvrtc4.pvr", pvr3(3, 8, 8, 1, Bytes(), Bytes(32, 1))},
        {"truncated.pvr.ccz", packed},
    };
    for (const Case& c : cases) {
        WKTexture2D* texture = new WKTexture2D();
        EXPECT_FALSE(texture->initWithPVRFile(put(c.name, c.bytes).c_str())) << c.name;
        // A failed load has to leave the object as new: no GL name, no size and no pending GL
        // error for later code to trip over.
        EXPECT_EQ(texture->getName(), 0u) << c.name;
        EXPECT_EQ(texture->getPixelsWide(), 0u) << c.name;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name;
        texture->release();
    }
    // A gzip file cut after its first kilobyte.
    writeGzip(m_dir.file("good.gz"), pvr2(64, 64, 0x12, 16384, noise(16384)));
    Bytes gz(1024, 0);
    FILE* f = std::fopen(m_dir.file("good.gz").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Keeps only what was really read. The noise payload stays large when packed, and the
    // assertion below confirms that a full 1024 bytes came back.
    gz.resize(std::fread(gz.data(), 1, gz.size(), f));
    std::fclose(f);
    ASSERT_EQ(gz.size(), 1024u);
    WKTexture2D* texture = new WKTexture2D();
    // One object goes through three failing loads in a row, so a failure must leave it fit for
    // another attempt and for release.
    EXPECT_FALSE(texture->initWithPVRFile(put("cut.pvr.gz", gz).c_str()));
    EXPECT_FALSE(texture->initWithPVRFile(m_dir.file("missing.pvr").c_str()));
    EXPECT_FALSE(texture->initWithPVRFile(nullptr));
    texture->release();
}

// With PVRTC announced, compressed levels follow the block rule: 4 x 4
// blocks of 8 bytes (4 bpp) or 8 x 4 blocks of 8 bytes (2 bpp), at least
// 2 x 2 blocks a level. The GL here cannot take them, so the upload fails.
TEST_F(TexturePVR, CompressedLevelsFollowTheBlockRule) {
    WK_REQUIRE_GL(host);
    WKConfiguration::sharedConfiguration()->setGLExtensions("GL_IMG_texture_compression_pvrtc");
    struct Case {
        const char* name;
        Bytes file;
        unsigned int levels[5];
        WKTexture2DPixelFormat format;
    };
    // At 4 bpp, 16 x 16 is 4 x 4 blocks, or 128 bytes. The next level, 8 x 8, is 2 x 2 blocks, or
    // 32 bytes, and smaller ones stay at that minimum, 256 in all. At 2 bpp the first level is 2 x
    // 4 blocks, 64 bytes, and 8 x 8 would be 1 x 2 but is raised to 2 x 2.
    const Case cases[] = {
        {"PVRTC4 v3", pvr3(2, 16, 16, 5, Bytes(), Bytes(256, 0)), {128, 32, 32, 32, 32},
         kWKTexture2DPixelFormat_PVRTC4},
        {"PVRTC2 v2", pvr2(16, 16, 0x18, 64 + 32 * 4, Bytes(64 + 32 * 4, 0)), {64, 32, 32, 32, 32},
         kWKTexture2DPixelFormat_PVRTC2},
    };
    for (const Case& c : cases) {
        WKTexturePVR* loader = new WKTexturePVR();
        const unsigned int n = static_cast<unsigned int>(c.file.size());
        // The version 2 parser is tried first; for the version 3 file it has to refuse and leave
        // the loader usable for the second call.
        ASSERT_TRUE(loader->unpackPVRv2Data(c.file.data(), n) || loader->unpackPVRv3Data(c.file.data(), n)) << c.name;
        ASSERT_EQ(loader->getNumberOfMipmaps(), 5u) << c.name;
        for (unsigned int i = 0; i < 5; ++i) {
            EXPECT_EQ(loader->getMipmap(i).len, c.levels[i]) << c.name << " level " << i;
        }
        EXPECT_EQ(loader->getFormat(), c.format);
        loader->release();

        WKTexture2D* texture = new WKTexture2D();
        // Parsing has just succeeded on the same bytes, so this failure belongs to the upload,
        // which must not leave a GL name behind.
        EXPECT_FALSE(texture->initWithPVRFile(put("c.pvr", c.file).c_str())) << c.name;
        EXPECT_EQ(texture->getName(), 0u);
        texture->release();
    }
}

TEST_F(TexturePVR, EtcFilesNeverLoad) {
    WK_REQUIRE_GL(host);
    // The file does exist, so neither refusal below can be put down to a missing path.
    const std::string path = put("tex.pkm", Bytes(64, 0));
    WKTextureETC* etc = new WKTextureETC();
    EXPECT_FALSE(etc->initWithFile(path.c_str()));
    EXPECT_EQ(etc->getName(), 0u);
    EXPECT_EQ(etc->getWidth(), 0u);
    etc->release();
    WKTexture2D* texture = new WKTexture2D();
    EXPECT_FALSE(texture->initWithETCFile(path.c_str()));
    EXPECT_EQ(texture->getName(), 0u);
    texture->release();
}
