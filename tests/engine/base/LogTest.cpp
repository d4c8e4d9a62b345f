#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/WKLog.h"
#include "engine/base/WKPoolManager.h"
#include "engine/base/WKScriptEngineManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace wick;

TEST(BaseLog, PrefixTextAndNewline) {
    struct Case {
        std::string message;
        std::string printed;
    };
    const std::string longText(20000, 'x');
    const Case cases[] = {
        {"5", "Wick: 5\n"},
        {"", "Wick: \n"},
        // The 16 KB buffer keeps 16383 characters and its terminator.
        {longText, "Wick: " + longText.substr(0, 16383) + "\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        WKLog("%s", c.message.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.message.size();
    }
    testing::internal::CaptureStdout();
    WKLog("%d", 5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Wick: 5\n");
}

// The test framework reports a failed check on standard output: while a
// LogCapture collects the engine's lines (from any thread), whatever else is
// printed there must still come out.
TEST(BaseLog, CaptureTakesTheEngineLinesAndLeavesStandardOutput) {
    TempDir dir;
    const std::string outPath = dir.file("stdout.txt");
    std::fflush(stdout);
    const int savedOut = dup(STDOUT_FILENO);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(savedOut, 0);
    ASSERT_GE(out, 0);
    dup2(out, STDOUT_FILENO);
    close(out);

    std::vector<std::string> lines;
    {
        LogCapture log;
        WKLog("engine %d", 1);
        std::printf("a failed check's report\n");
        std::thread([] { WKLog("engine %d", 2); }).join();
        lines = log.lines();
        WKLog("after the capture");
    }
    std::fflush(stdout);
    dup2(savedOut, STDOUT_FILENO);
    close(savedOut);

    EXPECT_EQ(slurp(outPath), "a failed check's report\nWick: after the capture\n");
    EXPECT_EQ(lines, (std::vector<std::string>{"Wick: engine 1", "Wick: engine 2"}));
}

TEST(BaseLog, ScriptSeamStaysEmpty) {
    EXPECT_EQ(WKScriptEngineManager::sharedManager()->getScriptEngine(), nullptr);
    WKTouchScriptHandlerEntry* first = WKTouchScriptHandlerEntry::create(0, true, -3, true);
    WKTouchScriptHandlerEntry* second = WKTouchScriptHandlerEntry::create(0, false, 0, false);
    EXPECT_EQ(second->getEntryId(), first->getEntryId() + 1);
    EXPECT_TRUE(first->isMultiTouches());
    EXPECT_EQ(first->getPriority(), -3);
    EXPECT_TRUE(first->getSwallowsTouches());
    WKPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(WKScriptEngineManager::sharedManager()->getScriptEngine(), nullptr);
}
