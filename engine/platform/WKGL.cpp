#include "engine/platform/WKGL.h"

namespace wick {

WKGLExtensionEntryPoints g_wkglExtensions = {};

namespace {

unsigned int (*s_currentContextSource)() = nullptr;

// Where a GL offers no buffer mapping (WebGL has none), a map that always
// fails: the callers then upload with glBufferData.
void* GL_APIENTRY noMapBuffer(GLenum, GLenum) { return nullptr; }
GLboolean GL_APIENTRY noUnmapBuffer(GLenum) { return GL_FALSE; }

}  // namespace

unsigned int wkglCurrentContext() {
    return s_currentContextSource ? s_currentContextSource() : 0;
}

void wkglSetCurrentContextSource(unsigned int (*source)()) {
    s_currentContextSource = source;
}

bool wkglLoadExtensions(void* (*getProcAddress)(const char* name)) {
    g_wkglExtensions.genVertexArrays =
        reinterpret_cast<PFNGLGENVERTEXARRAYSOESPROC>(getProcAddress("glGenVertexArraysOES"));
    g_wkglExtensions.bindVertexArray =
        reinterpret_cast<PFNGLBINDVERTEXARRAYOESPROC>(getProcAddress("glBindVertexArrayOES"));
    g_wkglExtensions.deleteVertexArrays =
        reinterpret_cast<PFNGLDELETEVERTEXARRAYSOESPROC>(getProcAddress("glDeleteVertexArraysOES"));
    g_wkglExtensions.isVertexArray =
        reinterpret_cast<PFNGLISVERTEXARRAYOESPROC>(getProcAddress("glIsVertexArrayOES"));
    g_wkglExtensions.mapBuffer = reinterpret_cast<PFNGLMAPBUFFEROESPROC>(getProcAddress("glMapBufferOES"));
    g_wkglExtensions.unmapBuffer = reinterpret_cast<PFNGLUNMAPBUFFEROESPROC>(getProcAddress("glUnmapBufferOES"));
    if (!g_wkglExtensions.mapBuffer || !g_wkglExtensions.unmapBuffer) {
        g_wkglExtensions.mapBuffer = noMapBuffer;
        g_wkglExtensions.unmapBuffer = noUnmapBuffer;
    }
    return g_wkglExtensions.genVertexArrays && g_wkglExtensions.bindVertexArray &&
           g_wkglExtensions.deleteVertexArrays;
}

}  // namespace wick
