#include "engine/platform/host/HostFileWriter.h"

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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "engine/platform/host/HostFiles.h"
#include "engine/platform/host/HostQuote.h"

namespace wick {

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

// The writers' own words for their last failure on this thread, with the
// error number they gave with it.
struct Failure {
    int error = 0;
    std::string reason;
};
thread_local Failure t_failure;
// A temporary of the write at work could not be removed: the clause that
// follows the reason its write fails with.
thread_local std::string t_leftBehind;

// Fails a write: errno becomes error, and the reason (when the system's
// words for the error would not say it) is kept for failureReason.
bool fail(int error, const std::string& reason = std::string()) {
    std::string words = reason;
    if (!t_leftBehind.empty()) {
        words = (words.empty() ? std::string(std::strerror(error)) : words) + t_leftBehind;
        t_leftBehind.clear();
    }
    t_failure.error = words.empty() ? 0 : error;
    t_failure.reason = words;
    errno = error;
    return false;
}

// A temporary a writer could not remove: in a folder where files can be
// made but not removed (append-only), each write would leave one more.
// While one is there, no new one is made for its file.
struct LeftTemporary {
    dev_t device;
    ino_t folder;
    std::string file;
    std::string name;
    int error;
};

// Writers on other threads (a screenshot's) share the list. Never
// destroyed: a writer may still run while the process exits.
std::mutex& leftLock() {
    static std::mutex* s_lock = new std::mutex();
    return *s_lock;
}

std::vector<LeftTemporary>& leftTemporaries() {
    static std::vector<LeftTemporary>* s_left = new std::vector<LeftTemporary>();
    return *s_left;
}

// Notes a temporary of the file that the folder would not let go: no new
// one is made for the file while it is there.
void noteLeftTemporary(int folder, const std::string& name, const std::string& file, int error) {
    struct stat st;
    if (fstat(folder, &st) != 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(leftLock());
    leftTemporaries().push_back(LeftTemporary{st.st_dev, st.st_ino, file, name, error});
}

// Removes a temporary of this writer's by its name in the folder. When the
// folder will not let it go, it is noted, and the write's failure says so.
void removeTemporary(int folder, const std::string& name, const std::string& file) {
    if (unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT) {
        return;
    }
    const int error = errno;
    noteLeftTemporary(folder, name, file, error);
    t_leftBehind = ", and its temporary " + HostQuote::quoted(name) + " could not be removed (" +
                   std::strerror(error) + "): no new temporary is made for the file while it is there";
}

// Why no temporary may be made for the file in the folder: one left by an
// earlier write is still there. "" when none is (those gone are forgotten);
// *error gets the reason it could not be removed.
std::string leftTemporaryProblem(int folder, const std::string& file, int* error) {
    struct stat st;
    if (fstat(folder, &st) != 0) {
        return std::string();
    }
    std::lock_guard<std::mutex> lock(leftLock());
    std::vector<LeftTemporary>& left = leftTemporaries();
    for (auto it = left.begin(); it != left.end();) {
        struct stat there;
        if (it->device != st.st_dev || it->folder != st.st_ino || it->file != file) {
            ++it;
        } else if (fstatat(folder, it->name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0) {
            it = left.erase(it);
        } else {
            *error = it->error;
            return "its temporary " + HostQuote::quoted(it->name) + " from an earlier write could not be removed (" +
                   std::strerror(it->error) + "), so no new one is made while it is there";
        }
    }
    return std::string();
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
    unsigned char bytes[HostFileWriter::kTemporaryRandomLength];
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
        if (HostFileWriter::isTemporaryName(entry->d_name, file)) {
            names.push_back(entry->d_name);
        }
    }
    closedir(dir);
    for (const std::string& name : names) {
        // Open for writing, as a lock on NFS needs (never truncated: a
        // temporary at work stays whole); O_NONBLOCK keeps a FIFO planted
        // under the name from holding the open.
        const int fd = openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat st;
        // Only a regular file of the writers' is theirs to remove; the name
        // must still lead to the file locked, not to one made since.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            namesOpenFile(folder, name, fd) && unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) {
            // Left by an earlier start in a folder that keeps every file
            // (append-only): counted as this process's own, so each start
            // does not add one more.
            noteLeftTemporary(folder, name, file, errno);
        }
        close(fd);
    }
}

std::string folderOf(const std::string& path) {
    std::string folder;
    std::string name;
    HostFiles::splitPath(path, &folder, &name);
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

// After something other than a regular file was taken off the path, says
// what is where once it was put back: empty when it is back at the path,
// else the clause that follows the reason it was refused with. No rename
// depends on what its target is, so another process can still change the
// path between the exchange and the put-back; this narrows what follows.
std::string putBack(const HostFileWriter::Temporary& t, mode_t mode) {
    const int folder = t.folder;
    const char* temp = t.name.c_str();
    const char* target = t.target.c_str();
    // "a FIFO" without its article.
    const std::string kind = kindOf(mode) ? kindOf(mode) + 2 : "thing";
    const std::string named = HostQuote::quoted(t.name);
    if (renameat2(folder, temp, folder, target, RENAME_EXCHANGE) != 0) {
        const int error = errno;
        // The path names nothing now: the thing goes back only where
        // nothing is.
        if (error == ENOENT && renameat2(folder, temp, folder, target, RENAME_NOREPLACE) == 0) {
            return std::string();
        }
        return std::string(", and it could not be put back (") + std::strerror(error) + "): " +
               (error == ENOENT ? "the path names nothing or something put there since"
                                : "the new file is at the path") +
               ", and the " + kind + " is named " + named;
    }
    if (namesOpenFile(folder, t.name, t.fd)) {
        return std::string();
    }
    // What came out is not this writer's file: another process wrote the
    // path between the exchange and the put-back. A regular file of
    // another writer, told its write succeeded, goes back to the path.
    struct stat out;
    if (fstatat(folder, temp, &out, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(out.st_mode) &&
        renameat2(folder, temp, folder, target, RENAME_EXCHANGE) == 0) {
        return ", and another process wrote the path meanwhile: its file is left at the path, and the " + kind +
               " is named " + named;
    }
    return ", and the path was changed meanwhile: the " + kind + " is back at the path, and what was put there " +
           "since is named " + named;
}

// The temporary has just been exchanged with what the file's name led to,
// which now has the temporary's name: a regular file (the old file) is
// removed, anything else goes straight back. 0, else the error.
int settleExchange(const HostFileWriter::Temporary& t, std::string* reason) {
    const int folder = t.folder;
    const char* temp = t.name.c_str();
    struct stat out;
    if (fstatat(folder, temp, &out, AT_SYMLINK_NOFOLLOW) != 0) {
        // What came out is gone already: another process removed it.
        return 0;
    }
    if (S_ISREG(out.st_mode)) {
        // The old file, now under the temporary's name. Left there
        // by a kill, it is removed by the next writer as a
        // temporary no one holds.
        removeTemporary(folder, t.name, t.target);
        return 0;
    }
    // Something else was there: it goes straight back, whole (never a
    // regular file, so never removed as a temporary where it stays).
    const mode_t mode = out.st_mode;
    *reason = HostFileWriter::notRegularFileReason(mode) + putBack(t, mode);
    return S_ISDIR(mode) ? EISDIR : EPERM;
}

// For a file system that can neither exchange nor refuse to replace: a
// look, then a plain rename. 0, else the error.
int lookThenRename(const HostFileWriter::Temporary& t, std::string* reason) {
    struct stat st;
    if (fstatat(t.folder, t.target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
        *reason = HostFileWriter::notRegularFileReason(st.st_mode);
        return S_ISDIR(st.st_mode) ? EISDIR : EPERM;
    }
    return renameat(t.folder, t.name.c_str(), t.folder, t.target.c_str()) == 0 ? 0 : errno;
}

// Puts the temporary in the file's place when the file's name leads to a
// regular file or nothing; 0, else the error.
int putInPlace(const HostFileWriter::Temporary& t, std::string* reason) {
    const int folder = t.folder;
    const char* temp = t.name.c_str();
    const char* target = t.target.c_str();
    // A name that keeps changing between the tries (something put at it
    // and taken away again and again) fails in the end rather than looping.
    for (int attempt = 0; attempt < 16; ++attempt) {
        if (renameat2(folder, temp, folder, target, RENAME_EXCHANGE) == 0) {
            return settleExchange(t, reason);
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
        return lookThenRename(t, reason);
    }
    return EBUSY;
}

// Opens the folder files are made in: readable when it can be (listed and
// flushed), else only as a place to name files in (a folder this user may
// write but not read, mode 0300). -1 with errno when it cannot be opened.
int openFolder(const std::string& folderPath, bool* readable) {
    *readable = true;
    int folder = open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 && errno == EACCES) {
        *readable = false;
        folder = open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    return folder;
}

// Makes a new temporary of the file in the folder and locks it: its
// descriptor and name, or -1 with the error.
int makeLockedTemporary(int folder, const std::string& file, std::string* temp, int* error) {
    // O_EXCL makes the file afresh: nothing another name links to (a hard
    // or symbolic link planted under the name) is ever written through. A
    // name taken, or a file a cleaner locked first (it is about to remove
    // it), moves on to another name.
    *error = EEXIST;
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temp = file + HostFileWriter::kTemporaryMark + randomPart();
        // Only this user's, as saved data should be; a file it replaces
        // gives it its own mode (replaceWithTemporary).
        const int fd = openat(folder, temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            *error = errno;
            if (*error == EEXIST) {
                continue;
            }
            return -1;
        }
        const bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
        if ((!locked && errno == EWOULDBLOCK) || !namesOpenFile(folder, *temp, fd)) {
            close(fd);
            continue;
        }
        return fd;
    }
    return -1;
}

}  // namespace

bool HostFileWriter::isTemporaryName(const std::string& name, const std::string& file) {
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

bool HostFileWriter::isKeptCopyName(const std::string& name, const std::string& file, const std::string& suffix) {
    unsigned long long number = 0;
    return !suffix.empty() && asideNumber(name, file + suffix, &number);
}

std::string HostFileWriter::notRegularFileReason(unsigned int mode) {
    const char* kind = kindOf(mode);
    return kind ? std::string("it is ") + kind + ", not a regular file" : std::string("it is not a regular file");
}

bool HostFileWriter::createTemporary(const std::string& path, Temporary* temporary) {
    *temporary = Temporary();
    t_failure = Failure();
    t_leftBehind.clear();
    std::string folderPath;
    std::string name;
    HostFiles::splitPath(path, &folderPath, &name);
    if (path.empty()) {
        return fail(ENOENT);
    }
    if (name.empty()) {
        return fail(EISDIR);
    }
    bool readable = true;
    const int folder = openFolder(folderPath, &readable);
    if (folder < 0) {
        return fail(errno);
    }
    if (readable) {
        removeLeftTemporaries(folder, name);
    }
    int leftError = 0;
    const std::string left = leftTemporaryProblem(folder, name, &leftError);
    if (!left.empty()) {
        close(folder);
        return fail(leftError, left);
    }
    std::string temp;
    int error = 0;
    const int fd = makeLockedTemporary(folder, name, &temp, &error);
    if (fd < 0) {
        close(folder);
        return fail(error);
    }
    temporary->fd = fd;
    temporary->folder = folder;
    temporary->folderReadable = readable;
    temporary->name = temp;
    temporary->target = name;
    return true;
}

bool HostFileWriter::replaceWithTemporary(Temporary* t) {
    if (t->fd < 0) {
        return fail(EBADF);
    }
    // The new file keeps the mode of the one it replaces: a file the user
    // made private (or shared) stays so.
    struct stat old;
    if (fstatat(t->folder, t->target.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode)) {
        fchmod(t->fd, old.st_mode & 0777);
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
    // An old file left under the temporary's name is said by the next
    // write, which it refuses.
    t_failure = Failure();
    t_leftBehind.clear();
    return true;
}

void HostFileWriter::abandonTemporary(Temporary* t) {
    const int reason = errno;
    if (t->fd >= 0) {
        // Only while the name still leads to this file: it may hold what
        // was put back after an exchange.
        if (t->folder >= 0 && namesOpenFile(t->folder, t->name, t->fd)) {
            removeTemporary(t->folder, t->name, t->target);
        }
        close(t->fd);
    }
    if (t->folder >= 0) {
        close(t->folder);
    }
    *t = Temporary();
    errno = reason;
}

bool HostFileWriter::writeFileAtomically(const std::string& path, const void* data, size_t size) {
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

int HostFileWriter::lockFolderOf(const std::string& path) {
    const int folder = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return -1;
    }
    while (flock(folder, LOCK_EX) != 0) {
        if (errno != EINTR) {
            const int error = errno;
            close(folder);
            errno = error;
            return -1;
        }
    }
    return folder;
}

void HostFileWriter::unlockFolder(int lock) {
    const int error = errno;
    if (lock >= 0) {
        // Closing the only descriptor of the lock releases it.
        close(lock);
    }
    errno = error;
}

std::string HostFileWriter::failureReason(int error) {
    if (error != 0 && t_failure.error == error && !t_failure.reason.empty()) {
        return t_failure.reason;
    }
    return std::strerror(error);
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

// A kept copy: its number and its path.
typedef std::vector<std::pair<unsigned long long, std::string>> Copies;

// The copies of stem the folder lists, lowest number first.
Copies listCopies(const std::string& folder, const std::string& stem) {
    Copies copies;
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
    return copies;
}

// Renames path to the first free "<folder><stem>-N" from first on: 0 and
// the copy added to copies, else the error.
int keepUnderNextNumber(const std::string& path, const std::string& folder, const std::string& stem,
                        unsigned long long first, Copies* copies, std::string* kept) {
    // A name the listing did not show may still be taken (the folder could
    // not be listed, or a copy was made since): the rename never replaces
    // it, the next number is tried instead.
    int error = EEXIST;
    for (unsigned long long next = first; error == EEXIST && next - first <= kAsideTries; ++next) {
        *kept = folder + stem + "-" + std::to_string(next);
        error = renameExclusively(path, *kept);
        if (error == 0) {
            copies->emplace_back(next, *kept);
        }
    }
    return error;
}

// Flushes the folder a file was renamed in: 0, else the error. A folder
// this user may not read (mode 0300) cannot be opened to be flushed; the
// rename is left to the file system there.
int flushFolderOf(const std::string& path) {
    const int folder = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return errno == EACCES ? 0 : errno;
    }
    const bool synced = flushToDisk(folder);
    const int reason = errno;
    close(folder);
    return synced ? 0 : reason;
}

}  // namespace

HostFileWriter::AsideResult HostFileWriter::moveAside(const std::string& path, const std::string& suffix,
                                                      size_t keep) {
    AsideResult result;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string stem = path.substr(folder.size()) + suffix;

    Copies copies = listCopies(folder, stem);
    const unsigned long long first = copies.empty() ? 1 : copies.back().first + 1;
    std::string kept;
    const int error = keepUnderNextNumber(path, folder, stem, first, &copies, &kept);
    if (error != 0) {
        result.error = error;
        return result;
    }
    result.kept = kept;
    // The rename counts only once it is on the disk: while it may not be,
    // no older copy goes either.
    result.error = flushFolderOf(kept);
    if (result.error != 0) {
        return result;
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

}  // namespace wick
