// Particle description files: every key, the named and embedded textures,
// texture names from data, blend rules and malformed files.

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// From the address sanitizer's runtime (its header ships with clang only).
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#endif

#include "tests/support/LogCapture.h"
#include "tests/support/SpriteTestEnv.h"
#include "engine/particles/WKParticleSystemQuad.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureCache.h"

using namespace wick;

namespace {

typedef std::vector<unsigned char> Bytes;

// The whole input is compressed in one deflate call. A windowBits value of 15 + 16 makes zlib
// write a gzip header and trailer instead of its own wrapper, and the trailer ends with the
// input's size in four bytes.
Bytes gzip(const Bytes& in) {
    z_stream s = {};
    EXPECT_EQ(deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound is asked after deflateInit2 so that it knows the settings in use. The buffer
    // has to hold the complete output, because a single deflate with Z_FINISH returns Z_STREAM_END
    // only when everything fitted.
    Bytes out(deflateBound(&s, in.size()) + 32);
    s.next_in = const_cast<Bytes::value_type*>(in.data());
    s.avail_in = static_cast<uInt>(in.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    // The spare room is cut off so that the last four bytes of the result are the trailer's size
    // field; the test of the stated size overwrites them by counting back from the end.
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// Whole groups of three bytes become four characters, and a tail of one or two bytes is padded
// with '='. The single byte 0x4D gives v = 0x4D0000, indices 19 and 16, and so "TQ==". Empty input
// gives an empty string.
std::string base64(const Bytes& in) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // The bound is written as i + 2 < size because the size is unsigned: size - 2 would wrap round
    // for an input of fewer than two bytes.
    for (; i + 2 < in.size(); i += 3) {
        // The three bytes fill 24 bits, so v >> 18 is at most 63 and needs no mask, unlike the
        // lower groups.
        const unsigned v = in[i] << 16 | in[i + 1] << 8 | in[i + 2];
        out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], kAlphabet[v & 63]};
    }
    // The loop leaves zero, one or two bytes. With none left, neither branch runs and no padding
    // is added.
    if (i + 1 == in.size()) {
        const unsigned v = in[i] << 16;
        out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == in.size()) {
        const unsigned v = in[i] << 16 | in[i + 1] << 8;
        out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], '='};
    }
    return out;
}

// A w x h PNG of one colour (0xRRGGBBAA); RGB without an alpha channel when asked.
Bytes solidPNG(int w, int h, uint32_t colour, bool withAlpha = true) {
    // The rows are packed without gaps, three or four bytes to a pixel, which is what the row
    // stride of 0 passed to libpng below stands for.
    Bytes pixels;
    for (int i = 0; i < w * h; ++i) {
        pixels.push_back(static_cast<unsigned char>(colour >> 24));
        pixels.push_back(static_cast<unsigned char>(colour >> 16));
        pixels.push_back(static_cast<unsigned char>(colour >> 8));
        if (withAlpha) {
            pixels.push_back(static_cast<unsigned char>(colour));
        }
    }
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    // The format must agree with the bytes pushed above. It also decides whether the file has an
    // alpha channel, and with it which blend the loaded particle system ends up with.
    image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With no memory given, libpng only works out the size needed; the second call then writes
    // into a buffer of that size.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
    // The second call sets size to the bytes it really wrote, so nothing past the end of the image
    // stays in the result.
    out.resize(size);
    return out;
}

// A particle description, key by key, as the editor writes it.
class Plist {
public:
    // std::to_string prints six decimals, so 0.04 is written as 0.040000 and a value finer than a
    // millionth would be lost.
    Plist& real(const std::string& key, double value) {
        return add(key, "<real>" + std::to_string(value) + "</real>");
    }
    Plist& integer(const std::string& key, long value) {
        return add(key, "<integer>" + std::to_string(value) + "</integer>");
    }
    // The value goes in unescaped, so a '<' or '&' in it would break the XML of the whole file.
    Plist& text(const std::string& key, const std::string& value) {
        return add(key, "<string>" + value + "</string>");
    }
    Plist& flag(const std::string& key, bool value) { return add(key, value ? "<true/>" : "<false/>"); }
    // The value as written, any element.
    Plist& add(const std::string& key, const std::string& value) {
        // Entries are kept in call order and a repeated key is written twice, not replaced. Add a
        // key that commonKeys already sets only if a duplicate is what the test is about.
        m_body += "<key>" + key + "</key>" + value + "\n";
        return *this;
    }
    // The body is wrapped afresh on each call, so a description can be extended after it was
    // printed. With no keys added the result is a valid file with an empty dictionary.
    std::string str() const {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + m_body +
               "</dict>\n</plist>\n";
    }

private:
    std::string m_body;
};

// Every key shared by both emitter types, each with its own value.
Plist commonKeys(int maxParticles) {
    // No emitterType and no texture are set here, so callers add those themselves; without an
    // emitterType the file loads as a gravity emitter. The lifespan of 2 is what the expected
    // emission rates divide by: 120 particles give 60 a second.
    Plist p;
    p.integer("maxParticles", maxParticles)
        .real("angle", 90)
        .real("angleVariance", 10)
        .real("duration", 2.5)
        .integer("blendFuncSource", 1)
        .integer("blendFuncDestination", 771)
        .real("startColorRed", 0.1)
        .real("startColorGreen", 0.2)
        .real("startColorBlue", 0.3)
        .real("startColorAlpha", 0.4)
        .real("startColorVarianceRed", 0.01)
        .real("startColorVarianceGreen", 0.02)
        .real("startColorVarianceBlue", 0.03)
        .real("startColorVarianceAlpha", 0.04)
        .real("finishColorRed", 0.5)
        .real("finishColorGreen", 0.6)
        .real("finishColorBlue", 0.7)
        .real("finishColorAlpha", 0.8)
        .real("finishColorVarianceRed", 0.05)
        .real("finishColorVarianceGreen", 0.06)
        .real("finishColorVarianceBlue", 0.07)
        .real("finishColorVarianceAlpha", 0.08)
        .real("startParticleSize", 32)
        .real("startParticleSizeVariance", 4)
        .real("finishParticleSize", 8)
        .real("finishParticleSizeVariance", 2)
        .real("sourcePositionx", 160)
        .real("sourcePositiony", 240)
        .real("sourcePositionVariancex", 7)
        .real("sourcePositionVariancey", 9)
        .real("rotationStart", 15)
        .real("rotationStartVariance", 5)
        .real("rotationEnd", 45)
        .real("rotationEndVariance", 6)
        .real("particleLifespan", 2)
        .real("particleLifespanVariance", 0.5);
    return p;
}

// The channels went through decimal text and back to float, so they are compared to within a few
// units in the last place, not bit for bit.
void expectColor(const wkColor4F& c, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

}  // namespace

// Tests write description and image files below m_root, load them by their relative name and read
// the result back through getters. Systems that load are gathered in m_systems so that TearDown
// can clean them up. The vector takes no reference of its own, so a loaded system has to stay
// alive until then.
class ParticleFileTest : public SpriteGLTest {
protected:
    void TearDown() override {
        // The cleanup comes before the base TearDown, while the environment the systems were made
        // in still stands.
        for (WKParticleSystem* system : m_systems) {
            system->cleanup();
        }
        m_systems.clear();
        SpriteGLTest::TearDown();
    }

    // The name is joined to m_root without a separator, so m_root has to end in a slash and names
    // are given relative to it.
    void putFile(const std::string& name, const std::string& text) { put(m_root + name, text); }
    void putBytes(const std::string& name, const Bytes& bytes) {
        // Building the string from an iterator range keeps zero bytes, which compressed and image
        // data contain; a C string would stop at the first one.
        put(m_root + name, std::string(bytes.begin(), bytes.end()));
    }

    // The system, kept for cleanup (its update is scheduled); null on failure.
    WKParticleSystemQuad* load(const std::string& name) {
        // Callers must check for null themselves. A failed load is not stored, so TearDown can
        // call every entry without a check.
        WKParticleSystemQuad* system = WKParticleSystemQuad::create(name.c_str());
        if (system) {
            m_systems.push_back(system);
        }
        return system;
    }

    std::vector<WKParticleSystem*> m_systems;
};

TEST_F(ParticleFileTest, GravityFileSetsEveryFieldAndNamedTexture) {
    // The image has to be on disk before the description is loaded, because the texture is looked
    // up while the system is created.
    putBytes("fx/fire.png", solidPNG(8, 4, 0xFF8000FFu));
    Plist p = commonKeys(120);
    p.integer("emitterType", 0)
        .real("gravityx", 3)
        .real("gravityy", -98)
        .real("speed", 150)
        .real("speedVariance", 20)
        .real("radialAcceleration", 11)
        .real("radialAccelVariance", 12)
        .real("tangentialAcceleration", 13)
        .real("tangentialAccelVariance", 14)
        .flag("rotationIsDir", true)
        // Radius-mode keys are not read by a gravity emitter.
        .real("maxRadius", 99)
        .real("minRadius", 98)
        .real("rotatePerSecond", 97)
        .text("textureFileName", "art/fire.png");
    putFile("fx/fire.plist", p.str());

    WKParticleSystemQuad* s = load("fx/fire.plist");
    ASSERT_NE(s, nullptr);
    // The file was asked for by its relative name, but the system reports the full path.
    EXPECT_EQ(s->getPlistFile(), m_root + "fx/fire.plist");
    EXPECT_EQ(s->getTotalParticles(), 120u);
    EXPECT_EQ(s->getAllocatedParticles(), 120u);
    EXPECT_FLOAT_EQ(s->getAngle(), 90);
    EXPECT_FLOAT_EQ(s->getAngleVar(), 10);
    EXPECT_FLOAT_EQ(s->getDuration(), 2.5f);
    expectColor(s->getStartColor(), 0.1f, 0.2f, 0.3f, 0.4f);
    expectColor(s->getStartColorVar(), 0.01f, 0.02f, 0.03f, 0.04f);
    expectColor(s->getEndColor(), 0.5f, 0.6f, 0.7f, 0.8f);
    expectColor(s->getEndColorVar(), 0.05f, 0.06f, 0.07f, 0.08f);
    EXPECT_FLOAT_EQ(s->getStartSize(), 32);
    EXPECT_FLOAT_EQ(s->getStartSizeVar(), 4);
    EXPECT_FLOAT_EQ(s->getEndSize(), 8);
    EXPECT_FLOAT_EQ(s->getEndSizeVar(), 2);
    // The source position places the node; the emitter's own stays at its origin.
    EXPECT_FLOAT_EQ(s->getPosition().x, 160);
    EXPECT_FLOAT_EQ(s->getPosition().y, 240);
    EXPECT_FLOAT_EQ(s->getSourcePosition().x, 0);
    EXPECT_FLOAT_EQ(s->getSourcePosition().y, 0);
    EXPECT_FLOAT_EQ(s->getPosVar().x, 7);
    EXPECT_FLOAT_EQ(s->getPosVar().y, 9);
    EXPECT_FLOAT_EQ(s->getStartSpin(), 15);
    EXPECT_FLOAT_EQ(s->getStartSpinVar(), 5);
    EXPECT_FLOAT_EQ(s->getEndSpin(), 45);
    EXPECT_FLOAT_EQ(s->getEndSpinVar(), 6);
    EXPECT_EQ(s->getEmitterMode(), kWKParticleModeGravity);
    EXPECT_FLOAT_EQ(s->getGravity().x, 3);
    EXPECT_FLOAT_EQ(s->getGravity().y, -98);
    EXPECT_FLOAT_EQ(s->getSpeed(), 150);
    EXPECT_FLOAT_EQ(s->getSpeedVar(), 20);
    EXPECT_FLOAT_EQ(s->getRadialAccel(), 11);
    EXPECT_FLOAT_EQ(s->getRadialAccelVar(), 12);
    EXPECT_FLOAT_EQ(s->getTangentialAccel(), 13);
    EXPECT_FLOAT_EQ(s->getTangentialAccelVar(), 14);
    EXPECT_TRUE(s->getRotationIsDir());
    // The file does hold maxRadius, minRadius and rotatePerSecond, as 99, 98 and 97, so zeros here
    // show that they were passed over.
    EXPECT_FLOAT_EQ(s->getStartRadius(), 0);
    EXPECT_FLOAT_EQ(s->getEndRadius(), 0);
    EXPECT_FLOAT_EQ(s->getRotatePerSecond(), 0);
    EXPECT_FLOAT_EQ(s->getLife(), 2);
    EXPECT_FLOAT_EQ(s->getLifeVar(), 0.5f);
    // 120 particles over a life of 2 give 60 a second; the life's variance of 0.5 has no part in
    // it.
    EXPECT_FLOAT_EQ(s->getEmissionRate(), 60);  // total / life
    EXPECT_TRUE(s->isActive());
    EXPECT_EQ(s->getPositionType(), kWKPositionTypeFree);
    EXPECT_FALSE(s->isAutoRemoveOnFinish());

    // "art/fire.png" in a file read as fx/fire.plist is looked for as fx/fire.png.
    ASSERT_NE(s->getTexture(), nullptr);
    // Equal pointers show that the system shares the cached texture and did not make one of its
    // own.
    EXPECT_EQ(s->getTexture(), WKTextureCache::sharedTextureCache()->addImage("fx/fire.png"));
    EXPECT_EQ(s->getTexture()->getPixelsWide(), 8u);
    // A PNG with alpha decodes premultiplied: the premultiplied blend stays
    // and colours are multiplied by alpha.
    EXPECT_EQ(s->getBlendFunc().src, 1u);
    EXPECT_EQ(s->getBlendFunc().dst, 771u);
    EXPECT_TRUE(s->isOpacityModifyRGB());
}

TEST_F(ParticleFileTest, RadiusFileWithEmbeddedGzipTexture) {
    // Leaving out the alpha channel is what leads to the straight-alpha blend checked further
    // down; the same picture with alpha would keep the factors from the file.
    const Bytes png = solidPNG(16, 8, 0x20C040FFu, /*withAlpha=*/false);
    Plist p = commonKeys(40);
    p.integer("emitterType", 1)
        .real("maxRadius", 120)
        .real("maxRadiusVariance", 15)
        .real("minRadius", -1)
        .real("rotatePerSecond", 180)
        .real("rotatePerSecondVariance", 30)
        // Gravity-mode keys are not read by a radius emitter.
        .real("speed", 99)
        .real("gravityy", -99)
        .text("textureFileName", "smoke.png")
        .text("textureImageData", base64(gzip(png)));
    putFile("fx/smoke.plist", p.str());

    WKParticleSystemQuad* s = load("fx/smoke.plist");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getEmitterMode(), kWKParticleModeRadius);
    // The file's maxRadius becomes the start radius and its minRadius the end radius. The -1 has
    // to come through as it is, not be clamped to 0.
    EXPECT_FLOAT_EQ(s->getStartRadius(), 120);
    EXPECT_FLOAT_EQ(s->getStartRadiusVar(), 15);
    EXPECT_FLOAT_EQ(s->getEndRadius(), -1);
    // The file gives no variance for minRadius, so the end radius has none.
    EXPECT_FLOAT_EQ(s->getEndRadiusVar(), 0);
    EXPECT_FLOAT_EQ(s->getRotatePerSecond(), 180);
    EXPECT_FLOAT_EQ(s->getRotatePerSecondVar(), 30);
    // The file says 99 for speed and -99 for gravityy; both stay 0 because the emitter is in
    // radius mode.
    EXPECT_FLOAT_EQ(s->getSpeed(), 0);
    EXPECT_FLOAT_EQ(s->getGravity().y, 0);
    // 40 particles over a life of 2.
    EXPECT_FLOAT_EQ(s->getEmissionRate(), 20);

    // No fx/smoke.png on disk: the embedded image, cached under that name.
    WKTexture2D* texture = s->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 16u);
    EXPECT_EQ(texture->getPixelsHigh(), 8u);
    EXPECT_EQ(WKTextureCache::sharedTextureCache()->textureForKey("fx/smoke.png"), texture);
    // Not premultiplied (no alpha channel): (1, 771) from the file becomes straight alpha.
    EXPECT_EQ(s->getBlendFunc().src, 770u);
    EXPECT_EQ(s->getBlendFunc().dst, 771u);
    EXPECT_FALSE(s->isOpacityModifyRGB());

    // Its pixels are the image's: drawn through the shared texture helper.
    const std::vector<uint32_t> drawn = texturetest::drawTexture(host, texture, 16, 8);
    // One pixel is enough, as the picture is a single colour. Comparing hex strings makes a
    // mismatch readable in the test output.
    EXPECT_EQ(texturetest::hex(drawn[0]), texturetest::hex(0x20C040FFu));
}

TEST_F(ParticleFileTest, ZlibEmbeddedImageAlsoLoads) {
    const Bytes png = solidPNG(4, 4, 0xFFFFFFFFu);
    // compress writes a zlib wrapper, not a gzip one, so this body has no trailer stating the
    // inflated size and the loader has to manage without it.
    Bytes zlibData(compressBound(png.size()));
    // Going in, size is the room in the buffer; coming out, it is the number of bytes written, to
    // which the vector is then cut.
    uLongf size = zlibData.size();
    ASSERT_EQ(compress(zlibData.data(), &size, png.data(), png.size()), Z_OK);
    zlibData.resize(size);
    Plist p = commonKeys(5);
    // No textureFileName is given, so the embedded data alone must be enough to get a texture.
    p.text("textureImageData", base64(zlibData));
    putFile("z.plist", p.str());
    WKParticleSystemQuad* s = load("z.plist");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->getTexture(), nullptr);
    EXPECT_EQ(s->getTexture()->getPixelsWide(), 4u);
}

TEST_F(ParticleFileTest, TextureNameTakesTheParticleFilesFolder) {
    // Three files share one name in different folders, so a lookup in the wrong folder would still
    // find an image, but a different texture.
    putBytes("fire.png", solidPNG(1, 1, 0xFF0000FFu));
    putBytes("fx/fire.png", solidPNG(2, 2, 0x00FF00FFu));
    putBytes("images/fire.png", solidPNG(3, 3, 0x0000FFFFu));
    // Only the last part of the texture name counts, and it is put in the description's own
    // folder. For fx/smoke.plist naming images/fire.png, "fire.png" is kept and fx/fire.png is
    // used, although images/fire.png exists too.
    struct Case {
        const char* plist;
        const char* textureName;
        const char* resolved;
    } cases[] = {
        {"fx/smoke.plist", "images/fire.png", "fx/fire.png"},
        {"smoke.plist", "images/fire.png", "fire.png"},
        {"fx/smoke.plist", "fire.png", "fx/fire.png"},
        {"fx/smoke.plist", "fx/fire.png", "fx/fire.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plist) + " naming " + c.textureName);
        Plist p = commonKeys(10);
        p.text("textureFileName", c.textureName);
        putFile(c.plist, p.str());
        WKParticleSystemQuad* s = load(c.plist);
        ASSERT_NE(s, nullptr);
        // Each path has its own entry in the cache, so comparing pointers tells the three images
        // apart.
        EXPECT_EQ(s->getTexture(), WKTextureCache::sharedTextureCache()->addImage(c.resolved));
    }
}

TEST_F(ParticleFileTest, NamesFromDataNeverLeaveTheFilesFolder) {
    // Files a hostile name might aim at.
    putBytes("secret.png", solidPNG(5, 5, 0xFF00FFFFu));
    put(m_dir.path() + "outside.png", [] {
        const Bytes b = solidPNG(6, 6, 0xFF00FFFFu);
        return std::string(b.begin(), b.end());
    }());
    // This string has to outlive the loop, because the names array holds only a pointer into it.
    const std::string absolute = m_dir.path() + "outside.png";
    // Some of these end in an ordinary file name. "../secret.png" comes down to fx/secret.png,
    // which does not exist, so the image one folder up is not picked up. Others, such as "fx/..",
    // leave no file name to look for.
    const char* names[] = {"../secret.png", "..", "fx/..", "../", "", absolute.c_str(), "fx/../../secret.png"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        Plist p = commonKeys(10);
        p.text("textureFileName", name);
        putFile("fx/smoke.plist", p.str());
        WKParticleSystemQuad* s = load("fx/smoke.plist");
        // No usable file and nothing embedded: the system loads without a texture.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getTexture(), nullptr);
    }

    // With an unusable name the embedded image is used, and it is not stored
    // under a key that a later file would share.
    const unsigned int before = WKTextureCache::sharedTextureCache()->getTextureCount();
    Plist p = commonKeys(10);
    p.text("textureFileName", "..").text("textureImageData", base64(gzip(solidPNG(2, 2, 0xFFFFFFFFu))));
    putFile("fx/embedded.plist", p.str());
    WKParticleSystemQuad* s = load("fx/embedded.plist");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->getTexture(), nullptr);
    EXPECT_EQ(s->getTexture()->getPixelsWide(), 2u);
    // The texture is in use but the cache has not grown, so the system holds an image that no
    // other file can get by name.
    EXPECT_EQ(WKTextureCache::sharedTextureCache()->getTextureCount(), before);
}

// A texture name that is a link out of the resources is refused like any
// other way out, and the refusal names the particle file; so do a file that
// cannot be read and a texture that cannot be loaded.
TEST_F(ParticleFileTest, RefusalsAreLoggedWithTheFile) {
    put(m_dir.path() + "outside.png", [] {
        const Bytes b = solidPNG(6, 6, 0xFF00FFFFu);
        return std::string(b.begin(), b.end());
    }());
    // This file is there so that the fx folder exists: symlink does not create missing folders.
    putFile("fx/keep.txt", "");
    // The link sits in the right folder under a plain name, so cutting the name down to its last
    // part does not stop it. Only looking at where the link leads does.
    ASSERT_EQ(symlink((m_dir.path() + "outside.png").c_str(), (m_root + "fx/link.png").c_str()), 0);
    const struct {
        const char* texture;
        const char* logged;
    } cases[] = {
        {"link.png", "names \"link.png\""},
        {"missing.png", "cannot load the texture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texture);
        Plist p = commonKeys(10);
        p.text("textureFileName", c.texture);
        putFile("fx/smoke.plist", p.str());
        // The capture starts after the files are written and is renewed in each round, so its
        // lines come from this one load.
        LogCapture log;
        WKParticleSystemQuad* s = load("fx/smoke.plist");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getTexture(), nullptr);
        // With one line in all, the two counts below show that the file and the reason stand in
        // the same line.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.count("fx/smoke.plist"), 1u);
        EXPECT_EQ(log.count(c.logged), 1u);
    }
    LogCapture log;
    EXPECT_EQ(WKParticleSystemQuad::create("fx/absent.plist"), nullptr);
    EXPECT_EQ(log.count("cannot read the particle file \"fx/absent.plist\""), 1u);
}

TEST_F(ParticleFileTest, MalformedFilesFailWithoutCrashing) {
    const Bytes png = solidPNG(4, 4, 0xFFFFFFFFu);
    // Half the file keeps the PNG signature, so it is recognised as an image and fails only while
    // being decoded.
    const Bytes truncatedPNG(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    Bytes corruptPNG = png;
    // The first 16 bytes are the PNG signature and the length and type of the first chunk. They
    // stay, so the data still looks like a PNG, while the bytes after them, from the width on, are
    // all changed.
    for (size_t i = 16; i < corruptPNG.size(); ++i) {
        corruptPNG[i] = static_cast<unsigned char>(corruptPNG[i] ^ 0x5A);
    }
    const std::string text = "not an image at all";
    // The cases go roughly in the order of loading: reading, parsing, emitter type, particle
    // count, base64, inflating and decoding. From the emitter types on, each has one fault in an
    // otherwise good description, so a null result can be put down to it. In "A===" the one data
    // character carries 6 bits, too few for a byte.
    struct Case {
        const char* name;
        std::string contents;  // empty: no file
    } cases[] = {
        {"missing", ""},
        {"not a plist", "this is { not a property list"},
        {"array root", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>"},
        {"emitter type 2", commonKeys(10).integer("emitterType", 2).str()},
        {"emitter type -1", commonKeys(10).integer("emitterType", -1).str()},
        {"negative maxParticles", commonKeys(-1).str()},
        {"bad base64", commonKeys(10).text("textureImageData", "A===").str()},
        {"not compressed", commonKeys(10).text("textureImageData", base64(png)).str()},
        {"truncated gzip", [&] {
             Bytes g = gzip(png);
             // Cutting the body in half also takes its trailer, so the last four bytes are now
             // compressed data and not a size.
             g.resize(g.size() / 2);
             return commonKeys(10).text("textureImageData", base64(g)).str();
         }()},
        {"not an image", commonKeys(10).text("textureImageData", base64(gzip(Bytes(text.begin(), text.end())))).str()},
        {"truncated image", commonKeys(10).text("textureImageData", base64(gzip(truncatedPNG))).str()},
        {"corrupt image", commonKeys(10).text("textureImageData", base64(gzip(corruptPNG))).str()},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a file name of its own. With a shared name, a case that writes no file
        // would read the one left by an earlier case.
        const std::string name = "bad" + std::to_string(index++) + ".plist";
        if (!c.contents.empty()) {
            putFile(name, c.contents);
        }
        EXPECT_EQ(load(name), nullptr);
    }
    EXPECT_EQ(WKParticleSystemQuad::create(nullptr), nullptr);
}

// An embedded gzip image is inflated into at most the size its trailer
// states: one that holds more is refused at the first byte past it.
TEST_F(ParticleFileTest, AnEmbeddedImagePastItsStatedSizeIsRefused) {
    const Bytes png = solidPNG(2, 2, 0xFFFFFFFFu);
    // The round with 0 writes back the true size and must load, which shows that editing the
    // trailer does no harm by itself. The round with 1 understates the size by a single byte.
    for (const int shortBy : {0, 1}) {
        SCOPED_TRACE(shortBy);
        Bytes g = gzip(png);
        const uint32_t stated = static_cast<uint32_t>(png.size()) - static_cast<uint32_t>(shortBy);
        for (int i = 0; i < 4; ++i) {
            // The gzip size field has its lowest byte first: a size of 300 would be stored as 44,
            // 1, 0, 0.
            g[g.size() - 4 + static_cast<size_t>(i)] = static_cast<unsigned char>(stated >> (8 * i));
        }
        putFile("fx/stated.plist", commonKeys(10).text("textureImageData", base64(g)).str());
        LogCapture log;
        WKParticleSystemQuad* s = load("fx/stated.plist");
        // An embedded image that is refused fails the whole system, unlike a named texture that
        // cannot be loaded, which leaves a system without one.
        EXPECT_EQ(s != nullptr, shortBy == 0);
        EXPECT_EQ(log.count("the embedded image holds more than the " + std::to_string(stated) +
                            " bytes its gzip body states"),
                  shortBy == 0 ? 0u : 1u);
    }
}

TEST_F(ParticleFileTest, AFileHoldsNoMoreParticlesThanOneDrawShows) {
    // Up to 16384 particles are taken as asked, and a larger number is cut to 16384 with a log
    // line. A negative number is not cut to 0 but fails the load.
    const struct {
        int asked;
        unsigned int held;  // 0: refused
    } cases[] = {{16384, 16384}, {16385, 16384}, {1 << 20, 16384}, {1 << 22, 16384}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        putFile("fx/many.plist", commonKeys(c.asked).str());
        LogCapture log;
        WKParticleSystemQuad* s = load("fx/many.plist");
        // The text stops after the number asked for, so it matches both the line for a cut and the
        // line for a refusal.
        const std::string line = "fx/many.plist\" asks for " + std::to_string(c.asked) + " particles";
        if (c.held == 0) {
            EXPECT_EQ(s, nullptr);
            EXPECT_EQ(log.count(line), 1u);
            // There is no system to look at after a refusal, so the checks below must be skipped.
            continue;
        }
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getTotalParticles(), c.held);
        EXPECT_EQ(s->getAllocatedParticles(), c.held);
        // The rate fills what it holds over one life (2 s).
        EXPECT_FLOAT_EQ(s->getEmissionRate(), c.held / 2.0f);
        EXPECT_EQ(log.count(line), c.asked > 16384 ? 1u : 0u);
        EXPECT_EQ(log.lines().size(), c.asked > 16384 ? 1u : 0u);
    }
}

// A value of another type than a number, or a key no reader knows, loads
// as before (the value reads as 0, the key is not read) with one line each,
// naming the file; a file of many mistakes names a few and says there are
// more.
TEST_F(ParticleFileTest, MistakenKeysAreNamedEachInOneLine) {
    // The messages carry the full path, not the relative name the file was loaded by.
    const std::string file = "\"" + m_root + "fx/odd.plist\": ";
    // The total can be larger than the list of lines. The last case has seven unknown keys: five
    // are named and one closing line stands for the rest, which makes 6, and only that closing
    // line is spelled out. The key "Angle" shows that upper and lower case matter.
    const struct {
        const char* label;
        Plist plist;
        std::vector<std::string> lines;  // after "WKParticleSystem: "
        size_t total;                    // lines in all
    } cases[] = {
        {"a word for a number", Plist().text("maxParticles", "many").real("particleLifespan", 1),
         {file + "\"maxParticles\" holds the text \"many\", not a number; it reads as 0"},
         1},
        {"a dictionary for a number", Plist().add("speed", "<dict/>").integer("maxParticles", 4),
         {file + "\"speed\" holds a dictionary, not a number; it reads as 0"},
         1},
        {"a misspelt key", Plist().integer("maxParticle", 4).real("Angle", 3),
         {file + "the unknown key \"maxParticle\" is not read; did you mean \"maxParticles\"?",
          file + "the unknown key \"Angle\" is not read; did you mean \"angle\"?"},
         2},
        {"a key unlike any", Plist().integer("maxParticles", 4).text("configName", "fire"),
         {file + "the unknown key \"configName\" is not read"},
         1},
        {"many mistakes", Plist().real("a1", 1).real("a2", 1).real("a3", 1).real("a4", 1).real("a5", 1).real("a6", 1)
                              .real("a7", 1),
         {file + "more mistaken keys are not named"},
         6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        putFile("fx/odd.plist", c.plist.str());
        LogCapture log;
        // Mistakes in keys and number types are reported but must not fail the load, not even when
        // maxParticles itself is unreadable.
        ASSERT_NE(load("fx/odd.plist"), nullptr);
        for (const std::string& line : c.lines) {
            EXPECT_EQ(log.countExactly("WKParticleSystem: " + line), 1) << ::testing::PrintToString(log.lines());
        }
        // The exact total catches lines that should not be there, which looking for the expected
        // ones would miss.
        EXPECT_EQ(log.lines().size(), c.total);
    }
    // A whole number in text, <true/> for a number and spaces around one are
    // numbers; the other emitter type's keys are known.
    putFile("fx/odd.plist", commonKeys(4).text("speed", " 12 ").flag("gravityx", true).real("maxRadius", 3).str());
    LogCapture log;
    ASSERT_NE(load("fx/odd.plist"), nullptr);
    // The description has no emitterType, so this is a gravity emitter, and maxRadius belongs to
    // the other type. It is left unread without a line in the log.
    EXPECT_EQ(log.lines().size(), 0u) << ::testing::PrintToString(log.lines());
}

TEST_F(ParticleFileTest, MissingKeysReadAsZero) {
    putFile("empty.plist", Plist().str());
    WKParticleSystemQuad* empty = load("empty.plist");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTotalParticles(), 0u);
    EXPECT_EQ(empty->getEmitterMode(), kWKParticleModeGravity);
    EXPECT_EQ(empty->getTexture(), nullptr);
    // A system with room for no particles must still come through an update, with its count at 0.
    empty->update(0.1f);
    EXPECT_EQ(empty->getParticleCount(), 0u);

    // No "particleLifespan": life 0 and an infinite rate.
    putFile("nolife.plist", Plist().integer("maxParticles", 10).str());
    WKParticleSystemQuad* s = load("nolife.plist");
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->getLife(), 0);
    // The rate is total / life, here 10 / 0, which is infinity in floating point and not an error.
    EXPECT_TRUE(std::isinf(s->getEmissionRate()));
    EXPECT_EQ(s->getBlendFunc().src, 0u);  // no blend keys: both factors 0
    EXPECT_EQ(s->getBlendFunc().dst, 0u);
    // The system fills in one update; a life of 0 retires every particle
    // before a quad is written.
    s->update(0.1f);
    EXPECT_EQ(s->getParticleCount(), 0u);
    EXPECT_EQ(s->getParticleIndex(), 0u);
}

TEST_F(ParticleFileTest, TwoSystemsFromOneFileDifferOnlyByNodePosition) {
    putFile("a.plist", commonKeys(10).str());
    WKParticleSystemQuad* a = load("a.plist");
    WKParticleSystemQuad* b = load("a.plist");
    // Both pointers are checked before either is used. The two loads must give separate objects,
    // or moving b would move a as well.
    ASSERT_TRUE(a && b);
    b->setPosition(WKPoint(10, 20));
    // The file's position of 160 stays with a, although b was moved after loading from the same
    // file.
    EXPECT_FLOAT_EQ(a->getPosition().x, 160);
    EXPECT_FLOAT_EQ(b->getPosition().x, 10);
    EXPECT_FLOAT_EQ(a->getStartSize(), b->getStartSize());
    EXPECT_FLOAT_EQ(a->getLife(), b->getLife());
}

#if defined(__SANITIZE_ADDRESS__)
// A file that fails after the particles were allocated (and the update
// scheduled) must not leave the object alive behind the scheduler's hold.
TEST_F(ParticleFileTest, FailedCreateLeavesNothingBehind) {
    // Type 7 is refused like the other unknown emitter types. The 2000 particles make each object
    // large, so that one left behind stands out in the byte count.
    putFile("late.plist", commonKeys(2000).integer("emitterType", 7).str());
    // These first rounds let allocations that happen only once, such as growing containers, take
    // place before the measurement starts.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(load("late.plist"), nullptr);
    }
    // Popping the pool lets go of autoreleased objects from the rounds above, which would
    // otherwise be counted in the starting figure.
    WKPoolManager::sharedPoolManager()->pop();
    const size_t before = __sanitizer_get_current_allocated_bytes();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(load("late.plist"), nullptr);
        // The pool is emptied in each round, because objects still waiting in it would look like a
        // leak.
        WKPoolManager::sharedPoolManager()->pop();
    }
    // The figure covers the live heap of the whole process, so the check allows 100 KB for small
    // unrelated allocations. A single leaked system, at over 400 KB, is already past that.
    const size_t after = __sanitizer_get_current_allocated_bytes();
    // Each leaked system would hold 2000 records and quads (over 400 KB).
    EXPECT_LT(after, before + 100 * 1024);
}
#endif
