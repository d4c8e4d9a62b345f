// Judging an output path on Windows (the promises of HostOutputCheck.h, by
// what Windows' calls say): a path is compared with the engine's files by
// its full path (GetFullPathNameW: "..", "." and '/' or '\' resolved, case
// not told apart, as Windows' file systems do not), not through links or
// hard links, which Windows programs rarely meet; a folder that may not be
// written is found when the write is tried.
#include "engine/platform/host/files/HostOutputCheck.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "engine/platform/host/files/HostFileWriter.h"
#include "engine/platform/host/files/HostFiles.h"
#include "engine/platform/host/files/HostKeptCopies.h"
#include "engine/platform/host/files/HostPaths.h"
#include "engine/platform/host/files/HostQuote.h"
#include "engine/platform/windows/files/WindowsFileErrors.h"
#include "engine/platform/windows/text/WindowsText.h"

namespace wick {

namespace {

// The longest name NTFS takes, in UTF-16 units.
const size_t kLongestName = 255;

// Empty on an empty path or a failed call. GetFullPathNameW returns the length without the closing
// null when the path fits, but the size needed with it when it does not. A full path of 300 units
// first gives 301, the buffer grows to 301, and the second call gives 300, which is below the size
// and so accepted.
std::wstring fullPath(const std::string& path) {
    const std::wstring wide = WindowsText::wide(path);
    if (wide.empty()) {
        return std::wstring();
    }
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
    }
    // A length that still does not fit means the path grew between the two calls, as when the
    // working folder changes; it ends as an empty path, like the 0 of a failure.
    full.resize(length < full.size() ? length : 0);
    return full;
}

// An empty a matches nothing, so two paths that both failed to resolve are not taken for the same
// one. The comparison goes by code unit, without case and without the user's locale.
bool samePath(const std::wstring& a, const std::wstring& b) {
    return !a.empty() && CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// Attributes, or INVALID_FILE_ATTRIBUTES with errno set.
DWORD attributes(const std::string& path) {
    const std::wstring wide = WindowsText::wide(path);
    const DWORD found = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
    if (found == INVALID_FILE_ATTRIBUTES) {
        // An empty name never reached Windows, so there is no last error to map and EINVAL is set
        // instead.
        errno = wide.empty() ? EINVAL : errnoFromWindows(GetLastError());
    }
    return found;
}

// Compares names alone, so the caller must first know that both lie in one folder. The kept file's
// own name is tried first and without case: "SAVE.DAT" is the kept file "save.dat".
HostOutputCheck::KeptPart partNamed(const std::string& name, const std::string& keptName,
                                    const std::string& asideSuffix) {
    if (samePath(WindowsText::wide(name), WindowsText::wide(keptName))) {
        return HostOutputCheck::kKeptFile;
    }
    if (HostFileWriter::isTemporaryName(name, keptName)) {
        return HostOutputCheck::kKeptTemporary;
    }
    if (HostKeptCopies::isKeptCopyName(name, keptName, asideSuffix)) {
        return HostOutputCheck::kKeptCopy;
    }
    return HostOutputCheck::kNotKept;
}

}  // namespace

std::string HostOutputCheck::outputFolderProblem(const std::string& folder) {
    // An empty folder stands for the working folder.
    const DWORD found = attributes(folder.empty() ? std::string(".") : folder);
    if (found == INVALID_FILE_ATTRIBUTES) {
        return std::strerror(errno);
    }
    if (!(found & FILE_ATTRIBUTE_DIRECTORY)) {
        return std::strerror(ENOTDIR);
    }
    return std::string();
}

std::string HostOutputCheck::outputPathProblem(const std::string& path) {
    std::string folder;
    std::string name;
    HostFiles::splitPath(path, &folder, &name);
    if (name.empty()) {
        return "it names no file";
    }
    // The temporary's name is longer than the file's by kTemporaryExtraLength, so the room for it
    // is counted here. The count is in UTF-16 units, not UTF-8 bytes: "é" is two bytes but one
    // unit.
    if (WindowsText::wide(name).size() + HostFileWriter::kTemporaryExtraLength > kLongestName) {
        return "its name and its temporary's are longer than the longest file name (" +
               std::to_string(kLongestName) + "): " + std::strerror(ENAMETOOLONG);
    }
    // The folder is judged before the file, so a missing folder gets its own message and ENOENT
    // below can be read as a name that is still free.
    const std::string inFolder = outputFolderProblem(folder);
    if (!inFolder.empty()) {
        return "its folder " + HostQuote::quoted(folder, HostQuote::kPathBytes) + ": " + inFolder;
    }
    const DWORD found = attributes(path);
    if (found == INVALID_FILE_ATTRIBUTES) {
        return errno == ENOENT ? std::string() : std::string(std::strerror(errno));
    }
    if (found & FILE_ATTRIBUTE_DIRECTORY) {
        return "it is a folder, not a regular file";
    }
    if (found & FILE_ATTRIBUTE_READONLY) {
        return "it is marked read-only";
    }
    return std::string();
}

HostOutputCheck::KeptPart HostOutputCheck::keptPartAt(const std::string& path, const std::string& keptFile,
                                                      const std::string& asideSuffix) {
    if (path.empty() || keptFile.empty()) {
        return kNotKept;
    }
    std::string folder;
    std::string name;
    std::string keptFolder;
    std::string keptName;
    HostFiles::splitPath(path, &folder, &name);
    HostFiles::splitPath(keptFile, &keptFolder, &keptName);
    // The folders are compared as full paths, so "out/../saves/" and "Saves/" agree when both
    // start from the same working folder.
    if (name.empty() || !samePath(fullPath(folder), fullPath(keptFolder))) {
        return kNotKept;
    }
    return partNamed(name, keptName, asideSuffix);
}

std::string HostOutputCheck::resolveLinks(const std::string& path) {
    // Links are not followed: the result is the full path in the engine's form, or path as it was
    // given when Windows cannot resolve it.
    const std::wstring full = fullPath(path);
    return full.empty() ? path : WindowsText::enginePath(full);
}

}  // namespace wick
