/*
 * Keeps matrices in one heap array with a spare slot always free above the last pushed one. A push
 * fills that slot and then claims it, and claiming grows the array at once when it has become
 * full. Growth moves the array, so a pointer to a matrix or slot may not outlive a push. The
 * stacks draw their version numbers from one shared counter, which has no locking.
 */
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
unsigned int s_lastVersion = 0;
}  // namespace

unsigned int wm_mat4_stack_next_version(void) { return ++s_lastVersion; }

void wm_mat4_stack_initialize(wm_mat4_stack* stack) {
    stack->stack = allocMatrices(kInitialStackSize);
    stack->capacity = kInitialStackSize;
    stack->item_count = 0;
    stack->top = nullptr;
    stack->version = wm_mat4_stack_next_version();
}

void wm_mat4_stack_push(wm_mat4_stack* stack, const wmMat4* item) {
    // Callers copy the current top before pushing it (the array may move below).
    memcpy(wm_mat4_stack_next_slot(stack), item, sizeof(wmMat4));
    wm_mat4_stack_push_next_slot(stack);
}

void wm_mat4_stack_push_next_slot(wm_mat4_stack* stack) {
    stack->top = &stack->stack[stack->item_count];
    stack->item_count++;
    stack->version = wm_mat4_stack_next_version();
    // Grown as soon as it is full, so that the next slot is always there.
    if (stack->item_count >= stack->capacity) {
        // Only the old number of matrices exists to copy: the first growth takes 30 of them into
        // room for 80.
        const int oldCapacity = stack->capacity;
        stack->capacity += kStackIncrement;
        wmMat4* grown = allocMatrices(stack->capacity);
        memcpy(grown, stack->stack, sizeof(wmMat4) * static_cast<size_t>(oldCapacity));
        free(stack->stack);
        stack->stack = grown;
        // The top still points into the freed array here, so it is moved to the same matrix in the
        // new one.
        stack->top = &stack->stack[stack->item_count - 1];
    }
}

void wm_mat4_stack_pop(wm_mat4_stack* stack) {
    wmAssert(stack->item_count, "Cannot pop an empty stack");
    // Tested apart from the assertion, so the count cannot drop below zero if execution continues
    // past it.
    if (stack->item_count <= 0) {
        return;
    }
    stack->item_count--;
    stack->version = wm_mat4_stack_next_version();
    stack->top = stack->item_count > 0 ? &stack->stack[stack->item_count - 1] : nullptr;
}

void wm_mat4_stack_release(wm_mat4_stack* stack) {
    free(stack->stack);
    stack->stack = nullptr;
    stack->top = nullptr;
    stack->capacity = 0;
    stack->item_count = 0;
    stack->version = wm_mat4_stack_next_version();
}
