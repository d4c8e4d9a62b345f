#pragma once

#include <string>

namespace wick {

// Tells whether another process is running on a data folder: each process
// that claims a folder holds an exclusive lock (flock) on the file
// kMarkName in it for as long as it lives, so a second one finds it taken.
// The lock goes with the process, however it ends; the file itself stays
// (an empty file, 0600), since removing a lock file would let two
// processes each hold a lock on a different one.
//
// A claim is made once per folder in a process; asking again answers the
// same. The descriptor is inherited by a child made by fork (which then
// shares the claim), never by a program it executes.
class HostRunningCopy {
public:
    enum Claim {
        // This process holds the folder.
        kAlone,
        // Another process holds it.
        kAnotherCopy,
        // Not known: the folder is missing (and not to be made), or the mark
        // could not be made or locked (a file system without locks).
        kUnknown,
    };

    // Claims the folder (ending in '/'). When make is true a missing folder
    // is made (HostPaths::makeDirectories); otherwise a folder that is not
    // there is kUnknown, and nothing is made.
    static Claim claim(const std::string& folder, bool make);

    static const char* const kMarkName;
};

}  // namespace wick
