#pragma once

#include <string>

namespace wick {

// Reading files from the file system without ever blocking on a special
// file: a FIFO, a device or a directory is never read as data. Every call
// fails quietly (false, -1 or null). Writing is HostFileWriter's, judging
// an output path before it is written HostOutputCheck's.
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
    // Whether openRegularFile would open the path (it is opened and closed
    // again), with error as it gives it.
    static bool opensAsRegularFile(const char* path, int* error = nullptr);

    // Reads a whole regular file into a new[] buffer owned by the caller and
    // sets *size to the bytes actually read. An empty file gives a non-null
    // zero-length buffer. Null (and size 0) for anything that is not a
    // readable regular file, or when memory cannot be had; error as for
    // openRegularFile, and the error number of a read that failed (ENOMEM
    // when memory could not be had). A file of more than largest bytes is
    // not read at all (nothing is allocated for it): null with EFBIG.
    static unsigned char* readRegularFile(const char* path, unsigned long* size, int* error = nullptr,
                                          unsigned long long largest = ~0ull);

    // The folder of a path and the name in it: "." for a bare name, "/" for
    // a name at the root. The name is empty when the path ends in '/'.
    static void splitPath(const std::string& path, std::string* folder, std::string* name);

    // What tells one version of a file from another without reading it:
    // its device, inode, size and change times (a rename puts another
    // inode at the path, a write in place moves the times and the size).
    // Equal stamps are taken for the same contents.
    struct Stamp {
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long size = -1;
        long long modified = 0;
        long long changed = 0;
        bool operator==(const Stamp& other) const {
            return device == other.device && inode == other.inode && size == other.size &&
                   modified == other.modified && changed == other.changed;
        }
    };
    // The stamp of what path names (links not followed); false when
    // nothing is there or it cannot be looked at.
    static bool stamp(const std::string& path, Stamp* stamp);
    // The stamp of the file path names, that file kept open in *held (the
    // one held before is closed): while it is open its inode cannot be
    // given to another file, so an equal stamp later is the same file and
    // not a successor that got the number back within one clock tick.
    // One that cannot be opened (not readable) is stamped by its path
    // alone, and nothing is held. On Windows nothing is ever held (an open
    // file cannot be replaced there, and NTFS's index is not given back).
    static bool stampHeld(const std::string& path, Stamp* stamp, int* held);

    static bool renameFile(const std::string& from, const std::string& to);
    static bool removeFile(const std::string& path);
};

}  // namespace wick
