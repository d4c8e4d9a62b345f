#include <emscripten.h>

#include <utility>

#include "engine/platform/host/time/HostFramePacing.h"

namespace wick {

// WebContextLoss.cpp.
void webWatchContextLoss();

namespace {

// At start, before the program makes any GL object: the page watches for
// its WebGL context going and coming back.
[[maybe_unused]] const bool s_watching = (webWatchContextLoss(), true);

// The frames now running: the step each animation frame calls, and what
// follows the last.
HostFramePacing::Step s_step;
std::function<void()> s_done;
// Inside an animation frame's callback (a step, or the done of a stretch).
bool s_inFrame = false;
// The browser's main loop is set (and calls onAnimationFrame).
bool s_looping = false;
unsigned int s_callbacks = 0;

void onAnimationFrame(void*) {
    s_inFrame = true;
    const bool more = s_step();
    if (++s_callbacks == 1) {
        // The page's time to its first frame, for whoever measures the start;
        // and the page's shell hears of it, to fetch then what the first
        // screen did not need.
        // clang-format off
        EM_ASM({
            Module.wickFirstFrameMs = performance.now();
            if (typeof Module.wickAfterFirstFrame === 'function') Module.wickAfterFirstFrame();
        });
        // clang-format on
    }
    if (!more) {
        // Taken out first: done may hand over the next stretch of frames.
        std::function<void()> done = std::move(s_done);
        s_step = nullptr;
        s_done = nullptr;
        done();
        if (!s_step) {
            emscripten_cancel_main_loop();
            s_looping = false;
        }
    }
    s_inFrame = false;
}

}  // namespace

// The browser's animation frames pace a page: one frame at each of the
// display's refreshes, the thread given back to the browser in between.
bool HostFramePacing::pacedByHost() { return true; }

void HostFramePacing::runFrames(Step step, std::function<void()> done) {
    s_step = std::move(step);
    s_done = std::move(done);
    if (s_inFrame || s_looping) {
        return;
    }
    s_looping = true;
    // 0: at the browser's animation frames. 1: leaves the caller's stack
    // standing (the browser's callbacks run above it) and returns no more.
    emscripten_set_main_loop_arg(&onAnimationFrame, nullptr, 0, 1);
}

void HostFramePacing::programDone(int status) {
    // clang-format off
    EM_ASM({
        Module.wickExitStatus = $0;
        if ($0 != 0) console.log('the program ended with status ' + $0);
    }, status);
    // clang-format on
}

}  // namespace wick
