/*
 * Sends a failed check through one replaceable function pointer; it holds the printing default
 * from constant initialization, so a check that fails during another file's static construction
 * still finds a handler to call.
 */
#include "engine/support/wkSupportAssert.h"

#include <cstdio>
#include <cstdlib>

namespace wick {

namespace {

void printAndAbort(const char* expression, const char* file, int line, const char* message) {
    std::fprintf(stderr, "Assert failed: %s (%s:%d) %s\n", expression, file, line, message ? message : "");
    std::abort();
}

wkSupportAssertHandler s_handler = printAndAbort;

}  // namespace

void wkSetSupportAssertHandler(wkSupportAssertHandler handler) {
    s_handler = handler ? handler : printAndAbort;
}

void wkSupportAssertFailed(const char* expression, const char* file, int line, const char* message) {
    s_handler(expression, file, line, message);
}

}  // namespace wick
