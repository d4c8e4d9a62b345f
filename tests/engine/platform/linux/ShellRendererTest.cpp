/*
 * Exercises WKES2Renderer on a real GL context: each test creates a renderer over the host, lets
 * resizeFromHost size its storage, and then checks what it built through GL queries, pixels read
 * back, log lines or its description. The helpers act on whatever framebuffer is bound, so the
 * tests depend on the renderer leaving its own bound after a resize. GL state outlives a test, so
 * each one deletes its renderer, binds the host's framebuffer again and puts back the clear values
 * and enables it changed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <string>

#include "engine/platform/WKGL.h"
#include "engine/platform/linux/WKES2Renderer.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/render/wkStreamVertices.h"
#include "tests/support/GLTestHost.h"
#include "tests/support/LogCapture.h"

using namespace wick;

namespace {

// Asks about the framebuffer bound at the time of the call, not about a particular renderer, so
// call it only while the renderer's framebuffer is bound. The result stays 0 if GL rejects the
// query.
GLint attachment(GLenum point, GLenum what) {
    GLint v = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, point, what, &v);
    return v;
}

// A solid-colour full-viewport quad, so that depth and stencil tests act on
// real fragments.
void drawQuad(float r, float g, float b) {
    // Built on the first call and kept for the life of the process, so later calls need the same
    // context, or one that shares its objects.
    static GLuint program = 0;
    if (!program) {
        auto compile = [](GLenum type, const char* src) {
            GLuint s = glCreateShader(type);
            glShaderSource(s, 1, &src, nullptr);
            glCompileShader(s);
            return s;
        };
        GLuint vs = compile(GL_VERTEX_SHADER, "attribute vec2 p; void main() { gl_Position = vec4(p, 0.0, 1.0); }");
        GLuint fs = compile(GL_FRAGMENT_SHADER,
                            "precision mediump float; uniform vec4 c; void main() { gl_FragColor = c; }");
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        // Takes effect only at the next link, so it must come before glLinkProgram. Otherwise the
        // linker picks the location and the pointer set below could feed another attribute.
        glBindAttribLocation(program, kWKVertexAttrib_Position, "p");
        glLinkProgram(program);
        // A shader that is still attached is only marked for deletion; the linked program keeps
        // working.
        glDeleteShader(vs);
        glDeleteShader(fs);
    }
    // Strip order: bottom left, bottom right, top left, top right, which makes two triangles over
    // the whole of clip space.
    static const GLfloat quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    // Through the engine's state cache, which other tests rely on.
    wkGLUseProgram(program);
    // glUniform4f writes to the program in use, so this has to follow wkGLUseProgram.
    glUniform4f(glGetUniformLocation(program, "c"), r, g, b, 1.0f);
    wkGLEnableVertexAttribs(kWKVertexAttribFlag_Position);
    wick::wkStreamVertices(quad, sizeof(quad));
    // The last argument is an offset into the buffer bound at this call, which is why the vertices
    // are streamed first.
    glVertexAttribPointer(kWKVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, wick::wkBufferOffset(0));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// The tests own what create returns; through this a renderer is deleted even when a failed ASSERT
// leaves the test early.
struct RendererDeleter {
    void operator()(WKES2Renderer* r) const { delete r; }
};
using RendererPtr = std::unique_ptr<WKES2Renderer, RendererDeleter>;

}  // namespace

TEST(ShellRenderer, OwnFramebufferWithDepthAndStencil) {
    WK_REQUIRE_GL(host);
    RendererPtr r(WKES2Renderer::create(host, GL_DEPTH24_STENCIL8_OES, GL_RGBA8_OES, false, 0));
    ASSERT_NE(r, nullptr);
    EXPECT_NE(r->defaultFrameBuffer(), 0u);
    EXPECT_NE(r->defaultFrameBuffer(), host->defaultFramebuffer());
    // 8-bit colour in a BGRA texture (Mesa has them), not a renderbuffer.
    EXPECT_NE(r->colorTexture(), 0u);
    EXPECT_EQ(r->colorRenderBuffer(), 0u);
    EXPECT_EQ(r->msaaFrameBuffer(), 0u);
    EXPECT_EQ(r->context(), host);
    ASSERT_TRUE(r->resizeFromHost());
    EXPECT_EQ(r->backingSize().width, host->width());
    EXPECT_EQ(r->backingSize().height, host->height());
    EXPECT_NE(r->depthBuffer(), 0u);
    EXPECT_EQ(r->msaaColorBuffer(), 0u);

    // The name is kept beyond this check: after the renderer is gone it shows that the framebuffer
    // was deleted.
    GLint fb = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
    ASSERT_EQ(static_cast<GLuint>(fb), r->defaultFrameBuffer());
    // One packed renderbuffer serves both attachment points, so depth and stencil must report the
    // same name.
    EXPECT_EQ(attachment(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME), static_cast<GLint>(r->depthBuffer()));
    EXPECT_EQ(attachment(GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME), static_cast<GLint>(r->depthBuffer()));
    GLint depthBits = 0, stencilBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    EXPECT_EQ(depthBits, 24);
    EXPECT_EQ(stencilBits, 8);

    // Real stencil storage: mark the left half, then draw only where marked.
    glViewport(0, 0, host->width(), host->height());
    glClearColor(0, 0, 1, 1);
    // Stencil becomes 0 everywhere first; the scissored clear then writes 1 in the left half only,
    // since glClear obeys the scissor box.
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, host->width() / 2, host->height());
    glClearStencil(1);
    glClear(GL_STENCIL_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_STENCIL_TEST);
    // A fragment passes where the stored value is 1. At a width of 256, x = 10 is marked and turns
    // green, while x = 246 holds 0 and keeps the blue clear colour.
    glStencilFunc(GL_EQUAL, 1, 0xFF);
    drawQuad(0, 1, 0);
    glDisable(GL_STENCIL_TEST);
    glClearStencil(0);
    EXPECT_EQ(host->readPixel(10, 10), 0x00FF00FFu);
    EXPECT_EQ(host->readPixel(host->width() - 10, 10), 0x0000FFFFu);
    // Presenting the headless host keeps the renderer's frame.
    ASSERT_TRUE(host->present());
    // Byte 1 is the green of the first pixel, which lies in the marked half.
    EXPECT_EQ(host->lastFrame()[1], 255);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The depth buffer survives a resize; only its storage is made again.
    const unsigned int depth = r->depthBuffer();
    ASSERT_TRUE(r->resizeFromHost());
    EXPECT_EQ(r->depthBuffer(), depth);
    r.reset();
    EXPECT_FALSE(glIsFramebuffer(static_cast<GLuint>(fb)));
    // Deleting a bound framebuffer sets the binding to 0, which need not be the host's own, so it
    // is bound by name.
    glBindFramebuffer(GL_FRAMEBUFFER, host->defaultFramebuffer());
}

// The log adds its own "Wick: ": the renderer's lines carry no second one.
TEST(ShellRenderer, LogsItsSurfaceSizeAndItsEndUnderOnePrefix) {
    WK_REQUIRE_GL(host);
    // Starts before the renderer exists, so that lines from its creation are captured too.
    LogCapture log;
    RendererPtr r(WKES2Renderer::create(host, GL_DEPTH24_STENCIL8_OES, GL_RGBA8_OES, false, 0));
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->resizeFromHost());
    // The line about its end is written on destruction, so the renderer must go before the log is
    // counted.
    r.reset();
    glBindFramebuffer(GL_FRAMEBUFFER, host->defaultFramebuffer());
    const std::string size = std::to_string(host->width()) + "x" + std::to_string(host->height());
    EXPECT_EQ(log.countExactly("surface size: " + size), 1);
    EXPECT_EQ(log.count("deallocing <WKES2Renderer"), 1u);
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("Wick: wick:"), std::string::npos) << line;
    }
}

// With a depth-only format nothing may be attached at the stencil point, and the RGB565 colour
// sits in a renderbuffer whose format can be queried.
TEST(ShellRenderer, DepthOnlyFormatAndRGB565) {
    WK_REQUIRE_GL(host);
    RendererPtr r(WKES2Renderer::create(host, GL_DEPTH_COMPONENT24_OES, GL_RGB565, false, 0));
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->resizeFromHost());
    EXPECT_EQ(attachment(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_RENDERBUFFER);
    EXPECT_EQ(attachment(GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_NONE);
    GLint format = 0;
    glBindRenderbuffer(GL_RENDERBUFFER, r->colorRenderBuffer());
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
    EXPECT_EQ(format, GL_RGB565);
    // Depth testing works on the depth-only buffer.
    glClearColor(0, 0, 0, 1);
    // 0 is the nearest depth, so under GL_LESS the quad fails everywhere (0.5 < 0 is false) and
    // the pixel stays black. Without a working depth buffer the test would pass every fragment and
    // the pixel would be red.
    glClearDepthf(0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    drawQuad(1, 0, 0);  // at depth 0.5: behind the cleared 0
    glDisable(GL_DEPTH_TEST);
    glClearDepthf(1.0f);
    EXPECT_EQ(host->readPixel(5, 5), 0x000000FFu);
    r.reset();
    glBindFramebuffer(GL_FRAMEBUFFER, host->defaultFramebuffer());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(ShellRenderer, MultisamplingClampsSamplesAndResolves) {
    WK_REQUIRE_GL(host);
    // Asks for 64 samples so that the limit comes into play: where GL_MAX_SAMPLES is 8,
    // samplesToUse must be 8.
    RendererPtr r(WKES2Renderer::create(host, GL_DEPTH24_STENCIL8_OES, GL_RGBA8_OES, true, 64));
    ASSERT_NE(r, nullptr);
    GLint maxSamples = 0;
    glGetIntegerv(0x8D57 /* GL_MAX_SAMPLES */, &maxSamples);
    // A context that does not know this query raises an error and leaves maxSamples at 0. The
    // error is taken here so that the check at the end sees only later ones.
    glGetError();
    if (!r->isMultiSampling()) {
        // A context without multisample storage: off, with nothing to resolve.
        EXPECT_EQ(r->samplesToUse(), 0u);
        EXPECT_EQ(r->msaaFrameBuffer(), 0u);
        r.reset();
        glBindFramebuffer(GL_FRAMEBUFFER, host->defaultFramebuffer());
        GTEST_SKIP() << "no multisampling on this context";
    }
    EXPECT_EQ(r->samplesToUse(), static_cast<unsigned int>(maxSamples));
    EXPECT_NE(r->msaaFrameBuffer(), 0u);
    ASSERT_TRUE(r->resizeFromHost());
    const unsigned int first = r->msaaColorBuffer();
    const unsigned int depth = r->depthBuffer();
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(r->resizeFromHost());
    // Fails only if the old colour buffer is still alive beside a new one. Keeping the same name
    // passes, and so does deleting the old one.
    EXPECT_FALSE(glIsRenderbuffer(first) && r->msaaColorBuffer() != first);
    EXPECT_EQ(r->depthBuffer(), depth);

    r->bindForDrawing();
    glViewport(0, 0, host->width(), host->height());
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The resolve must leave the single-sample framebuffer bound, because glReadPixels cannot read
    // from a multisampled one.
    r->resolveMultisample();
    GLint fb = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
    EXPECT_EQ(static_cast<GLuint>(fb), r->defaultFrameBuffer());
    EXPECT_EQ(host->readPixel(3, 3), 0xFF0000FFu);
    r->bindForDrawing();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
    EXPECT_EQ(static_cast<GLuint>(fb), r->msaaFrameBuffer());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    r.reset();
    glBindFramebuffer(GL_FRAMEBUFFER, host->defaultFramebuffer());
}

TEST(ShellRenderer, DescriptionAndRefusals) {
    WK_REQUIRE_GL(host);
    EXPECT_EQ(WKES2Renderer::create(nullptr, 0, GL_RGBA8_OES, false, 0), nullptr);
    RendererPtr r(WKES2Renderer::create(host, 0, GL_RGBA8_OES, false, 0));
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->resizeFromHost());
    EXPECT_EQ(r->depthBuffer(), 0u);  // depth format 0: none
    char size[32];
    std::snprintf(size, sizeof(size), "%dx%d>", host->width(), host->height());
    // regex_match has to cover the whole string: eight upper-case hex digits, then any size. The
    // search below, for example for "256x256>", ties that size to the host's.
    EXPECT_TRUE(std::regex_match(r->description(), std::regex("<WKES2Renderer = [0-9A-F]{8} \\| size = [0-9]+x[0-9]+>")))
        << r->description();
    EXPECT_NE(r->description().find(size), std::string::npos);
    r.reset();
    glBindFramebuffer(GL_FRAMEBUFFER, host->defaultFramebuffer());
}
