#pragma once

// The engine's record of the GL state it changes most often: the current
// program, the blend factors, the 2-D texture bound on each unit, the bound
// vertex-array object and the enabled state of the three engine vertex
// attributes, kept for each GL context. Each function makes its GL call
// only when the requested value differs from the recorded one, so the
// record is right only while every change of these items goes through here (framebuffer, viewport and clear
// calls are made directly and are not recorded).

namespace wick {

// Vertex-attribute flags taken by wkGLEnableVertexAttribs.
enum {
    kWKVertexAttribFlag_None = 0,
    kWKVertexAttribFlag_Position = 1 << 0,
    kWKVertexAttribFlag_Color = 1 << 1,
    kWKVertexAttribFlag_TexCoords = 1 << 2,
    kWKVertexAttribFlag_PosColorTex =
        kWKVertexAttribFlag_Position | kWKVertexAttribFlag_Color | kWKVertexAttribFlag_TexCoords,
};

// The fixed vertex-attribute indices every vertex layout of the engine feeds.
enum {
    kWKVertexAttrib_Position = 0,
    kWKVertexAttrib_Color = 1,
    kWKVertexAttrib_TexCoords = 2,
    kWKVertexAttrib_MAX = 3,
};

// Texture units the record follows.
const unsigned int kWKMaxActiveTexture = 16;

// Forgets everything recorded for the current context (so the next call of
// each function reaches GL), gives it a new generation and frees the matrix
// stacks. Draws the pending run first.
void wkGLInvalidateStateCache();
// The generation of GL objects the current context holds: a number that
// changes when the state is invalidated, that differs between contexts (the
// record follows the context the host made current, see
// wkglCurrentContext) and that no context made later ever has. A GL object
// the engine keeps belongs to the generation it was made under and is used
// only while that generation is current; one of a generation that is gone
// is forgotten, not deleted (its name may mean something else now).
unsigned int wkGLStateCacheGeneration();

void wkGLUseProgram(unsigned int program);
// Forgets the program as the current one when it is, then deletes it.
void wkGLDeleteProgram(unsigned int program);

// (GL_ONE, GL_ZERO) turns blending off; any other pair turns it on with that
// pair.
void wkGLBlendFunc(unsigned int sfactor, unsigned int dfactor);

void wkGLBindTexture2D(unsigned int textureId);
// A unit at or beyond kWKMaxActiveTexture is bound without being recorded.
void wkGLBindTexture2DN(unsigned int textureUnit, unsigned int textureId);
// Forgets the texture on every unit that holds it, then deletes it.
void wkGLDeleteTexture(unsigned int textureId);

void wkGLBindVAO(unsigned int vaoId);

// Binds vertex-array object 0 first when another is bound, so that the
// client-side attribute pointers set next do not land in an array object;
// then enables exactly the attribute arrays named by the flags.
void wkGLEnableVertexAttribs(unsigned int flags);

// Every function here first draws the quads plain sprites hold back for a
// run (see WKSpriteRun), so that whatever comes next reaches GL after them.
// Code that changes GL state the cache does not record (viewport,
// framebuffer, stencil, scissor, depth) calls this first for the same reason.
void wkGLFlushPendingDraws();

// Server-state hooks the nodes call before drawing; no effect in this engine.
void wkGLEnable(unsigned int serverState);
// Called after the projection matrix changes; nothing depends on it.
void wkSetProjectionMatrixDirty();

// Observation seam for tests and tools: when set, the observer is told the
// name of every GL call the cache makes ("glUseProgram", "glBlendFunc",
// "glEnable", "glDisable", "glActiveTexture", "glBindTexture",
// "glBindVertexArrayOES", "glEnableVertexAttribArray",
// "glDisableVertexAttribArray", "glDeleteProgram", "glDeleteTextures"),
// just before the call. NULL removes it.
typedef void (*WKGLCallObserver)(const char* glFunction, void* userData);
void wkGLSetCallObserver(WKGLCallObserver observer, void* userData);

}  // namespace wick
