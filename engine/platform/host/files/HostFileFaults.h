#pragma once

#include <string>
#include <vector>

namespace wick {

// A fault hook in the file layer, for tests: the system calls a save makes
// (opening, writing, flushing a file or a folder, renaming, locking,
// reading) each ask `fail` first, and an armed hook makes the Nth of them
// fail with an error of the test's choosing, or kills the process there.
// Built only where NDEBUG is not defined: a release build has no hook and
// `fail` is always false.
class HostFileFaults {
public:
    enum Call { kOpen, kWrite, kFlush, kRename, kFolderFlush, kLock, kRead };

#ifndef NDEBUG
    // Counts the call; true (errno set) when it is the one to fail.
    static bool fail(Call call);

    // The nth call counted from now fails with error (n from 1); 0 counts
    // only. A write failed with error 0 takes nothing and says no error. With kill, the process kills itself (SIGKILL) there instead.
    static void arm(int n, int error, bool kill = false);
    // Every call of the kind from now on fails with error (a full disk, a
    // folder that refuses), the others only counted.
    static void armEvery(Call call, int error);
    // Stops failing and counting.
    static void disarm();
    // The calls counted since arm, by kind, in order; with armingThread,
    // only those the thread that armed the hook made.
    static std::vector<Call> calls(bool armingThread = false);
    static const char* name(Call call);
#else
    static bool fail(Call) { return false; }
#endif
};

}  // namespace wick
