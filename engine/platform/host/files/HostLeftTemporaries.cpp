#include "engine/platform/host/files/HostLeftTemporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/platform/host/files/HostFileFaults.h"
#include "engine/platform/host/files/HostFileWriter.h"
#include "engine/platform/host/files/HostQuote.h"

namespace wick {

namespace {

// A temporary a writer could not remove: in a folder where files can be
// made but not removed (append-only), each write would leave one more.
// While one is there, no new one is made for its file.
struct LeftTemporary {
    dev_t device;
    ino_t folder;
    std::string file;
    std::string name;
    int error;
};

// Writers on other threads (a screenshot's) share the list. Never
// destroyed: a writer may still run while the process exits.
std::mutex& leftLock() {
    static std::mutex* s_lock = new std::mutex();
    return *s_lock;
}

std::vector<LeftTemporary>& leftTemporaries() {
    static std::vector<LeftTemporary>* s_left = new std::vector<LeftTemporary>();
    return *s_left;
}

// Notes a temporary of the file that the folder would not let go: no new
// one is made for the file while it is there.
void noteLeftTemporary(int folder, const std::string& name, const std::string& file, int error) {
    struct stat st;
    if (fstat(folder, &st) != 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(leftLock());
    leftTemporaries().push_back(LeftTemporary{st.st_dev, st.st_ino, file, name, error});
}

// Removes a temporary of this writer's by its name in the folder. When the
// folder will not let it go, it is noted, and the write's failure says so.
}  // namespace

std::string HostLeftTemporaries::remove(int folder, const std::string& name, const std::string& file) {
    if (unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT) {
        return std::string();
    }
    const int error = errno;
    noteLeftTemporary(folder, name, file, error);
    return ", and its temporary " + HostQuote::quoted(name) + " could not be removed (" + std::strerror(error) +
           "): no new temporary is made for the file while it is there";
}

// Why no temporary may be made for the file in the folder: one left by an
// earlier write is still there. "" when none is (those gone are forgotten);
// *error gets the reason it could not be removed.
std::string HostLeftTemporaries::problem(int folder, const std::string& file, int* error) {
    struct stat st;
    if (fstat(folder, &st) != 0) {
        return std::string();
    }
    std::lock_guard<std::mutex> lock(leftLock());
    std::vector<LeftTemporary>& left = leftTemporaries();
    for (auto it = left.begin(); it != left.end();) {
        struct stat there;
        if (it->device != st.st_dev || it->folder != st.st_ino || it->file != file) {
            ++it;
        } else if (fstatat(folder, it->name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
                   unlinkat(folder, it->name.c_str(), 0) == 0 || errno == ENOENT) {
            // Gone, or the folder lets it go now: the folders are listed
            // once per process, so no later sweep would remove it.
            it = left.erase(it);
        } else {
            it->error = errno;
            *error = it->error;
            return "its temporary " + HostQuote::quoted(it->name) + " from an earlier write could not be removed (" +
                   std::strerror(it->error) + "), so no new one is made while it is there";
        }
    }
    return std::string();
}

// The name in the folder still leads to the open file.
bool HostLeftTemporaries::namesOpenFile(int folder, const std::string& name, int fd) {
    struct stat named;
    struct stat open;
    return fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

namespace {

const char kRandomLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Random letters and digits for a temporary's name. The system's random
// source when it answers; else the process, a counter and the clock, which
// still differ between processes and calls (O_EXCL catches the rest).
std::string randomPart() {
    unsigned char bytes[HostFileWriter::kTemporaryRandomLength];
    size_t got = 0;
    while (got < sizeof(bytes)) {
        const ssize_t n = getrandom(bytes + got, sizeof(bytes) - got, GRND_NONBLOCK);
        if (n <= 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    if (got < sizeof(bytes)) {
        static std::atomic<unsigned long long> s_counter(0);
        struct timespec now = {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        unsigned long long mix = (static_cast<unsigned long long>(getpid()) << 32) ^ s_counter.fetch_add(1) ^
                                 static_cast<unsigned long long>(now.tv_nsec) ^
                                 (static_cast<unsigned long long>(now.tv_sec) << 20);
        for (unsigned char& byte : bytes) {
            // One step of a 64-bit linear congruential generator per byte.
            mix = mix * 6364136223846793005ull + 1442695040888963407ull;
            byte = static_cast<unsigned char>(mix >> 56);
        }
    }
    std::string part;
    for (unsigned char byte : bytes) {
        part += kRandomLetters[byte % (sizeof(kRandomLetters) - 1)];
    }
    return part;
}

}  // namespace

namespace {

// The temporaries a folder held when this process first wrote into it,
// by the file they were made for: the folder is listed once per process,
// not at every write, so a write costs the same in a folder of a hundred
// thousand files, and a thousand writes a thousand times one. Never
// destroyed, like the list above.
struct FolderListing {
    std::map<std::string, std::vector<std::string>> byFile;
};

// A folder by its device, inode and the path it has now: an inode number
// is used again once its folder is removed, the path with it seldom.
typedef std::pair<std::pair<dev_t, ino_t>, std::string> FolderKey;

std::map<FolderKey, FolderListing>& listings() {
    static auto* s_listings = new std::map<FolderKey, FolderListing>();
    return *s_listings;
}

std::string pathOf(int fd) {
    char link[64];
    std::snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const ssize_t length = readlink(link, path, sizeof(path));
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// The random part's letters: a temporary's name is "<file>.tmp-" and
// kTemporaryRandomLength of them.
bool isRandomPart(const char* part) {
    for (size_t i = 0; i < HostFileWriter::kTemporaryRandomLength; ++i) {
        if (part[i] == '\0' || !std::strchr(kRandomLetters, part[i])) {
            return false;
        }
    }
    return part[HostFileWriter::kTemporaryRandomLength] == '\0';
}

}  // namespace

bool HostLeftTemporaries::leftInFolder(int folder, const std::string& file, bool again,
                                       std::vector<std::string>* names) {
    struct stat st;
    if (fstat(folder, &st) != 0) {
        return false;
    }
    const FolderKey key(std::make_pair(st.st_dev, st.st_ino), pathOf(folder));
    std::lock_guard<std::mutex> lock(leftLock());
    // A forked child is a process of its own: what its parent listed is
    // not what the folder holds now.
    static pid_t s_listedBy = 0;
    if (s_listedBy != getpid()) {
        listings().clear();
        s_listedBy = getpid();
    }
    auto known = listings().find(key);
    if (known == listings().end() || again) {
        const int listing = dup(folder);
        DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr;
        if (!dir) {
            if (listing >= 0) {
                close(listing);
            }
            return false;
        }
        FolderListing found;
        const size_t mark = sizeof(HostFileWriter::kTemporaryMark) - 1;
        while (const dirent* entry = readdir(dir)) {
            const size_t length = std::strlen(entry->d_name);
            if (length <= HostFileWriter::kTemporaryExtraLength) {
                continue;
            }
            const size_t at = length - HostFileWriter::kTemporaryExtraLength;
            if (std::strncmp(entry->d_name + at, HostFileWriter::kTemporaryMark, mark) == 0 &&
                isRandomPart(entry->d_name + at + mark)) {
                found.byFile[std::string(entry->d_name, at)].push_back(entry->d_name);
            }
        }
        closedir(dir);
        known = listings().insert_or_assign(key, std::move(found)).first;
    }
    const auto it = known->second.byFile.find(file);
    if (it == known->second.byFile.end()) {
        return false;
    }
    names->swap(it->second);
    known->second.byFile.erase(it);
    return true;
}

// Removes the temporaries of the file that no writer holds any more: a
// writer locks its temporary from the moment it makes it until it is gone,
// so one that can be locked here was left by a writer killed before it
// finished. One still locked is a writer's at work and stays. A file
// system without locks refuses the lock here too, and every temporary
// stays.
void HostLeftTemporaries::removeLeft(int folder, const std::string& file, bool again) {
    std::vector<std::string> names;
    if (!leftInFolder(folder, file, again, &names)) {
        return;
    }
    for (const std::string& name : names) {
        // Open for writing, as a lock on NFS needs (never truncated: a
        // temporary at work stays whole); O_NONBLOCK keeps a FIFO planted
        // under the name from holding the open.
        const int fd = openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat st;
        // Only a regular file of the writers' is theirs to remove; the name
        // must still lead to the file locked, not to one made since.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            namesOpenFile(folder, name, fd) && unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) {
            // Left by an earlier start in a folder that keeps every file
            // (append-only): counted as this process's own, so each start
            // does not add one more.
            noteLeftTemporary(folder, name, file, errno);
        }
        close(fd);
    }
}


// Makes a new temporary of the file in the folder and locks it: its
// descriptor and name, or -1 with the error.
int HostLeftTemporaries::makeLocked(int folder, const std::string& file, std::string* temp, int* error) {
    // O_EXCL makes the file afresh: nothing another name links to (a hard
    // or symbolic link planted under the name) is ever written through. A
    // name taken, or a file a cleaner locked first (it is about to remove
    // it), moves on to another name.
    *error = EEXIST;
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temp = file + HostFileWriter::kTemporaryMark + randomPart();
        // Only this user's, as saved data should be; a file it replaces
        // gives it its own mode (replaceWithTemporary).
        const int fd = HostFileFaults::fail(HostFileFaults::kOpen)
                           ? -1
                           : openat(folder, temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            *error = errno;
            if (*error == EEXIST) {
                continue;
            }
            return -1;
        }
        const bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
        if ((!locked && errno == EWOULDBLOCK) || !namesOpenFile(folder, *temp, fd)) {
            close(fd);
            continue;
        }
        return fd;
    }
    return -1;
}

bool HostLeftTemporaries::isTemporaryName(const std::string& name, const std::string& file) {
    const size_t mark = sizeof(HostFileWriter::kTemporaryMark) - 1;
    if (name.size() != file.size() + HostFileWriter::kTemporaryExtraLength || name.compare(0, file.size(), file) != 0 ||
        name.compare(file.size(), mark, HostFileWriter::kTemporaryMark) != 0) {
        return false;
    }
    for (size_t i = file.size() + mark; i < name.size(); ++i) {
        if (!std::strchr(kRandomLetters, name[i]) || name[i] == '\0') {
            return false;
        }
    }
    return true;
}

}  // namespace wick
