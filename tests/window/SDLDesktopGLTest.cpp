#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/platform/WKGL.h"
#include "engine/platform/host/sdl/SDLGLHost.h"
#include "engine/render/WKGLProgram.h"
#include "engine/render/wkShaders.h"

using namespace wick;

// The desktop GL path of the SDL host: what Windows takes where no GL ES
// context is offered, asked for here by WICK_GL_CONTEXT=desktop. Each test
// must run in its own process (ctest runs them so): a process that has made
// a GL ES context keeps its GL library.
namespace {

const int kW = 96;
const int kH = 64;

std::unique_ptr<SDLGLHost> desktopHost() {
    setenv("WICK_GL_CONTEXT", "desktop", 1);
    std::unique_ptr<SDLGLHost> host = SDLGLHost::create("wick desktop GL", kW, kH);
    unsetenv("WICK_GL_CONTEXT");
    return host;
}

}  // namespace

// The engine's own ES 2.0 shaders (with their precision statements) compile
// and link on the desktop context and draw what they draw on GL ES; the
// host's present program brings an offscreen picture into the window.
TEST(SDLDesktopGL, EngineShadersDrawAndOffscreenReachesTheWindow) {
    if (!std::getenv("DISPLAY")) {
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    }
    std::unique_ptr<SDLGLHost> host = desktopHost();
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(host->makeCurrent());
    EXPECT_TRUE(host->usesDesktopGL());
    EXPECT_TRUE(wkglDesktopContext());
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_NE(std::strncmp(version, "OpenGL ES", 9), 0) << version;

    WKGLProgram* program = new WKGLProgram();
    ASSERT_TRUE(program->initWithVertexShaderByteArray(wkPositionColor_vert, wkPositionColor_frag));
    program->addAttribute(kWKAttributeNamePosition, 0);
    program->addAttribute(kWKAttributeNameColor, 1);
    ASSERT_TRUE(program->link());
    program->use();
    const GLfloat identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(program->getProgram(), "WK_MVPMatrix"), 1, GL_FALSE, identity);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kW, kH);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // A triangle over the left half only: (-1,-1) (0,-1) (0,1) covers the
    // lower-left corner region, not the right edge.
    // Four floats of place, then four of colour, a vertex.
    const GLfloat vertices[] = {-1.0f, -1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, -1.0f, 0.0f, 1.0f,
                                0.0f,  0.0f,  1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f};
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(GLfloat), nullptr);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(GLfloat), reinterpret_cast<void*>(4 * sizeof(GLfloat)));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    EXPECT_EQ(host->readPixel(2, 2), 0x0000FFFFu);
    EXPECT_EQ(host->readPixel(kW - 2, kH / 2), 0x000000FFu);
    program->release();

    // Points take their size from the vertex stage, as on GL ES.
    WKGLProgram* points = new WKGLProgram();
    ASSERT_TRUE(points->initWithVertexShaderByteArray(
        "attribute vec4 a_position;\nvoid main() { gl_Position = a_position; gl_PointSize = 9.0; }\n",
        "precision lowp float;\nvoid main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n"));
    points->addAttribute(kWKAttributeNamePosition, 0);
    ASSERT_TRUE(points->link());
    points->use();
    const GLfloat centre[] = {0.5f, 0.0f, 0.0f, 1.0f};
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof centre, centre, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_POINTS, 0, 1);
    glDisableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    EXPECT_EQ(host->readPixel(kW * 3 / 4 + 3, kH / 2 + 3), 0xFF0000FFu);
    points->release();
    glUseProgram(0);

    GLuint fbo = 0, rb = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, 16, 8);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, 16, 8);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(host->drawBoundFramebufferIntoWindow());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(host->readPixel(kW / 2, kH / 2) & 0xFFFFFF00u, 0x00FF0000u);
    EXPECT_TRUE(host->present());
    glDeleteRenderbuffers(1, &rb);
    glDeleteFramebuffers(1, &fbo);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
