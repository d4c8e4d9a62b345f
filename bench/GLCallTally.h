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

WICK_BENCH_GL_PASS(void, glActiveTexture, (GLenum texture), (texture))
WICK_BENCH_GL_PASS(void, glAttachShader, (GLuint program, GLuint shader), (program, shader))
WICK_BENCH_GL_PASS(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar* name),
                   (program, index, name))
WICK_BENCH_GL_PASS(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer))
WICK_BENCH_GL_PASS(void, glBindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))
WICK_BENCH_GL_PASS(void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer))
WICK_BENCH_GL_PASS(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))
WICK_BENCH_GL_PASS(void, glBlendColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha),
                   (red, green, blue, alpha))
WICK_BENCH_GL_PASS(void, glBlendEquation, (GLenum mode), (mode))
WICK_BENCH_GL_PASS(void, glBlendEquationSeparate, (GLenum modeRGB, GLenum modeAlpha), (modeRGB, modeAlpha))
WICK_BENCH_GL_PASS(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))
WICK_BENCH_GL_PASS(void, glBlendFuncSeparate,
                   (GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha),
                   (sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha))
WICK_BENCH_GL_PASS(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),
                   (target, size, data, usage))
WICK_BENCH_GL_PASS(void, glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),
                   (target, offset, size, data))
WICK_BENCH_GL_PASS(GLenum, glCheckFramebufferStatus, (GLenum target), (target))
WICK_BENCH_GL_PASS(void, glClear, (GLbitfield mask), (mask))
WICK_BENCH_GL_PASS(void, glClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha),
                   (red, green, blue, alpha))
WICK_BENCH_GL_PASS(void, glClearDepthf, (GLfloat d), (d))
WICK_BENCH_GL_PASS(void, glClearStencil, (GLint s), (s))
WICK_BENCH_GL_PASS(void, glColorMask, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha),
                   (red, green, blue, alpha))
WICK_BENCH_GL_PASS(void, glCompileShader, (GLuint shader), (shader))
WICK_BENCH_GL_PASS(void, glCompressedTexImage2D,
                   (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border,
                    GLsizei imageSize, const void* data),
                   (target, level, internalformat, width, height, border, imageSize, data))
WICK_BENCH_GL_PASS(void, glCompressedTexSubImage2D,
                   (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                    GLenum format, GLsizei imageSize, const void* data),
                   (target, level, xoffset, yoffset, width, height, format, imageSize, data))
WICK_BENCH_GL_PASS(void, glCopyTexImage2D,
                   (GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height,
                    GLint border),
                   (target, level, internalformat, x, y, width, height, border))
WICK_BENCH_GL_PASS(void, glCopyTexSubImage2D,
                   (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width,
                    GLsizei height),
                   (target, level, xoffset, yoffset, x, y, width, height))
WICK_BENCH_GL_PASS(GLuint, glCreateProgram, (void), ())
WICK_BENCH_GL_PASS(GLuint, glCreateShader, (GLenum type), (type))
WICK_BENCH_GL_PASS(void, glCullFace, (GLenum mode), (mode))
WICK_BENCH_GL_PASS(void, glDeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers))
WICK_BENCH_GL_PASS(void, glDeleteFramebuffers, (GLsizei n, const GLuint* framebuffers), (n, framebuffers))
WICK_BENCH_GL_PASS(void, glDeleteProgram, (GLuint program), (program))
WICK_BENCH_GL_PASS(void, glDeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers))
WICK_BENCH_GL_PASS(void, glDeleteShader, (GLuint shader), (shader))
WICK_BENCH_GL_PASS(void, glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))
WICK_BENCH_GL_PASS(void, glDepthFunc, (GLenum func), (func))
WICK_BENCH_GL_PASS(void, glDepthMask, (GLboolean flag), (flag))
WICK_BENCH_GL_PASS(void, glDepthRangef, (GLfloat n, GLfloat f), (n, f))
WICK_BENCH_GL_PASS(void, glDetachShader, (GLuint program, GLuint shader), (program, shader))
WICK_BENCH_GL_PASS(void, glDisable, (GLenum cap), (cap))
WICK_BENCH_GL_PASS(void, glDisableVertexAttribArray, (GLuint index), (index))
WICK_BENCH_GL_PASS(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
WICK_BENCH_GL_PASS(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),
                   (mode, count, type, indices))
WICK_BENCH_GL_PASS(void, glEnable, (GLenum cap), (cap))
WICK_BENCH_GL_PASS(void, glEnableVertexAttribArray, (GLuint index), (index))
WICK_BENCH_GL_PASS(void, glFinish, (void), ())
WICK_BENCH_GL_PASS(void, glFlush, (void), ())
WICK_BENCH_GL_PASS(void, glFramebufferRenderbuffer,
                   (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer),
                   (target, attachment, renderbuffertarget, renderbuffer))
WICK_BENCH_GL_PASS(void, glFramebufferTexture2D,
                   (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level),
                   (target, attachment, textarget, texture, level))
WICK_BENCH_GL_PASS(void, glFrontFace, (GLenum mode), (mode))
WICK_BENCH_GL_PASS(void, glGenBuffers, (GLsizei n, GLuint* buffers), (n, buffers))
WICK_BENCH_GL_PASS(void, glGenerateMipmap, (GLenum target), (target))
WICK_BENCH_GL_PASS(void, glGenFramebuffers, (GLsizei n, GLuint* framebuffers), (n, framebuffers))
WICK_BENCH_GL_PASS(void, glGenRenderbuffers, (GLsizei n, GLuint* renderbuffers), (n, renderbuffers))
WICK_BENCH_GL_PASS(void, glGenTextures, (GLsizei n, GLuint* textures), (n, textures))
WICK_BENCH_GL_PASS(void, glGetActiveAttrib,
                   (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type,
                    GLchar* name),
                   (program, index, bufSize, length, size, type, name))
WICK_BENCH_GL_PASS(void, glGetActiveUniform,
                   (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type,
                    GLchar* name),
                   (program, index, bufSize, length, size, type, name))
WICK_BENCH_GL_PASS(void, glGetAttachedShaders, (GLuint program, GLsizei maxCount, GLsizei* count, GLuint* shaders),
                   (program, maxCount, count, shaders))
WICK_BENCH_GL_PASS(GLint, glGetAttribLocation, (GLuint program, const GLchar* name), (program, name))
WICK_BENCH_GL_PASS(void, glGetBooleanv, (GLenum pname, GLboolean* data), (pname, data))
WICK_BENCH_GL_PASS(void, glGetBufferParameteriv, (GLenum target, GLenum pname, GLint* params), (target, pname, params))
WICK_BENCH_GL_PASS(GLenum, glGetError, (void), ())
WICK_BENCH_GL_PASS(void, glGetFloatv, (GLenum pname, GLfloat* data), (pname, data))
WICK_BENCH_GL_PASS(void, glGetFramebufferAttachmentParameteriv,
                   (GLenum target, GLenum attachment, GLenum pname, GLint* params), (target, attachment, pname, params))
WICK_BENCH_GL_PASS(void, glGetIntegerv, (GLenum pname, GLint* data), (pname, data))
WICK_BENCH_GL_PASS(void, glGetProgramiv, (GLuint program, GLenum pname, GLint* params), (program, pname, params))
WICK_BENCH_GL_PASS(void, glGetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog),
                   (program, bufSize, length, infoLog))
WICK_BENCH_GL_PASS(void, glGetRenderbufferParameteriv, (GLenum target, GLenum pname, GLint* params),
                   (target, pname, params))
WICK_BENCH_GL_PASS(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint* params), (shader, pname, params))
WICK_BENCH_GL_PASS(const GLubyte*, glGetString, (GLenum name), (name))
WICK_BENCH_GL_PASS(void, glGetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog),
                   (shader, bufSize, length, infoLog))
WICK_BENCH_GL_PASS(void, glGetShaderPrecisionFormat,
                   (GLenum shadertype, GLenum precisiontype, GLint* range, GLint* precision),
                   (shadertype, precisiontype, range, precision))
WICK_BENCH_GL_PASS(void, glGetShaderSource, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* source),
                   (shader, bufSize, length, source))
WICK_BENCH_GL_PASS(void, glGetTexParameterfv, (GLenum target, GLenum pname, GLfloat* params), (target, pname, params))
WICK_BENCH_GL_PASS(void, glGetTexParameteriv, (GLenum target, GLenum pname, GLint* params), (target, pname, params))
WICK_BENCH_GL_PASS(void, glGetUniformfv, (GLuint program, GLint location, GLfloat* params), (program, location, params))
WICK_BENCH_GL_PASS(void, glGetUniformiv, (GLuint program, GLint location, GLint* params), (program, location, params))
WICK_BENCH_GL_PASS(GLint, glGetUniformLocation, (GLuint program, const GLchar* name), (program, name))
WICK_BENCH_GL_PASS(void, glGetVertexAttribfv, (GLuint index, GLenum pname, GLfloat* params), (index, pname, params))
WICK_BENCH_GL_PASS(void, glGetVertexAttribiv, (GLuint index, GLenum pname, GLint* params), (index, pname, params))
WICK_BENCH_GL_PASS(void, glGetVertexAttribPointerv, (GLuint index, GLenum pname, void** pointer),
                   (index, pname, pointer))
WICK_BENCH_GL_PASS(void, glHint, (GLenum target, GLenum mode), (target, mode))
WICK_BENCH_GL_PASS(GLboolean, glIsBuffer, (GLuint buffer), (buffer))
WICK_BENCH_GL_PASS(GLboolean, glIsEnabled, (GLenum cap), (cap))
WICK_BENCH_GL_PASS(GLboolean, glIsFramebuffer, (GLuint framebuffer), (framebuffer))
WICK_BENCH_GL_PASS(GLboolean, glIsProgram, (GLuint program), (program))
WICK_BENCH_GL_PASS(GLboolean, glIsRenderbuffer, (GLuint renderbuffer), (renderbuffer))
WICK_BENCH_GL_PASS(GLboolean, glIsShader, (GLuint shader), (shader))
WICK_BENCH_GL_PASS(GLboolean, glIsTexture, (GLuint texture), (texture))
WICK_BENCH_GL_PASS(void, glLineWidth, (GLfloat width), (width))
WICK_BENCH_GL_PASS(void, glLinkProgram, (GLuint program), (program))
WICK_BENCH_GL_PASS(void, glPixelStorei, (GLenum pname, GLint param), (pname, param))
WICK_BENCH_GL_PASS(void, glPolygonOffset, (GLfloat factor, GLfloat units), (factor, units))
WICK_BENCH_GL_PASS(void, glReadPixels,
                   (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels),
                   (x, y, width, height, format, type, pixels))
WICK_BENCH_GL_PASS(void, glReleaseShaderCompiler, (void), ())
WICK_BENCH_GL_PASS(void, glRenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height),
                   (target, internalformat, width, height))
WICK_BENCH_GL_PASS(void, glSampleCoverage, (GLfloat value, GLboolean invert), (value, invert))
WICK_BENCH_GL_PASS(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
WICK_BENCH_GL_PASS(void, glShaderBinary,
                   (GLsizei count, const GLuint* shaders, GLenum binaryFormat, const void* binary, GLsizei length),
                   (count, shaders, binaryFormat, binary, length))
WICK_BENCH_GL_PASS(void, glShaderSource,
                   (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length),
                   (shader, count, string, length))
WICK_BENCH_GL_PASS(void, glStencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask))
WICK_BENCH_GL_PASS(void, glStencilFuncSeparate, (GLenum face, GLenum func, GLint ref, GLuint mask),
                   (face, func, ref, mask))
WICK_BENCH_GL_PASS(void, glStencilMask, (GLuint mask), (mask))
WICK_BENCH_GL_PASS(void, glStencilMaskSeparate, (GLenum face, GLuint mask), (face, mask))
WICK_BENCH_GL_PASS(void, glStencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))
WICK_BENCH_GL_PASS(void, glStencilOpSeparate, (GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass),
                   (face, sfail, dpfail, dppass))
WICK_BENCH_GL_PASS(void, glTexImage2D,
                   (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                    GLenum format, GLenum type, const void* pixels),
                   (target, level, internalformat, width, height, border, format, type, pixels))
WICK_BENCH_GL_PASS(void, glTexParameterf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))
WICK_BENCH_GL_PASS(void, glTexParameterfv, (GLenum target, GLenum pname, const GLfloat* params),
                   (target, pname, params))
WICK_BENCH_GL_PASS(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))
WICK_BENCH_GL_PASS(void, glTexParameteriv, (GLenum target, GLenum pname, const GLint* params), (target, pname, params))
WICK_BENCH_GL_PASS(void, glTexSubImage2D,
                   (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                    GLenum format, GLenum type, const void* pixels),
                   (target, level, xoffset, yoffset, width, height, format, type, pixels))
WICK_BENCH_GL_PASS(void, glUniform1f, (GLint location, GLfloat v0), (location, v0))
WICK_BENCH_GL_PASS(void, glUniform1fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))
WICK_BENCH_GL_PASS(void, glUniform1i, (GLint location, GLint v0), (location, v0))
WICK_BENCH_GL_PASS(void, glUniform1iv, (GLint location, GLsizei count, const GLint* value), (location, count, value))
WICK_BENCH_GL_PASS(void, glUniform2f, (GLint location, GLfloat v0, GLfloat v1), (location, v0, v1))
WICK_BENCH_GL_PASS(void, glUniform2fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))
WICK_BENCH_GL_PASS(void, glUniform2i, (GLint location, GLint v0, GLint v1), (location, v0, v1))
WICK_BENCH_GL_PASS(void, glUniform2iv, (GLint location, GLsizei count, const GLint* value), (location, count, value))
WICK_BENCH_GL_PASS(void, glUniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2), (location, v0, v1, v2))
WICK_BENCH_GL_PASS(void, glUniform3fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))
WICK_BENCH_GL_PASS(void, glUniform3i, (GLint location, GLint v0, GLint v1, GLint v2), (location, v0, v1, v2))
WICK_BENCH_GL_PASS(void, glUniform3iv, (GLint location, GLsizei count, const GLint* value), (location, count, value))
WICK_BENCH_GL_PASS(void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3),
                   (location, v0, v1, v2, v3))
WICK_BENCH_GL_PASS(void, glUniform4fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))
WICK_BENCH_GL_PASS(void, glUniform4i, (GLint location, GLint v0, GLint v1, GLint v2, GLint v3),
                   (location, v0, v1, v2, v3))
WICK_BENCH_GL_PASS(void, glUniform4iv, (GLint location, GLsizei count, const GLint* value), (location, count, value))
WICK_BENCH_GL_PASS(void, glUniformMatrix2fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),
                   (location, count, transpose, value))
WICK_BENCH_GL_PASS(void, glUniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),
                   (location, count, transpose, value))
WICK_BENCH_GL_PASS(void, glUniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),
                   (location, count, transpose, value))
WICK_BENCH_GL_PASS(void, glUseProgram, (GLuint program), (program))
WICK_BENCH_GL_PASS(void, glValidateProgram, (GLuint program), (program))
WICK_BENCH_GL_PASS(void, glVertexAttrib1f, (GLuint index, GLfloat x), (index, x))
WICK_BENCH_GL_PASS(void, glVertexAttrib1fv, (GLuint index, const GLfloat* v), (index, v))
WICK_BENCH_GL_PASS(void, glVertexAttrib2f, (GLuint index, GLfloat x, GLfloat y), (index, x, y))
WICK_BENCH_GL_PASS(void, glVertexAttrib2fv, (GLuint index, const GLfloat* v), (index, v))
WICK_BENCH_GL_PASS(void, glVertexAttrib3f, (GLuint index, GLfloat x, GLfloat y, GLfloat z), (index, x, y, z))
WICK_BENCH_GL_PASS(void, glVertexAttrib3fv, (GLuint index, const GLfloat* v), (index, v))
WICK_BENCH_GL_PASS(void, glVertexAttrib4f, (GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w),
                   (index, x, y, z, w))
WICK_BENCH_GL_PASS(void, glVertexAttrib4fv, (GLuint index, const GLfloat* v), (index, v))
WICK_BENCH_GL_PASS(void, glVertexAttribPointer,
                   (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer),
                   (index, size, type, normalized, stride, pointer))
WICK_BENCH_GL_PASS(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))

#undef WICK_BENCH_GL_PASS
