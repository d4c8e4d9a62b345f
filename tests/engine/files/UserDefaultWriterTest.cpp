// The store's own thread, and saves that hold against a failure at any of
// their system calls: the fault hook of the file layer fails (or kills the
// process at) each call in turn, and the file is checked after each.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/files/WKUserDefault.h"
#include "engine/files/WKUserDefaultFile.h"
#include "engine/files/WKUserDefaultWriter.h"
#include "engine/platform/host/files/HostFileFaults.h"
#include "engine/platform/host/files/HostFileWriter.h"
#include "engine/platform/host/files/HostFolderLock.h"
#include "engine/platform/host/files/HostKeptCopies.h"
#include "engine/platform/host/files/HostPaths.h"
#include "engine/platform/host/files/HostQuote.h"
#include "engine/platform/host/files/HostRunningCopy.h"
#include "engine/platform/host/queues/HostMainQueue.h"
#include "tests/support/FilesTestEnv.h"
#include "tests/support/LogCapture.h"

#ifndef NDEBUG

using namespace wick;

namespace {

class UserDefaultWriterTest : public FilesTestEnv {
protected:
    void TearDown() override {
        HostFileFaults::disarm();
        FilesTestEnv::TearDown();
    }
    WKUserDefault* ud() { return WKUserDefault::sharedUserDefault(); }
    std::string store() { return m_data + WKUserDefault::kStoreFileName; }
    std::string aside(int number) { return store() + WKUserDefault::kAsideSuffix + "-" + std::to_string(number); }
    WKUserDefaultFile::Status onDisk(WKUserDefaultFile::Values* values) {
        return WKUserDefaultFile::read(store(), values);
    }
    static int waitFor(pid_t child) {
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // The old values every save of the fault table starts from, and the
    // new ones it sets.
    static WKUserDefaultFile::Values oldValues() {
        return {{"CollectedShells", WKUserDefaultValue::makeInteger(132)},
                {"gamesPlayed", WKUserDefaultValue::makeInteger(2)},
                {"name", WKUserDefaultValue::makeString("old")}};
    }
    static WKUserDefaultFile::Values newValues() {
        return {{"CollectedShells", WKUserDefaultValue::makeInteger(140)},
                {"gamesPlayed", WKUserDefaultValue::makeInteger(3)},
                {"name", WKUserDefaultValue::makeString("new")}};
    }
    void setNew() {
        ud()->beginUpdates();
        for (const auto& value : newValues()) {
            if (value.second.type == WKUserDefaultValue::kString) {
                ud()->setStringForKey(value.first.c_str(), value.second.text);
            } else {
                ud()->setIntegerForKey(value.first.c_str(), value.second.integer);
            }
        }
        ud()->endUpdates();
    }
    // The file holds the old values or the new ones, whole, and nothing
    // else; which, in *isNew.
    ::testing::AssertionResult oldOrNew(bool* isNew) {
        WKUserDefaultFile::Values values;
        if (onDisk(&values) != WKUserDefaultFile::kWhole) {
            return ::testing::AssertionFailure() << "the file is not whole";
        }
        *isNew = values == newValues();
        if (!*isNew && values != oldValues()) {
            return ::testing::AssertionFailure() << "the file holds neither the old values nor the new";
        }
        return ::testing::AssertionSuccess();
    }
    void startFromOld() {
        WKUserDefault::purgeSharedUserDefault();
        HostPaths::makeDirectories(m_data);
        ASSERT_TRUE(WKUserDefaultFile::write(store(), oldValues()));
    }
    // Loads the store, then another program saves the file: the save
    // that follows reads it again under the lock.
    void loadThenAnotherSaves() {
        ASSERT_EQ(ud()->getIntegerForKey("CollectedShells"), 132);
        ASSERT_TRUE(WKUserDefaultFile::write(store(), oldValues()));
    }
};

const char* kindName(HostFileFaults::Call call) { return HostFileFaults::name(call); }

}  // namespace

// Sets every frame while another program holds the save lock, stopped: no
// frame makes a disk or lock call on the main thread (the fault hook counts
// the calls by thread), the values wait and land once the holder goes.
TEST_F(UserDefaultWriterTest, FramesMakeNoDiskCallOnTheMainThread) {
    ud()->setIntegerForKey("frame", 0);
    ud()->flush();
    WKUserDefault::frameEnded();
    const int holderFd = open((m_data + HostFolderLock::kFileName).c_str(), O_RDWR);
    ASSERT_GE(holderFd, 0);
    int ready[2];
    int go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        // A POSIX lock on the save region, as another program's save.
        struct flock request = {};
        request.l_type = F_WRLCK;
        request.l_whence = SEEK_SET;
        request.l_start = 256;
        request.l_len = 256;
        char byte = 1;
        const bool locked = fcntl(holderFd, F_SETLK, &request) == 0;
        _exit(locked && write(ready[1], &byte, 1) == 1 && read(go[0], &byte, 1) == 1 ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    HostFileFaults::arm(0, 0);
    for (int frame = 1; frame <= 200; ++frame) {
        ud()->setIntegerForKey("frame", frame);
        WKUserDefault::frameEnded();
        EXPECT_EQ(ud()->getIntegerForKey("frame"), frame);
    }
    // The store's thread may not have run yet on a busy machine: its first
    // try of the lock is waited for (a guard against a hang, not a bound).
    for (int wait = 0; wait < 60000 && HostFileFaults::calls().empty(); ++wait) {
        usleep(1000);
    }
    const std::vector<HostFileFaults::Call> mine = HostFileFaults::calls(true);
    const size_t all = HostFileFaults::calls().size();
    HostFileFaults::disarm();
    EXPECT_TRUE(mine.empty()) << mine.size() << " calls on the main thread, the first a "
                              << kindName(mine.front());
    EXPECT_GT(all, 0u) << "the store's thread tried the lock";
    WKUserDefaultFile::Values values;
    EXPECT_EQ(onDisk(&values), WKUserDefaultFile::kWhole);
    EXPECT_EQ(values["frame"].integer, 0);
    ASSERT_EQ(write(go[1], &byte, 1), 1);
    EXPECT_EQ(waitFor(holder), 0);
    ud()->flush();
    EXPECT_EQ(onDisk(&values), WKUserDefaultFile::kWhole);
    EXPECT_EQ(values["frame"].integer, 200);
    for (int fd : {ready[0], ready[1], go[0], go[1], holderFd}) {
        close(fd);
    }
}

// Where files are the main thread's (a page), a writer has no thread: what
// is handed is saved, whole, on the main thread at the next frame's drain
// of the main queue, and a wait saves what waits at once.
TEST_F(UserDefaultWriterTest, OnTheMainThreadAHandIsSavedAtTheNextFrame) {
    HostMainQueue::drain();
    const std::string folder = m_data + "main-thread/";
    mkdir(m_data.c_str(), 0700);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + WKUserDefault::kStoreFileName;
    WKUserDefaultWriter writer(path, [] {}, true);
    WKUserDefaultFile::Values values;
    std::vector<std::string> lines;
    writer.load(&values, &lines);
    HostFileFaults::arm(0, 0);
    writer.hand({{"best", WKUserDefaultValue::makeInteger(5)}});
    EXPECT_EQ(WKUserDefaultFile::read(path, &values), WKUserDefaultFile::kMissing) << "saved before a frame";
    HostMainQueue::drain();
    ASSERT_EQ(WKUserDefaultFile::read(path, &values), WKUserDefaultFile::kWhole);
    EXPECT_EQ(values["best"].integer, 5);
    const size_t all = HostFileFaults::calls().size();
    EXPECT_GT(all, 0u);
    EXPECT_EQ(HostFileFaults::calls(true).size(), all) << "a save's call made off the main thread";
    HostFileFaults::disarm();
    writer.hand({{"best", WKUserDefaultValue::makeInteger(6)}});
    EXPECT_EQ(writer.wait(0, WKUserDefaultWriter::kThroughAll), WKUserDefaultWriter::kDone);
    ASSERT_EQ(WKUserDefaultFile::read(path, &values), WKUserDefaultFile::kWhole);
    EXPECT_EQ(values["best"].integer, 6);
    EXPECT_FALSE(writer.pending());
    HostMainQueue::drain();  // the frame's save finds nothing left
}

// A sets x, B sets x, A sets y, each a save of its own: A's second save
// writes y alone, so B's x stays, and A reads it.
TEST_F(UserDefaultWriterTest, ASavesListOfChangesIsClearedOnceWritten) {
    ud()->setIntegerForKey("x", 1);
    ud()->flush();
    const pid_t b = fork();
    if (b == 0) {
        WKUserDefault::sharedUserDefault()->setIntegerForKey("x", 2);
        WKUserDefault::purgeSharedUserDefault();
        _exit(0);
    }
    ASSERT_EQ(waitFor(b), 0);
    ud()->setIntegerForKey("y", 3);
    ud()->flush();
    WKUserDefaultFile::Values values;
    ASSERT_EQ(onDisk(&values), WKUserDefaultFile::kWhole);
    EXPECT_EQ(values["x"].integer, 2);
    EXPECT_EQ(values["y"].integer, 3);
    EXPECT_EQ(ud()->getIntegerForKey("x"), 2);
}

// The file damaged, then the disk full until the game ends (every write
// refused; with the copy's link refused as well): the damaged file stays
// where it is, and the next start reads what it held.
TEST_F(UserDefaultWriterTest, ADiskFullAfterDamageKeepsTheLastValues) {
    for (const bool linkRefused : {false, true}) {
        SCOPED_TRACE(linkRefused ? "no room for a link either" : "a link fits");
        startFromOld();
        for (int n = 1; n <= 6; ++n) {
            unlink(aside(n).c_str());
        }
        const std::string whole = slurp(store());
        put(store(), whole.substr(0, whole.rfind("end ")));
        {
            LogCapture log;
            HostFileFaults::armEvery(linkRefused ? HostFileFaults::kRename : HostFileFaults::kWrite, ENOSPC);
            EXPECT_EQ(ud()->getIntegerForKey("CollectedShells"), 132);
            // Every save meets the same damaged file on the full disk: it
            // is named once, and nothing says its values are saved.
            for (int set = 133; set < 136; ++set) {
                ud()->setIntegerForKey("CollectedShells", set);
                EXPECT_FALSE(ud()->flush());
            }
            WKUserDefault::purgeSharedUserDefault();
            HostFileFaults::disarm();
            EXPECT_EQ(log.count("are damaged"), 1u) << ::testing::PrintToString(log.lines());
            EXPECT_LE(log.count("could not save"), 1u) << ::testing::PrintToString(log.lines());
            EXPECT_EQ(log.count("are saved"), 0u) << ::testing::PrintToString(log.lines());
        }
        LogCapture log;
        EXPECT_EQ(ud()->getIntegerForKey("CollectedShells"), 132);
        EXPECT_EQ(ud()->getIntegerForKey("gamesPlayed"), 2);
        EXPECT_EQ(ud()->getStringForKey("name"), "old");
        ud()->flush();
        WKUserDefaultFile::Values values;
        EXPECT_EQ(onDisk(&values), WKUserDefaultFile::kWhole);
        EXPECT_EQ(values["gamesPlayed"].integer, 2);
    }

    // Damage met by a save (another program's write cut short after this
    // one loaded), on a full disk: every save meets it again, and it is
    // named once, in a line that does not say its values are saved.
    startFromOld();
    EXPECT_EQ(ud()->getIntegerForKey("CollectedShells"), 132);
    const std::string whole = slurp(store());
    put(store(), whole.substr(0, whole.rfind("end ")));
    LogCapture log;
    HostFileFaults::armEvery(HostFileFaults::kWrite, ENOSPC);
    for (int set = 133; set < 137; ++set) {
        ud()->setIntegerForKey("CollectedShells", set);
        EXPECT_FALSE(ud()->flush());
    }
    HostFileFaults::disarm();
    EXPECT_EQ(log.count("are damaged when this program saved"), 1u) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(log.count("wait with this program's values for a save that succeeds"), 1u);
    EXPECT_EQ(log.count("could not save"), 1u) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(log.count("are saved"), 0u) << ::testing::PrintToString(log.lines());
    EXPECT_TRUE(ud()->flush());
    EXPECT_EQ(log.count("are damaged"), 1u) << ::testing::PrintToString(log.lines());
    WKUserDefaultFile::Values values;
    EXPECT_EQ(onDisk(&values), WKUserDefaultFile::kWhole);
    EXPECT_EQ(values["CollectedShells"].integer, 136);
    EXPECT_EQ(values["gamesPlayed"].integer, 2);
}

// A damaged file is never written over before its copy is kept: met by a
// save whose copy cannot be flushed to the disk, it stays as it is, and the
// values wait. Met at the start, it is replaced by the first save that
// succeeds, with nothing set since, however many failed before.
TEST_F(UserDefaultWriterTest, DamageIsWrittenOverOnlyOnceItsCopyIsKept) {
    struct Case {
        const char* what;
        bool atStart;
        // Nothing of it can be read: no value waits, only the file's
        // replacement.
        bool garbage;
    };
    for (const Case c : {Case{"met by a save", false, false}, Case{"met at the start", true, false},
                         Case{"met at the start, no value read", true, true}}) {
        SCOPED_TRACE(c.what);
        startFromOld();
        for (int n = 1; n <= 6; ++n) {
            unlink(aside(n).c_str());
        }
        const std::string whole = slurp(store());
        const std::string damaged = c.garbage ? std::string("\x01\x02 not a defaults file")
                                              : whole.substr(0, whole.rfind("end "));
        LogCapture log;
        if (c.atStart) {
            // The copy is kept at the start; the saves that would replace
            // the file fail.
            put(store(), damaged);
            HostFileFaults::armEvery(HostFileFaults::kWrite, ENOSPC);
        }
        EXPECT_EQ(ud()->getIntegerForKey("CollectedShells", -1), c.garbage ? -1 : 132);
        if (c.atStart) {
            EXPECT_FALSE(ud()->flush());
            EXPECT_FALSE(ud()->flush());
        } else {
            put(store(), damaged);
            HostFileFaults::armEvery(HostFileFaults::kFolderFlush, EIO);
            ud()->setIntegerForKey("CollectedShells", 133);
            EXPECT_FALSE(ud()->flush());
            EXPECT_EQ(log.count("no copy of it can be kept aside"), 1u) << ::testing::PrintToString(log.lines());
        }
        EXPECT_EQ(slurp(store()), damaged) << "written over";
        HostFileFaults::disarm();
        EXPECT_TRUE(ud()->flush());
        WKUserDefaultFile::Values values;
        EXPECT_EQ(onDisk(&values), WKUserDefaultFile::kWhole);
        if (c.garbage) {
            EXPECT_TRUE(values.empty());
        } else {
            EXPECT_EQ(values["CollectedShells"].integer, c.atStart ? 132 : 133);
            EXPECT_EQ(values["gamesPlayed"].integer, 2);
        }
        EXPECT_EQ(slurp(aside(1)), damaged);
    }
}

// Each system call of a save fails in turn, N = 1 ... all: after each the
// file is whole and holds the old values or the new, the new whenever the
// program was told they were saved, and a failure is named in a line. The
// same with the process killed at each call. Prints the table of points.
TEST_F(UserDefaultWriterTest, EverySystemCallOfASaveFailsInTurn) {
    // The calls of one save, counted.
    startFromOld();
    loadThenAnotherSaves();
    HostFileFaults::arm(0, 0);
    setNew();
    ud()->flush();
    const std::vector<HostFileFaults::Call> points = HostFileFaults::calls();
    HostFileFaults::disarm();
    ASSERT_GE(points.size(), 5u);
    std::printf("%-4s %-14s %-10s %-10s\n", "N", "call", "failed", "killed");
    for (size_t n = 1; n <= points.size(); ++n) {
        SCOPED_TRACE("call " + std::to_string(n) + ", " + kindName(points[n - 1]));
        // Failed.
        startFromOld();
        loadThenAnotherSaves();
        LogCapture log;
        HostFileFaults::arm(static_cast<int>(n), EIO);
        setNew();
        const bool flushed = ud()->flush();
        HostFileFaults::disarm();
        const bool told = log.count("could not save") == 0;
        EXPECT_EQ(flushed, told) << ::testing::PrintToString(log.lines());
        bool isNew = false;
        EXPECT_TRUE(oldOrNew(&isNew));
        if (told) {
            EXPECT_TRUE(isNew) << "the program was told they were saved";
        } else {
            EXPECT_EQ(log.count(std::strerror(EIO)), 1u) << ::testing::PrintToString(log.lines());
        }
        // A failed save is tried again by the next flush.
        EXPECT_TRUE(ud()->flush());
        EXPECT_TRUE(oldOrNew(&isNew));
        EXPECT_TRUE(isNew);
        const char* failed = told ? (isNew ? "saved" : "?") : "said, kept";

        // Killed: a child saves, killed at the call.
        startFromOld();
        const pid_t child = fork();
        if (child == 0) {
            loadThenAnotherSaves();
            HostFileFaults::arm(static_cast<int>(n), EIO, true);
            setNew();
            WKUserDefault::sharedUserDefault()->flush();
            _exit(0);
        }
        const int status = waitFor(child);
        EXPECT_EQ(status, 128 + SIGKILL);
        bool killedNew = false;
        EXPECT_TRUE(oldOrNew(&killedNew));
        std::printf("%-4zu %-14s %-10s %-10s\n", n, kindName(points[n - 1]), failed, killedNew ? "new" : "old");
        WKUserDefault::purgeSharedUserDefault();
        EXPECT_EQ(ud()->getIntegerForKey("gamesPlayed"), killedNew ? 3 : 2);
    }
}

// Where locks do not exclude (every lock granted, as on a mount that
// forwards them wrongly), one line says so, one program at a time saves
// (the one that signed the folder: another's values wait until its store
// ends, and then land beside its values), and the one-copy claim refuses a
// second copy by the signature the first wrote.
TEST_F(UserDefaultWriterTest, LocksThatDoNotExcludeAreFoundAndSaid) {
    HostPaths::makeDirectories(m_data);
    HostFolderLock::grantEveryLockForTesting(true);
    LogCapture log;
    ud()->setIntegerForKey("best", 5);
    ud()->flush();
    EXPECT_EQ(log.count("do not exclude one another"), 1u) << ::testing::PrintToString(log.lines());
    WKUserDefaultFile::Values values;
    EXPECT_EQ(onDisk(&values), WKUserDefaultFile::kWhole);
    EXPECT_EQ(values["best"].integer, 5);

    int asked[2];
    int told[2];
    ASSERT_EQ(pipe(asked), 0);
    ASSERT_EQ(pipe(told), 0);
    const pid_t other = fork();
    if (other == 0) {
        // Another program: its value waits while this one's store lives,
        // and its flush says so, false.
        ud()->setIntegerForKey("theirs", 7);
        LogCapture childLog;
        const bool flushed = ud()->flush() || ud()->flush();
        WKUserDefaultFile::Values seen;
        char waited = !flushed && childLog.count("saves into it, and that is process ") == 1 &&
                              onDisk(&seen) == WKUserDefaultFile::kWhole && seen.count("theirs") == 0
                          ? 1
                          : 0;
        char go = 0;
        if (write(told[1], &waited, 1) != 1 || read(asked[0], &go, 1) != 1) {
            _exit(2);
        }
        // A flush returns at a try that found the folder another's: the
        // value lands at a try after that one's store ended (the bound
        // only guards against a hang).
        bool landed = false;
        for (int tries = 0; tries < 6000 && !landed; ++tries) {
            landed = ud()->flush() && onDisk(&seen) == WKUserDefaultFile::kWhole && seen["theirs"].integer == 7;
            usleep(landed ? 0 : 10000);
        }
        WKUserDefault::purgeSharedUserDefault();
        _exit(waited == 1 && landed ? 0 : 1);
    }
    char waited = 0;
    ASSERT_EQ(read(told[0], &waited, 1), 1);
    EXPECT_EQ(waited, 1) << "the other program saved while this one's store lived";
    ud()->setIntegerForKey("best", 6);
    WKUserDefault::purgeSharedUserDefault();
    ASSERT_EQ(write(asked[1], &waited, 1), 1);
    EXPECT_EQ(waitFor(other), 0);
    values.clear();
    EXPECT_EQ(onDisk(&values), WKUserDefaultFile::kWhole);
    EXPECT_EQ(values["best"].integer, 6);
    EXPECT_EQ(values["theirs"].integer, 7);

    int claimed[2];
    int done[2];
    ASSERT_EQ(pipe(claimed), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t first = fork();
    if (first == 0) {
        char byte = HostRunningCopy::claim(m_data, false) == HostRunningCopy::kAlone ? 1 : 0;
        _exit(write(claimed[1], &byte, 1) == 1 && read(done[0], &byte, 1) == 1 ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(read(claimed[0], &byte, 1), 1);
    EXPECT_EQ(byte, 1);
    std::string why;
    EXPECT_EQ(HostRunningCopy::claim(m_data, false, &why), HostRunningCopy::kAnotherCopy);
    EXPECT_NE(why.find("process " + std::to_string(first)), std::string::npos) << why;
    ASSERT_EQ(write(done[1], &byte, 1), 1);
    EXPECT_EQ(waitFor(first), 0);
    HostFolderLock::grantEveryLockForTesting(false);
    for (int fd : {asked[0], asked[1], told[0], told[1], claimed[0], claimed[1], done[0], done[1]}) {
        close(fd);
    }
}

// A read at the start that fails for a moment (as a read meets a file
// another program's save is replacing) is made again under the folder's
// lock before anything is taken for damage: the whole file is never kept
// aside, and its values are there.
TEST_F(UserDefaultWriterTest, AStartReadsAgainUnderTheLockBeforeKeepingAnythingAside) {
    startFromOld();
    HostFileFaults::arm(0, 0);
    EXPECT_EQ(ud()->getIntegerForKey("CollectedShells"), 132);
    const std::vector<HostFileFaults::Call> calls = HostFileFaults::calls();
    HostFileFaults::disarm();
    size_t firstRead = 0;
    while (firstRead < calls.size() && calls[firstRead] != HostFileFaults::kRead) {
        ++firstRead;
    }
    ASSERT_LT(firstRead, calls.size());
    WKUserDefault::purgeSharedUserDefault();
    LogCapture log;
    HostFileFaults::arm(static_cast<int>(firstRead + 1), EIO);
    EXPECT_EQ(ud()->getIntegerForKey("CollectedShells"), 132);
    EXPECT_EQ(ud()->getIntegerForKey("gamesPlayed"), 2);
    HostFileFaults::disarm();
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
    EXPECT_FALSE(exists(aside(1)));
}

// Where nothing can be locked or written, the claim says why and what to
// do for that cause (the launcher then plays on without saving); a lock
// file in the way still fails closed.
TEST_F(UserDefaultWriterTest, AFolderThatCannotBeLockedSaysWhyAndWhatToDo) {
    HostPaths::makeDirectories(m_data);
    const struct {
        HostFileFaults::Call call;
        int error;
        const char* words;
    } cases[] = {
        {HostFileFaults::kOpen, EROFS, "it is on a read-only file system: remount it writable"},
        {HostFileFaults::kOpen, EACCES, "this user may not write it: give this user write permission"},
        {HostFileFaults::kLock, ENOLCK, "its file system has no locks"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        // A folder of its own each time: a claim is made once per folder.
        const std::string folder = m_data + std::to_string(c.error) + "/";
        HostPaths::makeDirectories(folder);
        std::string why;
        HostFileFaults::armEvery(c.call, c.error);
        EXPECT_EQ(HostRunningCopy::claim(folder, false, &why), HostRunningCopy::kCannotLock);
        HostFileFaults::disarm();
        EXPECT_EQ(why.find(c.words), 0u) << why;
    }
    const std::string blocked = m_data + "blocked/";
    HostPaths::makeDirectories(blocked + HostFolderLock::kFileName + "/");
    EXPECT_EQ(HostRunningCopy::claim(blocked, false), HostRunningCopy::kUnknown);
}

// However many kept copies a folder holds (a name of more digits than a
// number holds among them), a start leaves kKeptAside, in one line; the
// same damaged file found again is not kept again.
TEST_F(UserDefaultWriterTest, KeptCopiesAreBoundedInOneLine) {
    HostPaths::makeDirectories(m_data);
    for (int n = 1; n <= 100; ++n) {
        put(aside(n), "old copy");
    }
    const std::string huge = store() + WKUserDefault::kAsideSuffix + "-123456789012345678901";
    put(huge, "old copy");
    LogCapture log;
    ud()->getIntegerForKey("a");
    EXPECT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(log.count("removed 96 of the oldest kept copies"), 1u);
    EXPECT_FALSE(exists(huge));
    for (int n = 96; n <= 100; ++n) {
        EXPECT_TRUE(exists(aside(n))) << n;
    }
    EXPECT_FALSE(exists(aside(95)));

    // One damaged file, found by starts that cannot replace it.
    WKUserDefault::purgeSharedUserDefault();
    put(store(), "damaged");
    for (int start = 0; start < 3; ++start) {
        HostFileFaults::armEvery(HostFileFaults::kWrite, ENOSPC);
        ud()->getIntegerForKey("a");
        WKUserDefault::purgeSharedUserDefault();
        HostFileFaults::disarm();
    }
    EXPECT_TRUE(exists(aside(101)));
    EXPECT_FALSE(exists(aside(102)));
    EXPECT_EQ(slurp(store()), "damaged");
}

// One damaged file met by many starts within a minute (a game started
// again and again on it) is kept aside once: found again as the same file,
// as its bytes in a file of their own, or back after each start replaced
// it, it is not kept again.
TEST_F(UserDefaultWriterTest, ADamagedFileMetByManyStartsIsKeptOnce) {
    struct Case {
        const char* name;
        // The damaged bytes are put back, as a new file, before each start.
        bool putBack;
        // Each start can replace the file (else the disk is full).
        bool replaced;
    };
    const Case cases[] = {
        {"the same file, never replaced", false, false},
        {"the same bytes as a new file, never replaced", true, false},
        {"the same bytes back after each replace", true, true},
    };
    const int kStarts = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WKUserDefault::purgeSharedUserDefault();
        for (int n = 1; n <= kStarts + 1; ++n) {
            unlink(aside(n).c_str());
        }
        unlink(store().c_str());
        put(store(), "damaged");
        LogCapture log;
        for (int start = 0; start < kStarts; ++start) {
            if (c.putBack && start > 0) {
                unlink(store().c_str());
                put(store(), "damaged");
            }
            if (!c.replaced) {
                HostFileFaults::armEvery(HostFileFaults::kWrite, ENOSPC);
            }
            ud()->setIntegerForKey("start", start);
            WKUserDefault::purgeSharedUserDefault();
            HostFileFaults::disarm();
        }
        EXPECT_EQ(slurp(aside(1)), "damaged");
        EXPECT_FALSE(exists(aside(2)));
        // Every start met the damage.
        EXPECT_EQ(log.count("are damaged"), static_cast<size_t>(kStarts)) << ::testing::PrintToString(log.lines());
        WKUserDefaultFile::Values values;
        EXPECT_EQ(onDisk(&values), c.replaced ? WKUserDefaultFile::kWhole : WKUserDefaultFile::kDamaged);
    }
}

// The engine's own files of the data folder are refused to every writer of
// a program's output, with the reason; the store's own saves write them.
TEST_F(UserDefaultWriterTest, ProgramsOutputsNeverWriteTheEnginesFiles) {
    ud()->setIntegerForKey("best", 1);
    ud()->flush();
    const std::string before = slurp(store());
    const struct {
        std::string name;
        const char* reason;
    } cases[] = {
        {WKUserDefault::kStoreFileName, "it is the engine's saved data"},
        {HostFolderLock::kFileName, "it is the lock file of the engine's data folder"},
        {std::string(WKUserDefault::kStoreFileName) + ".corrupt-3", "it is a kept copy of the engine's saved data"},
        {std::string(WKUserDefault::kStoreFileName) + ".tmp-abcDEF", "it is a temporary of the engine's saved data"},
    };
    for (const auto& c : cases) {
        errno = 0;
        EXPECT_FALSE(HostFileWriter::writeFileAtomically(m_data + c.name, "PNG", 3)) << c.name;
        EXPECT_EQ(errno, EPERM) << c.name;
        EXPECT_EQ(HostFileWriter::failureReason(EPERM).find(c.reason), 0u) << HostFileWriter::failureReason(EPERM);
    }
    EXPECT_EQ(slurp(store()), before);
    EXPECT_TRUE(HostFileWriter::writeFileAtomically(m_data + "shot.png", "PNG", 3));
    ud()->setIntegerForKey("best", 2);
    ud()->flush();
    EXPECT_NE(slurp(store()), before);
}

// A text past the texts' bound is refused with the texts' bound and what
// to do, never said to make the file larger than the file's bound.
TEST_F(UserDefaultWriterTest, TheRefusalOfALargeTextSaysWhatToDo) {
    LogCapture log;
    ud()->setStringForKey("huge", std::string(WKUserDefaultFile::kLargestText, 'h'));
    ud()->flush();
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string line = log.lines()[0];
    EXPECT_NE(line.find("past " + std::to_string(WKUserDefaultFile::kLargestText) +
                        " bytes, the most the texts of a saved data file may take"),
              std::string::npos)
        << line;
    EXPECT_NE(line.find("split it into smaller values, or keep it in a file of the program's own"), std::string::npos);
    EXPECT_EQ(line.find("larger than"), std::string::npos) << line;
}

// A write that takes nothing and says no error (a device that will take no
// more) ends the save as a full disk, in one line, and the file stays as
// it was: no loop asks it again for ever.
TEST_F(UserDefaultWriterTest, AWriteThatTakesNothingEndsTheSave) {
    startFromOld();
    EXPECT_EQ(ud()->getIntegerForKey("CollectedShells"), 132);
    LogCapture log;
    HostFileFaults::armEvery(HostFileFaults::kWrite, 0);
    setNew();
    EXPECT_FALSE(ud()->flush());
    HostFileFaults::disarm();
    EXPECT_EQ(log.count(std::string("could not save the user defaults to ") +
                        HostQuote::quoted(store(), HostQuote::kPathBytes) + ": " + std::strerror(ENOSPC)),
              1u)
        << ::testing::PrintToString(log.lines());
    bool isNew = true;
    EXPECT_TRUE(oldOrNew(&isNew));
    EXPECT_FALSE(isNew);
    EXPECT_TRUE(ud()->flush());
    EXPECT_TRUE(oldOrNew(&isNew));
    EXPECT_TRUE(isNew);
}

// The folder's lock file replaced by a folder while the game runs: the
// next save notices, removes the empty folder, makes the lock file again
// and takes the game's claim on it, in one line; another copy is refused
// for the game as before, and once the game ends the next start is not
// refused. A folder with something in it is never removed: one line says
// so, once, and the saves go on under the lock file held.
TEST_F(UserDefaultWriterTest, ALockFileReplacedByAFolderIsNamedAndTakenBack) {
    HostPaths::makeDirectories(m_data);
    const std::string lockFile = m_data + HostFolderLock::kFileName;
    int asked[2];
    int told[2];
    ASSERT_EQ(pipe(asked), 0);
    ASSERT_EQ(pipe(told), 0);
    const pid_t game = fork();
    if (game == 0) {
        char byte = 0;
        bool ok = HostRunningCopy::claim(m_data, false) == HostRunningCopy::kAlone;
        ud()->setIntegerForKey("best", 1);
        ok = ud()->flush() && ok;
        LogCapture log;
        ok = unlink(lockFile.c_str()) == 0 && mkdir(lockFile.c_str(), 0700) == 0 && ok;
        ud()->setIntegerForKey("best", 2);
        ok = ud()->flush() && ok;
        ok = log.countExactly("the lock file " + HostQuote::quoted(lockFile, HostQuote::kPathBytes) +
                              " of the data folder was replaced by a folder while this program ran: the empty "
                              "folder is removed and the lock file is made again and used") == 1 &&
             log.lines().size() == 1 && ok;
        // One with something in it stays.
        LogCapture kept;
        ok = unlink(lockFile.c_str()) == 0 && mkdir(lockFile.c_str(), 0700) == 0 && ok;
        put(lockFile + "/theirs", "x");
        for (int set = 3; set < 5; ++set) {
            ud()->setIntegerForKey("best", set);
            ok = ud()->flush() && ok;
        }
        ok = kept.count("which cannot be removed") == 1 && kept.lines().size() == 1 && ok;
        unlink((lockFile + "/theirs").c_str());
        rmdir(lockFile.c_str());
        LogCapture removed;
        ud()->setIntegerForKey("best", 5);
        ok = ud()->flush() && removed.count("was removed while this program ran") == 1 &&
             removed.lines().size() == 1 && ok;
        byte = ok ? 1 : 0;
        _exit(write(told[1], &byte, 1) == 1 && read(asked[0], &byte, 1) == 1 ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(read(told[0], &byte, 1), 1);
    EXPECT_EQ(byte, 1);
    struct stat st;
    ASSERT_EQ(lstat(lockFile.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    std::string why;
    EXPECT_EQ(HostRunningCopy::claim(m_data, false, &why), HostRunningCopy::kAnotherCopy);
    EXPECT_NE(why.find("process " + std::to_string(game)), std::string::npos) << why;
    ASSERT_EQ(write(asked[1], &byte, 1), 1);
    EXPECT_EQ(waitFor(game), 0);
    WKUserDefaultFile::Values values;
    EXPECT_EQ(onDisk(&values), WKUserDefaultFile::kWhole);
    EXPECT_EQ(values["best"].integer, 5);
    // The next start: not refused.
    const pid_t next = fork();
    if (next == 0) {
        _exit(HostRunningCopy::claim(m_data, false) == HostRunningCopy::kAlone ? 0 : 1);
    }
    EXPECT_EQ(waitFor(next), 0);
    for (int fd : {asked[0], asked[1], told[0], told[1]}) {
        close(fd);
    }
}

#endif
