// A write is done only once its folder is on the disk: a folder that cannot
// be flushed fails the write (and a move aside) with the reason. The
// failure is made by standing in for fsync in this test program: it
// answers EIO for a folder while a test asks for it, and passes everything
// else to the system.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "engine/platform/host/HostFileWriter.h"
#include "tests/support/TempDir.h"

namespace {

std::atomic<bool> s_foldersFail(false);

}  // namespace

extern "C" int fsync(int fd) {
    struct stat st;
    if (s_foldersFail && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace {

using wick::HostFileWriter;

class FoldersFail {
public:
    FoldersFail() { s_foldersFail = true; }
    ~FoldersFail() { s_foldersFail = false; }
};

TEST(HostFilesFolderSync, AFolderThatCannotBeFlushedFailsTheWriteWithTheReason) {
    TempDir dir;
    const std::string path = dir.file("UserDefault.kv");
    ASSERT_TRUE(HostFileWriter::writeFileAtomically(path, "old", 3));
    {
        FoldersFail failing;
        errno = 0;
        EXPECT_FALSE(HostFileWriter::writeFileAtomically(path, "new", 3));
        EXPECT_EQ(errno, EIO);
        EXPECT_EQ(HostFileWriter::failureReason(EIO),
                  "its folder could not be flushed to the disk: " + std::string(std::strerror(EIO)));
    }
    EXPECT_TRUE(HostFileWriter::writeFileAtomically(path, "new", 3));
    EXPECT_EQ(HostFileWriter::failureReason(EIO), std::strerror(EIO));
}

TEST(HostFilesFolderSync, AMoveAsideThatCannotBeFlushedSaysSoAndRemovesNothing) {
    TempDir dir;
    const std::string path = dir.file("GameService.plist");
    for (int copy = 1; copy <= 2; ++copy) {
        ASSERT_TRUE(HostFileWriter::writeFileAtomically(path + ".corrupt-" + std::to_string(copy), "kept", 4));
    }
    ASSERT_TRUE(HostFileWriter::writeFileAtomically(path, "damaged", 7));
    HostFileWriter::AsideResult aside;
    {
        FoldersFail failing;
        aside = HostFileWriter::moveAside(path, ".corrupt", 1);
    }
    EXPECT_EQ(aside.kept, path + ".corrupt-3");
    EXPECT_EQ(aside.error, EIO);
    EXPECT_TRUE(aside.removed.empty());
    EXPECT_EQ(slurp(path + ".corrupt-1"), "kept");
    EXPECT_EQ(slurp(path + ".corrupt-3"), "damaged");
}

}  // namespace
