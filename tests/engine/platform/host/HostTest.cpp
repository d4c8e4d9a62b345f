#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/platform/host/HostClock.h"
#include "engine/platform/host/HostPaths.h"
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
