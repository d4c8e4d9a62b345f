#include "engine/platform/linux/wick_linux.h"

#include <gtest/gtest.h>

// Programs that start the engine include one header; it must stand on its
// own and bring the core with it.
TEST(LinuxUmbrellaHeader, CompilesAndBringsTheCoreAndTheLauncher) {
    EXPECT_STREQ(wick::wickVersion(), "wick 2.2.6");
    wick::WKLaunchOptions options;
    EXPECT_EQ(options.mode, wick::WKLaunchOptions::kModeAuto);
}
