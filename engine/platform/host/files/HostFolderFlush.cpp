/*
 * Makes writes and renames last by calling fsync on a file or on the folder that holds it.
 * flushFolderOf finds the folder with HostFiles::splitPath, opens it and hands it to flushToDisk.
 */
#include "engine/platform/host/files/HostFolderFlush.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/platform/host/files/HostFiles.h"

namespace wick {

bool HostFolderFlush::flushToDisk(int fd) {
    while (fsync(fd) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

int HostFolderFlush::flushFolderOf(const std::string& path) {
    std::string folderPath;
    std::string name;
    HostFiles::splitPath(path, &folderPath, &name);
    const int folder = open(folderPath.empty() ? "." : folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return errno == EACCES ? 0 : errno;
    }
    const bool synced = flushToDisk(folder);
    // Saved before close, which may change errno; it means something only when the flush failed.
    const int reason = errno;
    close(folder);
    return synced ? 0 : reason;
}

std::string HostFolderFlush::failureClause(int error) {
    return std::string("its folder could not be flushed to the disk: ") + std::strerror(error);
}

}  // namespace wick
