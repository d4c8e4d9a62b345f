#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/host/files/HostFileWatcher.h"
#include "tests/support/TempDir.h"

using wick::HostFileWatcher;

namespace {

const uint64_t kStart = 1000000;

void makeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, "x", 1), 1);
    ::close(fd);
}

// What the watcher hands on once every write has settled.
std::vector<std::string> settled(HostFileWatcher& watcher, uint64_t* now) {
    std::vector<std::string> all = watcher.takeChanged(*now);
    *now += HostFileWatcher::kQuietMilliseconds;
    const std::vector<std::string> later = watcher.takeChanged(*now);
    all.insert(all.end(), later.begin(), later.end());
    return all;
}

bool has(const std::vector<std::string>& list, const std::string& path) {
    return std::find(list.begin(), list.end(), path) != list.end();
}

// A watched folder removed is heard again once made again: a file written
// into it after the watch came back and one written before (unheard by the
// system) both count as changed, and the files lost with it as gone.
TEST(HostFileWatcher, HearsAFolderRemovedAndMadeAgain) {
    TempDir dir;
    const std::string folder = dir.file("art");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    HostFileWatcher watcher;
    std::string reason;
    ASSERT_TRUE(watcher.watchFolder(folder, &reason)) << reason;
    makeFile(folder + "/a.png");
    uint64_t now = kStart;
    EXPECT_EQ(settled(watcher, &now), std::vector<std::string>{folder + "/a.png"});

    ASSERT_EQ(::unlink((folder + "/a.png").c_str()), 0);
    ASSERT_EQ(::rmdir(folder.c_str()), 0);
    EXPECT_TRUE(settled(watcher, &now).empty());
    EXPECT_EQ(watcher.takeGone(), (std::vector<HostFileWatcher::Gone>{{folder + "/a.png", false}}));
    EXPECT_FALSE(watcher.isWatching(folder));

    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    makeFile(folder + "/before.png");
    std::vector<std::string> changed = settled(watcher, &now);
    EXPECT_EQ(changed, std::vector<std::string>{folder + "/before.png"});
    EXPECT_TRUE(watcher.isWatching(folder));
    makeFile(folder + "/after.png");
    changed = settled(watcher, &now);
    EXPECT_EQ(changed, std::vector<std::string>{folder + "/after.png"});
}

// A file deleted, renamed away or replaced by a folder is gone, once, saying
// which; one written again is not gone but changed.
TEST(HostFileWatcher, NamesAFileGoneAndHowOnce) {
    struct Case {
        const char* name;
        void (*undo)(const std::string& path);
        bool folder;
    };
    const Case cases[] = {
        {"deleted", [](const std::string& path) { ::unlink(path.c_str()); }, false},
        {"renamed away", [](const std::string& path) { std::rename(path.c_str(), (path + ".old").c_str()); }, false},
        {"replaced by a folder",
         [](const std::string& path) {
             ::unlink(path.c_str());
             ::mkdir(path.c_str(), 0700);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string folder = dir.path().substr(0, dir.path().size() - 1);
        const std::string path = folder + "/sheet.plist";
        HostFileWatcher watcher;
        std::string reason;
        ASSERT_TRUE(watcher.watchFolder(folder, &reason)) << reason;
        makeFile(path);
        uint64_t now = kStart;
        settled(watcher, &now);
        c.undo(path);
        EXPECT_FALSE(has(settled(watcher, &now), path));
        EXPECT_EQ(watcher.takeGone(), (std::vector<HostFileWatcher::Gone>{{path, c.folder}}));
        EXPECT_TRUE(watcher.takeGone().empty());
        if (!c.folder) {
            makeFile(path);
            EXPECT_EQ(settled(watcher, &now), std::vector<std::string>{path});
            EXPECT_TRUE(watcher.takeGone().empty());
        }
    }
}

// 10,000 new files: each handed on once, and the work counted grows with
// their number, not its square, whether the system's queue kept up (taken
// every 1,000 files) or overflowed (taken once at the end: more events than
// the queue holds, so every file in the folder counts as changed).
TEST(HostFileWatcher, TakesTenThousandNewFilesOnceInLinearWork) {
    const size_t kFiles = 10000;
    for (const size_t takeEvery : {size_t(1000), kFiles}) {
        SCOPED_TRACE(takeEvery);
        TempDir dir;
        const std::string folder = dir.path().substr(0, dir.path().size() - 1);
        HostFileWatcher watcher;
        std::string reason;
        ASSERT_TRUE(watcher.watchFolder(folder, &reason)) << reason;
        uint64_t now = kStart;
        std::vector<std::string> changed;
        for (size_t i = 0; i < kFiles; ++i) {
            makeFile(folder + "/f" + std::to_string(i));
            if ((i + 1) % takeEvery == 0) {
                const std::vector<std::string> taken = watcher.takeChanged(now);
                changed.insert(changed.end(), taken.begin(), taken.end());
            }
        }
        const std::vector<std::string> rest = settled(watcher, &now);
        changed.insert(changed.end(), rest.begin(), rest.end());
        EXPECT_EQ(changed.size(), kFiles);
        EXPECT_EQ(std::set<std::string>(changed.begin(), changed.end()).size(), kFiles);
        EXPECT_TRUE(has(changed, folder + "/f9999"));
        // Two steps for each of a file's three events (made, written,
        // closed) and a few to hand it on: a scan of the pending files for
        // each would be thousands of times more.
        EXPECT_LE(watcher.workDone(), 12 * kFiles);
    }
}

}  // namespace
