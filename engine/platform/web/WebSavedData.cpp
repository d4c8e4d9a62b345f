#include <emscripten.h>

#include "engine/files/WKUserDefault.h"

// The page calls this when it is hidden or closed (visibilitychange,
// pagehide): a hidden page gets no frames, so values set in its last
// frame would otherwise wait for a frame that may never come. The save
// writes the file and renames it into place, which is when the page puts
// it in the browser's storage. 1 when everything set is stored (or nothing
// was ever set), 0 when the save failed (its line is logged).
extern "C" EMSCRIPTEN_KEEPALIVE int wick_web_store_saves() {
    wick::WKUserDefault* defaults = wick::WKUserDefault::sharedUserDefaultIfAny();
    return !defaults || defaults->flush() ? 1 : 0;
}
