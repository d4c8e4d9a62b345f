#pragma once

// The one way the engine changes GL state, and the engine's record of the
// state it changes most often: the current program, the blend factors, the
// 2-D texture bound on each unit and the active unit, the array buffer and
// vertex-array object bound, and the enabled state of the three engine
// vertex attributes, kept for each GL context. Each recording function makes its GL call only when the requested
// value differs from the recorded one, so the record is right only while
// every change of these items goes through here.
//
// The rest of the state the engine touches (viewport, scissor box,
// framebuffer binding, the enables, stencil, depth and colour masks, clears,
// and reading pixels back) also goes through here, unrecorded: each such
// call draws the pending sprite run first and then makes its GL call. Plain
// sprites hold their quads back to draw them together (see WKSpriteRun), so
// a GL call made around the cache would land before sprites drawn earlier.
// Only the state cache, the sprite run and the hosts call these GL functions
// themselves (scripts/check-gl-state holds this).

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

// Draws the pending sprite run, then forgets everything recorded for the
// current context (so the next call of each function reaches GL), gives it
// a new generation and frees the matrix stacks. Makes no GL call of its own.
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
// While on (a render texture is drawn into), blending gives the alpha
// channel (GL_ONE, GL_ONE_MINUS_SRC_ALPHA) whatever the colours' pair
// (glBlendFuncSeparate), so the texture holds the premultiplied picture its
// sprite shows: red at alpha 128 drawn into a transparent texture keeps
// alpha 128, where the straight pair would leave 64. Switching draws the
// pending run first and forgets the recorded pair.
void wkGLKeepPremultipliedAlpha(bool keep);
bool wkGLKeepsPremultipliedAlpha();

void wkGLBindTexture2D(unsigned int textureId);
// A unit at or beyond kWKMaxActiveTexture is bound without being recorded.
void wkGLBindTexture2DN(unsigned int textureUnit, unsigned int textureId);
// Forgets the texture on every unit that holds it, then deletes it.
void wkGLDeleteTexture(unsigned int textureId);

void wkGLBindVAO(unsigned int vaoId);

// GL_ARRAY_BUFFER. The binding is not part of an array object's state, so it
// outlives a change of array object. Whoever sets client-memory attribute
// pointers binds 0 first (nearly free when nothing is bound); the sprite
// run's ring stays bound from one draw of a run to the next.
void wkGLBindArrayBuffer(unsigned int buffer);
// Forgets the array buffer when it is one of these, then deletes them.
void wkGLDeleteBuffers(int count, const unsigned int* buffers);

// Binds vertex-array object 0 first when another is bound, so that the
// client-side attribute pointers set next do not land in an array object;
// then enables exactly the attribute arrays named by the flags.
void wkGLEnableVertexAttribs(unsigned int flags);

// Every function here first draws the quads plain sprites hold back for a
// run (see WKSpriteRun), so that whatever comes next reaches GL after them.
// This one does that and forgets the array buffer, the recorded item raw GL
// most often changes: a node drawing with raw GL calls it first (and makes
// unit 0 active again if it made another active). (Also declared in
// engine/platform/WKGL.h, where the hosts reach it.)
void wkGLFlushPendingDraws();

// Unrecorded state. Each draws the pending run, then makes the GL call of the
// same name with the same arguments.
void wkGLViewport(int x, int y, int width, int height);
void wkGLScissor(int x, int y, int width, int height);
// target is GL_FRAMEBUFFER, or GL_READ_FRAMEBUFFER / GL_DRAW_FRAMEBUFFER on a
// context of version 3.0 or later.
void wkGLBindFramebuffer(unsigned int target, unsigned int framebuffer);
// glEnable or glDisable of a capability (GL_SCISSOR_TEST, GL_STENCIL_TEST,
// GL_DEPTH_TEST, GL_BLEND). Blending set here also forgets the recorded blend
// factors, so that the next wkGLBlendFunc reaches GL and turns blending on or
// off as its pair says.
void wkGLSetCapability(unsigned int capability, bool enabled);
void wkGLStencilFunc(unsigned int func, int ref, unsigned int mask);
void wkGLStencilOp(unsigned int fail, unsigned int depthFail, unsigned int depthPass);
void wkGLStencilMask(unsigned int mask);
void wkGLDepthMask(bool write);
void wkGLColorMask(bool red, bool green, bool blue, bool alpha);
void wkGLClearColor(float red, float green, float blue, float alpha);
void wkGLClear(unsigned int mask);

// The framebuffer state set through the calls above, as the record has it:
// each is asked of GL only while the record does not know it (a new
// context, an invalidated cache), so saving and putting back this state
// costs no GL query a frame. Right while every change of it goes through
// here; a host that changes it raw puts it back.
void wkGLGetViewport(int box[4]);
void wkGLGetScissorBox(int box[4]);
bool wkGLScissorEnabled();
// The framebuffer drawing goes into.
unsigned int wkGLFramebufferBinding();
void wkGLGetClearColor(float color[4]);

// Reads from the framebuffer bound now, after the pending run is drawn into
// it, so a read inside a node's draw sees every sprite drawn before.
void wkGLReadPixels(int x, int y, int width, int height, unsigned int format, unsigned int type, void* pixels);

// A hook the nodes call before drawing with a server-state capability; the
// engine keeps no such state, so all it does is draw the pending run.
void wkGLEnable(unsigned int serverState);
// Called after the projection matrix changes; nothing depends on it.
void wkSetProjectionMatrixDirty();

// Observation seam for tests and tools: when set, the observer is told the
// name of every GL call the cache makes ("glUseProgram", "glBlendFunc",
// "glBlendFuncSeparate",
// "glEnable", "glDisable", "glActiveTexture", "glBindTexture",
// "glBindVertexArrayOES", "glBindBuffer", "glDeleteBuffers",
// "glEnableVertexAttribArray",
// "glDisableVertexAttribArray", "glDeleteProgram", "glDeleteTextures", and
// the GL name of each unrecorded call above), just before the call. NULL
// removes it.
typedef void (*WKGLCallObserver)(const char* glFunction, void* userData);
void wkGLSetCallObserver(WKGLCallObserver observer, void* userData);

}  // namespace wick
