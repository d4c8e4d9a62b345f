/*
 * Turns "is another process using this data folder" into one of four answers by opening the
 * folder's lock file, checking its signature, then trying to lock it. A won claim is an open
 * descriptor kept in a process-wide map under the folder's device and inode; keepClaim later
 * compares that descriptor with the file on disk and swaps it if the file was replaced. Both entry
 * points hold one mutex from before their first look at the folder until they return, so threads
 * cannot claim the same folder twice.
 */
#include "engine/platform/host/files/HostRunningCopy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/platform/host/files/HostFiles.h"
#include "engine/platform/host/files/HostFolderLock.h"
#include "engine/platform/host/files/HostPaths.h"

namespace wick {

const char* const HostRunningCopy::kMarkName = HostFolderLock::kFileName;

namespace {

typedef std::pair<unsigned long long, unsigned long long> FolderKey;

// The folder's device and inode, with links followed; on Windows, whose
// stat has no inodes, its volume and file index.
bool folderKey(const std::string& folder, FolderKey* key) {
#ifdef _WIN32
    HostFiles::Stamp stamp;
    if (!HostFiles::stamp(folder, &stamp)) {
        return false;
    }
    *key = FolderKey(stamp.device, stamp.inode);
#else
    struct stat st;
    if (stat(folder.c_str(), &st) != 0) {
        return false;
    }
    *key = FolderKey(st.st_dev, st.st_ino);
#endif
    return true;
}

// Something other than a regular file at the path (links not followed).
bool notAFileAt(const std::string& path) {
#ifdef _WIN32
    struct stat there;
    return stat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode);
#else
    struct stat there;
    return lstat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode);
#endif
}

// The folders this process holds. Never destroyed: the locks must outlive every static that may
// save at exit.
std::mutex& claimLock() {
    static std::mutex* s_lock = new std::mutex();
    return *s_lock;
}

// Maps each folder to the descriptor that carries its lock. The descriptor has to stay open for as
// long as the claim is meant to last, and the map is read or changed only with claimLock held.
std::map<FolderKey, int>& claims() {
    static auto* s_claims = new std::map<FolderKey, int>();
    return *s_claims;
}

// Where the cause is one that leaves nothing to lock or write, what to say
// of it; "" for any other error.
std::string cannotLockWords(int error) {
    // Callers test the result for emptiness to choose between kCannotLock and kUnknown, so adding
    // an error here also changes which answer they give.
    switch (error) {
        case EROFS:
            return "it is on a read-only file system: remount it writable, or set WICK_DATA_DIR to a folder that "
                   "can be written, to save";
        case EACCES:
        case EPERM:
            return "this user may not write it: give this user write permission on it, or set WICK_DATA_DIR to a "
                   "folder of this user's, to save";
        case ENOLCK:
        case EOPNOTSUPP:
        case EINVAL:
        case ENOSYS:
            return std::string("its file system has no locks (") + std::strerror(error) +
                   "): set WICK_DATA_DIR to a folder on a local disk to save";
        default:
            return std::string();
    }
}

// An answer without words clears *why, so text left from an earlier call does not survive a
// kAlone.
HostRunningCopy::Claim answer(HostRunningCopy::Claim claim, const std::string& words, std::string* why) {
    if (why) {
        *why = words;
    }
    return claim;
}

}  // namespace

HostRunningCopy::Claim HostRunningCopy::claim(const std::string& folder, bool make, std::string* why) {
    if (folder.empty()) {
        return answer(kUnknown, "there is no data folder", why);
    }
    std::lock_guard<std::mutex> lock(claimLock());
    if (make ? !HostPaths::makeDirectories(folder) : !HostFiles::exists(folder)) {
        const std::string cannot = cannotLockWords(errno);
        // Only a failed attempt to make the folder can give kCannotLock here; with make false, a
        // missing folder is kUnknown whatever errno holds.
        if (make && !cannot.empty()) {
            return answer(kCannotLock, cannot, why);
        }
        return answer(kUnknown, std::string("the folder cannot be made: ") + std::strerror(errno), why);
    }
    FolderKey key;
    if (!folderKey(folder, &key)) {
        return answer(kUnknown, std::strerror(errno), why);
    }
    // A folder already held is answered from the map, before the lock file is opened again.
    if (claims().count(key) != 0) {
        return answer(kAlone, std::string(), why);
    }
    std::string problem;
    const int fd = HostFolderLock::open(folder, &problem);
    if (fd < 0) {
        // Saved first, because the lstat in notAFileAt can set errno again.
        const int error = errno;
        const bool inTheWay = notAFileAt(folder + kMarkName);
        const std::string cannot = cannotLockWords(error);
        // Something else sitting at the lock file's path is kUnknown even when the error is a
        // listed one: advice about permissions or file systems would not clear it.
        return inTheWay || cannot.empty() ? answer(kUnknown, problem, why) : answer(kCannotLock, cannot, why);
    }
    // Where locks do not exclude, the lock is granted to every copy: the
    // last one's signature, while that process lives, still tells.
    const long signer = HostFolderLock::signer(fd, HostFolderLock::kRunning);
    // With signature 812 in the file, this process being 900 and 812 still alive, the claim is
    // refused here if locks do not exclude. If they do, the signature is ignored and the lock
    // below decides.
    if (signer > 0 && signer != getpid() && HostFolderLock::signerLives(signer) &&
        !HostFolderLock::locksExclude(fd, folder)) {
        const std::string holder = HostFolderLock::holder(fd, HostFolderLock::kRunning);
        close(fd);
        return answer(kAnotherCopy, holder, why);
    }
    if (HostFolderLock::tryLock(fd, HostFolderLock::kRunning, true)) {
        // Held until the process ends.
        claims()[key] = fd;
        return answer(kAlone, std::string(), why);
    }
    // Kept before close, which may change errno. EAGAIN means the region is locked by someone
    // else; any other value means locking itself failed.
    const int error = errno;
    if (error != EAGAIN) {
        close(fd);
        const std::string cannot = cannotLockWords(error);
        if (!cannot.empty()) {
            return answer(kCannotLock, cannot, why);
        }
        return answer(kUnknown, std::string("it cannot be locked: ") + std::strerror(error), why);
    }
    // The holder is read through fd, so this comes before the close.
    const std::string holder = HostFolderLock::holder(fd, HostFolderLock::kRunning);
    close(fd);
    return answer(kAnotherCopy, holder, why);
}

HostRunningCopy::Claim HostRunningCopy::keepClaim(const std::string& folder, std::string* why) {
    std::lock_guard<std::mutex> lock(claimLock());
    FolderKey key;
    if (!folderKey(folder, &key)) {
        return answer(kUnknown, std::strerror(errno), why);
    }
    const auto held = claims().find(key);
    std::string found;
    // A folder this process never claimed also ends here: kAlone then means there was nothing to
    // keep, and no lock is taken.
    if (held == claims().end() || HostFolderLock::stillInPlace(held->second, folder, &found)) {
        return answer(kAlone, std::string(), why);
    }
    std::string problem;
    const int fd = HostFolderLock::open(folder, &problem);
    if (fd < 0) {
        return answer(kUnknown, problem, why);
    }
    if (!HostFolderLock::tryLock(fd, HostFolderLock::kRunning, true)) {
        const std::string holder = HostFolderLock::holder(fd, HostFolderLock::kRunning);
        close(fd);
        return answer(kAnotherCopy, holder, why);
    }
    // The old descriptor is closed only once the new file is locked. On the failures above the map
    // keeps the old one, so a later call finds the mismatch and tries again.
    close(held->second);
    held->second = fd;
    return answer(kAlone, std::string(), why);
}

}  // namespace wick
