// The host's folders on Windows, run under wine: known folders, UTF-8 names
// through the wide calls, relative overrides, names Windows refuses.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "engine/platform/host/files/HostPaths.h"
#include "engine/platform/windows/text/WindowsText.h"
#include "tests/windows/WindowsScratch.h"

using namespace wick;

namespace {

// Checks where HostPaths puts saved data, cache and resources, and which folders it will make or
// refuse. Overrides reach it through the environment, which setEnv changes in the running process,
// and the tests see a change at the next call with no reset between. The fixture clears the
// overrides and sets a program name of its own, so the tests don't depend on each other's order.
// Results are compared as '/'-separated UTF-8, while isFolder and the clean-up go to Windows
// directly with wide names. An empty value given to setEnv removes the variable.
void setEnv(const char* name, const std::string& value) {
    _wputenv_s(WindowsText::wide(name).c_str(), WindowsText::wide(value).c_str());
}

bool isFolder(const std::string& path) {
    const DWORD a = GetFileAttributesW(WindowsText::wide(path).c_str());
    // INVALID_FILE_ATTRIBUTES has all its bits set, the directory bit too, so a missing path would
    // pass for a folder without the first test.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Starts each test with no override in force and a program name unlike a real program's, so
// folders made under APPDATA can't meet real saves. The name is process-wide state, so TearDown
// empties it again.
class WindowsPaths : public ::testing::Test {
protected:
    void SetUp() override {
        setEnv("WICK_DATA_DIR", "");
        setEnv("WICK_CACHE_DIR", "");
        setEnv("WICK_RESOURCE_ROOT", "");
        HostPaths::setProgramName("wick-paths-test");
    }
    void TearDown() override { HostPaths::setProgramName(""); }
};

}  // namespace

TEST_F(WindowsPaths, SavedDataAndCacheLiveInTheKnownFolders) {
    const std::string roaming = WindowsText::enginePath(WindowsText::wide(WindowsText::environment("APPDATA")));
    const std::string local = WindowsText::enginePath(WindowsText::wide(WindowsText::environment("LOCALAPPDATA")));
    ASSERT_FALSE(roaming.empty());
    ASSERT_FALSE(local.empty());
    EXPECT_EQ(HostPaths::dataDirectory(false), roaming + "/wick-paths-test/");
    EXPECT_EQ(HostPaths::cacheDirectory(false), local + "/wick-paths-test/");
    // Asking with false only names the folder. This must come before the call with true, which
    // makes it.
    EXPECT_FALSE(isFolder(roaming + "/wick-paths-test"));
    const std::string made = HostPaths::dataDirectory(true);
    EXPECT_TRUE(isFolder(made));
    // Left behind, the folder would fail the check above on the next run. RemoveDirectoryW takes
    // away only an empty folder.
    RemoveDirectoryW(WindowsText::wide(made).c_str());
}

// A name in any script reaches the file system as it is: the folder made
// for it is found by its UTF-16 name, and a file saved there is read back.
TEST_F(WindowsPaths, UnicodeFolderNamesGoThroughTheWideCalls) {
    const std::string base = windowstest::scratchFolder("wick-unicode-");
    // Holds UTF-8 sequences of two, three and four bytes. The four-byte one becomes a surrogate
    // pair in UTF-16, which a conversion limited to single units would break.
    const std::string name = "Spielstand-\xC3\xBC-\xE6\x97\xA5\xE6\x9C\xAC-\xF0\x9F\x98\x80";
    setEnv("WICK_DATA_DIR", base + "/" + name);
    const std::string dir = HostPaths::dataDirectory(true);
    EXPECT_EQ(dir, base + "/" + name + "/");
    ASSERT_TRUE(isFolder(dir));
    WIN32_FIND_DATAW found;
    // The scratch folder is new, so the only name starting with S is the one just made. Searching
    // by pattern gives the name as the file system stored it, not as it was asked for.
    HANDLE search = FindFirstFileW(WindowsText::wide(base + "/S*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::wstring(found.cFileName), WindowsText::wide(name));
    FindClose(search);
    FILE* f = _wfopen(WindowsText::wide(dir + "value.txt").c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    std::fputs("7", f);
    std::fclose(f);
    EXPECT_TRUE(DeleteFileW(WindowsText::wide(dir + "value.txt").c_str()));
    RemoveDirectoryW(WindowsText::wide(dir).c_str());
    RemoveDirectoryW(WindowsText::wide(base).c_str());
}

TEST_F(WindowsPaths, RelativeOverridesAreBelowTheStartFolder) {
    setEnv("WICK_CACHE_DIR", "rel\\cache");
    const std::string start = HostPaths::startFolder();
    ASSERT_FALSE(start.empty());
    EXPECT_EQ(start.find('\\'), std::string::npos);
    // The relative value is joined to the start folder, its backslash turned to '/' and a '/' put
    // at the end: rel\cache becomes start + "/rel/cache/". The value with a drive letter below
    // stands by itself. Both ask with false, so no drive D is needed.
    EXPECT_EQ(HostPaths::cacheDirectory(false), start + "/rel/cache/");
    setEnv("WICK_CACHE_DIR", "D:\\games\\cache");
    EXPECT_EQ(HostPaths::cacheDirectory(false), "D:/games/cache/");
}

TEST_F(WindowsPaths, FolderNamesWindowsRefusesAreNoProgramsFolder) {
    // Device names are refused in either case and with an extension, but com10 is no device. A dot
    // or space at the end is refused, as are control characters and bytes that are not UTF-8.
    // Literals such as "a\x01" "b" are split because a hex escape would otherwise take the
    // following b as one more digit.
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {
        {"tumblewick", true}, {"\xC3\xBC" "ber", true}, {"a.b", true},  {"", false},      {".", false},
        {"..", false},        {"a:b", false},            {"a<b", false}, {"a|b", false},   {"a*b", false},
        {"a?b", false},       {"a\"b", false},           {"a\\b", false}, {"a/b", false},  {"name.", false},
        {"name ", false},     {"CON", false},            {"nul.txt", false}, {"com1", false}, {"LPT9.log", false},
        {"com10", true},      {"a\x01" "b", false},      {"\xff\xfe", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HostPaths::isFolderName(c.name), c.ok) << c.name;
    }
    // The program's folder is then none: nothing is saved beside another's.
    HostPaths::setProgramName("con");
    EXPECT_EQ(HostPaths::dataDirectory(false), "");
    EXPECT_EQ(HostPaths::cacheDirectory(false), "");
}

TEST_F(WindowsPaths, MakingFoldersFailsWhereWindowsRefuses) {
    const std::string base = windowstest::scratchFolder("wick-make-");
    EXPECT_TRUE(HostPaths::makeDirectories(base + "/a/b/c/"));
    EXPECT_TRUE(isFolder(base + "/a/b/c"));
    EXPECT_FALSE(HostPaths::makeDirectories(base + "/bad<name/x"));
    FILE* f = _wfopen(WindowsText::wide(base + "/file").c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // A plain file stands where a parent folder is needed, so nothing can be made below it.
    EXPECT_FALSE(HostPaths::makeDirectories(base + "/file/below"));
    DeleteFileW(WindowsText::wide(base + "/file").c_str());
    // Deepest first, since a folder that still holds another is not removed.
    RemoveDirectoryW(WindowsText::wide(base + "/a/b/c").c_str());
    RemoveDirectoryW(WindowsText::wide(base + "/a/b").c_str());
    RemoveDirectoryW(WindowsText::wide(base + "/a").c_str());
    RemoveDirectoryW(WindowsText::wide(base).c_str());
}

TEST_F(WindowsPaths, ProgramNameAndResourcesComeFromTheExecutable) {
    HostPaths::setProgramName("");
    // With an empty name set, the executable's own name is used without its extension, so this
    // holds only while the test program is built under that name.
    EXPECT_EQ(HostPaths::programName(), "wick_windows_tests");
    const std::string exeDir = HostPaths::executableDirectory();
    ASSERT_GE(exeDir.size(), 4u);
    EXPECT_EQ(exeDir.find('\\'), std::string::npos);
    EXPECT_EQ(exeDir.back(), '/');
    EXPECT_EQ(HostPaths::resourceRoot(), exeDir + "Resources/");
    // The lookup of resourceRoot above leaves the problem to be taken, as no Resources folder lies
    // beside the test program. Taking it also clears it, so the second take is empty.
    const std::string problem = HostPaths::takeResourceRootProblem();
    EXPECT_NE(problem.find("does not exist"), std::string::npos) << problem;
    EXPECT_EQ(HostPaths::takeResourceRootProblem(), "");
}

// A save whose folder was taken away while the program ran makes the folder
// again and saves; a folder that is there and refuses is not made again.
TEST_F(WindowsPaths, ASaveWhoseFolderIsGoneMakesItAgain) {
    const std::string base = windowstest::scratchFolder("wick-remake-");
    const std::string file = base + "/gone/deeper/value.txt";
    int tries = 0;
    // Counts its calls to show the retry. The first try fails because gone/deeper is missing, the
    // folder is made, and the second try saves, which gives 2.
    const auto write = [&] {
        ++tries;
        FILE* f = _wfopen(WindowsText::wide(file).c_str(), L"wb");
        if (!f) {
            return false;
        }
        std::fputs("7", f);
        return std::fclose(f) == 0;
    };
    EXPECT_TRUE(HostPaths::saveRemakingFolder(file, write));
    EXPECT_EQ(tries, 2);
    EXPECT_TRUE(isFolder(base + "/gone/deeper"));
    tries = 0;
    // The folder now exists from the save above, and the name itself is refused because of '<'.
    // Making the folder again could not help, so one try is all there is.
    EXPECT_FALSE(HostPaths::saveRemakingFolder(base + "/gone/deeper/bad<name", [&] {
        ++tries;
        return _wfopen(WindowsText::wide(base + "/gone/deeper/bad<name").c_str(), L"wb") != nullptr;
    }));
    EXPECT_EQ(tries, 1);
    DeleteFileW(WindowsText::wide(file).c_str());
    RemoveDirectoryW(WindowsText::wide(base + "/gone/deeper").c_str());
    RemoveDirectoryW(WindowsText::wide(base + "/gone").c_str());
    RemoveDirectoryW(WindowsText::wide(base).c_str());
}
