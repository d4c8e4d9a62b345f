// The headless context on Windows, which has no EGL: a desktop GL
// compatibility context of a hidden SDL window (SDL offers GL ES there only
// through ANGLE). The window is never shown; the host draws into its own
// framebuffer, so the window's size does not matter. The display handle is
// the window, the surface unused.
#include "engine/platform/host/headless/HeadlessContext.h"

#include <SDL.h>

#include "engine/base/WKLog.h"
#include "engine/platform/WKGL.h"

namespace wick {

bool HeadlessContext::create(void** display, void** context, void** surface) {
    *surface = nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        WKLog("HeadlessGLHost: no video (%s)", SDL_GetError());
        return false;
    }
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_Window* window =
        SDL_CreateWindow("headless", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16, 16,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        WKLog("HeadlessGLHost: no hidden window (%s)", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    *display = window;
    SDL_GLContext made = SDL_GL_CreateContext(window);
    if (!made) {
        WKLog("HeadlessGLHost: no desktop GL context (%s)", SDL_GetError());
        return false;
    }
    *context = made;
    // What GL ES does always: points take their size from the vertex stage
    // and have gl_PointCoord. SDL made the context current.
    glEnable(0x8642 /* GL_VERTEX_PROGRAM_POINT_SIZE */);
    glEnable(0x8861 /* GL_POINT_SPRITE */);
    glGetError();
    return true;
}

void HeadlessContext::destroy(void* display, void* context, void* surface) {
    SDL_Window* window = static_cast<SDL_Window*>(display);
    if (context) {
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    }
    if (window) {
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool HeadlessContext::isCurrent(void* display, void* context, void* surface) {
    return SDL_GL_GetCurrentContext() == static_cast<SDL_GLContext>(context) &&
           SDL_GL_GetCurrentWindow() == static_cast<SDL_Window*>(display);
}

bool HeadlessContext::makeCurrent(void* display, void* context, void* surface) {
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(display), static_cast<SDL_GLContext>(context)) == 0;
}

void* HeadlessContext::procAddress(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

}  // namespace wick
