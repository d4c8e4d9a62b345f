/*
 * Holds three static matrix stacks and a pointer to the current one, on which the push, pop and
 * multiply calls act. The stacks are made on first use, each seeded with an identity. Calls that
 * change the top in place must also give its stack a new version, because readers compare versions
 * instead of matrices; pushes and pops get theirs from the stack functions. Releasing the stacks
 * clears the initialised flag, so the next use builds them again.
 */
#include "engine/wickmath/src/GL/matrix.h"

#include <cstring>

#include "engine/wickmath/src/wmAssert.h"

namespace {

wm_mat4_stack s_modelviewStack;
wm_mat4_stack s_projectionStack;
wm_mat4_stack s_textureStack;
wm_mat4_stack* s_currentStack = nullptr;
bool s_initialized = false;

void lazyInitialize() {
    if (s_initialized) {
        return;
    }
    wmMat4 identity;
    wm_mat4_stack_initialize(&s_modelviewStack);
    wm_mat4_stack_initialize(&s_projectionStack);
    wm_mat4_stack_initialize(&s_textureStack);
    // Model-view is current until a mode is chosen, and becomes current again on the first use
    // after wmGLFreeAll.
    s_currentStack = &s_modelviewStack;
    s_initialized = true;
    wmMat4Identity(&identity);
    wm_mat4_stack_push(&s_modelviewStack, &identity);
    wm_mat4_stack_push(&s_projectionStack, &identity);
    wm_mat4_stack_push(&s_textureStack, &identity);
}

wm_mat4_stack* stackForMode(wmGLEnum mode) {
    switch (mode) {
        case WM_GL_MODELVIEW:
            return &s_modelviewStack;
        case WM_GL_PROJECTION:
            return &s_projectionStack;
        case WM_GL_TEXTURE:
            return &s_textureStack;
        default:
            return nullptr;
    }
}

// The current top, or NULL (asserted) when unbalanced pops emptied the stack.
wmMat4* currentTop() {
    // Must come before s_currentStack is read: the pointer is null before first use and after
    // wmGLFreeAll.
    lazyInitialize();
    wmAssert(s_currentStack->top != nullptr, "Matrix stack is empty");
    return s_currentStack->top;
}

}  // namespace

void wmGLMatrixMode(wmGLEnum mode) {
    lazyInitialize();
    wm_mat4_stack* stack = stackForMode(mode);
    wmAssert(stack != nullptr, "Invalid matrix mode specified");
    if (stack) {
        s_currentStack = stack;
    }
}

void wmGLPushMatrix(void) {
    wmMat4* top = currentTop();
    if (!top) {
        return;
    }
    // Copy first: the push may move the array the top points into.
    wmMat4 copy = *top;
    wm_mat4_stack_push(s_currentStack, &copy);
}

void wmGLPopMatrix(void) {
    wmAssert(s_initialized, "Cannot Pop empty matrix stack");
    // A pop does not create the stacks, so s_currentStack is still null here and must not be
    // passed on.
    if (!s_initialized) {
        return;
    }
    wm_mat4_stack_pop(s_currentStack);
}

void wmGLLoadIdentity(void) {
    if (wmMat4* top = currentTop()) {
        wmMat4Identity(top);
        s_currentStack->version = wm_mat4_stack_next_version();
    }
}

void wmGLMultMatrix(const wmMat4* pIn) {
    if (wmMat4* top = currentTop()) {
        // The new matrix goes on the right, so it acts on a point before the transforms already
        // gathered in the top.
        wmMat4Multiply(top, top, pIn);
        s_currentStack->version = wm_mat4_stack_next_version();
    }
}

namespace {

// out = in x the affine matrix of wmGLMultAffine (out may be in).
// wmMat4Multiply's sums in its order, each without its products by the
// matrix's zeros (and its product by 1 kept as the factor itself): the same
// floats, at a third of the work. The third column is in's.
void timesAffine(const float* in, float a, float b, float c, float d, float tx, float ty, float tz, float* out) {
    float m[16];
    for (int r = 0; r < 4; ++r) {
        const float x = in[r];
        const float y = in[r + 4];
        const float z = in[r + 8];
        const float w = in[r + 12];
        // With in as the identity, a = d = 2, b = c = 0 and tx = 5, row 0 has x = 1 and the rest
        // 0, which gives m[0] = 2, m[4] = 0, m[8] = 0 and m[12] = 5.
        m[r] = x * a + y * b;
        m[r + 4] = x * c + y * d;
        m[r + 8] = z;
        m[r + 12] = x * tx + y * ty + z * tz + w;
    }
    memcpy(out, m, sizeof(m));
}

}  // namespace

void wmGLMultAffine(float a, float b, float c, float d, float tx, float ty, float tz) {
    if (wmMat4* top = currentTop()) {
        timesAffine(top->mat, a, b, c, d, tx, ty, tz, top->mat);
        s_currentStack->version = wm_mat4_stack_next_version();
    }
}

void wmGLPushMultAffine(float a, float b, float c, float d, float tx, float ty, float tz) {
    const wmMat4* top = currentTop();
    if (!top) {
        return;
    }
    // The product is written straight into the spare slot above the top, so the parent matrix
    // stays unchanged for the matching pop. The push that follows may move the array, after which
    // top must not be used.
    timesAffine(top->mat, a, b, c, d, tx, ty, tz, wm_mat4_stack_next_slot(s_currentStack)->mat);
    wm_mat4_stack_push_next_slot(s_currentStack);
}

void wmGLTranslatef(float x, float y, float z) {
    if (wmMat4* top = currentTop()) {
        wmMat4 translation;
        wmMat4Translation(&translation, x, y, z);
        // The top is both input and output, which works because wmMat4Multiply gathers its result
        // in a local array.
        wmMat4Multiply(top, top, &translation);
        s_currentStack->version = wm_mat4_stack_next_version();
    }
}

void wmGLGetMatrix(wmGLEnum mode, wmMat4* pOut) {
    lazyInitialize();
    wm_mat4_stack* stack = stackForMode(mode);
    if (!stack) {
        return;
    }
    wmAssert(stack->top != nullptr, "Matrix stack is empty");
    if (stack->top) {
        *pOut = *stack->top;
    }
}

void wmGLFreeAll(void) {
    // Static stacks start zeroed and free accepts null, so this also works before first use or
    // twice in a row.
    wm_mat4_stack_release(&s_modelviewStack);
    wm_mat4_stack_release(&s_projectionStack);
    wm_mat4_stack_release(&s_textureStack);
    // Without this the next call would skip initialisation and work on stacks whose arrays are
    // gone.
    s_initialized = false;
    s_currentStack = nullptr;
}

const wm_mat4_stack* wmGLGetStack(wmGLEnum mode) {
    lazyInitialize();
    // The record is static, so its address stays the same across wmGLFreeAll, while its top and
    // array pointers change.
    return stackForMode(mode);
}
