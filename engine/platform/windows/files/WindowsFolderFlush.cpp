// Flushing to the disk on Windows (the same promises as on Linux, see
// HostFolderFlush.h). A folder has no handle to flush there: a rename
// reaches the disk through MOVEFILE_WRITE_THROUGH, which the writers ask
// for, so a folder's flush has nothing left to do.
#include "engine/platform/host/files/HostFolderFlush.h"

#include <io.h>
#include <cstring>
#include <windows.h>

#include "engine/platform/windows/files/WindowsFileErrors.h"
#include "engine/platform/windows/text/WindowsText.h"

namespace wick {

bool HostFolderFlush::flushToDisk(int fd) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    if (!FlushFileBuffers(handle)) {
        errno = errnoFromWindows(GetLastError());
        return false;
    }
    return true;
}

int HostFolderFlush::flushFolderOf(const std::string&) {
    return 0;
}

std::string HostFolderFlush::failureClause(int error) {
    return std::string("its folder could not be flushed to the disk: ") + std::strerror(error);
}

}  // namespace wick
