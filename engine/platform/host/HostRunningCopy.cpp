#include "engine/platform/host/HostRunningCopy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "engine/platform/host/HostFiles.h"
#include "engine/platform/host/HostPaths.h"

namespace wick {

const char* const HostRunningCopy::kMarkName = "running.lock";

namespace {

// The folders this process claimed, with their answers. Never destroyed:
// the locks must outlive every static that may save at exit.
std::mutex& claimLock() {
    static std::mutex* s_lock = new std::mutex();
    return *s_lock;
}

std::map<std::string, HostRunningCopy::Claim>& claims() {
    static std::map<std::string, HostRunningCopy::Claim>* s_claims =
        new std::map<std::string, HostRunningCopy::Claim>();
    return *s_claims;
}

}  // namespace

HostRunningCopy::Claim HostRunningCopy::claim(const std::string& folder, bool make) {
    if (folder.empty()) {
        return kUnknown;
    }
    std::lock_guard<std::mutex> lock(claimLock());
    auto known = claims().find(folder);
    if (known != claims().end()) {
        return known->second;
    }
    if (make ? !HostPaths::makeDirectories(folder) : !HostFiles::exists(folder)) {
        return kUnknown;
    }
    // Opened for writing, as a lock on NFS needs; never through a link.
    const std::string mark = folder + kMarkName;
    const int fd = open(mark.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        return kUnknown;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Held until the process ends.
        claims()[folder] = kAlone;
        return kAlone;
    }
    const int error = errno;
    close(fd);
    if (error != EWOULDBLOCK) {
        return kUnknown;
    }
    claims()[folder] = kAnotherCopy;
    return kAnotherCopy;
}

}  // namespace wick
