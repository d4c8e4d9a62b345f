#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/files/WKFileUtils.h"
#include "engine/platform/WKLaunchCheck.h"
#include "engine/render/WKGLProgram.h"
#include "engine/render/WKShaderCache.h"
#include "engine/render/wkShaders.h"
#include "engine/textures/WKTextureCache.h"
#include "tests/support/FilesTestEnv.h"
#include "tests/support/GLTestHost.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TextureTestEnv.h"

using namespace wick;

namespace {

const char kBeforeLauncher[] =
    "before the launcher made the GL context and the file utilities: make the WKLauncher first and load files, "
    "textures and scenes in your application's applicationDidFinishLaunching";

class LaunchCheckTest : public FilesTestEnv {
protected:
    void SetUp() override {
        FilesTestEnv::SetUp();
        ASSERT_NE(wkTestGLHost(), nullptr) << "no headless GL context";
        WKTextureCache::purgeSharedTextureCache();
    }
    void TearDown() override {
        WKTextureCache::purgeSharedTextureCache();
        FilesTestEnv::TearDown();
    }
};

}  // namespace

// A program that loads before its launcher, on a thread without a GL
// context (as main is before the launcher makes one): a picture that is
// fine is refused for the real reason, shaders fail without a line of
// their own, and one line, once in the process, says what to do. In a
// process of its own: the line is logged once per process.
TEST_F(LaunchCheckTest, EngineCalledBeforeTheLauncherSaysSoOnce) {
    EXPECT_TRUE(WKLaunchCheck::hasGLContext());
    const texturetest::Bytes png = texturetest::encodePNG(texturetest::Bytes(4 * 4 * 4, 0x80), 4, 4);
    put(m_root + "ball.png", std::string(png.begin(), png.end()));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LogCapture log;
            bool context = true;
            bool texture = true;
            bool program = true;
            std::thread beforeLauncher([&] {
                context = WKLaunchCheck::hasGLContext();
                texture = WKTextureCache::sharedTextureCache()->addImage("ball.png") != nullptr;
                WKGLProgram* shader = new WKGLProgram();
                program = shader->initWithVertexShaderByteArray(wkPositionTextureColor_vert,
                                                                wkPositionTextureColor_frag);
                shader->release();
                WKShaderCache::purgeSharedShaderCache();
                program = program ||
                          WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionTextureColor) != nullptr;
                WKShaderCache::purgeSharedShaderCache();
            });
            beforeLauncher.join();
            const std::vector<std::string>& lines = log.lines();
            for (const std::string& line : lines) {
                std::fprintf(stderr, "%s\n", line.c_str());
            }
            const bool ok = !context && !texture && !program && lines.size() == 2 &&
                            lines[0] == std::string("Wick: a texture is made ") + kBeforeLauncher +
                                            " (a program without the launcher calls WKFileUtilsLinux::install() "
                                            "and makes its GL context current first)" &&
                            lines[1] ==
                                "Wick: WKTextureCache: cannot load the image \"ball.png\": there is no GL context yet";
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Without file utilities the first file asked for stops the program, with
// the same advice.
TEST_F(LaunchCheckTest, AFileBeforeTheLauncherStopsWithTheAdvice) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            LogCapture::toStandardError();
            WKFileUtils::purgeFileUtils();
            WKFileUtils::setPlatformFactory(nullptr);
            WKFileUtils::sharedFileUtils();
        },
        std::string("Wick: a file is used ") + kBeforeLauncher);
}
