#pragma once

#include <cstddef>
#include <string>
#include <vector>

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
    // When error is given it gets the reason of a failure: the system's
    // error number when opening failed (ENOENT, EACCES, ...); 0 on success
    // and when the path opened but is not a regular file.
    static int openRegularFile(const char* path, int* error = nullptr);

    // Reads a whole regular file into a new[] buffer owned by the caller and
    // sets *size to the bytes actually read. An empty file gives a non-null
    // zero-length buffer. Null (and size 0) for anything that is not a
    // readable regular file, or when memory cannot be had; error as for
    // openRegularFile, and the error number of a read that failed (ENOMEM
    // when memory could not be had).
    static unsigned char* readRegularFile(const char* path, unsigned long* size, int* error = nullptr);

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

    // What moveAside did.
    struct AsideResult {
        // The name the file now has; empty when it could not be moved.
        std::string kept;
        // Why it could not be moved (the system's error number), else 0.
        int error = 0;
        // The older copies removed to stay within the bound, oldest first.
        std::vector<std::string> removed;
    };
    // Keeps a file that cannot be used out of the way without losing it:
    // renames it to "<path><suffix>-N", N one past the highest number in
    // use, so no earlier copy is ever overwritten. Then removes the oldest
    // copies (the lowest numbers; an unnumbered "<path><suffix>" counts as
    // the oldest of all) until at most keep remain. Only the folder needs
    // to be writable; the file itself is never opened.
    static AsideResult moveAside(const std::string& path, const std::string& suffix, size_t keep);
};

}  // namespace wick
