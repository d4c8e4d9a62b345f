#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/host/gl/GLHost.h"
#include "engine/platform/host/files/HostFileWriter.h"
#include "engine/platform/host/files/HostOutputCheck.h"
#include "tests/support/TempDir.h"
#include "tests/support/WriterFolder.h"

using namespace wick;

namespace {

void put(const std::string& path, const std::string& text) {
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
}

// The two writers of whole files: the atomic file writer and the PNG saver.
struct Writer {
    const char* name;
    std::function<bool(const std::string&)> write;
};

const uint8_t kPixels[4 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

const Writer kWriters[] = {
    {"writeFileAtomically", [](const std::string& path) { return HostFileWriter::writeFileAtomically(path, "new", 3); }},
    {"wkSavePixelsAsPNG", [](const std::string& path) { return wkSavePixelsAsPNG(path, kPixels, 2, 2); }},
};

}  // namespace

// A path that names anything but a regular file or nothing is never
// replaced: a link (to a device, to a file), a FIFO and a folder stay what
// they were, what a link points to is not written through, and the reason
// says what is in the way. A link planted under a name of the temporaries'
// form is neither written through nor removed.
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
            const char* reason;
        } refused[] = {
            {toDevice, S_IFLNK, EPERM, "it is a symbolic link, not a regular file"},
            {toFile, S_IFLNK, EPERM, "it is a symbolic link, not a regular file"},
            {fifo, S_IFIFO, EPERM, "it is a FIFO, not a regular file"},
            {folder, S_IFDIR, EISDIR, "it is a folder, not a regular file"},
        };
        for (const auto& c : refused) {
            SCOPED_TRACE(c.path);
            errno = 0;
            EXPECT_FALSE(writer.write(c.path));
            EXPECT_EQ(errno, c.error);
            EXPECT_EQ(HostFileWriter::failureReason(errno), c.reason);
            EXPECT_EQ(kindAt(c.path), c.kind);
            EXPECT_EQ(temporariesIn(dir.path()), std::vector<std::string>()) << "a temporary file is left behind";
        }
        EXPECT_EQ(slurp(outside), "outside");
        EXPECT_EQ(kindAt("/dev/null"), static_cast<mode_t>(S_IFCHR));
        // A device itself, of the test's own (making one needs root).
        const std::string device = dir.file("null");
        if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
            errno = 0;
            EXPECT_FALSE(writer.write(device));
            EXPECT_EQ(errno, EPERM);
            EXPECT_EQ(HostFileWriter::failureReason(errno), "it is a character device, not a regular file");
            EXPECT_EQ(kindAt(device), static_cast<mode_t>(S_IFCHR));
        }

        // A link under a name of the temporaries' form.
        const std::string shot = dir.file("shot");
        const std::string planted = shot + HostFileWriter::kTemporaryMark + "AAAAAA";
        ASSERT_EQ(symlink(outside.c_str(), planted.c_str()), 0);
        EXPECT_TRUE(writer.write(shot));
        EXPECT_EQ(slurp(outside), "outside");
        EXPECT_EQ(kindAt(planted), static_cast<mode_t>(S_IFLNK));
        ASSERT_EQ(unlink(planted.c_str()), 0);

        // A regular file, and nothing, are written.
        const std::string fresh = dir.file("fresh");
        EXPECT_TRUE(writer.write(fresh));
        EXPECT_TRUE(writer.write(outside));
        EXPECT_EQ(kindAt(fresh), static_cast<mode_t>(S_IFREG));
        EXPECT_EQ(slurp(fresh), slurp(outside));
        EXPECT_EQ(temporariesIn(dir.path()), std::vector<std::string>());
    }
}

// What a program is told before it starts writing: the folder's reason from
// the system, or what the path names instead of a regular file. A path is
// only quoted in it, never repeated raw.
TEST(HostFilesOutput, AnOutputPathIsJudgedBeforeAnythingIsWritten) {
    TempDir dir;
    const std::string file = dir.file("file");
    put(file, "x");
    const std::string link = dir.file("link");
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string control = dir.file("x\x1b]0;t\a");
    const size_t longest = NAME_MAX - HostFileWriter::kTemporaryExtraLength;
    const struct {
        std::string path;
        std::string problem;
    } cases[] = {
        {dir.file("new.png"), ""},
        {file, ""},
        {dir.file(std::string(longest, 'n')), ""},
        {dir.file("missing/x.png"), "its folder \"" + dir.file("missing") + "\": " + std::strerror(ENOENT)},
        {file + "/x.png", "its folder \"" + file + "\": " + std::strerror(ENOTDIR)},
        {control + "/x.png", "its folder \"" + dir.file("x\\x1B]0;t\\x07") + "\": " + std::strerror(ENOENT)},
        {"/dev/null", "it is a character device, not a regular file"},
        {link, "it is a symbolic link, not a regular file"},
        {fifo, "it is a FIFO, not a regular file"},
        {dir.path(), "it names a folder, not a file"},
        {dir.path() + "..", "it is a folder, not a regular file"},
        {dir.file(std::string(longest + 1, 'n')),
         "its temporary's name would be 256 bytes, past the longest file name (255): " +
             std::string(std::strerror(ENAMETOOLONG))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(HostOutputCheck::outputPathProblem(c.path), c.problem);
    }
    EXPECT_EQ(HostOutputCheck::outputFolderProblem(dir.path()), "");
    EXPECT_EQ(HostOutputCheck::outputFolderProblem(file), std::strerror(ENOTDIR));
    EXPECT_EQ(HostOutputCheck::outputFolderProblem(dir.file("missing")), std::strerror(ENOENT));
}

// Two writers of one path (two games on one data folder) each write through
// a temporary of their own: neither removes the other's, so every write of
// both succeeds and the file always holds one of them whole.
TEST(HostFilesOutput, TwoWritersOfOnePathNeverSpoilEachOther) {
    TempDir dir;
    const std::string path = dir.file("UserDefault.kv");
    const int rounds = 300;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            const std::string data(2000 + w, static_cast<char>('a' + w));
            int failed = 0;
            for (int i = 0; i < rounds; ++i) {
                failed += HostFileWriter::writeFileAtomically(path, data.data(), data.size()) ? 0 : 1;
            }
            _exit(failed > 100 ? 100 : failed);
        }
    }
    for (pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "writes that failed";
    }
    const std::string text = slurp(path);
    EXPECT_TRUE(text == std::string(2000, 'a') || text == std::string(2001, 'b')) << text.size();
    EXPECT_EQ(temporariesIn(dir.path()), std::vector<std::string>());
}

// A temporary left by a writer killed before it finished is removed by the
// next write of the same file; one a writer still holds is not.
TEST(HostFilesOutput, ATemporaryOfAKilledWriterGoesOneInUseStays) {
    TempDir dir;
    const std::string path = dir.file("GameService.plist");
    const pid_t killed = fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        HostFileWriter::Temporary left;
        if (HostFileWriter::createTemporary(path, &left)) {
            raise(SIGKILL);
        }
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::vector<std::string> left = temporariesIn(dir.path());
    ASSERT_EQ(left.size(), 1u);
    // Another file's temporary is no business of this file's writers.
    const std::string other = dir.file("GameService.plist.bak") + HostFileWriter::kTemporaryMark + "AAAAAA";
    put(other, "other");

    HostFileWriter::Temporary held;
    ASSERT_TRUE(HostFileWriter::createTemporary(path, &held));
    EXPECT_NE(held.name, left[0]);
    EXPECT_TRUE(HostFileWriter::writeFileAtomically(path, "new", 3));
    EXPECT_EQ(kindAt(dir.file(left[0])), 0u) << "the killed writer's temporary stays";
    EXPECT_EQ(kindAt(dir.file(held.name)), static_cast<mode_t>(S_IFREG)) << "a held temporary was removed";
    EXPECT_EQ(slurp(other), "other");
    EXPECT_EQ(slurp(path), "new");
    const std::string heldName = held.name;
    HostFileWriter::abandonTemporary(&held);
    EXPECT_EQ(kindAt(dir.file(heldName)), 0u);
}

// Another process puts a FIFO at the path and takes it away again, over and
// over, while a writer writes: the FIFO is never replaced. The racer only
// exchanges and renames without replacing, so nothing but the writer could
// remove the FIFO; it holds the FIFO open and sees its link count drop to 0
// if the writer ever did.
TEST(HostFilesOutput, AFIFOPutAtThePathDuringAWriteIsNeverReplaced) {
    TempDir dir;
    const std::string path = dir.file("UserDefault.kv");
    const std::string parked = dir.file("parked");
    ASSERT_EQ(mkfifo(parked.c_str(), 0644), 0);
    const int fifo = open(parked.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fifo, 0);
    std::atomic<bool> done(false);
    std::thread racer([&] {
        while (!done) {
            // In: exchanged with what is there, or moved where nothing is.
            if (renameat2(AT_FDCWD, parked.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) != 0) {
                renameat2(AT_FDCWD, parked.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
            }
            // Out again the same way.
            if (renameat2(AT_FDCWD, parked.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) != 0) {
                renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, parked.c_str(), RENAME_NOREPLACE);
            }
        }
    });
    struct stat st;
    int written = 0;
    int refused = 0;
    for (int i = 0; i < 1000; ++i) {
        if (HostFileWriter::writeFileAtomically(path, "new", 3)) {
            ++written;
        } else {
            ++refused;
        }
        ASSERT_EQ(fstat(fifo, &st), 0);
        if (st.st_nlink == 0) {
            break;
        }
    }
    done = true;
    racer.join();
    EXPECT_EQ(st.st_nlink, 1u) << "the FIFO was replaced after " << written << " writes and " << refused
                               << " refusals";
    close(fifo);
}

// In a folder with the sticky bit only a file's owner may replace it: the
// check before any work says so for another user's file, as the write
// itself then fails. Run as another user in a child (it needs root to
// switch; another user skips).
TEST(HostFilesOutput, AnotherUsersFileInAStickyFolderIsRefusedBeforehand) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "switching to another user needs root";
    }
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const std::string shared = dir.file("shared");
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string theirs = shared + "/theirs.png";
    put(theirs, "theirs");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // nobody
        if (setgid(65534) != 0 || setuid(65534) != 0) {
            _exit(10);
        }
        const std::string problem = HostOutputCheck::outputPathProblem(theirs);
        const std::string expected = "it belongs to another user, in a folder with the sticky bit where only a "
                                     "file's owner may replace it: " +
                                     std::string(std::strerror(EPERM));
        if (problem != expected) {
            _exit(11);
        }
        errno = 0;
        if (HostFileWriter::writeFileAtomically(theirs, "mine", 4) || errno != EPERM) {
            _exit(12);
        }
        // A file of its own there, and a new one, are fine.
        if (!HostOutputCheck::outputPathProblem(shared + "/mine.png").empty() ||
            !HostFileWriter::writeFileAtomically(shared + "/mine.png", "mine", 4) ||
            !HostOutputCheck::outputPathProblem(shared + "/mine.png").empty()) {
            _exit(13);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no switch, 11: not refused beforehand, 12: written, 13: own file";
    EXPECT_EQ(slurp(theirs), "theirs");
    // Root may replace anyone's file there.
    EXPECT_EQ(HostOutputCheck::outputPathProblem(theirs), "");
}

// The game's own files are found by what a name leads to, not by its text:
// the file under another spelling of its folder or through a link to it, a
// hard link to it, to a temporary or to a kept copy, its temporaries and
// its kept copies; other names are not. A kept file named through a folder
// not made yet is where that folder will be; one named through a folder
// that cannot be looked up may be anywhere, and its names count as kept.
TEST(HostFilesOutput, AKeptFileIsFoundUnderEverySpelling) {
    TempDir dir;
    const std::string data = dir.file("data");
    ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
    const std::string kept = data + "/UserDefault.kv";
    put(kept, "saved");
    ASSERT_EQ(symlink(data.c_str(), dir.file("alias").c_str()), 0);
    ASSERT_EQ(link(kept.c_str(), dir.file("hard").c_str()), 0);
    const std::string missing = data + "/GameService.plist";
    // Hard links to a kept copy and to a temporary, outside the folder.
    put(data + "/UserDefault.kv.corrupt-3", "kept copy");
    put(data + "/UserDefault.kv.tmp-Ab12Cd", "temporary");
    ASSERT_EQ(link((data + "/UserDefault.kv.corrupt-3").c_str(), dir.file("hard-copy").c_str()), 0);
    ASSERT_EQ(link((data + "/UserDefault.kv.tmp-Ab12Cd").c_str(), dir.file("hard-temporary").c_str()), 0);
    put(dir.file("other"), "other");
    ASSERT_EQ(link(dir.file("other").c_str(), dir.file("hard-other").c_str()), 0);
    // The kept file named through a folder that does not exist yet, and
    // through one that cannot be looked up (a loop of links).
    const std::string viaMissing = dir.file("missing/../data/UserDefault.kv");
    ASSERT_EQ(symlink("loop", dir.file("loop").c_str()), 0);
    const std::string viaLoop = dir.file("loop/../data/UserDefault.kv");
    const struct {
        std::string path;
        std::string keptFile;
        HostOutputCheck::KeptPart part;
    } cases[] = {
        {kept, kept, HostOutputCheck::kKeptFile},
        {dir.path() + "/data//./UserDefault.kv", kept, HostOutputCheck::kKeptFile},
        {data + "/../data/UserDefault.kv", kept, HostOutputCheck::kKeptFile},
        {dir.file("alias/UserDefault.kv"), kept, HostOutputCheck::kKeptFile},
        {dir.file("hard"), kept, HostOutputCheck::kKeptFile},
        {dir.file("alias/UserDefault.kv.tmp-x1Y2z3"), kept, HostOutputCheck::kKeptTemporary},
        {data + "/UserDefault.kv.corrupt", kept, HostOutputCheck::kKeptCopy},
        {data + "/UserDefault.kv.corrupt-12", kept, HostOutputCheck::kKeptCopy},
        // A file that is not there yet: its name in its folder.
        {dir.file("alias/GameService.plist"), missing, HostOutputCheck::kKeptFile},
        {dir.file("alias/GameService.plist.corrupt-1"), missing, HostOutputCheck::kKeptCopy},
        {data + "/UserDefault.kv.corrupt-012", kept, HostOutputCheck::kNotKept},
        {data + "/UserDefault.kv.tmp-12345", kept, HostOutputCheck::kNotKept},
        {data + "/UserDefault.kv.tmp", kept, HostOutputCheck::kNotKept},
        {data + "/UserDefault.kvx", kept, HostOutputCheck::kNotKept},
        {dir.file("UserDefault.kv"), kept, HostOutputCheck::kNotKept},
        {data + "/shot.png", kept, HostOutputCheck::kNotKept},
        {dir.file("nowhere/UserDefault.kv"), kept, HostOutputCheck::kNotKept},
        {dir.file("hard-copy"), kept, HostOutputCheck::kKeptCopy},
        {dir.file("hard-temporary"), kept, HostOutputCheck::kKeptTemporary},
        {dir.file("hard-other"), kept, HostOutputCheck::kNotKept},
        {kept, viaMissing, HostOutputCheck::kKeptFile},
        {data + "/UserDefault.kv.corrupt-3", viaMissing, HostOutputCheck::kKeptCopy},
        {dir.file("hard-copy"), viaMissing, HostOutputCheck::kKeptCopy},
        {data + "/GameService.plist", dir.file("missing/../data/GameService.plist"), HostOutputCheck::kKeptFile},
        {dir.file("missing/../../UserDefault.kv"), viaMissing, HostOutputCheck::kNotKept},
        {kept, viaLoop, HostOutputCheck::kKeptFile},
        {data + "/shot.png", viaLoop, HostOutputCheck::kNotKept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(HostOutputCheck::keptPartAt(c.path, c.keptFile, ".corrupt"), c.part);
    }
}
