#pragma once

#include <string>

namespace wick {

// Tells whether another process is running on a data folder: each process
// that claims a folder holds an exclusive lock on the running region of its
// lock file (HostFolderLock, kFileName) for as long as it lives, so a second
// one finds it taken. The lock goes with the process, however it ends; the
// file itself stays (0600), since removing a lock file would let two
// processes each hold a lock on a different one. Saves lock another region
// of the same file: a program that only saves into the folder never holds
// the claim.
//
// Where the folder's locks do not exclude (HostFolderLock::locksExclude),
// every copy is granted the lock: a claim is then refused by the signature
// the last claimant wrote in the region, while that process lives.
//
// A claim is made once per folder in a process, the folder known by its
// device and inode (however it is spelled): once held, asking again
// answers kAlone; any other answer is asked afresh. The descriptor is
// inherited by a child made by fork (which then shares the claim), never by
// a program it executes.
class HostRunningCopy {
public:
    enum Claim {
        // This process holds the folder.
        kAlone,
        // Another process holds it.
        kAnotherCopy,
        // Not known: the folder is missing (and not to be made), or the lock
        // file could not be opened (not a regular file in its place).
        kUnknown,
        // Nothing can be locked or written there: a read-only file system,
        // a folder this user may not write (and no lock file in it to
        // open), a file system without locks. *why says which, as a clause
        // that ends with what to do.
        kCannotLock,
    };

    // Claims the folder (ending in '/'). When make is true a missing folder
    // is made (HostPaths::makeDirectories); otherwise a folder that is not
    // there is kUnknown, and nothing is made. *why (when given) gets, for
    // kAnotherCopy, who holds it ("process 123 (\"game\")"), for kUnknown
    // and kCannotLock, what is wrong as a clause.
    static Claim claim(const std::string& folder, bool make, std::string* why = nullptr);
    // When this process holds the folder and its lock file was replaced
    // while it ran (HostFolderLock::stillInPlace), takes the claim again on
    // the lock file now in place, so the next copy started is refused for
    // this one as before, not for what replaced the file. kAlone when it
    // holds the claim again (or held none), kAnotherCopy when another
    // copy took the new file first (*why names it), kUnknown when no lock
    // file can be opened there.
    static Claim keepClaim(const std::string& folder, std::string* why = nullptr);

    static const char* const kMarkName;
};

}  // namespace wick
