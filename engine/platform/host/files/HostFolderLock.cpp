/*
 * Keeps several independent locks in one file by giving each region its own 256 bytes, which serve
 * both as the range locked and as the place for the holder's signature. A caller opens the file,
 * then passes that descriptor to the other calls; closing it drops its locks. tryLock is the base
 * that lockWithin repeats, and it signs what it takes exclusively, so that holder and signer can
 * read the name back. The locks are advisory: only programs that ask for them are kept out.
 */
#include "engine/platform/host/files/HostFolderLock.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "engine/platform/host/files/HostFileFaults.h"
#include "engine/platform/host/files/HostFileWriter.h"
#include "engine/platform/host/files/HostQuote.h"

namespace wick {

const char* const HostFolderLock::kFileName = "running.lock";

namespace {

// Each region is this many bytes of the file, its signature included.
const off_t kRegionBytes = 256;

// The enum's value is the region's place in the file: kSaving is 1 and covers bytes 256 to 511.
// Reordering the enum would make programs built with the old and the new order lock different
// bytes for the same purpose.
off_t startOf(HostFolderLock::Region region) { return static_cast<off_t>(region) * kRegionBytes; }

// A lock request on the region; l_pid stays 0, as open-file-description
// locks need.
struct flock requestFor(HostFolderLock::Region region, short type) {
    struct flock request;
    std::memset(&request, 0, sizeof(request));
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = startOf(region);
    // A lock may cover bytes past the end of the file, so a new, empty lock file needs no filling
    // first.
    request.l_len = kRegionBytes;
    return request;
}

void writeRegion(int fd, HostFolderLock::Region region, const std::string& text) {
    // The whole region is written, zeros included, so a short signature leaves no tail of a longer
    // one. Text is cut at 255 bytes, which keeps a zero at the end.
    char bytes[kRegionBytes] = {};
    std::memcpy(bytes, text.data(), text.size() < sizeof(bytes) - 1 ? text.size() : sizeof(bytes) - 1);
    // A signature that cannot be written only leaves the holder unnamed.
    if (pwrite(fd, bytes, sizeof(bytes), startOf(region)) < 0) {
        return;
    }
}

#ifndef NDEBUG
std::atomic<bool> s_grantEveryLock(false);
#endif

// Whether a lock is granted to fd, as the file system answers.
bool setLock(int fd, struct flock* request) {
    if (HostFileFaults::fail(HostFileFaults::kLock)) {
        return false;
    }
#ifndef NDEBUG
    if (s_grantEveryLock.load()) {
        return true;
    }
#endif
    return fcntl(fd, F_OFD_SETLK, request) == 0;
}

}  // namespace

#ifndef NDEBUG
void HostFolderLock::grantEveryLockForTesting(bool grant) {
    s_grantEveryLock = grant;
}
#endif

bool HostFolderLock::locksExclude(int fd, const std::string& folder) {
    std::string problem;
    // A second open has an open file description of its own, so its lock conflicts with fd's as
    // another process's would. A dup of fd would share the lock and prove nothing.
    const int second = open(folder, &problem);
    if (second < 0) {
        return true;
    }
    bool exclude = true;
    struct flock request = requestFor(kProbe, F_WRLCK);
    if (setLock(fd, &request)) {
        struct flock again = requestFor(kProbe, F_WRLCK);
        exclude = !setLock(second, &again);
        again = requestFor(kProbe, F_UNLCK);
        // Both releases call fcntl directly, past setLock, so neither an injected failure nor the
        // testing switch can leave the probe region locked. The one on fd matters most, as fd
        // stays open after this call.
        fcntl(second, F_OFD_SETLK, &again);
        request = requestFor(kProbe, F_UNLCK);
        fcntl(fd, F_OFD_SETLK, &request);
    }
    close(second);
    return exclude;
}

long HostFolderLock::signer(int fd, Region region) {
    char bytes[kRegionBytes + 1] = {};
    long pid = 0;
    // "123 game" gives 123. A region never written or cleared to zeros holds no number and gives
    // 0.
    if (pread(fd, bytes, kRegionBytes, startOf(region)) > 0 && std::sscanf(bytes, "%ld", &pid) == 1 && pid > 0) {
        return pid;
    }
    return 0;
}

bool HostFolderLock::signerLives(long pid) {
    // Signal 0 sends nothing and only checks that the process can be reached; EPERM means it
    // exists but belongs to another user. Process ids are reused, so true says that some process
    // has the number now, not that it is the one that signed.
    return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

int HostFolderLock::open(const std::string& folder, std::string* problem) {
    const std::string path = folder + kFileName;
    if (HostFileFaults::fail(HostFileFaults::kOpen)) {
        *problem = std::strerror(errno);
        return -1;
    }
    // O_NONBLOCK: a FIFO put in its place does not hold the open.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Kept aside because the lstat below may change errno. A symbolic link fails the open with
        // ELOOP; lstat looks at the link itself, so the clause can name it while the caller still
        // gets ELOOP.
        const int error = errno;
        struct stat st;
        *problem = lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)
                       ? HostFileWriter::notRegularFileReason(st.st_mode)
                       : std::string(std::strerror(error));
        errno = error;
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *problem = HostFileWriter::notRegularFileReason(st.st_mode);
        close(fd);
        errno = S_ISDIR(st.st_mode) ? EISDIR : EPERM;
        return -1;
    }
    return fd;
}

bool HostFolderLock::stillInPlace(int fd, const std::string& folder, std::string* found) {
    struct stat held;
    struct stat there;
    if (fstat(fd, &held) != 0) {
        *found = "nothing";
        return false;
    }
    // lstat, so a symbolic link put at the path is not taken for the lock file, even when it leads
    // to it.
    if (lstat((folder + kFileName).c_str(), &there) != 0) {
        *found = "nothing";
        return false;
    }
    // The number of a file removed may be given at once to what is made
    // in its place: a file with no name left is not in place, whatever the
    // number there.
    if (held.st_nlink > 0 && there.st_dev == held.st_dev && there.st_ino == held.st_ino &&
        S_ISREG(there.st_mode)) {
        return true;
    }
    *found = S_ISDIR(there.st_mode) ? "a folder" : "another file";
    return false;
}

bool HostFolderLock::clearPlace(const std::string& folder, std::string* problem) {
    const std::string path = folder + kFileName;
    struct stat there;
    if (lstat(path.c_str(), &there) != 0 || S_ISREG(there.st_mode)) {
        return true;
    }
    if (!S_ISDIR(there.st_mode)) {
        *problem = HostFileWriter::notRegularFileReason(there.st_mode);
        return false;
    }
    // rmdir removes only an empty folder: nothing anyone put in it is lost.
    if (rmdir(path.c_str()) != 0) {
        *problem = std::strerror(errno);
        return false;
    }
    return true;
}

bool HostFolderLock::tryLock(int fd, Region region, bool exclusive) {
    struct flock request = requestFor(region, exclusive ? F_WRLCK : F_RDLCK);
    while (!setLock(fd, &request)) {
        if (errno != EINTR) {
            // POSIX lets a refused lock report either EACCES or EAGAIN. They are made one here,
            // since lockWithin tries again only on EAGAIN.
            if (errno == EACCES) {
                errno = EAGAIN;
            }
            return false;
        }
    }
    // A shared lock is not signed: several may hold it at once, and there is room for one name.
    if (exclusive) {
        sign(fd, region);
    }
    return true;
}

// The lock is tried before the clock is looked at, so 0 milliseconds still makes one attempt.
bool HostFolderLock::lockWithin(int fd, Region region, int milliseconds) {
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        if (tryLock(fd, region, true)) {
            return true;
        }
        // Any error but EAGAIN is not another holder, and waiting would not cure it.
        if (errno != EAGAIN) {
            return false;
        }
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        // The nanosecond part may be negative and still adds up: from 10.9 s to 12.1 s is 2000 -
        // 800 = 1200 ms. The monotonic clock keeps a change of the system's time from stretching
        // or cutting the wait.
        const long long waited = (now.tv_sec - start.tv_sec) * 1000LL + (now.tv_nsec - start.tv_nsec) / 1000000;
        if (waited >= milliseconds) {
            errno = EAGAIN;
            return false;
        }
        const struct timespec pause = {0, 1000000};
        nanosleep(&pause, nullptr);
    }
}

void HostFolderLock::sign(int fd, Region region) {
    char words[64];
    // The space after the number is what holder skips to find where the name starts.
    std::snprintf(words, sizeof(words), "%ld ", static_cast<long>(getpid()));
    writeRegion(fd, region, words + std::string(program_invocation_short_name));
}

void HostFolderLock::unsign(int fd, Region region) {
    // Another process may have signed since, and its signature must stay.
    if (signer(fd, region) == static_cast<long>(getpid())) {
        writeRegion(fd, region, std::string());
    }
}

void HostFolderLock::unlock(int fd, Region region) {
    const int error = errno;
    struct flock request = requestFor(region, F_WRLCK);
    // Only an exclusive holder may sign, so only it unsigns; a shared one
    // is refused the probe below and leaves the bytes alone.
    if (fcntl(fd, F_OFD_GETLK, &request) == 0 && request.l_type == F_UNLCK) {
        writeRegion(fd, region, std::string());
    }
    // Released only after the signature is dealt with: the other way round, the next holder could
    // lock and sign in between and have its name wiped.
    request = requestFor(region, F_UNLCK);
    fcntl(fd, F_OFD_SETLK, &request);
    errno = error;
}

bool HostFolderLock::heldByAnother(int fd, Region region) {
    // Asks whether an exclusive lock could be placed, without placing it. Locks held through fd
    // itself do not conflict, while another's shared lock does; the kernel sets l_type to F_UNLCK
    // when nothing is in the way.
    struct flock request = requestFor(region, F_WRLCK);
    return fcntl(fd, F_OFD_GETLK, &request) == 0 && request.l_type != F_UNLCK;
}

std::string HostFolderLock::holder(int fd, Region region) {
    struct flock request = requestFor(region, F_WRLCK);
    const long lockPid = fcntl(fd, F_OFD_GETLK, &request) == 0 && request.l_type != F_UNLCK ? request.l_pid : -1;
    // One byte more than is read, so the text always ends in a zero for sscanf and for the name.
    char bytes[kRegionBytes + 1] = {};
    const ssize_t got = pread(fd, bytes, kRegionBytes, startOf(region));
    long pid = 0;
    int nameAt = 0;
    // For "123 game" the number is 123 and nameAt is 4, where the name starts. sscanf does not
    // count %n, so 1 is a full match. Without a name the lock's own process id is tried below.
    if (got > 0 && std::sscanf(bytes, "%ld %n", &pid, &nameAt) == 1 && pid > 0 && nameAt > 0 && bytes[nameAt]) {
        return "process " + std::to_string(pid) + " (" + HostQuote::quoted(bytes + nameAt) + ")";
    }
    // An open-file-description lock has no process (-1); a POSIX one has.
    return lockPid > 0 ? "process " + std::to_string(lockPid) : std::string("another process");
}

}  // namespace wick
