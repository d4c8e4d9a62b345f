#include "engine/base/WKLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "engine/support/wkSupportAssert.h"
#include "engine/wickmath/wickmath.h"

namespace wick {

static const int kMaxLogLength = 16 * 1024;

void WKLog(const char* pszFormat, ...) {
    char szBuf[kMaxLogLength + 1] = {0};
    va_list ap;
    va_start(ap, pszFormat);
    vsnprintf(szBuf, kMaxLogLength, pszFormat, ap);
    va_end(ap);
    // One write per line keeps lines from different threads apart.
    std::printf("Wick: %s\n", szBuf);
    std::fflush(stdout);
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
