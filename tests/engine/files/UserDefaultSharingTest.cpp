// The store shared by several processes on one data folder, and what it
// refuses to save. Every writer is a real process (fork) on real files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/files/WKUserDefault.h"
#include "engine/files/WKUserDefaultFile.h"
#include "engine/platform/host/HostQuote.h"
#include "tests/support/FilesTestEnv.h"
#include "tests/support/LogCapture.h"

using namespace wick;

namespace {

class UserDefaultSharingTest : public FilesTestEnv {
protected:
    std::string store() { return m_data + WKUserDefault::kStoreFileName; }

    WKUserDefaultFile::Values saved() {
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
                                std::to_string(large.size()) + " bytes) would make " +
                                HostQuote::quoted(store(), HostQuote::kPathBytes) + " larger than " +
                                std::to_string(WKUserDefaultFile::kLargestFile) +
                                " bytes, the most a saved data file may be; the value is dropped and the file is left "
                                "as it was");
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
    struct stat st;
    ASSERT_EQ(stat(m_data.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(store().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    for (mode_t mode : {0640u, 0600u, 0644u}) {
        ASSERT_EQ(chmod(store().c_str(), mode), 0);
        defaults->setIntegerForKey("best", static_cast<int>(mode));
        ASSERT_EQ(stat(store().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode);
    }
    EXPECT_FALSE(exists(m_cache));
    umask(umaskBefore);
}
