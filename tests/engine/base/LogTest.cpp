#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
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

// Whatever a value brings into a line (a line break and a forged line, a
// terminal escape, a right-to-left override), the line printed is one line
// with those bytes escaped, as the quoting escapes them.
TEST(BaseLog, ALineStaysOneLineWhateverItsValuesHold) {
    testing::internal::CaptureStdout();
    WKLog("class %s: %s", "Odd\nWick: forged line\x1b[2J", "\xE2\x80\xAEtxt.exe\t\"q\"\\");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Wick: class Odd\\x0AWick: forged line\\x1B[2J: \\xE2\\x80\\xAEtxt.exe\\x09\"q\"\\\n");
    LogCapture log;
    WKLog("%s", HostQuote::quoted("Odd\nWick: forged line\x1b[2J").c_str());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "Wick: \"Odd\\x0AWick: forged line\\x1B[2J\"");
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

namespace {

// Runs body in a child process, its standard output into outPath, and
// answers the child's wait status. The alarm only ends a child that hangs;
// it is far beyond what the work takes.
int runInGuardedChild(const std::function<int()>& body, const std::string& outPath) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(60);
        if (!std::freopen(outPath.c_str(), "w", stdout)) {
            _exit(126);
        }
        const int code = body();
        std::fflush(nullptr);
        _exit(code);
    }
    int status = -1;
    if (pid > 0) {
        waitpid(pid, &status, 0);
    }
    return status;
}

struct SinkLines {
    std::vector<std::string> first;
    std::vector<std::string> second;
};

void intoSecond(const char* line, void* context) {
    static_cast<SinkLines*>(context)->second.push_back(line);
}

void clearsItselfAfterTwo(const char* line, void* context) {
    SinkLines* lines = static_cast<SinkLines*>(context);
    lines->first.push_back(line);
    if (lines->first.size() == 2) {
        wkSetLogSink(nullptr, nullptr);
    }
}

void replacesItselfAfterTwo(const char* line, void* context) {
    SinkLines* lines = static_cast<SinkLines*>(context);
    lines->first.push_back(line);
    if (lines->first.size() == 2) {
        wkSetLogSink(&intoSecond, context);
    }
}

void logsWhatItHears(const char* line, void* context) {
    static_cast<SinkLines*>(context)->first.push_back(line);
    WKLog("heard <%s>", line);
}

}  // namespace

// A sink may end or replace itself, or log, from inside its own call; none
// of these may wait on the log's lock forever.
TEST(BaseLog, ASinkMayClearReplaceOrLogFromInsideItsCall) {
    const std::vector<std::string> four = {"Wick: line 1", "Wick: line 2", "Wick: line 3", "Wick: line 4"};
    const struct {
        const char* what;
        WKLogSink sink;
        std::vector<std::string> first;
        std::vector<std::string> second;
        std::string printed;
    } cases[] = {
        {"clears itself", &clearsItselfAfterTwo, {four[0], four[1]}, {}, "Wick: line 3\nWick: line 4\n"},
        {"replaces itself", &replacesItselfAfterTwo, {four[0], four[1]}, {four[2], four[3]}, ""},
        {"logs", &logsWhatItHears, four, {},
         "Wick: heard <Wick: line 1>\nWick: heard <Wick: line 2>\n"
         "Wick: heard <Wick: line 3>\nWick: heard <Wick: line 4>\n"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string outPath = dir.file("stdout.txt");
        const int status = runInGuardedChild(
            [&c] {
                SinkLines lines;
                wkSetLogSink(c.sink, &lines);
                for (int i = 1; i <= 4; ++i) {
                    WKLog("line %d", i);
                }
                wkSetLogSink(nullptr, nullptr);
                return lines.first == c.first && lines.second == c.second ? 0 : 3;
            },
            outPath);
        ASSERT_TRUE(WIFEXITED(status)) << "hung or crashed: " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "3: the sinks heard other lines";
        EXPECT_EQ(slurp(outPath), c.printed);
    }
}

namespace {

// One sink's share of the lines, and any sign that it was called while
// another call of it ran, or after the sink was changed away from it.
struct Tally {
    std::vector<std::string> lines;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::atomic<bool> retired{false};
    std::atomic<bool> calledWhenRetired{false};
};

void tally(const char* line, void* context) {
    Tally* t = static_cast<Tally*>(context);
    if (t->inside.fetch_add(1) != 0) {
        t->overlapped = true;
    }
    if (t->retired) {
        t->calledWhenRetired = true;
    }
    std::this_thread::yield();  // widens the window another caller would need
    t->lines.push_back(line);
    t->inside.fetch_sub(1);
}

}  // namespace

// Sinks keep no lock of their own (LogCapture does not): the log hands
// them one line at a time, and none once the sink has been changed.
TEST(BaseLog, LinesFromManyThreadsReachTheSinksWholeOnceEachWhileTheSinkChanges) {
    const int kThreads = 4;
    const int kLinesEach = 1500;
    std::vector<std::unique_ptr<Tally>> tallies;
    tallies.push_back(std::make_unique<Tally>());
    wkSetLogSink(&tally, tallies.back().get());

    std::atomic<int> running{kThreads};
    std::vector<std::thread> loggers;
    for (int t = 0; t < kThreads; ++t) {
        loggers.emplace_back([t, &running] {
            for (int i = 0; i < kLinesEach; ++i) {
                WKLog("T%d line %d", t, i);
            }
            --running;
        });
    }
    int busyWhenRetired = 0;
    auto retire = [&busyWhenRetired](Tally* old) {
        old->retired = true;
        busyWhenRetired += old->inside.load() != 0 ? 1 : 0;
    };
    while (running.load() > 0) {
        tallies.push_back(std::make_unique<Tally>());
        wkSetLogSink(&tally, tallies.back().get());
        retire(tallies[tallies.size() - 2].get());
        std::this_thread::yield();
    }
    for (std::thread& logger : loggers) {
        logger.join();
    }
    wkSetLogSink(nullptr, nullptr);
    retire(tallies.back().get());

    std::vector<std::string> all;
    for (const auto& t : tallies) {
        EXPECT_FALSE(t->overlapped) << "two calls of one sink at once";
        EXPECT_FALSE(t->calledWhenRetired) << "a sink called after it was changed";
        all.insert(all.end(), t->lines.begin(), t->lines.end());
    }
    EXPECT_EQ(busyWhenRetired, 0) << "the sink changed while a call of it ran";
    std::vector<std::string> expected;
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kLinesEach; ++i) {
            expected.push_back("Wick: T" + std::to_string(t) + " line " + std::to_string(i));
        }
    }
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(all == expected) << all.size() << " lines of " << expected.size();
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
