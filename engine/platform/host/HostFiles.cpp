#include "engine/platform/host/HostFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace wick {

bool HostFiles::isRegularFile(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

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
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags != -1) {
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

unsigned char* HostFiles::readRegularFile(const char* path, unsigned long* size, int* error) {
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
    size_t length = static_cast<size_t>(st.st_size);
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

static bool writeAll(int fd, const unsigned char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

static void syncFolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".")
                         : slash == 0               ? std::string("/")
                                                    : path.substr(0, slash);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

namespace {

// What a path names, for a message that says why it cannot be written.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Zero when the path names a regular file or nothing (the writers may
// replace it); else the error a writer reports for it.
int replaceableError(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) {
        return 0;
    }
    return S_ISDIR(st.st_mode) ? EISDIR : EPERM;
}

}  // namespace

int HostFiles::createTemporary(const std::string& path) {
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    const std::string temp = path + kTemporaryEnding;
    // A temporary left by a writer that was killed is ours to drop; it is
    // made afresh and exclusively, so nothing another name links to (a
    // hard or symbolic link planted under the temporary name) is ever
    // written through.
    if (const int error = replaceableError(temp)) {
        errno = error;
        return -1;
    }
    if (unlink(temp.c_str()) != 0 && errno != ENOENT) {
        return -1;
    }
    return open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

bool HostFiles::replaceWithTemporary(int fd, const std::string& path) {
    const std::string temp = path + kTemporaryEnding;
    bool ok = fsync(fd) == 0;
    int reason = ok ? 0 : errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    if (ok) {
        // Looked at right before the rename: only a regular file or nothing
        // is replaced, never a device, a FIFO, a folder or a link.
        reason = replaceableError(path);
        ok = reason == 0;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        reason = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        errno = reason;
        return false;
    }
    syncFolderOf(path);
    return true;
}

void HostFiles::abandonTemporary(int fd, const std::string& path) {
    const int reason = errno;
    close(fd);
    unlink((path + kTemporaryEnding).c_str());
    errno = reason;
}

bool HostFiles::writeFileAtomically(const std::string& path, const void* data, size_t size) {
    if (path.empty() || (!data && size > 0)) {
        errno = EINVAL;
        return false;
    }
    const int fd = createTemporary(path);
    if (fd < 0) {
        return false;
    }
    if (!writeAll(fd, static_cast<const unsigned char*>(data), size)) {
        abandonTemporary(fd, path);
        return false;
    }
    return replaceWithTemporary(fd, path);
}

std::string HostFiles::outputPathProblem(const std::string& path) {
    if (path.empty()) {
        return "an empty name names no file";
    }
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : path.substr(0, slash);
    if (name.empty()) {
        return path + " names a folder, not a file";
    }
    const std::string temp = path + kTemporaryEnding;
    // The name itself may be long: the clause gives its length, not it.
    if (name.size() + kTemporaryEndingLength > NAME_MAX) {
        return "the temporary name is " + std::to_string(name.size() + kTemporaryEndingLength) +
               " bytes, past the longest file name (" + std::to_string(NAME_MAX) + "): " + std::strerror(ENAMETOOLONG);
    }
    if (temp.size() >= PATH_MAX) {
        return "the temporary path is " + std::to_string(temp.size()) + " bytes, past the longest path (" +
               std::to_string(PATH_MAX - 1) + "): " + std::strerror(ENAMETOOLONG);
    }
    const std::string folderProblem = outputFolderProblem(folder);
    if (!folderProblem.empty()) {
        return folderProblem;
    }
    struct stat st;
    for (const std::string& target : {path, temp}) {
        if (lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            return target + " is " + kindOf(st.st_mode) + ", not a regular file";
        }
    }
    return std::string();
}

std::string HostFiles::outputFolderProblem(const std::string& folder) {
    if (folder.empty()) {
        return "an empty name names no folder";
    }
    struct stat st;
    if (stat(folder.c_str(), &st) != 0) {
        return folder + ": " + std::strerror(errno);
    }
    if (!S_ISDIR(st.st_mode)) {
        return folder + ": " + std::strerror(ENOTDIR);
    }
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return folder + ": " + std::strerror(errno);
    }
    return std::string();
}

std::string HostFiles::resolveLinks(const std::string& path) {
    std::string existing = path.empty() ? "." : path;
    std::string rest;
    while (true) {
        char resolved[PATH_MAX];
        if (realpath(existing.c_str(), resolved)) {
            std::string result = resolved;
            if (!rest.empty()) {
                result += (result.back() == '/' ? "" : "/") + rest;
            }
            return result;
        }
        if (existing == "." || existing == "/") {
            return path;
        }
        const size_t slash = existing.rfind('/');
        std::string last;
        if (slash == std::string::npos) {
            last = existing;
            existing = ".";
        } else {
            last = existing.substr(slash + 1);
            existing = slash == 0 ? "/" : existing.substr(0, slash);
        }
        rest = rest.empty() ? last : last + "/" + rest;
    }
}

bool HostFiles::renameFile(const std::string& from, const std::string& to) {
    return !from.empty() && !to.empty() && std::rename(from.c_str(), to.c_str()) == 0;
}

bool HostFiles::removeFile(const std::string& path) {
    return !path.empty() && unlink(path.c_str()) == 0;
}

namespace {

// The number of a kept copy's name: "<stem>-N" with N decimal digits and no
// leading zero; the bare stem (a copy kept by older builds) is 0. False for
// any other name.
bool asideNumber(const std::string& name, const std::string& stem, unsigned long long* number) {
    if (name.compare(0, stem.size(), stem) != 0) {
        return false;
    }
    if (name.size() == stem.size()) {
        *number = 0;
        return true;
    }
    const size_t first = stem.size() + 1;
    const size_t digits = name.size() - first;
    if (name[stem.size()] != '-' || digits == 0 || digits > 18 || name[first] == '0' ||
        name.find_first_not_of("0123456789", first) != std::string::npos) {
        return false;
    }
    *number = std::strtoull(name.c_str() + first, nullptr, 10);
    return true;
}

}  // namespace

namespace {

// The bound on names tried past the first: a folder that cannot be listed
// would need this many copies kept already before a file stays in place.
const unsigned long long kAsideTries = 1000;

// Renames from to "to" only when nothing has that name (EEXIST otherwise).
// A file system without the exclusive rename gets an exclusive hard link
// and the old name dropped; one without hard links too fails, and the
// file stays where it is.
int renameExclusively(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    if (link(from.c_str(), to.c_str()) != 0) {
        return errno;
    }
    unlink(from.c_str());
    return 0;
}

}  // namespace

HostFiles::AsideResult HostFiles::moveAside(const std::string& path, const std::string& suffix, size_t keep) {
    AsideResult result;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string stem = path.substr(folder.size()) + suffix;

    // The copies already kept, by number.
    std::vector<std::pair<unsigned long long, std::string>> copies;
    if (DIR* dir = opendir(folder.empty() ? "." : folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            unsigned long long number = 0;
            if (asideNumber(entry->d_name, stem, &number)) {
                copies.emplace_back(number, folder + entry->d_name);
            }
        }
        closedir(dir);
    }
    std::sort(copies.begin(), copies.end());
    const unsigned long long first = copies.empty() ? 1 : copies.back().first + 1;

    // A name the listing did not show may still be taken (the folder could
    // not be listed, or a copy was made since): the rename never replaces
    // it, the next number is tried instead.
    std::string kept;
    int error = EEXIST;
    for (unsigned long long next = first; error == EEXIST && next - first <= kAsideTries; ++next) {
        kept = folder + stem + "-" + std::to_string(next);
        error = renameExclusively(path, kept);
        if (error == 0) {
            copies.emplace_back(next, kept);
        }
    }
    if (error != 0) {
        result.error = error;
        return result;
    }
    result.kept = kept;
    syncFolderOf(kept);
    const size_t bound = std::max<size_t>(keep, 1);
    for (size_t i = 0; copies.size() - i > bound; ++i) {
        // A folder kept aside goes too when it is empty.
        if (std::remove(copies[i].second.c_str()) == 0) {
            result.removed.push_back(copies[i].second);
        }
    }
    return result;
}

}  // namespace wick
