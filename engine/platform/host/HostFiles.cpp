#include "engine/platform/host/HostFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace wick {

bool HostFiles::isRegularFile(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool HostFiles::exists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

int HostFiles::openRegularFile(const char* path) {
    if (!path || !*path) {
        return -1;
    }
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; it has no
    // effect on reads of a regular file.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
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

unsigned char* HostFiles::readRegularFile(const char* path, unsigned long* size) {
    if (size) {
        *size = 0;
    }
    int fd = openRegularFile(path);
    if (fd < 0) {
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size < 0) {
        close(fd);
        return nullptr;
    }
    size_t length = static_cast<size_t>(st.st_size);
    unsigned char* buffer = new (std::nothrow) unsigned char[length > 0 ? length : 1];
    if (!buffer) {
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

}  // namespace wick
