#include "engine/wickmath/src/GL/mat4stack.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/wickmath/src/wmAssert.h"

namespace {
const int kInitialStackSize = 30;
const int kStackIncrement = 50;

wmMat4* allocMatrices(int count) {
    void* p = malloc(sizeof(wmMat4) * static_cast<size_t>(count));
    if (!p) {
        // The matrix stacks are needed by every frame; there is no way on.
        std::fputs("Out of memory for the matrix stack\n", stderr);
        abort();
    }
    return static_cast<wmMat4*>(p);
}
}  // namespace

void wm_mat4_stack_initialize(wm_mat4_stack* stack) {
    stack->stack = allocMatrices(kInitialStackSize);
    stack->capacity = kInitialStackSize;
    stack->item_count = 0;
    stack->top = nullptr;
}

void wm_mat4_stack_push(wm_mat4_stack* stack, const wmMat4* item) {
    stack->top = &stack->stack[stack->item_count];
    // Callers copy the current top before pushing it (the array may move below).
    memcpy(stack->top, item, sizeof(wmMat4));
    stack->item_count++;
    if (stack->item_count >= stack->capacity) {
        const int oldCapacity = stack->capacity;
        stack->capacity += kStackIncrement;
        wmMat4* grown = allocMatrices(stack->capacity);
        memcpy(grown, stack->stack, sizeof(wmMat4) * static_cast<size_t>(oldCapacity));
        free(stack->stack);
        stack->stack = grown;
        stack->top = &stack->stack[stack->item_count - 1];
    }
}

void wm_mat4_stack_pop(wm_mat4_stack* stack) {
    wmAssert(stack->item_count, "Cannot pop an empty stack");
    if (stack->item_count <= 0) {
        return;
    }
    stack->item_count--;
    stack->top = stack->item_count > 0 ? &stack->stack[stack->item_count - 1] : nullptr;
}

void wm_mat4_stack_release(wm_mat4_stack* stack) {
    free(stack->stack);
    stack->stack = nullptr;
    stack->top = nullptr;
    stack->capacity = 0;
    stack->item_count = 0;
}
