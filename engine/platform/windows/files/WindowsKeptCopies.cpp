// Kept copies on Windows (the same promises as on Linux, see
// HostKeptCopies.h, but for what Windows' calls differ in): a file is moved
// aside by MoveFileExW without MOVEFILE_REPLACE_EXISTING (so a name that is
// taken fails and the next number is tried) and with MOVEFILE_WRITE_THROUGH
// (so the rename is on the disk when it returns: Windows has no folder to
// flush). A copy kept in place is a hard link (CreateHardLinkW, NTFS), else
// a copy of its bytes that fails on a name taken (CopyFileW), flushed.
#include "engine/platform/host/files/HostKeptCopies.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "engine/platform/host/files/HostFiles.h"
#include "engine/platform/windows/files/WindowsFileErrors.h"
#include "engine/platform/windows/text/WindowsText.h"

namespace wick {

namespace {

// The folder of path (ending in '/' or '\', or "" for a bare name) and the
// stem of its copies' names.
void copyNames(const std::string& path, const std::string& suffix, std::string* folder, std::string* stem) {
    const size_t slash = path.find_last_of("/\\");
    *folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    *stem = path.substr(folder->size()) + suffix;
}

// The copies of stem the folder lists, lowest number first. Windows
// compares names without case; the copies are the engine's own names, so
// they are matched as written.
std::vector<std::pair<unsigned long long, std::string>> listCopies(const std::string& folder,
                                                                  const std::string& stem) {
    std::vector<std::pair<unsigned long long, std::string>> copies;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(WindowsText::wide((folder.empty() ? "./" : folder) + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return copies;
    }
    do {
        const std::string name = WindowsText::utf8(found.cFileName);
        unsigned long long number = 0;
        if (HostKeptCopies::copyNumber(name, stem, &number)) {
            copies.emplace_back(number, folder + name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(copies.begin(), copies.end());
    return copies;
}

// Removes a kept copy: a file, or a folder kept aside when it is empty.
bool removeCopy(const std::string& path) {
    const std::wstring wide = WindowsText::wide(path);
    return DeleteFileW(wide.c_str()) || RemoveDirectoryW(wide.c_str());
}

// Renames from to "to" only when nothing has that name (EEXIST otherwise),
// on the disk when it returns.
int renameExclusively(const std::string& from, const std::string& to) {
    if (MoveFileExW(WindowsText::wide(from).c_str(), WindowsText::wide(to).c_str(), MOVEFILE_WRITE_THROUGH)) {
        return 0;
    }
    return errnoFromWindows(GetLastError());
}

// Whether both paths name one file (hard links to it).
bool sameIdentity(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION info[2];
    const std::string* paths[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        // Opened for no access: a file this user may not read has an identity too.
        const HANDLE h = CreateFileW(WindowsText::wide(*paths[i]).c_str(), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            return false;
        }
        const BOOL got = GetFileInformationByHandle(h, &info[i]);
        CloseHandle(h);
        if (!got) {
            return false;
        }
    }
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow &&
           (info[0].nFileIndexHigh != 0 || info[0].nFileIndexLow != 0);
}

bool readAll(const std::string& path, std::string* bytes) {
    unsigned long size = 0;
    unsigned char* data = HostFiles::readRegularFile(path.c_str(), &size);
    if (!data) {
        return false;
    }
    bytes->assign(reinterpret_cast<const char*>(data), size);
    delete[] data;
    return true;
}

// Whether the copy is the file itself (a link to it) or holds its bytes.
bool sameFile(const std::string& path, const std::string& copy) {
    if (sameIdentity(path, copy)) {
        return true;
    }
    std::string bytesA;
    std::string bytesB;
    return readAll(path, &bytesA) && readAll(copy, &bytesB) && bytesA == bytesB;
}

// Copies the file's bytes to a new file named to (never one that is
// there), flushed to the disk: 0, else the error (and nothing is left).
int copyExclusively(const std::string& from, const std::string& to) {
    const std::wstring target = WindowsText::wide(to);
    if (!CopyFileW(WindowsText::wide(from).c_str(), target.c_str(), TRUE)) {
        return errnoFromWindows(GetLastError());
    }
    const HANDLE h = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD error = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (h != INVALID_HANDLE_VALUE) {
        if (!FlushFileBuffers(h)) {
            error = GetLastError();
        }
        CloseHandle(h);
    }
    if (error != 0) {
        DeleteFileW(target.c_str());
        return errnoFromWindows(error);
    }
    return 0;
}

// Links (else copies) from to "to" only when nothing has that name.
int keepExclusively(const std::string& from, const std::string& to) {
    if (CreateHardLinkW(WindowsText::wide(to).c_str(), WindowsText::wide(from).c_str(), nullptr)) {
        return 0;
    }
    const DWORD error = GetLastError();
    const int mapped = errnoFromWindows(error);
    if (mapped == EEXIST || mapped == ENOENT || mapped == ENOSPC || mapped == EROFS) {
        return mapped;
    }
    // No hard links here (FAT, a network share, a link count at its bound): the bytes.
    return copyExclusively(from, to);
}

}  // namespace

HostKeptCopies::AsideResult HostKeptCopies::moveAside(const std::string& path, const std::string& suffix,
                                                      size_t keep) {
    AsideResult result;
    std::string folder;
    std::string stem;
    copyNames(path, suffix, &folder, &stem);
    Copies copies = listCopies(folder, stem);
    const int error = placeUnderNextNumber(
        folder, stem, &copies, [&path](const std::string& name) { return renameExclusively(path, name); },
        &result.kept);
    if (error != 0) {
        result.error = error;
        return result;
    }
    const size_t bound = std::max<size_t>(keep, 1);
    for (size_t i = 0; copies.size() - i > bound; ++i) {
        if (removeCopy(copies[i].second)) {
            result.removed.push_back(copies[i].second);
        }
    }
    return result;
}

HostKeptCopies::AsideResult HostKeptCopies::keepCopy(const std::string& path, const std::string& suffix) {
    AsideResult result;
    std::string folder;
    std::string stem;
    copyNames(path, suffix, &folder, &stem);
    Copies copies = listCopies(folder, stem);
    if (!copies.empty() && sameFile(path, copies.back().second)) {
        result.kept = copies.back().second;
        result.already = true;
        return result;
    }
    const int error = placeUnderNextNumber(
        folder, stem, &copies, [&path](const std::string& name) { return keepExclusively(path, name); },
        &result.kept);
    // Windows gives no handle on a folder to flush its entries with: the
    // new name stands as the file system keeps it (NTFS journals it).
    result.error = error;
    return result;
}

std::vector<std::string> HostKeptCopies::prune(const std::string& path, const std::string& suffix, size_t keep) {
    std::string folder;
    std::string stem;
    copyNames(path, suffix, &folder, &stem);
    const Copies copies = listCopies(folder, stem);
    std::vector<std::string> removed;
    for (size_t i = 0; copies.size() - i > keep; ++i) {
        if (removeCopy(copies[i].second)) {
            removed.push_back(copies[i].second);
        }
    }
    return removed;
}

std::string HostKeptCopies::newest(const std::string& path, const std::string& suffix) {
    std::string folder;
    std::string stem;
    copyNames(path, suffix, &folder, &stem);
    const Copies copies = listCopies(folder, stem);
    return copies.empty() ? std::string() : copies.back().second;
}

}  // namespace wick
