#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/host/time/HostClock.h"
#include "engine/platform/host/files/HostPaths.h"
#include "tests/support/KeptVariable.h"
#include "tests/support/TempDir.h"

using namespace wick;

TEST(HostClock, ManualClockIsInstalledAndRemoved) {
    ManualClock clock(5.0);
    HostClock::setCurrent(&clock);
    EXPECT_DOUBLE_EQ(HostClock::current()->now(), 5.0);
    clock.advance(0.25);
    EXPECT_DOUBLE_EQ(HostClock::current()->now(), 5.25);
    HostClock::setCurrent(nullptr);
    double a = HostClock::current()->now();
    double b = HostClock::current()->now();
    EXPECT_GE(b, a);
}

TEST(HostPaths, FoldersFollowEnvironment) {
    TempDir dir;
    HostPaths::setProgramName("tumblewick");
    setenv("WICK_DATA_DIR", (dir.path() + "data/nested").c_str(), 1);
    setenv("WICK_RESOURCE_ROOT", (dir.path() + "res").c_str(), 1);
    unsetenv("WICK_CACHE_DIR");
    setenv("XDG_CACHE_HOME", (dir.path() + "xdgcache").c_str(), 1);
    EXPECT_EQ(HostPaths::dataDirectory(), dir.path() + "data/nested/");
    EXPECT_EQ(HostPaths::resourceRoot(), dir.path() + "res/");
    // A relative root is below the working folder, and returned absolute.
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof(here)), nullptr);
    setenv("WICK_RESOURCE_ROOT", "assets/art", 1);
    EXPECT_EQ(HostPaths::resourceRoot(), std::string(here) + "/assets/art/");
    setenv("WICK_RESOURCE_ROOT", (dir.path() + "res").c_str(), 1);
    EXPECT_EQ(HostPaths::cacheDirectory(), dir.path() + "xdgcache/tumblewick/");
    struct stat st;
    EXPECT_EQ(stat((dir.path() + "data/nested").c_str(), &st), 0);
    unsetenv("WICK_DATA_DIR");
    unsetenv("WICK_RESOURCE_ROOT");
    unsetenv("XDG_CACHE_HOME");
    HostPaths::setProgramName("");
}

// Each program's writable folders are named after it: the launcher's name,
// else the executable's. A name that cannot be one folder's, or no HOME
// (nor XDG folder), gives "", never a relative path.
TEST(HostPaths, EachProgramHasFoldersOfItsOwnName) {
    TempDir dir;
    KeptVariable home("HOME");
    KeptVariable data("XDG_DATA_HOME");
    KeptVariable cache("XDG_CACHE_HOME");
    unsetenv("WICK_DATA_DIR");
    unsetenv("WICK_CACHE_DIR");
    setenv("XDG_DATA_HOME", (dir.path() + "share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (dir.path() + "cache").c_str(), 1);
    const struct {
        const char* program;
        std::string folder;
    } cases[] = {
        {"tumblewick", "tumblewick/"},
        {"my-game", "my-game/"},
        {"", "wick_engine_tests/"},
        {"a/b", ""},
        {"..", ""},
        {".", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        HostPaths::setProgramName(c.program);
        EXPECT_EQ(HostPaths::dataDirectory(false), c.folder.empty() ? "" : dir.path() + "share/" + c.folder);
        EXPECT_EQ(HostPaths::cacheDirectory(false), c.folder.empty() ? "" : dir.path() + "cache/" + c.folder);
    }
    HostPaths::setProgramName("my-game");
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    EXPECT_EQ(HostPaths::dataDirectory(), "");
    setenv("WICK_DATA_DIR", (dir.path() + "moved").c_str(), 1);
    EXPECT_EQ(HostPaths::dataDirectory(false), dir.path() + "moved/");
    unsetenv("WICK_DATA_DIR");
    HostPaths::setProgramName("");
}

// Relative WICK_DATA_DIR and WICK_CACHE_DIR are below the folder the program
// started in, as the resource root is: a later change of the working folder
// does not move the saved data.
TEST(HostPaths, RelativeFoldersAreBelowTheFolderTheProgramStartedIn) {
    TempDir dir;
    KeptVariable data("WICK_DATA_DIR");
    KeptVariable cache("WICK_CACHE_DIR");
    KeptVariable root("WICK_RESOURCE_ROOT");
    setenv("WICK_DATA_DIR", "saved", 1);
    setenv("WICK_CACHE_DIR", "cached/here", 1);
    setenv("WICK_RESOURCE_ROOT", "assets", 1);
    const std::string start = HostPaths::startFolder();
    ASSERT_FALSE(start.empty());
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof(here)), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    EXPECT_EQ(HostPaths::dataDirectory(false), start + "/saved/");
    EXPECT_EQ(HostPaths::cacheDirectory(false), start + "/cached/here/");
    EXPECT_EQ(HostPaths::resourceRoot(), start + "/assets/");
    ASSERT_EQ(chdir(here), 0);
}

// Reports the data folder's path into the file named by WICK_TEST_REPORT
// once a byte comes on standard input; run only by the test below, in a
// process started through a link.
TEST(HostPaths, DISABLED_ReportsItsDataFolder) {
    char go = 0;
    ASSERT_EQ(read(STDIN_FILENO, &go, 1), 1);
    FILE* report = std::fopen(std::getenv("WICK_TEST_REPORT"), "w");
    ASSERT_NE(report, nullptr);
    std::fputs(HostPaths::dataDirectory(false).c_str(), report);
    std::fclose(report);
}

// Without the launcher the folder is named after the name the program was
// started by: a versioned executable behind a link ("h8prog" leading to
// "h8prog-1.0"), replaced by its next version while it runs (which leaves
// the running file "(deleted)"), still saves into "h8prog".
TEST(HostPaths, TheExecutablesNameIsTheOneItWasStartedBy) {
    TempDir dir;
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(length, 0);
    const std::string binary(self, static_cast<size_t>(length));
    // The running file is a file of its own (a hard link, else a copy),
    // so that removing it leaves the process's file "(deleted)".
    const std::string installed = dir.file("h8prog-1.0");
    if (link(binary.c_str(), installed.c_str()) != 0) {
        ASSERT_EQ(std::system(("cp '" + binary + "' '" + installed + "'").c_str()), 0);
    }
    ASSERT_EQ(symlink(binary.c_str(), dir.file("h8prog-1.1").c_str()), 0);
    ASSERT_EQ(symlink("h8prog-1.0", dir.file("h8prog").c_str()), 0);
    int go[2];
    int started[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe2(started, O_CLOEXEC), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(go[0], STDIN_FILENO);
        setenv("XDG_DATA_HOME", dir.file("share").c_str(), 1);
        setenv("WICK_TEST_REPORT", dir.file("report").c_str(), 1);
        unsetenv("WICK_DATA_DIR");
        const std::string link = dir.file("h8prog");
        execl(link.c_str(), link.c_str(), "--gtest_filter=HostPaths.DISABLED_ReportsItsDataFolder",
              "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(go[0]);
    close(started[1]);
    // The end closes when the child's program has replaced it.
    char none = 0;
    ASSERT_EQ(read(started[0], &none, 1), 0);
    close(started[0]);
    // The upgrade: the link now leads to the next version, and the running
    // file is gone.
    ASSERT_EQ(unlink(dir.file("h8prog").c_str()), 0);
    ASSERT_EQ(symlink("h8prog-1.1", dir.file("h8prog").c_str()), 0);
    ASSERT_EQ(unlink(installed.c_str()), 0);
    ASSERT_EQ(write(go[1], "g", 1), 1);
    close(go[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(slurp(dir.file("report")), dir.file("share/h8prog/"));
}
