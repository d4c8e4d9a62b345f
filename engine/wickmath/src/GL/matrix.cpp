#include "engine/wickmath/src/GL/matrix.h"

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
    if (!s_initialized) {
        return;
    }
    wm_mat4_stack_pop(s_currentStack);
}

void wmGLLoadIdentity(void) {
    if (wmMat4* top = currentTop()) {
        wmMat4Identity(top);
    }
}

void wmGLMultMatrix(const wmMat4* pIn) {
    if (wmMat4* top = currentTop()) {
        wmMat4Multiply(top, top, pIn);
    }
}

void wmGLTranslatef(float x, float y, float z) {
    if (wmMat4* top = currentTop()) {
        wmMat4 translation;
        wmMat4Translation(&translation, x, y, z);
        wmMat4Multiply(top, top, &translation);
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
    wm_mat4_stack_release(&s_modelviewStack);
    wm_mat4_stack_release(&s_projectionStack);
    wm_mat4_stack_release(&s_textureStack);
    s_initialized = false;
    s_currentStack = nullptr;
}

const wm_mat4_stack* wmGLGetStack(wmGLEnum mode) {
    lazyInitialize();
    return stackForMode(mode);
}
