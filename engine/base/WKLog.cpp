#include "engine/base/WKLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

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

}  // namespace wick
