#pragma once

// The engine's one way to reach OpenGL ES 2.0 and the extensions it uses.
// The extension entry points are loaded at run time by the host (see
// wkglLoadExtensions); engine code calls them by their usual names.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace wick {

struct WKGLExtensionEntryPoints {
    PFNGLGENVERTEXARRAYSOESPROC genVertexArrays;
    PFNGLBINDVERTEXARRAYOESPROC bindVertexArray;
    PFNGLDELETEVERTEXARRAYSOESPROC deleteVertexArrays;
    PFNGLISVERTEXARRAYOESPROC isVertexArray;
    PFNGLMAPBUFFEROESPROC mapBuffer;
    PFNGLUNMAPBUFFEROESPROC unmapBuffer;
    PFNGLMAPBUFFERRANGEEXTPROC mapBufferRange;
    // GL_APPLE_sync's, or OpenGL ES 3.0's calls of the same form and values.
    PFNGLFENCESYNCAPPLEPROC fenceSync;
    PFNGLCLIENTWAITSYNCAPPLEPROC clientWaitSync;
    PFNGLDELETESYNCAPPLEPROC deleteSync;
};

extern WKGLExtensionEntryPoints g_wkglExtensions;

// Resolves the extension entry points through the given loader (the host's
// eglGetProcAddress), for the extensions GL_EXTENSIONS lists. Returns false
// when either is missing; the engine draws without them (see
// engine/platform/WKGLFeatures.h).
bool wkglLoadExtensions(void* (*getProcAddress)(const char* name));

// Whether the current context is desktop OpenGL rather than GL ES (a host
// takes one where no GL ES context is offered, as on Windows): shaders are
// then compiled as desktop GLSL.
bool wkglDesktopContext();

// The GL context current on this thread, as the hosts number their contexts:
// each context a host makes gets a number no other context ever gets, so a
// context made after another one is gone never passes for it. 0 when no
// host has said (a program that makes its one context by other means).
unsigned int wkglCurrentContext();
// Where wkglCurrentContext asks (the host interface sets it).
void wkglSetCurrentContextSource(unsigned int (*source)());

// Draws the quads plain sprites hold back to draw together (defined with the
// GL state cache, engine/render/wkGLStateCache.cpp). Raw GL that changes
// state or reads pixels comes after it, or it lands before sprites drawn
// earlier; the hosts, which include nothing above this header, call it here.
void wkGLFlushPendingDraws();

}  // namespace wick

#define glGenVertexArraysOES ::wick::g_wkglExtensions.genVertexArrays
#define glBindVertexArrayOES ::wick::g_wkglExtensions.bindVertexArray
#define glDeleteVertexArraysOES ::wick::g_wkglExtensions.deleteVertexArrays
#define glIsVertexArrayOES ::wick::g_wkglExtensions.isVertexArray
#define glMapBufferOES ::wick::g_wkglExtensions.mapBuffer
#define glUnmapBufferOES ::wick::g_wkglExtensions.unmapBuffer
#define glMapBufferRangeEXT ::wick::g_wkglExtensions.mapBufferRange
#define glFenceSyncAPPLE ::wick::g_wkglExtensions.fenceSync
#define glClientWaitSyncAPPLE ::wick::g_wkglExtensions.clientWaitSync
#define glDeleteSyncAPPLE ::wick::g_wkglExtensions.deleteSync
