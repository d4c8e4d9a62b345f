/*
 * Sets up and resizes the framebuffer that a view draws into: the window's own, or an offscreen
 * one whose colour lies in a BGRA texture or a renderbuffer, either with a multisample framebuffer
 * in front of it. create makes the GL names and resizeFromHost gives them storage, so a resize
 * must succeed before the first frame and follow each change of size. A frame then runs
 * bindForDrawing, the drawing, and resolveMultisample. Those two calls expect the context to be
 * current already, whereas setup, resize and destruction ask the host for it.
 */
#include "engine/platform/linux/WKES2Renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/WKLog.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/host/gl/GLHost.h"
#include "engine/render/wkGLStateCache.h"

namespace wick {

namespace {

// glGetError also reports errors raised before the named operation, since a flag stays set until
// it is read. The error is printed and cleared; the caller carries on.
void checkGLError(const char* operation, int line) {
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        std::printf("OpenGL error 0x%04X in %s %d\n", error, operation, line);
    }
}

// Multisample storage and the resolve blit are core from version 3.0.
bool contextHasMultisample() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    // "OpenGL ES 3.2" gives major 3 and passes; "OpenGL ES 2.0" gives 2 and fails. A string of
    // another form, or null, counts as no multisampling.
    return version && std::sscanf(version, "OpenGL ES %d", &major) == 1 && major >= 3;
}

// Whether the context can draw into a BGRA colour texture.
bool contextHasBGRATextures() {
    return wkglListsExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)),
                              "GL_EXT_texture_format_BGRA8888");
}

// Deletes a GL object that exists and zeroes its name.
void deleteFramebuffer(GLuint& name) {
    if (name) {
        glDeleteFramebuffers(1, &name);
        name = 0;
    }
}

void deleteRenderbuffer(GLuint& name) {
    if (name) {
        glDeleteRenderbuffers(1, &name);
        name = 0;
    }
}

}  // namespace

WKES2Renderer* WKES2Renderer::create(GLHost* host, unsigned int depthFormat, unsigned int pixelFormat,
                                     bool multiSampling, unsigned int requestedSamples) {
    WKES2Renderer* renderer = new WKES2Renderer();
    // A half-built renderer can simply be deleted: names not yet made are still 0 and the
    // destructor passes over them. On success the caller owns the result.
    if (!renderer->initWithHost(host, depthFormat, pixelFormat, multiSampling, requestedSamples)) {
        delete renderer;
        return nullptr;
    }
    return renderer;
}

// A GL name of 0 means "not made", which setup, resize and the destructor all test for.
WKES2Renderer::WKES2Renderer()
    : m_host(nullptr), m_defaultFramebuffer(0), m_colorRenderbuffer(0), m_depthBuffer(0), m_msaaFramebuffer(0),
      m_msaaColorbuffer(0), m_backingWidth(0), m_backingHeight(0), m_samplesToUse(0), m_multiSampling(false),
      m_depthFormat(0), m_pixelFormat(0), m_drawsToScreen(false), m_colorTexture(0) {}

bool WKES2Renderer::initWithHost(GLHost* host, unsigned int depthFormat, unsigned int pixelFormat,
                                 bool multiSampling, unsigned int requestedSamples) {
    if (!host || !host->makeCurrent()) {
        return false;
    }
    // Set only once the context is current, so the destructor of a renderer refused above makes no
    // GL calls.
    m_host = host;
    m_depthFormat = depthFormat;
    m_pixelFormat = pixelFormat;
    m_multiSampling = multiSampling;

    // A window's own framebuffer is drawn into as it is: a framebuffer of
    // our own would cost a full-frame copy into the window every frame.
    m_drawsToScreen = host->drawsToScreen();
    if (m_drawsToScreen) {
        // This name belongs to the host, which is why the destructor leaves it alone when drawing
        // to the screen.
        m_defaultFramebuffer = host->defaultFramebuffer();
        wkGLBindFramebuffer(GL_FRAMEBUFFER, m_defaultFramebuffer);
        if (m_multiSampling && !initMultisample(requestedSamples)) {
            return false;
        }
        checkGLError("WKES2Renderer::initWithHost", __LINE__);
        return true;
    }

    // A missing framebuffer object leaves nothing to draw into: the renderer
    // is refused instead of stopping the program.
    glGenFramebuffers(1, &m_defaultFramebuffer);
    if (!m_defaultFramebuffer) {
        WKLog("Can't create default frame buffer");
        return false;
    }
    wkGLBindFramebuffer(GL_FRAMEBUFFER, m_defaultFramebuffer);
    // 8-bit colour goes into a BGRA texture where the driver has one:
    // llvmpipe draws screen-aligned rectangles on a fast path only into
    // BGRA, the layout of a window's buffer, so a headless frame costs what
    // a window's costs. Read back as RGBA, the bytes are the same.
    if (m_pixelFormat == GL_RGBA8_OES && !multiSampling && contextHasBGRATextures()) {
        glGenTextures(1, &m_colorTexture);
    }
    // Also the way out when glGenTextures gave no name.
    if (!m_colorTexture) {
        glGenRenderbuffers(1, &m_colorRenderbuffer);
        if (!m_colorRenderbuffer) {
            WKLog("Can't create default render buffer");
            return false;
        }
        glBindRenderbuffer(GL_RENDERBUFFER, m_colorRenderbuffer);
        // Attached once, still without storage. The attachment holds when resizeFromHost specifies
        // new storage for the same renderbuffer.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorRenderbuffer);
    }

    if (m_multiSampling && !initMultisample(requestedSamples)) {
        return false;
    }
    checkGLError("WKES2Renderer::initWithHost", __LINE__);
    return true;
}

bool WKES2Renderer::initMultisample(unsigned int requestedSamples) {
    GLint maxSamples = 0;
    if (contextHasMultisample()) {
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    }
    // Requesting 16 where the limit is 8 gives 8; a context below 3.0 leaves the limit at 0 and
    // gives 0. The inner max keeps a negative limit from turning into a huge unsigned number.
    m_samplesToUse = std::min(requestedSamples, static_cast<unsigned int>(std::max(0, maxSamples)));
    // No samples is a success, not a failure: clearing the flag sends resize, bind and resolve
    // down their plain paths.
    if (m_samplesToUse == 0) {
        // Nothing to resolve: draw straight into the default framebuffer.
        m_multiSampling = false;
        return true;
    }
    glGenFramebuffers(1, &m_msaaFramebuffer);
    if (!m_msaaFramebuffer) {
        WKLog("Can't create default MSAA frame buffer");
        return false;
    }
    wkGLBindFramebuffer(GL_FRAMEBUFFER, m_msaaFramebuffer);
    return true;
}

WKES2Renderer::~WKES2Renderer() {
    WKLog("deallocing %s", description().c_str());
    // GL names mean something only in their own context, so without it nothing is deleted.
    if (!m_host || !m_host->makeCurrent()) {
        return;
    }
    if (!m_drawsToScreen) {
        deleteFramebuffer(m_defaultFramebuffer);
    }
    deleteRenderbuffer(m_colorRenderbuffer);
    if (m_colorTexture) {
        wkGLDeleteTexture(m_colorTexture);
        m_colorTexture = 0;
    }
    deleteRenderbuffer(m_depthBuffer);
    deleteRenderbuffer(m_msaaColorbuffer);
    deleteFramebuffer(m_msaaFramebuffer);
}

bool WKES2Renderer::resizeFromHost() {
    if (!m_host->makeCurrent()) {
        WKLog("failed to call context");
    }
    // The colour attachment below goes to whichever framebuffer is bound, and the last frame or
    // resize may have left the multisample one bound.
    wkGLBindFramebuffer(GL_FRAMEBUFFER, m_defaultFramebuffer);
    if (m_drawsToScreen) {
        // The window's framebuffer follows the window by itself, with the
        // depth and stencil the window was made with.
        m_backingWidth = m_host->width();
        m_backingHeight = m_host->height();
    } else if (m_colorTexture) {
        m_backingWidth = m_host->width();
        m_backingHeight = m_host->height();
        wkGLBindTexture2D(m_colorTexture);
        // The default minifying filter expects mipmaps, and this texture has a single level.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // The null pointer reserves storage without filling it; the old contents are gone after a
        // resize.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, m_backingWidth, m_backingHeight, 0, GL_BGRA_EXT,
                     GL_UNSIGNED_BYTE, nullptr);
        // Unbound before it becomes the target, so that a later draw does not sample the texture
        // it is writing to.
        wkGLBindTexture2D(0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colorTexture, 0);
    } else {
        // The drawable's storage: the host's size in the colour format.
        glBindRenderbuffer(GL_RENDERBUFFER, m_colorRenderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, m_pixelFormat, m_host->width(), m_host->height());
        // The size is read back from the driver, and the multisample and depth buffers below are
        // made to that size so that they match the colour buffer.
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &m_backingWidth);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &m_backingHeight);
    }
    WKLog("surface size: %dx%d", m_backingWidth, m_backingHeight);

    if (m_multiSampling) {
        // The multisample colour buffer is made anew at each resize; on the first one the name is
        // 0 and there is nothing to delete.
        deleteRenderbuffer(m_msaaColorbuffer);
        // Stays bound to the end of the method, so the depth buffer and the final status check
        // below apply to this framebuffer and not to the resolve target.
        wkGLBindFramebuffer(GL_FRAMEBUFFER, m_msaaFramebuffer);
        glGenRenderbuffers(1, &m_msaaColorbuffer);
        if (!m_msaaColorbuffer) {
            WKLog("Can't create MSAA color buffer");
            return false;
        }
        glBindRenderbuffer(GL_RENDERBUFFER, m_msaaColorbuffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(m_samplesToUse), m_pixelFormat,
                                         m_backingWidth, m_backingHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_msaaColorbuffer);
        GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            WKLog("Failed to make complete framebuffer object 0x%X", status);
            return false;
        }
    }
    checkGLError("WKES2Renderer::resizeFromHost", __LINE__);

    // A window's framebuffer has its own depth; only a multisample one needs
    // a buffer of ours.
    if (m_depthFormat && (!m_drawsToScreen || m_multiSampling)) {
        // Unlike the multisample colour buffer, the depth buffer keeps its name over resizes and
        // only gets new storage.
        if (!m_depthBuffer) {
            glGenRenderbuffers(1, &m_depthBuffer);
            if (!m_depthBuffer) {
                WKLog("Can't create depth buffer");
                return false;
            }
        }
        glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
        if (m_multiSampling) {
            // The sample count must equal the colour buffer's, or the framebuffer is incomplete.
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(m_samplesToUse), m_depthFormat,
                                             m_backingWidth, m_backingHeight);
        } else {
            glRenderbufferStorage(GL_RENDERBUFFER, m_depthFormat, m_backingWidth, m_backingHeight);
        }
        // A packed depth and stencil format passes both tests and attaches the one buffer twice;
        // GL_STENCIL_INDEX8 attaches as stencil only, and a pure depth format as depth only.
        if (m_depthFormat != GL_STENCIL_INDEX8) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
        }
        if (m_depthFormat == GL_DEPTH24_STENCIL8_OES || m_depthFormat == GL_STENCIL_INDEX8) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, m_colorRenderbuffer);
    }
    checkGLError("WKES2Renderer::resizeFromHost", __LINE__);
    if (m_drawsToScreen && !m_multiSampling) {
        return true;  // the window system's framebuffer is complete by definition
    }

    // Checks the framebuffer still bound: the multisample one when there is one, else the
    // offscreen one.
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        WKLog("Failed to make complete framebuffer object 0x%X", status);
        return false;
    }
    return true;
}

void WKES2Renderer::resolveMultisample() {
    if (!m_multiSampling) {
        return;
    }
    wkGLBindFramebuffer(GL_READ_FRAMEBUFFER, m_msaaFramebuffer);
    wkGLBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_defaultFramebuffer);
    // A multisample resolve needs equal rectangles on both sides, so it cannot scale. Only colour
    // is copied; depth and stencil stay behind in the multisample framebuffer.
    glBlitFramebuffer(0, 0, m_backingWidth, m_backingHeight, 0, 0, m_backingWidth, m_backingHeight,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Binds both the read and the draw target, so whatever reads the frame next gets the resolved
    // pixels. The next frame must call bindForDrawing again, or it would draw past the multisample
    // buffer.
    wkGLBindFramebuffer(GL_FRAMEBUFFER, m_defaultFramebuffer);
}

void WKES2Renderer::bindForDrawing() {
    wkGLBindFramebuffer(GL_FRAMEBUFFER, m_multiSampling ? m_msaaFramebuffer : m_defaultFramebuffer);
}

// In pixels, and 0 x 0 until the first resizeFromHost.
WKSize WKES2Renderer::backingSize() const {
    return WKSize(static_cast<float>(m_backingWidth), static_cast<float>(m_backingHeight));
}

std::string WKES2Renderer::description() const {
    char text[96];
    // Shows the low 32 bits of the address: 0x7F0012345678 prints as 12345678. Even with two sizes
    // of 11 characters the text is 59 long and fits the buffer.
    std::snprintf(text, sizeof(text), "<WKES2Renderer = %08X | size = %ix%i>",
                  static_cast<unsigned int>(reinterpret_cast<uintptr_t>(this)), m_backingWidth, m_backingHeight);
    return text;
}

}  // namespace wick
