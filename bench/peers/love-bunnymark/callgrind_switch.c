/* Lets the LOVE bunnymark switch callgrind's instrumentation on after its
 * warm-up and off after its timed frames, as bench/bunnymark.cpp does, each
 * after the GL work queued so far is finished (LuaJIT's FFI calls these).
 *
 *   cc -shared -fPIC -O2 -o callgrind_switch.so callgrind_switch.c -lGL
 *   BUNNYMARK_CALLGRIND_SWITCH=$PWD/callgrind_switch.so valgrind --tool=callgrind --instr-atstart=no ... love .
 */
#include <GL/gl.h>
#include <valgrind/callgrind.h>

void bunnymark_instrument_on(void) {
    glFinish();
    CALLGRIND_START_INSTRUMENTATION;
}

void bunnymark_instrument_off(void) {
    glFinish();
    CALLGRIND_STOP_INSTRUMENTATION;
}
