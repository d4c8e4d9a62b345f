#include "engine/platform/web/WebFrameWait.h"

#include <emscripten.h>

namespace wick {

namespace {

// clang-format off
EM_ASYNC_JS(void, waitForAnimationFrame, (), {
    await new Promise(function(resolve) { requestAnimationFrame(function() { resolve(); }); });
});
// clang-format on

}  // namespace

void webWaitForDisplayFrame() { waitForAnimationFrame(); }

}  // namespace wick
