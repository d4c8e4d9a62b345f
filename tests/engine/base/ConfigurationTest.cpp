/*
 * Checks the shared configuration: a store of named values with typed getters, plus flags
 * describing the GL driver. Getters fall back to the caller's default when a key is missing or its
 * value has an unsuitable type. The flags are filled either from an extension text handed in
 * directly or by probing a live GL context, and are readable through methods as well as through
 * keys. Because the configuration is a singleton, the fixture purges it around each test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/WKBool.h"
#include "engine/base/WKConfiguration.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKDouble.h"
#include "engine/base/WKInteger.h"
#include "engine/base/WKPoolManager.h"
#include "engine/base/WKString.h"
#include "engine/platform/WKGL.h"
#include "tests/support/GLTestHost.h"

using namespace wick;

namespace {

// Each test works on a configuration of its own.
class ConfigurationTest : public ::testing::Test {
protected:
    // Purging first discards whatever earlier code left in the singleton; the next request then
    // builds a new one. The pointer is valid until the purge in TearDown.
    void SetUp() override {
        WKConfiguration::purgeConfiguration();
        conf = WKConfiguration::sharedConfiguration();
    }
    void TearDown() override {
        WKPoolManager::sharedPoolManager()->pop();
        WKConfiguration::purgeConfiguration();
    }
    WKConfiguration* conf = nullptr;
};

}  // namespace

TEST_F(ConfigurationTest, StartsWithTheBuildEntriesOnly) {
    EXPECT_EQ(WKConfiguration::sharedConfiguration(), conf);
    EXPECT_EQ(conf->getValues()->count(), 3u);
    EXPECT_STREQ(conf->getCString("wick.version"), "wick 2.2.6");
    // The default passed is the opposite of the expected value, so a missing key would fail the
    // check.
    EXPECT_FALSE(conf->getBool("wick.compiled_with_profiler", true));
    EXPECT_TRUE(conf->getBool("wick.compiled_with_gl_state_cache", false));
    // Until the driver has been probed, limits read 0 and features read as unsupported.
    EXPECT_EQ(conf->getMaxTextureSize(), 0);
    EXPECT_FALSE(conf->supportsNPOT());
}

TEST_F(ConfigurationTest, NumbersFromEveryValueKind) {
    // The key does not exist yet, so this is the caller's default.
    EXPECT_EQ(conf->getNumber("wick.fps", 60), 60.0);
    const struct {
        WKObject* value;
        double expected;
    } cases[] = {
        {WKInteger::create(30), 30.0},
        {WKDouble::create(29.97), 29.97},
        {WKString::create("24.5"), 24.5},
        {WKBool::create(true), 60.0},  // not a number: the default
    };
    for (const auto& c : cases) {
        // Setting the same key again replaces the value, so one configuration serves all rows.
        conf->setObject("wick.fps", c.value);
        EXPECT_EQ(conf->getNumber("wick.fps", 60), c.expected);
    }
    // After null is stored for the key, the getter returns the default again, not the last number.
    conf->setObject("wick.fps", nullptr);
    EXPECT_EQ(conf->getNumber("wick.fps", 60), 60.0);
}

// A text is false when it is "false" or "0", and "yes" counts as true. The text getter does not
// convert: a stored WKBool gives "default", not "false".
TEST_F(ConfigurationTest, BooleansAndTextsByType) {
    const struct {
        WKObject* value;
        bool expectedBool;
        const char* expectedText;
    } cases[] = {
        {WKString::create("false"), false, "false"},
        {WKString::create("0"), false, "0"},
        {WKString::create("yes"), true, "yes"},
        {WKBool::create(false), false, "default"},
        {WKInteger::create(1), true, "default"},  // neither bool nor text: the defaults
    };
    for (const auto& c : cases) {
        conf->setObject("wick.display_fps", c.value);
        EXPECT_EQ(conf->getBool("wick.display_fps", true), c.expectedBool);
        EXPECT_STREQ(conf->getCString("wick.display_fps", "default"), c.expectedText);
    }
    EXPECT_TRUE(conf->getBool("missing", true));
    EXPECT_FALSE(conf->getBool("missing", false));
    // Without a default argument a missing text is null, so callers must check before using it.
    EXPECT_EQ(conf->getCString("missing"), nullptr);
    // A null key is accepted and treated as missing.
    EXPECT_EQ(conf->getCString(nullptr, "d")[0], 'd');
}

// Features are found by searching for part of a name. The last row shows the effect: the text
// "vertex_array_object" inside a longer, different name is enough to set the flag.
TEST_F(ConfigurationTest, ExtensionFlagsComeFromTheExtensionText) {
    const struct {
        const char* extensions;
        bool pvrtc, bgra, discard, vao;
    } cases[] = {
        {nullptr, false, false, false, false},
        {"", false, false, false, false},
        {"GL_OES_depth24 GL_IMG_texture_compression_pvrtc", true, false, false, false},
        {"GL_IMG_texture_format_BGRA888 GL_EXT_discard_framebuffer", false, true, true, false},
        {"GL_OES_vertex_array_object", false, false, false, true},
        {"GL_APPLE_vertex_array_object_extra", false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extensions ? c.extensions : "(null)");
        // The same configuration is used for every row, so each call must also clear flags set by
        // the row before: PVRTC is on in the third row and off again in the fourth. A null text
        // counts as no extensions.
        conf->setGLExtensions(c.extensions);
        EXPECT_EQ(conf->supportsPVRTC(), c.pvrtc);
        EXPECT_EQ(conf->supportsBGRA8888(), c.bgra);
        EXPECT_EQ(conf->supportsDiscardFramebuffer(), c.discard);
        EXPECT_EQ(conf->supportsShareableVAO(), c.vao);
        // This flag does not depend on the text; it is set even for null.
        EXPECT_TRUE(conf->supportsNPOT());
        // The default is the negated expectation, so the check passes only if the entry itself is
        // stored.
        EXPECT_EQ(conf->getBool("gl.supports_PVRTC", !c.pvrtc), c.pvrtc);
        EXPECT_EQ(conf->getBool("gl.supports_vertex_array_object", !c.vao), c.vao);
        EXPECT_TRUE(conf->getBool("gl.supports_NPOT", false));
    }
}

TEST_F(ConfigurationTest, GPUProbeOnMesaLeavesNoErrorBehind) {
    WK_REQUIRE_GL(host);
    // GL can hold several error flags and each call clears one, so earlier errors are drained
    // until none is left. Otherwise they would be blamed on the probe.
    while (glGetError() != GL_NO_ERROR) {
    }

    conf->gatherGPUInfo();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The three build entries plus eleven written by the probe.
    EXPECT_EQ(conf->getValues()->count(), 14u);
    EXPECT_GT(conf->getMaxTextureSize(), 0);
    // The key and the method must report the same limit; the default of -1 exposes a missing
    // entry.
    EXPECT_EQ(conf->getNumber("gl.max_texture_size", -1), conf->getMaxTextureSize());
    EXPECT_GT(conf->getMaxTextureUnits(), 0);
    // Zero is allowed here, unlike the limits above, as a driver may offer no multisampling.
    EXPECT_GE(conf->getMaxSamplesAllowed(), 0);
    // The empty default keeps strlen away from null, so a missing entry fails the check instead of
    // crashing.
    EXPECT_GT(std::strlen(conf->getCString("gl.renderer", "")), 0u);
    EXPECT_GT(std::strlen(conf->getCString("gl.version", "")), 0u);
    EXPECT_TRUE(conf->supportsNPOT());
    // Mesa offers vertex-array objects as an extension.
    EXPECT_TRUE(conf->supportsShareableVAO());
    EXPECT_TRUE(conf->checkForGLExtension("GL_OES_vertex_array_object"));
    EXPECT_FALSE(conf->checkForGLExtension("GL_NOT_AN_EXTENSION"));

    // An upload right after the probe must not find a stale error.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const unsigned char pixel[4] = {1, 2, 3, 4};
    // One RGBA pixel of four bytes also fits GL's default row alignment of 4, so the upload itself
    // gives no cause for an error.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);

    // A second probe replaces values; the count stays.
    conf->gatherGPUInfo();
    EXPECT_EQ(conf->getValues()->count(), 14u);
}
