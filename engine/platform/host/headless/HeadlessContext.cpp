// The headless context on Linux: OpenGL ES 2.0 through EGL, on Mesa's
// surfaceless platform when the driver offers it, else on a 1x1 pbuffer of
// the default display.
#include "engine/platform/host/headless/HeadlessContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "engine/base/WKLog.h"
#include "engine/platform/WKGL.h"

namespace wick {

// Each handle is written out as soon as it exists, so a failure further down still leaves destroy
// something to work with. On a surfaceless display *surfaceOut is not written at all, so the
// caller sets it to null beforehand. The context is not made current here.
bool HeadlessContext::create(void** displayOut, void** contextOut, void** surfaceOut) {
    EGLDisplay display = EGL_NO_DISPLAY;
    bool surfaceless = false;
    // Asked without a display, EGL lists its client extensions, which say what kinds of display
    // can be opened.
    const char* clientExts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (wkglListsExtension(clientExts, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, nullptr, nullptr);
            surfaceless = display != EGL_NO_DISPLAY;
        }
    }
    EGLint major = 0, minor = 0;
    // A surfaceless display that was found but does not initialise also falls back to the default
    // one; the flag is reset so that a pbuffer is made for it below.
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        surfaceless = false;
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
            WKLog("HeadlessGLHost: no EGL display (error 0x%x)", eglGetError());
            return false;
        }
    }
    *displayOut = display;
    // eglCreateContext makes a context for the API bound to the calling thread, so this has to
    // come before it.
    eglBindAPI(EGL_OPENGL_ES_API);

    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint numConfigs = 0;
    // eglChooseConfig can succeed with no match, hence the test of numConfigs as well.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &numConfigs) || numConfigs < 1) {
        // Surfaceless displays may offer configs without pbuffer support; the
        // context draws into its own framebuffer anyway.
        const EGLint anyAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
        if (!eglChooseConfig(display, anyAttribs, &config, 1, &numConfigs) || numConfigs < 1) {
            WKLog("HeadlessGLHost: no GLES2 config (error 0x%x)", eglGetError());
            return false;
        }
    }
    // Without a version EGL would make an ES 1 context.
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        WKLog("HeadlessGLHost: cannot create a GLES2 context (error 0x%x)", eglGetError());
        return false;
    }
    *contextOut = context;
    // The pbuffer only gives the context something to be current on; its 1x1 size does not limit
    // the host's own framebuffer.
    if (!surfaceless) {
        const EGLint pbufferAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        *surfaceOut = eglCreatePbufferSurface(display, config, pbufferAttribs);
    }
    return true;
}

// Released first, since EGL puts off destroying a context or surface that is still current.
void HeadlessContext::destroy(void* display, void* context, void* surface) {
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    // The display is left initialised: EGL displays are process-wide and
    // terminating one under a later host of the same process would break it.
}

// On a surfaceless display the surface is null on both sides and still matches. Checking the draw
// surface is enough, as makeCurrent binds one surface for drawing and reading.
bool HeadlessContext::isCurrent(void* display, void* context, void* surface) {
    return eglGetCurrentContext() == static_cast<EGLContext>(context) &&
           eglGetCurrentDisplay() == static_cast<EGLDisplay>(display) &&
           eglGetCurrentSurface(EGL_DRAW) == static_cast<EGLSurface>(surface);
}

bool HeadlessContext::makeCurrent(void* display, void* context, void* surface) {
    return eglMakeCurrent(display, surface, surface, context) == EGL_TRUE;
}

// EGL may return a non-null pointer for a function the context does not support, so the extension
// list has to be checked too.
void* HeadlessContext::procAddress(const char* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

}  // namespace wick
