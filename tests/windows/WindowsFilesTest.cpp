// The host's file services on Windows, run under wine: whole-file saves
// (a kill mid-write never replaces the file), the data folder's locks, and
// named failures where a save cannot be made.
#include <gtest/gtest.h>

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "engine/platform/host/files/HostFileWriter.h"
#include "engine/platform/host/files/HostFolderLock.h"
#include "engine/platform/windows/text/WindowsText.h"
#include "tests/windows/WindowsScratch.h"

using namespace wick;

namespace {

// The program started again with this set writes a temporary of the file it
// names and is killed before the temporary takes the file's place.
const char* const kKilledWrite = "WICK_TEST_KILLED_WRITE";

const bool s_killedWriteChild = [] {
    const std::string path = WindowsText::environment(kKilledWrite);
    if (path.empty()) {
        return false;
    }
    HostFileWriter::Temporary temporary;
    if (HostFileWriter::createTemporary(path, &temporary)) {
        const std::string half = "score=9";
        HostFileWriter::writeAll(temporary.fd, half.data(), half.size());
        FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(temporary.fd)));
    }
    TerminateProcess(GetCurrentProcess(), 9);
    return true;
}();

// The program started again with this set holds the data folder it names
// as a store does (its presence shared), says so by a file "held" in it,
// and waits to be ended.
const char* const kPresentHolder = "WICK_TEST_PRESENT_HOLDER";

const bool s_presentHolderChild = [] {
    const std::string folder = WindowsText::environment(kPresentHolder);
    if (folder.empty()) {
        return false;
    }
    std::string problem;
    const int fd = HostFolderLock::open(folder, &problem);
    if (fd >= 0 && HostFolderLock::tryLock(fd, HostFolderLock::kPresent, false)) {
        CloseHandle(CreateFileW(WindowsText::wide(folder + "held").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0,
                                nullptr));
        Sleep(120000);
    }
    TerminateProcess(GetCurrentProcess(), 9);
    return true;
}();

// This test program started again with name=value in its environment.
PROCESS_INFORMATION startSelf(const char* name, const std::string& value) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    _wputenv_s(WindowsText::wide(name).c_str(), WindowsText::wide(value).c_str());
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=None";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION child = {};
    if (!CreateProcessW(self, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child)) {
        child.hProcess = nullptr;
    }
    _wputenv_s(WindowsText::wide(name).c_str(), L"");
    return child;
}

bool save(const std::string& path, const std::string& value) {
    return HostFileWriter::writeFileAtomically(path, value.data(), value.size());
}

}  // namespace

TEST(WindowsFileWriter, AValueSavedIsReadBackAndNoTemporaryStays) {
    const std::string folder = windowstest::scratchFolder("wick-save-") + "/";
    const std::string path = folder + "defaults.plist";
    ASSERT_TRUE(save(path, "score=1"));
    EXPECT_EQ(windowstest::readFile(path), "score=1");
    ASSERT_TRUE(save(path, "score=42"));
    EXPECT_EQ(windowstest::readFile(path), "score=42");
    EXPECT_EQ(windowstest::namesIn(folder), std::vector<std::string>{"defaults.plist"});
}

TEST(WindowsFileWriter, AWriteKilledBeforeItsRenameLeavesTheFileWhole) {
    ASSERT_FALSE(s_killedWriteChild);
    const std::string folder = windowstest::scratchFolder("wick-killed-") + "/";
    const std::string path = folder + "defaults.plist";
    ASSERT_TRUE(save(path, "score=1"));
    // A file of the user's whose name only starts as a temporary's does.
    ASSERT_TRUE(save(folder + "defaults.plist.tmp-notes", "mine"));

    wchar_t self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    _wputenv_s(WindowsText::wide(kKilledWrite).c_str(), WindowsText::wide(path).c_str());
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=None";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION child = {};
    const BOOL started = CreateProcessW(self, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child);
    _wputenv_s(WindowsText::wide(kKilledWrite).c_str(), L"");
    ASSERT_TRUE(started);
    ASSERT_EQ(WaitForSingleObject(child.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
    EXPECT_EQ(code, 9u);

    // The killed writer's temporary is there, the file as it was.
    EXPECT_EQ(windowstest::readFile(path), "score=1");
    std::string left;
    for (const std::string& name : windowstest::namesIn(folder)) {
        left = name.size() == std::string("defaults.plist.tmp-XXXXXX").size() ? name : left;
    }
    EXPECT_EQ(windowstest::namesIn(folder).size(), 3u);
    EXPECT_TRUE(HostFileWriter::isTemporaryName(left, "defaults.plist")) << left;
    EXPECT_EQ(windowstest::readFile(folder + left), "score=9");

    // The next save takes the file's place and removes what the kill left.
    ASSERT_TRUE(save(path, "score=2"));
    EXPECT_EQ(windowstest::readFile(path), "score=2");
    EXPECT_EQ(windowstest::namesIn(folder), (std::vector<std::string>{"defaults.plist", "defaults.plist.tmp-notes"}));
}

TEST(WindowsFileWriter, ATemporaryAWriterHoldsIsNotRemovedByAnother) {
    const std::string folder = windowstest::scratchFolder("wick-held-") + "/";
    const std::string path = folder + "shot.png";
    HostFileWriter::Temporary held;
    ASSERT_TRUE(HostFileWriter::createTemporary(path, &held));
    ASSERT_EQ(HostFileWriter::writeAll(held.fd, "first", 5), 0);
    ASSERT_TRUE(save(path, "second"));
    ASSERT_TRUE(HostFileWriter::replaceWithTemporary(&held));
    EXPECT_EQ(windowstest::readFile(path), "first");
    EXPECT_EQ(windowstest::namesIn(folder), std::vector<std::string>{"shot.png"});
}

// Each case: false, an errno and a reason, the file as it was, no temporary.
TEST(WindowsFileWriter, ASaveThatCannotBeMadeFailsByName) {
    const std::string folder = windowstest::scratchFolder("wick-refused-") + "/";
    ASSERT_TRUE(CreateDirectoryW(WindowsText::wide(folder + "a-folder").c_str(), nullptr));
    ASSERT_TRUE(save(folder + "locked.plist", "score=1"));
    // Another program holds the file open and shares nothing.
    const HANDLE holder = CreateFileW(WindowsText::wide(folder + "locked.plist").c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    // A file the user made read-only.
    ASSERT_TRUE(save(folder + "kept.plist", "score=1"));
    ASSERT_TRUE(SetFileAttributesW(WindowsText::wide(folder + "kept.plist").c_str(), FILE_ATTRIBUTE_READONLY));
    struct Case {
        std::string path;
        int error;
        const char* reason;
    } cases[] = {
        {folder + "a-folder", EISDIR, "it is a folder, not a regular file"},
        {folder + "missing/defaults.plist", ENOENT, ""},
        {folder + "locked.plist", 0, ""},
        {folder + "kept.plist", EACCES, "it is marked read-only"},
    };
    for (const Case& c : cases) {
        errno = 0;
        EXPECT_FALSE(save(c.path, "score=2")) << c.path;
        const int error = errno;
        EXPECT_NE(error, 0) << c.path;
        if (c.error != 0) {
            EXPECT_EQ(error, c.error) << c.path;
        }
        const std::string reason = HostFileWriter::failureReason(error);
        EXPECT_FALSE(reason.empty()) << c.path;
        EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
        if (*c.reason) {
            EXPECT_EQ(reason, c.reason);
        }
    }
    CloseHandle(holder);
    EXPECT_EQ(windowstest::readFile(folder + "locked.plist"), "score=1");
    EXPECT_EQ(windowstest::readFile(folder + "kept.plist"), "score=1");
    EXPECT_EQ(windowstest::namesIn(folder), (std::vector<std::string>{"a-folder", "kept.plist", "locked.plist"}));
}

TEST(WindowsFolderLock, ASecondHolderIsRefusedAndTheHolderIsNamed) {
    const std::string folder = windowstest::scratchFolder("wick-lock-") + "/";
    std::string problem;
    const int first = HostFolderLock::open(folder, &problem);
    const int second = HostFolderLock::open(folder, &problem);
    ASSERT_GE(first, 0) << problem;
    ASSERT_GE(second, 0) << problem;
    EXPECT_TRUE(HostFolderLock::locksExclude(first, folder));

    ASSERT_TRUE(HostFolderLock::tryLock(first, HostFolderLock::kRunning, true));
    errno = 0;
    EXPECT_FALSE(HostFolderLock::tryLock(second, HostFolderLock::kRunning, true));
    EXPECT_EQ(errno, EAGAIN);
    EXPECT_FALSE(HostFolderLock::lockWithin(second, HostFolderLock::kRunning, 20));
    EXPECT_TRUE(HostFolderLock::heldByAnother(second, HostFolderLock::kRunning));
    EXPECT_EQ(HostFolderLock::holder(second, HostFolderLock::kRunning),
              "process " + std::to_string(GetCurrentProcessId()) + " (\"wick_windows_tests\")");
    EXPECT_TRUE(HostFolderLock::signerLives(HostFolderLock::signer(second, HostFolderLock::kRunning)));
    // Another region is free; a shared one is shared.
    EXPECT_TRUE(HostFolderLock::tryLock(second, HostFolderLock::kSaving, true));
    HostFolderLock::unlock(second, HostFolderLock::kSaving);
    EXPECT_TRUE(HostFolderLock::tryLock(first, HostFolderLock::kPresent, false));
    EXPECT_TRUE(HostFolderLock::tryLock(second, HostFolderLock::kPresent, false));

    // Released, or its holder gone, the lock is the other's.
    HostFolderLock::unlock(first, HostFolderLock::kRunning);
    EXPECT_EQ(HostFolderLock::signer(second, HostFolderLock::kRunning), 0);
    ASSERT_TRUE(HostFolderLock::tryLock(second, HostFolderLock::kRunning, true));
    _close(second);
    EXPECT_TRUE(HostFolderLock::tryLock(first, HostFolderLock::kRunning, true));
    EXPECT_TRUE(HostFolderLock::stillInPlace(first, folder, &problem));
    _close(first);
}

TEST(WindowsFolderLock, AFolderInTheLockFilesPlaceIsNamedThenCleared) {
    const std::string folder = windowstest::scratchFolder("wick-lockplace-") + "/";
    ASSERT_TRUE(CreateDirectoryW(WindowsText::wide(folder + HostFolderLock::kFileName).c_str(), nullptr));
    std::string problem;
    errno = 0;
    EXPECT_EQ(HostFolderLock::open(folder, &problem), -1);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(problem, "it is a folder, not a regular file");
    ASSERT_TRUE(HostFolderLock::clearPlace(folder, &problem));
    const int fd = HostFolderLock::open(folder, &problem);
    EXPECT_GE(fd, 0) << problem;
    _close(fd);
}

// Every store holds the folder's presence shared, and asks whether another
// holds it too: its own hold is never another's (Windows grants no
// exclusive lock over a shared one, the asker's own included); another open
// of the lock file, here or in another process, is, until it lets go.
TEST(WindowsFolderLock, APresenceIsAnothersOnlyWhileAnotherHoldsIt) {
    ASSERT_FALSE(s_presentHolderChild);
    const std::string folder = windowstest::scratchFolder("wick-present-") + "/";
    std::string problem;
    const int first = HostFolderLock::open(folder, &problem);
    ASSERT_GE(first, 0) << problem;
    ASSERT_TRUE(HostFolderLock::tryLock(first, HostFolderLock::kPresent, false));
    EXPECT_FALSE(HostFolderLock::heldByAnother(first, HostFolderLock::kPresent));
    EXPECT_FALSE(HostFolderLock::heldByAnother(first, HostFolderLock::kPresent)) << "asked twice";

    const int second = HostFolderLock::open(folder, &problem);
    ASSERT_GE(second, 0) << problem;
    ASSERT_TRUE(HostFolderLock::tryLock(second, HostFolderLock::kPresent, false));
    EXPECT_TRUE(HostFolderLock::heldByAnother(first, HostFolderLock::kPresent));
    EXPECT_TRUE(HostFolderLock::heldByAnother(second, HostFolderLock::kPresent));
    HostFolderLock::unlock(second, HostFolderLock::kPresent);
    EXPECT_FALSE(HostFolderLock::heldByAnother(first, HostFolderLock::kPresent));
    _close(second);

    // Another process: seen while it holds the folder, not once it is gone
    // (its locks go with it, however it ends).
    const PROCESS_INFORMATION child = startSelf(kPresentHolder, folder);
    ASSERT_NE(child.hProcess, nullptr);
    for (int waited = 0; waited < 60000 && windowstest::readFile(folder + "held") == "<none>"; waited += 20) {
        Sleep(20);
    }
    EXPECT_NE(windowstest::readFile(folder + "held"), "<none>");
    EXPECT_TRUE(HostFolderLock::heldByAnother(first, HostFolderLock::kPresent));
    TerminateProcess(child.hProcess, 0);
    EXPECT_EQ(WaitForSingleObject(child.hProcess, 60000), WAIT_OBJECT_0);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
    EXPECT_FALSE(HostFolderLock::heldByAnother(first, HostFolderLock::kPresent));
    // An exclusive holder is another's too, the presence's question unchanged.
    EXPECT_TRUE(HostFolderLock::tryLock(first, HostFolderLock::kRunning, true));
    const int third = HostFolderLock::open(folder, &problem);
    ASSERT_GE(third, 0) << problem;
    EXPECT_TRUE(HostFolderLock::heldByAnother(third, HostFolderLock::kRunning));
    EXPECT_FALSE(HostFolderLock::heldByAnother(third, HostFolderLock::kSaving));
    _close(third);
    _close(first);
}
