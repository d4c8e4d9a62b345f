/*
 * Runs the asset generator as a separate process and judges it by its exit status, its printed
 * text and the files it leaves. One test compares a fresh output folder with the built resource
 * folder, first by file names and then by bytes; the other hides the fonts and expects a refusal.
 * In both, the output folder lies in a temporary directory.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "tests/support/TempDir.h"
#include "tests/support/TestImages.h"

namespace {

// Runs a shell command; its exit status and everything it printed.
int run(const std::string& command, std::string* output) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        return -1;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) {
        output->append(buf, n);
    }
    const int status = pclose(pipe);
    // A child ended by a signal has no exit status, so it gives -1, as a failed popen does, and
    // matches neither status the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

std::set<std::string> filesIn(const std::string& dir) {
    std::set<std::string> out;
    // A folder that cannot be opened yields an empty set, so an output folder that was never
    // created also counts as empty.
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") {
                out.insert(name);
            }
        }
        closedir(d);
    }
    return out;
}

std::string root() {
    const char* r = std::getenv("WICK_RESOURCE_ROOT");
    return r ? std::string(r) + "/" : std::string();
}

}  // namespace

// A second run of the generator writes the same bytes as the run that made
// the build's resource folder.
TEST(AssetBuild, GeneratorRunsAreByteIdentical) {
    TempDir tmp;
    const std::string out = tmp.file("again");
    std::string log;
    ASSERT_EQ(run(quoted(TUMBLEWICK_ASSETGEN) + " " + quoted(out), &log), 0) << log;
    const std::set<std::string> made = filesIn(out);
    std::set<std::string> built = filesIn(root());
    const std::string statics = TUMBLEWICK_STATIC_FILES;
    // Takes the semicolon-separated static files out of the built set, since the generator is not
    // expected to make them: for "a;b", from goes 0, 2, 4 and the loop ends.
    for (size_t from = 0; from < statics.size();) {
        size_t to = statics.find(';', from);
        to = to == std::string::npos ? statics.size() : to;
        built.erase(statics.substr(from, to - from));
        from = to + 1;
    }
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made, built);
    for (const std::string& name : made) {
        // Compared inside EXPECT_TRUE so that a mismatch prints the file's name, not the contents
        // of both files.
        EXPECT_TRUE(wktest::readFile(out + "/" + name) == wktest::readFile(root() + name)) << name;
    }
}

// Without DejaVu Sans Bold the generator stops at once with a line naming
// the font and its package, and a failing status.
TEST(AssetBuild, MissingFontStopsTheGenerator) {
    TempDir tmp;
    const std::string config = tmp.file("fonts.conf");
    FILE* f = std::fopen(config.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The configuration lists no font folder, so fontconfig finds no font even where the machine
    // has it installed.
    std::fprintf(f, "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>%s</cachedir></fontconfig>\n",
                 tmp.file("cache").c_str());
    std::fclose(f);
    std::string log;
    const int status = run("FONTCONFIG_FILE=" + quoted(config) + " " + quoted(TUMBLEWICK_ASSETGEN) + " " +
                               quoted(tmp.file("out")),
                           &log);
    EXPECT_EQ(status, 1) << log;
    EXPECT_NE(log.find("DejaVu Sans Bold"), std::string::npos) << log;
    EXPECT_NE(log.find("fonts-dejavu-core"), std::string::npos) << log;
    EXPECT_TRUE(filesIn(tmp.file("out")).empty()) << "nothing is written before the font is found";
}
