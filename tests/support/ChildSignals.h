#pragma once

#include <signal.h>

namespace wktest {

// For a forked child before its exec: SIGTERM and SIGINT back to their
// default action and unblocked. A test run from a background job inherits
// SIGINT ignored (and a test may have blocked either), which the program
// started would keep: its handling of the signals would not be what a
// user's shell gives it.
inline void defaultQuitSignals() {
    sigset_t quit;
    sigemptyset(&quit);
    for (const int signo : {SIGTERM, SIGINT}) {
        signal(signo, SIG_DFL);
        sigaddset(&quit, signo);
    }
    sigprocmask(SIG_UNBLOCK, &quit, nullptr);
}

}  // namespace wktest
