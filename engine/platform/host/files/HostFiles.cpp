/*
 * Looks at, opens, reads, stamps, renames and removes files by path. Reading goes through
 * openRegularFile, which judges the file by its open descriptor; readRegularFile then sizes and
 * reads that same descriptor, so a path replaced midway cannot mix two files. stamp and stampHeld
 * share stampFrom, the second also leaving the file open in the caller's hands.
 */
#include "engine/platform/host/files/HostFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>

namespace wick {

bool HostFiles::isRegularFile(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// stat follows links, so a link whose target is gone counts as nothing there.
bool HostFiles::exists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

int HostFiles::openRegularFile(const char* path, int* error) {
    int ignored = 0;
    int& reason = error ? *error : ignored;
    reason = 0;
    if (!path || !*path) {
        reason = ENOENT;
        return -1;
    }
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; it has no
    // effect on reads of a regular file.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = errno;
        return -1;
    }
    struct stat st;
    // The check is made on the descriptor, so what is judged is what was opened even if the path
    // is replaced meanwhile. The reason stays 0 for a folder or a FIFO, which tells "wrong kind"
    // from "could not be opened".
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    // Only the open needed O_NONBLOCK; the caller gets an ordinary blocking descriptor.
    int flags = fcntl(fd, F_GETFL);
    if (flags != -1) {
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

bool HostFiles::opensAsRegularFile(const char* path, int* error) {
    const int fd = openRegularFile(path, error);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

unsigned char* HostFiles::readRegularFile(const char* path, unsigned long* size, int* error,
                                          unsigned long long largest) {
    int ignored = 0;
    int& reason = error ? *error : ignored;
    if (size) {
        *size = 0;
    }
    int fd = openRegularFile(path, &reason);
    if (fd < 0) {
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size < 0) {
        reason = errno != 0 ? errno : EIO;
        close(fd);
        return nullptr;
    }
    // Checked before anything is allocated; a file of exactly largest bytes still passes.
    if (static_cast<unsigned long long>(st.st_size) > largest) {
        reason = EFBIG;
        close(fd);
        return nullptr;
    }
    size_t length = static_cast<size_t>(st.st_size);
    // An empty file asks for one byte, so null is left to mean failure alone.
    unsigned char* buffer = new (std::nothrow) unsigned char[length > 0 ? length : 1];
    if (!buffer) {
        reason = ENOMEM;
        close(fd);
        return nullptr;
    }
    // The file may shrink while it is read: the size is what arrived.
    size_t done = 0;
    while (done < length) {
        ssize_t n = read(fd, buffer + done, length - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            reason = errno;
            delete[] buffer;
            close(fd);
            return nullptr;
        }
        // The end came before the expected length: a file of 100 bytes cut to 60 while it is read
        // gives 60 in *size. One that grew is read only up to the length first seen.
        if (n == 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    close(fd);
    if (size) {
        *size = static_cast<unsigned long>(done);
    }
    return buffer;
}

// "saves/a.dat" gives "saves" and "a.dat", "/a" gives "/" and "a", "a" gives "." and "a", and
// "saves/" gives "saves" and an empty name.
void HostFiles::splitPath(const std::string& path, std::string* folder, std::string* name) {
    const size_t slash = path.rfind('/');
    *folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {

void stampFrom(const struct stat& st, HostFiles::Stamp* stamp) {
    stamp->device = st.st_dev;
    stamp->inode = st.st_ino;
    stamp->size = st.st_size;
    // Seconds and nanoseconds become one count of nanoseconds: 5 s and 7 ns give 5000000007.
    stamp->modified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    stamp->changed = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
}

}  // namespace

bool HostFiles::stamp(const std::string& path, Stamp* stamp) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        return false;
    }
    stampFrom(st, stamp);
    return true;
}

// *held must come in as -1 or as a descriptor this function may close. Afterwards it is the
// caller's to close, or -1.
bool HostFiles::stampHeld(const std::string& path, Stamp* stamp, int* held) {
    // Closed and reset first, so that a failed open below leaves -1 and not the number of a closed
    // descriptor.
    if (*held >= 0) {
        close(*held);
        *held = -1;
    }
    // O_NONBLOCK: a FIFO planted at the path does not hold the open.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        // A symbolic link also ends here, as O_NOFOLLOW refuses it: the link itself is stamped, as
        // stamp does.
        return HostFiles::stamp(path, stamp);
    }
    *held = fd;
    stampFrom(st, stamp);
    return true;
}

// A file already at the new path is replaced. The rename fails when the two paths are on different
// file systems.
bool HostFiles::renameFile(const std::string& from, const std::string& to) {
    return !from.empty() && !to.empty() && std::rename(from.c_str(), to.c_str()) == 0;
}

bool HostFiles::removeFile(const std::string& path) {
    return !path.empty() && unlink(path.c_str()) == 0;
}

}  // namespace wick
