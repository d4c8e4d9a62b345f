// The console's quit keys on Windows, run under wine: Ctrl+C and Ctrl+Break
// sent to the program's own console become a quit between frames (where
// the console takes them: not under wine without a terminal).
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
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

// Handlers run newest first: one set before the program's hears what it
// let through, in place of Windows' default handler, which would end the
// test program (under wine with exit status 0).
std::atomic<long> s_fellThrough(-1);

BOOL WINAPI fallThrough(DWORD event) {
    s_fellThrough = static_cast<long>(event);
    return TRUE;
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

// Ctrl+Break and the console's closing as Windows' console delivers them: a
// thread started in the program at kernelbase's CtrlRoutine, which runs its
// handlers (wine's GenerateConsoleCtrlEvent reaches no console without a
// terminal, and no console window of wine's sends the closing). Either asks
// the run to quit at its next pump; for the closing, after which Windows
// ends the process, the handler returns only once the run has ended (its
// values saved), and then at once, not at its own bound.
TEST(WindowsQuitSignals, CtrlBreakAndTheConsolesClosingAskTheRunToQuit) {
    const LPTHREAD_START_ROUTINE ctrlRoutine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernelbase.dll"), "CtrlRoutine")));
    if (!ctrlRoutine) {
        GTEST_SKIP() << "kernelbase.dll has no CtrlRoutine here";
    }
    struct Case {
        DWORD event;
        int signal;
        bool waitsForTheRun;
    } cases[] = {{CTRL_BREAK_EVENT, SIGBREAK, false}, {CTRL_CLOSE_EVENT, SIGTERM, true}};
    ASSERT_TRUE(SetConsoleCtrlHandler(fallThrough, TRUE));
    for (const Case& c : cases) {
        NoEvents events;
        Quits quits;
        HANDLE thread = nullptr;
        s_fellThrough = -1;
        ULONGLONG ending = 0;
        {
            HeadlessQuitSignals signals(&events);
            thread = CreateThread(nullptr, 0, ctrlRoutine, reinterpret_cast<void*>(static_cast<ULONG_PTR>(c.event)),
                                  0, nullptr);
            ASSERT_NE(thread, nullptr);
            ASSERT_TRUE(heardWithin(10000)) << c.event << (s_fellThrough == -1 ? "" : ": the program's handler let it through");
            EXPECT_EQ(HeadlessQuitSignals::pendingSignal(), c.signal);
            if (c.waitsForTheRun) {
                EXPECT_EQ(WaitForSingleObject(thread, 200), static_cast<DWORD>(WAIT_TIMEOUT))
                    << "the handler returned before the run ended: Windows would end the process unsaved";
            }
            signals.pumpEvents(&quits);
            EXPECT_EQ(quits.quits, 1);
            ending = GetTickCount64();
        }
        ASSERT_EQ(WaitForSingleObject(thread, 10000), static_cast<DWORD>(WAIT_OBJECT_0)) << c.event;
        // Far below the handler's own bound (4.5 s): it let go when the run ended.
        EXPECT_LT(GetTickCount64() - ending, 2000u) << c.event;
        DWORD handled = 0;
        GetExitCodeThread(thread, &handled);
        CloseHandle(thread);
        // Handled: Windows' default handler, which ends the process, never ran.
        EXPECT_EQ(handled, static_cast<DWORD>(TRUE)) << c.event;
        EXPECT_EQ(s_fellThrough, -1) << c.event;
    }
    SetConsoleCtrlHandler(fallThrough, FALSE);
}
