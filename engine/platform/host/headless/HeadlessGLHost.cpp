#include "engine/platform/host/headless/HeadlessGLHost.h"

#include <cstring>

#include "engine/base/WKLog.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/host/headless/HeadlessContext.h"

namespace wick {

std::unique_ptr<HeadlessGLHost> HeadlessGLHost::create(int width, int height, int depthBits, int stencilBits) {
    std::unique_ptr<HeadlessGLHost> host(new HeadlessGLHost(width, height));
    if (!host->init(depthBits, stencilBits)) {
        return nullptr;
    }
    return host;
}

HeadlessGLHost::HeadlessGLHost(int width, int height)
    : m_width(width), m_height(height), m_display(nullptr), m_context(nullptr),
      m_surface(nullptr), m_framebuffer(0), m_colorRenderbuffer(0), m_colorTexture(0), m_depthRenderbuffer(0),
      m_depthFormat(0), m_fullscreen(false), m_windowedWidth(width), m_windowedHeight(height),
      m_desktopWidth(kDesktopWidth), m_desktopHeight(kDesktopHeight),
      m_presentCount(0), m_readBackCount(0), m_frameRead(true),
      m_framebufferNamed(false), m_presentedFramebuffer(0) {}

// The renderbuffer format with at least the bits asked for, the fewest that
// do (0 for none); false when no format has them.
static bool depthStencilFormat(int depthBits, int stencilBits, GLenum* format) {
    if (depthBits < 0 || depthBits > 24 || stencilBits < 0 || stencilBits > 8) {
        return false;
    }
    if (stencilBits > 0) {
        *format = depthBits > 0 ? GL_DEPTH24_STENCIL8_OES : GL_STENCIL_INDEX8;
    } else if (depthBits > 16) {
        *format = GL_DEPTH_COMPONENT24_OES;
    } else {
        *format = depthBits > 0 ? GL_DEPTH_COMPONENT16 : 0;
    }
    return true;
}

bool HeadlessGLHost::init(int depthBits, int stencilBits) {
    if (m_width <= 0 || m_height <= 0) {
        WKLog("HeadlessGLHost: invalid size %dx%d", m_width, m_height);
        return false;
    }
    GLenum depthFormat = 0;
    if (!depthStencilFormat(depthBits, stencilBits, &depthFormat)) {
        WKLog("HeadlessGLHost: no buffer has %d depth and %d stencil bits (at most 24 and 8)", depthBits,
              stencilBits);
        return false;
    }
    if (!HeadlessContext::create(&m_display, &m_context, &m_surface)) {
        return false;
    }
    if (!makeCurrent()) {
        WKLog("HeadlessGLHost: cannot make the context current");
        return false;
    }
    // Array objects and buffer mapping are used where the context has them.
    wkglLoadExtensions(HeadlessContext::procAddress);

    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    // A BGRA colour texture where the driver has one: llvmpipe draws
    // screen-aligned rectangles on a fast path only into BGRA, the layout of
    // a window's buffer, so frames cost what a window's cost. Read back as
    // RGBA, the bytes are the same.
    if (wkglListsExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_EXT_texture_format_BGRA8888")) {
        GLint unit = 0;
        GLint bound = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glGenTextures(1, &m_colorTexture);
        glBindTexture(GL_TEXTURE_2D, m_colorTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, m_width, m_height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colorTexture, 0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        glActiveTexture(static_cast<GLenum>(unit));
    }
    if (!m_colorTexture || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glGenRenderbuffers(1, &m_colorRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_colorRenderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, m_width, m_height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorRenderbuffer);
    }
    // Only the buffers asked for: clearing a depth and stencil buffer that
    // nothing draws with costs a software rasteriser a tenth of a frame, and
    // with a depth buffer attached it leaves its fast path for
    // screen-aligned rectangles.
    m_depthFormat = depthFormat;
    if (depthFormat != 0) {
        glGenRenderbuffers(1, &m_depthRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depthRenderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, m_width, m_height);
        if (depthBits > 0) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthRenderbuffer);
        }
        if (stencilBits > 0) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthRenderbuffer);
        }
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        WKLog("HeadlessGLHost: offscreen framebuffer incomplete (0x%x)", status);
        return false;
    }
    glViewport(0, 0, m_width, m_height);
    return true;
}

HeadlessGLHost::~HeadlessGLHost() {
    if (!m_display) {
        return;
    }
    if (m_context && makeCurrent()) {
        // Sprites still held back are this context's: drawn now, not in the
        // next context made current.
        wkGLFlushPendingDraws();
        if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
        if (m_colorRenderbuffer) glDeleteRenderbuffers(1, &m_colorRenderbuffer);
        if (m_colorTexture) glDeleteTextures(1, &m_colorTexture);
        if (m_depthRenderbuffer) glDeleteRenderbuffers(1, &m_depthRenderbuffer);
    }
    if (s_lastCurrent == this) {
        s_lastCurrent = nullptr;
    }
    HeadlessContext::destroy(m_display, m_context, m_surface);
}

bool HeadlessGLHost::isCurrent() const {
    return s_lastCurrent == this && HeadlessContext::isCurrent(m_display, m_context, m_surface);
}

bool HeadlessGLHost::makeCurrent() {
    // The frame loop asks every frame; a switch to the context that is
    // already current still costs the driver a flush. Another host taking
    // the thread (even through GLX) leaves the last-current mark or EGL's
    // own current context changed, so the switch then happens.
    if (m_context && isCurrent()) {
        return true;
    }
    // Sprites held back belong to the context current until now: drawn
    // after the switch they would land in this one, with names of the other.
    wkGLFlushPendingDraws();
    if (!HeadlessContext::makeCurrent(m_display, m_context, m_surface)) {
        return false;
    }
    s_lastCurrent = this;
    return true;
}

bool HeadlessGLHost::presentFrom(unsigned int framebuffer) {
    const bool shown = present();
    m_framebufferNamed = true;
    m_presentedFramebuffer = framebuffer;
    return shown;
}

bool HeadlessGLHost::present() {
    m_frameRead = false;
    m_framebufferNamed = false;
    // What a window's swap does: the frame is finished before the next one
    // starts. Only flushed, the software rasteriser keeps frames in flight
    // and frees what they hold (textures deleted meanwhile among it) only
    // when something waits, so a long headless run grows its heap by
    // megabytes; waiting here costs the thread no CPU.
    glFinish();
    ++m_presentCount;
    return true;
}

const std::vector<uint8_t>& HeadlessGLHost::lastFrame() {
    if (!m_frameRead) {
        readBack();
    }
    return m_lastFrame;
}

void HeadlessGLHost::readBack() {
    GLHost* previous = s_lastCurrent;
    const bool switched = !isCurrent();
    if (switched && !makeCurrent()) {
        return;
    }
    m_frameRead = true;
    // Without a name, the frame is in the framebuffer bound now: nothing
    // rebinds it between frames. A named one is bound for the read and the
    // binding put back; asking for the binding here, on a read, and not at
    // every present spares the frame loop a GL round trip.
    GLint bound = 0;
    if (m_framebufferNamed) {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        if (static_cast<GLuint>(bound) != m_presentedFramebuffer) {
            glBindFramebuffer(GL_FRAMEBUFFER, m_presentedFramebuffer);
        }
    }
    // The same buffer every time: a fresh frame-sized one per read
    // (allocated, cleared, freed) costs more than the drawing.
    m_lastFrame.resize(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4u);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, m_lastFrame.data());
    if (m_framebufferNamed && static_cast<GLuint>(bound) != m_presentedFramebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    }
    ++m_readBackCount;
    if (switched && previous && previous != this) {
        previous->makeCurrent();
    }
}

bool HeadlessGLHost::resizeSurface(int width, int height) {
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) {
        WKLog("HeadlessGLHost: invalid size %dx%d", width, height);
        return false;
    }
    if (width == m_width && height == m_height) {
        return true;
    }
    GLHost* previous = s_lastCurrent;
    const bool switched = !isCurrent();
    if (switched && !makeCurrent()) {
        return false;
    }
    m_width = width;
    m_height = height;
    ++m_resizeCount;
    // The bindings the engine's state cache believes in are put back.
    GLint unit = 0, texture = 0, renderbuffer = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
    if (m_colorTexture) {
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glBindTexture(GL_TEXTURE_2D, m_colorTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, m_width, m_height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(unit));
    }
    if (m_colorRenderbuffer) {
        glBindRenderbuffer(GL_RENDERBUFFER, m_colorRenderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, m_width, m_height);
    }
    if (m_depthRenderbuffer) {
        glBindRenderbuffer(GL_RENDERBUFFER, m_depthRenderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, m_depthFormat, m_width, m_height);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(renderbuffer));
    // The frame presented before is of the old size.
    m_lastFrame.clear();
    m_frameRead = true;
    if (switched && previous && previous != this) {
        previous->makeCurrent();
    }
    return true;
}

bool HeadlessGLHost::setFullscreen(bool fullscreen) {
    if (fullscreen == m_fullscreen) {
        return true;
    }
    if (fullscreen) {
        m_windowedWidth = m_width;
        m_windowedHeight = m_height;
    }
    if (!resizeSurface(fullscreen ? m_desktopWidth : m_windowedWidth, fullscreen ? m_desktopHeight : m_windowedHeight)) {
        return false;
    }
    m_fullscreen = fullscreen;
    return true;
}

void HeadlessGLHost::setDesktopSize(int width, int height) {
    if (width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide) {
        m_desktopWidth = width;
        m_desktopHeight = height;
    }
}

bool HeadlessGLHost::shownFrame(std::vector<uint8_t>* rgba, int* width, int* height) {
    if (lastFrame().empty()) {
        return false;
    }
    *rgba = m_lastFrame;
    *width = m_width;
    *height = m_height;
    return true;
}

bool HeadlessGLHost::saveLastFrame(const std::string& path) {
    if (lastFrame().empty()) {
        return false;
    }
    return wkSavePixelsAsPNG(path, m_lastFrame.data(), m_width, m_height);
}

bool HeadlessGLHost::setTitle(const char* title) {
    m_title = title ? title : "";
    return true;
}

bool HeadlessGLHost::setIcon(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) {
        return false;
    }
    m_iconWidth = width;
    m_iconHeight = height;
    return true;
}

bool HeadlessGLHost::setVsync(bool vsync) {
    m_vsync = vsync;
    return true;
}

}  // namespace wick
