#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/host/GLHost.h"
#include "engine/platform/host/HostFiles.h"
#include "tests/support/TempDir.h"

using namespace wick;

namespace {

void put(const std::string& path, const std::string& text) {
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
}

mode_t kindAt(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// The two writers of whole files: the atomic file writer and the PNG saver.
struct Writer {
    const char* name;
    std::function<bool(const std::string&)> write;
};

const uint8_t kPixels[4 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

const Writer kWriters[] = {
    {"writeFileAtomically", [](const std::string& path) { return HostFiles::writeFileAtomically(path, "new", 3); }},
    {"wkSavePixelsAsPNG", [](const std::string& path) { return wkSavePixelsAsPNG(path, kPixels, 2, 2); }},
};

}  // namespace

// A path that names anything but a regular file or nothing is never
// replaced: a link (to a device, to a file), a FIFO and a folder stay what
// they were, and what a link points to is not written through. A link
// planted under the temporary name is not written through either.
TEST(HostFilesOutput, TheWritersReplaceOnlyARegularFileOrNothing) {
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        TempDir dir;
        const std::string outside = dir.file("outside");
        put(outside, "outside");
        const std::string toDevice = dir.file("to-device");
        const std::string toFile = dir.file("to-file");
        const std::string fifo = dir.file("fifo");
        const std::string folder = dir.file("folder");
        ASSERT_EQ(symlink("/dev/null", toDevice.c_str()), 0);
        ASSERT_EQ(symlink(outside.c_str(), toFile.c_str()), 0);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        const struct {
            std::string path;
            mode_t kind;
            int error;
        } refused[] = {
            {toDevice, S_IFLNK, EPERM},
            {toFile, S_IFLNK, EPERM},
            {fifo, S_IFIFO, EPERM},
            {folder, S_IFDIR, EISDIR},
        };
        for (const auto& c : refused) {
            SCOPED_TRACE(c.path);
            errno = 0;
            EXPECT_FALSE(writer.write(c.path));
            EXPECT_EQ(errno, c.error);
            EXPECT_EQ(kindAt(c.path), c.kind);
            EXPECT_EQ(kindAt(c.path + ".tmp"), 0u) << "the temporary file is left behind";
        }
        EXPECT_EQ(slurp(outside), "outside");
        EXPECT_EQ(kindAt("/dev/null"), static_cast<mode_t>(S_IFCHR));
        // A device itself, of the test's own (making one needs root).
        const std::string device = dir.file("null");
        if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
            errno = 0;
            EXPECT_FALSE(writer.write(device));
            EXPECT_EQ(errno, EPERM);
            EXPECT_EQ(kindAt(device), static_cast<mode_t>(S_IFCHR));
        }

        // A link under the temporary name.
        const std::string shot = dir.file("shot");
        ASSERT_EQ(symlink(outside.c_str(), (shot + ".tmp").c_str()), 0);
        EXPECT_FALSE(writer.write(shot));
        EXPECT_EQ(slurp(outside), "outside");
        EXPECT_EQ(kindAt(shot), 0u);

        // A regular file, and nothing, are written.
        const std::string fresh = dir.file("fresh");
        EXPECT_TRUE(writer.write(fresh));
        EXPECT_TRUE(writer.write(outside));
        EXPECT_EQ(kindAt(fresh), static_cast<mode_t>(S_IFREG));
        EXPECT_EQ(slurp(fresh), slurp(outside));
        EXPECT_EQ(kindAt(fresh + ".tmp"), 0u);
    }
}

// What a program is told before it starts writing: the folder's reason from
// the system, or what the path names instead of a regular file.
TEST(HostFilesOutput, AnOutputPathIsJudgedBeforeAnythingIsWritten) {
    TempDir dir;
    const std::string file = dir.file("file");
    put(file, "x");
    const std::string link = dir.file("link");
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string tmpLink = dir.file("shot.png");
    ASSERT_EQ(symlink(file.c_str(), (tmpLink + ".tmp").c_str()), 0);
    const struct {
        std::string path;
        std::string problem;
    } cases[] = {
        {dir.file("new.png"), ""},
        {file, ""},
        {dir.file(std::string(NAME_MAX - 4, 'n')), ""},
        {dir.file("missing/x.png"), dir.file("missing") + ": " + std::strerror(ENOENT)},
        {file + "/x.png", file + ": " + std::strerror(ENOTDIR)},
        {"/dev/null", "/dev/null is a character device, not a regular file"},
        {link, link + " is a symbolic link, not a regular file"},
        {fifo, fifo + " is a FIFO, not a regular file"},
        {dir.path(), dir.path() + " names a folder, not a file"},
        {dir.path() + "..", dir.path() + ".. is a folder, not a regular file"},
        {tmpLink, tmpLink + ".tmp is a symbolic link, not a regular file"},
        {dir.file(std::string(NAME_MAX - 3, 'n')),
         "the temporary name is 256 bytes, past the longest file name (255): " + std::string(std::strerror(ENAMETOOLONG))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(HostFiles::outputPathProblem(c.path), c.problem);
    }
    EXPECT_EQ(HostFiles::outputFolderProblem(dir.path()), "");
    EXPECT_EQ(HostFiles::outputFolderProblem(file), file + ": " + std::strerror(ENOTDIR));
    EXPECT_EQ(HostFiles::outputFolderProblem(dir.file("missing")), dir.file("missing") + ": " + std::strerror(ENOENT));
}
