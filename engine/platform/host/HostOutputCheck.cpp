/*
 * Answers questions about an output path before anything is written, changing nothing on disk. The
 * path check tests the name and length limits first, then the folder, then whatever already has
 * the name, and returns the first problem as a clause, or an empty string. A second check tells
 * whether a path would hit a kept file, its temporary or one of its numbered copies. The answers
 * describe the moment of asking, so a later write can still fail.
 */
#include "engine/platform/host/HostOutputCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/platform/host/HostFileWriter.h"
#include "engine/platform/host/HostFiles.h"
#include "engine/platform/host/HostQuote.h"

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
    // PATH_MAX counts the terminating null, hence >= here where the name check uses >: with a
    // PATH_MAX of 4096, 4095 bytes still fit.
    if (path.size() + HostFileWriter::kTemporaryExtraLength >= PATH_MAX) {
        return "its temporary's path would be " + std::to_string(path.size() + HostFileWriter::kTemporaryExtraLength) +
               " bytes, past the longest path (" + std::to_string(PATH_MAX - 1) + "): " + std::strerror(ENAMETOOLONG);
    }
    const std::string folderProblem = outputFolderProblem(folder);
    if (!folderProblem.empty()) {
        return "its folder " + HostQuote::quoted(folder) + ": " + folderProblem;
    }
    // lstat does not follow a link, so a symbolic link at the path is refused below as not
    // regular, even when it points to a regular file.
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
    // Creating or renaming an entry needs both write and search permission on the folder.
    // AT_EACCESS asks for the effective user, the one the later write is judged by.
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return std::strerror(errno);
    }
    return std::string();
}

// Compares device and inode first, which catches links and other spellings of the kept file. Names
// are compared only when both folders are the same one, so a file that does not exist yet is still
// recognised.
HostOutputCheck::KeptPart HostOutputCheck::keptPartAt(const std::string& path, const std::string& keptFile,
                                          const std::string& asideSuffix) {
    if (path.empty() || keptFile.empty()) {
        return kNotKept;
    }
    struct stat at;
    struct stat kept;
    if (stat(path.c_str(), &at) == 0 && stat(keptFile.c_str(), &kept) == 0 && sameFile(at, kept)) {
        return kKeptFile;
    }
    std::string folder;
    std::string name;
    std::string keptFolder;
    std::string keptName;
    HostFiles::splitPath(path, &folder, &name);
    HostFiles::splitPath(keptFile, &keptFolder, &keptName);
    struct stat folderAt;
    struct stat keptFolderAt;
    if (name.empty() || stat(folder.c_str(), &folderAt) != 0 || stat(keptFolder.c_str(), &keptFolderAt) != 0 ||
        !sameFile(folderAt, keptFolderAt)) {
        return kNotKept;
    }
    if (name == keptName) {
        return kKeptFile;
    }
    if (HostFileWriter::isTemporaryName(name, keptName)) {
        return kKeptTemporary;
    }
    if (HostFileWriter::isKeptCopyName(name, keptName, asideSuffix)) {
        return kKeptCopy;
    }
    return kNotKept;
}

// Moves the last segment from existing to rest until realpath succeeds. If /a links to /x and
// holds no b, "/a/b/c" fails twice, rest grows to "b/c", and the result is "/x/b/c".
std::string HostOutputCheck::resolveLinks(const std::string& path) {
    std::string existing = path.empty() ? "." : path;
    std::string rest;
    while (true) {
        char resolved[PATH_MAX];
        if (realpath(existing.c_str(), resolved)) {
            std::string result = resolved;
            if (!rest.empty()) {
                // Only the root resolves to a name ending in a slash, so no second one is added
                // there.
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
