#include "engine/platform/host/files/HostOutputCheck.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/platform/host/files/HostFileWriter.h"
#include "engine/platform/host/files/HostKeptCopies.h"
#include "engine/platform/host/files/HostFiles.h"
#include "engine/platform/host/files/HostPaths.h"
#include "engine/platform/host/files/HostQuote.h"

namespace wick {

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::string HostOutputCheck::outputPathProblem(const std::string& path) {
    if (path.empty()) {
        return "an empty name names no file";
    }
    std::string folder;
    std::string name;
    HostFiles::splitPath(path, &folder, &name);
    if (name.empty()) {
        return "it names a folder, not a file";
    }
    // The name itself may be long: the clause gives its length, not it.
    if (name.size() + HostFileWriter::kTemporaryExtraLength > NAME_MAX) {
        return "its temporary's name would be " + std::to_string(name.size() + HostFileWriter::kTemporaryExtraLength) +
               " bytes, past the longest file name (" + std::to_string(NAME_MAX) + "): " + std::strerror(ENAMETOOLONG);
    }
    if (path.size() + HostFileWriter::kTemporaryExtraLength >= PATH_MAX) {
        return "its temporary's path would be " + std::to_string(path.size() + HostFileWriter::kTemporaryExtraLength) +
               " bytes, past the longest path (" + std::to_string(PATH_MAX - 1) + "): " + std::strerror(ENAMETOOLONG);
    }
    const std::string folderProblem = outputFolderProblem(folder);
    if (!folderProblem.empty()) {
        return "its folder " + HostQuote::quoted(folder) + ": " + folderProblem;
    }
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        return std::string();
    }
    if (!S_ISREG(st.st_mode)) {
        return HostFileWriter::notRegularFileReason(st.st_mode);
    }
    // In a folder with the sticky bit (/tmp) only the file's owner, the
    // folder's owner or a privileged user may replace a file.
    struct stat in;
    const uid_t user = geteuid();
    if (user != 0 && stat(folder.c_str(), &in) == 0 && (in.st_mode & S_ISVTX) && st.st_uid != user &&
        in.st_uid != user) {
        return "it belongs to another user, in a folder with the sticky bit where only a file's owner may replace "
               "it: " +
               std::string(std::strerror(EPERM));
    }
    return std::string();
}

std::string HostOutputCheck::outputFolderProblem(const std::string& folder) {
    if (folder.empty()) {
        return "an empty name names no folder";
    }
    struct stat st;
    if (stat(folder.c_str(), &st) != 0) {
        return std::strerror(errno);
    }
    if (!S_ISDIR(st.st_mode)) {
        return std::strerror(ENOTDIR);
    }
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return std::strerror(errno);
    }
    return std::string();
}

namespace {

// A folder as the file system will take it once the folders a program
// makes on its way are there: the longest leading part that exists, with
// its links followed, and the rest folded by its text ("missing/../data"
// is "data"), which is exact because a folder made anew holds no link.
// False when a leading part exists but cannot be looked up (no search
// permission, a loop of links): where it leads is not known.
bool folderAsMade(const std::string& folder, std::string* resolved) {
    std::string existing = folder.empty() ? "." : folder;
    std::vector<std::string> rest;
    char canonical[PATH_MAX];
    while (!realpath(existing.c_str(), canonical)) {
        if (errno != ENOENT || existing == "." || existing == "/") {
            return false;
        }
        const size_t slash = existing.rfind('/');
        rest.push_back(slash == std::string::npos ? existing : existing.substr(slash + 1));
        existing = slash == std::string::npos ? "." : slash == 0 ? "/" : existing.substr(0, slash);
    }
    *resolved = canonical;
    for (auto segment = rest.rbegin(); segment != rest.rend(); ++segment) {
        if (segment->empty() || *segment == ".") {
            continue;
        }
        if (*segment == "..") {
            const size_t slash = resolved->rfind('/');
            resolved->erase(slash == 0 ? 1 : slash);
        } else {
            *resolved += (resolved->back() == '/' ? "" : "/") + *segment;
        }
    }
    return true;
}

// Whether two folders are one: by identity where both exist, else by where
// their names lead once made. One that cannot be looked up may be the
// other, and counts as it.
bool mayBeOneFolder(const std::string& a, const std::string& b) {
    struct stat atA;
    struct stat atB;
    if (stat(a.c_str(), &atA) == 0 && stat(b.c_str(), &atB) == 0) {
        return sameFile(atA, atB);
    }
    std::string resolvedA;
    std::string resolvedB;
    if (!folderAsMade(a, &resolvedA) || !folderAsMade(b, &resolvedB)) {
        return true;
    }
    return resolvedA == resolvedB;
}

// What a name in the kept file's folder is of it, by its text.
HostOutputCheck::KeptPart partNamed(const std::string& name, const std::string& keptName,
                                    const std::string& asideSuffix) {
    if (name == keptName) {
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

// A file with more than one name may be a temporary or a kept copy under
// another: the kept file's folder is searched for one that is the same
// file.
HostOutputCheck::KeptPart partLinkedTo(const struct stat& at, const std::string& keptFolder,
                                       const std::string& keptName, const std::string& asideSuffix) {
    HostOutputCheck::KeptPart part = HostOutputCheck::kNotKept;
    DIR* dir = at.st_nlink > 1 ? opendir(keptFolder.c_str()) : nullptr;
    if (!dir) {
        return part;
    }
    while (const dirent* entry = readdir(dir)) {
        const HostOutputCheck::KeptPart named = partNamed(entry->d_name, keptName, asideSuffix);
        struct stat st;
        if (named != HostOutputCheck::kNotKept && fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(st, at)) {
            part = named;
            break;
        }
    }
    closedir(dir);
    return part;
}

}  // namespace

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
    struct stat at;
    const bool exists = stat(path.c_str(), &at) == 0;
    if (exists) {
        struct stat kept;
        if (stat(keptFile.c_str(), &kept) == 0 && sameFile(at, kept)) {
            return kKeptFile;
        }
        std::string keptFolderAsMade;
        const KeptPart linked = partLinkedTo(
            at, folderAsMade(keptFolder, &keptFolderAsMade) ? keptFolderAsMade : keptFolder, keptName, asideSuffix);
        if (linked != kNotKept) {
            return linked;
        }
    }
    if (name.empty() || !mayBeOneFolder(folder, keptFolder)) {
        return kNotKept;
    }
    return partNamed(name, keptName, asideSuffix);
}

std::string HostOutputCheck::resolveLinks(const std::string& path) {
    std::string existing = path.empty() ? "." : path;
    std::string rest;
    while (true) {
        char resolved[PATH_MAX];
        if (realpath(existing.c_str(), resolved)) {
            std::string result = resolved;
            if (!rest.empty()) {
                result += (result.back() == '/' ? "" : "/") + rest;
            }
            return result;
        }
        if (existing == "." || existing == "/") {
            return path;
        }
        const size_t slash = existing.rfind('/');
        std::string last;
        if (slash == std::string::npos) {
            last = existing;
            existing = ".";
        } else {
            last = existing.substr(slash + 1);
            existing = slash == 0 ? "/" : existing.substr(0, slash);
        }
        rest = rest.empty() ? last : last + "/" + rest;
    }
}

}  // namespace wick
