#include "engine/platform/host/headless/HeadlessGLHost.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

#include "engine/base/WKLog.h"
#include "engine/platform/WKGL.h"

namespace wick {

static void* eglLoader(const char* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

static bool hasExtension(const char* list, const char* name) {
    if (!list) {
        return false;
    }
    size_t len = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name)) {
        if ((p == list || p[-1] == ' ') && (p[len] == ' ' || p[len] == '\0')) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<HeadlessGLHost> HeadlessGLHost::create(int width, int height, int depthBits, int stencilBits) {
    std::unique_ptr<HeadlessGLHost> host(new HeadlessGLHost(width, height));
    if (!host->init(depthBits, stencilBits)) {
        return nullptr;
    }
    return host;
}

HeadlessGLHost::HeadlessGLHost(int width, int height)
    : m_width(width), m_height(height), m_display(EGL_NO_DISPLAY), m_context(EGL_NO_CONTEXT),
      m_surface(EGL_NO_SURFACE), m_framebuffer(0), m_colorRenderbuffer(0), m_colorTexture(0), m_depthRenderbuffer(0),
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
    EGLDisplay display = EGL_NO_DISPLAY;
    bool surfaceless = false;
    const char* clientExts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (hasExtension(clientExts, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, nullptr, nullptr);
            surfaceless = display != EGL_NO_DISPLAY;
        }
    }
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        surfaceless = false;
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
            WKLog("HeadlessGLHost: no EGL display (error 0x%x)", eglGetError());
            return false;
        }
    }
    m_display = display;
    eglBindAPI(EGL_OPENGL_ES_API);

    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint numConfigs = 0;
    if (!eglChooseConfig(display, configAttribs, &config, 1, &numConfigs) || numConfigs < 1) {
        // Surfaceless displays may offer configs without pbuffer support; the
        // context draws into its own framebuffer anyway.
        const EGLint anyAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
        if (!eglChooseConfig(display, anyAttribs, &config, 1, &numConfigs) || numConfigs < 1) {
            WKLog("HeadlessGLHost: no GLES2 config (error 0x%x)", eglGetError());
            return false;
        }
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        WKLog("HeadlessGLHost: cannot create a GLES2 context (error 0x%x)", eglGetError());
        return false;
    }
    m_context = context;
    if (!surfaceless) {
        const EGLint pbufferAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        m_surface = eglCreatePbufferSurface(display, config, pbufferAttribs);
    }
    if (!makeCurrent()) {
        WKLog("HeadlessGLHost: cannot make the context current (error 0x%x)", eglGetError());
        return false;
    }
    // Array objects and buffer mapping are used where the context has them.
    wkglLoadExtensions(eglLoader);

    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    // A BGRA colour texture where the driver has one: llvmpipe draws
    // screen-aligned rectangles on a fast path only into BGRA, the layout of
    // a window's buffer, so frames cost what a window's cost. Read back as
    // RGBA, the bytes are the same.
    if (hasExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_EXT_texture_format_BGRA8888")) {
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
    if (m_display == EGL_NO_DISPLAY) {
        return;
    }
    if (m_context != EGL_NO_CONTEXT && makeCurrent()) {
        // Sprites still held back are this context's: drawn now, not in the
        // next context made current.
        wkGLFlushPendingDraws();
        if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
        if (m_colorRenderbuffer) glDeleteRenderbuffers(1, &m_colorRenderbuffer);
        if (m_colorTexture) glDeleteTextures(1, &m_colorTexture);
        if (m_depthRenderbuffer) glDeleteRenderbuffers(1, &m_depthRenderbuffer);
    }
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (s_lastCurrent == this) {
        s_lastCurrent = nullptr;
    }
    if (m_surface != EGL_NO_SURFACE) eglDestroySurface(m_display, m_surface);
    if (m_context != EGL_NO_CONTEXT) eglDestroyContext(m_display, m_context);
    // The display is left initialised: EGL displays are process-wide and
    // terminating one under a later host of the same process would break it.
}

bool HeadlessGLHost::isCurrent() const {
    return s_lastCurrent == this && eglGetCurrentContext() == static_cast<EGLContext>(m_context) &&
           eglGetCurrentDisplay() == static_cast<EGLDisplay>(m_display) &&
           eglGetCurrentSurface(EGL_DRAW) == static_cast<EGLSurface>(m_surface);
}

bool HeadlessGLHost::makeCurrent() {
    // The frame loop asks every frame; a switch to the context that is
    // already current still costs the driver a flush. Another host taking
    // the thread (even through GLX) leaves the last-current mark or EGL's
    // own current context changed, so the switch then happens.
    if (m_context != EGL_NO_CONTEXT && isCurrent()) {
        return true;
    }
    // Sprites held back belong to the context current until now: drawn
    // after the switch they would land in this one, with names of the other.
    wkGLFlushPendingDraws();
    if (eglMakeCurrent(m_display, m_surface, m_surface, m_context) != EGL_TRUE) {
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
