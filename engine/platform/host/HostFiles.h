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
    // synced. One writer per path at a time. False when any step fails, with
    // the reason in errno; the old file is then untouched. Only a regular
    // file or nothing is ever replaced: a folder, a device, a FIFO or a
    // symbolic link at the path (or at the temporary name) fails the write
    // (EISDIR for a folder, EPERM for the others), so a path such as
    // /dev/null is never turned into a regular file.
    static bool writeFileAtomically(const std::string& path, const void* data, size_t size);

    // The two halves of writeFileAtomically, for writers that stream their
    // data (an image encoder). createTemporary opens "<path>.tmp" for
    // writing, fresh and empty, and returns its descriptor (-1 with errno
    // when it cannot, or when something other than a regular file has that
    // name). replaceWithTemporary flushes and closes it, checks the path
    // still names a regular file or nothing, renames the temporary over it
    // and syncs the folder; on any failure the temporary is removed and
    // errno says why.
    // abandonTemporary closes it and removes it instead, keeping errno.
    static int createTemporary(const std::string& path);
    static bool replaceWithTemporary(int fd, const std::string& path);
    static void abandonTemporary(int fd, const std::string& path);
    // The ending of the temporary file's name; a name is only writable when
    // it is still one name of the file system with this added.
    static constexpr char kTemporaryEnding[] = ".tmp";
    static constexpr size_t kTemporaryEndingLength = sizeof(kTemporaryEnding) - 1;

    // Why the atomic writers could not write the path, asked before any work
    // is done so a program can refuse it at once: empty when they can (its
    // folder exists and can be written, the path and its temporary name fit
    // the file system's limits, and neither names anything but a regular
    // file); else one short clause naming what is wrong, with the system's
    // reason where it gave one ("/missing: No such file or directory",
    // "/dev/null is a character device, not a regular file").
    static std::string outputPathProblem(const std::string& path);
    // The same question for a folder files are to be written into: empty
    // when it exists, is a folder (or a link to one) and can be written.
    static std::string outputFolderProblem(const std::string& folder);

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
    // use. The rename never replaces anything: a name already taken (a copy
    // the listing did not show) moves on to the next N, so no earlier copy
    // is ever overwritten, even in a folder that can be written but not
    // listed (there N starts at 1). Then removes the oldest copies the
    // listing showed (the lowest numbers; an unnumbered "<path><suffix>"
    // counts as the oldest of all) until at most keep remain. Only the
    // folder needs to be writable; the file itself is never opened.
    static AsideResult moveAside(const std::string& path, const std::string& suffix, size_t keep);
};

}  // namespace wick
