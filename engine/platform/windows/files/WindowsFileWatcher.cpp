// Watching files on Windows is not built yet (it would be
// ReadDirectoryChangesW on each folder): every folder is refused by name,
// so a run that asks to watch its files says once a folder that they are
// not watched, and reads them once as without watching.
#include "engine/platform/host/files/HostFileWatcher.h"

#include <chrono>

namespace wick {

const char* const HostFileWatcher::kWatchLimitSetting = "nothing: file watching is not built for Windows";

HostFileWatcher::HostFileWatcher() : m_fd(-1), m_work(0) {}

HostFileWatcher::~HostFileWatcher() {}

uint64_t HostFileWatcher::steadyMilliseconds() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

bool HostFileWatcher::watchFolder(const std::string& folder, std::string* reason, bool* limitReached) {
    if (limitReached) {
        *limitReached = false;
    }
    if (reason) {
        *reason = "file watching is not built for Windows";
    }
    return false;
}

bool HostFileWatcher::isWatching(const std::string& folder) const {
    return false;
}

std::vector<std::string> HostFileWatcher::takeChanged(uint64_t nowMs) {
    return {};
}

std::vector<std::string> HostFileWatcher::takeChanged() {
    return {};
}

std::vector<HostFileWatcher::Gone> HostFileWatcher::takeGone() {
    return {};
}

}  // namespace wick
