// Reading files on Windows (the same promises as on Linux, see HostFiles.h):
// UTF-8 paths through Windows' wide calls, descriptors of the C runtime
// (_wopen), which a Windows folder, device or pipe never yields as a
// regular file. A file's stamp is its volume, file index, size and write
// and change times (GetFileInformationByHandle): Windows' file index is
// what the inode is on Linux.
#include "engine/platform/host/files/HostFiles.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <new>

#include "engine/platform/windows/files/WindowsFileErrors.h"
#include "engine/platform/windows/text/WindowsText.h"

namespace wick {

namespace {

bool statPath(const std::string& path, struct _stat64* st) {
    const std::wstring wide = WindowsText::wide(path);
    return !wide.empty() && _wstat64(wide.c_str(), st) == 0;
}

// A regular file, with its handle, by what Windows says of the handle:
// a disk file that is no folder.
bool isRegular(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
           !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool stampHandle(HANDLE handle, HostFiles::Stamp* stamp) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) {
        return false;
    }
    stamp->device = info.dwVolumeSerialNumber;
    stamp->inode = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp->size = static_cast<long long>((static_cast<unsigned long long>(info.nFileSizeHigh) << 32) |
                                         info.nFileSizeLow);
    // 100 ns ticks, as nanoseconds.
    const auto ticks = [](const FILETIME& time) {
        return static_cast<long long>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
                                      time.dwLowDateTime) * 100LL;
    };
    stamp->modified = ticks(info.ftLastWriteTime);
    stamp->changed = ticks(info.ftLastWriteTime);
    return true;
}

HANDLE openForStamp(const std::string& path, bool followLinks) {
    const std::wstring wide = WindowsText::wide(path);
    if (wide.empty()) {
        return INVALID_HANDLE_VALUE;
    }
    // No access asked: the times and index are read even from a file another
    // program holds, and a folder opens only with backup semantics.
    return CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
}

}  // namespace

bool HostFiles::isRegularFile(const std::string& path) {
    struct _stat64 st;
    return !path.empty() && statPath(path, &st) && (st.st_mode & _S_IFMT) == _S_IFREG;
}

bool HostFiles::exists(const std::string& path) {
    struct _stat64 st;
    return !path.empty() && statPath(path, &st);
}

int HostFiles::openRegularFile(const char* path, int* error) {
    int ignored = 0;
    int& reason = error ? *error : ignored;
    reason = 0;
    if (!path || !*path) {
        reason = ENOENT;
        return -1;
    }
    const std::wstring wide = WindowsText::wide(path);
    if (wide.empty()) {
        reason = EINVAL;
        return -1;
    }
    // Opened by handle first: a device name (CON, NUL) or a pipe is refused
    // by its type before the runtime reads from it.
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reason = errnoFromWindows(GetLastError());
        return -1;
    }
    if (!isRegular(handle)) {
        CloseHandle(handle);
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        reason = errno != 0 ? errno : EMFILE;
        CloseHandle(handle);
        return -1;
    }
    return fd;
}

bool HostFiles::opensAsRegularFile(const char* path, int* error) {
    const int fd = openRegularFile(path, error);
    if (fd < 0) {
        return false;
    }
    _close(fd);
    return true;
}

unsigned char* HostFiles::readRegularFile(const char* path, unsigned long* size, int* error,
                                          unsigned long long largest) {
    int ignored = 0;
    int& reason = error ? *error : ignored;
    if (size) {
        *size = 0;
    }
    int fd = openRegularFile(path, &reason);
    if (fd < 0) {
        return nullptr;
    }
    const long long length64 = _filelengthi64(fd);
    if (length64 < 0) {
        reason = errno != 0 ? errno : EIO;
        _close(fd);
        return nullptr;
    }
    if (static_cast<unsigned long long>(length64) > largest) {
        reason = EFBIG;
        _close(fd);
        return nullptr;
    }
    size_t length = static_cast<size_t>(length64);
    unsigned char* buffer = new (std::nothrow) unsigned char[length > 0 ? length : 1];
    if (!buffer) {
        reason = ENOMEM;
        _close(fd);
        return nullptr;
    }
    // The file may shrink while it is read: the size is what arrived.
    size_t done = 0;
    while (done < length) {
        const size_t left = length - done;
        const int n = _read(fd, buffer + done, static_cast<unsigned int>(left > 0x40000000u ? 0x40000000u : left));
        if (n < 0) {
            reason = errno;
            delete[] buffer;
            _close(fd);
            return nullptr;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    _close(fd);
    if (size) {
        *size = static_cast<unsigned long>(done);
    }
    return buffer;
}

void HostFiles::splitPath(const std::string& path, std::string* folder, std::string* name) {
    const size_t slash = path.rfind('/');
    *folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

bool HostFiles::stamp(const std::string& path, Stamp* stamp) {
    const HANDLE handle = openForStamp(path, false);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = errnoFromWindows(GetLastError());
        return false;
    }
    const bool done = stampHandle(handle, stamp);
    CloseHandle(handle);
    return done;
}

bool HostFiles::stampHeld(const std::string& path, Stamp* stamp, int* held) {
    if (*held >= 0) {
        _close(*held);
        *held = -1;
    }
    // Nothing is held open: Windows refuses to replace a file that any
    // handle has open, however it is shared (ERROR_ACCESS_DENIED), so a
    // handle kept here would fail this program's next save over the file
    // and every other program's. Nor is one needed: NTFS numbers a file
    // by its record and that record's use count (the index's high 16
    // bits), so a successor that gets the record back has another index.
    const HANDLE handle = openForStamp(path, true);
    if (handle == INVALID_HANDLE_VALUE) {
        return HostFiles::stamp(path, stamp);
    }
    const bool done = stampHandle(handle, stamp);
    CloseHandle(handle);
    return done || HostFiles::stamp(path, stamp);
}

bool HostFiles::renameFile(const std::string& from, const std::string& to) {
    const std::wstring wideFrom = WindowsText::wide(from);
    const std::wstring wideTo = WindowsText::wide(to);
    return !wideFrom.empty() && !wideTo.empty() &&
           MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool HostFiles::removeFile(const std::string& path) {
    const std::wstring wide = WindowsText::wide(path);
    return !wide.empty() && DeleteFileW(wide.c_str());
}

}  // namespace wick
