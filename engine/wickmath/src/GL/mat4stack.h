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
};

// Room for 30 matrices; empty.
void wm_mat4_stack_initialize(wm_mat4_stack* stack);
void wm_mat4_stack_push(wm_mat4_stack* stack, const wmMat4* item);
// Popping an empty stack is a programming error (asserted; nothing changes).
void wm_mat4_stack_pop(wm_mat4_stack* stack);
void wm_mat4_stack_release(wm_mat4_stack* stack);
