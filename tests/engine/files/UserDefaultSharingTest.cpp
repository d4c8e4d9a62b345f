// The store shared by several processes on one data folder, and what it
// refuses to save. Every writer is a real process (fork) on real files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/files/WKUserDefault.h"
#include "engine/files/WKUserDefaultFile.h"
#include "engine/platform/host/files/HostFolderLock.h"
#include "engine/platform/host/queues/HostMainQueue.h"
#include "engine/platform/host/files/HostPaths.h"
#include "engine/platform/host/files/HostQuote.h"
#include "tests/support/FilesTestEnv.h"
#include "tests/support/LogCapture.h"

using namespace wick;

namespace {

class UserDefaultSharingTest : public FilesTestEnv {
protected:
    std::string store() { return m_data + WKUserDefault::kStoreFileName; }

    // The file once this process's store has written what it was handed.
    WKUserDefaultFile::Values saved() {
        WKUserDefault::sharedUserDefault()->flush();
        WKUserDefaultFile::Values values;
        EXPECT_EQ(WKUserDefaultFile::read(store(), &values), WKUserDefaultFile::kWhole);
        return values;
    }

    // Runs body in a child with a store of its own loading; the child's
    // exit status (0 when body returned true).
    static pid_t startWriter(const std::function<bool()>& body) {
        const pid_t child = fork();
        if (child == 0) {
            WKUserDefault::purgeSharedUserDefault();
            const bool ok = body();
            WKUserDefault::purgeSharedUserDefault();
            _exit(ok ? 0 : 1);
        }
        return child;
    }
    static int waitFor(pid_t child) {
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

}  // namespace

// Three programs on one folder, each saving its own key in a loop while the
// others do: every key ends with its last value.
TEST_F(UserDefaultSharingTest, ProcessesSavingDifferentKeysKeepEveryKey) {
    const int kSaves = 150;
    std::vector<pid_t> writers;
    for (const char* key : {"k1", "k2", "k3"}) {
        writers.push_back(startWriter([key, kSaves] {
            for (int save = 1; save <= kSaves; ++save) {
                WKUserDefault::sharedUserDefault()->setIntegerForKey(key, save);
            }
            return true;
        }));
    }
    for (pid_t writer : writers) {
        EXPECT_EQ(waitFor(writer), 0);
    }
    WKUserDefaultFile::Values values = saved();
    EXPECT_EQ(values.size(), 3u);
    for (const char* key : {"k1", "k2", "k3"}) {
        EXPECT_EQ(values[key], WKUserDefaultValue::makeInteger(kSaves)) << key;
    }
}

// Of two programs setting one key, the last to save keeps it, and neither
// takes away a key only the other set. The second loaded before the first
// saved: what it read then is not written back over the first's.
TEST_F(UserDefaultSharingTest, TheLastToSaveAKeyKeepsItAndNoOtherKeyIsLost) {
    int loaded[2];
    int firstDone[2];
    ASSERT_EQ(pipe(loaded), 0);
    ASSERT_EQ(pipe(firstDone), 0);
    const pid_t second = startWriter([&] {
        WKUserDefault* defaults = WKUserDefault::sharedUserDefault();
        const bool fresh = defaults->getIntegerForKey("best") == 0;
        char byte = 1;
        bool ok = write(loaded[1], &byte, 1) == 1 && read(firstDone[0], &byte, 1) == 1;
        defaults->setIntegerForKey("best", 700);
        defaults->setStringForKey("second", "here");
        return fresh && ok;
    });
    char byte = 0;
    ASSERT_EQ(read(loaded[0], &byte, 1), 1);
    const pid_t first = startWriter([] {
        WKUserDefault::sharedUserDefault()->setIntegerForKey("best", 623);
        WKUserDefault::sharedUserDefault()->setStringForKey("first", "here");
        return true;
    });
    EXPECT_EQ(waitFor(first), 0);
    ASSERT_EQ(write(firstDone[1], &byte, 1), 1);
    EXPECT_EQ(waitFor(second), 0);
    for (int fd : {loaded[0], loaded[1], firstDone[0], firstDone[1]}) {
        close(fd);
    }
    WKUserDefaultFile::Values values = saved();
    EXPECT_EQ(values["best"], WKUserDefaultValue::makeInteger(700));
    EXPECT_EQ(values["first"], WKUserDefaultValue::makeString("here"));
    EXPECT_EQ(values["second"], WKUserDefaultValue::makeString("here"));
    // This process reads the file as it is now.
    EXPECT_EQ(WKUserDefault::sharedUserDefault()->getIntegerForKey("best"), 700);
}

// A second program on the folder says so in one line and goes on; the
// first said nothing.
TEST_F(UserDefaultSharingTest, ASecondProgramOnTheFolderSaysSoOnce) {
    HostPaths::makeDirectories(m_data);
    int claimed[2];
    int done[2];
    ASSERT_EQ(pipe(claimed), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t first = startWriter([&] {
        LogCapture log;
        WKUserDefault::sharedUserDefault()->setIntegerForKey("a", 1);
        WKUserDefault::sharedUserDefault()->flush();
        char byte = 1;
        const bool ok = write(claimed[1], &byte, 1) == 1 && read(done[0], &byte, 1) == 1;
        return ok && log.lines().empty();
    });
    char byte = 0;
    ASSERT_EQ(read(claimed[0], &byte, 1), 1);
    const pid_t second = startWriter([this] {
        LogCapture log;
        WKUserDefault::sharedUserDefault()->setIntegerForKey("b", 1);
        WKUserDefault::sharedUserDefault()->setIntegerForKey("b", 2);
        WKUserDefault::sharedUserDefault()->flush();
        const std::vector<std::string> lines = log.lines();
        return lines.size() == 1 &&
               lines[0] == "Wick: another program is running on the data folder " +
                               HostQuote::quoted(m_data, HostQuote::kPathBytes) +
                               ": each saves only the values it sets, and of two that set one value the last to "
                               "save keeps it";
    });
    EXPECT_EQ(waitFor(second), 0);
    ASSERT_EQ(write(done[1], &byte, 1), 1);
    EXPECT_EQ(waitFor(first), 0);
    for (int fd : {claimed[0], claimed[1], done[0], done[1]}) {
        close(fd);
    }
    WKUserDefaultFile::Values values = saved();
    EXPECT_EQ(values["a"], WKUserDefaultValue::makeInteger(1));
    EXPECT_EQ(values["b"], WKUserDefaultValue::makeInteger(2));
}

// A value that would make the file larger than the store reads back is
// refused with one line naming its key: the file stays byte for byte, the
// value is not kept for a later save, and the next save goes on.
TEST_F(UserDefaultSharingTest, ASaveOverTheBoundIsRefusedAndTheFileKept) {
    WKUserDefault* defaults = WKUserDefault::sharedUserDefault();
    defaults->setIntegerForKey("best", 623);
    defaults->setStringForKey("name", "short");
    defaults->flush();
    const std::string before = slurp(store());
    const std::string large(WKUserDefaultFile::kLargestFile + 1000, 'x');
    {
        LogCapture log;
        defaults->setStringForKey("name", large);
        for (int save = 0; save < 4; ++save) {
            defaults->flush();
        }
        const std::vector<std::string> lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "Wick: did not save the user defaults: the value of \"name\" (" +
                                std::to_string(large.size()) + " bytes) would take the texts of " +
                                HostQuote::quoted(store(), HostQuote::kPathBytes) + " past " +
                                std::to_string(WKUserDefaultFile::kLargestText) +
                                " bytes, the most the texts of a saved data file may take; the value is dropped and "
                                "the file is left as it was: split it into smaller values, or keep it in a file of "
                                "the program's own");
    }
    EXPECT_EQ(slurp(store()), before);
    EXPECT_EQ(defaults->getStringForKey("name"), "short");
    defaults->setIntegerForKey("best", 700);
    WKUserDefault::purgeSharedUserDefault();
    WKUserDefaultFile::Values values = saved();
    EXPECT_EQ(values["best"], WKUserDefaultValue::makeInteger(700));
    EXPECT_EQ(values["name"], WKUserDefaultValue::makeString("short"));
}

// Saved data is this user's alone: a folder the store makes is 0700 and a
// new file 0600, whatever the umask; a file it replaces keeps its mode.
// Nothing is made before a value is saved.
TEST_F(UserDefaultSharingTest, FoldersAndFilesAreThisUsersAndKeepTheirMode) {
    const mode_t umaskBefore = umask(0);
    WKUserDefault* defaults = WKUserDefault::sharedUserDefault();
    EXPECT_EQ(defaults->getIntegerForKey("best"), 0);
    EXPECT_FALSE(exists(m_data));
    defaults->setIntegerForKey("best", 1);
    defaults->flush();
    struct stat st;
    ASSERT_EQ(stat(m_data.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(store().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    for (mode_t mode : {0640u, 0600u, 0644u}) {
        ASSERT_EQ(chmod(store().c_str(), mode), 0);
        defaults->setIntegerForKey("best", static_cast<int>(mode));
        defaults->flush();
        ASSERT_EQ(stat(store().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode);
    }
    EXPECT_FALSE(exists(m_cache));
    umask(umaskBefore);
}

namespace {

// A process of the test's own holding the folder's save lock, stopped as a
// program stopped with Ctrl-Z in the middle of a save; killed by the
// destructor whatever the test did.
class StoppedHolder {
public:
    explicit StoppedHolder(const std::string& folder) {
        HostPaths::makeDirectories(folder);
        m_pid = fork();
        if (m_pid == 0) {
            std::string problem;
            const int fd = HostFolderLock::open(folder, &problem);
            if (fd < 0 || !HostFolderLock::tryLock(fd, HostFolderLock::kSaving, true)) {
                _exit(1);
            }
            raise(SIGSTOP);
            _exit(0);
        }
        int status = 0;
        waitpid(m_pid, &status, WUNTRACED);
        m_stopped = WIFSTOPPED(status);
    }
    ~StoppedHolder() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // Lets it go on: it ends, and its lock with it.
    void release() {
        kill(m_pid, SIGCONT);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    pid_t pid() const { return m_pid; }
    bool stopped() const { return m_stopped; }

private:
    pid_t m_pid = -1;
    bool m_stopped = false;
};

long long steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// While another process holds the folder's lock and is stopped, a set in a
// frame loop returns and the frame's save gives up after one frame; after
// 2 s one line names the holder; the value lands at the first frame after
// the holder goes on. At the end of the process the wait is bounded too,
// and a line names the values not saved.
TEST_F(UserDefaultSharingTest, AStoppedHolderOfTheLockNeverStopsTheFrames) {
    WKUserDefault* defaults = WKUserDefault::sharedUserDefault();
    defaults->setIntegerForKey("best", 1);
    StoppedHolder holder(m_data);
    ASSERT_TRUE(holder.stopped());
    const std::string holderWords =
        "process " + std::to_string(holder.pid()) + " (" + HostQuote::quoted(program_invocation_short_name) + ")";
    LogCapture log;
    WKUserDefault::frameEnded();
    defaults->setIntegerForKey("best", 2);
    // Frames for a while past the time the line is due: each gives up
    // after one frame's wait.
    const long long start = steadyMs();
    int frames = 0;
    while (steadyMs() - start < WKUserDefault::kBusySayMilliseconds + 500) {
        WKUserDefault::frameEnded();
        ++frames;
    }
    EXPECT_GT(frames, 10);
    EXPECT_EQ(log.lines(), std::vector<std::string>({"Wick: the user defaults wait to be saved to " +
                                                     HostQuote::quoted(store(), HostQuote::kPathBytes) +
                                                     ": the lock of the folder is held by " + holderWords +
                                                     "; the game goes on, and the values are saved once it is free"}));
    EXPECT_EQ(saved()["best"], WKUserDefaultValue::makeInteger(1));
    holder.release();
    WKUserDefault::frameEnded();
    EXPECT_EQ(saved()["best"], WKUserDefaultValue::makeInteger(2));

    // At the end: a bounded wait, then the values not saved are named.
    StoppedHolder again(m_data);
    ASSERT_TRUE(again.stopped());
    defaults->setIntegerForKey("best", 3);
    defaults->setStringForKey("name", "x");
    LogCapture exitLog;
    WKUserDefault::purgeSharedUserDefault();
    const std::vector<std::string> lines = exitLog.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Wick: did not save the user defaults to " +
                                HostQuote::quoted(store(), HostQuote::kPathBytes) +
                                ": the lock of its folder is still held by process " + std::to_string(again.pid()) +
                                " (" + HostQuote::quoted(program_invocation_short_name) +
                                ") after 5 seconds; these values were not saved: \"best\", \"name\"");
    EXPECT_EQ(saved()["best"], WKUserDefaultValue::makeInteger(2));
}

// A lock that cannot be taken is a line and a refused save, never a save
// made unlocked.
TEST_F(UserDefaultSharingTest, ALockFileThatCannotBeUsedRefusesTheSave) {
    ASSERT_EQ(HostPaths::makeDirectories(m_data + HostFolderLock::kFileName + "/"), true);
    LogCapture log;
    WKUserDefault::sharedUserDefault()->setIntegerForKey("best", 1);
    WKUserDefault::sharedUserDefault()->flush();
    EXPECT_FALSE(exists(store()));
    EXPECT_EQ(log.lines(), std::vector<std::string>(
                               {"Wick: could not save the user defaults to " +
                                HostQuote::quoted(store(), HostQuote::kPathBytes) + ": the lock of its folder, " +
                                HostQuote::quoted(m_data + HostFolderLock::kFileName, HostQuote::kPathBytes) +
                                ", cannot be used (it is a folder, not a regular file), and a save is never made "
                                "unlocked"}));
}

// A file damaged between two saves of this program (another program's
// write cut short) is kept aside, the values it still gives are saved with
// this program's, and one line says so.
TEST_F(UserDefaultSharingTest, AFileDamagedBetweenTwoSavesIsKeptAsideAndItsValuesSurvive) {
    WKUserDefault* defaults = WKUserDefault::sharedUserDefault();
    defaults->setIntegerForKey("mine", 1);
    // Saved before the other starts, so that no line of meeting it comes
    // with the flush below on a busy machine.
    ASSERT_TRUE(defaults->flush());
    EXPECT_EQ(waitFor(startWriter([] {
                  WKUserDefault* theirs = WKUserDefault::sharedUserDefault();
                  for (const char* key : {"a", "b", "c", "d"}) {
                      theirs->setIntegerForKey(key, 4);
                  }
                  return true;
              })),
              0);
    const std::string whole = slurp(store());
    put(store(), whole.substr(0, whole.rfind("end ")));
    LogCapture log;
    defaults->setIntegerForKey("mine", 2);
    defaults->flush();
    EXPECT_EQ(slurp(store() + ".corrupt-1"), whole.substr(0, whole.rfind("end ")));
    WKUserDefaultFile::Values values = saved();
    EXPECT_EQ(values.size(), 5u);
    for (const char* key : {"a", "b", "c", "d"}) {
        EXPECT_EQ(values[key], WKUserDefaultValue::makeInteger(4)) << key;
    }
    EXPECT_EQ(values["mine"], WKUserDefaultValue::makeInteger(2));
    EXPECT_EQ(log.lines(), std::vector<std::string>(
                               {"Wick: user defaults in " + HostQuote::quoted(store(), HostQuote::kPathBytes) +
                                " are damaged when this program saved; the file is kept as " +
                                HostQuote::quoted(store() + ".corrupt-1", HostQuote::kPathBytes) +
                                " and the 5 values it could still give are saved with this program's"}));
}

// A 5, B 9, A 5 again: the last set is recorded though A's copy held 5
// already, the file keeps it and A reads what the file holds.
TEST_F(UserDefaultSharingTest, TheLastToSetKeepsItWhateverThisProgramsCopyHolds) {
    WKUserDefault* defaults = WKUserDefault::sharedUserDefault();
    defaults->setIntegerForKey("best", 5);
    EXPECT_EQ(waitFor(startWriter([] {
                  WKUserDefault::sharedUserDefault()->setIntegerForKey("best", 9);
                  return true;
              })),
              0);
    defaults->setIntegerForKey("best", 5);
    EXPECT_EQ(saved()["best"], WKUserDefaultValue::makeInteger(5));
    EXPECT_EQ(defaults->getIntegerForKey("best"), 5);
}

// Another program's text fills the file: this program's number is saved
// all the same, and its text that would pass the bound is refused with a
// line naming the other's value; no other program's value is dropped.
TEST_F(UserDefaultSharingTest, TheRefusalFallsOnTheValueThatMakesTheFileTooLarge) {
    WKUserDefault* defaults = WKUserDefault::sharedUserDefault();
    defaults->setIntegerForKey("best", 1);
    // This program's first save is made before the other starts: on a busy
    // machine it could otherwise meet the other's lock, and the line saying
    // so would come with the flush below.
    ASSERT_TRUE(defaults->flush());
    const size_t large = WKUserDefaultFile::kLargestText - 100;
    EXPECT_EQ(waitFor(startWriter([large] {
                  WKUserDefault::sharedUserDefault()->setStringForKey("blob", std::string(large, 'x'));
                  return true;
              })),
              0);
    {
        LogCapture quiet;
        defaults->setIntegerForKey("best", 2);
        defaults->flush();
        const std::vector<std::string>& said = quiet.lines();
        EXPECT_TRUE(said.empty()) << said.front();
    }
    LogCapture log;
    defaults->setStringForKey("name", std::string(1000, 'n'));
    defaults->flush();
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find("Wick: did not save the user defaults: the value of \"name\" (1000 bytes)"), 0u) << lines[0];
    EXPECT_NE(lines[0].find("the largest value in it, \"blob\" (" + std::to_string(large) +
                            " bytes), is another program's (the file was last saved by process "),
              std::string::npos)
        << lines[0];
    WKUserDefaultFile::Values values = saved();
    EXPECT_EQ(values["best"], WKUserDefaultValue::makeInteger(2));
    EXPECT_EQ(values["blob"].text.size(), large);
    EXPECT_EQ(values.count("name"), 0u);
    EXPECT_EQ(defaults->getStringForKey("name"), "");
}

// In a frame loop the sets of a frame are written once, at its end.
TEST_F(UserDefaultSharingTest, TheSetsOfAFrameAreWrittenOnceAtItsEnd) {
    WKUserDefault* defaults = WKUserDefault::sharedUserDefault();
    defaults->setIntegerForKey("best", 0);
    WKUserDefault::frameEnded();
    defaults->flush();
    struct stat before;
    ASSERT_EQ(stat(store().c_str(), &before), 0);
    for (int set = 1; set <= 1000; ++set) {
        defaults->setIntegerForKey("best", set);
    }
    struct stat during;
    ASSERT_EQ(stat(store().c_str(), &during), 0);
    EXPECT_EQ(during.st_ino, before.st_ino);
    WKUserDefault::frameEnded();
    defaults->flush();
    struct stat after;
    ASSERT_EQ(stat(store().c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(saved()["best"], WKUserDefaultValue::makeInteger(1000));
}

// flush() is true only once the file has the values. A lock another
// program frees within the bound is waited for; one held past it makes
// flush false with one line, said once however often flush is asked, and
// the value is not in the file; the end of the process waits through a
// lock freed within its wait and saves.
TEST_F(UserDefaultSharingTest, FlushIsTrueOnlyOnceTheFileHasTheValues) {
    WKUserDefault* defaults = WKUserDefault::sharedUserDefault();
    defaults->setIntegerForKey("best", 1);
    ASSERT_TRUE(defaults->flush());
    const auto releaseAfter = [](StoppedHolder* holder, int milliseconds) {
        return std::thread([holder, milliseconds] {
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
            holder->release();
        });
    };
    {
        // Freed within the bound.
        StoppedHolder holder(m_data);
        ASSERT_TRUE(holder.stopped());
        defaults->setIntegerForKey("best", 2);
        std::thread freer = releaseAfter(&holder, WKUserDefault::kFlushWaitMilliseconds / 4);
        LogCapture log;
        EXPECT_TRUE(defaults->flush());
        freer.join();
        EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
        WKUserDefaultFile::Values values;
        ASSERT_EQ(WKUserDefaultFile::read(store(), &values), WKUserDefaultFile::kWhole);
        EXPECT_EQ(values["best"], WKUserDefaultValue::makeInteger(2));
    }
    {
        // Held past it.
        StoppedHolder holder(m_data);
        ASSERT_TRUE(holder.stopped());
        defaults->setIntegerForKey("best", 3);
        LogCapture log;
        EXPECT_FALSE(defaults->flush());
        EXPECT_FALSE(defaults->flush());
        WKUserDefaultFile::Values values;
        ASSERT_EQ(WKUserDefaultFile::read(store(), &values), WKUserDefaultFile::kWhole);
        EXPECT_EQ(values["best"], WKUserDefaultValue::makeInteger(2));
        const std::string holderWords =
            "process " + std::to_string(holder.pid()) + " (" + HostQuote::quoted(program_invocation_short_name) + ")";
        const std::string line = "Wick: did not save the user defaults to " +
                                 HostQuote::quoted(store(), HostQuote::kPathBytes) + " within " +
                                 std::to_string(WKUserDefault::kFlushWaitMilliseconds / 1000) +
                                 " s: the lock of its folder is held by " + holderWords +
                                 "; the values wait and are saved once it is free";
        EXPECT_EQ(log.count(line), 1u) << ::testing::PrintToString(log.lines());
        EXPECT_EQ(log.count("did not save"), 1u) << ::testing::PrintToString(log.lines());
        holder.release();
        EXPECT_TRUE(defaults->flush());
        ASSERT_EQ(WKUserDefaultFile::read(store(), &values), WKUserDefaultFile::kWhole);
        EXPECT_EQ(values["best"], WKUserDefaultValue::makeInteger(3));
    }
    {
        // The end of the process, with the lock freed within its wait.
        StoppedHolder holder(m_data);
        ASSERT_TRUE(holder.stopped());
        defaults->setIntegerForKey("best", 4);
        std::thread freer = releaseAfter(&holder, WKUserDefault::kExitWaitMilliseconds / 2);
        LogCapture log;
        WKUserDefault::purgeSharedUserDefault();
        freer.join();
        EXPECT_EQ(log.count("were not saved"), 0u) << ::testing::PrintToString(log.lines());
        WKUserDefaultFile::Values values;
        ASSERT_EQ(WKUserDefaultFile::read(store(), &values), WKUserDefaultFile::kWhole);
        EXPECT_EQ(values["best"], WKUserDefaultValue::makeInteger(4));
    }
}

// A value set while the report of a save that read another program's file
// waits for the main thread keeps its newest value when the report is
// taken, whether or not its own save has landed by then.
TEST_F(UserDefaultSharingTest, AValueSetWhileASavesReportIsInFlightKeepsItsValue) {
    WKUserDefault* defaults = WKUserDefault::sharedUserDefault();
    defaults->setIntegerForKey("mine", 1);
    ASSERT_TRUE(defaults->flush());
    EXPECT_EQ(waitFor(startWriter([] {
                  WKUserDefault::sharedUserDefault()->setIntegerForKey("theirs", 9);
                  return WKUserDefault::sharedUserDefault()->flush();
              })),
              0);
    HostMainQueue::drain();
    // Saved by the store's thread, which reads the other program's file
    // and posts its values; nothing here takes them yet.
    defaults->setIntegerForKey("mine", 2);
    WKUserDefaultFile::Values values;
    for (int tries = 0; tries < 60000; ++tries) {
        if (WKUserDefaultFile::read(store(), &values) == WKUserDefaultFile::kWhole &&
            values["mine"] == WKUserDefaultValue::makeInteger(2) && HostMainQueue::pendingCount() > 0) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(HostMainQueue::pendingCount(), 0u) << "no report was posted";
    // Set and saved before the report is taken: the report must not bring
    // back the value it read.
    defaults->setIntegerForKey("mine", 3);
    defaults->setIntegerForKey("late", 4);
    for (int tries = 0; tries < 60000; ++tries) {
        if (WKUserDefaultFile::read(store(), &values) == WKUserDefaultFile::kWhole &&
            values["mine"] == WKUserDefaultValue::makeInteger(3) && values["late"] == WKUserDefaultValue::makeInteger(4)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    HostMainQueue::drain();
    EXPECT_EQ(defaults->getIntegerForKey("mine"), 3);
    EXPECT_EQ(defaults->getIntegerForKey("late"), 4);
    EXPECT_EQ(defaults->getIntegerForKey("theirs"), 9);
    values = saved();
    EXPECT_EQ(values["mine"], WKUserDefaultValue::makeInteger(3));
    EXPECT_EQ(values["late"], WKUserDefaultValue::makeInteger(4));
    EXPECT_EQ(values["theirs"], WKUserDefaultValue::makeInteger(9));
}
