#pragma once

// The quoting every value shown in a log line goes through, at hand
// wherever the log is.
#include "engine/platform/host/files/HostQuote.h"

namespace wick {

// Formats into a 16 KB buffer and prints "Wick: <text>\n" to standard output,
// or hands the line to the log sink while one is set. Safe from any thread.
// A value from a file or the user goes in quoted (HostQuote::quoted), and
// the line as a whole is escaped as a quoted value is (HostQuote::line), so
// it stays one line that no byte of a value can forge or end, or use to
// drive the terminal. A format never puts quotes around a %s by hand
// (scripts/check-log-quoting fails on one).
void WKLog(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// Receives each log line ("Wick: <text>", without the newline) instead of
// standard output, with the context it was set with. Calls are serialised
// and none is under way once wkSetLogSink returns (save the one that called
// it, when a sink sets the sink), so the context may go away after the sink
// is cleared. A sink may clear or replace the sink from inside its call;
// the next line goes to the new one. A line a sink logs itself goes to
// standard output, never to a sink. A sink must not wait for another thread
// that logs: that thread waits for the sink to return.
typedef void (*WKLogSink)(const char* line, void* context);
// A null sink sends the lines to standard output again.
void wkSetLogSink(WKLogSink sink, void* context);

// "wick 2.2.6"
const char* wickVersion();

}  // namespace wick

// Programming-error guard: logs the failed expression, and stops a debug build.
#ifndef NDEBUG
#define WKAssert(cond, msg)                                                          \
    do {                                                                             \
        if (!(cond)) {                                                               \
            ::wick::WKLog("Assert failed: %s (%s:%d) %s", #cond, __FILE__, __LINE__, \
                          (msg) ? (msg) : "");                                       \
            ::wick::wkAssertFailed();                                                \
        }                                                                            \
    } while (0)
#else
#define WKAssert(cond, msg) do { (void)sizeof(cond); } while (0)
#endif

// A misuse a header or the docs say is refused and logged: the line is
// printed in every build, Release as Debug, and counted with the failed
// assertions (wkAssertFailureCount); the caller then refuses as documented.
// It never stops the program, since the refusal is the documented answer.
// WKAssert stays for the engine's own invariants.
#define WKGuard(cond, msg)                  \
    do {                                    \
        if (!(cond)) {                      \
            ::wick::wkGuardFailed((msg));   \
        }                                   \
    } while (0)

namespace wick {
// Logs the guard's line and counts it; see WKGuard.
void wkGuardFailed(const char* message);
// Aborts unless a test has switched assertions to "log only" (see wkSetAssertAborts).
void wkAssertFailed();
// Tests that exercise guarded misuse turn the abort off and count the failures.
void wkSetAssertAborts(bool aborts);
unsigned int wkAssertFailureCount();
}  // namespace wick
