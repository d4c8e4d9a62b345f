#include <emscripten.h>

#include "engine/base/WKLog.h"
#include "engine/director/WKFrameTrace.h"

// The page's wickSaveTrace(name) calls this (the page's shell): the trace
// that records now goes to the browser as a download named name (the
// trace's default name when empty), and the recording goes on. The frames
// handed over, or -1 when none records or the browser refused (the line
// says which).
extern "C" EMSCRIPTEN_KEEPALIVE int wick_web_save_trace(const char* name) {
    wick::WKFrameTrace* trace = wick::WKFrameTrace::recording();
    if (!trace) {
        wick::WKLog("WKFrameTrace: no trace is recording to save: give the page's address trace (?trace or "
                    "?trace=NAME.json) to record its frames from the start");
        return -1;
    }
    if (!trace->saveForDownload(name ? name : "")) {
        return -1;
    }
    return static_cast<int>(trace->frames());
}
