#include "engine/platform/host/sdl/SDLGLHost.h"

#include <SDL.h>
#ifdef _WIN32
// Windows has no EGL: every context is SDL's own (WGL), so the checks below
// for a context made through EGL (the headless host's on Linux) find none.
typedef void* EGLContext;
typedef void* EGLDisplay;
typedef void* EGLSurface;
#define EGL_NO_CONTEXT nullptr
#define EGL_NO_SURFACE nullptr
static EGLContext eglGetCurrentContext() { return EGL_NO_CONTEXT; }
static EGLDisplay eglGetCurrentDisplay() { return nullptr; }
static unsigned int eglMakeCurrent(EGLDisplay, EGLSurface, EGLSurface, EGLContext) { return 0; }
#else
#include <EGL/egl.h>
#endif

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/WKLog.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/WKGLFeatures.h"
#include "engine/platform/host/sdl/SDLInputMap.h"

namespace wick {

// The mouse takes a device identity no touch device can have.
static const int64_t kMouseDevice = INT64_MIN;

static void* sdlLoader(const char* name) { return SDL_GL_GetProcAddress(name); }

std::unique_ptr<SDLGLHost> SDLGLHost::create(const char* title, int width, int height, bool resizable, int depthBits,
                                             int stencilBits) {
    std::unique_ptr<SDLGLHost> host(new SDLGLHost());
    if (!host->init(title ? title : "", width, height, resizable, depthBits, stencilBits)) {
        return nullptr;
    }
    return host;
}

SDLGLHost::SDLGLHost()
    : m_window(nullptr), m_context(nullptr), m_usesEGL(false), m_desktopGL(false), m_glxGetCurrentContext(nullptr), m_textInput(false), m_active(true),
      m_background(false), m_resolveProgram(0), m_resolveTexture(0), m_resolveBuffer(0), m_resolveVertexArray(0),
      m_resolveTextureWidth(0), m_resolveTextureHeight(0), m_keepFrames(false), m_lastFrameWidth(0),
      m_lastFrameHeight(0) {
    for (int i = 0; i < SDLTouchIdMap::kCapacity; ++i) {
        m_lastX[i] = m_lastY[i] = 0.0f;
        m_pads[i] = nullptr;
    }
}

namespace {

// GL ES 2.0, or a desktop compatibility context of any version (which runs
// the engine's ES 2.0 shaders as GLSL 1.30, see WKGLProgram).
void setContextAttributes(int depthBits, int stencilBits, bool desktop) {
    SDL_GL_ResetAttributes();
    if (!desktop) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// Whether this process has loaded SDL's GL library. It is loaded once and
// kept: the last window's destruction would otherwise unload the driver
// under anything else still using GL in this process.
bool s_glLoaded = false;
// Whether the windows of this process have been taking GLX.
bool s_glxInUse = false;

// Loads the GL library with the context attributes already set. On X11 SDL
// then takes GLX when the server offers GLX_EXT_create_context_es2_profile
// (with software rendering GLX hands frames over in shared memory, EGL
// through the X socket) and EGL otherwise. A display without GLX fails the
// GLX load: SDL takes the hint that forces EGL only when its video starts,
// so video is started again with it.
// SDL's own SIGINT and SIGTERM handlers only queue a quit event, which a
// program blocked on a display that stopped answering never reads, and they
// stay for a second signal, so nothing would end it. The launcher hears the
// signals itself (HeadlessQuitSignals), as headless. Read when SDL's events
// start: set before every start of SDL here.
void leaveSignalsAlone() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

bool loadGLLibrary(int depthBits, int stencilBits, bool desktop) {
    if (s_glLoaded) {
        return true;
    }
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        WKLog("SDLGLHost: no GL library through GLX (%s); trying EGL", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            WKLog("SDLGLHost: no video (%s)", SDL_GetError());
            return false;
        }
        setContextAttributes(depthBits, stencilBits, desktop);
        if (SDL_GL_LoadLibrary(nullptr) != 0) {
            WKLog("SDLGLHost: no GL library (%s)", SDL_GetError());
            return false;
        }
    }
    s_glLoaded = true;
    return true;
}

}  // namespace

bool SDLGLHost::init(const char* title, int width, int height, bool resizable, int depthBits, int stencilBits) {
    if (width <= 0 || height <= 0) {
        WKLog("SDLGLHost: invalid size %dx%d", width, height);
        return false;
    }
    leaveSignalsAlone();
    // Windows sizes windows in pixels and stretches a program that does not
    // say it knows each monitor's density: blurred on a 150 % screen. With
    // SDL's scaled coordinates the process is per-monitor aware, the window
    // is sized in points and its drawable is the monitor's pixels, as the
    // view expects on every system (other systems ignore the hint). Read
    // when SDL's video starts.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "1");
    // Each pointer is reported once: mouse as mouse, fingers as fingers.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Mesa cannot give a direct GLX context in a process that already has an
    // EGL one (the headless host's): even SDL's probe of the GLX extensions
    // then fails in the X server. Once EGL is in use, windows take EGL too;
    // SDL reads that choice only when its video starts.
    if (!s_glLoaded && (s_lastCurrent || eglGetCurrentContext() != EGL_NO_CONTEXT)) {
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    if (s_glxInUse && (s_lastCurrent || eglGetCurrentContext() != EGL_NO_CONTEXT)) {
        WKLog("SDLGLHost: windows of this process use GLX and an EGL context exists since; "
              "Mesa cannot make another GLX context now");
        return false;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        WKLog("SDLGLHost: no video (%s)", SDL_GetError());
        return false;
    }
    // The window's framebuffer is the one the view draws into: it gets the
    // depth and stencil the view asks for. WICK_GL_CONTEXT=desktop asks for
    // desktop GL from the start.
    const char* kind = std::getenv("WICK_GL_CONTEXT");
    m_desktopGL = kind && std::strcmp(kind, "desktop") == 0;
    setContextAttributes(depthBits, stencilBits, m_desktopGL);
    if (!loadGLLibrary(depthBits, stencilBits, m_desktopGL)) {
        return false;
    }

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (resizable ? static_cast<Uint32>(SDL_WINDOW_RESIZABLE) : 0u);
    m_window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, flags);
    m_context = m_window ? SDL_GL_CreateContext(m_window) : nullptr;
    // The window and its context made again, with the GL library loaded
    // anew for the given kind of context.
    auto reopen = [&](bool desktop) {
        if (m_window) {
            SDL_DestroyWindow(m_window);
        }
        m_window = nullptr;
        m_context = nullptr;
        SDL_GL_UnloadLibrary();
        s_glLoaded = false;
        setContextAttributes(depthBits, stencilBits, desktop);
        if (!loadGLLibrary(depthBits, stencilBits, desktop)) {
            return false;
        }
        m_window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, flags);
        m_context = m_window ? SDL_GL_CreateContext(m_window) : nullptr;
        return true;
    };
    if (m_window && !m_context) {
        // GLX offered the library but not the context: EGL may still.
        WKLog("SDLGLHost: no GLES2 context through GLX (%s); trying EGL", SDL_GetError());
        SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
        if (!reopen(m_desktopGL)) {
            return false;
        }
    }
    if ((!m_window || !m_context) && !m_desktopGL) {
        // No GL ES at all (Windows without ANGLE, where SDL finds no ES
        // library): the same drawing on a desktop GL context.
        WKLog("SDLGLHost: no GL ES context (%s); taking desktop GL", SDL_GetError());
        m_desktopGL = true;
        SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "0");
        if (!reopen(true)) {
            return false;
        }
    }
    if (!m_window) {
        WKLog("SDLGLHost: cannot open a window (%s)", SDL_GetError());
        return false;
    }
    if (!m_context) {
        WKLog("SDLGLHost: cannot create a GLES2 context (%s)", SDL_GetError());
        return false;
    }
    // SDL makes a new context current; EGL knows its own.
    m_usesEGL = eglGetCurrentContext() == static_cast<EGLContext>(m_context);
    if (!m_usesEGL) {
        m_glxGetCurrentContext = reinterpret_cast<void* (*)()>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
    }
    s_glxInUse = !m_usesEGL;
    WKLog("SDLGLHost: %s context through %s", m_desktopGL ? "desktop GL" : "GL ES", m_usesEGL ? "EGL" : "GLX");
    if (!makeCurrent()) {
        WKLog("SDLGLHost: cannot make the context current (%s)", SDL_GetError());
        return false;
    }
    if (m_desktopGL) {
        // What GL ES does always: points take their size from the vertex
        // stage and have gl_PointCoord.
        glEnable(0x8642 /* GL_VERTEX_PROGRAM_POINT_SIZE */);
        glEnable(0x8861 /* GL_POINT_SPRITE */);
        glGetError();
    }
    // The frame driver paces frames by its own clock.
    SDL_GL_SetSwapInterval(0);
    // Array objects and buffer mapping are used where the context has them.
    wkglLoadExtensions(sdlLoader);
    // The keyboard is closed until the engine opens it.
    SDL_StopTextInput();
    // Pads present now arrive as device-added events at the first pump.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        WKLog("SDLGLHost: no game controllers (%s)", SDL_GetError());
    }
    glViewport(0, 0, this->width(), this->height());
    return true;
}

SDLGLHost::~SDLGLHost() {
    if (m_context && makeCurrent()) {
        // Sprites still held back are this context's: drawn now, not in the
        // next context made current.
        wkGLFlushPendingDraws();
        if (m_resolveProgram) glDeleteProgram(m_resolveProgram);
        if (m_resolveTexture) glDeleteTextures(1, &m_resolveTexture);
        if (m_resolveBuffer) glDeleteBuffers(1, &m_resolveBuffer);
        if (m_resolveVertexArray) glDeleteVertexArraysOES(1, &m_resolveVertexArray);
    }
    if (m_context) {
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
    }
    if (s_lastCurrent == this) {
        s_lastCurrent = nullptr;
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
    }
    if (m_textInput) {
        SDL_StopTextInput();
    }
    for (void* cursor : m_cursors) {
        if (cursor) {
            SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor));
        }
    }
    if (m_imageCursor) {
        SDL_FreeCursor(static_cast<SDL_Cursor*>(m_imageCursor));
    }
    for (void* pad : m_pads) {
        if (pad) {
            SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
        }
    }
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // SDL's video stays up for the rest of the process: quitting it unloads
    // the X libraries it opened, and a later window would load them afresh
    // while Mesa's EGL may still hold state from the first.
}

bool SDLGLHost::makeCurrent() {
    if (!m_context) {
        return false;
    }
    // SDL skips the switch when it believes its context is still current;
    // another host (the headless one, through EGL) may have made its own
    // current since, or released it.
    if (s_lastCurrent != this) {
        // Sprites held back belong to the context current until now: drawn
        // after the switch they would land in this one, with names of the
        // other.
        wkGLFlushPendingDraws();
        if (!m_usesEGL) {
            // EGL and GLX each keep their own current context: the EGL one
            // is let go, and GLX is told to start over, or it would skip the
            // switch too.
            if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
                eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            }
            SDL_GL_MakeCurrent(m_window, nullptr);
        } else if (eglGetCurrentContext() != static_cast<EGLContext>(m_context)) {
            SDL_GL_MakeCurrent(m_window, nullptr);
        }
    } else if (m_glxGetCurrentContext && m_glxGetCurrentContext() != m_context) {
        SDL_GL_MakeCurrent(m_window, nullptr);
    }
    if (SDL_GL_MakeCurrent(m_window, m_context) != 0) {
        return false;
    }
    s_lastCurrent = this;
    return true;
}

int SDLGLHost::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return w;
}

int SDLGLHost::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return h;
}

float SDLGLHost::contentScale() const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m_window, &ww, &wh);
    return ww > 0 ? static_cast<float>(width()) / static_cast<float>(ww) : 1.0f;
}

bool SDLGLHost::resizeSurface(int width, int height) {
    if (width <= 0 || height <= 0) {
        return false;
    }
    // SDL sizes windows in points.
    const float scale = contentScale() > 0.0f ? contentScale() : 1.0f;
    const int w = static_cast<int>(static_cast<float>(width) / scale + 0.5f);
    const int h = static_cast<int>(static_cast<float>(height) / scale + 0.5f);
    SDL_SetWindowSize(m_window, w > 0 ? w : 1, h > 0 ? h : 1);
    return true;
}

bool SDLGLHost::setFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        WKLog("SDLGLHost: cannot %s full screen (%s)", fullscreen ? "enter" : "leave", SDL_GetError());
        return false;
    }
    return true;
}

bool SDLGLHost::isFullscreen() const {
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

bool SDLGLHost::setVsync(bool vsync) {
    if (!makeCurrent()) {
        return false;
    }
    // Adaptive sync first (a late frame is shown at once), then plain.
    if (vsync && SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0) {
        WKLog("SDLGLHost: no vertical sync here (%s)", SDL_GetError());
        SDL_GL_SetSwapInterval(0);
        return false;
    }
    return vsync || SDL_GL_SetSwapInterval(0) == 0;
}

double SDLGLHost::displayRefreshRate() const {
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(m_window, &mode) != 0 || mode.refresh_rate <= 0) {
        return 0.0;
    }
    return static_cast<double>(mode.refresh_rate);
}

bool SDLGLHost::setIcon(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) {
        return false;
    }
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32, width * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (!icon) {
        WKLog("SDLGLHost: no icon (%s)", SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(m_window, icon);
    SDL_FreeSurface(icon);
    return true;
}

uint32_t SDLGLHost::windowID() const { return SDL_GetWindowID(m_window); }

void SDLGLHost::boundFramebufferSize(int* width, int* height) const {
    *width = this->width();
    *height = this->height();
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type != GL_RENDERBUFFER) {
        return;
    }
    GLint name = 0, previous = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previous);
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(name));
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, height);
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previous));
}

static GLuint compileShader(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool SDLGLHost::drawBoundFramebufferIntoWindow() {
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    if (framebuffer == 0) {
        return true;
    }
    int w = 0, h = 0;
    boundFramebufferSize(&w, &h);
    return drawIntoWindow(static_cast<unsigned int>(framebuffer), w, h);
}

bool SDLGLHost::drawIntoWindow(unsigned int framebuffer, int width, int height) {
    if (width <= 0 || height <= 0) {
        return false;
    }
    if (!m_resolveProgram) {
        static const char* vs =
            "attribute vec2 a_position;\n"
            "varying vec2 v_uv;\n"
            "void main() { v_uv = a_position * 0.5 + 0.5; gl_Position = vec4(a_position, 0.0, 1.0); }\n";
        static const char* fs =
            "#ifdef GL_ES\n"
            "precision mediump float;\n"
            "#endif\n"
            "uniform sampler2D u_texture;\n"
            "varying vec2 v_uv;\n"
            "void main() { gl_FragColor = texture2D(u_texture, v_uv); }\n";
        GLuint v = compileShader(GL_VERTEX_SHADER, vs);
        GLuint f = compileShader(GL_FRAGMENT_SHADER, fs);
        GLuint program = glCreateProgram();
        if (v) glAttachShader(program, v);
        if (f) glAttachShader(program, f);
        glBindAttribLocation(program, 0, "a_position");
        glLinkProgram(program);
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            glDeleteProgram(program);
            WKLog("SDLGLHost: cannot build the present program");
            return false;
        }
        m_resolveProgram = program;
        glGenTextures(1, &m_resolveTexture);
        glGenBuffers(1, &m_resolveBuffer);
        if (wkglHasVertexArrays()) {
            glGenVertexArraysOES(1, &m_resolveVertexArray);
        }
    }

    // Everything touched here is put back: the engine's GL state cache
    // believes it alone changes programs, textures, buffers and arrays.
    GLint program = 0, activeTexture = 0, texture = 0, arrayBuffer = 0, vertexArray = 0, viewport[4] = {0, 0, 0, 0};
    GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    // Without array objects the draw below uses the engine's object 0:
    // attribute 0 alone enabled for it, the enables put back after.
    GLint attribEnabled[3] = {0, 0, 0};
    if (m_resolveVertexArray) {
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING_OES, &vertexArray);
    } else {
        for (GLuint i = 0; i < 3; ++i) {
            glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &attribEnabled[i]);
        }
        glDisableVertexAttribArray(1);
        glDisableVertexAttribArray(2);
    }
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    static const GLenum kCaps[] = {GL_BLEND, GL_DEPTH_TEST, GL_SCISSOR_TEST, GL_STENCIL_TEST, GL_CULL_FACE};
    GLboolean capsOn[5];
    for (int i = 0; i < 5; ++i) {
        capsOn[i] = glIsEnabled(kCaps[i]);
        glDisable(kCaps[i]);
    }

    // RGB: a subset of any colour buffer the renderer may use, so the copy
    // is always allowed.
    glBindTexture(GL_TEXTURE_2D, m_resolveTexture);
    if (m_resolveTextureWidth != width || m_resolveTextureHeight != height) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        m_resolveTextureWidth = width;
        m_resolveTextureHeight = height;
    }
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, this->width(), this->height());
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (m_resolveVertexArray) {
        glBindVertexArrayOES(m_resolveVertexArray);
    }
    static const GLfloat quad[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    glBindBuffer(GL_ARRAY_BUFFER, m_resolveBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glUseProgram(m_resolveProgram);
    glUniform1i(glGetUniformLocation(m_resolveProgram, "u_texture"), 0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    glUseProgram(static_cast<GLuint>(program));
    if (m_resolveVertexArray) {
        glBindVertexArrayOES(static_cast<GLuint>(vertexArray));
    } else {
        for (GLuint i = 0; i < 3; ++i) {
            if (attribEnabled[i]) {
                glEnableVertexAttribArray(i);
            } else {
                glDisableVertexAttribArray(i);
            }
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glActiveTexture(static_cast<GLenum>(activeTexture));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
    for (int i = 0; i < 5; ++i) {
        if (capsOn[i]) glEnable(kCaps[i]);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return true;
}

bool SDLGLHost::present() {
    // The view draws straight into the window's framebuffer: nothing to
    // copy, nothing to ask GL, unless someone wants this frame's pixels.
    // The swap leaves the back buffer undefined, so the read is now or
    // never; the check is asked only when nothing else wants the frame.
    const bool wanted = m_keepFrames || m_keepNext || (m_frameWanted && m_frameWanted());
    m_keepNext = false;
    m_lastFrameRead = false;
    if (wanted) {
        const int w = width(), h = height();
        if (w > 0 && h > 0) {
            m_lastFrame = readPixels(0, 0, w, h);
            m_lastFrameWidth = w;
            m_lastFrameHeight = h;
            m_lastFrameRead = true;
            ++m_readBackCount;
        }
    }
    SDL_GL_SwapWindow(m_window);
    return true;
}

const std::vector<uint8_t>& SDLGLHost::lastFrame() const {
    static const std::vector<uint8_t> s_none;
    return m_lastFrameRead ? m_lastFrame : s_none;
}

bool SDLGLHost::shownFrame(std::vector<uint8_t>* rgba, int* width, int* height) {
    if (lastFrame().empty()) {
        return false;
    }
    *rgba = m_lastFrame;
    *width = m_lastFrameWidth;
    *height = m_lastFrameHeight;
    return true;
}

bool SDLGLHost::saveLastFrame(const std::string& path) const {
    if (lastFrame().empty()) {
        return false;
    }
    return wkSavePixelsAsPNG(path, m_lastFrame.data(), m_lastFrameWidth, m_lastFrameHeight);
}

void SDLGLHost::setTextInputActive(bool active) {
    if (active == m_textInput) {
        return;
    }
    m_textInput = active;
    if (active) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void SDLGLHost::pumpEvents(HostEventListener* listener) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handleEvent(event, listener);
    }
}

void SDLGLHost::touchEvent(HostTouchPhase phase, int id, float x, float y, HostEventListener* listener) {
    if (id < 0) {
        return;
    }
    m_lastX[id] = x;
    m_lastY[id] = y;
    if (listener) {
        listener->handle(HostEvent::touch(phase, id, x, y));
    }
}

void SDLGLHost::cancelLiveTouches(HostEventListener* listener) {
    int ids[SDLTouchIdMap::kCapacity];
    const int n = m_touchIds.endAll(ids);
    std::vector<HostTouchPoint> points;
    for (int i = 0; i < n; ++i) {
        points.push_back(HostTouchPoint{ids[i], m_lastX[ids[i]], m_lastY[ids[i]]});
    }
    if (n > 0 && listener) {
        listener->handle(HostEvent::touchSet(kHostTouchCancelled, points));
    }
}

void SDLGLHost::resignActive(HostEventListener* listener) {
    if (!m_active) {
        return;
    }
    m_active = false;
    // A touch in progress when the window loses the user ends here, so the
    // engine never keeps a slot for a touch whose end it will not see.
    cancelLiveTouches(listener);
    if (listener) listener->handle(HostEvent::simple(HostEvent::kWillResignActive));
}

void SDLGLHost::gamepadEvent(const SDL_Event& event, HostEventListener* listener) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // The event names a device index; the others name an instance id.
        SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
        if (!controller) {
            WKLog("SDLGLHost: cannot open game controller %d (%s)", static_cast<int>(event.cdevice.which),
                  SDL_GetError());
            return;
        }
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        const int pad = m_padIds.begin(id, 0);
        if (pad < 0) {
            // Already open (SDL reports pads present at start twice), or no room.
            SDL_GameControllerClose(controller);
            return;
        }
        m_pads[pad] = controller;
        if (listener) listener->handle(HostEvent::gamepad(HostEvent::kGamepadConnected, pad));
        return;
    }
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        const int pad = m_padIds.end(event.cdevice.which, 0);
        if (pad < 0) {
            return;
        }
        SDL_GameControllerClose(static_cast<SDL_GameController*>(m_pads[pad]));
        m_pads[pad] = nullptr;
        if (listener) listener->handle(HostEvent::gamepad(HostEvent::kGamepadDisconnected, pad));
        return;
    }
    if (event.type == SDL_CONTROLLERAXISMOTION) {
        const int pad = m_padIds.find(event.caxis.which, 0);
        const int axis = SDLInputMap::gamepadAxis(event.caxis.axis);
        if (pad >= 0 && axis >= 0 && listener) {
            listener->handle(HostEvent::gamepadAxis(pad, axis, SDLInputMap::axisValue(event.caxis.value)));
        }
        return;
    }
    const int pad = m_padIds.find(event.cbutton.which, 0);
    const int button = SDLInputMap::gamepadButton(event.cbutton.button);
    if (pad < 0 || button < 0 || !listener) {
        return;
    }
    listener->handle(HostEvent::gamepadButton(event.type == SDL_CONTROLLERBUTTONDOWN, pad, button));
}

void SDLGLHost::setCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void SDLGLHost::setCursorShape(int shape) {
    // In the order of WKSystemCursor.
    static const SDL_SystemCursor kShapes[] = {
        SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_HAND,     SDL_SYSTEM_CURSOR_IBEAM,
        SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_WAIT,    SDL_SYSTEM_CURSOR_SIZEWE,
        SDL_SYSTEM_CURSOR_SIZENS,   SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENESW,
        SDL_SYSTEM_CURSOR_SIZEALL,  SDL_SYSTEM_CURSOR_NO,
    };
    static_assert(sizeof(kShapes) / sizeof(kShapes[0]) <= kCursorShapes, "room for every shape");
    if (shape < 0 || shape >= static_cast<int>(sizeof(kShapes) / sizeof(kShapes[0]))) {
        return;
    }
    if (!m_cursors[shape]) {
        m_cursors[shape] = SDL_CreateSystemCursor(kShapes[shape]);
    }
    if (m_cursors[shape]) {
        SDL_SetCursor(static_cast<SDL_Cursor*>(m_cursors[shape]));
    }
    if (m_imageCursor) {
        SDL_FreeCursor(static_cast<SDL_Cursor*>(m_imageCursor));
        m_imageCursor = nullptr;
    }
}

bool SDLGLHost::setRelativeMouse(bool relative) {
    if (SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE) != 0) {
        WKLog("SDLGLHost: cannot %s relative mouse mode (%s)", relative ? "enter" : "leave", SDL_GetError());
        return false;
    }
    return true;
}

bool SDLGLHost::relativeMouse() const { return SDL_GetRelativeMouseMode() == SDL_TRUE; }

bool SDLGLHost::setMouseGrabbed(bool grabbed) {
    SDL_SetWindowMouseGrab(m_window, grabbed ? SDL_TRUE : SDL_FALSE);
    return mouseGrabbed() == grabbed;
}

bool SDLGLHost::mouseGrabbed() const { return SDL_GetWindowMouseGrab(m_window) == SDL_TRUE; }

bool SDLGLHost::setCursorImage(const unsigned char* rgba, int width, int height, int hotX, int hotY) {
    if (!rgba || width <= 0 || height <= 0 || hotX < 0 || hotY < 0 || hotX >= width || hotY >= height) {
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Cursor* cursor = surface ? SDL_CreateColorCursor(surface, hotX, hotY) : nullptr;
    if (surface) {
        SDL_FreeSurface(surface);
    }
    if (!cursor) {
        WKLog("SDLGLHost: no cursor from the image (%s)", SDL_GetError());
        return false;
    }
    SDL_SetCursor(cursor);
    if (m_imageCursor) {
        SDL_FreeCursor(static_cast<SDL_Cursor*>(m_imageCursor));
    }
    m_imageCursor = cursor;
    return true;
}

bool SDLGLHost::setTitle(const char* title) {
    SDL_SetWindowTitle(m_window, title ? title : "");
    return true;
}

std::string SDLGLHost::title() const {
    const char* title = SDL_GetWindowTitle(m_window);
    return title ? title : std::string();
}

std::string SDLGLHost::keyPrintedName(int keyCode) const { return SDLInputMap::printedName(keyCode); }

std::string SDLGLHost::keyPrintedNameWithoutWindow(int keyCode) {
    leaveSignalsAlone();
    // SDL reads the keyboard's layout when its video starts.
    const bool running = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!running && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return std::string();
    }
    std::string name = SDLInputMap::printedName(keyCode);
    if (!running) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return name;
}

void SDLGLHost::reportModifiers(int sdlMod, HostEventListener* listener) {
    const int flags = SDLInputMap::modifiers(sdlMod);
    if (flags != m_modifiers) {
        m_modifiers = flags;
        if (listener) listener->handle(HostEvent::modifiers(flags));
    }
}

void SDLGLHost::mouseEvent(const SDL_Event& event, float scale, HostEventListener* listener) {
    if (!listener) {
        return;
    }
    const bool held = SDL_GetRelativeMouseMode() == SDL_TRUE;
    if (event.type == SDL_MOUSEMOTION) {
        if (!held) {
            m_mouseX = static_cast<float>(event.motion.x) * scale;
            m_mouseY = static_cast<float>(event.motion.y) * scale;
        }
        listener->handle(HostEvent::mouseMoved(m_mouseX, m_mouseY, static_cast<float>(event.motion.xrel) * scale,
                                               static_cast<float>(event.motion.yrel) * scale));
    } else if (event.type == SDL_MOUSEWHEEL) {
        float dx = event.wheel.preciseX;
        float dy = event.wheel.preciseY;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            dx = -dx;
            dy = -dy;
        }
        listener->handle(HostEvent::mouseWheel(dx, dy));
    } else {
        const int button = SDLInputMap::mouseButton(event.button.button);
        if (button < 0) {
            return;
        }
        if (!held) {
            m_mouseX = static_cast<float>(event.button.x) * scale;
            m_mouseY = static_cast<float>(event.button.y) * scale;
        }
        listener->handle(HostEvent::mouseButton(event.type == SDL_MOUSEBUTTONDOWN, button, m_mouseX, m_mouseY));
    }
}

namespace {

SDL_GameController* openPad(void* const* pads, int pad) {
    return pad >= 0 && pad < SDLTouchIdMap::kCapacity ? static_cast<SDL_GameController*>(pads[pad]) : nullptr;
}

Uint16 motorStrength(float strength) {
    // NaN and out-of-range strengths end at the nearer bound.
    const float clamped = strength > 0.0f ? (strength < 1.0f ? strength : 1.0f) : 0.0f;
    return static_cast<Uint16>(clamped * 65535.0f + 0.5f);
}

}  // namespace

std::string SDLGLHost::gamepadName(int pad) const {
    SDL_GameController* controller = openPad(m_pads, pad);
    const char* name = controller ? SDL_GameControllerName(controller) : nullptr;
    return name ? name : std::string();
}

std::string SDLGLHost::gamepadGUID(int pad) const {
    SDL_GameController* controller = openPad(m_pads, pad);
    if (!controller) {
        return std::string();
    }
    char text[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(SDL_GameControllerGetJoystick(controller)), text, sizeof(text));
    return text;
}

bool SDLGLHost::addGamepadMapping(const std::string& line, std::string* problem) {
    if (SDL_GameControllerAddMapping(line.c_str()) < 0) {
        if (problem) {
            *problem = SDL_GetError();
        }
        return false;
    }
    return true;
}

bool SDLGLHost::rumbleGamepad(int pad, float low, float high, float seconds) {
    SDL_GameController* controller = openPad(m_pads, pad);
    if (!controller || !SDL_GameControllerHasRumble(controller)) {
        return false;
    }
    // Past about 49 days the duration saturates; SDL runs the motors until
    // told otherwise at 0xFFFFFFFF anyway.
    const double ms = seconds > 0.0f ? static_cast<double>(seconds) * 1000.0 : 0.0;
    const Uint32 duration = ms < 4294967295.0 ? static_cast<Uint32>(ms) : 0xFFFFFFFFu;
    return SDL_GameControllerRumble(controller, motorStrength(low), motorStrength(high), duration) == 0;
}

void SDLGLHost::handleEvent(const SDL_Event& event, HostEventListener* listener) {
    const float scale = contentScale();
    switch (event.type) {
        case SDL_MOUSEWHEEL:
            if (event.wheel.which != SDL_TOUCH_MOUSEID) {
                reportModifiers(SDL_GetModState(), listener);
                mouseEvent(event, scale, listener);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) {
                break;
            }
            reportModifiers(SDL_GetModState(), listener);
            mouseEvent(event, scale, listener);
            if (event.button.button != SDL_BUTTON_LEFT) {
                break;
            }
            float x = static_cast<float>(event.button.x) * scale;
            float y = static_cast<float>(event.button.y) * scale;
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                touchEvent(kHostTouchBegan, m_touchIds.begin(kMouseDevice, 0), x, y, listener);
            } else {
                touchEvent(kHostTouchEnded, m_touchIds.end(kMouseDevice, 0), x, y, listener);
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) {
                break;
            }
            mouseEvent(event, scale, listener);
            if (!(event.motion.state & SDL_BUTTON_LMASK)) {
                break;
            }
            touchEvent(kHostTouchMoved, m_touchIds.find(kMouseDevice, 0), static_cast<float>(event.motion.x) * scale,
                       static_cast<float>(event.motion.y) * scale, listener);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = event.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID) {
                break;
            }
            // Finger positions come normalised to the window.
            float x = f.x * static_cast<float>(width());
            float y = f.y * static_cast<float>(height());
            if (event.type == SDL_FINGERDOWN) {
                touchEvent(kHostTouchBegan, m_touchIds.begin(f.touchId, f.fingerId), x, y, listener);
            } else if (event.type == SDL_FINGERMOTION) {
                touchEvent(kHostTouchMoved, m_touchIds.find(f.touchId, f.fingerId), x, y, listener);
            } else {
                touchEvent(kHostTouchEnded, m_touchIds.end(f.touchId, f.fingerId), x, y, listener);
            }
            break;
        }
        case SDL_TEXTINPUT:
            if (m_textInput && listener) {
                listener->handle(HostEvent::insertText(event.text.text));
            }
            break;
        case SDL_TEXTEDITING:
            if (m_textInput && listener) {
                listener->handle(HostEvent::markedText(event.edit.text));
            }
            break;
        case SDL_KEYUP:
            reportModifiers(event.key.keysym.mod, listener);
            if (const int code = SDLInputMap::keyCode(event.key.keysym.scancode)) {
                if (listener) listener->handle(HostEvent::keyUp(code));
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            gamepadEvent(event, listener);
            break;
        case SDL_KEYDOWN:
            reportModifiers(event.key.keysym.mod, listener);
            // Keys the engine has no code for are not reported.
            if (const int code = SDLInputMap::keyCode(event.key.keysym.scancode)) {
                if (listener) listener->handle(HostEvent::keyDown(code, event.key.repeat != 0));
            }
            if (m_textInput && listener) {
                const SDL_Keycode key = event.key.keysym.sym;
                if (key == SDLK_BACKSPACE) {
                    listener->handle(HostEvent::simple(HostEvent::kDeleteBackward));
                } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
                    // Text fields end their input on a line feed; SDL types none.
                    listener->handle(HostEvent::insertText("\n"));
                }
            }
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    resignActive(listener);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (!m_active && !m_background) {
                        m_active = true;
                        if (listener) listener->handle(HostEvent::simple(HostEvent::kDidBecomeActive));
                    }
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    if (!m_background) {
                        resignActive(listener);
                        m_background = true;
                        if (listener) listener->handle(HostEvent::simple(HostEvent::kDidEnterBackground));
                    }
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    if (m_background) {
                        m_background = false;
                        if (listener) listener->handle(HostEvent::simple(HostEvent::kWillEnterForeground));
                        if (!m_active) {
                            m_active = true;
                            if (listener) listener->handle(HostEvent::simple(HostEvent::kDidBecomeActive));
                        }
                    }
                    break;
                // On another display the drawable may have another size for
                // the same points: the view lays out again and follows the
                // new density.
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (listener) listener->handle(HostEvent::resized(width(), height()));
                    break;
                default:
                    break;
            }
            break;
        case SDL_QUIT:
            if (listener) listener->handle(HostEvent::simple(HostEvent::kQuitRequested));
            break;
        default:
            break;
    }
}

}  // namespace wick
