#pragma once

// Counts the GL calls the engine makes, by name, while a counter is alive.
// The engine's own code calls GL ES by its usual names, so the definitions
// here (included by exactly one file of a test executable), every entry
// point of GL ES 2.0, stand in front of the GL library's and pass every
// call on. The extensions (vertex arrays, buffer mapping, fences) are
// reached through pointers, counted by swapping them while counting. The
// draw calls are checked and passed on by the test main's (GLDrawCheck.h),
// which tells the counter.
#include <dlfcn.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/WKGL.h"
#include "engine/render/wkGLStateCache.h"
#include "tests/support/GLDrawCheck.h"

namespace wktest {

class GLCallCounter {
public:
    GLCallCounter() {
        s_active = this;
        g_glDrawNote = &GLCallCounter::note;
        m_map = wick::g_wkglExtensions.mapBuffer;
        m_unmap = wick::g_wkglExtensions.unmapBuffer;
        s_realMap = m_map;
        s_realUnmap = m_unmap;
        wick::g_wkglExtensions.mapBuffer = &GLCallCounter::countedMap;
        wick::g_wkglExtensions.unmapBuffer = &GLCallCounter::countedUnmap;
        m_mapRange = wick::g_wkglExtensions.mapBufferRange;
        s_realMapRange = m_mapRange;
        if (m_mapRange) {
            wick::g_wkglExtensions.mapBufferRange = &GLCallCounter::countedMapRange;
        }
        m_fenceSync = wick::g_wkglExtensions.fenceSync;
        m_clientWaitSync = wick::g_wkglExtensions.clientWaitSync;
        s_realFenceSync = m_fenceSync;
        s_realClientWaitSync = m_clientWaitSync;
        if (m_fenceSync && m_clientWaitSync) {
            wick::g_wkglExtensions.fenceSync = &GLCallCounter::countedFenceSync;
            wick::g_wkglExtensions.clientWaitSync = &GLCallCounter::countedClientWaitSync;
        }
        // The rest of the extensions' calls, where the context has them.
        m_kept = wick::g_wkglExtensions;
        s_real = m_kept;
        if (m_kept.genVertexArrays) wick::g_wkglExtensions.genVertexArrays = &countedGenVertexArrays;
        if (m_kept.bindVertexArray) wick::g_wkglExtensions.bindVertexArray = &countedBindVertexArray;
        if (m_kept.deleteVertexArrays) wick::g_wkglExtensions.deleteVertexArrays = &countedDeleteVertexArrays;
        if (m_kept.isVertexArray) wick::g_wkglExtensions.isVertexArray = &countedIsVertexArray;
        if (m_kept.deleteSync) wick::g_wkglExtensions.deleteSync = &countedDeleteSync;
    }
    ~GLCallCounter() {
        s_active = nullptr;
        g_glDrawNote = nullptr;
        wick::g_wkglExtensions.mapBuffer = m_map;
        wick::g_wkglExtensions.unmapBuffer = m_unmap;
        wick::g_wkglExtensions.mapBufferRange = m_mapRange;
        wick::g_wkglExtensions.fenceSync = m_fenceSync;
        wick::g_wkglExtensions.clientWaitSync = m_clientWaitSync;
        wick::g_wkglExtensions.genVertexArrays = m_kept.genVertexArrays;
        wick::g_wkglExtensions.bindVertexArray = m_kept.bindVertexArray;
        wick::g_wkglExtensions.deleteVertexArrays = m_kept.deleteVertexArrays;
        wick::g_wkglExtensions.isVertexArray = m_kept.isVertexArray;
        wick::g_wkglExtensions.deleteSync = m_kept.deleteSync;
    }

    void reset() {
        m_calls.clear();
        m_mapRanges.clear();
    }
    // The byte ranges (offset, length) of buffer ranges mapped, in order.
    const std::vector<std::pair<long, long>>& mapRanges() const { return m_mapRanges; }
    int total() const {
        int n = 0;
        for (const auto& c : m_calls) n += c.second;
        return n;
    }
    int count(const std::string& name) const {
        auto found = m_calls.find(name);
        return found == m_calls.end() ? 0 : found->second;
    }
    // Calls whose name starts with the prefix ("glGet").
    int countPrefix(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : m_calls) n += c.first.compare(0, prefix.size(), prefix) == 0 ? c.second : 0;
        return n;
    }
    std::string list() const {
        std::string s;
        for (const auto& c : m_calls) s += c.first + " x" + std::to_string(c.second) + "\n";
        return s;
    }

    static void note(const char* name) {
        if (s_active) ++s_active->m_calls[name];
    }

private:
    static void* GL_APIENTRY countedMap(GLenum target, GLenum access) {
        note("glMapBufferOES");
        return s_realMap(target, access);
    }
    // An unsynchronised mapping is also counted by whether a fence was
    // waited for since the last one was put: a frame's first such mapping
    // comes after the wait for the frames that last drew from the buffer.
    static void* GL_APIENTRY countedMapRange(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access) {
        note("glMapBufferRangeEXT");
        if (s_active) s_active->m_mapRanges.emplace_back(static_cast<long>(offset), static_cast<long>(length));
        if (access & GL_MAP_UNSYNCHRONIZED_BIT_EXT) {
            note(s_waitedSinceFence ? "unsynchronised map after a wait" : "unsynchronised map without a wait");
        }
        return s_realMapRange(target, offset, length, access);
    }
    static GLsync GL_APIENTRY countedFenceSync(GLenum condition, GLbitfield flags) {
        note("glFenceSync");
        s_waitedSinceFence = false;
        return s_realFenceSync(condition, flags);
    }
    static GLenum GL_APIENTRY countedClientWaitSync(GLsync sync, GLbitfield flags, GLuint64 timeout) {
        note("glClientWaitSync");
        s_waitedSinceFence = true;
        return s_realClientWaitSync(sync, flags, timeout);
    }
    static void GL_APIENTRY countedGenVertexArrays(GLsizei n, GLuint* arrays) {
        note("glGenVertexArraysOES");
        s_real.genVertexArrays(n, arrays);
    }
    static void GL_APIENTRY countedBindVertexArray(GLuint array) {
        note("glBindVertexArrayOES");
        s_real.bindVertexArray(array);
    }
    static void GL_APIENTRY countedDeleteVertexArrays(GLsizei n, const GLuint* arrays) {
        note("glDeleteVertexArraysOES");
        s_real.deleteVertexArrays(n, arrays);
    }
    static GLboolean GL_APIENTRY countedIsVertexArray(GLuint array) {
        note("glIsVertexArrayOES");
        return s_real.isVertexArray(array);
    }
    static void GL_APIENTRY countedDeleteSync(GLsync sync) {
        note("glDeleteSync");
        s_real.deleteSync(sync);
    }
    static GLboolean GL_APIENTRY countedUnmap(GLenum target) {
        note("glUnmapBufferOES");
        return s_realUnmap(target);
    }

    std::map<std::string, int> m_calls;
    std::vector<std::pair<long, long>> m_mapRanges;
    PFNGLMAPBUFFEROESPROC m_map;
    PFNGLUNMAPBUFFEROESPROC m_unmap;
    PFNGLMAPBUFFERRANGEEXTPROC m_mapRange;
    PFNGLFENCESYNCAPPLEPROC m_fenceSync;
    PFNGLCLIENTWAITSYNCAPPLEPROC m_clientWaitSync;
    wick::WKGLExtensionEntryPoints m_kept;
    static inline wick::WKGLExtensionEntryPoints s_real = {};
    static inline PFNGLFENCESYNCAPPLEPROC s_realFenceSync = nullptr;
    static inline PFNGLCLIENTWAITSYNCAPPLEPROC s_realClientWaitSync = nullptr;
    static inline bool s_waitedSinceFence = true;
    static inline GLCallCounter* s_active = nullptr;
    static inline PFNGLMAPBUFFEROESPROC s_realMap = nullptr;
    static inline PFNGLUNMAPBUFFEROESPROC s_realUnmap = nullptr;
    static inline PFNGLMAPBUFFERRANGEEXTPROC s_realMapRange = nullptr;
};

}  // namespace wktest

#define WKTEST_GL_PASS(ret, name, params, args)                                              \
    extern "C" ret GL_APIENTRY(name) params {                                               \
        wktest::GLCallCounter::note(#name);                                                  \
        static ret(GL_APIENTRY * real) params = reinterpret_cast<ret(GL_APIENTRY*) params>( \
            dlsym(RTLD_NEXT, #name));                                                        \
        return real args;                                                                    \
    }

// Every entry point of GL ES 2.0 but the draws (GLDrawCheck.cpp's).
#define WKTEST_GLES2_ENTRY WKTEST_GL_PASS
#include "tests/support/GLES2EntryPoints.inc"
#undef WKTEST_GLES2_ENTRY
#undef WKTEST_GL_PASS
