/*
 * Checks that only http and https addresses with a host are opened, that the address reaches
 * xdg-open as a single argument, and that nothing starts when a link is refused or opening is
 * switched off. A script in a temporary directory, placed first on PATH, stands in for xdg-open
 * and writes its arguments to files; it runs as a process of its own, so the tests poll for those
 * files. PATH and the opening switch hold for the whole process, so whoever changes them restores
 * PATH and leaves opening off.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/host/HostURLOpener.h"
#include "game/services/PlatformServices.h"
#include "tests/game/support/PlatformTestEnv.h"
#include "tests/support/TempDir.h"

TEST(HostURLOpenerTest, AcceptsOnlyPlainWebAddresses) {
    struct Case {
        std::string url;
        bool accepted;
    };
    const Case cases[] = {
        {"http://example.org", true},
        {"https://example.org/path?q=1#top", true},
        {"HTTPS://Example.org/", true},
        {"hTtP://user@example.org:8080/x", true},
        {"https://example.org/a;b|c$(id)", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"https://", false},
        {"https:///path", false},
        {"https://:80/", false},
        {"https://example.org/with space", false},
        {" https://example.org/", false},
        {"https://example.org/\ttab", false},
        {"https://example.org/\nline", false},
        {std::string("https://example.org/\x7f", 21), false},
        {"example.org", false},
        {"-https://example.org", false},
        {"https://example.org/" + std::string(2048 - 20, 'a'), true},
        {"https://example.org/" + std::string(2048 - 19, 'a'), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HostURLOpener::isAcceptable(c.url), c.accepted) << c.url.substr(0, 60);
    }
}

namespace {

// A stand-in xdg-open first on PATH that records its arguments, one file per
// call, NUL-separated after the argument count.
class FakeOpener {
public:
    FakeOpener() {
        script = dir.file("xdg-open");
        std::ofstream out(script);
        // The shell's process id gives each call its own file. The record is written under a .tmp
        // name and then renamed, so a reader never finds a half-written one.
        out << "#!/bin/sh\n"
               "out=\"$FAKE_XDG_DIR/call-$$\"\n"
               "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > \"$out.tmp\"\n"
               "mv \"$out.tmp\" \"$out\"\n";
        out.close();
        // A file made by ofstream has no execute permission, and without it the script could not
        // be started.
        chmod(script.c_str(), 0755);
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
        // The old PATH stays behind the new directory because the script itself needs mv.
        setenv("PATH", (dir.path() + ":" + savedPath).c_str(), 1);
        setenv("FAKE_XDG_DIR", dir.path().c_str(), 1);
        HostURLOpener::setOpeningAllowed(true);
    }
    ~FakeOpener() {
        setenv("PATH", savedPath.c_str(), 1);
        unsetenv("FAKE_XDG_DIR");
        HostURLOpener::setOpeningAllowed(false);
    }

    // The recorded calls, waiting for `count` of them (at most 60 s, a guard
    // against a hang: starting the script takes milliseconds, or seconds on a
    // busy machine).
    std::vector<std::vector<std::string>> calls(size_t count) {
        std::vector<std::vector<std::string>> found;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        do {
            // Each pass starts afresh, so a file seen in an earlier pass is not counted twice. On
            // a timeout the shorter list is returned, so callers check its size.
            found.clear();
            DIR* d = opendir(dir.path().c_str());
            // If the directory cannot be opened the loop ends at once and the pass finds nothing.
            // The order of entries is unspecified, so it says nothing about the order of the
            // calls.
            while (dirent* entry = d ? readdir(d) : nullptr) {
                std::string name = entry->d_name;
                if (name.rfind("call-", 0) == 0 && name.find(".tmp") == std::string::npos) {
                    found.push_back(read(dir.file(name)));
                }
            }
            if (d) closedir(d);
            if (found.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < end);
        return found;
    }

    // Splits one record into the argument count followed by the arguments: "1", a newline, the
    // address and a NUL become {"1", address}.
    static std::vector<std::string> read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string all = text.str();
        std::vector<std::string> fields;
        size_t newline = all.find('\n');
        fields.push_back(all.substr(0, newline));
        size_t pos = newline + 1;
        while (pos < all.size()) {
            size_t end = all.find('\0', pos);
            fields.push_back(all.substr(pos, end - pos));
            pos = end + 1;
        }
        return fields;
    }

    TempDir dir;
    std::string script;
    std::string savedPath;
};

}  // namespace

TEST(HostURLOpenerTest, UrlArrivesAsOneUnchangedArgumentWithoutAShell) {
    FakeOpener opener;
    const std::string marker = opener.dir.file("shell-ran");
    // If a shell saw this address, touch would create the marker file. ${IFS} takes the place of a
    // space, which isAcceptable() would refuse.
    const std::string url = "https://example.org/a;id|b?$(touch${IFS}" + marker + ")&c=`touch${IFS}" + marker + "`&d=$(id)";
    ASSERT_TRUE(HostURLOpener::isAcceptable(url)) << url;
    ASSERT_TRUE(HostURLOpener::open(url));
    std::vector<std::vector<std::string>> calls = opener.calls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::vector<std::string>{"1", url}));
    // Checked after the call was recorded; a nonzero result means the marker does not exist.
    EXPECT_NE(access(marker.c_str(), F_OK), 0);
}

TEST(HostURLOpenerTest, RefusedOrDisallowedLinksSpawnNothing) {
    FakeOpener opener;
    EXPECT_FALSE(HostURLOpener::open("file:///etc/passwd"));
    EXPECT_FALSE(HostURLOpener::open("javascript:alert(1)"));
    EXPECT_FALSE(HostURLOpener::open(""));
    HostURLOpener::setOpeningAllowed(false);
    EXPECT_FALSE(HostURLOpener::open("https://example.org/"));
    HostURLOpener::setOpeningAllowed(true);
    ASSERT_TRUE(HostURLOpener::open("https://example.org/ok"));
    std::vector<std::vector<std::string>> calls = opener.calls(1);
    // calls(1) returns as soon as one record is there, so a stray start from the refused links
    // could still be on its way. The pause and the second read give it time to show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    calls = opener.calls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0][1], "https://example.org/ok");
}

TEST(HostURLOpenerTest, MissingOpenerIsReportedNotFatal) {
    TempDir emptyDir;
    const char* path = std::getenv("PATH");
    std::string saved = path ? path : "";
    // With an empty directory as the whole PATH there is no xdg-open to find, so open() has to
    // return false.
    setenv("PATH", emptyDir.path().c_str(), 1);
    HostURLOpener::setOpeningAllowed(true);
    EXPECT_FALSE(HostURLOpener::open("https://example.org/"));
    HostURLOpener::setOpeningAllowed(false);
    setenv("PATH", saved.c_str(), 1);
}

using LinkTest = PlatformTestEnv;

TEST_F(LinkTest, FacadeLinksOpenTheConfiguredPages) {
    FakeOpener opener;
    PlatformServices::getInstance()->openFacebook();
    PlatformServices::getInstance()->openTwitter();
    PlatformServices::getInstance()->rateApp();
    PlatformServices::getInstance()->openMoreGames();
    // Four links are asked for but only three records are awaited, since waiting for a fourth
    // would last the full 60 seconds.
    std::vector<std::vector<std::string>> calls = opener.calls(3);
    std::vector<std::string> urls;
    for (const auto& call : calls) {
        // Two fields are the argument count and the one address.
        ASSERT_EQ(call.size(), 2u);
        urls.push_back(call[1]);
    }
    // Sorted because the records come back in directory order, not in the order of the calls.
    std::sort(urls.begin(), urls.end());
    // The empty Facebook page opens nothing.
    EXPECT_EQ(urls, (std::vector<std::string>{"https://example.org/more", "https://store.example.org/tumblewick",
                                              "https://twitter.example.org/tumblewick"}));
}
