// Kept copies of damaged files on Windows, run under wine: numbered beside
// the file, never one written over, the oldest pruned past the bound.
#include <gtest/gtest.h>

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/host/files/HostFileWriter.h"
#include "engine/platform/host/files/HostFiles.h"
#include "engine/platform/host/files/HostKeptCopies.h"
#include "engine/platform/windows/text/WindowsText.h"
#include "tests/windows/WindowsScratch.h"

using namespace wick;

namespace {

void put(const std::string& path, const std::string& bytes) {
    const HANDLE h = CreateFileW(WindowsText::wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    DWORD wrote = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
    CloseHandle(h);
}

}  // namespace

// A file moved aside takes the number after the highest in use, never one
// that is there; past the bound the oldest go (the bare name first).
TEST(WindowsKeptCopies, MoveAsideNumbersPastTheCopiesAndPrunesTheOldest) {
    const std::string folder = windowstest::scratchFolder("wick-aside-") + "/";
    const std::string path = folder + "UserDefault.xml";
    put(path + ".corrupt", "oldest");
    put(path + ".corrupt-2", "second");
    put(path, "damaged");
    const HostKeptCopies::AsideResult aside = HostKeptCopies::moveAside(path, ".corrupt", 2);
    EXPECT_EQ(aside.error, 0);
    EXPECT_EQ(aside.kept, path + ".corrupt-3");
    EXPECT_EQ(aside.removed, std::vector<std::string>{path + ".corrupt"});
    EXPECT_EQ(windowstest::readFile(path + ".corrupt-3"), "damaged");
    EXPECT_EQ(windowstest::readFile(path + ".corrupt-2"), "second");
    EXPECT_EQ(windowstest::namesIn(folder), (std::vector<std::string>{"UserDefault.xml.corrupt-2", "UserDefault.xml.corrupt-3"}));

    // Nothing to move: named, and nothing else changes.
    const HostKeptCopies::AsideResult none = HostKeptCopies::moveAside(path, ".corrupt", 2);
    EXPECT_EQ(none.error, ENOENT);
    EXPECT_TRUE(none.kept.empty());
    EXPECT_EQ(windowstest::namesIn(folder).size(), 2u);
}

// A copy kept in place leaves the file where it is; the same damage found
// again keeps nothing more, new damage gets the next number, and prune and
// newest see them all.
TEST(WindowsKeptCopies, KeepCopyLeavesTheFileAndKeepsEachDamageOnce) {
    const std::string folder = windowstest::scratchFolder("wick-keep-") + "/";
    const std::string path = folder + "UserDefault.kv";
    put(path, "damaged 1");
    HostKeptCopies::AsideResult kept = HostKeptCopies::keepCopy(path, ".corrupt");
    ASSERT_EQ(kept.error, 0);
    EXPECT_EQ(kept.kept, path + ".corrupt-1");
    EXPECT_FALSE(kept.already);
    EXPECT_EQ(windowstest::readFile(path), "damaged 1");
    EXPECT_EQ(windowstest::readFile(path + ".corrupt-1"), "damaged 1");

    kept = HostKeptCopies::keepCopy(path, ".corrupt");
    EXPECT_TRUE(kept.already);
    EXPECT_EQ(kept.kept, path + ".corrupt-1");

    // The writer replaces the file by a rename: the link keeps the old bytes.
    put(path + ".new", "damaged 2");
    ASSERT_TRUE(MoveFileExW(WindowsText::wide(path + ".new").c_str(), WindowsText::wide(path).c_str(),
                            MOVEFILE_REPLACE_EXISTING));
    kept = HostKeptCopies::keepCopy(path, ".corrupt");
    ASSERT_EQ(kept.error, 0);
    EXPECT_FALSE(kept.already);
    EXPECT_EQ(kept.kept, path + ".corrupt-2");
    EXPECT_EQ(windowstest::readFile(path + ".corrupt-1"), "damaged 1");
    EXPECT_EQ(windowstest::readFile(path + ".corrupt-2"), "damaged 2");
    EXPECT_EQ(HostKeptCopies::newest(path, ".corrupt"), path + ".corrupt-2");

    EXPECT_EQ(HostKeptCopies::prune(path, ".corrupt", 1), std::vector<std::string>{path + ".corrupt-1"});
    EXPECT_EQ(windowstest::namesIn(folder), (std::vector<std::string>{"UserDefault.kv", "UserDefault.kv.corrupt-2"}));
    EXPECT_TRUE(HostKeptCopies::prune(path, ".corrupt", 1).empty());
}

// The writer's recovery as it runs: the damaged file is stamped (and that
// stamp held) when it is read, a copy is kept aside, then a whole file is
// saved in its place, and saved again; another program's save over it
// succeeds as well.
TEST(WindowsKeptCopies, ASaveAfterACopyIsKeptAsideReplacesTheDamagedFile) {
    const std::string folder = windowstest::scratchFolder("wick-recover-") + "/";
    const std::string path = folder + "UserDefault.kv";
    put(path, "damaged");
    HostFiles::Stamp stamp;
    int held = -1;
    ASSERT_TRUE(HostFiles::stampHeld(path, &stamp, &held));
    const HostKeptCopies::AsideResult kept = HostKeptCopies::keepCopy(path, ".corrupt");
    ASSERT_EQ(kept.error, 0);
    ASSERT_TRUE(HostFiles::stampHeld(path, &stamp, &held));
    for (const char* value : {"score=1", "score=2"}) {
        ASSERT_TRUE(HostFileWriter::writeFileAtomically(path, value, std::strlen(value)))
            << HostFileWriter::failureReason(errno);
        EXPECT_EQ(windowstest::readFile(path), value);
        HostFiles::Stamp now;
        ASSERT_TRUE(HostFiles::stampHeld(path, &now, &held));
        EXPECT_FALSE(now == stamp) << "a new file has a stamp of its own";
        stamp = now;
    }
    // Another program's save, while this one holds its stamp.
    put(path + ".new", "score=3");
    EXPECT_TRUE(MoveFileExW(WindowsText::wide(path + ".new").c_str(), WindowsText::wide(path).c_str(),
                            MOVEFILE_REPLACE_EXISTING))
        << WindowsText::errorMessage(GetLastError());
    EXPECT_EQ(windowstest::readFile(path), "score=3");
    EXPECT_EQ(windowstest::readFile(path + ".corrupt-1"), "damaged");
    if (held >= 0) {
        _close(held);
    }
    EXPECT_EQ(windowstest::namesIn(folder), (std::vector<std::string>{"UserDefault.kv", "UserDefault.kv.corrupt-1"}));
}
