// OpenGL ES 2.0's entry points on Windows, where opengl32.dll exports only
// GL 1.1 and the driver gives the rest through wglGetProcAddress (for the
// current context). The engine calls GL by its usual names; each name here
// finds its function at its first call with a context current and keeps it.
// A driver whose functions differ between contexts (two pixel formats on two
// vendors' adapters) is not catered for: the engine makes one context.
// The list is gl2.h's, one line a function.
#include <windows.h>

#include <GLES2/gl2.h>

namespace {

// Serves the functions that WK_GL makes, which call it with their own name while they hold no
// pointer. The driver is asked first and opengl32.dll second, so a function is taken from the
// library only when the driver has no usable answer for it. With no context current the driver's
// answer is null for each name, yet a GL 1.1 name such as glClear is still found in the library,
// and that pointer serves later too, since the library's exports pass each call on to the context
// then current. A newer name such as glCreateShader comes back null until a context is current.
PROC resolve(const char* name) {
    // The answer depends on the context current on the calling thread, so a context current on
    // another thread does not help here. The name is matched exactly, case included, and comes
    // from the macro's #name, so the spelling in the list below is the very string the driver is
    // asked for.
    PROC found = wglGetProcAddress(name);
    // Names opengl32.dll exports itself answer null (some drivers 1, 2, 3
    // or -1): they are taken from the library.
    const INT_PTR value = reinterpret_cast<INT_PTR>(found);
    // The signed type lets one range take in every answer that is not an address: -1, null (0), 1,
    // 2 and 3. As an unsigned number, -1 would be the largest value there is and would pass for a
    // function. A real address falls outside the range even when its top bit is set: in a 32-bit
    // process 0x80001000 reads as a large negative number, well below -1, and is kept as found.
    if (value >= -1 && value <= 3) {
        // Loaded at the first name that needs it, and the one handle then serves every later name,
        // since the static belongs to this function and not to the macro's copies. It is never
        // freed: the pointers found through it stay in each entry point's s_function for the life
        // of the process and would dangle if the library were unloaded. The initialiser runs once
        // only, so a failed load leaves null here for good, and each later name that comes this
        // way is answered null.
        static HMODULE s_library = LoadLibraryW(L"opengl32.dll");
        // Overwrites found in either case, so a 1, 2, 3 or -1 from the driver can't reach the
        // caller and be called as if it were a function. The result is null when the library did
        // not load or does not export the name, as with an ES name like glClearDepthf on a driver
        // that does not offer it: GL 1.1 has only glClearDepth, which takes a double.
        found = s_library ? GetProcAddress(s_library, name) : nullptr;
    }
    // Either null or a pointer that can be called; the macro tests for null and nothing else, so
    // no other marker may be returned from here. A null is not remembered as an answer: s_function
    // stays null and the next call of that entry point comes through here again. That is what lets
    // a call made too early succeed once a context is current, and it also means that a function
    // the driver lacks is looked up anew at each call.
    return found;
}

}  // namespace

// A call with no function found (no context current) does nothing and
// answers 0, as a GL call with no context does.
#define WK_GL(ret, name, params, args)                                                         \
    extern "C" ret GL_APIENTRY name params {                                                    \
        using Result = ret;                                                                     \
        using Function = Result(GL_APIENTRY*) params;                                           \
        static Function s_function = nullptr;                                                   \
        if (!s_function) {                                                                      \
            s_function = reinterpret_cast<Function>(reinterpret_cast<void*>(resolve(#name)));   \
        }                                                                                       \
        return s_function ? s_function args : Result();                                         \
    }

// Each line defines one extern "C" function with a static pointer of its own. The parameters and
// the arguments stand in parentheses so that their commas don't split the macro's own arguments,
// and a function without parameters is written (void), (). The arguments must repeat the
// parameters in order: two of the same type swapped would still compile and pass wrong values. For
// glActiveTexture, the first call resolves "glActiveTexture" and keeps it, and the second goes
// straight through the pointer. With nothing found, Result() is a plain no-op for void,
// GL_NO_ERROR for glGetError and null for glGetString.
WK_GL(void, glActiveTexture, (GLenum texture), (texture))
WK_GL(void, glAttachShader, (GLuint program, GLuint shader), (program, shader))
WK_GL(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar *name), (program, index, name))
WK_GL(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer))
WK_GL(void, glBindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))
WK_GL(void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer))
WK_GL(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))
WK_GL(void, glBlendColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha))
WK_GL(void, glBlendEquation, (GLenum mode), (mode))
WK_GL(void, glBlendEquationSeparate, (GLenum modeRGB, GLenum modeAlpha), (modeRGB, modeAlpha))
WK_GL(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))
WK_GL(void, glBlendFuncSeparate, (GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha), (sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha))
WK_GL(void, glBufferData, (GLenum target, GLsizeiptr size, const void *data, GLenum usage), (target, size, data, usage))
WK_GL(void, glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void *data), (target, offset, size, data))
WK_GL(GLenum, glCheckFramebufferStatus, (GLenum target), (target))
WK_GL(void, glClear, (GLbitfield mask), (mask))
WK_GL(void, glClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha))
WK_GL(void, glClearDepthf, (GLfloat d), (d))
WK_GL(void, glClearStencil, (GLint s), (s))
WK_GL(void, glColorMask, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha), (red, green, blue, alpha))
WK_GL(void, glCompileShader, (GLuint shader), (shader))
WK_GL(void, glCompressedTexImage2D, (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border, GLsizei imageSize, const void *data), (target, level, internalformat, width, height, border, imageSize, data))
WK_GL(void, glCompressedTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLsizei imageSize, const void *data), (target, level, xoffset, yoffset, width, height, format, imageSize, data))
WK_GL(void, glCopyTexImage2D, (GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height, GLint border), (target, level, internalformat, x, y, width, height, border))
WK_GL(void, glCopyTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width, GLsizei height), (target, level, xoffset, yoffset, x, y, width, height))
WK_GL(GLuint, glCreateProgram, (void), ())
WK_GL(GLuint, glCreateShader, (GLenum type), (type))
WK_GL(void, glCullFace, (GLenum mode), (mode))
WK_GL(void, glDeleteBuffers, (GLsizei n, const GLuint *buffers), (n, buffers))
WK_GL(void, glDeleteFramebuffers, (GLsizei n, const GLuint *framebuffers), (n, framebuffers))
WK_GL(void, glDeleteProgram, (GLuint program), (program))
WK_GL(void, glDeleteRenderbuffers, (GLsizei n, const GLuint *renderbuffers), (n, renderbuffers))
WK_GL(void, glDeleteShader, (GLuint shader), (shader))
WK_GL(void, glDeleteTextures, (GLsizei n, const GLuint *textures), (n, textures))
WK_GL(void, glDepthFunc, (GLenum func), (func))
WK_GL(void, glDepthMask, (GLboolean flag), (flag))
WK_GL(void, glDepthRangef, (GLfloat n, GLfloat f), (n, f))
WK_GL(void, glDetachShader, (GLuint program, GLuint shader), (program, shader))
WK_GL(void, glDisable, (GLenum cap), (cap))
WK_GL(void, glDisableVertexAttribArray, (GLuint index), (index))
WK_GL(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
WK_GL(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void *indices), (mode, count, type, indices))
WK_GL(void, glEnable, (GLenum cap), (cap))
WK_GL(void, glEnableVertexAttribArray, (GLuint index), (index))
WK_GL(void, glFinish, (void), ())
WK_GL(void, glFlush, (void), ())
WK_GL(void, glFramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer), (target, attachment, renderbuffertarget, renderbuffer))
WK_GL(void, glFramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level), (target, attachment, textarget, texture, level))
WK_GL(void, glFrontFace, (GLenum mode), (mode))
WK_GL(void, glGenBuffers, (GLsizei n, GLuint *buffers), (n, buffers))
WK_GL(void, glGenerateMipmap, (GLenum target), (target))
WK_GL(void, glGenFramebuffers, (GLsizei n, GLuint *framebuffers), (n, framebuffers))
WK_GL(void, glGenRenderbuffers, (GLsizei n, GLuint *renderbuffers), (n, renderbuffers))
WK_GL(void, glGenTextures, (GLsizei n, GLuint *textures), (n, textures))
WK_GL(void, glGetActiveAttrib, (GLuint program, GLuint index, GLsizei bufSize, GLsizei *length, GLint *size, GLenum *type, GLchar *name), (program, index, bufSize, length, size, type, name))
WK_GL(void, glGetActiveUniform, (GLuint program, GLuint index, GLsizei bufSize, GLsizei *length, GLint *size, GLenum *type, GLchar *name), (program, index, bufSize, length, size, type, name))
WK_GL(void, glGetAttachedShaders, (GLuint program, GLsizei maxCount, GLsizei *count, GLuint *shaders), (program, maxCount, count, shaders))
WK_GL(GLint, glGetAttribLocation, (GLuint program, const GLchar *name), (program, name))
WK_GL(void, glGetBooleanv, (GLenum pname, GLboolean *data), (pname, data))
WK_GL(void, glGetBufferParameteriv, (GLenum target, GLenum pname, GLint *params), (target, pname, params))
WK_GL(GLenum, glGetError, (void), ())
WK_GL(void, glGetFloatv, (GLenum pname, GLfloat *data), (pname, data))
WK_GL(void, glGetFramebufferAttachmentParameteriv, (GLenum target, GLenum attachment, GLenum pname, GLint *params), (target, attachment, pname, params))
WK_GL(void, glGetIntegerv, (GLenum pname, GLint *data), (pname, data))
WK_GL(void, glGetProgramiv, (GLuint program, GLenum pname, GLint *params), (program, pname, params))
WK_GL(void, glGetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei *length, GLchar *infoLog), (program, bufSize, length, infoLog))
WK_GL(void, glGetRenderbufferParameteriv, (GLenum target, GLenum pname, GLint *params), (target, pname, params))
WK_GL(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint *params), (shader, pname, params))
WK_GL(void, glGetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *infoLog), (shader, bufSize, length, infoLog))
WK_GL(void, glGetShaderPrecisionFormat, (GLenum shadertype, GLenum precisiontype, GLint *range, GLint *precision), (shadertype, precisiontype, range, precision))
WK_GL(void, glGetShaderSource, (GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *source), (shader, bufSize, length, source))
WK_GL(const GLubyte *, glGetString, (GLenum name), (name))
WK_GL(void, glGetTexParameterfv, (GLenum target, GLenum pname, GLfloat *params), (target, pname, params))
WK_GL(void, glGetTexParameteriv, (GLenum target, GLenum pname, GLint *params), (target, pname, params))
WK_GL(void, glGetUniformfv, (GLuint program, GLint location, GLfloat *params), (program, location, params))
WK_GL(void, glGetUniformiv, (GLuint program, GLint location, GLint *params), (program, location, params))
WK_GL(GLint, glGetUniformLocation, (GLuint program, const GLchar *name), (program, name))
WK_GL(void, glGetVertexAttribfv, (GLuint index, GLenum pname, GLfloat *params), (index, pname, params))
WK_GL(void, glGetVertexAttribiv, (GLuint index, GLenum pname, GLint *params), (index, pname, params))
WK_GL(void, glGetVertexAttribPointerv, (GLuint index, GLenum pname, void **pointer), (index, pname, pointer))
WK_GL(void, glHint, (GLenum target, GLenum mode), (target, mode))
WK_GL(GLboolean, glIsBuffer, (GLuint buffer), (buffer))
WK_GL(GLboolean, glIsEnabled, (GLenum cap), (cap))
WK_GL(GLboolean, glIsFramebuffer, (GLuint framebuffer), (framebuffer))
WK_GL(GLboolean, glIsProgram, (GLuint program), (program))
WK_GL(GLboolean, glIsRenderbuffer, (GLuint renderbuffer), (renderbuffer))
WK_GL(GLboolean, glIsShader, (GLuint shader), (shader))
WK_GL(GLboolean, glIsTexture, (GLuint texture), (texture))
WK_GL(void, glLineWidth, (GLfloat width), (width))
WK_GL(void, glLinkProgram, (GLuint program), (program))
WK_GL(void, glPixelStorei, (GLenum pname, GLint param), (pname, param))
WK_GL(void, glPolygonOffset, (GLfloat factor, GLfloat units), (factor, units))
WK_GL(void, glReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void *pixels), (x, y, width, height, format, type, pixels))
WK_GL(void, glReleaseShaderCompiler, (void), ())
WK_GL(void, glRenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height), (target, internalformat, width, height))
WK_GL(void, glSampleCoverage, (GLfloat value, GLboolean invert), (value, invert))
WK_GL(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
WK_GL(void, glShaderBinary, (GLsizei count, const GLuint *shaders, GLenum binaryFormat, const void *binary, GLsizei length), (count, shaders, binaryFormat, binary, length))
WK_GL(void, glShaderSource, (GLuint shader, GLsizei count, const GLchar *const*string, const GLint *length), (shader, count, string, length))
WK_GL(void, glStencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask))
WK_GL(void, glStencilFuncSeparate, (GLenum face, GLenum func, GLint ref, GLuint mask), (face, func, ref, mask))
WK_GL(void, glStencilMask, (GLuint mask), (mask))
WK_GL(void, glStencilMaskSeparate, (GLenum face, GLuint mask), (face, mask))
WK_GL(void, glStencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))
WK_GL(void, glStencilOpSeparate, (GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass), (face, sfail, dpfail, dppass))
WK_GL(void, glTexImage2D, (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void *pixels), (target, level, internalformat, width, height, border, format, type, pixels))
WK_GL(void, glTexParameterf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))
WK_GL(void, glTexParameterfv, (GLenum target, GLenum pname, const GLfloat *params), (target, pname, params))
WK_GL(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))
WK_GL(void, glTexParameteriv, (GLenum target, GLenum pname, const GLint *params), (target, pname, params))
WK_GL(void, glTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const void *pixels), (target, level, xoffset, yoffset, width, height, format, type, pixels))
WK_GL(void, glUniform1f, (GLint location, GLfloat v0), (location, v0))
WK_GL(void, glUniform1fv, (GLint location, GLsizei count, const GLfloat *value), (location, count, value))
WK_GL(void, glUniform1i, (GLint location, GLint v0), (location, v0))
WK_GL(void, glUniform1iv, (GLint location, GLsizei count, const GLint *value), (location, count, value))
WK_GL(void, glUniform2f, (GLint location, GLfloat v0, GLfloat v1), (location, v0, v1))
WK_GL(void, glUniform2fv, (GLint location, GLsizei count, const GLfloat *value), (location, count, value))
WK_GL(void, glUniform2i, (GLint location, GLint v0, GLint v1), (location, v0, v1))
WK_GL(void, glUniform2iv, (GLint location, GLsizei count, const GLint *value), (location, count, value))
WK_GL(void, glUniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2), (location, v0, v1, v2))
WK_GL(void, glUniform3fv, (GLint location, GLsizei count, const GLfloat *value), (location, count, value))
WK_GL(void, glUniform3i, (GLint location, GLint v0, GLint v1, GLint v2), (location, v0, v1, v2))
WK_GL(void, glUniform3iv, (GLint location, GLsizei count, const GLint *value), (location, count, value))
WK_GL(void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3), (location, v0, v1, v2, v3))
WK_GL(void, glUniform4fv, (GLint location, GLsizei count, const GLfloat *value), (location, count, value))
WK_GL(void, glUniform4i, (GLint location, GLint v0, GLint v1, GLint v2, GLint v3), (location, v0, v1, v2, v3))
WK_GL(void, glUniform4iv, (GLint location, GLsizei count, const GLint *value), (location, count, value))
WK_GL(void, glUniformMatrix2fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value))
WK_GL(void, glUniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value))
WK_GL(void, glUniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value))
WK_GL(void, glUseProgram, (GLuint program), (program))
WK_GL(void, glValidateProgram, (GLuint program), (program))
WK_GL(void, glVertexAttrib1f, (GLuint index, GLfloat x), (index, x))
WK_GL(void, glVertexAttrib1fv, (GLuint index, const GLfloat *v), (index, v))
WK_GL(void, glVertexAttrib2f, (GLuint index, GLfloat x, GLfloat y), (index, x, y))
WK_GL(void, glVertexAttrib2fv, (GLuint index, const GLfloat *v), (index, v))
WK_GL(void, glVertexAttrib3f, (GLuint index, GLfloat x, GLfloat y, GLfloat z), (index, x, y, z))
WK_GL(void, glVertexAttrib3fv, (GLuint index, const GLfloat *v), (index, v))
WK_GL(void, glVertexAttrib4f, (GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w), (index, x, y, z, w))
WK_GL(void, glVertexAttrib4fv, (GLuint index, const GLfloat *v), (index, v))
WK_GL(void, glVertexAttribPointer, (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void *pointer), (index, size, type, normalized, stride, pointer))
WK_GL(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))

// GL ES 3.0's (and desktop GL 3.0's) two that the renderer's multisampled
// framebuffer uses, where the context has them.
WK_GL(void, glBlitFramebuffer, (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter), (srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter))
WK_GL(void, glRenderbufferStorageMultisample, (GLenum target, GLsizei samples, GLenum internalformat, GLsizei width, GLsizei height), (target, samples, internalformat, width, height))
