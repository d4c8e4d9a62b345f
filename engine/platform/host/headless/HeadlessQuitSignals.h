#pragma once

#include <signal.h>

#include <string>

#include "engine/platform/host/events/HostEvents.h"

namespace wick {

// SIGTERM and SIGINT for a run, with no window or around a window's events
// (the launcher makes one for either; the window host leaves the signals to
// it, see SDLGLHost): while one of these lives,
// either signal asks the program to quit as a window's close does (the
// frame driver hears kQuitRequested at its next pump, the saved data is
// flushed and the run ends the usual way, atexit handlers and the store's
// thread included) instead of ending the process where it stands. It is
// the run's event source: it passes every other event through
// from the source it wraps. A second signal of either kind ends the process as it
// would have, and so does SIGALRM kQuitSeconds after the first when the
// run has not ended by then (a program stuck before its next frame, which
// a supervisor's SIGTERM is meant to end, still ends). The previous
// handlers come back when it goes. One at a time.
// On Windows the console's Ctrl+C, Ctrl+Break and closing stand for them
// (SIGINT, SIGBREAK, SIGTERM), heard through SetConsoleCtrlHandler.
class HeadlessQuitSignals : public HostEventSource {
public:
    explicit HeadlessQuitSignals(HostEventSource* events);
    ~HeadlessQuitSignals() override;

    void pumpEvents(HostEventListener* listener) override;
    void setTextInputActive(bool active) override { m_events->setTextInputActive(active); }
    bool isTextInputActive() const override { return m_events->isTextInputActive(); }
    void setCursorVisible(bool visible) override { m_events->setCursorVisible(visible); }
    void setCursorShape(int shape) override { m_events->setCursorShape(shape); }
    bool setRelativeMouse(bool relative) override { return m_events->setRelativeMouse(relative); }
    bool setMouseGrabbed(bool grabbed) override { return m_events->setMouseGrabbed(grabbed); }
    bool setCursorImage(const unsigned char* rgba, int width, int height, int hotX, int hotY) override {
        return m_events->setCursorImage(rgba, width, height, hotX, hotY);
    }
    std::string keyPrintedName(int keyCode) const override { return m_events->keyPrintedName(keyCode); }

    // The signal heard and not yet passed on as a quit (0 when none).
    static int pendingSignal();
    static const unsigned int kQuitSeconds = 15;

private:
    HeadlessQuitSignals(const HeadlessQuitSignals&) = delete;
    HeadlessQuitSignals& operator=(const HeadlessQuitSignals&) = delete;

    HostEventSource* m_events;
    // A signal was passed on as a quit.
    bool m_heard;
#ifndef _WIN32
    struct sigaction m_previousTerm;
    struct sigaction m_previousInt;
#endif
};

}  // namespace wick
