#include "engine/platform/host/HostFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

bool HostFiles::opensAsRegularFile(const char* path, int* error) {
    const int fd = openRegularFile(path, error);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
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

bool writeAll(int fd, const unsigned char* data, size_t size) {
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

// The folder of a path and the name in it: "." for a bare name, "/" for a
// name at the root. The name is empty when the path ends in '/'.
void splitPath(const std::string& path, std::string* folder, std::string* name) {
    const size_t slash = path.rfind('/');
    *folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// What a path names, for a message that says why it cannot be written.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return nullptr;
}

// The clause a writer refuses a path with that names something other than
// a regular file.
std::string inTheWay(mode_t mode) {
    const char* kind = kindOf(mode);
    return kind ? std::string("it is ") + kind + ", not a regular file" : std::string("it is not a regular file");
}

// The writers' own words for their last failure on this thread, with the
// error number they gave with it.
struct Failure {
    int error = 0;
    std::string reason;
};
thread_local Failure t_failure;

// Fails a write: errno becomes error, and the reason (when the system's
// words for the error would not say it) is kept for failureReason.
bool fail(int error, const std::string& reason = std::string()) {
    t_failure.error = reason.empty() ? 0 : error;
    t_failure.reason = reason;
    errno = error;
    return false;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name in the folder still leads to the open file.
bool namesOpenFile(int folder, const std::string& name, int fd) {
    struct stat named;
    struct stat open;
    return fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &open) == 0 &&
           sameFile(named, open);
}

const char kRandomLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Random letters and digits for a temporary's name. The system's random
// source when it answers; else the process, a counter and the clock, which
// still differ between processes and calls (O_EXCL catches the rest).
std::string randomPart() {
    unsigned char bytes[HostFiles::kTemporaryRandomLength];
    size_t got = 0;
    while (got < sizeof(bytes)) {
        const ssize_t n = getrandom(bytes + got, sizeof(bytes) - got, GRND_NONBLOCK);
        if (n <= 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    if (got < sizeof(bytes)) {
        static std::atomic<unsigned long long> s_counter(0);
        struct timespec now = {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        unsigned long long mix = (static_cast<unsigned long long>(getpid()) << 32) ^ s_counter.fetch_add(1) ^
                                 static_cast<unsigned long long>(now.tv_nsec) ^
                                 (static_cast<unsigned long long>(now.tv_sec) << 20);
        for (unsigned char& byte : bytes) {
            // One step of a 64-bit linear congruential generator per byte.
            mix = mix * 6364136223846793005ull + 1442695040888963407ull;
            byte = static_cast<unsigned char>(mix >> 56);
        }
    }
    std::string part;
    for (unsigned char byte : bytes) {
        part += kRandomLetters[byte % (sizeof(kRandomLetters) - 1)];
    }
    return part;
}

// Removes the temporaries of the file that no writer holds any more: a
// writer locks its temporary from the moment it makes it until it is gone,
// so one that can be locked here was left by a writer killed before it
// finished. One still locked is a writer's at work and stays. A file
// system without locks refuses the lock here too, and every temporary
// stays.
void removeLeftTemporaries(int folder, const std::string& file) {
    const int listing = dup(folder);
    DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0) {
            close(listing);
        }
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        if (HostFiles::isTemporaryName(entry->d_name, file)) {
            names.push_back(entry->d_name);
        }
    }
    closedir(dir);
    for (const std::string& name : names) {
        const int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat st;
        // Only a regular file of the writers' is theirs to remove; the name
        // must still lead to the file locked, not to one made since.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            namesOpenFile(folder, name, fd)) {
            unlinkat(folder, name.c_str(), 0);
        }
        close(fd);
    }
}

std::string folderOf(const std::string& path) {
    std::string folder;
    std::string name;
    splitPath(path, &folder, &name);
    return folder;
}

// Flushes what the descriptor names to the disk (for a folder, its
// entries: a rename in it); false with errno when it cannot.
bool flushToDisk(int fd) {
    while (fsync(fd) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

std::string folderSyncFailure(int error) {
    return std::string("its folder could not be flushed to the disk: ") + std::strerror(error);
}

// Puts the temporary in the file's place when the file's name leads to a
// regular file or nothing; 0, else the error.
int putInPlace(const HostFiles::Temporary& t, std::string* reason) {
    const int folder = t.folder;
    const char* temp = t.name.c_str();
    const char* target = t.target.c_str();
    // A name that keeps changing between the tries (something put at it
    // and taken away again and again) fails in the end rather than looping.
    for (int attempt = 0; attempt < 16; ++attempt) {
        if (renameat2(folder, temp, folder, target, RENAME_EXCHANGE) == 0) {
            struct stat out;
            if (fstatat(folder, temp, &out, AT_SYMLINK_NOFOLLOW) != 0) {
                // What came out is gone already: another process removed it.
                return 0;
            }
            if (S_ISREG(out.st_mode)) {
                // The old file, now under the temporary's name. Left there
                // by a kill, it is removed by the next writer as a
                // temporary no one holds.
                unlinkat(folder, temp, 0);
                return 0;
            }
            // Something else was there: it goes straight back, whole. Should
            // the name have been taken meanwhile, it is put back only where
            // nothing is, and otherwise stays under the temporary's name
            // (never a regular file, so never removed as a temporary).
            const mode_t mode = out.st_mode;
            if (renameat2(folder, temp, folder, target, RENAME_EXCHANGE) != 0 && errno == ENOENT) {
                renameat2(folder, temp, folder, target, RENAME_NOREPLACE);
            }
            *reason = inTheWay(mode);
            return S_ISDIR(mode) ? EISDIR : EPERM;
        }
        if (errno == ENOENT) {
            // Nothing has the file's name (or the temporary is gone, which
            // the rename says again).
            if (renameat2(folder, temp, folder, target, RENAME_NOREPLACE) == 0) {
                return 0;
            }
            if (errno == EEXIST) {
                continue;
            }
        }
        if (errno != EINVAL && errno != ENOSYS) {
            return errno;
        }
        // This file system cannot exchange or refuse to replace: look, then
        // rename.
        struct stat st;
        if (fstatat(folder, target, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
            *reason = inTheWay(st.st_mode);
            return S_ISDIR(st.st_mode) ? EISDIR : EPERM;
        }
        return renameat(folder, temp, folder, target) == 0 ? 0 : errno;
    }
    return EBUSY;
}

}  // namespace

bool HostFiles::isTemporaryName(const std::string& name, const std::string& file) {
    const size_t mark = sizeof(kTemporaryMark) - 1;
    if (name.size() != file.size() + kTemporaryExtraLength || name.compare(0, file.size(), file) != 0 ||
        name.compare(file.size(), mark, kTemporaryMark) != 0) {
        return false;
    }
    for (size_t i = file.size() + mark; i < name.size(); ++i) {
        if (!std::strchr(kRandomLetters, name[i]) || name[i] == '\0') {
            return false;
        }
    }
    return true;
}

bool HostFiles::createTemporary(const std::string& path, Temporary* temporary) {
    *temporary = Temporary();
    t_failure = Failure();
    std::string folderPath;
    std::string name;
    splitPath(path, &folderPath, &name);
    if (path.empty()) {
        return fail(ENOENT);
    }
    if (name.empty()) {
        return fail(EISDIR);
    }
    // A folder this user may write but not read (mode 0300) opens only as
    // a place to name files in: it can be neither listed nor flushed.
    bool readable = true;
    int folder = open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 && errno == EACCES) {
        readable = false;
        folder = open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (folder < 0) {
        return fail(errno);
    }
    if (readable) {
        removeLeftTemporaries(folder, name);
    }
    // O_EXCL makes the file afresh: nothing another name links to (a hard
    // or symbolic link planted under the name) is ever written through. A
    // name taken, or a file a cleaner locked first (it is about to remove
    // it), moves on to another name.
    int error = EEXIST;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = name + kTemporaryMark + randomPart();
        const int fd = openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            error = errno;
            if (error == EEXIST) {
                continue;
            }
            break;
        }
        const bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
        if ((!locked && errno == EWOULDBLOCK) || !namesOpenFile(folder, temp, fd)) {
            close(fd);
            continue;
        }
        temporary->fd = fd;
        temporary->folder = folder;
        temporary->folderReadable = readable;
        temporary->name = temp;
        temporary->target = name;
        return true;
    }
    close(folder);
    return fail(error);
}

bool HostFiles::replaceWithTemporary(Temporary* t) {
    if (t->fd < 0) {
        return fail(EBADF);
    }
    int reason = flushToDisk(t->fd) ? 0 : errno;
    std::string words;
    if (reason == 0) {
        reason = putInPlace(*t, &words);
    }
    if (reason != 0) {
        abandonTemporary(t);
        return fail(reason, words);
    }
    // The rename is on the disk only once the folder is. A folder that
    // cannot be read cannot be flushed: the file is flushed once more
    // instead, which on a journalling file system (ext4, XFS) commits the
    // rename with it. The temporary is closed only now: its lock keeps
    // cleaners off it until it has its place.
    const bool synced = t->folderReadable ? flushToDisk(t->folder) : flushToDisk(t->fd);
    reason = synced ? 0 : errno;
    close(t->fd);
    close(t->folder);
    *t = Temporary();
    if (!synced) {
        return fail(reason, folderSyncFailure(reason));
    }
    t_failure = Failure();
    return true;
}

void HostFiles::abandonTemporary(Temporary* t) {
    const int reason = errno;
    if (t->fd >= 0) {
        // Only while the name still leads to this file: it may hold what
        // was put back after an exchange.
        if (t->folder >= 0 && namesOpenFile(t->folder, t->name, t->fd)) {
            unlinkat(t->folder, t->name.c_str(), 0);
        }
        close(t->fd);
    }
    if (t->folder >= 0) {
        close(t->folder);
    }
    *t = Temporary();
    errno = reason;
}

bool HostFiles::writeFileAtomically(const std::string& path, const void* data, size_t size) {
    if (path.empty() || (!data && size > 0)) {
        return fail(EINVAL);
    }
    Temporary temporary;
    if (!createTemporary(path, &temporary)) {
        return false;
    }
    if (!writeAll(temporary.fd, static_cast<const unsigned char*>(data), size)) {
        const int error = errno;
        abandonTemporary(&temporary);
        return fail(error);
    }
    return replaceWithTemporary(&temporary);
}

std::string HostFiles::failureReason(int error) {
    if (error != 0 && t_failure.error == error && !t_failure.reason.empty()) {
        return t_failure.reason;
    }
    return std::strerror(error);
}

std::string HostFiles::outputPathProblem(const std::string& path) {
    if (path.empty()) {
        return "an empty name names no file";
    }
    std::string folder;
    std::string name;
    splitPath(path, &folder, &name);
    if (name.empty()) {
        return "it names a folder, not a file";
    }
    // The name itself may be long: the clause gives its length, not it.
    if (name.size() + kTemporaryExtraLength > NAME_MAX) {
        return "its temporary's name would be " + std::to_string(name.size() + kTemporaryExtraLength) +
               " bytes, past the longest file name (" + std::to_string(NAME_MAX) + "): " + std::strerror(ENAMETOOLONG);
    }
    if (path.size() + kTemporaryExtraLength >= PATH_MAX) {
        return "its temporary's path would be " + std::to_string(path.size() + kTemporaryExtraLength) +
               " bytes, past the longest path (" + std::to_string(PATH_MAX - 1) + "): " + std::strerror(ENAMETOOLONG);
    }
    const std::string folderProblem = outputFolderProblem(folder);
    if (!folderProblem.empty()) {
        return "its folder " + quoted(folder) + ": " + folderProblem;
    }
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        return std::string();
    }
    if (!S_ISREG(st.st_mode)) {
        return inTheWay(st.st_mode);
    }
    // In a folder with the sticky bit (/tmp) only the file's owner, the
    // folder's owner or a privileged user may replace a file.
    struct stat in;
    const uid_t user = geteuid();
    if (user != 0 && stat(folder.c_str(), &in) == 0 && (in.st_mode & S_ISVTX) && st.st_uid != user &&
        in.st_uid != user) {
        return "it belongs to another user, in a folder with the sticky bit where only a file's owner may replace "
               "it: " +
               std::string(std::strerror(EPERM));
    }
    return std::string();
}

std::string HostFiles::outputFolderProblem(const std::string& folder) {
    if (folder.empty()) {
        return "an empty name names no folder";
    }
    struct stat st;
    if (stat(folder.c_str(), &st) != 0) {
        return std::strerror(errno);
    }
    if (!S_ISDIR(st.st_mode)) {
        return std::strerror(ENOTDIR);
    }
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return std::strerror(errno);
    }
    return std::string();
}

HostFiles::KeptPart HostFiles::keptPartAt(const std::string& path, const std::string& keptFile,
                                          const std::string& asideSuffix) {
    if (path.empty() || keptFile.empty()) {
        return kNotKept;
    }
    struct stat at;
    struct stat kept;
    if (stat(path.c_str(), &at) == 0 && stat(keptFile.c_str(), &kept) == 0 && sameFile(at, kept)) {
        return kKeptFile;
    }
    std::string folder;
    std::string name;
    std::string keptFolder;
    std::string keptName;
    splitPath(path, &folder, &name);
    splitPath(keptFile, &keptFolder, &keptName);
    struct stat folderAt;
    struct stat keptFolderAt;
    if (name.empty() || stat(folder.c_str(), &folderAt) != 0 || stat(keptFolder.c_str(), &keptFolderAt) != 0 ||
        !sameFile(folderAt, keptFolderAt)) {
        return kNotKept;
    }
    if (name == keptName) {
        return kKeptFile;
    }
    if (isTemporaryName(name, keptName)) {
        return kKeptTemporary;
    }
    unsigned long long number = 0;
    if (!asideSuffix.empty() && asideNumber(name, keptName + asideSuffix, &number)) {
        return kKeptCopy;
    }
    return kNotKept;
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
    // The rename counts only once it is on the disk: while it may not be,
    // no older copy goes either. A folder this user may not read (mode
    // 0300) cannot be opened to be flushed; the rename is left to the file
    // system there.
    const int keptIn = open(folderOf(kept).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (keptIn < 0 && errno != EACCES) {
        result.error = errno;
        return result;
    }
    if (keptIn >= 0) {
        const bool synced = flushToDisk(keptIn);
        const int reason = errno;
        close(keptIn);
        if (!synced) {
            result.error = reason;
            return result;
        }
    }
    const size_t bound = std::max<size_t>(keep, 1);
    for (size_t i = 0; copies.size() - i > bound; ++i) {
        // A folder kept aside goes too when it is empty.
        if (std::remove(copies[i].second.c_str()) == 0) {
            result.removed.push_back(copies[i].second);
        }
    }
    return result;
}

namespace {

// The length of the well-formed UTF-8 character at text[0] (at most the
// bytes left), or 0 when the bytes there are not one: a stray continuation
// byte, an overlong form, a surrogate or a code point past U+10FFFF.
size_t utf8Length(const unsigned char* text, size_t left, unsigned long* codePoint) {
    const unsigned char lead = text[0];
    size_t length = 0;
    unsigned long value = 0;
    unsigned long lowest = 0;
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (length > left) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (text[i] & 0x3F);
    }
    if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    *codePoint = value;
    return length;
}

void appendEscaped(std::string* out, const unsigned char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        char escaped[8];
        std::snprintf(escaped, sizeof(escaped), "\\x%02X", bytes[i]);
        *out += escaped;
    }
}

}  // namespace

std::string HostFiles::quoted(const std::string& value, size_t shownBytes) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(value.data());
    std::string out = "\"";
    size_t i = 0;
    while (i < value.size()) {
        unsigned long codePoint = 0;
        const size_t length = utf8Length(bytes + i, value.size() - i, &codePoint);
        const size_t taken = length == 0 ? 1 : length;
        // Cut before a character that would pass the bound, never inside it.
        if (i + taken > shownBytes) {
            break;
        }
        if (length == 0 || codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F)) {
            appendEscaped(&out, bytes + i, taken);
        } else if (codePoint == '"' || codePoint == '\\') {
            out += '\\';
            out += static_cast<char>(codePoint);
        } else {
            out.append(value, i, taken);
        }
        i += taken;
    }
    if (i < value.size()) {
        out += "...\" (" + std::to_string(value.size()) + " bytes)";
    } else {
        out += "\"";
    }
    return out;
}

}  // namespace wick
