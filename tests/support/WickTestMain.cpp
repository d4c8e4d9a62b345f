// The main of every test program: the core has no file system of its own,
// so the Linux file utilities are registered before any test runs (a test
// may purge them; the next use makes them again). Every draw is checked to
// read from buffer objects alone (GLDrawCheck.h).
#include <gtest/gtest.h>

#include "engine/platform/linux/WKFileUtilsLinux.h"
#include "tests/support/GLDrawCheck.h"

int main(int argc, char** argv) {
    wick::WKFileUtilsLinux::install();
    wktest::installGLDrawCheck();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
