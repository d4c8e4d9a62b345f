// Watching files on Windows, run under wine: changes are heard through
// ReadDirectoryChangesW, which delivers them a little later than the write
// returns, so each take waits (polling) for what it expects.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/host/files/HostFileWatcher.h"
#include "engine/platform/windows/text/WindowsText.h"
#include "tests/windows/WindowsScratch.h"

using wick::HostFileWatcher;
using wick::WindowsText;

namespace {

void makeFile(const std::string& path, const char* bytes = "x") {
    const HANDLE h = CreateFileW(WindowsText::wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    DWORD wrote = 0;
    WriteFile(h, bytes, static_cast<DWORD>(strlen(bytes)), &wrote, nullptr);
    CloseHandle(h);
}

// What the watcher hands on once every write has settled: taken (the clock
// moved on past the quiet time each round) until `expected` files came, or
// for half a second when none are expected.
std::vector<std::string> settled(HostFileWatcher& watcher, uint64_t* now, size_t expected) {
    std::vector<std::string> all;
    for (int round = 0; round < (expected ? 500 : 50) && all.size() < expected + (expected ? 0 : 1); ++round) {
        Sleep(10);
        std::vector<std::string> taken = watcher.takeChanged(*now);
        all.insert(all.end(), taken.begin(), taken.end());
        *now += HostFileWatcher::kQuietMilliseconds;
        taken = watcher.takeChanged(*now);
        all.insert(all.end(), taken.begin(), taken.end());
    }
    return all;
}

std::vector<HostFileWatcher::Gone> goneWithin(HostFileWatcher& watcher, uint64_t* now) {
    std::vector<HostFileWatcher::Gone> gone;
    for (int round = 0; round < 500 && gone.empty(); ++round) {
        Sleep(10);
        watcher.takeChanged(*now);
        gone = watcher.takeGone();
    }
    return gone;
}

bool has(const std::vector<std::string>& list, const std::string& path) {
    return std::find(list.begin(), list.end(), path) != list.end();
}

const uint64_t kStart = 1000000;

}  // namespace

// A file written is handed on once it is quiet; one renamed into place at
// once, before the quiet time; nothing is handed on twice.
TEST(WindowsFileWatcher, HandsOnAWriteWhenQuietAndARenameAtOnce) {
    const std::string folder = wick::windowstest::scratchFolder("wick-watch-");
    HostFileWatcher watcher;
    std::string reason;
    ASSERT_TRUE(watcher.watchFolder(folder, &reason)) << reason;
    EXPECT_TRUE(watcher.isWatching(folder));
    uint64_t now = kStart;
    makeFile(folder + "/a.png");
    EXPECT_EQ(settled(watcher, &now, 1), std::vector<std::string>{folder + "/a.png"});
    EXPECT_TRUE(settled(watcher, &now, 0).empty());

    makeFile(folder + "/b.plist.part");
    ASSERT_TRUE(MoveFileExW(WindowsText::wide(folder + "/b.plist.part").c_str(),
                            WindowsText::wide(folder + "/b.plist").c_str(), MOVEFILE_REPLACE_EXISTING));
    // Without the clock moving: the rename alone makes it whole.
    std::vector<std::string> changed;
    for (int round = 0; round < 500 && !has(changed, folder + "/b.plist"); ++round) {
        Sleep(10);
        const std::vector<std::string> taken = watcher.takeChanged(now);
        changed.insert(changed.end(), taken.begin(), taken.end());
    }
    EXPECT_EQ(changed, std::vector<std::string>{folder + "/b.plist"});
    EXPECT_EQ(watcher.takeGone(), (std::vector<HostFileWatcher::Gone>{{folder + "/b.plist.part", false}}));
}

// A watched folder renamed away is heard again once one of its name is made
// again: a file written before the watch came back and one after both count
// as changed. (Renamed, not removed: wine keeps a folder that a handle holds
// open, though RemoveDirectoryW says it went; a removal is found the same
// way, by the folder's name and its handle's pending delete.)
TEST(WindowsFileWatcher, HearsAFolderRenamedAwayAndMadeAgain) {
    const std::string folder = wick::windowstest::scratchFolder("wick-art-");
    HostFileWatcher watcher;
    std::string reason;
    ASSERT_TRUE(watcher.watchFolder(folder, &reason)) << reason;
    makeFile(folder + "/a.png");
    uint64_t now = kStart;
    EXPECT_EQ(settled(watcher, &now, 1), std::vector<std::string>{folder + "/a.png"});

    ASSERT_TRUE(MoveFileExW(WindowsText::wide(folder).c_str(), WindowsText::wide(folder + "-old").c_str(), 0));
    EXPECT_TRUE(settled(watcher, &now, 0).empty());
    EXPECT_FALSE(watcher.isWatching(folder));
    // What happens in the folder under its new name is not this watch's.
    makeFile(folder + "-old/moved.png");
    EXPECT_TRUE(settled(watcher, &now, 0).empty());

    ASSERT_TRUE(CreateDirectoryW(WindowsText::wide(folder).c_str(), nullptr));
    makeFile(folder + "/before.png");
    EXPECT_EQ(settled(watcher, &now, 1), std::vector<std::string>{folder + "/before.png"});
    EXPECT_TRUE(watcher.isWatching(folder));
    makeFile(folder + "/after.png");
    EXPECT_EQ(settled(watcher, &now, 1), std::vector<std::string>{folder + "/after.png"});
}

// A file deleted, renamed away or replaced by a folder is gone, once, saying
// which; one written again is not gone but changed.
TEST(WindowsFileWatcher, NamesAFileGoneAndHowOnce) {
    struct Case {
        const char* name;
        void (*undo)(const std::string& path);
        bool folder;
    };
    const Case cases[] = {
        {"deleted", [](const std::string& path) { DeleteFileW(WindowsText::wide(path).c_str()); }, false},
        {"renamed away",
         [](const std::string& path) {
             MoveFileExW(WindowsText::wide(path).c_str(), WindowsText::wide(path + ".old").c_str(), 0);
         },
         false},
        {"replaced by a folder",
         [](const std::string& path) {
             DeleteFileW(WindowsText::wide(path).c_str());
             CreateDirectoryW(WindowsText::wide(path).c_str(), nullptr);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = wick::windowstest::scratchFolder("wick-gone-");
        const std::string path = folder + "/sheet.plist";
        HostFileWatcher watcher;
        std::string reason;
        ASSERT_TRUE(watcher.watchFolder(folder, &reason)) << reason;
        makeFile(path);
        uint64_t now = kStart;
        EXPECT_EQ(settled(watcher, &now, 1), std::vector<std::string>{path});
        c.undo(path);
        EXPECT_EQ(goneWithin(watcher, &now), (std::vector<HostFileWatcher::Gone>{{path, c.folder}}));
        EXPECT_FALSE(has(settled(watcher, &now, 0), path));
        EXPECT_TRUE(watcher.takeGone().empty());
        if (!c.folder) {
            makeFile(path);
            EXPECT_EQ(settled(watcher, &now, 1), std::vector<std::string>{path});
            EXPECT_TRUE(watcher.takeGone().empty());
        }
    }
}

// 3,000 new files, taken once at the end: each handed on once, whether
// Windows' buffer kept them all or overflowed (then the folder is listed),
// and the work counted grows with their number, not its square.
TEST(WindowsFileWatcher, TakesThousandsOfNewFilesOnceInLinearWork) {
    const size_t kFiles = 3000;
    const std::string folder = wick::windowstest::scratchFolder("wick-many-");
    HostFileWatcher watcher;
    std::string reason;
    ASSERT_TRUE(watcher.watchFolder(folder, &reason)) << reason;
    for (size_t i = 0; i < kFiles; ++i) {
        makeFile(folder + "/f" + std::to_string(i));
    }
    uint64_t now = kStart;
    const std::vector<std::string> changed = settled(watcher, &now, kFiles);
    EXPECT_EQ(changed.size(), kFiles);
    EXPECT_EQ(std::set<std::string>(changed.begin(), changed.end()).size(), kFiles);
    EXPECT_TRUE(has(changed, folder + "/f2999"));
    EXPECT_LE(watcher.workDone(), 12 * kFiles);
}

// A folder that is not there is refused with Windows' reason, never the
// limit on watches.
TEST(WindowsFileWatcher, AMissingFolderIsRefusedByName) {
    HostFileWatcher watcher;
    std::string reason;
    bool limit = true;
    EXPECT_FALSE(watcher.watchFolder(wick::windowstest::scratchFolder("wick-none-") + "/missing", &reason, &limit));
    EXPECT_FALSE(limit);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
}
