/*
 * Exercises the headless GL host through real GL calls: what is drawn must read back with the
 * right colours, sizes and buffer bits. Colours are compared as 0xRRGGBBAA, which the local
 * clearing and pixel-packing helpers share with the host's single-pixel read. A replacement for
 * eglMakeCurrent counts context switches before forwarding them, so the last test can tell a real
 * switch from a request that needed none. Counters run on across tests, so each check compares
 * against a value taken just before the step it measures.
 */
#include <EGL/egl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/WKGL.h"
#include "tests/support/GLTestHost.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace wick;

TEST(HeadlessGLHost, ClearColourReadsBack) {
    WK_REQUIRE_GL(host);
    glBindFramebuffer(GL_FRAMEBUFFER, host->defaultFramebuffer());
    glViewport(0, 0, host->width(), host->height());
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Red sits in the top byte and alpha in the lowest, so opaque red is 0xFF0000FF.
    EXPECT_EQ(host->readPixel(10, 10), 0xFF0000FFu);
    glClearColor(0.0f, 0.5f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    uint32_t p = host->readPixel(200, 100);
    EXPECT_EQ(p >> 24, 0u);
    // 0.5 of 255 is 127.5, which may be stored as 127 or 128, hence the tolerance of one.
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 128, 1);
    EXPECT_EQ((p >> 8) & 0xFF, 255u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(HeadlessGLHost, ExtensionsLoadedAndVertexArrayWorks) {
    WK_REQUIRE_GL(host);
    // These are assertions, not expectations, so the test stops here instead of going on to the
    // vertex array calls without the entry points.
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

TEST(HeadlessGLHost, PresentedFrameReadsBackAndSavesPNG) {
    WK_REQUIRE_GL(host);
    glBindFramebuffer(GL_FRAMEBUFFER, host->defaultFramebuffer());
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned int before = host->presentCount();
    ASSERT_TRUE(host->present());
    EXPECT_EQ(host->presentCount(), before + 1);
    // A frame is tightly packed, four bytes a pixel with no row padding; index 1 below is
    // therefore the green byte of the first pixel.
    ASSERT_EQ(host->lastFrame().size(), static_cast<size_t>(host->width() * host->height() * 4));
    EXPECT_EQ(host->lastFrame()[1], 255);
    TempDir dir;
    EXPECT_TRUE(host->saveLastFrame(dir.file("frame.png")));
    FILE* f = std::fopen(dir.file("frame.png").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char sig[8] = {0};
    EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
    std::fclose(f);
    // A PNG starts with the byte 0x89 followed by the letters PNG, so the second byte is 'P'.
    EXPECT_EQ(sig[1], 'P');
}

TEST(HeadlessGLHost, InvalidSizeIsRefused) {
    // One zero side is enough for a refusal, which create reports with a null pointer.
    EXPECT_EQ(HeadlessGLHost::create(0, 10), nullptr);
}

// The framebuffer has the depth and stencil asked for, in the smallest
// buffer that has them, and nothing a program did not ask for.
TEST(HeadlessGLHost, FramebufferHasOnlyTheDepthAndStencilAskedFor) {
    // Two rows show the rounding up: 12 depth bits give a 16-bit buffer, and 16 depth with 1
    // stencil gives 24 and 8.
    const struct {
        int depth, stencil;
        GLint depthBits, stencilBits;
    } cases[] = {
        {0, 0, 0, 0}, {16, 0, 16, 0}, {12, 0, 16, 0}, {24, 0, 24, 0}, {0, 8, 0, 8}, {24, 8, 24, 8}, {16, 1, 24, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "asked depth " << c.depth << ", stencil " << c.stencil);
        std::unique_ptr<HeadlessGLHost> made = HeadlessGLHost::create(16, 16, c.depth, c.stencil);
        ASSERT_NE(made, nullptr);
        // The bit queries below answer for the current context and its bound framebuffer, so both
        // are set first.
        ASSERT_TRUE(made->makeCurrent());
        glBindFramebuffer(GL_FRAMEBUFFER, made->defaultFramebuffer());
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        // Starting from -1 keeps a query that writes nothing from passing as zero bits.
        GLint depthBits = -1, stencilBits = -1;
        glGetIntegerv(GL_DEPTH_BITS, &depthBits);
        glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
        EXPECT_EQ(depthBits, c.depthBits);
        EXPECT_EQ(stencilBits, c.stencilBits);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // The shared host must still be available after the loop has made and destroyed seven others.
    ASSERT_NE(wkTestGLHost(), nullptr);
}

// No buffer has more than 24 depth or 8 stencil bits: no host, and a line
// saying what was asked.
TEST(HeadlessGLHost, DepthOrStencilBeyondAnyBufferIsRefused) {
    const int cases[][2] = {{32, 0}, {0, 16}, {-1, 0}, {24, -8}};
    for (const auto& c : cases) {
        // A new capture for each case, so the single line counted belongs to this refusal alone.
        LogCapture log;
        EXPECT_EQ(HeadlessGLHost::create(16, 16, c[0], c[1]), nullptr) << c[0] << " " << c[1];
        EXPECT_EQ(log.count("HeadlessGLHost: no buffer has " + std::to_string(c[0]) + " depth and " +
                            std::to_string(c[1]) + " stencil bits"),
                  1u);
    }
}

namespace {

int s_makeCurrentCalls = 0;

// Clears the framebuffer to an opaque colour given as 0xRRGGBBAA.
void clearTo(GLuint framebuffer, uint32_t rgba) {
    // The framebuffer stays bound on return; callers rely on that when they present or read next.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glClearColor(((rgba >> 24) & 0xFF) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f, ((rgba >> 8) & 0xFF) / 255.0f,
                 (rgba & 0xFF) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

uint32_t firstPixel(const std::vector<uint8_t>& frame) {
    if (frame.size() < 4) {
        return 0;
    }
    // Widened before shifting: a byte promotes to int, and 0xFF shifted left by 24 would not fit a
    // signed one.
    return (uint32_t(frame[0]) << 24) | (uint32_t(frame[1]) << 16) | (uint32_t(frame[2]) << 8) | frame[3];
}

}  // namespace

// Counts the context switches the hosts ask EGL for, and passes them on.
extern "C" EGLBoolean EGLAPIENTRY eglMakeCurrent(EGLDisplay display, EGLSurface draw, EGLSurface read,
                                                 EGLContext context) {
    ++s_makeCurrentCalls;
    typedef EGLBoolean(EGLAPIENTRY * MakeCurrent)(EGLDisplay, EGLSurface, EGLSurface, EGLContext);
    // RTLD_NEXT finds the definition after this one in the search order, the library's own;
    // calling eglMakeCurrent by name here would recurse forever.
    static MakeCurrent real = reinterpret_cast<MakeCurrent>(dlsym(RTLD_NEXT, "eglMakeCurrent"));
    return real(display, draw, read, context);
}

// Frames nobody asks for are never read back; the one asked for is read
// once, from the framebuffer it was presented from.
TEST(HeadlessGLHost, ReadsBackOnlyTheFrameAskedFor) {
    WK_REQUIRE_GL(host);
    GLuint framebuffer = 0, colour = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &colour);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, host->width(), host->height());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    const unsigned int reads = host->readBackCount();
    for (uint32_t colourOfFrame : {0xFF0000FFu, 0x0000FFFFu, 0x00FF00FFu}) {
        clearTo(framebuffer, colourOfFrame);
        ASSERT_TRUE(host->present());
    }
    EXPECT_EQ(host->readBackCount(), reads);

    // The read happens here, not in present, so the framebuffer must still exist and hold the last
    // colour, green. The second call is answered from the kept copy, leaving the count one higher.
    EXPECT_EQ(firstPixel(host->lastFrame()), 0x00FF00FFu);
    EXPECT_EQ(firstPixel(host->lastFrame()), 0x00FF00FFu);
    EXPECT_EQ(host->readBackCount(), reads + 1);
    // Deleting the bound framebuffer would leave binding zero, which need not be the host's
    // default.
    glBindFramebuffer(GL_FRAMEBUFFER, host->defaultFramebuffer());
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &colour);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Two hosts taking turns on the thread: each switch happens, a host already
// current asks EGL for nothing, and reading one host's frame while the other
// is current leaves the other current.
TEST(HeadlessGLHost, SwitchesContextOnlyWhenAnotherTookTheThread) {
    WK_REQUIRE_GL(first);
    std::unique_ptr<HeadlessGLHost> second = HeadlessGLHost::create(32, 32);
    ASSERT_NE(second, nullptr);
    // Drawn without a makeCurrent: a newly created host is already current, as the unchanged count
    // below confirms.
    clearTo(second->defaultFramebuffer(), 0x0000FFFFu);

    const int calls = s_makeCurrentCalls;
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(second->makeCurrent());
    }
    EXPECT_EQ(s_makeCurrentCalls, calls);

    ASSERT_TRUE(first->makeCurrent());
    EXPECT_EQ(s_makeCurrentCalls, calls + 1);
    clearTo(first->defaultFramebuffer(), 0xFF0000FFu);
    EXPECT_EQ(first->readPixel(5, 5), 0xFF0000FFu);
    ASSERT_TRUE(first->present());

    ASSERT_TRUE(second->makeCurrent());
    EXPECT_EQ(s_makeCurrentCalls, calls + 2);
    glBindFramebuffer(GL_FRAMEBUFFER, second->defaultFramebuffer());
    EXPECT_EQ(second->readPixel(5, 5), 0x0000FFFFu);

    // The first host's frame was presented but not yet read, so this fetches it while the second
    // is current.
    EXPECT_EQ(firstPixel(first->lastFrame()), 0xFF0000FFu);
    EXPECT_EQ(second->readPixel(5, 5), 0x0000FFFFu);
    // The count is taken afresh because reading the other host's frame may switch contexts itself;
    // what matters is that the second needs no switch afterwards.
    const int afterRead = s_makeCurrentCalls;
    ASSERT_TRUE(second->makeCurrent());
    EXPECT_EQ(s_makeCurrentCalls, afterRead);
    // The second host is destroyed while current, so the first must be able to take the thread
    // back.
    second.reset();
    ASSERT_TRUE(first->makeCurrent());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
