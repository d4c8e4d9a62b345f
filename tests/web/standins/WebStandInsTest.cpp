// The browser build's stand-ins, run on the desktop: this program (a
// program of its own, wick_web_stand_in_tests) links the web build's
// renameat2 in place of the system's, so the engine's saving runs over it
// as in a page; and the font table names files that are there.
#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/host/files/HostFileWriter.h"
#include "engine/platform/host/text/HostFontMatch.h"
#include "tests/support/TempDir.h"

extern "C" int wick_web_fcntl(int fd, int cmd, ...);
extern "C" int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags);

namespace {

const unsigned int kNoReplace = 1u << 0;
const unsigned int kExchange = 1u << 1;

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void put(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// The calls below reach the stand-in, not the C library's renameat2.
TEST(WebRename, IsThisProgramsOwn) {
    Dl_info info;
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&renameat2), &info), 0);
    ASSERT_NE(info.dli_fname, nullptr);
    EXPECT_EQ(std::string(info.dli_fname).find("libc"), std::string::npos) << info.dli_fname;
}

TEST(WebRename, NoReplaceRefusesAnOccupiedPathAndMovesToAFreeOne) {
    TempDir dir;
    const std::string a = dir.path() + "/a", b = dir.path() + "/b", c = dir.path() + "/c";
    put(a, "new");
    put(b, "old");
    errno = 0;
    EXPECT_EQ(renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), kNoReplace), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(slurp(a), "new");
    EXPECT_EQ(slurp(b), "old");
    EXPECT_EQ(renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, c.c_str(), kNoReplace), 0);
    EXPECT_FALSE(entryExists(a));
    EXPECT_EQ(slurp(c), "new");
}

TEST(WebRename, ExchangeSwapsTwoFilesAndLeavesNothingAside) {
    TempDir dir;
    const std::string a = dir.path() + "/a", b = dir.path() + "/b";
    put(a, "first");
    put(b, "second");
    ASSERT_EQ(renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), kExchange), 0);
    EXPECT_EQ(slurp(a), "second");
    EXPECT_EQ(slurp(b), "first");
    EXPECT_FALSE(entryExists(b + ".exchange-0"));
    // A file by the name it would put one of them aside under is left alone.
    put(b + ".exchange-0", "bystander");
    ASSERT_EQ(renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), kExchange), 0);
    EXPECT_EQ(slurp(a), "first");
    EXPECT_EQ(slurp(b), "second");
    EXPECT_EQ(slurp(b + ".exchange-0"), "bystander");
    EXPECT_FALSE(entryExists(b + ".exchange-1"));
    // With nothing at either end it fails as the kernel does, and changes nothing.
    errno = 0;
    EXPECT_EQ(renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, (dir.path() + "/none").c_str(), kExchange), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(slurp(a), "first");
    errno = 0;
    EXPECT_EQ(renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), 1u << 5), -1);
    EXPECT_EQ(errno, EINVAL);
}

// The engine's saving over the stand-in: a new file, then a replaced one,
// each whole at the path, nothing else left in the folder.
TEST(WebRename, AtomicWritesGoThroughIt) {
    TempDir dir;
    const std::string path = dir.path() + "/save.plist";
    ASSERT_TRUE(wick::HostFileWriter::writeFileAtomically(path, "one", 3));
    EXPECT_EQ(slurp(path), "one");
    ASSERT_TRUE(wick::HostFileWriter::writeFileAtomically(path, "two, longer", 11));
    EXPECT_EQ(slurp(path), "two, longer");
    int entries = 0;
    DIR* folder = opendir(dir.path().c_str());
    ASSERT_NE(folder, nullptr);
    while (dirent* entry = readdir(folder)) {
        entries += entry->d_name[0] != '.' ? 1 : 0;
    }
    closedir(folder);
    EXPECT_EQ(entries, 1);
}

struct flock lockOf(short type, off_t start, off_t length) {
    struct flock request = {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = start;
    request.l_len = length;
    return request;
}

// What the page's record locks answer between two descriptors of one file,
// as the kernel's open-file-description locks would.
TEST(WebLocks, DescriptorsOfOneFileExcludeEachOther) {
    TempDir dir;
    const std::string path = dir.path() + "/running.lock";
    const int a = open(path.c_str(), O_RDWR | O_CREAT, 0600);
    const int b = open(path.c_str(), O_RDWR);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    struct flock request = lockOf(F_WRLCK, 0, 256);
    ASSERT_EQ(wick_web_fcntl(a, F_OFD_SETLK, &request), 0);
    // The other descriptor is refused the region, shared or not, but not
    // the region beside it.
    for (short type : {F_WRLCK, F_RDLCK}) {
        request = lockOf(type, 100, 10);
        errno = 0;
        EXPECT_EQ(wick_web_fcntl(b, F_OFD_SETLK, &request), -1) << type;
        EXPECT_EQ(errno, EAGAIN) << type;
    }
    request = lockOf(F_WRLCK, 256, 256);
    EXPECT_EQ(wick_web_fcntl(b, F_OFD_SETLK, &request), 0);
    // Asked, it names the holding lock; the holder itself sees none.
    request = lockOf(F_WRLCK, 0, 256);
    ASSERT_EQ(wick_web_fcntl(b, F_OFD_GETLK, &request), 0);
    EXPECT_EQ(request.l_type, F_WRLCK);
    EXPECT_EQ(request.l_pid, -1);
    request = lockOf(F_WRLCK, 0, 256);
    ASSERT_EQ(wick_web_fcntl(a, F_OFD_GETLK, &request), 0);
    EXPECT_EQ(request.l_type, F_UNLCK);
    // Let go of, the region is shared by both; then neither may hold it alone.
    request = lockOf(F_UNLCK, 0, 256);
    ASSERT_EQ(wick_web_fcntl(a, F_OFD_SETLK, &request), 0);
    for (int fd : {a, b}) {
        request = lockOf(F_RDLCK, 0, 256);
        EXPECT_EQ(wick_web_fcntl(fd, F_OFD_SETLK, &request), 0) << fd;
    }
    request = lockOf(F_WRLCK, 0, 256);
    EXPECT_EQ(wick_web_fcntl(a, F_OFD_SETLK, &request), -1);
    // A closed descriptor holds nothing: another file opened in its place
    // takes the region.
    request = lockOf(F_WRLCK, 0, 256);
    close(b);
    EXPECT_EQ(wick_web_fcntl(a, F_OFD_SETLK, &request), 0);
    const int c = open(path.c_str(), O_RDWR);
    request = lockOf(F_WRLCK, 256, 256);
    EXPECT_EQ(wick_web_fcntl(c, F_OFD_SETLK, &request), 0);
    // Other commands reach the C library.
    EXPECT_EQ(wick_web_fcntl(c, F_GETFL) & O_ACCMODE, O_RDWR);
    close(c);
    close(a);
}

// Every face the page's table answers is a font file on a machine set up
// for the build (scripts/setup installs them); the web build preloads them
// from these paths.
TEST(WebFonts, EveryNameGetsABundledFace) {
    for (const char* name : {"Helvetica", "Nimbus Sans", "DejaVu Sans", "Thonburi", "sans-serif", "Arial-BoldMT"}) {
        for (const char* style : {static_cast<const char*>(nullptr), "Bold"}) {
            wick::HostFontMatch match;
            ASSERT_TRUE(wick::hostMatchFont(name, style, &match)) << name;
            EXPECT_TRUE(entryExists(match.file)) << name << ": " << match.file;
            EXPECT_FALSE(match.family.empty()) << name;
        }
    }
    wick::HostFontMatch helvetica, bold;
    ASSERT_TRUE(wick::hostMatchFont("Helvetica", nullptr, &helvetica));
    ASSERT_TRUE(wick::hostMatchFont("Helvetica", "Bold", &bold));
    EXPECT_EQ(helvetica.family, "Nimbus Sans");
    EXPECT_NE(helvetica.file, bold.file);
}

}  // namespace
