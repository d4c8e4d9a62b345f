#include "engine/platform/host/HostFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

namespace wick {

bool HostFiles::isRegularFile(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool HostFiles::exists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

int HostFiles::openRegularFile(const char* path, int* error) {
    int ignored = 0;
    int& reason = error ? *error : ignored;
    reason = 0;
    if (!path || !*path) {
        reason = ENOENT;
        return -1;
    }
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; it has no
    // effect on reads of a regular file.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = errno;
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags != -1) {
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

unsigned char* HostFiles::readRegularFile(const char* path, unsigned long* size, int* error) {
    int ignored = 0;
    int& reason = error ? *error : ignored;
    if (size) {
        *size = 0;
    }
    int fd = openRegularFile(path, &reason);
    if (fd < 0) {
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size < 0) {
        reason = errno != 0 ? errno : EIO;
        close(fd);
        return nullptr;
    }
    size_t length = static_cast<size_t>(st.st_size);
    unsigned char* buffer = new (std::nothrow) unsigned char[length > 0 ? length : 1];
    if (!buffer) {
        reason = ENOMEM;
        close(fd);
        return nullptr;
    }
    // The file may shrink while it is read: the size is what arrived.
    size_t done = 0;
    while (done < length) {
        ssize_t n = read(fd, buffer + done, length - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            reason = errno;
            delete[] buffer;
            close(fd);
            return nullptr;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    close(fd);
    if (size) {
        *size = static_cast<unsigned long>(done);
    }
    return buffer;
}

static bool writeAll(int fd, const unsigned char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

static void syncFolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".")
                         : slash == 0               ? std::string("/")
                                                    : path.substr(0, slash);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

bool HostFiles::writeFileAtomically(const std::string& path, const void* data, size_t size) {
    if (path.empty() || (!data && size > 0)) {
        return false;
    }
    std::string temp = path + ".tmp";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    bool ok = writeAll(fd, static_cast<const unsigned char*>(data), size);
    ok = ok && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    syncFolderOf(path);
    return true;
}

std::string HostFiles::resolveLinks(const std::string& path) {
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

bool HostFiles::renameFile(const std::string& from, const std::string& to) {
    return !from.empty() && !to.empty() && std::rename(from.c_str(), to.c_str()) == 0;
}

bool HostFiles::removeFile(const std::string& path) {
    return !path.empty() && unlink(path.c_str()) == 0;
}

namespace {

// The number of a kept copy's name: "<stem>-N" with N decimal digits and no
// leading zero; the bare stem (a copy kept by older builds) is 0. False for
// any other name.
bool asideNumber(const std::string& name, const std::string& stem, unsigned long long* number) {
    if (name.compare(0, stem.size(), stem) != 0) {
        return false;
    }
    if (name.size() == stem.size()) {
        *number = 0;
        return true;
    }
    const size_t first = stem.size() + 1;
    const size_t digits = name.size() - first;
    if (name[stem.size()] != '-' || digits == 0 || digits > 18 || name[first] == '0' ||
        name.find_first_not_of("0123456789", first) != std::string::npos) {
        return false;
    }
    *number = std::strtoull(name.c_str() + first, nullptr, 10);
    return true;
}

}  // namespace

HostFiles::AsideResult HostFiles::moveAside(const std::string& path, const std::string& suffix, size_t keep) {
    AsideResult result;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string stem = path.substr(folder.size()) + suffix;

    // The copies already kept, by number.
    std::vector<std::pair<unsigned long long, std::string>> copies;
    if (DIR* dir = opendir(folder.empty() ? "." : folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            unsigned long long number = 0;
            if (asideNumber(entry->d_name, stem, &number)) {
                copies.emplace_back(number, folder + entry->d_name);
            }
        }
        closedir(dir);
    }
    std::sort(copies.begin(), copies.end());
    const unsigned long long next = copies.empty() ? 1 : copies.back().first + 1;

    const std::string kept = folder + stem + "-" + std::to_string(next);
    if (std::rename(path.c_str(), kept.c_str()) != 0) {
        result.error = errno;
        return result;
    }
    result.kept = kept;
    copies.emplace_back(next, kept);
    syncFolderOf(kept);
    const size_t bound = std::max<size_t>(keep, 1);
    for (size_t i = 0; copies.size() - i > bound; ++i) {
        // A folder kept aside goes too when it is empty.
        if (std::remove(copies[i].second.c_str()) == 0) {
            result.removed.push_back(copies[i].second);
        }
    }
    return result;
}

}  // namespace wick
