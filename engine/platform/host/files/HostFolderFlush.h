#pragma once

#include <string>

namespace wick {

// Flushing to the disk what a rename or a write changed: a file's data, or
// a folder's entries (a rename in it only outlives a power loss once its
// folder is flushed).
class HostFolderFlush {
public:
    // Flushes what the descriptor names; false with errno when it cannot.
    static bool flushToDisk(int fd);
    // Flushes the folder the file at path is in: 0, else the error. A
    // folder this user may not read (mode 0300) cannot be opened to be
    // flushed; the rename is left to the file system there (0).
    static int flushFolderOf(const std::string& path);
    // The clause a write fails with when its folder could not be flushed.
    static std::string failureClause(int error);
};

}  // namespace wick
