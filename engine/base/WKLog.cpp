#include "engine/base/WKLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "engine/support/wkSupportAssert.h"
#include "engine/wickmath/wickmath.h"

namespace wick {

static const int kMaxLogLength = 16 * 1024;
static const char kLogPrefix[] = "Wick: ";

namespace {

// The lock is held while a sink runs, so clearing the sink waits for a
// line that is being handed to it. Made once and never destroyed: a line
// may be logged from a static's destructor or an exit handler.
std::mutex& sinkLock() {
    static std::mutex* s_lock = new std::mutex();
    return *s_lock;
}
WKLogSink s_sink = nullptr;
void* s_sinkContext = nullptr;

// Set on the thread that is running the sink, which holds the lock: the
// sink's own logging and its own wkSetLogSink must not take it again.
thread_local bool t_inSink = false;

struct InSink {
    InSink() { t_inSink = true; }
    ~InSink() { t_inSink = false; }
};

void printLine(const char* line) {
    // One write per line keeps lines from different threads apart.
    std::printf("%s\n", line);
    std::fflush(stdout);
}

}  // namespace

void WKLog(const char* pszFormat, ...) {
    char szBuf[kMaxLogLength] = {0};
    va_list ap;
    va_start(ap, pszFormat);
    vsnprintf(szBuf, kMaxLogLength, pszFormat, ap);
    va_end(ap);
    // Whatever a value brought in (a name from a data file that was not
    // quoted), the line stays one line that cannot drive the terminal: the
    // bytes the quoting escapes are escaped here too.
    const std::string line = kLogPrefix + HostQuote::line(szBuf, kMaxLogLength);
    if (!t_inSink) {
        std::lock_guard<std::mutex> lock(sinkLock());
        if (s_sink) {
            InSink inSink;
            s_sink(line.c_str(), s_sinkContext);
            return;
        }
    }
    printLine(line.c_str());
}

void wkSetLogSink(WKLogSink sink, void* context) {
    if (t_inSink) {
        // The sink replaces itself: this thread holds the lock already.
        s_sink = sink;
        s_sinkContext = context;
        return;
    }
    std::lock_guard<std::mutex> lock(sinkLock());
    s_sink = sink;
    s_sinkContext = context;
}

const char* wickVersion() {
    return "wick 2.2.6";
}

static bool s_bAssertAborts = true;
static unsigned int s_uAssertFailures = 0;

void wkAssertFailed() {
    ++s_uAssertFailures;
    if (s_bAssertAborts) {
        std::abort();
    }
}

void wkGuardFailed(const char* message) {
    ++s_uAssertFailures;
    WKLog("%s", message ? message : "");
}

void wkSetAssertAborts(bool aborts) {
    s_bAssertAborts = aborts;
}

unsigned int wkAssertFailureCount() {
    return s_uAssertFailures;
}

namespace {

// The leaf libraries (support, the matrix library) cannot reach this log;
// their failed checks are routed here so they are logged, counted and stop
// a debug build like the engine's own.
void leafAssertFailed(const char* expression, const char* file, int line, const char* message) {
    WKLog("Assert failed: %s (%s:%d) %s", expression, file, line, message ? message : "");
    wkAssertFailed();
}

struct LeafAssertRouting {
    LeafAssertRouting() {
        wkSetSupportAssertHandler(leafAssertFailed);
        wmSetAssertHandler(leafAssertFailed);
    }
};
const LeafAssertRouting s_leafAssertRouting;

}  // namespace

}  // namespace wick
