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

// GL calls made through this header since the process began (wrapping
// around): the main thread's, the only one that calls GL. The frame
// statistics (WKFrameStats) take the difference over a frame; nothing else
// writes it.
extern unsigned int g_wkglCalls;
// Of those, the glReadPixels calls: a read waits for the frame's drawing to
// finish (the whole frame, on a software rasteriser or in a page), so the
// frame statistics count them apart.
extern unsigned int g_wkglPixelReads;

// Resolves the extension entry points through the given loader (the host's
// eglGetProcAddress), for the extensions GL_EXTENSIONS lists. Returns false
// when either is missing; the engine draws without them (see
// engine/platform/WKGLFeatures.h).
bool wkglLoadExtensions(void* (*getProcAddress)(const char* name));
// Whether a space-separated extension list (GL's, EGL's) names the
// extension as a whole word, not as the start of a longer name. A null
// list names none.
bool wkglListsExtension(const char* list, const char* extension);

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

// Every GL call the engine makes passes through one of these: each adds one
// to g_wkglCalls (a single add; the frame statistics take it per frame) and
// is the call itself. A file that defines GL's functions (a test's stand-in
// for the GL library) names them in parentheses, (glClear)(mask), which no
// macro below touches.
#define WKGL_COUNTED(call) (++::wick::g_wkglCalls, call)

#define glGenVertexArraysOES(...) WKGL_COUNTED(::wick::g_wkglExtensions.genVertexArrays(__VA_ARGS__))
#define glBindVertexArrayOES(...) WKGL_COUNTED(::wick::g_wkglExtensions.bindVertexArray(__VA_ARGS__))
#define glDeleteVertexArraysOES(...) WKGL_COUNTED(::wick::g_wkglExtensions.deleteVertexArrays(__VA_ARGS__))
#define glIsVertexArrayOES(...) WKGL_COUNTED(::wick::g_wkglExtensions.isVertexArray(__VA_ARGS__))
#define glMapBufferOES(...) WKGL_COUNTED(::wick::g_wkglExtensions.mapBuffer(__VA_ARGS__))
#define glUnmapBufferOES(...) WKGL_COUNTED(::wick::g_wkglExtensions.unmapBuffer(__VA_ARGS__))
#define glMapBufferRangeEXT(...) WKGL_COUNTED(::wick::g_wkglExtensions.mapBufferRange(__VA_ARGS__))
#define glFenceSyncAPPLE(...) WKGL_COUNTED(::wick::g_wkglExtensions.fenceSync(__VA_ARGS__))
#define glClientWaitSyncAPPLE(...) WKGL_COUNTED(::wick::g_wkglExtensions.clientWaitSync(__VA_ARGS__))
#define glDeleteSyncAPPLE(...) WKGL_COUNTED(::wick::g_wkglExtensions.deleteSync(__VA_ARGS__))

#define glActiveTexture(...) WKGL_COUNTED(::glActiveTexture(__VA_ARGS__))
#define glAttachShader(...) WKGL_COUNTED(::glAttachShader(__VA_ARGS__))
#define glBindAttribLocation(...) WKGL_COUNTED(::glBindAttribLocation(__VA_ARGS__))
#define glBindBuffer(...) WKGL_COUNTED(::glBindBuffer(__VA_ARGS__))
#define glBindFramebuffer(...) WKGL_COUNTED(::glBindFramebuffer(__VA_ARGS__))
#define glBindRenderbuffer(...) WKGL_COUNTED(::glBindRenderbuffer(__VA_ARGS__))
#define glBindTexture(...) WKGL_COUNTED(::glBindTexture(__VA_ARGS__))
#define glBlendColor(...) WKGL_COUNTED(::glBlendColor(__VA_ARGS__))
#define glBlendEquation(...) WKGL_COUNTED(::glBlendEquation(__VA_ARGS__))
#define glBlendEquationSeparate(...) WKGL_COUNTED(::glBlendEquationSeparate(__VA_ARGS__))
#define glBlendFunc(...) WKGL_COUNTED(::glBlendFunc(__VA_ARGS__))
#define glBlendFuncSeparate(...) WKGL_COUNTED(::glBlendFuncSeparate(__VA_ARGS__))
#define glBufferData(...) WKGL_COUNTED(::glBufferData(__VA_ARGS__))
#define glBufferSubData(...) WKGL_COUNTED(::glBufferSubData(__VA_ARGS__))
#define glCheckFramebufferStatus(...) WKGL_COUNTED(::glCheckFramebufferStatus(__VA_ARGS__))
#define glClear(...) WKGL_COUNTED(::glClear(__VA_ARGS__))
#define glClearColor(...) WKGL_COUNTED(::glClearColor(__VA_ARGS__))
#define glClearDepthf(...) WKGL_COUNTED(::glClearDepthf(__VA_ARGS__))
#define glClearStencil(...) WKGL_COUNTED(::glClearStencil(__VA_ARGS__))
#define glColorMask(...) WKGL_COUNTED(::glColorMask(__VA_ARGS__))
#define glCompileShader(...) WKGL_COUNTED(::glCompileShader(__VA_ARGS__))
#define glCompressedTexImage2D(...) WKGL_COUNTED(::glCompressedTexImage2D(__VA_ARGS__))
#define glCompressedTexSubImage2D(...) WKGL_COUNTED(::glCompressedTexSubImage2D(__VA_ARGS__))
#define glCopyTexImage2D(...) WKGL_COUNTED(::glCopyTexImage2D(__VA_ARGS__))
#define glCopyTexSubImage2D(...) WKGL_COUNTED(::glCopyTexSubImage2D(__VA_ARGS__))
#define glCreateProgram() WKGL_COUNTED(::glCreateProgram())
#define glCreateShader(...) WKGL_COUNTED(::glCreateShader(__VA_ARGS__))
#define glCullFace(...) WKGL_COUNTED(::glCullFace(__VA_ARGS__))
#define glDeleteBuffers(...) WKGL_COUNTED(::glDeleteBuffers(__VA_ARGS__))
#define glDeleteFramebuffers(...) WKGL_COUNTED(::glDeleteFramebuffers(__VA_ARGS__))
#define glDeleteProgram(...) WKGL_COUNTED(::glDeleteProgram(__VA_ARGS__))
#define glDeleteRenderbuffers(...) WKGL_COUNTED(::glDeleteRenderbuffers(__VA_ARGS__))
#define glDeleteShader(...) WKGL_COUNTED(::glDeleteShader(__VA_ARGS__))
#define glDeleteTextures(...) WKGL_COUNTED(::glDeleteTextures(__VA_ARGS__))
#define glDepthFunc(...) WKGL_COUNTED(::glDepthFunc(__VA_ARGS__))
#define glDepthMask(...) WKGL_COUNTED(::glDepthMask(__VA_ARGS__))
#define glDepthRangef(...) WKGL_COUNTED(::glDepthRangef(__VA_ARGS__))
#define glDetachShader(...) WKGL_COUNTED(::glDetachShader(__VA_ARGS__))
#define glDisable(...) WKGL_COUNTED(::glDisable(__VA_ARGS__))
#define glDisableVertexAttribArray(...) WKGL_COUNTED(::glDisableVertexAttribArray(__VA_ARGS__))
#define glDrawArrays(...) WKGL_COUNTED(::glDrawArrays(__VA_ARGS__))
#define glDrawElements(...) WKGL_COUNTED(::glDrawElements(__VA_ARGS__))
#define glEnable(...) WKGL_COUNTED(::glEnable(__VA_ARGS__))
#define glEnableVertexAttribArray(...) WKGL_COUNTED(::glEnableVertexAttribArray(__VA_ARGS__))
#define glFinish() WKGL_COUNTED(::glFinish())
#define glFlush() WKGL_COUNTED(::glFlush())
#define glFramebufferRenderbuffer(...) WKGL_COUNTED(::glFramebufferRenderbuffer(__VA_ARGS__))
#define glFramebufferTexture2D(...) WKGL_COUNTED(::glFramebufferTexture2D(__VA_ARGS__))
#define glFrontFace(...) WKGL_COUNTED(::glFrontFace(__VA_ARGS__))
#define glGenBuffers(...) WKGL_COUNTED(::glGenBuffers(__VA_ARGS__))
#define glGenerateMipmap(...) WKGL_COUNTED(::glGenerateMipmap(__VA_ARGS__))
#define glGenFramebuffers(...) WKGL_COUNTED(::glGenFramebuffers(__VA_ARGS__))
#define glGenRenderbuffers(...) WKGL_COUNTED(::glGenRenderbuffers(__VA_ARGS__))
#define glGenTextures(...) WKGL_COUNTED(::glGenTextures(__VA_ARGS__))
#define glGetActiveAttrib(...) WKGL_COUNTED(::glGetActiveAttrib(__VA_ARGS__))
#define glGetActiveUniform(...) WKGL_COUNTED(::glGetActiveUniform(__VA_ARGS__))
#define glGetAttachedShaders(...) WKGL_COUNTED(::glGetAttachedShaders(__VA_ARGS__))
#define glGetAttribLocation(...) WKGL_COUNTED(::glGetAttribLocation(__VA_ARGS__))
#define glGetBooleanv(...) WKGL_COUNTED(::glGetBooleanv(__VA_ARGS__))
#define glGetBufferParameteriv(...) WKGL_COUNTED(::glGetBufferParameteriv(__VA_ARGS__))
#define glGetError() WKGL_COUNTED(::glGetError())
#define glGetFloatv(...) WKGL_COUNTED(::glGetFloatv(__VA_ARGS__))
#define glGetFramebufferAttachmentParameteriv(...) WKGL_COUNTED(::glGetFramebufferAttachmentParameteriv(__VA_ARGS__))
#define glGetIntegerv(...) WKGL_COUNTED(::glGetIntegerv(__VA_ARGS__))
#define glGetProgramiv(...) WKGL_COUNTED(::glGetProgramiv(__VA_ARGS__))
#define glGetProgramInfoLog(...) WKGL_COUNTED(::glGetProgramInfoLog(__VA_ARGS__))
#define glGetRenderbufferParameteriv(...) WKGL_COUNTED(::glGetRenderbufferParameteriv(__VA_ARGS__))
#define glGetShaderiv(...) WKGL_COUNTED(::glGetShaderiv(__VA_ARGS__))
#define glGetShaderInfoLog(...) WKGL_COUNTED(::glGetShaderInfoLog(__VA_ARGS__))
#define glGetShaderPrecisionFormat(...) WKGL_COUNTED(::glGetShaderPrecisionFormat(__VA_ARGS__))
#define glGetShaderSource(...) WKGL_COUNTED(::glGetShaderSource(__VA_ARGS__))
#define glGetString(...) WKGL_COUNTED(::glGetString(__VA_ARGS__))
#define glGetTexParameterfv(...) WKGL_COUNTED(::glGetTexParameterfv(__VA_ARGS__))
#define glGetTexParameteriv(...) WKGL_COUNTED(::glGetTexParameteriv(__VA_ARGS__))
#define glGetUniformfv(...) WKGL_COUNTED(::glGetUniformfv(__VA_ARGS__))
#define glGetUniformiv(...) WKGL_COUNTED(::glGetUniformiv(__VA_ARGS__))
#define glGetUniformLocation(...) WKGL_COUNTED(::glGetUniformLocation(__VA_ARGS__))
#define glGetVertexAttribfv(...) WKGL_COUNTED(::glGetVertexAttribfv(__VA_ARGS__))
#define glGetVertexAttribiv(...) WKGL_COUNTED(::glGetVertexAttribiv(__VA_ARGS__))
#define glGetVertexAttribPointerv(...) WKGL_COUNTED(::glGetVertexAttribPointerv(__VA_ARGS__))
#define glHint(...) WKGL_COUNTED(::glHint(__VA_ARGS__))
#define glIsBuffer(...) WKGL_COUNTED(::glIsBuffer(__VA_ARGS__))
#define glIsEnabled(...) WKGL_COUNTED(::glIsEnabled(__VA_ARGS__))
#define glIsFramebuffer(...) WKGL_COUNTED(::glIsFramebuffer(__VA_ARGS__))
#define glIsProgram(...) WKGL_COUNTED(::glIsProgram(__VA_ARGS__))
#define glIsRenderbuffer(...) WKGL_COUNTED(::glIsRenderbuffer(__VA_ARGS__))
#define glIsShader(...) WKGL_COUNTED(::glIsShader(__VA_ARGS__))
#define glIsTexture(...) WKGL_COUNTED(::glIsTexture(__VA_ARGS__))
#define glLineWidth(...) WKGL_COUNTED(::glLineWidth(__VA_ARGS__))
#define glLinkProgram(...) WKGL_COUNTED(::glLinkProgram(__VA_ARGS__))
#define glPixelStorei(...) WKGL_COUNTED(::glPixelStorei(__VA_ARGS__))
#define glPolygonOffset(...) WKGL_COUNTED(::glPolygonOffset(__VA_ARGS__))
#define glReadPixels(...) WKGL_COUNTED((++::wick::g_wkglPixelReads, ::glReadPixels(__VA_ARGS__)))
#define glReleaseShaderCompiler() WKGL_COUNTED(::glReleaseShaderCompiler())
#define glRenderbufferStorage(...) WKGL_COUNTED(::glRenderbufferStorage(__VA_ARGS__))
#define glSampleCoverage(...) WKGL_COUNTED(::glSampleCoverage(__VA_ARGS__))
#define glScissor(...) WKGL_COUNTED(::glScissor(__VA_ARGS__))
#define glShaderBinary(...) WKGL_COUNTED(::glShaderBinary(__VA_ARGS__))
#define glShaderSource(...) WKGL_COUNTED(::glShaderSource(__VA_ARGS__))
#define glStencilFunc(...) WKGL_COUNTED(::glStencilFunc(__VA_ARGS__))
#define glStencilFuncSeparate(...) WKGL_COUNTED(::glStencilFuncSeparate(__VA_ARGS__))
#define glStencilMask(...) WKGL_COUNTED(::glStencilMask(__VA_ARGS__))
#define glStencilMaskSeparate(...) WKGL_COUNTED(::glStencilMaskSeparate(__VA_ARGS__))
#define glStencilOp(...) WKGL_COUNTED(::glStencilOp(__VA_ARGS__))
#define glStencilOpSeparate(...) WKGL_COUNTED(::glStencilOpSeparate(__VA_ARGS__))
#define glTexImage2D(...) WKGL_COUNTED(::glTexImage2D(__VA_ARGS__))
#define glTexParameterf(...) WKGL_COUNTED(::glTexParameterf(__VA_ARGS__))
#define glTexParameterfv(...) WKGL_COUNTED(::glTexParameterfv(__VA_ARGS__))
#define glTexParameteri(...) WKGL_COUNTED(::glTexParameteri(__VA_ARGS__))
#define glTexParameteriv(...) WKGL_COUNTED(::glTexParameteriv(__VA_ARGS__))
#define glTexSubImage2D(...) WKGL_COUNTED(::glTexSubImage2D(__VA_ARGS__))
#define glUniform1f(...) WKGL_COUNTED(::glUniform1f(__VA_ARGS__))
#define glUniform1fv(...) WKGL_COUNTED(::glUniform1fv(__VA_ARGS__))
#define glUniform1i(...) WKGL_COUNTED(::glUniform1i(__VA_ARGS__))
#define glUniform1iv(...) WKGL_COUNTED(::glUniform1iv(__VA_ARGS__))
#define glUniform2f(...) WKGL_COUNTED(::glUniform2f(__VA_ARGS__))
#define glUniform2fv(...) WKGL_COUNTED(::glUniform2fv(__VA_ARGS__))
#define glUniform2i(...) WKGL_COUNTED(::glUniform2i(__VA_ARGS__))
#define glUniform2iv(...) WKGL_COUNTED(::glUniform2iv(__VA_ARGS__))
#define glUniform3f(...) WKGL_COUNTED(::glUniform3f(__VA_ARGS__))
#define glUniform3fv(...) WKGL_COUNTED(::glUniform3fv(__VA_ARGS__))
#define glUniform3i(...) WKGL_COUNTED(::glUniform3i(__VA_ARGS__))
#define glUniform3iv(...) WKGL_COUNTED(::glUniform3iv(__VA_ARGS__))
#define glUniform4f(...) WKGL_COUNTED(::glUniform4f(__VA_ARGS__))
#define glUniform4fv(...) WKGL_COUNTED(::glUniform4fv(__VA_ARGS__))
#define glUniform4i(...) WKGL_COUNTED(::glUniform4i(__VA_ARGS__))
#define glUniform4iv(...) WKGL_COUNTED(::glUniform4iv(__VA_ARGS__))
#define glUniformMatrix2fv(...) WKGL_COUNTED(::glUniformMatrix2fv(__VA_ARGS__))
#define glUniformMatrix3fv(...) WKGL_COUNTED(::glUniformMatrix3fv(__VA_ARGS__))
#define glUniformMatrix4fv(...) WKGL_COUNTED(::glUniformMatrix4fv(__VA_ARGS__))
#define glUseProgram(...) WKGL_COUNTED(::glUseProgram(__VA_ARGS__))
#define glValidateProgram(...) WKGL_COUNTED(::glValidateProgram(__VA_ARGS__))
#define glVertexAttrib1f(...) WKGL_COUNTED(::glVertexAttrib1f(__VA_ARGS__))
#define glVertexAttrib1fv(...) WKGL_COUNTED(::glVertexAttrib1fv(__VA_ARGS__))
#define glVertexAttrib2f(...) WKGL_COUNTED(::glVertexAttrib2f(__VA_ARGS__))
#define glVertexAttrib2fv(...) WKGL_COUNTED(::glVertexAttrib2fv(__VA_ARGS__))
#define glVertexAttrib3f(...) WKGL_COUNTED(::glVertexAttrib3f(__VA_ARGS__))
#define glVertexAttrib3fv(...) WKGL_COUNTED(::glVertexAttrib3fv(__VA_ARGS__))
#define glVertexAttrib4f(...) WKGL_COUNTED(::glVertexAttrib4f(__VA_ARGS__))
#define glVertexAttrib4fv(...) WKGL_COUNTED(::glVertexAttrib4fv(__VA_ARGS__))
#define glVertexAttribPointer(...) WKGL_COUNTED(::glVertexAttribPointer(__VA_ARGS__))
#define glViewport(...) WKGL_COUNTED(::glViewport(__VA_ARGS__))
