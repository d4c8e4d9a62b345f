// Whole-file writes on Windows (the same promises as on Linux, see
// HostFileWriter.h, but for what Windows' calls differ in): the data goes
// to a temporary of its own beside the file ("<name>.tmp-XXXXXX"), is
// flushed (FlushFileBuffers), then takes the file's place in one rename that
// reaches the disk before it returns (MoveFileExW with
// MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH). A temporary is held
// open without FILE_SHARE_DELETE while it is written, so a writer at work
// keeps its temporary: the next writer removes only those a killed writer
// left. On Windows a Temporary's folder is -1 and its names are whole paths.
// Only a regular file or nothing is replaced: a folder, a link or a device
// at the path fails the write (EISDIR, EPERM) and stays as it is, and so
// does a file marked read-only (EACCES).
#include "engine/platform/host/files/HostFileWriter.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <random>

#include "engine/platform/windows/files/WindowsFileErrors.h"
#include "engine/platform/windows/text/WindowsText.h"

namespace wick {

namespace {

struct Failure {
    int error = 0;
    std::string reason;
};
thread_local Failure t_failure;
thread_local int t_engineWrites = 0;

bool fail(int error, const std::string& reason = std::string()) {
    t_failure.error = reason.empty() ? 0 : error;
    t_failure.reason = reason;
    errno = error;
    return false;
}

// Fails with Windows' own words for its error.
bool failWith(DWORD error) {
    return fail(errnoFromWindows(error), WindowsText::errorMessage(error));
}

// The folder part of a path, its separator kept ("" for the working folder).
void split(const std::string& path, std::string* folder, std::string* name) {
    const size_t slash = path.find_last_of("/\\");
    *folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// Why a path cannot be replaced, by its attributes: empty when it names a
// regular file or nothing.
std::string notReplaceable(const std::string& path, int* error) {
    const DWORD attributes = GetFileAttributesW(WindowsText::wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return std::string();
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        *error = EISDIR;
        return "it is a folder, not a regular file";
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        *error = EPERM;
        return "it is a symbolic link, not a regular file";
    }
    if (attributes & FILE_ATTRIBUTE_DEVICE) {
        *error = EPERM;
        return "it is a device, not a regular file";
    }
    // Windows refuses to replace a file marked read-only; asked first, so
    // the refusal says so whatever the file system would do.
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        *error = EACCES;
        return "it is marked read-only";
    }
    return std::string();
}

// Removes the temporaries of the file that writers killed before they
// finished left; one a writer at work holds cannot be removed and stays.
void removeLeft(const std::string& folder, const std::string& name) {
    WIN32_FIND_DATAW found;
    const std::wstring pattern = WindowsText::wide(folder + name + HostFileWriter::kTemporaryMark + "*");
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        const std::string left = WindowsText::utf8(found.cFileName);
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && HostFileWriter::isTemporaryName(left, name)) {
            DeleteFileW(WindowsText::wide(folder + left).c_str());
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

std::string randomPart() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 generator{std::random_device{}() ^ static_cast<unsigned>(GetCurrentProcessId())};
    std::string part;
    for (size_t i = 0; i < HostFileWriter::kTemporaryRandomLength; ++i) {
        part += kLetters[generator() % (sizeof(kLetters) - 1)];
    }
    return part;
}

}  // namespace

bool HostFileWriter::isTemporaryName(const std::string& name, const std::string& file) {
    const std::string mark = file + kTemporaryMark;
    if (name.size() != mark.size() + kTemporaryRandomLength || name.compare(0, mark.size(), mark) != 0) {
        return false;
    }
    for (size_t i = mark.size(); i < name.size(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

std::string HostFileWriter::notRegularFileReason(unsigned int) {
    return "it is not a regular file";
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
    std::string folder;
    std::string name;
    split(path, &folder, &name);
    if (path.empty()) {
        return fail(ENOENT);
    }
    if (name.empty()) {
        return fail(EISDIR);
    }
    if (!WindowsText::wasUtf8(path)) {
        return fail(EINVAL, "the path is not UTF-8");
    }
    int error = 0;
    const std::string inTheWay = notReplaceable(path, &error);
    if (!inTheWay.empty()) {
        return fail(error, inTheWay);
    }
    removeLeft(folder, name);
    for (int attempt = 0; attempt < 64; ++attempt) {
        const std::string temp = folder + name + kTemporaryMark + randomPart();
        // No FILE_SHARE_DELETE: while it is open no one removes or renames it.
        const HANDLE handle = CreateFileW(WindowsText::wide(temp).c_str(), GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) {
                continue;
            }
            return failWith(code);
        }
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
        if (fd < 0) {
            CloseHandle(handle);
            DeleteFileW(WindowsText::wide(temp).c_str());
            return fail(EMFILE);
        }
        temporary->fd = fd;
        temporary->name = temp;
        temporary->target = path;
        return true;
    }
    return fail(EEXIST, "no temporary name beside it was free");
}

bool HostFileWriter::replaceWithTemporary(Temporary* t) {
    if (t->fd < 0) {
        return fail(EBADF);
    }
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(t->fd));
    if (!FlushFileBuffers(handle)) {
        const DWORD code = GetLastError();
        abandonTemporary(t);
        return failWith(code);
    }
    // Closed before the rename: Windows renames no file open without
    // FILE_SHARE_DELETE. A kill in between leaves a whole temporary that
    // the next writer removes; the file keeps its old contents.
    _close(t->fd);
    t->fd = -1;
    int error = 0;
    const std::string inTheWay = notReplaceable(t->target, &error);
    if (!inTheWay.empty()) {
        DeleteFileW(WindowsText::wide(t->name).c_str());
        *t = Temporary();
        return fail(error, inTheWay);
    }
    if (!MoveFileExW(WindowsText::wide(t->name).c_str(), WindowsText::wide(t->target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = GetLastError();
        DeleteFileW(WindowsText::wide(t->name).c_str());
        *t = Temporary();
        return failWith(code);
    }
    *t = Temporary();
    return true;
}

void HostFileWriter::abandonTemporary(Temporary* t) {
    const int reason = errno;
    if (t->fd >= 0) {
        _close(t->fd);
        DeleteFileW(WindowsText::wide(t->name).c_str());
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
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        const DWORD ask = static_cast<DWORD>(size - done < (1u << 30) ? size - done : (1u << 30));
        DWORD wrote = 0;
        if (!WriteFile(handle, bytes + done, ask, &wrote, nullptr)) {
            return errnoFromWindows(GetLastError());
        }
        if (wrote == 0) {
            return ENOSPC;
        }
        done += wrote;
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
