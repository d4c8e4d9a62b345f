#pragma once

#include <cstddef>
#include <string>

namespace wick {

// The few file-system questions the file utilities and the user defaults ask
// of the host. Every call fails quietly (false, -1 or null) and never blocks
// on special files: a FIFO, a device or a directory is never read as data.
class HostFiles {
public:
    // True for an existing regular file (symbolic links followed).
    static bool isRegularFile(const std::string& path);
    // True when anything exists at the path.
    static bool exists(const std::string& path);

    // Opens a regular file for reading and returns its descriptor, or -1 for
    // anything else (missing, directory, FIFO, device). The caller closes it.
    static int openRegularFile(const char* path);

    // Reads a whole regular file into a new[] buffer owned by the caller and
    // sets *size to the bytes actually read. An empty file gives a non-null
    // zero-length buffer. Null (and size 0) for anything that is not a
    // readable regular file, or when memory cannot be had.
    static unsigned char* readRegularFile(const char* path, unsigned long* size);

    // Replaces the file at path so that a crash or kill at any moment leaves
    // either the old or the new contents whole: the data goes to "<path>.tmp",
    // is flushed to the disk, then renamed over the path and the folder is
    // synced. One writer per path at a time. False when any step fails; the
    // old file is then untouched.
    static bool writeFileAtomically(const std::string& path, const void* data, size_t size);

    // The path with its symbolic links followed as far as it exists: the
    // canonical form of the longest leading part that exists, the rest
    // appended unchanged. The path is expected folded already (no "." or
    // ".." segments), so the part that does not exist holds no link to
    // follow and appending it is exact. The path itself when nothing of it
    // can be resolved.
    static std::string resolveLinks(const std::string& path);

    static bool renameFile(const std::string& from, const std::string& to);
    static bool removeFile(const std::string& path);
};

}  // namespace wick
