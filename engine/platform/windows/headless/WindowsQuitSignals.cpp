// The quit signals on Windows (the same promises as SIGTERM and SIGINT on
// Linux, see HeadlessQuitSignals.h): the console's Ctrl+C and Ctrl+Break,
// and its closing (or the user logging off, the system shutting down), ask
// the program to quit between frames. Windows runs the console's handler on
// a thread of its own, which only sets the flag. A second Ctrl+C or
// Ctrl+Break is left to Windows, which ends the process as it would have;
// a run that has not ended kQuitSeconds after the first is ended then. The
// console's closing ends the process as soon as the handler returns, so the
// handler waits (within Windows' own bound of about 5 s) for the run to end.
#include "engine/platform/host/headless/HeadlessQuitSignals.h"

#include <windows.h>

#include <atomic>

namespace wick {

namespace {

std::atomic<int> s_pending(0);
// Set once a quit was passed on: a second key goes to Windows.
std::atomic<bool> s_heard(false);
// Signalled when the run is over (the object goes).
HANDLE s_runEnded = nullptr;
HANDLE s_watchdog = nullptr;

void CALLBACK endStuckRun(void*, BOOLEAN) {
    // The run never reached its next frame: ended as the signal would have.
    TerminateProcess(GetCurrentProcess(), 128 + SIGINT);
}

BOOL WINAPI heard(DWORD event) {
    const bool closing = event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
    if (!closing && event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    if (s_heard.exchange(true)) {
        // The second: Windows' own handling ends the process.
        return FALSE;
    }
    s_pending = closing ? SIGTERM : event == CTRL_BREAK_EVENT ? SIGBREAK : SIGINT;
    CreateTimerQueueTimer(&s_watchdog, nullptr, endStuckRun, nullptr, HeadlessQuitSignals::kQuitSeconds * 1000, 0,
                          WT_EXECUTEONLYONCE);
    if (closing && s_runEnded) {
        WaitForSingleObject(s_runEnded, 4500);
    }
    return TRUE;
}

}  // namespace

HeadlessQuitSignals::HeadlessQuitSignals(HostEventSource* events) : m_events(events), m_heard(false) {
    s_pending = 0;
    s_heard = false;
    if (!s_runEnded) {
        s_runEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    } else {
        ResetEvent(s_runEnded);
    }
    SetConsoleCtrlHandler(heard, TRUE);
}

HeadlessQuitSignals::~HeadlessQuitSignals() {
    if (s_watchdog) {
        // The quit was heard and the run is over: what is left (the exit
        // wait for the saved data) is bounded on its own.
        DeleteTimerQueueTimer(nullptr, s_watchdog, nullptr);
        s_watchdog = nullptr;
    }
    // The run is over before the handler goes: a handler waiting on the
    // console's closing is let go first, since the system holds its lock
    // on the handlers while one runs (SetConsoleCtrlHandler would wait out
    // the handler's bound, and Windows then end the process unfinished).
    if (s_runEnded) {
        SetEvent(s_runEnded);
    }
    SetConsoleCtrlHandler(heard, FALSE);
    s_pending = 0;
}

int HeadlessQuitSignals::pendingSignal() {
    return s_pending;
}

void HeadlessQuitSignals::pumpEvents(HostEventListener* listener) {
    m_events->pumpEvents(listener);
    if (s_pending.exchange(0) != 0) {
        m_heard = true;
        if (listener) {
            listener->handle(HostEvent::simple(HostEvent::kQuitRequested));
        }
    }
}

}  // namespace wick
