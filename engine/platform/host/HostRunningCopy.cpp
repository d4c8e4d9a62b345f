/*
 * Claims a data folder for this process by locking a file in it, and answers whether that worked,
 * another process has it, or it cannot be told. A table of held folders keeps each lock's
 * descriptor open. One mutex covers the whole claim, so two threads cannot both find a folder
 * unclaimed and race to lock it.
 */
#include "engine/platform/host/HostRunningCopy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/platform/host/HostFiles.h"
#include "engine/platform/host/HostFolderLock.h"
#include "engine/platform/host/HostPaths.h"

namespace wick {

const char* const HostRunningCopy::kMarkName = HostFolderLock::kFileName;

namespace {

// Device and inode name the folder itself, so two spellings of its path, or a symbolic link to it,
// share one claim.
typedef std::pair<dev_t, ino_t> FolderKey;

// The folders this process holds. Never destroyed: the locks must outlive every static that may
// save at exit.
std::mutex& claimLock() {
    static std::mutex* s_lock = new std::mutex();
    return *s_lock;
}

std::map<FolderKey, int>& claims() {
    static auto* s_claims = new std::map<FolderKey, int>();
    return *s_claims;
}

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
        return answer(kUnknown, std::string("the folder cannot be made: ") + std::strerror(errno), why);
    }
    struct stat st;
    if (stat(folder.c_str(), &st) != 0) {
        return answer(kUnknown, std::strerror(errno), why);
    }
    const FolderKey key(st.st_dev, st.st_ino);
    // Under flock a second open of the file conflicts even within one process, so a folder already
    // held has to be answered before the file is opened again.
    if (claims().count(key) != 0) {
        return answer(kAlone, std::string(), why);
    }
    std::string problem;
    const int fd = HostFolderLock::open(folder, &problem);
    if (fd < 0) {
        return answer(kUnknown, problem, why);
    }
    if (HostFolderLock::tryLock(fd, HostFolderLock::kRunning, true)) {
        // Held until the process ends.
        claims()[key] = fd;
        return answer(kAlone, std::string(), why);
    }
    // Saved at once because close may change errno; EAGAIN means the lock is taken.
    const int error = errno;
    if (error != EAGAIN) {
        close(fd);
        return answer(kUnknown, std::string("it cannot be locked: ") + std::strerror(error), why);
    }
    // This needs the descriptor, so it comes before the close.
    const std::string holder = HostFolderLock::holder(fd, HostFolderLock::kRunning);
    close(fd);
    return answer(kAnotherCopy, holder, why);
}

}  // namespace wick
