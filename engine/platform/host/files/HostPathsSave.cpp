// The part of HostPaths every system shares: a save whose folder was taken
// away is tried once more in the folder made again (remakeFolderOf is each
// system's own).
#include <cerrno>

#include "engine/platform/host/files/HostPaths.h"

namespace wick {

bool HostPaths::saveRemakingFolder(const std::string& filePath, const std::function<bool()>& write) {
    errno = 0;
    if (write()) {
        return true;
    }
    if (errno != ENOENT || !remakeFolderOf(filePath)) {
        return false;
    }
    errno = 0;
    return write();
}

}  // namespace wick
