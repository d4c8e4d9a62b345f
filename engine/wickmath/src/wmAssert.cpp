/*
 * Sends failed checks to one replaceable, process-wide handler.
 */
#include "engine/wickmath/src/wmAssert.h"

#include <cstdio>
#include <cstdlib>

namespace {

void printAndAbort(const char* expression, const char* file, int line, const char* message) {
    std::fprintf(stderr, "Assert failed: %s (%s:%d) %s\n", expression, file, line, message ? message : "");
    std::abort();
}

// Never null, since the setter swaps null for the default; wmAssertFailed therefore calls it
// untested.
wmAssertHandler s_handler = printAndAbort;

}  // namespace

void wmSetAssertHandler(wmAssertHandler handler) {
    s_handler = handler ? handler : printAndAbort;
}

void wmAssertFailed(const char* expression, const char* file, int line, const char* message) {
    // If the handler returns, execution continues past the failed check.
    s_handler(expression, file, line, message);
}
