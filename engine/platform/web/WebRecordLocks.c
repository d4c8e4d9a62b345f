/* Open-file-description record locks (F_OFD_SETLK, F_OFD_GETLK) for the
 * browser, whose file system refuses them. A page runs one program and no
 * other process ever opens its files, so the only holders a lock can meet
 * are this program's own descriptors: a table in memory decides as the
 * kernel would between them. A lock belongs to the descriptor that took it
 * (the engine never duplicates one it locks), and goes when that
 * descriptor is closed or comes to name another file. */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE /* the F_OFD_ names, where the C library hides them */
#endif
#include <errno.h>
#include <pthread.h>
#include <stdarg.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "web_libc.h"

#undef fcntl
#include <fcntl.h>

enum { kMaxLocks = 64 };

struct HeldLock {
    int used;
    int fd;
    dev_t dev;
    ino_t ino;
    off_t start;
    off_t end; /* one past the last byte; 0: to the end of the file */
    short type;
};

static struct HeldLock s_locks[kMaxLocks];
static pthread_mutex_t s_mutex = PTHREAD_MUTEX_INITIALIZER;

static int overlaps(const struct HeldLock* lock, off_t start, off_t end) {
    const int lockBefore = lock->end != 0 && lock->end <= start;
    const int lockAfter = end != 0 && end <= lock->start;
    return !lockBefore && !lockAfter;
}

/* A lock whose descriptor was closed, or now names another file, is gone. */
static int stillHeld(const struct HeldLock* lock) {
    struct stat st;
    return lock->used && fstat(lock->fd, &st) == 0 && st.st_dev == lock->dev && st.st_ino == lock->ino;
}

/* The range a request names, from the start of the file. */
static int rangeOf(int fd, const struct flock* request, off_t* start, off_t* end) {
    off_t base = 0;
    if (request->l_whence == SEEK_CUR) {
        base = lseek(fd, 0, SEEK_CUR);
    } else if (request->l_whence == SEEK_END) {
        struct stat st;
        if (fstat(fd, &st) != 0) return -1;
        base = st.st_size;
    } else if (request->l_whence != SEEK_SET) {
        errno = EINVAL;
        return -1;
    }
    if (base < 0 || request->l_len < 0 || base + request->l_start < 0) {
        errno = EINVAL;
        return -1;
    }
    *start = base + request->l_start;
    *end = request->l_len == 0 ? 0 : *start + request->l_len;
    return 0;
}

/* The first lock of another descriptor that keeps a lock of TYPE off the
 * range, or NULL. */
static struct HeldLock* conflict(int fd, const struct stat* st, short type, off_t start, off_t end) {
    for (int i = 0; i < kMaxLocks; ++i) {
        struct HeldLock* lock = &s_locks[i];
        if (lock->used && !stillHeld(lock)) lock->used = 0;
        if (!lock->used || lock->fd == fd || lock->dev != st->st_dev || lock->ino != st->st_ino) continue;
        if (overlaps(lock, start, end) && (type == F_WRLCK || lock->type == F_WRLCK)) return lock;
    }
    return NULL;
}

static int release(int fd, const struct stat* st, off_t start, off_t end) {
    /* Only whole locks inside the range are let go of: the engine unlocks
     * exactly the regions it locked. */
    for (int i = 0; i < kMaxLocks; ++i) {
        struct HeldLock* lock = &s_locks[i];
        if (lock->used && lock->fd == fd && lock->dev == st->st_dev && lock->ino == st->st_ino &&
            overlaps(lock, start, end)) {
            if (lock->start >= start && (end == 0 || (lock->end != 0 && lock->end <= end))) {
                lock->used = 0;
            } else {
                errno = EINVAL;
                return -1;
            }
        }
    }
    return 0;
}

static int setLock(int fd, struct flock* request) {
    struct stat st;
    off_t start, end;
    if (fstat(fd, &st) != 0 || rangeOf(fd, request, &start, &end) != 0) return -1;
    if (request->l_pid != 0) {
        errno = EINVAL;
        return -1;
    }
    if (request->l_type == F_UNLCK) return release(fd, &st, start, end);
    if (request->l_type != F_RDLCK && request->l_type != F_WRLCK) {
        errno = EINVAL;
        return -1;
    }
    if (conflict(fd, &st, request->l_type, start, end)) {
        errno = EAGAIN;
        return -1;
    }
    /* A new lock on the same range replaces this descriptor's old one. */
    struct HeldLock* slot = NULL;
    for (int i = 0; i < kMaxLocks; ++i) {
        struct HeldLock* lock = &s_locks[i];
        if (lock->used && lock->fd == fd && lock->dev == st.st_dev && lock->ino == st.st_ino && lock->start == start &&
            lock->end == end) {
            slot = lock;
            break;
        }
        if (!slot && !lock->used) slot = lock;
    }
    if (!slot) {
        errno = ENOLCK;
        return -1;
    }
    slot->used = 1;
    slot->fd = fd;
    slot->dev = st.st_dev;
    slot->ino = st.st_ino;
    slot->start = start;
    slot->end = end;
    slot->type = request->l_type;
    return 0;
}

static int getLock(int fd, struct flock* request) {
    struct stat st;
    off_t start, end;
    if (fstat(fd, &st) != 0 || rangeOf(fd, request, &start, &end) != 0) return -1;
    if (request->l_type != F_RDLCK && request->l_type != F_WRLCK) {
        errno = EINVAL;
        return -1;
    }
    const struct HeldLock* lock = conflict(fd, &st, request->l_type, start, end);
    if (!lock) {
        request->l_type = F_UNLCK;
        return 0;
    }
    request->l_type = lock->type;
    request->l_whence = SEEK_SET;
    request->l_start = lock->start;
    request->l_len = lock->end == 0 ? 0 : lock->end - lock->start;
    request->l_pid = -1; /* as the kernel says of a descriptor's lock */
    return 0;
}

int wick_web_fcntl(int fd, int cmd, ...) {
    va_list args;
    va_start(args, cmd);
    if (cmd == F_OFD_SETLK || cmd == F_OFD_SETLKW || cmd == F_OFD_GETLK) {
        struct flock* request = va_arg(args, struct flock*);
        va_end(args);
        /* One program, one thread of waiting: a wait could never end. */
        pthread_mutex_lock(&s_mutex);
        const int result = cmd == F_OFD_GETLK ? getLock(fd, request) : setLock(fd, request);
        const int error = errno;
        pthread_mutex_unlock(&s_mutex);
        errno = error;
        return result;
    }
    if (cmd == F_GETFD || cmd == F_GETFL || cmd == F_GETOWN) {
        va_end(args);
        return fcntl(fd, cmd);
    }
    /* Every other command takes an int or a pointer; both travel as a long. */
    const long arg = va_arg(args, long);
    va_end(args);
    return fcntl(fd, cmd, arg);
}
