// What the writers do when the system answers otherwise than a local disk
// does: a folder that cannot be flushed, a file system without the
// exchanging rename, one whose locks need a descriptor open for writing
// (NFS), and another process at the path between two renames. This test
// program (a program of its own, wick_writer_system_tests) stands in for
// fsync, renameat2, unlinkat and flock: each passes to the system unless a
// test has set its stand-in, which may call the system in turn.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/files/WKUserDefault.h"
#include "engine/files/WKUserDefaultFile.h"
#include "engine/platform/host/files/HostFileWriter.h"
#include "engine/platform/host/files/HostFiles.h"
#include "engine/platform/host/files/HostKeptCopies.h"
#include "engine/platform/host/files/HostPaths.h"
#include "engine/platform/host/files/HostQuote.h"
#include "tests/support/KeptVariable.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WriterFolder.h"

namespace {

std::atomic<bool> s_foldersFail(false);
std::atomic<bool> s_locksNeedWriting(false);
// Called for each fsync of a regular file while set.
std::function<void(int)> s_onFileSync;
// Answers renameat2 in place of the system while set; not for the calls
// made inside it, which go to the system.
std::function<int(int, const char*, int, const char*, unsigned int)> s_rename;
thread_local bool t_inRename = false;

int systemRename(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
    return static_cast<int>(syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}

}  // namespace

extern "C" int fsync(int fd) {
    struct stat st;
    if (s_foldersFail && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EIO;
        return -1;
    }
    if (s_onFileSync && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        s_onFileSync(fd);
    }
    return static_cast<int>(syscall(SYS_fsync, fd));
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
    if (s_rename && !t_inRename) {
        t_inRename = true;
        const int result = s_rename(fromFolder, from, toFolder, to, flags);
        const int error = errno;
        t_inRename = false;
        errno = error;
        return result;
    }
    return systemRename(fromFolder, from, toFolder, to, flags);
}

// While set, every removal of a file is refused with this error.
std::atomic<int> s_removalsFail(0);

extern "C" int unlinkat(int folder, const char* name, int flags) {
    if (s_removalsFail != 0) {
        errno = s_removalsFail;
        return -1;
    }
    return static_cast<int>(syscall(SYS_unlinkat, folder, name, flags));
}

// While set, every record lock is refused with this error, as NFS without
// its lock service refuses them (ENOLCK).
std::atomic<int> s_recordLocksFail(0);

extern "C" int fcntl(int fd, int cmd, ...) {
    va_list arguments;
    va_start(arguments, cmd);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (cmd == F_OFD_SETLK || cmd == F_OFD_SETLKW || cmd == F_SETLK || cmd == F_SETLKW) {
        if (s_recordLocksFail != 0) {
            errno = s_recordLocksFail;
            return -1;
        }
        const struct flock* request = static_cast<const struct flock*>(argument);
        if (s_locksNeedWriting && request->l_type == F_WRLCK &&
            (static_cast<int>(syscall(SYS_fcntl, fd, F_GETFL)) & O_ACCMODE) == O_RDONLY) {
            errno = EBADF;
            return -1;
        }
    }
    return static_cast<int>(syscall(SYS_fcntl, fd, cmd, argument));
}

extern "C" int flock(int fd, int operation) {
    if (s_locksNeedWriting && (static_cast<int>(syscall(SYS_fcntl, fd, F_GETFL)) & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return -1;
    }
    return static_cast<int>(syscall(SYS_flock, fd, operation));
}

namespace {

using wick::HostFileWriter;
using wick::HostKeptCopies;
using wick::WKUserDefault;
using wick::WKUserDefaultFile;
using wick::WKUserDefaultValue;

class FoldersFail {
public:
    FoldersFail() { s_foldersFail = true; }
    ~FoldersFail() { s_foldersFail = false; }
};

// Sets a stand-in for as long as it lives.
template <typename T>
class StandIn {
public:
    StandIn(T* hook, T value) : m_hook(hook) { *m_hook = std::move(value); }
    ~StandIn() { *m_hook = T(); }

private:
    T* m_hook;
};
typedef StandIn<std::function<int(int, const char*, int, const char*, unsigned int)>> RenameStandIn;

// A folder where files can be made but neither renamed nor removed, as an
// append-only one is (chattr +a), while it lives.
class AppendOnly {
public:
    AppendOnly()
        : m_renames(&s_rename, [](int, const char*, int, const char*, unsigned int) {
              errno = EPERM;
              return -1;
          }) {
        s_removalsFail = EPERM;
    }
    ~AppendOnly() { s_removalsFail = 0; }

private:
    RenameStandIn m_renames;
};

TEST(HostFilesFolderSync, AFolderThatCannotBeFlushedFailsTheWriteWithTheReason) {
    TempDir dir;
    const std::string path = dir.file("UserDefault.kv");
    ASSERT_TRUE(HostFileWriter::writeFileAtomically(path, "old", 3));
    {
        FoldersFail failing;
        errno = 0;
        EXPECT_FALSE(HostFileWriter::writeFileAtomically(path, "new", 3));
        EXPECT_EQ(errno, EIO);
        EXPECT_EQ(HostFileWriter::failureReason(EIO),
                  "its folder could not be flushed to the disk: " + std::string(std::strerror(EIO)));
    }
    EXPECT_TRUE(HostFileWriter::writeFileAtomically(path, "new", 3));
    EXPECT_EQ(HostFileWriter::failureReason(EIO), std::strerror(EIO));
}

TEST(HostFilesFolderSync, AMoveAsideThatCannotBeFlushedSaysSoAndRemovesNothing) {
    TempDir dir;
    const std::string path = dir.file("GameService.plist");
    for (int copy = 1; copy <= 2; ++copy) {
        ASSERT_TRUE(HostFileWriter::writeFileAtomically(path + ".corrupt-" + std::to_string(copy), "kept", 4));
    }
    ASSERT_TRUE(HostFileWriter::writeFileAtomically(path, "damaged", 7));
    HostKeptCopies::AsideResult aside;
    {
        FoldersFail failing;
        aside = HostKeptCopies::moveAside(path, ".corrupt", 1);
    }
    EXPECT_EQ(aside.kept, path + ".corrupt-3");
    EXPECT_EQ(aside.error, EIO);
    EXPECT_TRUE(aside.removed.empty());
    EXPECT_EQ(slurp(path + ".corrupt-1"), "kept");
    EXPECT_EQ(slurp(path + ".corrupt-3"), "damaged");
}

// The temporary itself is flushed to the disk before it takes the path's
// place: a crash right after the rename leaves the new contents, not an
// empty file.
TEST(HostFileWriterSystem, TheTemporaryIsFlushedBeforeItTakesThePath) {
    TempDir dir;
    const std::string path = dir.file("UserDefault.kv");
    std::vector<std::string> events;
    StandIn<std::function<void(int)>> syncs(&s_onFileSync, [&](int fd) {
        struct stat st;
        fstat(fd, &st);
        events.push_back("sync " + std::to_string(st.st_ino));
    });
    RenameStandIn renames(&s_rename, [&](int a, const char* from, int b, const char* to, unsigned int flags) {
        events.push_back("rename");
        return systemRename(a, from, b, to, flags);
    });
    for (const char* round : {"first", "second"}) {
        SCOPED_TRACE(round);
        events.clear();
        ASSERT_TRUE(HostFileWriter::writeFileAtomically(path, "new", 3));
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events[0], "sync " + std::to_string(st.st_ino)) << "the file was not flushed before the rename";
    }
}

// A file system without the exchanging or the non-replacing rename
// (EINVAL) still gets every write, and a move aside, through the plain
// rename and a hard link; a FIFO at the path is still refused and stays.
TEST(HostFileWriterSystem, AFileSystemWithoutTheExchangeStillWritesAndRefuses) {
    TempDir dir;
    const std::string path = dir.file("GameService.plist");
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    int flagged = 0;
    RenameStandIn renames(&s_rename, [&](int a, const char* from, int b, const char* to, unsigned int flags) {
        if (flags != 0) {
            ++flagged;
            errno = EINVAL;
            return -1;
        }
        return systemRename(a, from, b, to, flags);
    });
    EXPECT_TRUE(HostFileWriter::writeFileAtomically(path, "one", 3));
    EXPECT_TRUE(HostFileWriter::writeFileAtomically(path, "two", 3));
    EXPECT_EQ(slurp(path), "two");
    errno = 0;
    EXPECT_FALSE(HostFileWriter::writeFileAtomically(fifo, "new", 3));
    EXPECT_EQ(errno, EPERM);
    EXPECT_EQ(kindAt(fifo), static_cast<mode_t>(S_IFIFO));
    const HostKeptCopies::AsideResult aside = HostKeptCopies::moveAside(path, ".corrupt", 2);
    EXPECT_EQ(aside.error, 0);
    EXPECT_EQ(aside.kept, path + ".corrupt-1");
    EXPECT_EQ(slurp(path + ".corrupt-1"), "two");
    EXPECT_EQ(kindAt(path), 0u);
    EXPECT_GT(flagged, 0) << "the stand-in was never asked";
    EXPECT_EQ(temporariesIn(dir.path()), std::vector<std::string>());
}

// On NFS a lock needs a descriptor open for writing: a temporary a killed
// writer left is removed there too by this process's first write of the
// file (the folder is listed once per process).
TEST(HostFileWriterSystem, ALeftTemporaryIsRemovedWhereLocksNeedWriting) {
    TempDir dir;
    const std::string path = dir.file("UserDefault.kv");
    const std::string left = path + HostFileWriter::kTemporaryMark + "AAAAAA";
    const int leftFd = open(left.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(leftFd, 0);
    ASSERT_EQ(write(leftFd, "left", 4), 4);
    close(leftFd);
    s_locksNeedWriting = true;
    const bool written = HostFileWriter::writeFileAtomically(path, "new", 3);
    s_locksNeedWriting = false;
    EXPECT_TRUE(written);
    EXPECT_EQ(kindAt(left), 0u) << "the left temporary stays";
    EXPECT_EQ(slurp(path), "new");
}

// A second writer writes the path in the instant between a first writer's
// exchange with a FIFO and its put-back. No rename can be made to depend
// on what its target is, so the put-back cannot wait for the path to be
// the first writer's file again; but the second writer, told its write
// succeeded, finds its file at the path afterwards, and the first says
// where the FIFO went.
TEST(HostFileWriterSystem, AWriteBetweenAnExchangeAndItsPutBackStaysAtThePath) {
    TempDir dir;
    const std::string path = dir.file("UserDefault.kv");
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    int exchanges = 0;
    bool second = false;
    RenameStandIn renames(&s_rename, [&](int a, const char* from, int b, const char* to, unsigned int flags) {
        if (flags == RENAME_EXCHANGE && ++exchanges == 2) {
            second = HostFileWriter::writeFileAtomically(path, "second", 6);
        }
        return systemRename(a, from, b, to, flags);
    });
    errno = 0;
    EXPECT_FALSE(HostFileWriter::writeFileAtomically(path, "first", 5));
    EXPECT_EQ(errno, EPERM);
    const std::string reason = HostFileWriter::failureReason(EPERM);
    ASSERT_TRUE(second) << "the second writer was not run at the put-back";
    // Read only once it is a regular file: a FIFO would hold the read.
    ASSERT_EQ(kindAt(path), static_cast<mode_t>(S_IFREG)) << "a write reported as done is not at the path";
    EXPECT_EQ(slurp(path), "second") << "a write reported as done is not at the path";
    const std::vector<std::string> left = temporariesIn(dir.path());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(kindAt(dir.file(left[0])), static_cast<mode_t>(S_IFIFO));
    EXPECT_EQ(reason, "it is a FIFO, not a regular file, and another process wrote the path meanwhile: its file is "
                      "left at the path, and the FIFO is named " +
                          wick::HostQuote::quoted(left[0]));
}

// A put-back that itself fails leaves the new file at the path and what
// was there under the temporary's name: the write fails and says so,
// naming where that is.
TEST(HostFileWriterSystem, AFailedPutBackSaysWhatIsWhere) {
    TempDir dir;
    const std::string path = dir.file("UserDefault.kv");
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    int exchanges = 0;
    RenameStandIn renames(&s_rename, [&](int a, const char* from, int b, const char* to, unsigned int flags) {
        if (flags == RENAME_EXCHANGE && ++exchanges == 2) {
            errno = EIO;
            return -1;
        }
        return systemRename(a, from, b, to, flags);
    });
    errno = 0;
    EXPECT_FALSE(HostFileWriter::writeFileAtomically(path, "new", 3));
    EXPECT_EQ(errno, EISDIR);
    const std::string reason = HostFileWriter::failureReason(EISDIR);
    EXPECT_EQ(slurp(path), "new");
    const std::vector<std::string> left = temporariesIn(dir.path());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(kindAt(dir.file(left[0])), static_cast<mode_t>(S_IFDIR));
    EXPECT_EQ(reason, "it is a folder, not a regular file, and it could not be put back (" +
                          std::string(std::strerror(EIO)) + "): the new file is at the path, and the folder is named " +
                          wick::HostQuote::quoted(left[0]));
}

// In a folder where files can be made but not removed, the first failed
// write leaves its temporary and says so; the writes after it make no new
// one and say why at once. Once the folder lets it go, the next write
// removes it and goes on.
TEST(HostFileWriterSystem, AWriterThatCannotRemoveItsTemporaryMakesNoMore) {
    TempDir dir;
    const std::string path = dir.file("UserDefault.kv");
    ASSERT_TRUE(HostFileWriter::writeFileAtomically(path, "old", 3));
    const std::string refused = std::strerror(EPERM);
    std::vector<std::string> left;
    {
        AppendOnly appendOnly;
        errno = 0;
        EXPECT_FALSE(HostFileWriter::writeFileAtomically(path, "new", 3));
        EXPECT_EQ(errno, EPERM);
        left = temporariesIn(dir.path());
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(HostFileWriter::failureReason(EPERM),
                  refused + ", and its temporary " + wick::HostQuote::quoted(left[0]) + " could not be removed (" +
                      refused + "): no new temporary is made for the file while it is there");
        for (int write = 0; write < 10; ++write) {
            errno = 0;
            EXPECT_FALSE(HostFileWriter::writeFileAtomically(path, "new", 3));
            EXPECT_EQ(errno, EPERM);
        }
        EXPECT_EQ(temporariesIn(dir.path()), left);
        EXPECT_EQ(HostFileWriter::failureReason(EPERM),
                  "its temporary " + wick::HostQuote::quoted(left[0]) +
                      " from an earlier write could not be removed (" + refused +
                      "), so no new one is made while it is there");
    }
    EXPECT_EQ(slurp(path), "old");
    EXPECT_TRUE(HostFileWriter::writeFileAtomically(path, "new", 3));
    EXPECT_EQ(slurp(path), "new");
    EXPECT_EQ(temporariesIn(dir.path()), std::vector<std::string>());
}

// The game saving its progress eleven times into such a folder leaves one
// temporary and one log line, and saves it all once the folder lets it.
TEST(HostFileWriterSystem, SavesIntoAFolderThatKeepsEveryFileLeaveOneTemporaryAndOneLine) {
    TempDir dir;
    KeptDataFolders folders(dir.file("data"), dir.file("cache"));
    wick::WKUserDefault::purgeSharedUserDefault();
    wick::WKUserDefault* defaults = wick::WKUserDefault::sharedUserDefault();
    defaults->setIntegerForKey("distance", 0);
    {
        AppendOnly appendOnly;
        LogCapture log;
        for (int save = 1; save <= 11; ++save) {
            defaults->setIntegerForKey("distance", save);
        }
        defaults->flush();
        EXPECT_EQ(temporariesIn(dir.file("data")).size(), 1u);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("could not be removed"), std::string::npos) << log.lines()[0];
    }
    wick::WKUserDefault::purgeSharedUserDefault();
    wick::WKUserDefaultFile::Values values;
    ASSERT_EQ(wick::WKUserDefaultFile::read(dir.file("data/UserDefault.kv"), &values),
              wick::WKUserDefaultFile::kWhole);
    EXPECT_EQ(values["distance"].integer, 11);
    EXPECT_EQ(temporariesIn(dir.file("data")), std::vector<std::string>());
}

// Each start in such a folder finds the temporary an earlier start left and
// cannot remove: it makes none of its own, so four starts leave one, and
// each start's failure says why.
TEST(HostFileWriterSystem, StartsInAFolderThatKeepsEveryFileLeaveOneTemporary) {
    TempDir dir;
    const std::string path = dir.file("UserDefault.kv");
    ASSERT_TRUE(HostFileWriter::writeFileAtomically(path, "old", 3));
    for (int start = 1; start <= 4; ++start) {
        SCOPED_TRACE(start);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            AppendOnly appendOnly;
            const bool written = HostFileWriter::writeFileAtomically(path, "new", 3);
            const std::string reason = HostFileWriter::failureReason(errno);
            const bool said = start == 1 ? reason.find("could not be removed") != std::string::npos
                                         : reason.find("from an earlier write could not be removed") !=
                                               std::string::npos;
            _exit(!written && said ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(temporariesIn(dir.path()).size(), 1u);
    }
    EXPECT_EQ(slurp(path), "old");
}

// Where a lock needs a descriptor open for writing (NFS), the saves still
// lock the folder: nothing goes unlocked, and no line is said.
TEST(HostFileWriterSystem, SavesLockTheFolderWhereLocksNeedWriting) {
    TempDir dir;
    KeptDataFolders folders(dir.file("data"), dir.file("cache"));
    WKUserDefault::purgeSharedUserDefault();
    LogCapture log;
    s_locksNeedWriting = true;
    WKUserDefault::sharedUserDefault()->setIntegerForKey("best", 623);
    WKUserDefault::purgeSharedUserDefault();
    s_locksNeedWriting = false;
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    WKUserDefaultFile::Values values;
    ASSERT_EQ(WKUserDefaultFile::read(dir.file("data/UserDefault.kv"), &values), WKUserDefaultFile::kWhole);
    EXPECT_EQ(values["best"], WKUserDefaultValue::makeInteger(623));
}

// A file system that refuses every lock refuses the save, in one line: a
// save is never made unlocked.
TEST(HostFileWriterSystem, ASaveTheFolderCannotBeLockedForIsRefused) {
    TempDir dir;
    KeptDataFolders folders(dir.file("data"), dir.file("cache"));
    WKUserDefault::purgeSharedUserDefault();
    LogCapture log;
    s_recordLocksFail = ENOLCK;
    WKUserDefault::sharedUserDefault()->setIntegerForKey("best", 623);
    WKUserDefault::sharedUserDefault()->setIntegerForKey("best", 624);
    WKUserDefault::sharedUserDefault()->flush();
    const std::string store = dir.file("data/UserDefault.kv");
    const bool written = wick::HostFiles::exists(store);
    s_recordLocksFail = 0;
    EXPECT_FALSE(written);
    EXPECT_EQ(log.lines(), std::vector<std::string>({"Wick: could not save the user defaults to " +
                                                     wick::HostQuote::quoted(store, wick::HostQuote::kPathBytes) +
                                                     ": the lock of its folder cannot be taken (" +
                                                     std::strerror(ENOLCK) + "), and a save is never made unlocked"}));
    WKUserDefault::purgeSharedUserDefault();
}

}  // namespace
