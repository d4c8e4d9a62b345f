#include <gtest/gtest.h>

#include <thread>

#include "engine/platform/host/queues/HostLargeStack.h"

using namespace wick;

namespace {

// 16 KB of stack a level, written so that it is really taken.
int deep(int levels) {
    volatile char frame[16 * 1024];
    frame[0] = static_cast<char>(levels);
    frame[sizeof(frame) - 1] = 1;
    return levels == 0 ? frame[sizeof(frame) - 1] : deep(levels - 1) + frame[sizeof(frame) - 1];
}

// 64 MB of recursion, eight times a thread's usual stack, runs on the same
// thread (where its GL context is current), and again from inside a run.
TEST(HostLargeStack, RunsADeepRecursionOnTheCallingThread) {
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id ran;
    int sum = 0;
    int inner = 0;
    ASSERT_TRUE(HostLargeStack::run([&] {
        ran = std::this_thread::get_id();
        sum = deep(4096);
        HostLargeStack::run([&] { inner = deep(16); }, 1024 * 1024);
    }));
    EXPECT_EQ(ran, caller);
    EXPECT_EQ(sum, 4097);
    EXPECT_EQ(inner, 17);
}

}  // namespace
