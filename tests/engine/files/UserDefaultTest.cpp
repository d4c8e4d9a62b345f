#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "tests/support/FilesTestEnv.h"
#include "tests/support/KeptVariable.h"
#include "tests/support/LogCapture.h"
#include "engine/files/WKUserDefault.h"
#include "engine/files/WKUserDefaultFile.h"

using namespace wick;

namespace {

class UserDefaultTest : public FilesTestEnv {
protected:
    WKUserDefault* ud() { return WKUserDefault::sharedUserDefault(); }
    std::string store() { return m_data + WKUserDefault::kStoreFileName; }
    std::string legacy() { return m_cache + WKUserDefault::kLegacyFileName; }
    void reload() { WKUserDefault::purgeSharedUserDefault(); }
    std::string aside(int number) { return store() + WKUserDefault::kAsideSuffix + "-" + std::to_string(number); }
    WKUserDefaultFile::Status fileStatus(WKUserDefaultFile::Values* values = nullptr, bool flushFirst = true) {
        // What the store's thread was handed is written first.
        if (flushFirst) {
            ud()->flush();
        }
        WKUserDefaultFile::Values scratch;
        return WKUserDefaultFile::read(store(), values ? values : &scratch);
    }
};

// While it lives, this thread checks file permissions as an ordinary user
// would: the effective capabilities that let root read and write past them
// are dropped (they stay permitted, so they come back after). Capabilities
// belong to the thread, and the user defaults run on it. For a user that is
// not root it changes nothing.
class PermissionsApply {
public:
    PermissionsApply() {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        m_ok = syscall(SYS_capget, &m_header, m_saved) == 0;
        __user_cap_data_struct dropped[2];
        std::memcpy(dropped, m_saved, sizeof(dropped));
        dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_ok = m_ok && syscall(SYS_capset, &m_header, dropped) == 0;
    }
    ~PermissionsApply() { syscall(SYS_capset, &m_header, m_saved); }
    bool ok() const { return m_ok; }

private:
    __user_cap_header_struct m_header;
    __user_cap_data_struct m_saved[2];
    bool m_ok = false;
};

TEST_F(UserDefaultTest, TypedValuesDefaultsAndConversions) {
    EXPECT_FALSE(ud()->getBoolForKey("absent"));
    EXPECT_TRUE(ud()->getBoolForKey("absent", true));
    EXPECT_EQ(ud()->getIntegerForKey("absent"), 0);
    EXPECT_EQ(ud()->getIntegerForKey("absent", 42), 42);
    EXPECT_EQ(ud()->getStringForKey("absent"), "");
    EXPECT_EQ(ud()->getStringForKey("absent", "dflt"), "dflt");
    EXPECT_EQ(ud()->getIntegerForKey(nullptr, 9), 9);
    ud()->setIntegerForKey(nullptr, 1);
    EXPECT_FALSE(exists(store()));  // nothing stored, nothing written

    ud()->setBoolForKey("flag", true);
    ud()->setIntegerForKey("shells", -2147483647 - 1);
    ud()->setStringForKey("name", "a b\n%c\xC3\xA9");
    ud()->setStringForKey("count", "  +42 ");
    EXPECT_EQ(fileStatus(), WKUserDefaultFile::kWhole);

    reload();
    EXPECT_TRUE(ud()->getBoolForKey("flag"));
    EXPECT_EQ(ud()->getIntegerForKey("shells"), -2147483647 - 1);
    EXPECT_EQ(ud()->getStringForKey("name"), "a b\n%c\xC3\xA9");
    // Reading with another type converts.
    EXPECT_EQ(ud()->getIntegerForKey("flag"), 1);
    EXPECT_EQ(ud()->getStringForKey("flag"), "1");
    EXPECT_TRUE(ud()->getBoolForKey("shells"));
    EXPECT_EQ(ud()->getStringForKey("shells"), "-2147483648");
    EXPECT_EQ(ud()->getIntegerForKey("count"), 42);
    EXPECT_FALSE(ud()->getBoolForKey("name"));
    // Text to bool skips white space, one sign and leading zeros.
    const std::pair<const char*, bool> texts[] = {{"Yes", true},  {"007", true},   {" +0t", true},
                                                  {"00", false},  {"-000", false}, {"no", false}};
    for (const auto& t : texts) {
        ud()->setStringForKey("text", t.first);
        EXPECT_EQ(ud()->getBoolForKey("text"), t.second) << t.first;
    }
}

// A text read as a number gives the number when it is a whole one, else
// the caller's default, said once per key; a set with an empty key is
// refused, said once, and never reaches the file.
TEST_F(UserDefaultTest, TextReadAsANumberAndEmptyKeysAreSaidOnce) {
    struct Case {
        const char* key;
        const char* text;
        int reads;
    };
    const Case cases[] = {{"textWord", "many", 7}, {"textTail", "+42abc", 7}, {"textWhole", " 12 ", 12},
                          {"textNegative", "-5", -5}, {"textEmpty", "", 7}};
    for (const Case& c : cases) {
        ud()->setStringForKey(c.key, c.text);
    }
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        for (const Case& c : cases) {
            EXPECT_EQ(ud()->getIntegerForKey(c.key, 7), c.reads) << c.key;
        }
        ud()->setIntegerForKey("", 5);
    }
    EXPECT_EQ(log.countExactly("WKUserDefault: the key \"textWord\" holds the text \"many\", which is not a whole "
                               "number: it reads as the default 7"),
              1);
    EXPECT_EQ(log.count("\"textTail\" holds the text \"+42abc\""), 1u);
    EXPECT_EQ(log.count("\"textEmpty\" holds the text"), 1u);
    EXPECT_EQ(log.countExactly("WKUserDefault::setIntegerForKey: an empty key is refused; nothing is set"), 1);
    EXPECT_EQ(log.lines().size(), 4u) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(ud()->getIntegerForKey("", -1), -1);
    EXPECT_TRUE(ud()->flush());
    WKUserDefaultFile::Values values;
    ASSERT_EQ(WKUserDefaultFile::read(store(), &values), WKUserDefaultFile::kWhole);
    EXPECT_EQ(values.count(""), 0u);
    EXPECT_EQ(values.size(), 5u);
}

// Text that is not UTF-8, as a value or a key, is refused and named once
// per key: what was saved stays as it was, in memory and in the file.
TEST_F(UserDefaultTest, TextThatIsNotUTF8IsRefusedAndNamedOnce) {
    ud()->setStringForKey("name", "Zo\xc3\xab");
    ASSERT_TRUE(ud()->flush());
    LogCapture log;
    for (int i = 0; i < 2; ++i) {
        ud()->setStringForKey("name", "Zo\xc3");
        ud()->setStringForKey("name", std::string("a\xff\0b", 4));
        ud()->setStringForKey("bad\xed\xa0\x80key", "x");
        ud()->setIntegerForKey("score\x80", 3);
    }
    EXPECT_EQ(ud()->getStringForKey("name"), "Zo\xc3\xab");
    EXPECT_EQ(log.countExactly("WKUserDefault::setStringForKey: the value for the key \"name\" is not UTF-8 text (byte 2 "
                               "is not); nothing is set and the key keeps what it had"),
              1)
        << (log.lines().empty() ? "" : log.lines()[0]);
    EXPECT_EQ(log.count("WKUserDefault::setStringForKey: the key \"bad"), 1u);
    EXPECT_EQ(log.count("WKUserDefault::setIntegerForKey: the key \"score"), 1u);
    EXPECT_EQ(log.lines().size(), 3u) << "each key named once";
    ASSERT_TRUE(ud()->flush());
    reload();
    EXPECT_EQ(ud()->getStringForKey("name"), "Zo\xc3\xab");
    EXPECT_EQ(ud()->getIntegerForKey("score\x80", -1), -1);
}

TEST_F(UserDefaultTest, ValuesSurviveAnotherProcess) {
    ud()->setIntegerForKey("before", 1);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        WKUserDefault::sharedUserDefault()->setIntegerForKey("CollectedShells", 120);
        WKUserDefault::sharedUserDefault()->setStringForKey("who", "child");
        // _exit runs no exit handler: the child waits for its save.
        WKUserDefault::sharedUserDefault()->flush();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    reload();
    EXPECT_EQ(ud()->getIntegerForKey("CollectedShells"), 120);
    EXPECT_EQ(ud()->getStringForKey("who"), "child");
    EXPECT_EQ(ud()->getIntegerForKey("before"), 1);
}

// A child writes without pause; it is killed right after a write it has
// reported, or at a random point of a write cycle (timed from the cycle
// before). The file must always read back whole.
TEST_F(UserDefaultTest, KilledWriterLeavesAWholeFile) {
    ud()->setIntegerForKey("counter", 0);
    std::mt19937 rng(20240607);
    const std::string padding(512 * 1024, 'p');
    int lastSeen = 0;
    // Every round, however busy the machine: a deadline on the wall would
    // leave the rounds untried where they are slow.
    for (int round = 0; round < 16; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            WKUserDefault* child = WKUserDefault::sharedUserDefault();
            for (int i = lastSeen + 1;; ++i) {
                child->setStringForKey("payload", padding + std::to_string(i));
                child->setIntegerForKey("counter", i);
                // Told it is saved.
                child->flush();
                if (write(fds[1], &i, sizeof(i)) != sizeof(i)) {
                    _exit(1);
                }
            }
        }
        close(fds[1]);
        auto nextAck = [&](int* value) {
            return read(fds[0], value, sizeof(*value)) == static_cast<ssize_t>(sizeof(*value));
        };
        bool afterFlush = round % 2 == 0;
        int acknowledged = 0;
        ASSERT_TRUE(nextAck(&acknowledged));
        if (afterFlush) {
            for (int skip = static_cast<int>(rng() % 3); skip > 0; --skip) {
                ASSERT_TRUE(nextAck(&acknowledged));
            }
        } else {
            auto start = std::chrono::steady_clock::now();
            ASSERT_TRUE(nextAck(&acknowledged));
            auto cycle = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now() - start).count();
            usleep(static_cast<useconds_t>(rng() % (cycle + 1)));
        }
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        close(fds[0]);

        WKUserDefaultFile::Values values;
        ASSERT_EQ(fileStatus(&values), WKUserDefaultFile::kWhole) << "round " << round;
        int counter = values["counter"].integer;
        EXPECT_GE(counter, afterFlush ? acknowledged : lastSeen) << "round " << round;
        // The payload is written first, so it is the counter's or one ahead.
        std::string payload = values["payload"].text;
        if (counter > 0 || !payload.empty()) {
            int payloadNumber = std::stoi(payload.substr(padding.size()));
            EXPECT_TRUE(payloadNumber == counter || payloadNumber == counter + 1) << payloadNumber;
        }
        lastSeen = counter;
    }
    reload();
    EXPECT_EQ(ud()->getIntegerForKey("counter"), lastSeen);
    EXPECT_FALSE(exists(aside(1)));
}

TEST_F(UserDefaultTest, DamagedFileFallsBackAndIsKeptAside) {
    ud()->setIntegerForKey("a", 1);
    ud()->setIntegerForKey("b", 2);
    ud()->setIntegerForKey("c", 3);
    reload();
    std::string whole = slurp(store());

    struct Case {
        const char* what;
        std::string contents;
        int a, b, c;  // -1: the caller's default
    };
    size_t bLine = whole.find("i b ");
    std::string badChecksum = whole;
    char& digit = badChecksum[badChecksum.size() - 2];
    digit = digit == '0' ? '1' : '0';
    const Case cases[] = {
        {"garbage", "\x01\x02 not a defaults file", -1, -1, -1},
        {"empty", "", -1, -1, -1},
        {"cut in the middle", whole.substr(0, bLine + 3), 1, -1, -1},
        {"no end line", whole.substr(0, whole.find("end ")), 1, 2, 3},
        {"bad checksum", badChecksum, 1, 2, 3},
        {"bad number", whole.substr(0, bLine) + "i b 2x\n" + whole.substr(whole.find('\n', bLine) + 1), 1, -1, -1},
    };
    for (const Case& c : cases) {
        reload();
        put(store(), c.contents);
        for (int n = 1; n <= 6; ++n) {
            unlink(aside(n).c_str());
        }
        EXPECT_EQ(ud()->getIntegerForKey("a", -1), c.a) << c.what;
        EXPECT_EQ(ud()->getIntegerForKey("b", -1), c.b) << c.what;
        EXPECT_EQ(ud()->getIntegerForKey("c", -1), c.c) << c.what;
        EXPECT_EQ(slurp(aside(1)), c.contents) << c.what;
        EXPECT_EQ(fileStatus(), WKUserDefaultFile::kWhole) << c.what;
    }
}

// Values set between beginUpdates and endUpdates reach the file together:
// a flush inside the pair, at any depth, saves nothing and says why once;
// the one after the outermost endUpdates saves them all.
TEST_F(UserDefaultTest, AFlushInsideUpdatesSavesNothingUntilTheyEnd) {
    ud()->setIntegerForKey("before", 1);
    ASSERT_TRUE(ud()->flush());
    LogCapture log;
    for (int depth = 1; depth <= 2; ++depth) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        for (int d = 0; d < depth; ++d) {
            ud()->beginUpdates();
        }
        const std::string first = "first" + std::to_string(depth);
        const std::string second = "second" + std::to_string(depth);
        ud()->setIntegerForKey(first.c_str(), depth);
        EXPECT_FALSE(ud()->flush());
        ud()->setIntegerForKey(second.c_str(), depth);
        EXPECT_FALSE(ud()->flush());
        WKUserDefaultFile::Values values;
        EXPECT_EQ(fileStatus(&values, false), WKUserDefaultFile::kWhole);
        EXPECT_EQ(values.count(first) + values.count(second), 0u) << "saved inside the pair";
        for (int d = 0; d < depth; ++d) {
            ud()->endUpdates();
        }
        EXPECT_TRUE(ud()->flush());
        EXPECT_EQ(fileStatus(&values, false), WKUserDefaultFile::kWhole);
        EXPECT_EQ(values[first].integer, depth);
        EXPECT_EQ(values[second].integer, depth);
    }
    EXPECT_EQ(log.count("flush was called between beginUpdates and endUpdates"), 2u)
        << ::testing::PrintToString(log.lines());
}

// A damaged file's values are newer than those of the copy kept before
// it: the copy fills in only what the damaged file lost.
TEST_F(UserDefaultTest, AKeptCopyFillsInOnlyWhatTheDamagedFileLost) {
    ud()->setIntegerForKey("a", 1);
    ud()->setIntegerForKey("b", 2);
    ud()->setIntegerForKey("c", 3);
    reload();
    put(aside(1), slurp(store()));
    ud()->setIntegerForKey("a", 10);
    reload();
    const std::string whole = slurp(store());
    // Cut inside b's line: a (10) is all the file still gives.
    put(store(), whole.substr(0, whole.find("i b ") + 3));
    LogCapture log;
    EXPECT_EQ(ud()->getIntegerForKey("a", -1), 10);
    EXPECT_EQ(ud()->getIntegerForKey("b", -1), 2);
    EXPECT_EQ(ud()->getIntegerForKey("c", -1), 3);
    EXPECT_EQ(log.count("the game starts with the 1 values it could read and 2 more from the kept copy"), 1u);
    EXPECT_EQ(fileStatus(), WKUserDefaultFile::kWhole);
}

// Every damaged file gets its own kept copy; past the bound the oldest go
// first, each with a log line. A copy kept by older builds under the bare
// suffix counts as the oldest.
TEST_F(UserDefaultTest, EachDamagedFileIsKeptUnderItsOwnNumber) {
    const std::string unnumbered = store() + WKUserDefault::kAsideSuffix;
    put(unnumbered, "kept by an older build");
    LogCapture log;
    const int damaged = static_cast<int>(WKUserDefault::kKeptAside) + 2;
    for (int i = 1; i <= damaged; ++i) {
        reload();
        put(store(), "damaged " + std::to_string(i));
        EXPECT_EQ(ud()->getIntegerForKey("a", -1), -1);
        EXPECT_EQ(fileStatus(), WKUserDefaultFile::kWhole) << i;
    }
    EXPECT_FALSE(exists(unnumbered));
    for (int i = 1; i <= damaged; ++i) {
        const bool kept = i > damaged - static_cast<int>(WKUserDefault::kKeptAside);
        EXPECT_EQ(exists(aside(i)), kept) << i;
        if (kept) {
            EXPECT_EQ(slurp(aside(i)), "damaged " + std::to_string(i));
        }
    }
    EXPECT_EQ(log.count("are damaged; the file is kept as \"" + m_data), static_cast<size_t>(damaged));
    for (const std::string& removed : {unnumbered, aside(1), aside(2)}) {
        EXPECT_EQ(log.count("removed 1 of the oldest kept copies of the user defaults (at most 5 are kept), from \"" +
                            removed + "\""),
                  1u)
            << removed;
    }
    EXPECT_EQ(log.count("removed "), 3u);
}

// A file the game's user may not read is there all the same: it is moved
// aside (renaming needs only the folder) and never saved over; when it
// cannot be moved either, nothing is saved. Run with root's permission
// bypass dropped, so it denies reading as root too.
TEST_F(UserDefaultTest, UnreadableFileIsKeptAsideNeverSavedOver) {
    for (int i = 0; i < 11; ++i) {
        ud()->setIntegerForKey(("progress" + std::to_string(i)).c_str(), 100 + i);
    }
    reload();
    const std::string saved = slurp(store());
    ASSERT_EQ(chmod(store().c_str(), 0200), 0);
    const std::string denied = std::string("cannot be read (") + std::strerror(EACCES) + ")";

    {
        PermissionsApply permissions;
        ASSERT_TRUE(permissions.ok());
        const int fd = open(store().c_str(), O_RDONLY);
        ASSERT_EQ(fd, -1) << "the file can still be read: the test would prove nothing";
        ASSERT_EQ(errno, EACCES);

        // The folder is not writable either: the file stays and nothing
        // writes over it.
        ASSERT_EQ(chmod(m_data.c_str(), 0555), 0);
        LogCapture stuck;
        EXPECT_EQ(ud()->getIntegerForKey("progress3", -1), -1);
        ud()->setIntegerForKey("CollectedShells", 5);
        ud()->flush();
        reload();
        ASSERT_EQ(chmod(m_data.c_str(), 0755), 0);
        EXPECT_EQ(stuck.count("\"" + store() + "\" " + denied + " and no copy of the file can be kept aside"), 1u);
        EXPECT_EQ(stuck.lines().size(), 1u);
        EXPECT_FALSE(exists(aside(1)));

        // The folder is writable: the file goes aside, the game starts
        // empty and saves as usual.
        LogCapture log;
        EXPECT_EQ(ud()->getIntegerForKey("progress3", -1), -1);
        ud()->setIntegerForKey("CollectedShells", 5);
        reload();
        EXPECT_EQ(log.count("\"" + store() + "\" " + denied + "; the file is kept as \"" + aside(1) + "\""), 1u);
        EXPECT_EQ(log.lines().size(), 1u);
    }
    ASSERT_EQ(chmod(aside(1).c_str(), 0600), 0);
    EXPECT_EQ(slurp(aside(1)), saved);
    WKUserDefaultFile::Values values;
    EXPECT_EQ(fileStatus(&values), WKUserDefaultFile::kWhole);
    EXPECT_EQ(values.size(), 1u);
    EXPECT_EQ(values["CollectedShells"].integer, 5);
}

// In a folder the game may write but not list (mode 0300), the kept copies
// cannot be seen: the damaged file still never lands on one of them, it
// takes the first number nobody has. Run with root's permission bypass
// dropped, so the folder cannot be listed as root either.
TEST_F(UserDefaultTest, AFolderThatCannotBeListedLosesNoKeptCopy) {
    put(aside(1), "kept first");
    put(aside(2), "kept second");
    put(store(), "damaged third");
    LogCapture log;
    {
        PermissionsApply permissions;
        ASSERT_TRUE(permissions.ok());
        ASSERT_EQ(chmod(m_data.c_str(), 0300), 0);
        DIR* listing = opendir(m_data.c_str());
        const bool listable = listing != nullptr;
        if (listing) {
            closedir(listing);
        }
        EXPECT_EQ(ud()->getIntegerForKey("a", -1), -1);
        ud()->setIntegerForKey("a", 7);
        reload();
        ASSERT_EQ(chmod(m_data.c_str(), 0755), 0);
        ASSERT_FALSE(listable) << "the folder can still be listed: the test would prove nothing";
    }
    EXPECT_EQ(slurp(aside(1)), "kept first");
    EXPECT_EQ(slurp(aside(2)), "kept second");
    EXPECT_EQ(slurp(aside(3)), "damaged third");
    EXPECT_EQ(log.count("are damaged; the file is kept as \"" + aside(3) + "\""), 1u);
    EXPECT_EQ(ud()->getIntegerForKey("a", -1), 7);
}

// A save that fails leaves the old file whole and is said in one log line
// naming the file and the system's reason, however many saves fail in a
// row; flush writes again once the disk allows it, and the next failure is
// said again. The disk refuses through a folder that cannot be written
// (root's permission bypass dropped) and through a bound on the file size,
// as a full disk would.
TEST_F(UserDefaultTest, AFailedSaveSaysWhyOnceAndIsRetriedByFlush) {
    const struct {
        const char* name;
        int error;
    } cases[] = {{"read-only folder", EACCES}, {"file size bound", EFBIG}};
    // The file is larger than the bound; the log (captured in a file) stays
    // within it.
    ud()->setStringForKey("padding", std::string(4096, 'p'));
    ud()->flush();
    int value = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ud()->setIntegerForKey("x", ++value);
        ud()->flush();
        const int saved = value;
        LogCapture log;
        {
            PermissionsApply permissions;
            ASSERT_TRUE(permissions.ok());
            struct rlimit before = {};
            ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
            void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
            if (c.error == EACCES) {
                ASSERT_EQ(chmod(m_data.c_str(), 0555), 0);
            } else {
                const struct rlimit bound = {2048, before.rlim_max};
                ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &bound), 0);
            }
            // The store's thread is made anew, with this thread's
            // permissions.
            reload();
            ud()->setIntegerForKey("x", ++value);
            ud()->setIntegerForKey("x", ++value);
            ud()->flush();
            chmod(m_data.c_str(), 0755);
            setrlimit(RLIMIT_FSIZE, &before);
            signal(SIGXFSZ, previous);
        }
        EXPECT_EQ(ud()->getIntegerForKey("x"), value);
        WKUserDefaultFile::Values values;
        EXPECT_EQ(fileStatus(&values, false), WKUserDefaultFile::kWhole);
        EXPECT_EQ(values["x"].integer, saved);  // the old file is untouched
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.countExactly("could not save the user defaults to \"" + store() + "\": " +
                                   std::strerror(c.error)),
                  1)
            << (log.lines().empty() ? "" : log.lines()[0]);
        ud()->flush();
        EXPECT_EQ(fileStatus(&values), WKUserDefaultFile::kWhole);
        EXPECT_EQ(values["x"].integer, value);
    }
    // No temporary is left behind by the failed saves.
    DIR* folder = opendir(m_data.c_str());
    ASSERT_NE(folder, nullptr);
    while (const dirent* entry = readdir(folder)) {
        EXPECT_EQ(std::string(entry->d_name).find(".tmp"), std::string::npos) << entry->d_name;
    }
    closedir(folder);
}

TEST_F(UserDefaultTest, LegacyFileMigratesOnce) {
    put(legacy(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaultRoot>"
                  "<CollectedShells>120</CollectedShells><isFirstLaunch>TRUE</isFirstLaunch>"
                  "<soundOn>true</soundOn><name>Wick &amp; co</name><blank></blank>"
                  "<RecordDistance>99</RecordDistance></userDefaultRoot>\n");
    ud()->setIntegerForKey("blank", 5);

    EXPECT_EQ(ud()->getIntegerForKey("CollectedShells"), 120);
    EXPECT_EQ(slurp(legacy()).find("CollectedShells"), std::string::npos);
    EXPECT_FALSE(ud()->getBoolForKey("isFirstLaunch", true));  // only "true" is true
    EXPECT_TRUE(ud()->getBoolForKey("soundOn"));
    EXPECT_EQ(ud()->getStringForKey("name"), "Wick & co");
    EXPECT_EQ(ud()->getIntegerForKey("blank", 7), 5);  // an empty element is dropped
    // Setting a key still in the legacy file removes it there first.
    ud()->setIntegerForKey("RecordDistance", 3);
    EXPECT_EQ(slurp(legacy()).find("RecordDistance"), std::string::npos);

    // Empty now: the next access deletes the file.
    EXPECT_TRUE(exists(legacy()));
    EXPECT_EQ(ud()->getIntegerForKey("RecordDistance"), 3);
    EXPECT_FALSE(exists(legacy()));
    EXPECT_EQ(ud()->getIntegerForKey("CollectedShells"), 120);

    // The moved values live in the store, and a later change sticks.
    ud()->setIntegerForKey("CollectedShells", 10);
    reload();
    EXPECT_EQ(ud()->getIntegerForKey("CollectedShells"), 10);
    EXPECT_TRUE(ud()->getBoolForKey("soundOn"));
}

// The legacy file is parsed once and kept: moving its keys one by one saves
// the store and rewrites the file once an eighth of what is left has moved,
// not at every key, and a key moved in memory only is still in the file.
TEST_F(UserDefaultTest, LegacyFileIsParsedOnceAndRewrittenNowAndThen) {
    std::string text = "<root>";
    for (int i = 0; i < 64; ++i) {
        text += "<k" + std::to_string(i) + ">" + std::to_string(i * 3) + "</k" + std::to_string(i) + ">";
    }
    put(legacy(), text + "</root>");
    EXPECT_EQ(ud()->getIntegerForKey("k0"), 0);
    EXPECT_EQ(slurp(legacy()), text + "</root>");
    EXPECT_FALSE(exists(store()));
    for (int i = 1; i < 8; ++i) {
        EXPECT_EQ(ud()->getIntegerForKey(("k" + std::to_string(i)).c_str()), i * 3);
    }
    // The eighth: both files now agree.
    WKUserDefaultFile::Values values;
    ASSERT_EQ(fileStatus(&values), WKUserDefaultFile::kWhole);
    EXPECT_EQ(values.size(), 8u);
    EXPECT_EQ(values["k7"].integer, 21);
    EXPECT_EQ(slurp(legacy()).find("<k7>"), std::string::npos);
    EXPECT_NE(slurp(legacy()).find("<k8>"), std::string::npos);

    // Not read again: a change on the disk is not seen by this instance.
    put(legacy(), "<root><k8>999</k8></root>");
    EXPECT_EQ(ud()->getIntegerForKey("k8"), 24);
    for (int i = 9; i < 64; ++i) {
        EXPECT_EQ(ud()->getStringForKey(("k" + std::to_string(i)).c_str()), std::to_string(i * 3));
    }
    reload();
    EXPECT_EQ(ud()->getIntegerForKey("k63"), 189);
    EXPECT_FALSE(exists(legacy()));
    ASSERT_EQ(fileStatus(&values), WKUserDefaultFile::kWhole);
    EXPECT_EQ(values.size(), 64u);
}

TEST_F(UserDefaultTest, InterruptedMoveKeepsTheStoreValue) {
    // A key in both places: the store was written first, so it is newer.
    ud()->setIntegerForKey("CollectedShells", 300);
    put(legacy(), "<root><CollectedShells>120</CollectedShells><other>1</other></root>");
    EXPECT_EQ(ud()->getIntegerForKey("CollectedShells"), 300);
    EXPECT_EQ(slurp(legacy()).find("CollectedShells"), std::string::npos);

    // An unreadable legacy file is left alone and the store answers.
    put(legacy(), "<root><CollectedShells>1</Collected");
    EXPECT_EQ(ud()->getIntegerForKey("CollectedShells"), 300);
    EXPECT_EQ(slurp(legacy()), "<root><CollectedShells>1</Collected");
}

// A legacy file that is not XML is said in one line naming it and why,
// however many keys are read, and keeps its values.
TEST_F(UserDefaultTest, ALegacyFileThatDoesNotParseIsOneLineNamingItAndWhy) {
    put(legacy(), "<root>\n<CollectedShells>1</Collected");
    LogCapture log;
    EXPECT_EQ(ud()->getIntegerForKey("CollectedShells", 7), 7);
    EXPECT_FALSE(ud()->getBoolForKey("soundOn"));
    EXPECT_EQ(ud()->getStringForKey("name", "n"), "n");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.countExactly("the legacy user defaults in \"" + legacy() +
                               "\" cannot be read: not XML (XML_ERROR_PARSING_ELEMENT at line 2); their values "
                               "stay in it, unread"),
              1)
        << log.lines()[0];
    EXPECT_EQ(slurp(legacy()), "<root>\n<CollectedShells>1</Collected");
}

// Without a data folder (no HOME, or a relative one, nor WICK_DATA_DIR or
// XDG_DATA_HOME) nothing is written, not in the working folder either, and
// one line says why; the values still answer for the run. Nor is a legacy
// file of the working folder read.
TEST_F(UserDefaultTest, WithoutADataFolderNothingIsWrittenAndOneLineSaysWhy) {
    KeptVariable home("HOME");
    KeptVariable data("XDG_DATA_HOME");
    KeptVariable cache("XDG_CACHE_HOME");
    const struct {
        const char* home;
        const char* why;
    } cases[] = {{nullptr, "HOME is not set"},
                 {"players/me", "HOME is \"players/me\", a relative path, not a folder's full path"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        for (const char* name : {"HOME", "WICK_DATA_DIR", "WICK_CACHE_DIR", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            unsetenv(name);
        }
        if (c.home) {
            setenv("HOME", c.home, 1);
        }
        const std::string work = m_dir.path() + "work/";
        put(work + WKUserDefault::kLegacyFileName, "<root><HighScore>99</HighScore></root>");
        char previous[PATH_MAX];
        ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
        ASSERT_EQ(chdir(work.c_str()), 0);
        reload();
        LogCapture log;
        EXPECT_EQ(ud()->getIntegerForKey("HighScore"), 0);
        ud()->setIntegerForKey("HighScore", 4200);
        ud()->setStringForKey("name", "me");
        EXPECT_FALSE(ud()->flush());
        EXPECT_EQ(ud()->getIntegerForKey("HighScore"), 4200);
        EXPECT_EQ(ud()->getStoreFilePath(), "");
        EXPECT_EQ(WKUserDefault::getXMLFilePath(), "");
        reload();
        ASSERT_EQ(chdir(previous), 0);
        EXPECT_FALSE(exists(work + WKUserDefault::kStoreFileName));
        EXPECT_FALSE(exists(work + "players"));
        EXPECT_EQ(slurp(work + WKUserDefault::kLegacyFileName), "<root><HighScore>99</HighScore></root>");
        EXPECT_EQ(log.countExactly("the user defaults have no folder (" + std::string(c.why) +
                                   ", nor is WICK_DATA_DIR or XDG_DATA_HOME set): nothing is saved"),
                  1);
        EXPECT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.lines());
    }
}

// A data folder removed while the game runs is made again by the next
// save: the progress made since is kept.
TEST_F(UserDefaultTest, ARemovedDataFolderIsMadeAgainByTheNextSave) {
    ud()->setIntegerForKey("before", 1);
    ud()->flush();
    ASSERT_EQ(std::system(("rm -rf '" + m_data + "'").c_str()), 0);
    ASSERT_FALSE(exists(m_data));
    LogCapture log;
    ud()->setIntegerForKey("after", 2);
    WKUserDefaultFile::Values values;
    ASSERT_EQ(fileStatus(&values), WKUserDefaultFile::kWhole);
    EXPECT_EQ(values["before"].integer, 1);
    EXPECT_EQ(values["after"].integer, 2);
    EXPECT_TRUE(log.lines().empty());
}

// A saved-data file larger than the bound (a sparse one: no disk is
// spent) is never read into memory: it is kept aside whole, as damaged,
// with a line saying why, and the game starts afresh. A legacy file too.
TEST_F(UserDefaultTest, AFileOverTheBoundIsKeptAsideWhole) {
    const off_t huge = 8ll * 1024 * 1024 * 1024;
    HostPaths::makeDirectories(m_data);
    HostPaths::makeDirectories(m_cache);
    for (const std::string& file : {store(), legacy()}) {
        put(file, "wick-user-defaults 1\n");
        ASSERT_EQ(truncate(file.c_str(), huge), 0);
    }
    reload();
    LogCapture log;
    EXPECT_EQ(ud()->getIntegerForKey("CollectedShells", 5), 5);
    EXPECT_EQ(ud()->getIntegerForKey("RecordDistance", 6), 6);
    struct stat st;
    for (const std::string& file : {store(), legacy()}) {
        SCOPED_TRACE(file);
        const std::string kept = file + WKUserDefault::kAsideSuffix + "-1";
        ASSERT_EQ(stat(kept.c_str(), &st), 0);
        EXPECT_EQ(st.st_size, huge);
    }
    EXPECT_EQ(fileStatus(), WKUserDefaultFile::kWhole);
    EXPECT_FALSE(exists(legacy()));
    const std::string bound = std::to_string(WKUserDefaultFile::kLargestFile);
    EXPECT_EQ(log.countExactly("user defaults in \"" + store() + "\" are more than " + bound +
                               " bytes, the most a saved data file may be; the file is kept as \"" + aside(1) +
                               "\" and the game starts with the 0 values it could read"),
              1);
    EXPECT_EQ(log.countExactly("the legacy user defaults in \"" + legacy() + "\" are more than " + bound +
                               " bytes, the most a saved data file may be; the file is kept as \"" + legacy() +
                               WKUserDefault::kAsideSuffix + "-1\" and its values are not moved into the store"),
              1);
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(UserDefaultTest, FileParserSurvivesMangledInput) {
    WKUserDefaultFile::Values values;
    values["k"] = WKUserDefaultValue::makeString("v\n%");
    values["n"] = WKUserDefaultValue::makeInteger(-5);
    values["b"] = WKUserDefaultValue::makeBool(true);
    values[""] = WKUserDefaultValue::makeString("");  // the shortest record
    std::string whole = WKUserDefaultFile::serialize(values);
    WKUserDefaultFile::Values back;
    ASSERT_EQ(WKUserDefaultFile::parse(whole.data(), whole.size(), &back), WKUserDefaultFile::kWhole);
    EXPECT_EQ(back.size(), 4u);
    EXPECT_TRUE(back["k"] == values["k"]);
    EXPECT_TRUE(back[""] == values[""]);

    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        std::string mangled = whole;
        if (i % 3 == 0) {
            mangled.resize(rng() % (whole.size() + 1));
        } else {
            for (int flips = 1 + rng() % 3; flips > 0; --flips) {
                mangled[rng() % mangled.size()] = static_cast<char>(rng());
            }
        }
        WKUserDefaultFile::Status status = WKUserDefaultFile::parse(mangled.data(), mangled.size(), &back);
        if (mangled != whole) {
            EXPECT_EQ(status, WKUserDefaultFile::kDamaged) << i;
        }
    }
}

}  // namespace
