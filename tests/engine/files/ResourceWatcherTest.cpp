#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/WKObject.h"
#include "engine/director/WKScheduler.h"
#include "engine/files/WKResourceWatcher.h"
#include "tests/support/FileWatchTestEnv.h"
#include "tests/support/LogCapture.h"

using wick::WKResourceWatcher;

namespace {

// Records, at each fixed step, how many times the file had been taken.
class StepRecorder : public wick::WKObject {
public:
    explicit StepRecorder(const int* taken) : m_taken(taken) {}
    void fixedUpdate(float) override { seen.push_back(*m_taken); }
    std::vector<int> seen;

private:
    const int* m_taken;
};

class ResourceWatcherTest : public FileWatchTestEnv, public ::testing::WithParamInterface<int> {
public:
    // Watches the file, counting each time it is taken.
    void watch(const std::string& name) {
        WKResourceWatcher::start();
        const std::string path = m_dir.file(name);
        WKResourceWatcher::noteFile(path);
        WKResourceWatcher::sharedResourceWatcher()->addReader([this, path](const std::string& changed) {
            if (changed != path) {
                return false;
            }
            ++taken;
            return true;
        });
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame(1.0 / GetParam());
        }
    }
    int taken = 0;
};

// A file changed on disk is taken before the frame's fixed steps: the first
// step after the change already sees it.
TEST_P(ResourceWatcherTest, TakesAChangeBeforeTheFixedSteps) {
    watch("level.plist");
    StepRecorder recorder(&taken);
    director->getScheduler()->scheduleFixedUpdateForTarget(&recorder, 0, false);
    frames(GetParam());
    recorder.seen.clear();
    writeFile("level.plist", "<plist/>");
    for (int i = 0; i < 10 && recorder.seen.empty(); ++i) {
        frames(1);
    }
    director->getScheduler()->unscheduleFixedUpdateForTarget(&recorder);
    ASSERT_FALSE(recorder.seen.empty());
    EXPECT_EQ(recorder.seen.front(), 1);
    EXPECT_EQ(taken, 1);
}

// A watched file deleted or replaced by a folder is named in one line; once
// written again, one line says it reads again, and it is taken.
TEST_P(ResourceWatcherTest, NamesAFileGoneAndItsReturn) {
    struct Case {
        const char* says;
        bool folder;
    };
    for (const Case& c : {Case{"was deleted", false}, Case{"was replaced by a folder", true}}) {
        SCOPED_TRACE(c.says);
        WKResourceWatcher::stop();
        taken = 0;
        watch("sheet.plist");
        const std::string path = m_dir.file("sheet.plist");
        writeFile("sheet.plist", "<plist/>");
        frames(2);
        ASSERT_EQ(taken, 1);
        {
            LogCapture log;
            ASSERT_EQ(::unlink(path.c_str()), 0);
            if (c.folder) {
                ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
            }
            frames(3);
            EXPECT_EQ(log.count(c.says), 1u);
            EXPECT_EQ(log.count("sheet.plist"), 1u);
            EXPECT_EQ(log.lines().size(), 1u);
        }
        if (c.folder) {
            ASSERT_EQ(::rmdir(path.c_str()), 0);
        }
        LogCapture log;
        writeFile("sheet.plist", "<plist/>");
        frames(2);
        EXPECT_EQ(taken, 2);
        EXPECT_EQ(log.count("reads again"), 1u);
        EXPECT_EQ(log.count("sheet.plist"), 1u);
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

// A folder the system will not watch is named once, not once for each file
// read from it.
TEST_P(ResourceWatcherTest, NamesAFolderItCannotWatchOnce) {
    WKResourceWatcher::start();
    LogCapture log;
    for (const char* name : {"a.png", "b.png", "c.plist"}) {
        WKResourceWatcher::noteFile(m_dir.file("missing/") + name);
    }
    frames(1);
    EXPECT_EQ(log.count("cannot watch the folder"), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, ResourceWatcherTest, ::testing::Values(30, 60, 144));

}  // namespace
