#include "engine/platform/host/files/HostFileWriter.h"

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

#include "engine/platform/host/files/HostFileFaults.h"
#include "engine/platform/host/files/HostFiles.h"
#include "engine/platform/host/files/HostFolderFlush.h"
#include "engine/platform/host/files/HostLeftTemporaries.h"
#include "engine/platform/host/files/HostOutputCheck.h"
#include "engine/platform/host/files/HostQuote.h"

namespace wick {

namespace {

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
// EngineWrite scopes alive on this thread.
thread_local int t_engineWrites = 0;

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
    if (HostLeftTemporaries::namesOpenFile(folder, t.name, t.fd)) {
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
        t_leftBehind = HostLeftTemporaries::remove(folder, t.name, t.target);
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

}  // namespace

bool HostFileWriter::isTemporaryName(const std::string& name, const std::string& file) {
    return HostLeftTemporaries::isTemporaryName(name, file);
}

std::string HostFileWriter::notRegularFileReason(unsigned int mode) {
    const char* kind = kindOf(mode);
    return kind ? std::string("it is ") + kind + ", not a regular file" : std::string("it is not a regular file");
}

HostFileWriter::EngineWrite::EngineWrite() {
    ++t_engineWrites;
}

HostFileWriter::EngineWrite::~EngineWrite() {
    --t_engineWrites;
}

bool HostFileWriter::createTemporary(const std::string& path, Temporary* temporary) {
    *temporary = Temporary();
    t_failure = Failure();
    t_leftBehind.clear();
    if (t_engineWrites == 0) {
        const std::string engines = HostOutputCheck::enginePartProblem(path);
        if (!engines.empty()) {
            return fail(EPERM, engines);
        }
    }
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
        HostLeftTemporaries::removeLeft(folder, name);
    }
    int leftError = 0;
    const std::string left = HostLeftTemporaries::problem(folder, name, &leftError);
    if (!left.empty()) {
        close(folder);
        return fail(leftError, left);
    }
    std::string temp;
    int error = 0;
    int fd = HostLeftTemporaries::makeLocked(folder, name, &temp, &error);
    if (fd < 0 && readable && (error == ENOSPC || error == EDQUOT)) {
        // A full disk may be full of temporaries killed writers left since
        // the folder was listed: listed again, and one more try.
        HostLeftTemporaries::removeLeft(folder, name, true);
        fd = HostLeftTemporaries::makeLocked(folder, name, &temp, &error);
    }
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
    int reason = !HostFileFaults::fail(HostFileFaults::kFlush) && HostFolderFlush::flushToDisk(t->fd) ? 0 : errno;
    std::string words;
    if (reason == 0) {
        reason = HostFileFaults::fail(HostFileFaults::kRename) ? errno : putInPlace(*t, &words);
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
    const bool synced = !HostFileFaults::fail(HostFileFaults::kFolderFlush) &&
                        (t->folderReadable ? HostFolderFlush::flushToDisk(t->folder) : HostFolderFlush::flushToDisk(t->fd));
    reason = synced ? 0 : errno;
    close(t->fd);
    close(t->folder);
    *t = Temporary();
    if (!synced) {
        return fail(reason, HostFolderFlush::failureClause(reason));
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
        if (t->folder >= 0 && HostLeftTemporaries::namesOpenFile(t->folder, t->name, t->fd)) {
            t_leftBehind = HostLeftTemporaries::remove(t->folder, t->name, t->target);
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
    const int error = writeAll(temporary.fd, data, size);
    if (error != 0) {
        abandonTemporary(&temporary);
        return fail(error);
    }
    return replaceWithTemporary(&temporary);
}

int HostFileWriter::writeAll(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        // The fault hook's error 0 stands for a write that takes nothing.
        const ssize_t n = HostFileFaults::fail(HostFileFaults::kWrite) ? (errno != 0 ? -1 : 0)
                                                                       : write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return errno;
        }
        if (n == 0) {
            return ENOSPC;
        }
        done += static_cast<size_t>(n);
    }
    return 0;
}

std::string HostFileWriter::failureReason(int error) {
    if (error != 0 && t_failure.error == error && !t_failure.reason.empty()) {
        return t_failure.reason;
    }
    return std::strerror(error);
}

}  // namespace wick
