#include "engine/platform/host/files/HostKeptCopies.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/platform/host/files/HostFileFaults.h"
#include "engine/platform/host/files/HostFileWriter.h"
#include "engine/platform/host/files/HostFiles.h"
#include "engine/platform/host/files/HostFolderFlush.h"

namespace wick {

namespace {

// Renames from to "to" only when nothing has that name (EEXIST otherwise).
// A file system without the exclusive rename gets an exclusive hard link
// and the old name dropped; one without hard links too fails, and the
// file stays where it is.
int renameExclusively(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    if (link(from.c_str(), to.c_str()) != 0) {
        return errno;
    }
    unlink(from.c_str());
    return 0;
}

// The copies of stem the folder lists, lowest number first.
std::vector<std::pair<unsigned long long, std::string>> listCopies(const std::string& folder, const std::string& stem) {
    std::vector<std::pair<unsigned long long, std::string>> copies;
    if (DIR* dir = opendir(folder.empty() ? "." : folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            unsigned long long number = 0;
            if (HostKeptCopies::copyNumber(entry->d_name, stem, &number)) {
                copies.emplace_back(number, folder + entry->d_name);
            }
        }
        closedir(dir);
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

}  // namespace

HostKeptCopies::AsideResult HostKeptCopies::moveAside(const std::string& path, const std::string& suffix,
                                                      size_t keep) {
    AsideResult result;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string stem = path.substr(folder.size()) + suffix;

    Copies copies = listCopies(folder, stem);
    std::string kept;
    const int error = placeUnderNextNumber(
        folder, stem, &copies, [&path](const std::string& name) { return renameExclusively(path, name); }, &kept);
    if (error != 0) {
        result.error = error;
        return result;
    }
    result.kept = kept;
    // The rename counts only once it is on the disk: while it may not be,
    // no older copy goes either.
    result.error = HostFolderFlush::flushFolderOf(kept);
    if (result.error != 0) {
        return result;
    }
    const size_t bound = std::max<size_t>(keep, 1);
    for (size_t i = 0; copies.size() - i > bound; ++i) {
        // A folder kept aside goes too when it is empty.
        if (std::remove(copies[i].second.c_str()) == 0) {
            result.removed.push_back(copies[i].second);
        }
    }
    return result;
}

namespace {

// The folder of path (ending in '/', or "" for a bare name) and the stem
// of its copies' names.
void copyNames(const std::string& path, const std::string& suffix, std::string* folder, std::string* stem) {
    const size_t slash = path.rfind('/');
    *folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    *stem = path.substr(folder->size()) + suffix;
}

// The whole file's bytes; false when it cannot be read.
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
    struct stat a;
    struct stat b;
    if (lstat(path.c_str(), &a) != 0 || lstat(copy.c_str(), &b) != 0) {
        return false;
    }
    if (a.st_dev == b.st_dev && a.st_ino == b.st_ino) {
        return true;
    }
    std::string bytesA;
    std::string bytesB;
    return a.st_size == b.st_size && readAll(path, &bytesA) && readAll(copy, &bytesB) && bytesA == bytesB;
}

// Writes the file's bytes to a new file named to (never one that is
// there), flushed to the disk: 0, else the error (and nothing is left).
int copyExclusively(const std::string& from, const std::string& to) {
    std::string bytes;
    if (!readAll(from, &bytes)) {
        return errno != 0 ? errno : EIO;
    }
    const int fd = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return errno;
    }
    int error = HostFileWriter::writeAll(fd, bytes.data(), bytes.size());
    if (error == 0 && !HostFolderFlush::flushToDisk(fd)) {
        error = errno;
    }
    close(fd);
    if (error != 0) {
        unlink(to.c_str());
    }
    return error;
}

// Links (else copies) from to "to" only when nothing has that name.
int keepExclusively(const std::string& from, const std::string& to) {
    if (HostFileFaults::fail(HostFileFaults::kRename)) {
        return errno;
    }
    if (link(from.c_str(), to.c_str()) == 0) {
        return 0;
    }
    const int error = errno;
    if (error == EEXIST || error == ENOENT || error == ENOSPC || error == EROFS || error == EDQUOT) {
        return error;
    }
    // No hard links here (EPERM, EXDEV, EMLINK, ENOSYS): the bytes.
    return copyExclusively(from, to);
}

}  // namespace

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
    if (error != 0) {
        result.error = error;
        return result;
    }
    result.error = HostFileFaults::fail(HostFileFaults::kFolderFlush) ? errno : HostFolderFlush::flushFolderOf(result.kept);
    return result;
}

std::vector<std::string> HostKeptCopies::prune(const std::string& path, const std::string& suffix, size_t keep) {
    std::string folder;
    std::string stem;
    copyNames(path, suffix, &folder, &stem);
    const Copies copies = listCopies(folder, stem);
    std::vector<std::string> removed;
    for (size_t i = 0; copies.size() - i > keep; ++i) {
        if (std::remove(copies[i].second.c_str()) == 0) {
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
