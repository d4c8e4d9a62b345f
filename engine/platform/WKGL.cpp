/*
 * Resolves optional GL extension functions into one shared table and answers which groups of them
 * are usable. wkglLoadExtensions needs the GL context already current, since it reads the
 * extension and version strings first, and then asks the host's loader for the names. Each group
 * is tested by its wkglHas function, which callers can use later too, so an incomplete group reads
 * as absent. The call counters and the source of the current context's number live here as well.
 */
#include "engine/platform/WKGL.h"
#include "engine/platform/WKGLFeatures.h"

#include <cstring>
#include <string>

namespace wick {

WKGLExtensionEntryPoints g_wkglExtensions = {};
unsigned int g_wkglCalls = 0;
unsigned int g_wkglPixelReads = 0;

namespace {

unsigned int (*s_currentContextSource)() = nullptr;

}  // namespace

unsigned int wkglCurrentContext() {
    return s_currentContextSource ? s_currentContextSource() : 0;
}

void wkglSetCurrentContextSource(unsigned int (*source)()) {
    s_currentContextSource = source;
}

bool wkglDesktopContext() {
    // A GL ES context's version string starts "OpenGL ES" by definition.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // "OpenGL ES 2.0" matches all nine characters and gives false, while "4.6.0" gives true. A
    // null version also gives false.
    return version && std::strncmp(version, "OpenGL ES", 9) != 0;
}

namespace {

bool contextLists(const char* extension) {
    return wkglListsExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), extension);
}

}  // namespace

bool wkglListsExtension(const char* list, const char* extension) {
    if (!list) {
        return false;
    }
    const size_t length = std::strlen(extension);
    // A hit inside a longer name doesn't end the search: it resumes one character on, so in
    // "GL_OES_mapbuffer_x GL_OES_mapbuffer" the second name is still found.
    for (const char* at = std::strstr(list, extension); at; at = std::strstr(at + 1, extension)) {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends) {
            return true;
        }
    }
    return false;
}

bool wkglLoadExtensions(void* (*getProcAddress)(const char* name)) {
    // Emptied first, so a second load keeps no pointer from an earlier context.
    g_wkglExtensions = {};
    if (contextLists("GL_OES_vertex_array_object")) {
        g_wkglExtensions.genVertexArrays =
            reinterpret_cast<PFNGLGENVERTEXARRAYSOESPROC>(getProcAddress("glGenVertexArraysOES"));
        g_wkglExtensions.bindVertexArray =
            reinterpret_cast<PFNGLBINDVERTEXARRAYOESPROC>(getProcAddress("glBindVertexArrayOES"));
        g_wkglExtensions.deleteVertexArrays =
            reinterpret_cast<PFNGLDELETEVERTEXARRAYSOESPROC>(getProcAddress("glDeleteVertexArraysOES"));
        g_wkglExtensions.isVertexArray =
            reinterpret_cast<PFNGLISVERTEXARRAYOESPROC>(getProcAddress("glIsVertexArrayOES"));
        // All or nothing: one missing function drops the group. isVertexArray isn't part of the
        // test, so it may be null while the group counts as present.
        if (!wkglHasVertexArrays()) {
            g_wkglExtensions.genVertexArrays = nullptr;
            g_wkglExtensions.bindVertexArray = nullptr;
            g_wkglExtensions.deleteVertexArrays = nullptr;
            g_wkglExtensions.isVertexArray = nullptr;
        }
    }
    if (contextLists("GL_OES_mapbuffer")) {
        g_wkglExtensions.mapBuffer = reinterpret_cast<PFNGLMAPBUFFEROESPROC>(getProcAddress("glMapBufferOES"));
        g_wkglExtensions.unmapBuffer = reinterpret_cast<PFNGLUNMAPBUFFEROESPROC>(getProcAddress("glUnmapBufferOES"));
        if (!wkglHasMapBuffer()) {
            g_wkglExtensions.mapBuffer = nullptr;
            g_wkglExtensions.unmapBuffer = nullptr;
        }
    }
    // Its storage is given back by glUnmapBufferOES, which this extension
    // names too.
    if (contextLists("GL_EXT_map_buffer_range")) {
        g_wkglExtensions.mapBufferRange =
            reinterpret_cast<PFNGLMAPBUFFERRANGEEXTPROC>(getProcAddress("glMapBufferRangeEXT"));
        // Already set when the mapbuffer pair above loaded whole; fetched here otherwise.
        if (!g_wkglExtensions.unmapBuffer) {
            g_wkglExtensions.unmapBuffer =
                reinterpret_cast<PFNGLUNMAPBUFFEROESPROC>(getProcAddress("glUnmapBufferOES"));
        }
        // unmapBuffer stays, because mapBuffer may depend on it.
        if (!wkglHasMapBufferRange()) {
            g_wkglExtensions.mapBufferRange = nullptr;
        }
    }
    // Fences: an extension of ES 2.0, a part of ES 3.0 (whose context an
    // ES 2.0 program may be given) under other names.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Stays null when the context offers no fences, which skips the loading below.
    const char* suffix = nullptr;
    // The extension's names are preferred when listed, such as glFenceSyncAPPLE. Otherwise the
    // major version decides: in "OpenGL ES 3.1" the character at index 10 is '3', while the '2' of
    // "OpenGL ES 2.0" fails.
    if (contextLists("GL_APPLE_sync")) {
        suffix = "APPLE";
    } else if (version && std::strncmp(version, "OpenGL ES ", 10) == 0 && version[10] >= '3' && version[10] <= '9') {
        suffix = "";
    }
    if (suffix) {
        const std::string ending(suffix);
        g_wkglExtensions.fenceSync =
            reinterpret_cast<PFNGLFENCESYNCAPPLEPROC>(getProcAddress(("glFenceSync" + ending).c_str()));
        g_wkglExtensions.clientWaitSync =
            reinterpret_cast<PFNGLCLIENTWAITSYNCAPPLEPROC>(getProcAddress(("glClientWaitSync" + ending).c_str()));
        g_wkglExtensions.deleteSync =
            reinterpret_cast<PFNGLDELETESYNCAPPLEPROC>(getProcAddress(("glDeleteSync" + ending).c_str()));
        if (!wkglHasFences()) {
            g_wkglExtensions.fenceSync = nullptr;
            g_wkglExtensions.clientWaitSync = nullptr;
            g_wkglExtensions.deleteSync = nullptr;
        }
    }
    // Range mapping and fences don't affect the result; ask wkglHasMapBufferRange and
    // wkglHasFences about those.
    return wkglHasVertexArrays() && wkglHasMapBuffer();
}

bool wkglHasFences() {
    return g_wkglExtensions.fenceSync && g_wkglExtensions.clientWaitSync && g_wkglExtensions.deleteSync;
}

bool wkglHasVertexArrays() {
    return g_wkglExtensions.genVertexArrays && g_wkglExtensions.bindVertexArray &&
           g_wkglExtensions.deleteVertexArrays;
}

bool wkglHasMapBuffer() {
    return g_wkglExtensions.mapBuffer && g_wkglExtensions.unmapBuffer;
}

bool wkglHasMapBufferRange() {
    return g_wkglExtensions.mapBufferRange && g_wkglExtensions.unmapBuffer;
}

}  // namespace wick
