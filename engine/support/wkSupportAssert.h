#pragma once

// The support code's programming-error guard. Support stands below the
// engine and cannot use its log, so a failed check goes to a handler the
// engine installs at start-up (it logs and counts the failure like its own
// asserts). Until one is installed, the failure is printed to standard error
// and the process aborts. Checks are compiled out of release builds.

namespace wick {

typedef void (*wkSupportAssertHandler)(const char* expression, const char* file, int line, const char* message);

// NULL restores the default (print and abort).
void wkSetSupportAssertHandler(wkSupportAssertHandler handler);
void wkSupportAssertFailed(const char* expression, const char* file, int line, const char* message);

}  // namespace wick

#ifndef NDEBUG
#define wkSupportAssert(cond, msg)                                             \
    do {                                                                       \
        if (!(cond)) {                                                         \
            ::wick::wkSupportAssertFailed(#cond, __FILE__, __LINE__, (msg));   \
        }                                                                      \
    } while (0)
#else
#define wkSupportAssert(cond, msg) \
    do {                           \
        (void)sizeof(cond);        \
    } while (0)
#endif
