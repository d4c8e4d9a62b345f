// The console's quit keys on Windows, run under wine: Ctrl+C and Ctrl+Break
// sent to the program's own console become a quit between frames (where
// the console takes them: not under wine without a terminal).
#include <gtest/gtest.h>

#include <windows.h>

#include <csignal>

#include "engine/platform/host/headless/HeadlessQuitSignals.h"

using namespace wick;

namespace {

class NoEvents : public HostEventSource {
public:
    void pumpEvents(HostEventListener*) override {}
    void setTextInputActive(bool) override {}
    bool isTextInputActive() const override { return false; }
};

class Quits : public HostEventListener {
public:
    void handle(const HostEvent& event) override { quits += event.type == HostEvent::kQuitRequested; }
    int quits = 0;
};

// The handler runs on a thread Windows starts: waits for it to have run.
bool heardWithin(int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 5) {
        if (HeadlessQuitSignals::pendingSignal() != 0) {
            return true;
        }
        Sleep(5);
    }
    return false;
}

}  // namespace

TEST(WindowsQuitSignals, CtrlCAndCtrlBreakAskTheRunToQuitAtItsNextPump) {
    struct Case {
        DWORD event;
        int signal;
    } cases[] = {{CTRL_C_EVENT, SIGINT}, {CTRL_BREAK_EVENT, SIGBREAK}};
    // The keys go to a console's programs: the test gets one of its own
    // when it was started with none.
    if (!GetConsoleWindow()) {
        AllocConsole();
    }
    for (const Case& c : cases) {
        NoEvents events;
        Quits quits;
        HeadlessQuitSignals signals(&events);
        signals.pumpEvents(&quits);
        EXPECT_EQ(quits.quits, 0);
        if (!GenerateConsoleCtrlEvent(c.event, 0)) {
            // Wine 8 sends no console events to a program whose console it
            // made without a terminal (ERROR_INVALID_ACCESS, ERROR_INVALID_HANDLE).
            GTEST_SKIP() << "the console takes no Ctrl event here (error " << GetLastError() << ")";
        }
        ASSERT_TRUE(heardWithin(10000)) << c.event;
        EXPECT_EQ(HeadlessQuitSignals::pendingSignal(), c.signal);
        signals.pumpEvents(&quits);
        EXPECT_EQ(quits.quits, 1);
        signals.pumpEvents(&quits);
        EXPECT_EQ(quits.quits, 1);
    }
}
