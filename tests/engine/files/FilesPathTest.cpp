#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/WKDictionary.h"
#include "engine/base/WKString.h"
#include "tests/support/FilesTestEnv.h"
#include "tests/support/LogCapture.h"
#include "engine/files/WKFileUtils.h"

using namespace wick;

namespace {

class FilesPathTest : public FilesTestEnv {};

std::string lookupPlist(const std::string& version, const std::string& filenames) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>metadata</key><dict><key>version</key><integer>" + version + "</integer></dict>"
           "<key>filenames</key><dict>" + filenames + "</dict></dict></plist>\n";
}

TEST_F(FilesPathTest, DefaultListsAndTheirUpdates) {
    EXPECT_EQ(fu()->getSearchPaths(), std::vector<std::string>{""});
    EXPECT_EQ(fu()->getSearchResolutionsOrder(), std::vector<std::string>{""});

    fu()->setSearchPaths({"res", "/abs/dir/"});
    EXPECT_EQ(fu()->getSearchPaths(), (std::vector<std::string>{"res/", "/abs/dir/", ""}));
    fu()->removeSearchPath("not/there");
    EXPECT_EQ(fu()->getSearchPaths().size(), 3u);
    fu()->removeSearchPath("res");
    EXPECT_EQ(fu()->getSearchPaths(), (std::vector<std::string>{"/abs/dir/", ""}));
    fu()->addSearchPath("more");
    EXPECT_EQ(fu()->getSearchPaths().back(), "more/");

    fu()->setSearchResolutionsOrder({"hd", ""});
    EXPECT_EQ(fu()->getSearchResolutionsOrder(), (std::vector<std::string>{"hd/", ""}));
    fu()->setSearchResolutionsOrder({"hd"});
    EXPECT_EQ(fu()->getSearchResolutionsOrder(), (std::vector<std::string>{"hd/", ""}));
    fu()->addSearchResolutionsOrder("sd");
    EXPECT_EQ(fu()->getSearchResolutionsOrder(), (std::vector<std::string>{"hd/", "", "sd"}));
}

TEST_F(FilesPathTest, SearchPathAndResolutionOrder) {
    std::string abs = m_dir.path() + "abs/";
    for (const std::string& f : {m_root + "x.png", m_root + "hd/x.png", m_root + "sd/x.png",
                                 m_root + "sub/x.png", abs + "x.png", abs + "hd/x.png",
                                 m_root + "ui/hd/y.png", abs + "sda.png"}) {
        put(f, f);
    }
    struct Case {
        std::vector<std::string> paths;
        std::vector<std::string> resolutions;
        const char* extraResolution;
        const char* name;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{}, {}, nullptr, "x.png", m_root + "x.png"},
        {{}, {"hd"}, nullptr, "x.png", m_root + "hd/x.png"},
        {{}, {"sd", "hd"}, nullptr, "x.png", m_root + "sd/x.png"},
        {{}, {"", "hd"}, nullptr, "x.png", m_root + "x.png"},
        {{abs}, {}, nullptr, "x.png", abs + "x.png"},
        // Search paths are the outer loop: abs+hd, abs+"", root+hd, root+"".
        {{abs}, {"hd"}, nullptr, "x.png", abs + "hd/x.png"},
        {{"", abs}, {"hd"}, nullptr, "x.png", m_root + "hd/x.png"},
        {{"sub"}, {}, nullptr, "x.png", m_root + "sub/x.png"},
        {{}, {"hd"}, nullptr, "ui/y.png", m_root + "ui/hd/y.png"},
        // Not found: the name as it was passed.
        {{}, {"sd"}, nullptr, "ui/y.png", "ui/y.png"},
        // An added resolution gets no "/": abs + "" + "sd" + "a.png".
        {{abs}, {}, "sd", "a.png", abs + "sda.png"},
    };
    for (const Case& c : cases) {
        WKFileUtils::purgeFileUtils();
        if (!c.paths.empty()) {
            fu()->setSearchPaths(c.paths);
        }
        if (!c.resolutions.empty()) {
            fu()->setSearchResolutionsOrder(c.resolutions);
        }
        if (c.extraResolution) {
            fu()->addSearchResolutionsOrder(c.extraResolution);
        }
        EXPECT_EQ(fu()->fullPathForFilename(c.name), c.expected) << c.name;
    }
}

TEST_F(FilesPathTest, FoundNamesAreCachedFailedOnesProbedAgain) {
    std::string late = m_root + "late.png";
    EXPECT_EQ(fu()->fullPathForFilename("late.png"), "late.png");
    put(late, "x");
    EXPECT_EQ(fu()->fullPathForFilename("late.png"), late);  // probed again
    unlink(late.c_str());
    EXPECT_EQ(fu()->fullPathForFilename("late.png"), late);  // from the cache
    // Adding a search path keeps the cache; setting the lists empties it.
    fu()->addSearchPath(m_dir.path().c_str());
    EXPECT_EQ(fu()->fullPathForFilename("late.png"), late);
    fu()->purgeCachedEntries();
    EXPECT_EQ(fu()->fullPathForFilename("late.png"), "late.png");
    EXPECT_FALSE(exists(late));

    // Absolute names come back unchanged, existing or not, and are not cached.
    EXPECT_EQ(fu()->fullPathForFilename("/no/such/file.png"), "/no/such/file.png");
    EXPECT_EQ(fu()->fullPathForFilename(nullptr), "");
}

// Runs in another working folder while it lives.
class InFolder {
public:
    explicit InFolder(const std::string& folder) : m_was(getcwd(nullptr, 0)) { m_ok = chdir(folder.c_str()) == 0; }
    ~InFolder() {
        if (m_was) {
            EXPECT_EQ(chdir(m_was), 0);
        }
        free(m_was);
    }
    bool ok() const { return m_ok; }

private:
    char* m_was;
    bool m_ok = false;
};

// A resource missing from the resource folder is never read from the
// working folder, whatever is there under its name; the refusal names the
// path looked at and what is there. Absolute paths read as they always did.
TEST_F(FilesPathTest, NoLookupFallsBackToTheWorkingFolder) {
    const std::string work = m_dir.path() + "work/";
    put(work + "sheet.plist", "<plist><dict><key>k</key><string>v</string></dict></plist>");
    put(work + "art.png", "bytes of the working folder");
    ASSERT_EQ(mkfifo((m_root + "fifo.plist").c_str(), 0600), 0);
    HostPaths::makeDirectories(m_root + "folder.plist/");
    InFolder in(work);
    ASSERT_TRUE(in.ok());

    // The lookup answers a name found nowhere as it was passed; a reader
    // handed that answer opens it in the resource folder, where nothing is.
    EXPECT_EQ(fu()->fullPathForFilename("art.png"), "art.png");
    EXPECT_EQ(fu()->pathToRead("art.png"), m_root + "art.png");
    unsigned long size = 7;
    EXPECT_EQ(fu()->getFileData(fu()->fullPathForFilename("art.png").c_str(), "rb", &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(WKString::createWithContentsOfFile(fu()->fullPathForFilename("sheet.plist").c_str()), nullptr);
    const struct {
        const char* name;
        std::string refusal;
    } cases[] = {
        {"sheet.plist", "nothing is at \"" + m_root + "sheet.plist\""},
        {"fifo.plist", "\"" + m_root + "fifo.plist\": it is a FIFO, not a regular file"},
        {"folder.plist", "\"" + m_root + "folder.plist\": it is a folder, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(fu()->newDictionaryWithContentsOfFile(c.name), nullptr);
        EXPECT_EQ(fu()->lastRefusal(), c.refusal);
        EXPECT_EQ(log.countExactly("WKFileUtils: cannot read the property list \"" + std::string(c.name) +
                                   "\": " + c.refusal),
                  1);
    }

    WKDictionary* absolute = fu()->newDictionaryWithContentsOfFile((work + "sheet.plist").c_str());
    ASSERT_NE(absolute, nullptr);
    absolute->release();
    unsigned char* bytes = fu()->getFileData((work + "art.png").c_str(), "rb", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), "bytes of the working folder");
    delete[] bytes;
}

// A resource root that does not exist is named in one line, however many
// files are missing from it.
TEST_F(FilesPathTest, AMissingResourceRootIsNamedOnce) {
    const std::string none = m_dir.path() + "none/";
    setenv("WICK_RESOURCE_ROOT", none.c_str(), 1);
    WKFileUtils::purgeFileUtils();
    LogCapture log;
    for (const char* name : {"a.plist", "b.plist", "ui/c.plist", "a.plist"}) {
        WKFileUtils::QuietNotices quiet;
        EXPECT_EQ(fu()->newDictionaryWithContentsOfFile(name), nullptr);
        EXPECT_EQ(fu()->lastRefusal(), "nothing is at \"" + none + name + "\"");
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.countExactly("the resource folder \"" + none +
                               "\" does not exist, so no resource can be found (set WICK_RESOURCE_ROOT to the folder "
                               "that holds them, or put them in \"Resources\" beside the executable)"),
              1);
}

TEST_F(FilesPathTest, LookupDictionaryRenamesFiles) {
    put(m_root + "hero2.png", "2");
    put(m_root + "hero.png", "1");
    put(m_root + "empty.png", "e");
    put(m_root + "lookup.plist", lookupPlist("1",
        "<key>hero.png</key><string>hero2.png</string><key>empty.png</key><string></string>"));
    put(m_root + "lookup-v2.plist", lookupPlist("2", "<key>hero.png</key><string>x.png</string>"));
    put(m_root + "lookup-nometa.plist",
        "<plist><dict><key>filenames</key><dict><key>hero.png</key><string>x.png</string></dict></dict></plist>");

    EXPECT_EQ(fu()->fullPathForFilename("hero.png"), m_root + "hero.png");
    fu()->loadFilenameLookupDictionaryFromFile("lookup.plist");
    EXPECT_EQ(fu()->fullPathForFilename("hero.png"), m_root + "hero2.png");  // cache was emptied
    EXPECT_EQ(fu()->fullPathForFilename("empty.png"), m_root + "empty.png");

    // Other versions, missing metadata and missing files leave it in place.
    for (const char* name : {"lookup-v2.plist", "lookup-nometa.plist", "missing.plist"}) {
        fu()->loadFilenameLookupDictionaryFromFile(name);
        fu()->purgeCachedEntries();
        EXPECT_EQ(fu()->fullPathForFilename("hero.png"), m_root + "hero2.png") << name;
    }
    fu()->setFilenameLookupDictionary(nullptr);
    EXPECT_EQ(fu()->fullPathForFilename("hero.png"), m_root + "hero.png");
}

TEST_F(FilesPathTest, RelativeFileAndTypeId) {
    EXPECT_STREQ(fu()->fullPathFromRelativeFile("tiles.png", "maps/level1.plist"), "maps/tiles.png");
    EXPECT_STREQ(fu()->fullPathFromRelativeFile("tiles.png", "level1.plist"), "tiles.png");
    // The type-name hash of "N4wick11WKFileUtilsE".
    EXPECT_EQ(fu()->getClassTypeInfo(), 493234446u);
    EXPECT_EQ(fu()->getWritablePath(), m_data);
}

TEST_F(FilesPathTest, DataFileNamesStayInsideTheRoots) {
    struct Case {
        const char* name;
        bool safe;
    };
    const Case cases[] = {
        {"a.png", true},       {"dir/a.png", true},   {"./a.png", true},     {"..a.png", true},
        {"a..png", true},      {"a/.../b", true},     {"../a.png", false},   {"a/../b.png", false},
        {"a/..", false},       {"..", false},         {"/etc/passwd", false}, {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WKFileUtils::isSafeDataFileName(c.name), c.safe) << c.name;
    }

    put(m_dir.path() + "outside.png", "secret");
    put(m_root + "inside.png", "ok");
    put(m_root + "sheets/tex.png", "ok");
    // The program may name anything; a data file may not.
    EXPECT_EQ(fu()->fullPathForFilename("../outside.png"), m_root + "../outside.png");
    {
        LogCapture log;
        EXPECT_EQ(fu()->fullPathForDataFile("../outside.png", "ui/menu.json"), "");
        EXPECT_EQ(fu()->fullPathForDataFile((m_dir.path() + "outside.png").c_str()), "");
        EXPECT_EQ(log.count("\"ui/menu.json\" names \"../outside.png\""), 1u);
        EXPECT_EQ(log.count("absolute path"), 1u);
    }
    EXPECT_EQ(fu()->fullPathForDataFile("inside.png"), m_root + "inside.png");
    EXPECT_EQ(fu()->fullPathForDataFile("sheets/../inside.png"), m_root + "inside.png");
    EXPECT_EQ(fu()->fullPathForDataFile("missing.png"), "");
    EXPECT_EQ(fu()->fullPathForDataFile(nullptr), "");

    std::string sheet = m_root + "sheets/sheet.plist";
    EXPECT_EQ(fu()->dataFilePathRelativeToFile("tex.png", sheet.c_str()), m_root + "sheets/tex.png");
    EXPECT_EQ(fu()->dataFilePathRelativeToFile("../inside.png", sheet.c_str()), m_root + "inside.png");
    EXPECT_EQ(fu()->dataFilePathRelativeToFile("../../outside.png", sheet.c_str()), "");
    EXPECT_EQ(fu()->dataFilePathRelativeToFile("/etc/passwd", sheet.c_str()), "");

    // A lookup dictionary cannot smuggle a way out either.
    WKDictionary* renames = WKDictionary::create();
    renames->setObject(WKString::create("../../outside.png"), "evil.png");
    renames->setObject(WKString::create("/etc/passwd"), "abs.png");
    fu()->setFilenameLookupDictionary(renames);
    EXPECT_EQ(fu()->fullPathForDataFile("evil.png"), "");
    EXPECT_EQ(fu()->dataFilePathRelativeToFile("evil.png", sheet.c_str()), "");
    EXPECT_EQ(fu()->fullPathForDataFile("abs.png"), "");
    EXPECT_EQ(fu()->dataFilePathRelativeToFile("abs.png", sheet.c_str()), "");

    // Paths the program builds under the writable folder keep working.
    std::string saved = fu()->getWritablePath() + "save.dat";
    put(saved, "s");
    unsigned long size = 0;
    unsigned char* data = fu()->getFileData(saved.c_str(), "rb", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 1u);
    delete[] data;
}

// The names in these refusals come from data (a GUI file names an image
// by an absolute path): each is quoted, so none can forge a second log line
// or drive the terminal.
TEST_F(FilesPathTest, ARefusedDataFileNameCannotForgeALogLine) {
    const std::string forged = "/x\nWick: forged line\x1b[2J\"; refused";
    const std::string shown = "\"/x\\x0AWick: forged line\\x1B[2J\\\"; refused\"";
    LogCapture log;
    EXPECT_EQ(fu()->fullPathForDataFile(forged.c_str(), "ui/a\x1b]0;t\x07.json"), "");
    EXPECT_EQ(fu()->dataFilePathRelativeToFile(forged.c_str(), "ui/menu.json"), "");
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Wick: \"ui/a\\x1B]0;t\\x07.json\" names the absolute path " + shown + "; refused");
    EXPECT_EQ(lines[1], "Wick: \"ui/menu.json\" names the absolute path " + shown + "; refused");
}

TEST_F(FilesPathTest, FoldingDotsAndSeparators) {
    const struct {
        const char* path;
        const char* folded;
    } cases[] = {
        {"a/b/../c.png", "a/c.png"}, {"./a//b/./c.png", "a/b/c.png"}, {"../a.png", "../a.png"},
        {"a/../../b", "../b"},       {"/x/../../y", "/y"},             {"/a//b/", "/a/b"},
        {"a/..", ""},                {"..a/b..", "..a/b.."},          {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WKFileUtils::foldedPath(c.path), c.folded) << c.path;
    }
}

// A name from a data file may climb out of the file's folder as long as it
// stays among the game's resources: joined, folded, links followed, then
// checked against the resource folders (and the folder of a file opened by
// full path).
TEST_F(FilesPathTest, DataFileNamesAreHeldToTheResourceFolders) {
    const std::string outside = m_dir.path() + "outside/";
    const std::string extra = m_dir.path() + "extra/";
    put(m_root + "shared/tiles.png", "t");
    put(m_root + "maps/level1.tmx", "m");
    put(outside + "secret.png", "s");
    put(outside + "level.tmx", "m");
    put(extra + "more.png", "e");
    ASSERT_EQ(symlink((outside + "secret.png").c_str(), (m_root + "maps/link.png").c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), (m_root + "linkdir").c_str()), 0);
    ASSERT_EQ(symlink((m_root + "shared/tiles.png").c_str(), (m_root + "maps/alias.png").c_str()), 0);
    fu()->addSearchPath(extra.c_str());

    const std::string map = m_root + "maps/level1.tmx";
    const std::string opened = outside + "level.tmx";
    const struct {
        const char* name;
        std::string referrer;
        std::string expected;  // "" = refused with a log line
    } cases[] = {
        {"../shared/tiles.png", map, m_root + "shared/tiles.png"},
        {"../shared/tiles.png", "maps/level1.tmx", "shared/tiles.png"},
        {".//../shared/./tiles.png", map, m_root + "shared/tiles.png"},
        {"alias.png", map, m_root + "maps/alias.png"},             // a link that stays inside
        {"../../extra/more.png", map, extra + "more.png"},        // another search path
        {"../new.png", map, m_root + "new.png"},                  // not there yet, but inside
        {"secret.png", opened, outside + "secret.png"},           // beside a file opened by full path
        {"../../outside.png", map, ""},
        {"../../outside.png", "maps/level1.tmx", ""},
        {"link.png", map, ""},                                    // a link that points out
        {"link.png", "maps/level1.tmx", ""},
        {"../linkdir/secret.png", map, ""},                       // a linked folder that points out
        {"/etc/passwd", map, ""},
        {"../elsewhere.png", opened, ""},                         // above the opened file's folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " from " + c.referrer);
        LogCapture log;
        EXPECT_EQ(fu()->dataFilePathRelativeToFile(c.name, c.referrer.c_str()), c.expected);
        EXPECT_EQ(log.count("\"" + c.referrer + "\" names"), c.expected.empty() ? 1u : 0u);
        EXPECT_EQ(log.count(c.name), c.expected.empty() ? 1u : 0u);
    }

    LogCapture log;
    EXPECT_EQ(fu()->fullPathForDataFile("maps/link.png"), "");
    EXPECT_EQ(fu()->fullPathForDataFile("linkdir/secret.png"), "");
    EXPECT_EQ(fu()->fullPathForDataFile("maps/alias.png"), m_root + "maps/alias.png");
    EXPECT_EQ(fu()->fullPathForDataFile("more.png"), extra + "more.png");
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(FilesPathTest, WholeFileReads) {
    put(m_root + "five.bin", std::string("ab\0cd", 5));
    put(m_root + "empty.bin", "");
    HostPaths::makeDirectories(m_root + "folder.png/");
    ASSERT_EQ(mkfifo((m_root + "pipe.png").c_str(), 0600), 0);

    unsigned long size = 99;
    unsigned char* data = fu()->getFileData("five.bin", "rb", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), std::string("ab\0cd", 5));
    delete[] data;
    for (const char* mode : {"r", "rt"}) {
        data = fu()->getFileData((m_root + "five.bin").c_str(), mode, &size);
        EXPECT_EQ(size, 5u) << mode;
        delete[] data;
    }

    data = fu()->getFileData("empty.bin", "rb", &size);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, 0u);
    delete[] data;

    // Directories, FIFOs (which would block a plain open), missing files and
    // writing modes all fail quietly with size 0.
    struct Case {
        std::string name;
        const char* mode;
    };
    const Case failures[] = {{"folder.png", "rb"}, {m_root + "folder.png", "rb"}, {"pipe.png", "rb"},
                             {"missing.bin", "rb"}, {"five.bin", "wb"},          {"five.bin", "r+"},
                             {"five.bin", nullptr}};
    for (const Case& c : failures) {
        size = 7;
        EXPECT_EQ(fu()->getFileData(c.name.c_str(), c.mode, &size), nullptr) << c.name;
        EXPECT_EQ(size, 0u) << c.name;
    }
    EXPECT_EQ(slurp(m_root + "five.bin").size(), 5u);  // a writing mode truncated nothing
}

}  // namespace
