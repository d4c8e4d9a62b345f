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
WKTEST_GL_PASS(void, glActiveTexture, (GLenum texture), (texture))
WKTEST_GL_PASS(void, glAttachShader, (GLuint program, GLuint shader), (program, shader))
WKTEST_GL_PASS(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar* name),
               (program, index, name))
WKTEST_GL_PASS(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer))
WKTEST_GL_PASS(void, glBindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))
WKTEST_GL_PASS(void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer))
WKTEST_GL_PASS(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))
WKTEST_GL_PASS(void, glBlendColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha),
               (red, green, blue, alpha))
WKTEST_GL_PASS(void, glBlendEquation, (GLenum mode), (mode))
WKTEST_GL_PASS(void, glBlendEquationSeparate, (GLenum modeRGB, GLenum modeAlpha), (modeRGB, modeAlpha))
WKTEST_GL_PASS(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))
WKTEST_GL_PASS(void, glBlendFuncSeparate,
               (GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha),
               (sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha))
WKTEST_GL_PASS(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),
               (target, size, data, usage))
WKTEST_GL_PASS(void, glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),
               (target, offset, size, data))
WKTEST_GL_PASS(GLenum, glCheckFramebufferStatus, (GLenum target), (target))
WKTEST_GL_PASS(void, glClear, (GLbitfield mask), (mask))
WKTEST_GL_PASS(void, glClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha),
               (red, green, blue, alpha))
WKTEST_GL_PASS(void, glClearDepthf, (GLfloat d), (d))
WKTEST_GL_PASS(void, glClearStencil, (GLint s), (s))
WKTEST_GL_PASS(void, glColorMask, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha),
               (red, green, blue, alpha))
WKTEST_GL_PASS(void, glCompileShader, (GLuint shader), (shader))
WKTEST_GL_PASS(void, glCompressedTexImage2D,
               (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border,
                    GLsizei imageSize, const void* data),
               (target, level, internalformat, width, height, border, imageSize, data))
WKTEST_GL_PASS(void, glCompressedTexSubImage2D,
               (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                    GLenum format, GLsizei imageSize, const void* data),
               (target, level, xoffset, yoffset, width, height, format, imageSize, data))
WKTEST_GL_PASS(void, glCopyTexImage2D,
               (GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height,
                    GLint border),
               (target, level, internalformat, x, y, width, height, border))
WKTEST_GL_PASS(void, glCopyTexSubImage2D,
               (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width,
                    GLsizei height),
               (target, level, xoffset, yoffset, x, y, width, height))
WKTEST_GL_PASS(GLuint, glCreateProgram, (void), ())
WKTEST_GL_PASS(GLuint, glCreateShader, (GLenum type), (type))
WKTEST_GL_PASS(void, glCullFace, (GLenum mode), (mode))
WKTEST_GL_PASS(void, glDeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers))
WKTEST_GL_PASS(void, glDeleteFramebuffers, (GLsizei n, const GLuint* framebuffers), (n, framebuffers))
WKTEST_GL_PASS(void, glDeleteProgram, (GLuint program), (program))
WKTEST_GL_PASS(void, glDeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers))
WKTEST_GL_PASS(void, glDeleteShader, (GLuint shader), (shader))
WKTEST_GL_PASS(void, glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))
WKTEST_GL_PASS(void, glDepthFunc, (GLenum func), (func))
WKTEST_GL_PASS(void, glDepthMask, (GLboolean flag), (flag))
WKTEST_GL_PASS(void, glDepthRangef, (GLfloat n, GLfloat f), (n, f))
WKTEST_GL_PASS(void, glDetachShader, (GLuint program, GLuint shader), (program, shader))
WKTEST_GL_PASS(void, glDisable, (GLenum cap), (cap))
WKTEST_GL_PASS(void, glDisableVertexAttribArray, (GLuint index), (index))
WKTEST_GL_PASS(void, glEnable, (GLenum cap), (cap))
WKTEST_GL_PASS(void, glEnableVertexAttribArray, (GLuint index), (index))
WKTEST_GL_PASS(void, glFinish, (void), ())
WKTEST_GL_PASS(void, glFlush, (void), ())
WKTEST_GL_PASS(void, glFramebufferRenderbuffer,
               (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer),
               (target, attachment, renderbuffertarget, renderbuffer))
WKTEST_GL_PASS(void, glFramebufferTexture2D,
               (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level),
               (target, attachment, textarget, texture, level))
WKTEST_GL_PASS(void, glFrontFace, (GLenum mode), (mode))
WKTEST_GL_PASS(void, glGenBuffers, (GLsizei n, GLuint* buffers), (n, buffers))
WKTEST_GL_PASS(void, glGenerateMipmap, (GLenum target), (target))
WKTEST_GL_PASS(void, glGenFramebuffers, (GLsizei n, GLuint* framebuffers), (n, framebuffers))
WKTEST_GL_PASS(void, glGenRenderbuffers, (GLsizei n, GLuint* renderbuffers), (n, renderbuffers))
WKTEST_GL_PASS(void, glGenTextures, (GLsizei n, GLuint* textures), (n, textures))
WKTEST_GL_PASS(void, glGetActiveAttrib,
               (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type,
                    GLchar* name),
               (program, index, bufSize, length, size, type, name))
WKTEST_GL_PASS(void, glGetActiveUniform,
               (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type,
                    GLchar* name),
               (program, index, bufSize, length, size, type, name))
WKTEST_GL_PASS(void, glGetAttachedShaders, (GLuint program, GLsizei maxCount, GLsizei* count, GLuint* shaders),
               (program, maxCount, count, shaders))
WKTEST_GL_PASS(GLint, glGetAttribLocation, (GLuint program, const GLchar* name), (program, name))
WKTEST_GL_PASS(void, glGetBooleanv, (GLenum pname, GLboolean* data), (pname, data))
WKTEST_GL_PASS(void, glGetBufferParameteriv, (GLenum target, GLenum pname, GLint* params), (target, pname, params))
WKTEST_GL_PASS(GLenum, glGetError, (void), ())
WKTEST_GL_PASS(void, glGetFloatv, (GLenum pname, GLfloat* data), (pname, data))
WKTEST_GL_PASS(void, glGetFramebufferAttachmentParameteriv,
               (GLenum target, GLenum attachment, GLenum pname, GLint* params), (target, attachment, pname, params))
WKTEST_GL_PASS(void, glGetIntegerv, (GLenum pname, GLint* data), (pname, data))
WKTEST_GL_PASS(void, glGetProgramiv, (GLuint program, GLenum pname, GLint* params), (program, pname, params))
WKTEST_GL_PASS(void, glGetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog),
               (program, bufSize, length, infoLog))
WKTEST_GL_PASS(void, glGetRenderbufferParameteriv, (GLenum target, GLenum pname, GLint* params),
               (target, pname, params))
WKTEST_GL_PASS(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint* params), (shader, pname, params))
WKTEST_GL_PASS(const GLubyte*, glGetString, (GLenum name), (name))
WKTEST_GL_PASS(void, glGetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog),
               (shader, bufSize, length, infoLog))
WKTEST_GL_PASS(void, glGetShaderPrecisionFormat,
               (GLenum shadertype, GLenum precisiontype, GLint* range, GLint* precision),
               (shadertype, precisiontype, range, precision))
WKTEST_GL_PASS(void, glGetShaderSource, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* source),
               (shader, bufSize, length, source))
WKTEST_GL_PASS(void, glGetTexParameterfv, (GLenum target, GLenum pname, GLfloat* params), (target, pname, params))
WKTEST_GL_PASS(void, glGetTexParameteriv, (GLenum target, GLenum pname, GLint* params), (target, pname, params))
WKTEST_GL_PASS(void, glGetUniformfv, (GLuint program, GLint location, GLfloat* params), (program, location, params))
WKTEST_GL_PASS(void, glGetUniformiv, (GLuint program, GLint location, GLint* params), (program, location, params))
WKTEST_GL_PASS(GLint, glGetUniformLocation, (GLuint program, const GLchar* name), (program, name))
WKTEST_GL_PASS(void, glGetVertexAttribfv, (GLuint index, GLenum pname, GLfloat* params), (index, pname, params))
WKTEST_GL_PASS(void, glGetVertexAttribiv, (GLuint index, GLenum pname, GLint* params), (index, pname, params))
WKTEST_GL_PASS(void, glGetVertexAttribPointerv, (GLuint index, GLenum pname, void** pointer),
               (index, pname, pointer))
WKTEST_GL_PASS(void, glHint, (GLenum target, GLenum mode), (target, mode))
WKTEST_GL_PASS(GLboolean, glIsBuffer, (GLuint buffer), (buffer))
WKTEST_GL_PASS(GLboolean, glIsEnabled, (GLenum cap), (cap))
WKTEST_GL_PASS(GLboolean, glIsFramebuffer, (GLuint framebuffer), (framebuffer))
WKTEST_GL_PASS(GLboolean, glIsProgram, (GLuint program), (program))
WKTEST_GL_PASS(GLboolean, glIsRenderbuffer, (GLuint renderbuffer), (renderbuffer))
WKTEST_GL_PASS(GLboolean, glIsShader, (GLuint shader), (shader))
WKTEST_GL_PASS(GLboolean, glIsTexture, (GLuint texture), (texture))
WKTEST_GL_PASS(void, glLineWidth, (GLfloat width), (width))
WKTEST_GL_PASS(void, glLinkProgram, (GLuint program), (program))
WKTEST_GL_PASS(void, glPixelStorei, (GLenum pname, GLint param), (pname, param))
WKTEST_GL_PASS(void, glPolygonOffset, (GLfloat factor, GLfloat units), (factor, units))
WKTEST_GL_PASS(void, glReadPixels,
               (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels),
               (x, y, width, height, format, type, pixels))
WKTEST_GL_PASS(void, glReleaseShaderCompiler, (void), ())
WKTEST_GL_PASS(void, glRenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height),
               (target, internalformat, width, height))
WKTEST_GL_PASS(void, glSampleCoverage, (GLfloat value, GLboolean invert), (value, invert))
WKTEST_GL_PASS(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
WKTEST_GL_PASS(void, glShaderBinary,
               (GLsizei count, const GLuint* shaders, GLenum binaryFormat, const void* binary, GLsizei length),
               (count, shaders, binaryFormat, binary, length))
WKTEST_GL_PASS(void, glShaderSource,
               (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length),
               (shader, count, string, length))
WKTEST_GL_PASS(void, glStencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask))
WKTEST_GL_PASS(void, glStencilFuncSeparate, (GLenum face, GLenum func, GLint ref, GLuint mask),
               (face, func, ref, mask))
WKTEST_GL_PASS(void, glStencilMask, (GLuint mask), (mask))
WKTEST_GL_PASS(void, glStencilMaskSeparate, (GLenum face, GLuint mask), (face, mask))
WKTEST_GL_PASS(void, glStencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))
WKTEST_GL_PASS(void, glStencilOpSeparate, (GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass),
               (face, sfail, dpfail, dppass))
WKTEST_GL_PASS(void, glTexImage2D,
               (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                    GLenum format, GLenum type, const void* pixels),
               (target, level, internalformat, width, height, border, format, type, pixels))
WKTEST_GL_PASS(void, glTexParameterf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))
WKTEST_GL_PASS(void, glTexParameterfv, (GLenum target, GLenum pname, const GLfloat* params),
               (target, pname, params))
WKTEST_GL_PASS(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))
WKTEST_GL_PASS(void, glTexParameteriv, (GLenum target, GLenum pname, const GLint* params), (target, pname, params))
WKTEST_GL_PASS(void, glTexSubImage2D,
               (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                    GLenum format, GLenum type, const void* pixels),
               (target, level, xoffset, yoffset, width, height, format, type, pixels))
WKTEST_GL_PASS(void, glUniform1f, (GLint location, GLfloat v0), (location, v0))
WKTEST_GL_PASS(void, glUniform1fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))
WKTEST_GL_PASS(void, glUniform1i, (GLint location, GLint v0), (location, v0))
WKTEST_GL_PASS(void, glUniform1iv, (GLint location, GLsizei count, const GLint* value), (location, count, value))
WKTEST_GL_PASS(void, glUniform2f, (GLint location, GLfloat v0, GLfloat v1), (location, v0, v1))
WKTEST_GL_PASS(void, glUniform2fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))
WKTEST_GL_PASS(void, glUniform2i, (GLint location, GLint v0, GLint v1), (location, v0, v1))
WKTEST_GL_PASS(void, glUniform2iv, (GLint location, GLsizei count, const GLint* value), (location, count, value))
WKTEST_GL_PASS(void, glUniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2), (location, v0, v1, v2))
WKTEST_GL_PASS(void, glUniform3fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))
WKTEST_GL_PASS(void, glUniform3i, (GLint location, GLint v0, GLint v1, GLint v2), (location, v0, v1, v2))
WKTEST_GL_PASS(void, glUniform3iv, (GLint location, GLsizei count, const GLint* value), (location, count, value))
WKTEST_GL_PASS(void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3),
               (location, v0, v1, v2, v3))
WKTEST_GL_PASS(void, glUniform4fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))
WKTEST_GL_PASS(void, glUniform4i, (GLint location, GLint v0, GLint v1, GLint v2, GLint v3),
               (location, v0, v1, v2, v3))
WKTEST_GL_PASS(void, glUniform4iv, (GLint location, GLsizei count, const GLint* value), (location, count, value))
WKTEST_GL_PASS(void, glUniformMatrix2fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),
               (location, count, transpose, value))
WKTEST_GL_PASS(void, glUniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),
               (location, count, transpose, value))
WKTEST_GL_PASS(void, glUniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),
               (location, count, transpose, value))
WKTEST_GL_PASS(void, glUseProgram, (GLuint program), (program))
WKTEST_GL_PASS(void, glValidateProgram, (GLuint program), (program))
WKTEST_GL_PASS(void, glVertexAttrib1f, (GLuint index, GLfloat x), (index, x))
WKTEST_GL_PASS(void, glVertexAttrib1fv, (GLuint index, const GLfloat* v), (index, v))
WKTEST_GL_PASS(void, glVertexAttrib2f, (GLuint index, GLfloat x, GLfloat y), (index, x, y))
WKTEST_GL_PASS(void, glVertexAttrib2fv, (GLuint index, const GLfloat* v), (index, v))
WKTEST_GL_PASS(void, glVertexAttrib3f, (GLuint index, GLfloat x, GLfloat y, GLfloat z), (index, x, y, z))
WKTEST_GL_PASS(void, glVertexAttrib3fv, (GLuint index, const GLfloat* v), (index, v))
WKTEST_GL_PASS(void, glVertexAttrib4f, (GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w),
               (index, x, y, z, w))
WKTEST_GL_PASS(void, glVertexAttrib4fv, (GLuint index, const GLfloat* v), (index, v))
WKTEST_GL_PASS(void, glVertexAttribPointer,
               (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer),
               (index, size, type, normalized, stride, pointer))
WKTEST_GL_PASS(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))

#undef WKTEST_GL_PASS
