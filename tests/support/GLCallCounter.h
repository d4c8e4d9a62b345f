#pragma once

// Counts the GL calls the engine makes, by name, while a counter is alive.
// The engine's own code calls GL ES by its usual names, so the definitions
// here (included by exactly one file of a test executable) stand in front of
// the GL library's and pass every call on. The vertex-array and map-buffer
// extensions are reached through pointers; the GL state cache's call
// observer reports the array binds, and the map calls are counted by
// swapping their pointers while counting. The draw calls are checked and
// passed on by the test main's (GLDrawCheck.h), which tells the counter.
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
        wick::wkGLSetCallObserver(&GLCallCounter::observe, this);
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
    }
    ~GLCallCounter() {
        s_active = nullptr;
        g_glDrawNote = nullptr;
        wick::wkGLSetCallObserver(nullptr, nullptr);
        wick::g_wkglExtensions.mapBuffer = m_map;
        wick::g_wkglExtensions.unmapBuffer = m_unmap;
        wick::g_wkglExtensions.mapBufferRange = m_mapRange;
        wick::g_wkglExtensions.fenceSync = m_fenceSync;
        wick::g_wkglExtensions.clientWaitSync = m_clientWaitSync;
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
    // Core calls are seen by the definitions below; only the extension's
    // array binds come from the cache's observer.
    static void observe(const char* name, void*) {
        if (std::string(name) == "glBindVertexArrayOES") note(name);
    }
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
    extern "C" ret GL_APIENTRY name params {                                                 \
        wktest::GLCallCounter::note(#name);                                                  \
        static ret(GL_APIENTRY * real) params = reinterpret_cast<ret(GL_APIENTRY*) params>( \
            dlsym(RTLD_NEXT, #name));                                                        \
        return real args;                                                                    \
    }

WKTEST_GL_PASS(void, glActiveTexture, (GLenum a), (a))
WKTEST_GL_PASS(void, glBindBuffer, (GLenum a, GLuint b), (a, b))
WKTEST_GL_PASS(void, glBindFramebuffer, (GLenum a, GLuint b), (a, b))
WKTEST_GL_PASS(void, glBindRenderbuffer, (GLenum a, GLuint b), (a, b))
WKTEST_GL_PASS(void, glBindTexture, (GLenum a, GLuint b), (a, b))
WKTEST_GL_PASS(void, glBlendFunc, (GLenum a, GLenum b), (a, b))
WKTEST_GL_PASS(void, glBufferData, (GLenum a, GLsizeiptr b, const void* c, GLenum d), (a, b, c, d))
WKTEST_GL_PASS(void, glBufferSubData, (GLenum a, GLintptr b, GLsizeiptr c, const void* d), (a, b, c, d))
WKTEST_GL_PASS(GLenum, glCheckFramebufferStatus, (GLenum a), (a))
WKTEST_GL_PASS(void, glClear, (GLbitfield a), (a))
WKTEST_GL_PASS(void, glClearColor, (GLfloat a, GLfloat b, GLfloat c, GLfloat d), (a, b, c, d))
WKTEST_GL_PASS(void, glColorMask, (GLboolean a, GLboolean b, GLboolean c, GLboolean d), (a, b, c, d))
WKTEST_GL_PASS(void, glDisable, (GLenum a), (a))
WKTEST_GL_PASS(void, glDisableVertexAttribArray, (GLuint a), (a))
WKTEST_GL_PASS(void, glEnable, (GLenum a), (a))
WKTEST_GL_PASS(void, glEnableVertexAttribArray, (GLuint a), (a))
WKTEST_GL_PASS(void, glFinish, (void), ())
WKTEST_GL_PASS(void, glFlush, (void), ())
WKTEST_GL_PASS(void, glFramebufferRenderbuffer, (GLenum a, GLenum b, GLenum c, GLuint d), (a, b, c, d))
WKTEST_GL_PASS(void, glGetBooleanv, (GLenum a, GLboolean* b), (a, b))
WKTEST_GL_PASS(GLenum, glGetError, (void), ())
WKTEST_GL_PASS(void, glGetFloatv, (GLenum a, GLfloat* b), (a, b))
WKTEST_GL_PASS(void, glGetFramebufferAttachmentParameteriv, (GLenum a, GLenum b, GLenum c, GLint* d), (a, b, c, d))
WKTEST_GL_PASS(void, glGetIntegerv, (GLenum a, GLint* b), (a, b))
WKTEST_GL_PASS(void, glGetRenderbufferParameteriv, (GLenum a, GLenum b, GLint* c), (a, b, c))
WKTEST_GL_PASS(GLint, glGetUniformLocation, (GLuint a, const GLchar* b), (a, b))
WKTEST_GL_PASS(GLboolean, glIsEnabled, (GLenum a), (a))
WKTEST_GL_PASS(void, glPixelStorei, (GLenum a, GLint b), (a, b))
WKTEST_GL_PASS(void, glReadPixels, (GLint a, GLint b, GLsizei c, GLsizei d, GLenum e, GLenum f, void* g),
               (a, b, c, d, e, f, g))
WKTEST_GL_PASS(void, glRenderbufferStorage, (GLenum a, GLenum b, GLsizei c, GLsizei d), (a, b, c, d))
WKTEST_GL_PASS(void, glScissor, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))
WKTEST_GL_PASS(void, glUniform1i, (GLint a, GLint b), (a, b))
WKTEST_GL_PASS(void, glUniform1f, (GLint a, GLfloat b), (a, b))
WKTEST_GL_PASS(void, glUniform4f, (GLint a, GLfloat b, GLfloat c, GLfloat d, GLfloat e), (a, b, c, d, e))
WKTEST_GL_PASS(void, glUniform4fv, (GLint a, GLsizei b, const GLfloat* c), (a, b, c))
WKTEST_GL_PASS(void, glUniformMatrix4fv, (GLint a, GLsizei b, GLboolean c, const GLfloat* d), (a, b, c, d))
WKTEST_GL_PASS(void, glUseProgram, (GLuint a), (a))
WKTEST_GL_PASS(void, glVertexAttribPointer, (GLuint a, GLint b, GLenum c, GLboolean d, GLsizei e, const void* f),
               (a, b, c, d, e, f))
WKTEST_GL_PASS(void, glViewport, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))

#undef WKTEST_GL_PASS
