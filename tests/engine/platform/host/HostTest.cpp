#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/host/HostClock.h"
#include "engine/platform/host/HostPaths.h"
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
    setenv("WICK_DATA_DIR", (dir.path() + "data/nested").c_str(), 1);
    setenv("WICK_RESOURCE_ROOT", (dir.path() + "res").c_str(), 1);
    unsetenv("WICK_CACHE_DIR");
    setenv("XDG_CACHE_HOME", (dir.path() + "xdgcache").c_str(), 1);
    EXPECT_EQ(HostPaths::dataDirectory(), dir.path() + "data/nested/");
    EXPECT_EQ(HostPaths::resourceRoot(), dir.path() + "res/");
    EXPECT_EQ(HostPaths::cacheDirectory(), dir.path() + "xdgcache/tumblewick/");
    struct stat st;
    EXPECT_EQ(stat((dir.path() + "data/nested").c_str(), &st), 0);
    unsetenv("WICK_DATA_DIR");
    unsetenv("WICK_RESOURCE_ROOT");
    unsetenv("XDG_CACHE_HOME");
}
