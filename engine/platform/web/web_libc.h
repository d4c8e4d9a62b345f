/* Included ahead of every source of the web build: the Linux calls the
 * engine's file layer uses that the browser's C library lacks, done over
 * what its file system offers (WebSystemCalls.c). */
#pragma once
#include <fcntl.h>
#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#define RENAME_EXCHANGE (1 << 1)
#ifdef __cplusplus
extern "C"
#endif
    int
    renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags);
#endif

/* Record locks between this program's own descriptors (WebRecordLocks.c). */
#ifdef __cplusplus
extern "C"
#endif
    int
    wick_web_fcntl(int fd, int cmd, ...);
#define fcntl(...) wick_web_fcntl(__VA_ARGS__)
