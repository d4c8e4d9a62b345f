#include <gtest/gtest.h>

#include "engine/platform/WKGL.h"
#include "tests/support/GLTestHost.h"
#include "tests/support/TempDir.h"

using namespace wick;

TEST(HeadlessGLHost, ClearColourReadsBack) {
    WK_REQUIRE_GL(host);
    glBindFramebuffer(GL_FRAMEBUFFER, host->defaultFramebuffer());
    glViewport(0, 0, host->width(), host->height());
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(host->readPixel(10, 10), 0xFF0000FFu);
    glClearColor(0.0f, 0.5f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    uint32_t p = host->readPixel(200, 100);
    EXPECT_EQ(p >> 24, 0u);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 128, 1);
    EXPECT_EQ((p >> 8) & 0xFF, 255u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(HeadlessGLHost, ExtensionsLoadedAndVertexArrayWorks) {
    WK_REQUIRE_GL(host);
    ASSERT_NE(g_wkglExtensions.genVertexArrays, nullptr);
    ASSERT_NE(g_wkglExtensions.mapBuffer, nullptr);
    GLuint vao = 0;
    glGenVertexArraysOES(1, &vao);
    EXPECT_NE(vao, 0u);
    glBindVertexArrayOES(vao);
    glBindVertexArrayOES(0);
    glDeleteVertexArraysOES(1, &vao);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(HeadlessGLHost, PresentKeepsFrameAndSavesPNG) {
    WK_REQUIRE_GL(host);
    glBindFramebuffer(GL_FRAMEBUFFER, host->defaultFramebuffer());
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned int before = host->presentCount();
    ASSERT_TRUE(host->present());
    EXPECT_EQ(host->presentCount(), before + 1);
    ASSERT_EQ(host->lastFrame().size(), static_cast<size_t>(host->width() * host->height() * 4));
    EXPECT_EQ(host->lastFrame()[1], 255);
    TempDir dir;
    EXPECT_TRUE(host->saveLastFrame(dir.file("frame.png")));
    FILE* f = std::fopen(dir.file("frame.png").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char sig[8] = {0};
    EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
    std::fclose(f);
    EXPECT_EQ(sig[1], 'P');
}

TEST(HeadlessGLHost, InvalidSizeIsRefused) {
    EXPECT_EQ(HeadlessGLHost::create(0, 10), nullptr);
}
