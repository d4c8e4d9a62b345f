#pragma once

namespace wick {

// The GL context under the headless host, with no window shown: OpenGL ES
// 2.0 through EGL on Linux (HeadlessContext.cpp), a desktop GL context of a
// hidden window on Windows, which has no EGL
// (engine/platform/windows/headless). The host draws into a framebuffer of
// its own either way; a desktop context runs the engine's ES 2.0 shaders as
// the SDL host's does (WKGLProgram). The three handles are the system's;
// null is none.
class HeadlessContext {
public:
    // A context, or false with the reason logged (the handles made so far are
    // left set, for destroy).
    static bool create(void** display, void** context, void** surface);
    // Lets go of the context (current or not) and what it draws on.
    static void destroy(void* display, void* context, void* surface);
    static bool isCurrent(void* display, void* context, void* surface);
    static bool makeCurrent(void* display, void* context, void* surface);
    // The GL function of that name for the current context, or null.
    static void* procAddress(const char* name);
};

}  // namespace wick
