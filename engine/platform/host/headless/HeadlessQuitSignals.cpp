#include "engine/platform/host/headless/HeadlessQuitSignals.h"

#include <unistd.h>

#include <cstring>

namespace wick {

namespace {

volatile sig_atomic_t s_pending = 0;

void heard(int signo) {
    // Only a flag: the quit itself runs on the main thread, between frames.
    // Both signals go back to their default, so a second one of either
    // kind ends the process as it would have (the one heard was reset on
    // its way in); a program that never reaches its next frame (a hang a
    // supervisor's SIGTERM is meant to end) is ended by the alarm.
    struct sigaction fallback;
    std::memset(&fallback, 0, sizeof(fallback));
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signo == SIGTERM ? SIGINT : SIGTERM, &fallback, nullptr);
    s_pending = signo;
    alarm(HeadlessQuitSignals::kQuitSeconds);
}

}  // namespace

HeadlessQuitSignals::HeadlessQuitSignals(HostEventSource* events) : m_events(events), m_heard(false) {
    s_pending = 0;
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = heard;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGTERM, &action, &m_previousTerm);
    sigaction(SIGINT, &action, &m_previousInt);
}

HeadlessQuitSignals::~HeadlessQuitSignals() {
    if (s_pending != 0 || m_heard) {
        // The quit was heard and the run is over: what is left (the exit
        // wait for the saved data) is bounded on its own.
        alarm(0);
    }
    sigaction(SIGTERM, &m_previousTerm, nullptr);
    sigaction(SIGINT, &m_previousInt, nullptr);
    s_pending = 0;
}

int HeadlessQuitSignals::pendingSignal() {
    return s_pending;
}

void HeadlessQuitSignals::pumpEvents(HostEventListener* listener) {
    m_events->pumpEvents(listener);
    if (s_pending != 0) {
        s_pending = 0;
        m_heard = true;
        if (listener) {
            listener->handle(HostEvent::simple(HostEvent::kQuitRequested));
        }
    }
}

}  // namespace wick
