#include <emscripten.h>

#include "engine/render/WKGLContextLoss.h"

// A browser takes a page's WebGL context away when it needs the GPU (a
// phone putting the tab aside, a GPU reset) and says so on the canvas
// ("webglcontextlost"); a page that cancels that event is given a context
// back, empty ("webglcontextrestored"). The engine then draws nothing until
// it is back, and makes its objects again in it (WKGLContextLoss).

extern "C" {

EMSCRIPTEN_KEEPALIVE void wick_web_context_lost() { wick::WKGLContextLoss::contextLost(); }

EMSCRIPTEN_KEEPALIVE void wick_web_context_restored() { wick::WKGLContextLoss::contextRestored(); }

}  // extern "C"

// The extensions the page's GL layer enabled went with the old context:
// they are enabled again in the new one before the engine uses any (array
// objects among them).
// clang-format off
EM_JS(void, wick_web_watch_context, (), {
    var canvas = Module['canvas'];
    if (!canvas || !canvas.addEventListener) return;
    canvas.addEventListener('webglcontextlost', function (event) {
        // Cancelled, or the browser gives no context back.
        event.preventDefault();
        Module['_wick_web_context_lost']();
    }, false);
    canvas.addEventListener('webglcontextrestored', function () {
        if (typeof GL !== 'undefined' && GL.currentContext) {
            GL.currentContext.initExtensionsDone = false;
            GL.initExtensions(GL.currentContext);
        }
        Module['_wick_web_context_restored']();
    }, false);
});
// clang-format on

namespace wick {

// Called once, as the page's frames are set up (WebFramePacing.cpp), before
// the program makes its first texture.
void webWatchContextLoss() {
    // A context that can be lost needs the pixels to make its textures again.
    WKGLContextLoss::setTexturesKeepPixels(true);
    wick_web_watch_context();
}

}  // namespace wick
