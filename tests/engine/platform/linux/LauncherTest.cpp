#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/director/WKDirector.h"
#include "engine/director/WKScheduler.h"
#include "engine/files/WKUserDefault.h"
#include "engine/files/WKUserDefaultFile.h"
#include "engine/platform/WKImage.h"
#include "engine/platform/host/time/HostClock.h"
#include "engine/platform/host/events/HostEvents.h"
#include "engine/platform/host/files/HostFiles.h"
#include "engine/platform/host/files/HostFolderLock.h"
#include "engine/platform/host/files/HostPaths.h"
#include "engine/platform/host/files/HostQuote.h"
#include "engine/platform/host/files/HostRunningCopy.h"
#include "engine/platform/host/headless/HeadlessQuitSignals.h"
#include "engine/platform/linux/WKDirectorCaller.h"
#include "engine/platform/linux/WKLauncher.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/GLTestHost.h"
#include "tests/support/KeptVariable.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TapMenuApp.h"
#include "tests/support/TempDir.h"

using namespace wick;

namespace {

// argv for the parser: the program name, then the given arguments.
bool parse(WKLauncher& launcher, std::vector<std::string> args) {
    args.insert(args.begin(), "launcher-test");
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(&a[0]);
    }
    return launcher.parseArguments(static_cast<int>(argv.size()), argv.data());
}

// While it lives, the launcher's program keeps its saved data and cache
// below the test's folder, as $XDG_DATA_HOME/<program> and
// $XDG_CACHE_HOME/<program>; the variables are put back when it goes.
class FoldersUnder {
public:
    explicit FoldersUnder(const TempDir& dir) {
        unsetenv("WICK_DATA_DIR");
        unsetenv("WICK_CACHE_DIR");
        setenv("XDG_DATA_HOME", dir.file("share").c_str(), 1);
        setenv("XDG_CACHE_HOME", dir.file("cache").c_str(), 1);
    }

private:
    KeptVariable m_dataHome{"XDG_DATA_HOME"};
    KeptVariable m_cacheHome{"XDG_CACHE_HOME"};
    KeptVariable m_data{"WICK_DATA_DIR"};
    KeptVariable m_cache{"WICK_CACHE_DIR"};
};

// Every run starts with no frame driver and a fresh director; the launcher
// ends both itself.
class LauncherRun : public ::testing::Test {
protected:
    void SetUp() override {
        WKDirectorCaller::destroy();
        wkTestGLHost();
        wktest::purgeDirector();
    }
    void TearDown() override {
        WKDirectorCaller::destroy();
        HostClock::setCurrent(nullptr);
    }
};

}  // namespace

TEST(Launcher, ParsesTheSharedOptions) {
    WKLauncher launcher("launcher-test");
    launcher.options().frames = 60;
    ASSERT_TRUE(parse(launcher, {}));
    EXPECT_EQ(launcher.options().mode, WKLaunchOptions::kModeAuto);
    EXPECT_EQ(launcher.options().frames, 60u);
    EXPECT_EQ(launcher.options().width, 320);

    EXPECT_EQ(launcher.options().frameRate, 0u);
    ASSERT_TRUE(parse(launcher, {"--headless", "--frames", "7", "--size", "64x48", "--screenshot", "out.png",
                                 "--tap", "1,2", "--tap", "3.5,47.9", "--fps", "144"}));
    const WKLaunchOptions& o = launcher.options();
    EXPECT_EQ(o.frameRate, 144u);
    EXPECT_EQ(o.mode, WKLaunchOptions::kModeHeadless);
    EXPECT_EQ(o.frames, 7u);
    EXPECT_EQ(o.width, 64);
    EXPECT_EQ(o.height, 48);
    EXPECT_EQ(o.screenshot, "out.png");
    ASSERT_EQ(o.taps.size(), 2u);
    EXPECT_TRUE(o.taps[1].equals(WKPoint(3.5f, 47.9f)));

    WKLauncher window("launcher-test");
    ASSERT_TRUE(parse(window, {"--window"}));
    EXPECT_EQ(window.options().mode, WKLaunchOptions::kModeWindow);
}

TEST(Launcher, RefusesMalformedOptions) {
    const std::vector<std::vector<std::string>> cases = {
        {"--frames"},           {"--frames", "0"},        {"--frames", "-3"},   {"--frames", "5x"},
        {"--frames", "x"},      {"--size", "0x5"},        {"--size", "9000x10"}, {"--size", "10"},
        {"--size", "10x10x"},   {"--tap", "1"},           {"--tap"},             {"--screenshot"},
        {"--screenshot", ""},   {"--headless", "--window"}, {"--seed", "1"},     {"frames"},
        // A side is 1 to kLargestSide in plain digits: nothing wraps around
        // its type (2^32 + 1136 is not 1136), nothing is skipped.
        {"--size", "4294968432x640"}, {"--size", "640x4294967936"}, {"--size", "99999999999999999999x1"},
        {"--size", "8193x10"},  {"--size", "10x8193"},    {"--size", "10x0"},    {"--size", "-5x10"},
        {"--size", "+5x10"},    {"--size", " 5x10"},      {"--size", "5x 10"},   {"--size", "x10"},
        {"--size", "10x"},      {"--size", "0x0"},        {"--size", "1.5x10"},
        // A tap is a pixel of the surface, whatever order the options come in.
        {"--tap", "320,0"},     {"--tap", "0,240"},       {"--tap", "-0.5,1"},   {"--tap", "1e30,-1e30"},
        {"--tap", "5,5", "--size", "5x10"},
        // Frames a second: 1 to 1000, digits only.
        {"--fps", "0"},         {"--fps", "1001"},        {"--fps", "30.5"},     {"--fps", "-60"},
        {"--fps"},
    };
    for (const std::vector<std::string>& args : cases) {
        WKLauncher launcher("launcher-test");
        EXPECT_FALSE(parse(launcher, args)) << args[0] << (args.size() > 1 ? " " + args[1] : "");
    }
}

TEST(Launcher, ProgramsAddTheirOwnOptions) {
    WKLauncher launcher("launcher-test");
    int seed = 0;
    bool fast = false;
    launcher.addOption("--seed", "N", "random seed", [&seed](const char* value) {
        seed = std::atoi(value);
        return seed > 0;
    });
    launcher.addOption("--fast", nullptr, "no waiting", [&fast](const char* value) {
        fast = value == nullptr;
        return true;
    });
    ASSERT_TRUE(parse(launcher, {"--seed", "42", "--frames", "3", "--fast"}));
    EXPECT_EQ(seed, 42);
    EXPECT_TRUE(fast);
    EXPECT_EQ(launcher.options().frames, 3u);
    EXPECT_NE(launcher.usage().find("--seed N"), std::string::npos);

    EXPECT_FALSE(parse(launcher, {"--seed", "0"}));  // the handler refuses it
    EXPECT_FALSE(parse(launcher, {"--seed"}));       // no value
}

// Each refusal is one line naming the argument and the form it needs, then
// one pointing to --help; the program exits with status 2.
TEST(Launcher, ARefusalNamesTheArgumentAndTheFormItNeeds) {
    TempDir dir;
    // Icons that can never be one: refused before the program starts.
    const std::string text = dir.file("icon.txt");
    std::ofstream(text) << "not a picture";
    const std::string fifo = dir.file("icon.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto iconLine = [](const std::string& path, const std::string& why) {
        return "launcher-test: --icon: cannot read " + HostQuote::quoted(path, HostQuote::kPathBytes) +
               " as an icon: " + why;
    };
    const std::string hint = "launcher-test: \"launcher-test --help\" lists the options and the values they take\n";
    const struct {
        std::vector<std::string> args;
        std::string first;
    } cases[] = {
        {{"--headles"}, "launcher-test: \"--headles\": no such option"},
        {{"--frame", "10"}, "launcher-test: \"--frame\": no such option"},
        // Control bytes never reach the terminal, and a long value is cut.
        {{"--\x1b]0;t\x07"}, "launcher-test: \"--\\x1B]0;t\\x07\": no such option"},
        {{"--" + std::string(100000, 'x')},
         "launcher-test: \"--" + std::string(58, 'x') + "...\" (100002 bytes): no such option"},
        {{"--size", std::string(100000, '9')},
         "launcher-test: --size: \"" + std::string(60, '9') + "...\" (100000 bytes) is not WIDTHxHEIGHT with each "
                                                               "side 1 to 8192"},
        {{"stray"}, "launcher-test: \"stray\": not an option (options start with --, and each takes at most one value)"},
        {{"--size", "800*600"}, "launcher-test: --size: \"800*600\" is not WIDTHxHEIGHT with each side 1 to 8192"},
        {{"--size", "800x"}, "launcher-test: --size: \"800x\" is not WIDTHxHEIGHT with each side 1 to 8192"},
        {{"--size"}, "launcher-test: --size: needs a value, WxH: the surface in pixels, WIDTHxHEIGHT with each side 1 "
                     "to 8192"},
        {{"--frames", "abc"}, "launcher-test: --frames: \"abc\" is not a number of frames: decimal digits, 1 to "
                              "2147483647"},
        {{"--frames", "-5"}, "launcher-test: --frames: \"-5\" is not a number of frames: decimal digits, 1 to "
                             "2147483647"},
        {{"--frames", "2147483648"}, "launcher-test: --frames: \"2147483648\" is not a number of frames: decimal "
                                     "digits, 1 to 2147483647"},
        {{"--tap", "10"}, "launcher-test: --tap: \"10\" is not X,Y: two decimal numbers, a pixel of the surface"},
        {{"--tap", "nan,1"}, "launcher-test: --tap: \"nan,1\" is not X,Y: two decimal numbers, a pixel of the surface"},
        // Past the range of a float: no number, rather than an infinite one.
        {{"--tap", "1e39,1"},
         "launcher-test: --tap: \"1e39,1\" is not X,Y: two decimal numbers, a pixel of the surface"},
        {{"--tap", "5000,5000"},
         "launcher-test: --tap: \"5000,5000\" is not a pixel of the 320x240 surface (0 <= X < 320, 0 <= Y < 240)"},
        {{"--tap", "10,10", "--size", "8x8"},
         "launcher-test: --tap: \"10,10\" is not a pixel of the 8x8 surface (0 <= X < 8, 0 <= Y < 8)"},
        {{"--window", "--headless"}, "launcher-test: --headless: --headless and --window cannot both be given"},
        {{"--screenshot", dir.file("missing/x.png")},
         "launcher-test: --screenshot: cannot write " + WKLauncher::quoted(dir.file("missing/x.png")) +
             ": its folder " + WKLauncher::quoted(dir.file("missing")) + ": " + std::strerror(ENOENT)},
        {{"--screenshot", dir.file("\x1b]0;t\x07/x.png")},
         "launcher-test: --screenshot: cannot write " + WKLauncher::quoted(dir.file("\x1b]0;t\x07/x.png")) +
             ": its folder " + WKLauncher::quoted(dir.file("\x1b]0;t\x07")) + ": " + std::strerror(ENOENT)},
        {{"--screenshot", "/dev/null"},
         "launcher-test: --screenshot: cannot write \"/dev/null\": it is a character device, not a regular file"},
        {{"--icon", dir.file("missing.png")}, iconLine(dir.file("missing.png"), std::strerror(ENOENT))},
        {{"--icon", text}, iconLine(text, "it is not a PNG file")},
        {{"--icon", fifo}, iconLine(fifo, "it is a FIFO, not a regular file")},
        {{"--seed", "1"}, "launcher-test: \"1\": not an option (options start with --, and each takes at most one "
                          "value)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        WKLauncher launcher("launcher-test");
        if (c.args[0] == "--seed") {
            // A program's own option refused with its reason.
            launcher.addOption("--seed", "N", "random seed", [](const char* value, std::string* problem) {
                *problem = WKLauncher::quoted(value) + " is not a seed";
                return false;
            });
        }
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(parse(launcher, c.args));
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(launcher.parseStatus(), WKLauncher::kUsageStatus);
        EXPECT_EQ(out, "");
        const size_t end = err.find('\n');
        ASSERT_NE(end, std::string::npos) << err;
        if (c.args[0] == "--seed") {
            EXPECT_EQ(err.substr(0, end), "launcher-test: --seed: \"1\" is not a seed");
        } else {
            EXPECT_EQ(err.substr(0, end), c.first);
        }
        EXPECT_EQ(err.substr(end + 1), hint);
        for (char c : err) {
            EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << "a raw control byte";
        }
        EXPECT_LT(err.size(), 1024u);
    }
}

// A value shown in a message reads back as the value: every byte that could
// end the line or drive a terminal is escaped (C1 controls and broken UTF-8
// too), quotes and backslashes are escaped, other UTF-8 stays, and a long
// value is cut at a character boundary with its length.
TEST(Launcher, QuotingEscapesWhatATerminalWouldObeyAndCutsLongValues) {
    const struct {
        std::string value;
        size_t shown;
        std::string quoted;
    } cases[] = {
        {"plain", 60, "\"plain\""},
        {"", 60, "\"\""},
        {"a\x1b]0;title\x07" "b", 60, "\"a\\x1B]0;title\\x07b\""},
        {std::string("nul\0byte", 8), 60, "\"nul\\x00byte\""},
        {"del\x7f", 60, "\"del\\x7F\""},
        {"say \"hi\" \\ there", 60, "\"say \\\"hi\\\" \\\\ there\""},
        {"caf\xC3\xA9 \xE2\x82\xAC", 60, "\"caf\xC3\xA9 \xE2\x82\xAC\""},
        {"csi\xC2\x9B" "2J", 60, "\"csi\\xC2\\x9B2J\""},
        {"lone\x9B and \xFF \xC3", 60, "\"lone\\x9B and \\xFF \\xC3\""},
        {"overlong\xC0\xAF", 60, "\"overlong\\xC0\\xAF\""},
        {"abcdef", 4, "\"abcd...\" (6 bytes)"},
        {"ab\xC3\xA9" "cd", 3, "\"ab...\" (6 bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quoted);
        EXPECT_EQ(WKLauncher::quoted(c.value, c.shown), c.quoted);
    }
    // However long or strange the value, the shown text stays bounded.
    EXPECT_LE(WKLauncher::quoted(std::string(100000, '\x01')).size(), 4u * 60 + 40);
}

// A refusal line is held to kLongestRefusal bytes of what it says: one of
// exactly that length is shown whole and unmarked, a longer one is cut
// before a character or an escape and marked with its length, and the C1
// controls are escaped like every other.
TEST(Launcher, ARefusalIsBoundedAndEscapedWithoutCuttingAnEscape) {
    const size_t longest = WKLauncher::kLongestRefusal;
    const std::string hint = "launcher-test: \"launcher-test --help\" lists the options and the values they take\n";
    const struct {
        std::string what;
        std::string first;
    } cases[] = {
        {std::string(longest, 'a'), std::string(longest, 'a')},
        {std::string(longest + 1, 'a'), std::string(longest, 'a') + "... (" + std::to_string(longest + 1) + " bytes)"},
        {std::string(longest - 1, 'a') + "\x01", std::string(longest - 1, 'a') + "\\x01"},
        {std::string(longest - 1, 'a') + "\x01" + "b",
         std::string(longest - 1, 'a') + "\\x01... (" + std::to_string(longest + 1) + " bytes)"},
        {"csi\xC2\x9B" "2J and \xE2\x80\xAE", "csi\\xC2\\x9B2J and \\xE2\\x80\\xAE"},
        {std::string(100000, '\x01'), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.substr(0, 40));
        WKLauncher launcher("launcher-test");
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(launcher.refuse(c.what), WKLauncher::kUsageStatus);
        const std::string err = ::testing::internal::GetCapturedStderr();
        const size_t end = err.find('\n');
        ASSERT_NE(end, std::string::npos);
        if (!c.first.empty()) {
            EXPECT_EQ(err.substr(0, end), "launcher-test: " + c.first);
        }
        EXPECT_LE(end, 4 * longest + 60);
        EXPECT_EQ(err.substr(end + 1), hint);
    }
}

// Without HOME, and with no variable naming the folders, the saved data
// would have no folder of this user's: the launcher refuses to start,
// naming the variable, rather than fall back on a shared folder. In a
// child, which may change its environment.
TEST(Launcher, WithoutHomeTheLauncherRefusesNamingTheVariable) {
    TempDir dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (const char* name : {"HOME", "WICK_DATA_DIR", "WICK_CACHE_DIR", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            unsetenv(name);
        }
        const std::string err = dir.file("err");
        if (!freopen(err.c_str(), "w", stderr)) {
            _exit(9);
        }
        WKLauncher launcher("launcher-test");
        std::vector<std::string> args = {"launcher-test", "--headless"};
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(&arg[0]);
        }
        const bool parsed = launcher.parseArguments(static_cast<int>(argv.size()), argv.data());
        std::fflush(stderr);
        // With the data folder named, the cache still wants one.
        setenv("WICK_DATA_DIR", dir.file("data").c_str(), 1);
        const bool parsedWithData = launcher.parseArguments(static_cast<int>(argv.size()), argv.data());
        std::fflush(stderr);
        _exit(parsed ? 10 : parsedWithData ? 11 : launcher.parseStatus() == WKLauncher::kUsageStatus ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: started without HOME, 11: without a cache folder";
    const std::string hint = "launcher-test: \"launcher-test --help\" lists the options and the values they take\n";
    EXPECT_EQ(slurp(dir.file("err")),
              "launcher-test: HOME is not set, so the saved data has no folder: set WICK_DATA_DIR (or HOME) to a "
              "folder of this user's\n" +
                  hint +
                  "launcher-test: HOME is not set, so the cache has no folder: set WICK_CACHE_DIR (or HOME) to a "
                  "folder of this user's\n" +
                  hint);
}

// Each program keeps its saved data in a folder of its own name: a program
// of one's own neither reads nor writes the game's, and the game
// ("tumblewick") finds its players' progress where it always was.
// WICK_DATA_DIR still moves it; a name that cannot be a folder's is refused.
TEST(Launcher, EachProgramKeepsItsSavedDataInAFolderOfItsOwnName) {
    TempDir dir;
    FoldersUnder folders(dir);
    const std::string game = dir.file("share/tumblewick/UserDefault.kv");
    ASSERT_TRUE(HostPaths::makeDirectories(dir.file("share/tumblewick/")));
    WKUserDefaultFile::Values progress;
    progress["RecordDistance"] = WKUserDefaultValue::makeInteger(812);
    ASSERT_TRUE(WKUserDefaultFile::write(game, progress));

    const struct {
        const char* program;
        std::string store;
        int record;
    } cases[] = {
        {"my-game", dir.file("share/my-game/UserDefault.kv"), 0},
        {"tumblewick", game, 812},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        WKUserDefault::purgeSharedUserDefault();
        WKLauncher launcher(c.program);
        ASSERT_TRUE(parse(launcher, {"--headless"}));
        WKUserDefault* defaults = WKUserDefault::sharedUserDefault();
        EXPECT_EQ(defaults->getStoreFilePath(), c.store);
        EXPECT_EQ(defaults->getIntegerForKey("RecordDistance"), c.record);
        defaults->setIntegerForKey(c.program, 1);
        defaults->flush();
        WKUserDefaultFile::Values saved;
        ASSERT_EQ(WKUserDefaultFile::read(c.store, &saved), WKUserDefaultFile::kWhole);
        EXPECT_EQ(saved.count(c.program), 1u);
    }
    WKUserDefaultFile::Values saved;
    ASSERT_EQ(WKUserDefaultFile::read(game, &saved), WKUserDefaultFile::kWhole);
    EXPECT_EQ(saved.count("my-game"), 0u) << "another program's key in the game's saved data";
    EXPECT_EQ(saved["RecordDistance"], WKUserDefaultValue::makeInteger(812));

    setenv("WICK_DATA_DIR", dir.file("moved").c_str(), 1);
    WKUserDefault::purgeSharedUserDefault();
    {
        WKLauncher launcher("my-game");
        EXPECT_EQ(WKUserDefault::sharedUserDefault()->getStoreFilePath(), dir.file("moved/UserDefault.kv"));
    }
    WKUserDefault::purgeSharedUserDefault();
    for (const char* name : {"a/b", "..", "."}) {
        SCOPED_TRACE(name);
        WKLauncher launcher(name);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(parse(launcher, {"--headless"}));
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(launcher.parseStatus(), WKLauncher::kUsageStatus);
        EXPECT_EQ(err.substr(0, err.find('\n')),
                  std::string(name) + ": the program's name " + WKLauncher::quoted(name) +
                      " cannot be the name of its saved data's folder (one name, not \".\" or \"..\", without '/')");
    }
    unsetenv("WICK_DATA_DIR");
    HostPaths::setProgramName("");
}

// Saved data read in main before the launcher is read again from the
// launcher's folder, with one line: the run never saves into the folder of
// the executable's name. Once saved there before the launcher, it stays
// there for the run, and the line says so.
TEST(Launcher, SavedDataUsedBeforeTheLauncherHasOneFolder) {
    TempDir dir;
    FoldersUnder folders(dir);
    const std::string own = dir.file("share/hivebuster/UserDefault.kv");
    const std::string early = dir.file(std::string("share/") + program_invocation_short_name + "/UserDefault.kv");
    ASSERT_TRUE(HostPaths::makeDirectories(dir.file("share/hivebuster/")));
    WKUserDefaultFile::Values best;
    best["best"] = WKUserDefaultValue::makeInteger(623);
    ASSERT_TRUE(WKUserDefaultFile::write(own, best));
    HostPaths::setProgramName("");
    WKUserDefault::purgeSharedUserDefault();

    EXPECT_EQ(WKUserDefault::sharedUserDefault()->getIntegerForKey("best"), 0);
    {
        LogCapture log;
        WKLauncher launcher("hivebuster");
        EXPECT_EQ(log.lines(), std::vector<std::string>(
                                   {"Wick: the user defaults were read from " + HostQuote::quoted(early, 240) +
                                    " before the launcher named the program: they are read again from " +
                                    HostQuote::quoted(own, 240) +
                                    ", and a value read before came from the other folder: make the WKLauncher "
                                    "before reading or setting a value"}));
        EXPECT_EQ(WKUserDefault::sharedUserDefault()->getIntegerForKey("best"), 623);
        WKUserDefault::sharedUserDefault()->setIntegerForKey("best", 624);
        WKUserDefault::sharedUserDefault()->flush();
    }
    WKUserDefaultFile::Values saved;
    ASSERT_EQ(WKUserDefaultFile::read(own, &saved), WKUserDefaultFile::kWhole);
    EXPECT_EQ(saved["best"], WKUserDefaultValue::makeInteger(624));
    EXPECT_FALSE(HostFiles::exists(dir.file(std::string("share/") + program_invocation_short_name)));

    HostPaths::setProgramName("");
    WKUserDefault::purgeSharedUserDefault();
    WKUserDefault::sharedUserDefault()->setIntegerForKey("early", 1);
    {
        LogCapture log;
        WKLauncher launcher("hivebuster");
        EXPECT_EQ(log.lines(), std::vector<std::string>(
                                   {"Wick: the user defaults were saved to " + HostQuote::quoted(early, 240) +
                                    " before the launcher named the program \"hivebuster\", so this run keeps "
                                    "saving them there: make the WKLauncher before reading or setting a value"}));
        EXPECT_EQ(HostPaths::programName(), program_invocation_short_name);
        EXPECT_EQ(WKUserDefault::sharedUserDefault()->getStoreFilePath(), early);
    }
    WKUserDefault::purgeSharedUserDefault();
    HostPaths::setProgramName("");
}

// A program that runs once per data folder: while another process holds
// the folder, the claim is refused with one line naming the holder, before
// any saved data is read.
TEST(Launcher, OneCopyPerDataFolderRefusesASecondCopy) {
    TempDir dir;
    KeptDataFolders folders(dir.file("data"), dir.file("cache"));
    ASSERT_TRUE(HostPaths::makeDirectories(dir.file("data/")));
    // The other copy's lock, on an open file of its own.
    std::string problem;
    const int other = HostFolderLock::open(dir.file("data/"), &problem);
    ASSERT_GE(other, 0) << problem;
    ASSERT_TRUE(HostFolderLock::tryLock(other, HostFolderLock::kRunning, true));
    {
        WKLauncher launcher("launcher-test");
        ASSERT_TRUE(parse(launcher, {"--headless"}));
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(launcher.claimDataFolder());
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "launcher-test: another copy is running on the data folder " +
                      WKLauncher::quoted(dir.file("data/"), 240) + " (process " + std::to_string(getpid()) + " (" +
                      HostQuote::quoted(program_invocation_short_name) +
                      ")); this program runs once per data folder\n");
    }
    close(other);
    HostPaths::setProgramName("");
}

// The one-copy rule fails closed: a lock file that cannot be opened or is
// not a regular file refuses the program with one line naming it, why and
// what to do; nothing is made or removed in its place.
TEST(Launcher, TheOneCopyRuleFailsClosed) {
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* reason;
    } cases[] = {
        {"a folder", [](const std::string& path) { mkdir(path.c_str(), 0700); },
         "it is a folder, not a regular file"},
        {"a symbolic link", [](const std::string& path) { ASSERT_EQ(symlink("elsewhere", path.c_str()), 0); },
         "it is a symbolic link, not a regular file"},
        {"a FIFO", [](const std::string& path) { mkfifo(path.c_str(), 0600); }, "it is a FIFO, not a regular file"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        KeptDataFolders folders(dir.file("data"), dir.file("cache"));
        ASSERT_TRUE(HostPaths::makeDirectories(dir.file("data/")));
        const std::string lock = dir.file("data/") + HostRunningCopy::kMarkName;
        c.make(lock);
        WKLauncher launcher("launcher-test");
        ASSERT_TRUE(parse(launcher, {"--headless"}));
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(launcher.claimDataFolder()) << c.what;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "launcher-test: cannot tell whether another copy is running on the data folder " +
                      WKLauncher::quoted(dir.file("data/"), 240) + ": its lock " + WKLauncher::quoted(lock, 240) +
                      " cannot be used (" + c.reason +
                      "); remove it or make it a file this user may read and write, then start again\n")
            << c.what;
        struct stat st;
        EXPECT_EQ(lstat(lock.c_str(), &st), 0) << c.what;
        EXPECT_FALSE(S_ISREG(st.st_mode)) << c.what;
    }
    HostPaths::setProgramName("");
}

// The claim is the program's alone and knows the folder however it is
// spelled: another program's saves in the folder never hold it, and the
// process that holds it asks again through "data/./" and is told alone.
TEST(Launcher, TheClaimIsTheProgramsAloneAndKnowsItsFolder) {
    TempDir dir;
    KeptDataFolders folders(dir.file("data"), dir.file("cache"));
    int saved[2];
    int done[2];
    ASSERT_EQ(pipe(saved), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t saver = fork();
    if (saver == 0) {
        WKUserDefault::purgeSharedUserDefault();
        WKUserDefault::sharedUserDefault()->setIntegerForKey("theirs", 1);
        WKUserDefault::sharedUserDefault()->flush();
        char byte = 1;
        const bool ok = write(saved[1], &byte, 1) == 1 && read(done[0], &byte, 1) == 1;
        _exit(ok ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(read(saved[0], &byte, 1), 1);
    EXPECT_EQ(HostRunningCopy::claim(dir.file("data/"), false), HostRunningCopy::kAlone);
    EXPECT_EQ(HostRunningCopy::claim(dir.file("data/./"), false), HostRunningCopy::kAlone);
    ASSERT_EQ(write(done[1], &byte, 1), 1);
    int status = 0;
    waitpid(saver, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {saved[0], saved[1], done[0], done[1]}) {
        close(fd);
    }
}

// The program's name starts every line the launcher prints: escaped and
// cut as any value is, so a name holding a terminal's controls cannot
// drive it, and a long one cannot make a line of thousands of bytes.
TEST(Launcher, TheProgramsNameIsEscapedAndCutInItsLines) {
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"game\x1b]0;title\x07\x1b[2J", "game\\x1B]0;title\\x07\\x1B[2J"},
        {std::string(3000, 'x'), std::string(60, 'x') + "... (3000 bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        WKLauncher launcher(c.name);
        ::testing::internal::CaptureStderr();
        launcher.refuse("\"x\" is wrong");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  c.shown + ": \"x\" is wrong\n" + c.shown + ": \"" + c.shown +
                      " --help\" lists the options and the values they take\n");
        const std::string usage = launcher.usage();
        EXPECT_EQ(usage.substr(0, usage.find(' ', 7)), "usage: " + c.shown.substr(0, c.shown.find(' ')));
    }
    HostPaths::setProgramName("");
}

// Decimal values are read without ever wrapping around their type, up to
// the largest bound there is.
TEST(Launcher, ADecimalNeverWraps) {
    const unsigned long long most = ULLONG_MAX;
    const struct {
        const char* text;
        unsigned long long highest;
        bool taken;
        unsigned long long value;
    } cases[] = {
        {"18446744073709551619", most / 10, false, 0},
        {"18446744073709551615", most, true, most},
        {"18446744073709551616", most, false, 0},
        {"99999999999999999999", most, false, 0},
        {"1844674407370955161", most / 10, true, most / 10},
        {"0", 5, true, 0},
        {"6", 5, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        unsigned long long out = 77;
        EXPECT_EQ(WKLauncher::parseDecimal(c.text, c.text + std::strlen(c.text), 0, c.highest, &out), c.taken);
        EXPECT_EQ(out, c.taken ? c.value : 77ull);
    }
}

// A program started without standard output (">&-") gets /dev/null in its
// place from its launcher: the next file it opens does not take that
// number, so the log is never written into it (a saved game's temporary,
// say). In a child, which may close its own standard output.
TEST(Launcher, AClosedStandardStreamIsNeverTakenByAFileTheProgramOpens) {
    TempDir dir;
    const std::string file = dir.file("saved.kv");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(STDOUT_FILENO);
        WKLauncher launcher("launcher-test");
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        std::printf("Wick: a log line\n");
        std::fflush(stdout);
        _exit(fd == STDOUT_FILENO ? 10 : fd < 0 ? 11 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: the file took standard output's number";
    EXPECT_EQ(slurp(file), "");
}

// --help and -h print every option with its meaning to standard output and
// ask for status 0; nothing goes to standard error.
TEST(Launcher, HelpListsEveryOptionOnStandardOutput) {
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        WKLauncher launcher("launcher-test");
        launcher.addOption("--fast", nullptr, "no waiting", [](const char*) { return true; });
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(parse(launcher, {"--fast", help, "--bogus"}));
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(launcher.parseStatus(), 0);
        EXPECT_EQ(err, "");
        EXPECT_EQ(out.find("usage: launcher-test"), 0u) << out;
        for (const char* line : {"  --headless ", "  --window ", "  --frames N ", "  --size WxH ", "  --screenshot FILE ",
                                 "  --tap X,Y ", "  --fps N ", "  --fast ", "  -h, --help "}) {
            EXPECT_NE(out.find(line), std::string::npos) << line;
        }
    }
}

// A program's save of the trace needs a trace recording and a page: on the
// desktop each refusal is one line, and --trace's file is written after the
// run as before.
TEST_F(LauncherRun, SavingTheTraceNeedsARecordingAndAPage) {
    TempDir dir;
    FoldersUnder folders(dir);
    const std::string file = dir.path() + "t.json";
    WKLauncher launcher("launcher-test");
    ASSERT_TRUE(parse(launcher, {"--headless", "--trace", file}));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(launcher.saveTrace());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("launcher-test: no trace is recording to save"),
              std::string::npos);
    launcher.startFrameStats();
    {
        LogCapture log;
        EXPECT_FALSE(launcher.saveTrace("mine.json"));
        EXPECT_EQ(log.count("the download \"mine.json\": the program runs in no web page"), 1u);
    }
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(launcher.finishFrameStats());
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(HostFiles::isRegularFile(file));
}

// Headless: the frames run on the virtual clock, the taps land once the
// scene runs, and the last frame is read back (it alone) and saved.
TEST_F(LauncherRun, HeadlessRunsTheApplicationTapsAndSavesTheScreenshot) {
    TempDir dir;
    FoldersUnder folders(dir);
    const std::string shot = dir.path() + "shot.png";
    WKLauncher launcher("launcher-test");
    ASSERT_TRUE(parse(launcher, {"--headless", "--frames", "6", "--size", "64x48", "--tap", "32,24", "--tap",
                                 "2,2", "--screenshot", shot}));
    ASSERT_TRUE(launcher.open());
    EXPECT_TRUE(launcher.isHeadless());
    ASSERT_NE(launcher.eventQueue(), nullptr);
    EXPECT_EQ(HostClock::current(), WKDirectorCaller::sharedDirectorCaller()->virtualClock());
    const double start = HostClock::current()->now();

    wktest::Taps* taps = new wktest::Taps();
    {
        wktest::TapMenuApp app(64, 48, kResolutionExactFit, taps);
        EXPECT_EQ(launcher.run(app), 0);
        EXPECT_NEAR(HostClock::current()->now() - start, 6.0 / 60, 1e-9);
        HeadlessGLHost* host = static_cast<HeadlessGLHost*>(launcher.host());
        EXPECT_GE(host->presentCount(), 6u);
        EXPECT_EQ(host->readBackCount(), 1u);
        launcher.close();
    }
    EXPECT_EQ(launcher.framesRun(), 6u);
    EXPECT_EQ(taps->count, 1);  // the button is at the centre; (2,2) misses it
    taps->release();

    WKImage* image = new WKImage();
    ASSERT_TRUE(image->initWithImageFile(shot.c_str()));
    EXPECT_EQ(image->getWidth(), 64);
    EXPECT_EQ(image->getHeight(), 48);
    const unsigned char* corner = image->getData();
    EXPECT_EQ(corner[0], wktest::kTapAppColour.r);
    EXPECT_EQ(corner[1], wktest::kTapAppColour.g);
    EXPECT_EQ(corner[2], wktest::kTapAppColour.b);
    image->release();
    // It saved nothing: no data or cache folder was made for it.
    EXPECT_FALSE(HostFiles::exists(dir.file("share")));
    EXPECT_FALSE(HostFiles::exists(dir.file("cache")));
}

// The largest size the parser takes is one the GL draws: a frame at the
// widest and at the tallest comes back with the application's colour in
// its far corner.
TEST_F(LauncherRun, TheLargestSideIsDrawnWhole) {
    const int largest = WKLauncher::kLargestSide;
    const std::string sides[] = {std::to_string(largest) + "x2", "2x" + std::to_string(largest)};
    for (const std::string& side : sides) {
        SCOPED_TRACE(side);
        WKLauncher launcher("launcher-test");
        ASSERT_TRUE(parse(launcher, {"--headless", "--frames", "1", "--size", side}));
        const int width = launcher.options().width;
        const int height = launcher.options().height;
        ASSERT_TRUE(launcher.open());
        GLint viewport[2] = {0, 0};
        GLint renderbuffer = 0;
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
        EXPECT_GE(viewport[0], largest);
        EXPECT_GE(viewport[1], largest);
        EXPECT_GE(renderbuffer, largest);
        wktest::TapMenuApp app(width, height, kResolutionExactFit, nullptr);
        EXPECT_EQ(launcher.run(app), 0);
        EXPECT_EQ(launcher.lastFrameWidth(), width);
        EXPECT_EQ(launcher.lastFrameHeight(), height);
        const uint32_t colour = (uint32_t(wktest::kTapAppColour.r) << 24) | (uint32_t(wktest::kTapAppColour.g) << 16) |
                                (uint32_t(wktest::kTapAppColour.b) << 8) | 0xFF;
        EXPECT_EQ(launcher.lastFramePixel(width - 1, height - 1), colour);
        launcher.close();
    }
}

// The view draws into the depth and stencil buffers the program asks for;
// a program that asks for nothing gets neither (a stencil costs every
// frame), one that asks for a stencil alone gets it, and the headless host
// under the view has none of its own.
TEST_F(LauncherRun, TheViewHasOnlyTheDepthAndStencilAskedFor) {
    const struct {
        bool asks;
        unsigned int format;
        GLint depthBits, stencilBits;
    } cases[] = {
        {false, 0, 0, 0},
        {true, GL_STENCIL_INDEX8, 0, 8},
        {true, GL_DEPTH_COMPONENT16, 16, 0},
        {true, GL_DEPTH24_STENCIL8_OES, 24, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth format 0x" << std::hex << c.format);
        WKLauncher launcher("launcher-test");
        ASSERT_TRUE(parse(launcher, {"--headless", "--frames", "1", "--size", "32x24"}));
        if (c.asks) {
            launcher.options().depthFormat = c.format;
        }
        ASSERT_TRUE(launcher.open());
        EXPECT_EQ(launcher.view()->depthFormat(), c.format);
        ASSERT_TRUE(launcher.view()->makeContextCurrent());
        GLint bits[2] = {-1, -1};
        glGetIntegerv(GL_DEPTH_BITS, &bits[0]);
        glGetIntegerv(GL_STENCIL_BITS, &bits[1]);
        EXPECT_EQ(bits[0], c.depthBits);
        EXPECT_EQ(bits[1], c.stencilBits);
        glBindFramebuffer(GL_FRAMEBUFFER, launcher.host()->defaultFramebuffer());
        glGetIntegerv(GL_DEPTH_BITS, &bits[0]);
        glGetIntegerv(GL_STENCIL_BITS, &bits[1]);
        EXPECT_EQ(bits[0], 0);
        EXPECT_EQ(bits[1], 0);
        launcher.close();
    }
}

namespace {

// Notes the frame each tap on the button lands in.
class TapFrames : public WKObject {
public:
    // Touches are handed over before the frame draws: the frame they reach
    // is the one after the frames drawn so far.
    void onTap(WKObject*) { frames.push_back(WKDirector::sharedDirector()->getTotalFrames() + 1); }
    std::vector<unsigned int> frames;
};

class TapFramesApp : public WKApplication {
public:
    explicit TapFramesApp(TapFrames* taps) : m_taps(taps) {}
    bool applicationDidFinishLaunching() override {
        WKDirector* director = WKDirector::sharedDirector();
        WKEGLView* view = WKEGLView::sharedOpenGLView();
        director->setOpenGLView(view);
        view->setDesignResolutionSize(64, 48, kResolutionExactFit);
        director->setAnimationInterval(1.0 / 60);
        WKScene* scene = WKScene::create();
        const wkColor4B white = {255, 255, 255, 255};
        WKMenuItemSprite* item = WKMenuItemSprite::create(WKLayerColor::createWithColorSize(white, 40, 20), nullptr,
                                                          m_taps, menu_selector(TapFrames::onTap));
        scene->addChild(WKMenu::create(item, static_cast<WKMenuItem*>(nullptr)));
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    TapFrames* m_taps;
};

}  // namespace

namespace {

// Sets "frame" every frame and says when it has set the tenth.
class FrameSetter : public WKObject {
public:
    explicit FrameSetter(int told) : m_told(told) {}
    void update(float) override {
        WKUserDefault::sharedUserDefault()->setIntegerForKey("frame", ++m_frames);
        if (m_frames == 10) {
            const char byte = 1;
            EXPECT_EQ(write(m_told, &byte, 1), 1);
            if (std::getenv("WICK_TEST_SIGNAL_RUN_HANGS")) {
                // A frame that never ends.
                for (;;) {
                    pause();
                }
            }
        }
    }

private:
    int m_told;
    int m_frames = 0;
};

class FrameSetterApp : public wktest::TapMenuApp {
public:
    FrameSetterApp(wktest::Taps* taps, int told) : TapMenuApp(32, 32, kResolutionExactFit, taps), m_told(told) {}
    bool applicationDidFinishLaunching() override {
        TapMenuApp::applicationDidFinishLaunching();
        FrameSetter* setter = new FrameSetter(m_told);
        WKDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(setter, 0, false);
        setter->release();
        return true;
    }

private:
    int m_told;
};

const char* const kSignalRunFd = "WICK_TEST_SIGNAL_RUN_FD";

}  // namespace

// The headless run ASignalEndsAHeadlessRunAsAWindowsCloseDoes signals: a
// fresh process of this program (a forked one would find the GL driver's
// threads gone), run only when that test asks for it.
TEST_F(LauncherRun, DISABLED_SignalledRun) {
    const char* fd = std::getenv(kSignalRunFd);
    ASSERT_NE(fd, nullptr);
    WKLauncher launcher("launcher-test");
    ASSERT_TRUE(parse(launcher, {"--headless", "--size", "32x32"}));
    wktest::Taps* taps = new wktest::Taps();
    {
        FrameSetterApp app(taps, std::atoi(fd));
        EXPECT_EQ(launcher.run(app), 0);
        launcher.close();
    }
    taps->release();
}

// SIGTERM or SIGINT to a headless run ends it as a window's close does:
// the run returns 0, and the value set in the last frame before the signal
// is in the file, though the folder's lock was held by another program
// until just before it (so no save had landed yet).
TEST_F(LauncherRun, ASignalEndsAHeadlessRunAsAWindowsCloseDoes) {
    for (const int signo : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signo == SIGTERM ? "SIGTERM" : "SIGINT");
        TempDir dir;
        FoldersUnder folders(dir);
        const std::string folder = dir.file("share") + "/launcher-test/";
        ASSERT_TRUE(HostPaths::makeDirectories(folder));
        std::string problem;
        const int lock = HostFolderLock::open(folder, &problem);
        ASSERT_GE(lock, 0) << problem;
        ASSERT_TRUE(HostFolderLock::tryLock(lock, HostFolderLock::kSaving, true));
        int told[2];
        ASSERT_EQ(pipe(told), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(told[0]);
            close(lock);
            setenv(kSignalRunFd, std::to_string(told[1]).c_str(), 1);
            execl("/proc/self/exe", "wick_engine_tests", "--gtest_filter=LauncherRun.DISABLED_SignalledRun",
                  "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(told[1]);
        char byte = 0;
        ASSERT_EQ(read(told[0], &byte, 1), 1);
        close(told[0]);
        HostFolderLock::unlock(lock, HostFolderLock::kSaving);
        close(lock);
        ASSERT_EQ(kill(child, signo), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                    : "status " + std::to_string(WEXITSTATUS(status)));
        WKUserDefaultFile::Values values;
        ASSERT_EQ(WKUserDefaultFile::read(folder + WKUserDefault::kStoreFileName, &values), WKUserDefaultFile::kWhole);
        EXPECT_GE(values["frame"].integer, 10);
    }
}

// A headless run that never reaches its next frame (a hang) still ends
// after SIGTERM, by the alarm it sets, as a supervisor that sends SIGTERM
// expects.
TEST_F(LauncherRun, ASignalStillEndsAHungHeadlessRun) {
    TempDir dir;
    FoldersUnder folders(dir);
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(told[0]);
        setenv(kSignalRunFd, std::to_string(told[1]).c_str(), 1);
        setenv("WICK_TEST_SIGNAL_RUN_HANGS", "1", 1);
        execl("/proc/self/exe", "wick_engine_tests", "--gtest_filter=LauncherRun.DISABLED_SignalledRun",
              "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(told[1]);
    char byte = 0;
    ASSERT_EQ(read(told[0], &byte, 1), 1);
    close(told[0]);
    ASSERT_EQ(kill(child, SIGTERM), 0);
    // The bound only guards against a hang of the test itself.
    int status = 0;
    pid_t ended = 0;
    for (int waited = 0; waited < 1200 && ended == 0; ++waited) {
        ended = waitpid(child, &status, WNOHANG);
        if (ended == 0) {
            usleep(100 * 1000);
        }
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the hung run did not end after SIGTERM";
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                : "status " + std::to_string(WEXITSTATUS(status)));
}

// Whether the process still catches the signal (its handler is set).
bool catches(pid_t pid, int signo) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, 7, "SigCgt:") == 0) {
            const unsigned long long mask = std::strtoull(line.c_str() + 7, nullptr, 16);
            return (mask >> (signo - 1)) & 1ull;
        }
    }
    return false;
}

// After one SIGTERM or SIGINT, a second of either kind ends the run at once
// (here a hung one, which the first could not end before its alarm).
TEST_F(LauncherRun, ASecondSignalOfEitherKindEndsTheRunAtOnce) {
    for (const int first : {SIGTERM, SIGINT}) {
        const int second = first == SIGTERM ? SIGINT : SIGTERM;
        SCOPED_TRACE(first == SIGTERM ? "SIGTERM, then SIGINT" : "SIGINT, then SIGTERM");
        TempDir dir;
        FoldersUnder folders(dir);
        int told[2];
        ASSERT_EQ(pipe(told), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(told[0]);
            setenv(kSignalRunFd, std::to_string(told[1]).c_str(), 1);
            setenv("WICK_TEST_SIGNAL_RUN_HANGS", "1", 1);
            execl("/proc/self/exe", "wick_engine_tests", "--gtest_filter=LauncherRun.DISABLED_SignalledRun",
                  "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(told[1]);
        char byte = 0;
        ASSERT_EQ(read(told[0], &byte, 1), 1);
        close(told[0]);
        ASSERT_EQ(kill(child, first), 0);
        // Once the first was heard (its handler gone), the second is sent;
        // the bound only guards against a hang of the test itself.
        for (int waited = 0; waited < 100000 && catches(child, first); ++waited) {
            usleep(100);
        }
        ASSERT_EQ(kill(child, second), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == second)
            << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                    : "status " + std::to_string(WEXITSTATUS(status)));
    }
}

namespace {

volatile sig_atomic_t g_previousHeard = 0;
void previousHandler(int signo) { g_previousHeard = signo; }

sighandler_t handlerOf(int signo) {
    struct sigaction now;
    sigaction(signo, nullptr, &now);
    return now.sa_handler;
}

class QuitsHeard : public HostEventListener {
public:
    void handle(const HostEvent& event) override { quits += event.type == HostEvent::kQuitRequested ? 1 : 0; }
    int quits = 0;
};

}  // namespace

// In the process itself, for either signal: it is passed on as one quit at
// the next pump (not at every pump after), both signals are left to their
// default for the second, an alarm stands for a run that never pumps
// again, and once the run is over the alarm is off and the handlers the
// program had before are back.
TEST(LauncherSignals, ASignalIsOneQuitAndTheRunLeavesTheHandlersAsItFoundThem) {
    for (const int signo : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signo == SIGTERM ? "SIGTERM" : "SIGINT");
        const int other = signo == SIGTERM ? SIGINT : SIGTERM;
        struct sigaction previous;
        std::memset(&previous, 0, sizeof(previous));
        previous.sa_handler = previousHandler;
        sigemptyset(&previous.sa_mask);
        struct sigaction termBefore, intBefore;
        ASSERT_EQ(sigaction(SIGTERM, &previous, &termBefore), 0);
        ASSERT_EQ(sigaction(SIGINT, &previous, &intBefore), 0);
        g_previousHeard = 0;
        {
            HostEventQueue queue;
            QuitsHeard heard;
            HeadlessQuitSignals signals(&queue);
            signals.pumpEvents(&heard);
            EXPECT_EQ(heard.quits, 0);
            ASSERT_EQ(raise(signo), 0);
            EXPECT_EQ(g_previousHeard, 0) << "the program's own handler took the signal";
            EXPECT_EQ(HeadlessQuitSignals::pendingSignal(), signo);
            EXPECT_EQ(handlerOf(signo), SIG_DFL) << "a second one would not end the run";
            EXPECT_EQ(handlerOf(other), SIG_DFL) << "a second one of the other kind would not end the run";
            const unsigned int left = alarm(0);
            EXPECT_GT(left, 0u) << "no alarm for a run that never pumps again";
            const unsigned int bound = HeadlessQuitSignals::kQuitSeconds;
            EXPECT_LE(left, bound);
            alarm(left);
            signals.pumpEvents(&heard);
            signals.pumpEvents(&heard);
            signals.pumpEvents(&heard);
            EXPECT_EQ(heard.quits, 1);
            EXPECT_EQ(HeadlessQuitSignals::pendingSignal(), 0);
        }
        EXPECT_EQ(alarm(0), 0u) << "the alarm outlived the run";
        EXPECT_EQ(handlerOf(SIGTERM), previousHandler);
        EXPECT_EQ(handlerOf(SIGINT), previousHandler);
        sigaction(SIGTERM, &termBefore, nullptr);
        sigaction(SIGINT, &intBefore, nullptr);
    }
}

// Each --tap after the first lands a second (kFramesBetweenTaps frames at
// 60 a second) after the one before, so a second tap meets what the first
// one opened; a tap due after the last frame does not land. At --fps N a
// headless frame is 1/N s of the virtual clock, and the second between taps
// stays a second.
TEST_F(LauncherRun, EachTapLandsASecondAfterTheOneBefore) {
    const unsigned int between = WKLauncher::kFramesBetweenTaps;
    ASSERT_EQ(between, 60u);
    const struct {
        const char* fps;
        const char* frames;
        std::vector<unsigned int> landed;
    } cases[] = {
        {"60", "130", {3, 3 + between, 3 + 2 * between}},
        {"60", "100", {3, 3 + between}},
        // The first after the same time at any rate: one frame at 30, five
        // at 144 (1/30 s rounded up to a whole frame).
        {"30", "65", {2, 32, 62}},
        {"144", "200", {6, 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fps) + " " + c.frames);
        WKDirectorCaller::destroy();
        wktest::purgeDirector();
        WKLauncher launcher("launcher-test");
        ASSERT_TRUE(parse(launcher, {"--headless", "--frames", c.frames, "--size", "64x48", "--tap", "32,24", "--tap",
                                     "32,24", "--tap", "32,24", "--fps", c.fps}));
        TapFrames* taps = new TapFrames();
        double seconds = 0.0;
        {
            TapFramesApp app(taps);
            ASSERT_TRUE(launcher.open());
            const double start = HostClock::current()->now();
            EXPECT_EQ(launcher.run(app), 0);
            seconds = HostClock::current()->now() - start;
            launcher.close();
        }
        EXPECT_NEAR(seconds, std::atof(c.frames) / std::atof(c.fps), 1e-6);
        EXPECT_EQ(launcher.framesRun(), static_cast<unsigned int>(std::atoi(c.frames)));
        EXPECT_EQ(taps->frames, c.landed);
        taps->release();
    }
}

// A launch that declines to start runs no frames and delivers no taps, and
// ends with status 1 and a line saying so.
TEST_F(LauncherRun, DeclinedLaunchRunsNothing) {
    class Declines : public WKApplication {
    public:
        bool applicationDidFinishLaunching() override { return false; }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
    };
    WKLauncher launcher("launcher-test");
    ASSERT_TRUE(parse(launcher, {"--headless", "--frames", "5", "--size", "32x32", "--tap", "16,16"}));
    Declines app;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(launcher.run(app), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "launcher-test: the application did not start (its applicationDidFinishLaunching returned false)\n");
    EXPECT_EQ(launcher.framesRun(), 0u);
    EXPECT_TRUE(launcher.lastFrame().empty());
    EXPECT_EQ(launcher.lastFramePixel(0, 0), 0u);
}

// The application ending the director from a frame (a quit key in a
// program of one's own) ends the run cleanly: with or without taps still
// due, run returns 0 and nothing touches the frame driver that loop ran on
// (the sanitizer would see it).
TEST_F(LauncherRun, TheDirectorEndedFromAFrameEndsTheRun) {
    // Ends the director in its fourth frame.
    class Quitter : public WKObject {
    public:
        void update(float) override {
            if (++m_frames == 4) {
                WKDirector::sharedDirector()->end();
            }
        }

    private:
        int m_frames = 0;
    };
    class QuitsApp : public wktest::TapMenuApp {
    public:
        explicit QuitsApp(wktest::Taps* taps) : TapMenuApp(32, 32, kResolutionExactFit, taps) {}
        bool applicationDidFinishLaunching() override {
            TapMenuApp::applicationDidFinishLaunching();
            Quitter* quitter = new Quitter();
            WKDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(quitter, 0, false);
            quitter->release();
            return true;
        }
    };
    const std::vector<std::vector<std::string>> runs = {
        {"--headless", "--frames", "30", "--size", "32x32"},
        {"--headless", "--frames", "200", "--size", "32x32", "--tap", "1,1", "--tap", "2,2"},
    };
    for (const std::vector<std::string>& args : runs) {
        SCOPED_TRACE(args.size());
        WKLauncher launcher("launcher-test");
        ASSERT_TRUE(parse(launcher, args));
        wktest::Taps* taps = new wktest::Taps();
        QuitsApp app(taps);
        EXPECT_EQ(launcher.run(app), 0);
        EXPECT_FALSE(WKDirectorCaller::sharedDirectorCaller()->hasDisplayLink());
        launcher.close();
        taps->release();
    }
}
