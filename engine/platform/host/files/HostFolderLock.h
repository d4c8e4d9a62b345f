#pragma once

#include <string>

namespace wick {

// The locks of a data folder, all on one file in it, kFileName, opened for
// reading and writing (as a lock on NFS needs) and made (0600, empty) when
// missing. Each lock is an open-file-description record lock (fcntl
// F_OFD_SETLK) on a region of its own, so the one-copy claim of a game and
// the saves of every program never hold each other: a save never holds the
// game's claim, and a game's claim never stops a save. Such a lock is the
// open file's: it goes with the last descriptor of it, however the process
// ends, two opens in one process do not share it, and it conflicts with a
// POSIX record lock (lockf) another program takes on the region.
//
// The holder of an exclusive lock writes "<process id> <program name>" into
// the region it locked, so a process that finds it taken can name it.
// Nothing ever waits here without a bound.
class HostFolderLock {
public:
    enum Region {
        // Held by a program that runs once per folder for as long as it
        // lives (HostRunningCopy).
        kRunning,
        // Held by a save for the read, the change and the write of a file.
        kSaving,
        // Held shared by every store on the folder for as long as it is
        // loaded, so one can tell that another program uses the folder.
        kPresent,
        // Not locked: signed by the last save, under kSaving.
        kWriting,
        // Locked for an instant by locksExclude.
        kProbe,
        // Not locked: where the folder's locks do not exclude, signed by
        // the one program that saves into it (WKUserDefaultWriter).
        kSoleSaver,
    };

    static const char* const kFileName;

    // Opens the folder's lock file (folder ends in '/'): its descriptor, or
    // -1 with errno and *problem (a clause: "it is a folder, not a regular
    // file", or the system's words) when it cannot be opened or is not a
    // regular file. Never through a symbolic link.
    static int open(const std::string& folder, std::string* problem);
    // Whether fd is still the folder's lock file (the path names the same
    // file). When it is not (removed, or something put in its place while
    // the program ran), *found says what is there now ("nothing", "a
    // folder", "another file").
    static bool stillInPlace(int fd, const std::string& folder, std::string* found);
    // Frees the lock file's place of an empty folder put there (one with
    // anything in it is never removed): true when the place is free or
    // holds a regular file afterwards, else false with *problem.
    static bool clearPlace(const std::string& folder, std::string* problem);
    // Takes the region, exclusive or shared, without waiting: true, else
    // false with errno (EAGAIN: another holds it). An exclusive lock signs
    // the region with this process's id and name.
    static bool tryLock(int fd, Region region, bool exclusive);
    // As tryLock, trying again every millisecond or so while another holds
    // it, for at most the given milliseconds.
    static bool lockWithin(int fd, Region region, int milliseconds);
    // Releases the region (an exclusive one unsigned first), keeping errno.
    static void unlock(int fd, Region region);
    // Whether another open file holds a lock on the region that an
    // exclusive lock would conflict with.
    static bool heldByAnother(int fd, Region region);
    // Signs the region with this process's id and name without locking it
    // (kWriting: the last process to write the folder's file).
    static void sign(int fd, Region region);
    // Clears the region's signature when it is this process's.
    static void unsign(int fd, Region region);
    // Whether the locks of the folder (fd its lock file, folder its path)
    // exclude one another: the probe region is locked through fd and a
    // second open of the lock file tries the same region, which a lock
    // that excludes refuses. False when it was granted (a file system
    // whose locks are no-ops, a mount that forwards them wrongly). A probe
    // that cannot be made (the region is another's at the instant) leaves
    // the locks trusted. Callers ask at a folder's first lock.
    static bool locksExclude(int fd, const std::string& folder);
    // Who holds the region, as words for a line: "process 123 (\"game\")",
    // or "process 123" or "another process" when it did not sign.
    static std::string holder(int fd, Region region);
    // The process id that signed the region, 0 when none did.
    static long signer(int fd, Region region);
    // Whether the process that signed a region still lives (a process of
    // another user counts).
    static bool signerLives(long pid);

#ifndef NDEBUG
    // For tests: every lock is granted, as on a file system whose locks
    // do not exclude (a mount that forwards them wrongly).
    static void grantEveryLockForTesting(bool grant);
#endif
};

}  // namespace wick
