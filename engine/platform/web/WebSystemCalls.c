/* The Linux calls the engine makes that the browser's C library lacks.
 * The browser's file system runs on one thread and no other process shares
 * it, so a check followed by a rename is as good as the kernel's flags. */
#include <EGL/egl.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/types.h>
#include <unistd.h>

#include "web_libc.h"

int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags) {
    if (flags & RENAME_NOREPLACE) {
        if (faccessat(newdirfd, newpath, F_OK, AT_SYMLINK_NOFOLLOW) == 0) {
            errno = EEXIST;
            return -1;
        }
        return renameat(olddirfd, oldpath, newdirfd, newpath);
    }
    if (flags & RENAME_EXCHANGE) {
        char aside[4096];
        if (faccessat(newdirfd, newpath, F_OK, AT_SYMLINK_NOFOLLOW) != 0 ||
            faccessat(olddirfd, oldpath, F_OK, AT_SYMLINK_NOFOLLOW) != 0) {
            errno = ENOENT;
            return -1;
        }
        /* A name beside the target that nothing has: an existing file of
         * that name is never overwritten. */
        for (int n = 0;; ++n) {
            if (snprintf(aside, sizeof aside, "%s.exchange-%d", newpath, n) >= (int)sizeof aside) {
                errno = ENAMETOOLONG;
                return -1;
            }
            if (faccessat(newdirfd, aside, F_OK, AT_SYMLINK_NOFOLLOW) != 0) break;
            if (n == 1000) {
                errno = EEXIST;
                return -1;
            }
        }
        if (renameat(newdirfd, newpath, newdirfd, aside) != 0) return -1;
        if (renameat(olddirfd, oldpath, newdirfd, newpath) != 0) {
            const int error = errno;
            renameat(newdirfd, aside, newdirfd, newpath);
            errno = error;
            return -1;
        }
        return renameat(newdirfd, aside, olddirfd, oldpath);
    }
    if (flags != 0) {
        errno = EINVAL;
        return -1;
    }
    return renameat(olddirfd, oldpath, newdirfd, newpath);
}

/* Random bytes from the browser's crypto source. */
int getentropy(void* buffer, size_t length);
ssize_t getrandom(void* buf, size_t len, unsigned int flags) {
    (void)flags;
    size_t done = 0;
    while (done < len) {
        size_t n = len - done > 256 ? 256 : len - done;
        if (getentropy((char*)buf + done, n) != 0) return -1;
        done += n;
    }
    return (ssize_t)len;
}

/* No file watching in the browser: the watcher says it cannot watch. */
int inotify_init1(int flags) {
    (void)flags;
    errno = ENOSYS;
    return -1;
}
int inotify_add_watch(int fd, const char* path, unsigned int mask) {
    (void)fd;
    (void)path;
    (void)mask;
    errno = ENOSYS;
    return -1;
}
int inotify_rm_watch(int fd, int wd) {
    (void)fd;
    (void)wd;
    errno = EINVAL;
    return -1;
}

/* No offscreen surfaces: the headless host fails to start and says so. */
EGLSurface eglCreatePbufferSurface(EGLDisplay display, EGLConfig config, const EGLint* attributes) {
    (void)display;
    (void)config;
    (void)attributes;
    return EGL_NO_SURFACE;
}

/* No other programs in a page: opening a link through one fails, and the
 * caller says so. */
#include <spawn.h>
int posix_spawnp(pid_t* pid, const char* file, const posix_spawn_file_actions_t* actions,
                 const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
    (void)pid;
    (void)file;
    (void)actions;
    (void)attributes;
    (void)argv;
    (void)envp;
    return ENOSYS;
}
