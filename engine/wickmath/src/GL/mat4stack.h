#pragma once

#include "engine/wickmath/src/mat4.h"

// A growable stack of matrices. Pushing copies by value; the array grows by
// 50 matrices whenever it fills up and never shrinks, so balanced push/pop
// pairs reuse the same slots without allocating.
struct wm_mat4_stack {
    int capacity;
    int item_count;
    wmMat4* top;    // the last pushed matrix; NULL when the stack is empty
    wmMat4* stack;  // owned
    // Changes with every push, pop or change of the top, to a value no
    // stack has had before: a reader that kept the value knows the top is
    // the matrix it saw without comparing the matrices.
    unsigned int version;
};

// A version never given out before (to the stacks here and their readers).
unsigned int wm_mat4_stack_next_version(void);

// Room for 30 matrices; empty.
void wm_mat4_stack_initialize(wm_mat4_stack* stack);
void wm_mat4_stack_push(wm_mat4_stack* stack, const wmMat4* item);
// The slot above the top (there is always one), to write a matrix into and
// then push it where it lies with wm_mat4_stack_push_next_slot: a push
// without a copy.
inline wmMat4* wm_mat4_stack_next_slot(wm_mat4_stack* stack) { return &stack->stack[stack->item_count]; }
void wm_mat4_stack_push_next_slot(wm_mat4_stack* stack);
// Popping an empty stack is a programming error (asserted; nothing changes).
void wm_mat4_stack_pop(wm_mat4_stack* stack);
void wm_mat4_stack_release(wm_mat4_stack* stack);
