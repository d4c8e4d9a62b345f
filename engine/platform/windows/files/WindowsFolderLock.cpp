// The data folder's locks on Windows (the same promises as on Linux, see
// HostFolderLock.h): each region a byte range locked with LockFileEx,
// without waiting. Such a lock is the handle's: two opens in one process do
// not share it, and it goes with the handle however the process ends.
// Windows refuses reads of bytes another handle locked, so the ranges
// locked lie far past the signatures (region * 256), which any opener reads.
// Windows grants no exclusive lock over a shared one, the same handle's own
// included, so whether another holds a region this handle holds shared is
// told by marks: each shared holder also locks one byte of the region's
// marks exclusively, and another holder is a mark this handle cannot lock.
#include "engine/platform/host/files/HostFolderLock.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "engine/platform/host/files/HostQuote.h"
#include "engine/platform/windows/files/WindowsFileErrors.h"
#include "engine/platform/windows/text/WindowsText.h"

namespace wick {

const char* const HostFolderLock::kFileName = "running.lock";

namespace {

const DWORD kRegionBytes = 256;
// Where the locked ranges start: beyond any signature.
const DWORD kLockedFrom = 0x40000000;

// The marks of shared holders: kMarks bytes a region, past the locked ranges.
const DWORD kMarksFrom = 0x48000000;
const DWORD kMarks = 64;

// The mark each handle holds for a region it holds shared. A handle holds
// one shared lock a region; a record left by a handle closed without its
// unlock (its locks went with it) is replaced when its number comes back.
// Made at first use: a lock may be taken before this file's statics are.
struct Marks {
    std::mutex mutex;
    std::map<std::pair<HANDLE, int>, DWORD> held;
};

Marks& marks() {
    static Marks* made = new Marks;
    return *made;
}

HANDLE handleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

OVERLAPPED at(DWORD offset) {
    OVERLAPPED place;
    std::memset(&place, 0, sizeof(place));
    place.Offset = offset;
    return place;
}

#ifndef NDEBUG
std::atomic<bool> s_grantEveryLock(false);
#endif

DWORD markAt(HostFolderLock::Region region, DWORD mark) {
    return kMarksFrom + static_cast<DWORD>(region) * kMarks + mark;
}

// One byte locked without waiting: false with errno (EAGAIN: another holds it).
bool lockByte(HANDLE handle, DWORD offset, bool exclusive) {
    OVERLAPPED place = at(offset);
    if (LockFileEx(handle, LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0), 0, 1, 0, &place)) {
        return true;
    }
    const DWORD error = GetLastError();
    errno = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? EAGAIN : errnoFromWindows(error);
    return false;
}

void unlockByte(HANDLE handle, DWORD offset) {
    OVERLAPPED place = at(offset);
    UnlockFileEx(handle, 0, 1, 0, &place);
}

bool lockRange(int fd, HostFolderLock::Region region, bool exclusive) {
#ifndef NDEBUG
    if (s_grantEveryLock.load()) {
        return true;
    }
#endif
    const HANDLE handle = handleOf(fd);
    if (!lockByte(handle, kLockedFrom + static_cast<DWORD>(region), exclusive)) {
        return false;
    }
    if (!exclusive) {
        // The first free mark. With none free (kMarks holders) the handle
        // holds no mark, and every question finds another holder.
        std::lock_guard<std::mutex> lock(marks().mutex);
        marks().held.erase(std::make_pair(handle, static_cast<int>(region)));
        for (DWORD mark = 0; mark < kMarks; ++mark) {
            if (lockByte(handle, markAt(region, mark), true)) {
                marks().held[std::make_pair(handle, static_cast<int>(region))] = mark;
                break;
            }
        }
    }
    return true;
}

void unlockRange(int fd, HostFolderLock::Region region) {
    const HANDLE handle = handleOf(fd);
    unlockByte(handle, kLockedFrom + static_cast<DWORD>(region));
    std::lock_guard<std::mutex> lock(marks().mutex);
    const auto held = marks().held.find(std::make_pair(handle, static_cast<int>(region)));
    if (held != marks().held.end()) {
        unlockByte(handle, markAt(region, held->second));
        marks().held.erase(held);
    }
}

// Whether another handle holds the region shared, this handle holding it
// shared too: a mark not its own it cannot lock. False when the handle
// holds the region no such way (its question is an exclusive lock's).
bool anotherMarked(int fd, HostFolderLock::Region region, bool* another) {
    const HANDLE handle = handleOf(fd);
    std::lock_guard<std::mutex> lock(marks().mutex);
    const auto held = marks().held.find(std::make_pair(handle, static_cast<int>(region)));
    if (held == marks().held.end()) {
        return false;
    }
    *another = false;
    for (DWORD mark = 0; mark < kMarks && !*another; ++mark) {
        if (mark == held->second) {
            continue;
        }
        if (lockByte(handle, markAt(region, mark), true)) {
            unlockByte(handle, markAt(region, mark));
        } else {
            *another = errno == EAGAIN;
        }
    }
    return true;
}

std::string readRegion(int fd, HostFolderLock::Region region) {
    char bytes[kRegionBytes + 1] = {};
    OVERLAPPED place = at(static_cast<DWORD>(region) * kRegionBytes);
    DWORD got = 0;
    if (!ReadFile(handleOf(fd), bytes, kRegionBytes, &got, &place)) {
        return std::string();
    }
    return std::string(bytes, strnlen(bytes, got));
}

void writeRegion(int fd, HostFolderLock::Region region, const std::string& text) {
    char bytes[kRegionBytes] = {};
    std::memcpy(bytes, text.data(), text.size() < sizeof(bytes) - 1 ? text.size() : sizeof(bytes) - 1);
    OVERLAPPED place = at(static_cast<DWORD>(region) * kRegionBytes);
    DWORD wrote = 0;
    // A signature that cannot be written only leaves the holder unnamed.
    WriteFile(handleOf(fd), bytes, kRegionBytes, &wrote, &place);
}

std::string programName() {
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::string name = WindowsText::utf8(std::wstring(path, n < MAX_PATH ? n : 0));
    name = name.substr(name.find_last_of("/\\") + 1);
    if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".exe") == 0) {
        name.resize(name.size() - 4);
    }
    return name;
}

}  // namespace

#ifndef NDEBUG
void HostFolderLock::grantEveryLockForTesting(bool grant) {
    s_grantEveryLock = grant;
}
#endif

int HostFolderLock::open(const std::string& folder, std::string* problem) {
    const std::wstring path = WindowsText::wide(folder + kFileName);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE))) {
        const bool isFolder = attributes & FILE_ATTRIBUTE_DIRECTORY;
        *problem = isFolder ? "it is a folder, not a regular file" : "it is not a regular file";
        errno = isFolder ? EISDIR : EPERM;
        return -1;
    }
    // Shared every way: every program on the folder opens it, and a save
    // may replace nothing of it.
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        *problem = WindowsText::errorMessage(error);
        errno = errnoFromWindows(error);
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        *problem = "no file descriptor was free";
        errno = EMFILE;
        return -1;
    }
    return fd;
}

bool HostFolderLock::stillInPlace(int fd, const std::string& folder, std::string* found) {
    BY_HANDLE_FILE_INFORMATION held;
    if (!GetFileInformationByHandle(handleOf(fd), &held) || held.nNumberOfLinks == 0) {
        *found = "nothing";
        return false;
    }
    const HANDLE there = CreateFileW(WindowsText::wide(folder + kFileName).c_str(), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (there == INVALID_HANDLE_VALUE) {
        *found = "nothing";
        return false;
    }
    BY_HANDLE_FILE_INFORMATION now;
    const bool looked = GetFileInformationByHandle(there, &now);
    CloseHandle(there);
    if (looked && !(now.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        now.dwVolumeSerialNumber == held.dwVolumeSerialNumber && now.nFileIndexHigh == held.nFileIndexHigh &&
        now.nFileIndexLow == held.nFileIndexLow) {
        return true;
    }
    *found = looked && (now.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "a folder" : "another file";
    return false;
}

bool HostFolderLock::clearPlace(const std::string& folder, std::string* problem) {
    const std::wstring path = WindowsText::wide(folder + kFileName);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return true;
    }
    // RemoveDirectoryW removes only an empty folder: nothing anyone put in
    // it is lost.
    if (!RemoveDirectoryW(path.c_str())) {
        *problem = WindowsText::errorMessage(GetLastError());
        return false;
    }
    return true;
}

bool HostFolderLock::tryLock(int fd, Region region, bool exclusive) {
    if (!lockRange(fd, region, exclusive)) {
        return false;
    }
    if (exclusive) {
        sign(fd, region);
    }
    return true;
}

bool HostFolderLock::lockWithin(int fd, Region region, int milliseconds) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        if (tryLock(fd, region, true)) {
            return true;
        }
        if (errno != EAGAIN) {
            return false;
        }
        if (GetTickCount64() - start >= static_cast<ULONGLONG>(milliseconds)) {
            errno = EAGAIN;
            return false;
        }
        Sleep(1);
    }
}

void HostFolderLock::unlock(int fd, Region region) {
    const int error = errno;
    unsign(fd, region);
    unlockRange(fd, region);
    errno = error;
}

bool HostFolderLock::heldByAnother(int fd, Region region) {
    bool another = false;
    if (anotherMarked(fd, region, &another)) {
        return another;
    }
    if (!lockRange(fd, region, true)) {
        return errno == EAGAIN;
    }
    unlockRange(fd, region);
    return false;
}

void HostFolderLock::sign(int fd, Region region) {
    writeRegion(fd, region, std::to_string(GetCurrentProcessId()) + " " + programName());
}

void HostFolderLock::unsign(int fd, Region region) {
    if (signer(fd, region) == static_cast<long>(GetCurrentProcessId())) {
        writeRegion(fd, region, std::string());
    }
}

bool HostFolderLock::locksExclude(int fd, const std::string& folder) {
    std::string problem;
    const int second = open(folder, &problem);
    if (second < 0) {
        return true;
    }
    bool exclude = true;
    if (lockRange(fd, kProbe, true)) {
        exclude = !lockRange(second, kProbe, true);
        if (!exclude) {
            unlockRange(second, kProbe);
        }
        unlockRange(fd, kProbe);
    }
    _close(second);
    return exclude;
}

std::string HostFolderLock::holder(int fd, Region region) {
    const std::string bytes = readRegion(fd, region);
    long pid = 0;
    int nameAt = 0;
    if (std::sscanf(bytes.c_str(), "%ld %n", &pid, &nameAt) == 1 && pid > 0 && nameAt > 0 &&
        static_cast<size_t>(nameAt) < bytes.size()) {
        return "process " + std::to_string(pid) + " (" + HostQuote::quoted(bytes.substr(nameAt)) + ")";
    }
    return pid > 0 ? "process " + std::to_string(pid) : std::string("another process");
}

long HostFolderLock::signer(int fd, Region region) {
    long pid = 0;
    return std::sscanf(readRegion(fd, region).c_str(), "%ld", &pid) == 1 && pid > 0 ? pid : 0;
}

bool HostFolderLock::signerLives(long pid) {
    if (pid <= 0) {
        return false;
    }
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!process) {
        // Refused: it lives, as another user's.
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

}  // namespace wick
