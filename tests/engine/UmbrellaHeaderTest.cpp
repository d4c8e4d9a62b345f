#include "engine/wick.h"

#include <gtest/gtest.h>

// Engine users include one header; it must stand on its own.
TEST(UmbrellaHeader, CompilesAndNamesTheVersion) {
    EXPECT_STREQ(wick::wickVersion(), "wick 2.2.6");
}
