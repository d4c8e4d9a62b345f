#include <emscripten.h>

#include "engine/platform/host/time/HostFramePacing.h"

namespace wick {

namespace {

// clang-format off
EM_ASYNC_JS(void, waitForAnimationFrame, (), {
    // The page's time to its first frame, for whoever measures the start:
    // the second wait follows the first frame drawn.
    Module.wickFrameWaits = (Module.wickFrameWaits || 0) + 1;
    if (Module.wickFrameWaits == 2) Module.wickFirstFrameMs = performance.now();
    await new Promise(function(resolve) { requestAnimationFrame(function() { resolve(); }); });
});
// clang-format on

}  // namespace

// The browser's animation frames pace a page: one frame at each of the
// display's refreshes, the thread given back to it in between.
bool HostFramePacing::pacedByHost() { return true; }

void HostFramePacing::waitForFrame() { waitForAnimationFrame(); }

}  // namespace wick
