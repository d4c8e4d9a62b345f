// The game's executable as `scripts/run` starts it: the demo script at
// 1136 x 640 reaches the game-over screen, banks the run's shells and goes
// home; a short script through the menus at every other frame size; and
// bad command lines end with status 2. Every screenshot is checked to exist
// and to be more than one colour.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/base/WKDictionary.h"
#include "engine/base/WKString.h"
#include "engine/files/WKPropertyList.h"
#include "tests/support/TempDir.h"

#ifdef TUMBLEWICK_RESOURCE_DIR

namespace {

// The executable lies beside its resource folder.
std::string gameBinary() {
    return std::string(TUMBLEWICK_RESOURCE_DIR) + "/../tumblewick";
}

std::string repositoryRoot() {
    std::string file = __FILE__;
    const std::string tail = "tests/game/app/GameBinaryTest.cpp";
    const std::string root = file.size() > tail.size() ? file.substr(0, file.size() - tail.size()) : "./";
    // A compiler cache may give the source's path relative to the build
    // folder, which is two above the resource folder (app/Resources).
    return root[0] == '/' ? root : std::string(TUMBLEWICK_RESOURCE_DIR) + "/../../" + root;
}

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::string writeScript(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    return path;
}

std::string slurp(const std::string& path) {
    std::string text;
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        return text;
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), in)) > 0) {
        text.append(buffer, n);
    }
    std::fclose(in);
    return text;
}

// Runs the game with the arguments, its saved data in the folder, its
// output (logs) in a file there; returns the exit status (128 + signal).
int runGame(const std::vector<std::string>& arguments, const TempDir& data) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("WICK_DATA_DIR", data.file("saved").c_str(), 1);
        setenv("WICK_CACHE_DIR", data.file("cache").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        unsetenv("WICK_RESOURCE_ROOT");
        unsetenv("DISPLAY");
        const std::string log = data.file("game.log");
        // Both streams append, so neither writes over the other's lines.
        FILE* fresh = std::fopen(log.c_str(), "w");
        if (fresh) {
            std::fclose(fresh);
        }
        if (!freopen(log.c_str(), "a", stdout) || !freopen(log.c_str(), "a", stderr)) {
            _exit(126);
        }
        std::vector<char*> argv;
        std::string binary = gameBinary();
        argv.push_back(&binary[0]);
        std::vector<std::string> copies(arguments);
        for (std::string& argument : copies) {
            argv.push_back(&argument[0]);
        }
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The number of distinct colours of a PNG (0 when it cannot be read),
// counted up to a few.
int coloursOf(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return 0;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        return 0;
    }
    std::set<uint32_t> colours;
    for (size_t i = 0; i < pixels.size() && colours.size() < 16; i += 97) {
        colours.insert(pixels[i]);
    }
    return static_cast<int>(colours.size());
}

std::string dumpValue(const std::string& path, const char* key) {
    wick::WKDictionary* values = wick::WKPropertyList::newDictionaryWithContentsOfFile(path);
    wick::WKString* value = values ? dynamic_cast<wick::WKString*>(values->objectForKey(key)) : nullptr;
    const std::string text = value ? value->getCString() : "";
    WK_SAFE_RELEASE(values);
    return text;
}

class GameBinaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!exists(gameBinary()) || !exists(std::string(TUMBLEWICK_RESOURCE_DIR) + "/menu_Buttons.plist")) {
            GTEST_SKIP() << "the game is not built: " << gameBinary();
        }
    }
    TempDir data;
};

TEST_F(GameBinaryTest, DemoReachesGameOverBanksTheShellsAndGoesHome) {
    const std::string shots = data.file("screenshots");
    mkdir(shots.c_str(), 0755);
    const int status = runGame({"--headless", "--size", "1136x640", "--seed", "2", "--script",
                                repositoryRoot() + "scripts/demo.script", "--screenshot-dir", shots, "--dump",
                                shots + "/final.plist"},
                               data);
    ASSERT_EQ(status, 0) << "see " << data.file("game.log");
    const char* screens[] = {"01-main-menu", "02-store",  "03-store-second-page", "04-mode-selection", "05-run",
                             "06-pause",     "07-game-over", "08-retry",          "09-home",           "10-settings"};
    for (const char* screen : screens) {
        EXPECT_GE(coloursOf(shots + "/" + screen + ".png"), 8) << screen;
    }
    const std::string gameOver = shots + "/game-over.plist";
    EXPECT_EQ(dumpValue(gameOver, "gameOver"), "true");
    EXPECT_EQ(dumpValue(gameOver, "CollectedShells"), dumpValue(gameOver, "shellsCollected"));
    EXPECT_GT(std::atoi(dumpValue(gameOver, "CollectedShells").c_str()), 0);
    EXPECT_EQ(dumpValue(gameOver, "gamesPlayed"), "1");
    EXPECT_EQ(dumpValue(shots + "/final.plist", "scene"), "GameMenu");
    EXPECT_EQ(dumpValue(shots + "/final.plist", "CollectedShells"), dumpValue(gameOver, "CollectedShells"));
}

// Through the menus into a run at a frame size.
class GameBinarySizeTest : public GameBinaryTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GameBinarySizeTest, MenusAndARunAtTheFrameSize) {
    const std::string script = data.file("short.script");
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("1.0 screenshot menu\n"
               "1.5 tap 0.422 0.609\n"
               "2.5 screenshot store\n"
               "3.0 tap 0.78 0.79\n"
               "4.0 screenshot mode\n"
               "4.5 tap 0.5 0.5\n"
               "6.0 screenshot run\n"
               "6.0 dump run\n",
               f);
    std::fclose(f);
    const std::string shots = data.file("screenshots");
    mkdir(shots.c_str(), 0755);
    const int status =
        runGame({"--headless", "--size", GetParam(), "--seed", "2", "--script", script, "--screenshot-dir", shots},
                data);
    ASSERT_EQ(status, 0) << "see " << data.file("game.log");
    for (const char* screen : {"menu", "store", "mode", "run"}) {
        EXPECT_GE(coloursOf(shots + "/" + screen + ".png"), 8) << screen;
    }
    EXPECT_EQ(dumpValue(shots + "/run.plist", "scene"), "GamePlayScene");
}

INSTANTIATE_TEST_SUITE_P(FrameSizes, GameBinarySizeTest,
                         ::testing::Values("960x640", "1024x768", "2048x1536", "1334x750", "1280x800"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             name[name.find('x')] = '_';
                             return "Frame" + name;
                         });

TEST_F(GameBinaryTest, BadCommandLinesEndWithStatusTwoBeforeTheGameStarts) {
    using namespace std::string_literals;
    const std::string broken = data.file("broken.script");
    FILE* f = std::fopen(broken.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("# fine\n1.0 tap 0.5 0.5\n2.0 jump\n", f);
    std::fclose(f);
    const std::string nulTime = writeScript(data.file("nul.script"), "1 dump a\n1\0.5 dump b\n"s);
    const std::string longName =
        writeScript(data.file("long.script"), "1 screenshot " + std::string(10 * 1024 * 1024, 'n') + "\n");
    const std::string slash = writeScript(data.file("slash.script"), "1 screenshot ../../outside\n");
    const std::string fine = writeScript(data.file("fine.script"), "1 screenshot shot\n");
    // A folder whose path leaves no room for the capture's name.
    std::string deep;
    while (deep.size() < PATH_MAX - 8) {
        deep += "/" + std::string(200, 'd');
    }
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    const Case cases[] = {
        {{"--bogus"}, "usage: tumblewick"},
        {{"--size", "12"}, "usage: tumblewick"},
        {{"--size", "0x640"}, "usage: tumblewick"},
        {{"--seed", "-1"}, "usage: tumblewick"},
        {{"--seed", "4294967296"}, "usage: tumblewick"},
        {{"--window", "--headless"}, "usage: tumblewick"},
        {{"--script", data.file("missing.script")}, "cannot be read"},
        {{"--script", data.path()}, "cannot be read"},
        {{"--script", broken}, "line 3: unknown command \"jump\""},
        {{"--dump"}, "usage: tumblewick"},
        {{"--size", "4294968432x640"}, "usage: tumblewick"},
        {{"--size", "8193x640"}, "usage: tumblewick"},
        {{"--script", nulTime}, "line 2: \"1\\x00.5\" is not a time in seconds"},
        {{"--script", longName}, "line 1: \"nnnn"},
        {{"--script", slash}, "line 1: \"../../outside\" cannot name a file of the output folder"},
        {{"--script", fine, "--screenshot-dir", deep}, "line 1: the capture's path is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + (c.arguments.size() > 1 ? " " + c.arguments[1] : ""));
        std::vector<std::string> arguments = {"--headless"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(runGame(arguments, data), 2);
        const std::string text = slurp(data.file("game.log"));
        EXPECT_NE(text.find(c.says), std::string::npos) << text.substr(0, 2000);
        EXPECT_LT(text.size(), 4096u);  // a long token is cut in the message
        // Nothing started: no frame, no saved progress.
        EXPECT_EQ(text.find("surface size"), std::string::npos);
        EXPECT_FALSE(exists(data.file("saved")));
    }
}

// A capture the file system refuses during the run (its folder is
// missing, a folder has the file's name) ends the run with status 1 and a
// line naming the file, the script's line and the reason.
TEST_F(GameBinaryTest, ACaptureTheFileSystemRefusesEndsWithStatusOne) {
    const std::string script = writeScript(data.file("shot.script"), "# one shot\n0.5 screenshot menu\n");
    const std::string shots = data.file("screenshots");
    mkdir(shots.c_str(), 0755);
    mkdir((shots + "/menu.png").c_str(), 0755);
    const struct {
        std::string folder;
        std::string says;
    } cases[] = {
        {data.file("missing"), "line 2: the screenshot " + data.file("missing") + "/menu.png cannot be written: " +
                                   std::strerror(ENOENT)},
        {shots, "line 2: the screenshot " + shots + "/menu.png cannot be written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(runGame({"--headless", "--seed", "2", "--script", script, "--screenshot-dir", c.folder}, data), 1);
        const std::string text = slurp(data.file("game.log"));
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
    }
}

}  // namespace

#endif
