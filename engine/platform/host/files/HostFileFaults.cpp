/*
 * Holds one process-wide fault plan behind one mutex: arm and armEvery replace it, fail counts
 * each call against it and decides whether that call fails, and calls hands back what was counted.
 * Until the first arming, and again after disarm, fail returns false and records nothing.
 */
#include "engine/platform/host/files/HostFileFaults.h"

#ifndef NDEBUG

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>

namespace wick {

namespace {

struct Armed {
    bool counting = false;
    int failAt = 0;
    int error = 0;
    bool kill = false;
    // armEvery's kind, or -1.
    int every = -1;
    std::thread::id armer;
    std::vector<HostFileFaults::Call> calls;
    std::vector<HostFileFaults::Call> armerCalls;
};

// Never destroyed: a save may run while the process exits.
std::mutex& armedLock() {
    static std::mutex* s_lock = new std::mutex();
    return *s_lock;
}

Armed& armed() {
    static Armed* s_armed = new Armed();
    return *s_armed;
}

}  // namespace

bool HostFileFaults::fail(Call call) {
    std::lock_guard<std::mutex> lock(armedLock());
    Armed& a = armed();
    if (!a.counting) {
        return false;
    }
    a.calls.push_back(call);
    if (std::this_thread::get_id() == a.armer) {
        a.armerCalls.push_back(call);
    }
    // The chosen kind fails on every call, the first included. "No kind" has to be -1, as kOpen is
    // already 0.
    if (a.every == static_cast<int>(call)) {
        errno = a.error;
        return true;
    }
    // The call is in the list already, so the list's size is this call's number: with failAt 3,
    // two calls pass, the third fails and the fourth passes again.
    if (a.failAt <= 0 || static_cast<int>(a.calls.size()) != a.failAt) {
        return false;
    }
    // SIGKILL cannot be caught, so no destructor or exit handler tidies up and the files stay as
    // they are.
    if (a.kill) {
        ::kill(getpid(), SIGKILL);
    }
    errno = a.error;
    return true;
}

void HostFileFaults::arm(int n, int error, bool kill) {
    std::lock_guard<std::mutex> lock(armedLock());
    Armed& a = armed();
    // Starting from a fresh plan empties the counts, so n counts from here and no earlier armEvery
    // lingers.
    a = Armed();
    a.counting = true;
    a.failAt = n;
    a.error = error;
    a.kill = kill;
    a.armer = std::this_thread::get_id();
}

void HostFileFaults::armEvery(Call call, int error) {
    std::lock_guard<std::mutex> lock(armedLock());
    Armed& a = armed();
    a = Armed();
    a.counting = true;
    a.every = static_cast<int>(call);
    a.error = error;
    a.armer = std::this_thread::get_id();
}

void HostFileFaults::disarm() {
    std::lock_guard<std::mutex> lock(armedLock());
    armed() = Armed();
}

std::vector<HostFileFaults::Call> HostFileFaults::calls(bool armingThread) {
    std::lock_guard<std::mutex> lock(armedLock());
    return armingThread ? armed().armerCalls : armed().calls;
}

const char* HostFileFaults::name(Call call) {
    switch (call) {
        case kOpen:
            return "open";
        case kWrite:
            return "write";
        case kFlush:
            return "fsync";
        case kRename:
            return "rename";
        case kFolderFlush:
            return "folder fsync";
        case kLock:
            return "lock";
        case kRead:
            return "read";
    }
    return "call";
}

}  // namespace wick

#endif
