#pragma once

// The matrix library's programming-error guard. The library stands below the
// engine and cannot use its log, so a failed check goes to a handler the
// engine installs at start-up (it logs and counts the failure like its own
// asserts). Until one is installed, the failure is printed to standard error
// and the process aborts. Checks are compiled out of release builds.

typedef void (*wmAssertHandler)(const char* expression, const char* file, int line, const char* message);

// NULL restores the default (print and abort).
void wmSetAssertHandler(wmAssertHandler handler);
void wmAssertFailed(const char* expression, const char* file, int line, const char* message);

#ifndef NDEBUG
#define wmAssert(cond, msg)                                       \
    do {                                                          \
        if (!(cond)) {                                            \
            wmAssertFailed(#cond, __FILE__, __LINE__, (msg));     \
        }                                                         \
    } while (0)
#else
#define wmAssert(cond, msg) \
    do {                    \
        (void)sizeof(cond); \
    } while (0)
#endif
