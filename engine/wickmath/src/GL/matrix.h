#pragma once

#include "engine/wickmath/src/GL/mat4stack.h"

// The engine's replacement for the fixed-function GL matrix state: three
// process-wide stacks (model-view, projection, texture) that the director
// sets up, every node visit pushes, multiplies and pops, and the GL programs
// read. Each stack starts with one identity matrix, made on first use.
// Main (GL) thread only.

#define WM_GL_MODELVIEW 0x1700
#define WM_GL_PROJECTION 0x1701
#define WM_GL_TEXTURE 0x1702

typedef unsigned int wmGLEnum;

// Makes the stack of the given mode current; any other code is a programming
// error (asserted; the current stack stays).
void wmGLMatrixMode(wmGLEnum mode);
// Pushes a copy of the current top.
void wmGLPushMatrix(void);
void wmGLPopMatrix(void);
// Overwrites the current top with the identity.
void wmGLLoadIdentity(void);
// Current top = top x pIn.
void wmGLMultMatrix(const wmMat4* pIn);
// Current top = top x the 2-D affine transform (a b c d tx ty) with the
// translation tz along z: the matrix WKNode::transform multiplies by. The
// same result as wmGLMultMatrix of that matrix.
void wmGLMultAffine(float a, float b, float c, float d, float tx, float ty, float tz);
// Pushes top x that matrix: wmGLPushMatrix then wmGLMultAffine, in one step.
void wmGLPushMultAffine(float a, float b, float c, float d, float tx, float ty, float tz);
// Current top = top x translation(x, y, z).
void wmGLTranslatef(float x, float y, float z);
// Copies the top of the given mode's stack into pOut; an unknown mode leaves
// pOut untouched.
void wmGLGetMatrix(wmGLEnum mode, wmMat4* pOut);
// Releases the three stacks; the next operation starts them afresh.
void wmGLFreeAll(void);

// The stack record of a mode, for inspection; NULL for an unknown mode.
// Initialises the stacks when needed.
const wm_mat4_stack* wmGLGetStack(wmGLEnum mode);
