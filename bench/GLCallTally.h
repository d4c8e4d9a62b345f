#pragma once

// Counts every GL ES 2.0 call a program makes, by name, while a tally is
// alive. The engine calls GL by its usual names, so the definitions below
// (included by exactly one file of a program linked with the engine's
// static libraries) stand in front of the GL library's and pass each call
// on. The vertex-array and map-buffer extensions are reached through
// pointers: the GL state cache's observer reports the array binds, and the
// map calls are counted by swapping their pointers while counting.
#include <dlfcn.h>

#include <map>
#include <string>

#include "engine/platform/WKGL.h"
#include "engine/render/wkGLStateCache.h"

namespace wickbench {

class GLCallTally {
public:
    GLCallTally() {
        s_active = this;
        wick::wkGLSetCallObserver(&GLCallTally::observe, this);
        m_map = wick::g_wkglExtensions.mapBuffer;
        m_unmap = wick::g_wkglExtensions.unmapBuffer;
        s_realMap = m_map;
        s_realUnmap = m_unmap;
        wick::g_wkglExtensions.mapBuffer = &GLCallTally::countedMap;
        wick::g_wkglExtensions.unmapBuffer = &GLCallTally::countedUnmap;
    }
    ~GLCallTally() {
        s_active = nullptr;
        wick::wkGLSetCallObserver(nullptr, nullptr);
        wick::g_wkglExtensions.mapBuffer = m_map;
        wick::g_wkglExtensions.unmapBuffer = m_unmap;
    }
    GLCallTally(const GLCallTally&) = delete;
    GLCallTally& operator=(const GLCallTally&) = delete;

    void reset() {
        m_calls.clear();
        m_total = 0;
    }
    long long total() const { return m_total; }
    long long count(const std::string& name) const {
        auto found = m_calls.find(name);
        return found == m_calls.end() ? 0 : found->second;
    }
    const std::map<std::string, long long>& calls() const { return m_calls; }

    static void note(const char* name) {
        if (s_active) {
            ++s_active->m_calls[name];
            ++s_active->m_total;
        }
    }

private:
    static void observe(const char* name, void*) {
        if (std::string(name) == "glBindVertexArrayOES") note(name);
    }
    static void* GL_APIENTRY countedMap(GLenum target, GLenum access) {
        note("glMapBufferOES");
        return s_realMap(target, access);
    }
    static GLboolean GL_APIENTRY countedUnmap(GLenum target) {
        note("glUnmapBufferOES");
        return s_realUnmap(target);
    }

    std::map<std::string, long long> m_calls;
    long long m_total = 0;
    PFNGLMAPBUFFEROESPROC m_map;
    PFNGLUNMAPBUFFEROESPROC m_unmap;
    static inline GLCallTally* s_active = nullptr;
    static inline PFNGLMAPBUFFEROESPROC s_realMap = nullptr;
    static inline PFNGLUNMAPBUFFEROESPROC s_realUnmap = nullptr;
};

}  // namespace wickbench

// Every entry point of GL ES 2.0, counted and passed on.
#define WICK_BENCH_GL_PASS(ret, name, params, args)                                          \
    extern "C" ret GL_APIENTRY(name) params {                                               \
        wickbench::GLCallTally::note(#name);                                                 \
        static ret(GL_APIENTRY * real) params = reinterpret_cast<ret(GL_APIENTRY*) params>( \
            dlsym(RTLD_NEXT, #name));                                                        \
        return real args;                                                                    \
    }

#define WKTEST_GLES2_ENTRY WICK_BENCH_GL_PASS
#include "tests/support/GLES2EntryPoints.inc"
#undef WKTEST_GLES2_ENTRY
WICK_BENCH_GL_PASS(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
WICK_BENCH_GL_PASS(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),
                   (mode, count, type, indices))
#undef WICK_BENCH_GL_PASS
