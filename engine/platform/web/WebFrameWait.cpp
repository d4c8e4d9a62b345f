#include "engine/platform/web/WebFrameWait.h"

#include <emscripten.h>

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

void webWaitForDisplayFrame() { waitForAnimationFrame(); }

}  // namespace wick
