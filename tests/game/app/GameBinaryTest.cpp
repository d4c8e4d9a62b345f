// The game's executable as `scripts/run` starts it: the demo script at
// 1136 x 640 reaches the game-over screen, banks the run's shells and goes
// home; a short script through the menus at every other frame size; and
// bad command lines end with status 2. Every screenshot is checked to exist
// and to be more than one colour.
#include <gtest/gtest.h>

#include <dirent.h>
#include <png.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/WKDictionary.h"
#include "engine/base/WKString.h"
#include "engine/files/WKPropertyList.h"
#include "engine/files/WKUserDefaultFile.h"
#include "app/ScriptRunner.h"
#include "engine/platform/host/files/HostQuote.h"
#include "engine/platform/linux/WKLauncher.h"
#include "tests/game/support/GameBinary.h"
#include "tests/game/support/GameDump.h"
#include "tests/support/TempDir.h"

#ifdef TUMBLEWICK_RESOURCE_DIR

namespace {

std::string repositoryRoot() {
    std::string file = __FILE__;
    const std::string tail = "tests/game/app/GameBinaryTest.cpp";
    const std::string root = file.size() > tail.size() ? file.substr(0, file.size() - tail.size()) : "./";
    // A compiler cache may give the source's path relative to the build
    // folder, which is two above the resource folder (app/Resources).
    return root[0] == '/' ? root : std::string(TUMBLEWICK_RESOURCE_DIR) + "/../../" + root;
}

std::string writeScript(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    return path;
}

// How a test runs the game: its output streams apart or together, and a
// bound on the size of any file it writes (0: none).
struct GameRun {
    bool apart = false;
    long long fileSizeLimit = 0;
    // Started with standard output closed (">&-").
    bool stdoutClosed = false;
    // Run as this user (and group) instead of the test's; 0: the test's.
    uid_t user = 0;
    // The executable to run instead of the one built (a copy beside its own
    // resource folder), and variables set for it.
    std::string binary;
    std::vector<std::pair<std::string, std::string>> environment;
};

// Runs the game with the arguments, its saved data in the folder, its
// output (logs) in a file there, or standard output in "out.log" and
// standard error in "err.log" when run apart; returns the exit status
// (128 + signal).
pid_t startGame(const std::vector<std::string>& arguments, const TempDir& data, const GameRun& run = GameRun()) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("WICK_DATA_DIR", data.file("saved").c_str(), 1);
        setenv("WICK_CACHE_DIR", data.file("cache").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        unsetenv("WICK_RESOURCE_ROOT");
        unsetenv("DISPLAY");
        for (const auto& variable : run.environment) {
            setenv(variable.first.c_str(), variable.second.c_str(), 1);
        }
        const std::string out = data.file(run.apart ? "out.log" : "game.log");
        const std::string err = data.file(run.apart ? "err.log" : "game.log");
        // Both streams append, so neither writes over the other's lines.
        for (const std::string& log : {out, err}) {
            FILE* fresh = std::fopen(log.c_str(), "w");
            if (fresh) {
                std::fclose(fresh);
            }
        }
        if (!freopen(out.c_str(), "a", stdout) || !freopen(err.c_str(), "a", stderr)) {
            _exit(126);
        }
        if (run.fileSizeLimit > 0) {
            // A write past the bound fails as on a full disk (EFBIG) rather
            // than killing the game.
            signal(SIGXFSZ, SIG_IGN);
            const struct rlimit limit = {static_cast<rlim_t>(run.fileSizeLimit),
                                         static_cast<rlim_t>(run.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (run.stdoutClosed) {
            close(STDOUT_FILENO);
        }
        if (run.user != 0 && (setgid(run.user) != 0 || setuid(run.user) != 0)) {
            _exit(125);
        }
        std::vector<char*> argv;
        std::string binary = run.binary.empty() ? gameBinary() : run.binary;
        argv.push_back(&binary[0]);
        std::vector<std::string> copies(arguments);
        for (std::string& argument : copies) {
            argv.push_back(&argument[0]);
        }
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

int waitForGame(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int runGame(const std::vector<std::string>& arguments, const TempDir& data, const GameRun& run = GameRun()) {
    return waitForGame(startGame(arguments, data, run));
}

// The names in a folder (without "." and ".."), sorted.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every file of a folder with its bytes: saved data compared before and
// after a run.
std::map<std::string, std::string> filesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const std::string& name : namesIn(folder)) {
        files[name] = slurp(folder + "/" + name);
    }
    return files;
}

mode_t kindAt(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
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

// A PNG's pixels as 0xAABBGGRR words, top row first; empty when unreadable.
std::vector<uint32_t> pixelsOf(const std::string& path, int* width, int* height) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return {};
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        return {};
    }
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    return pixels;
}

// Whether another user can reach the path: every folder above it lets
// others pass (the search bit).
bool othersCanReach(const std::string& path) {
    std::string folder = path;
    while (!folder.empty() && folder != "/") {
        while (folder.size() > 1 && folder.back() == '/') {
            folder.pop_back();
        }
        struct stat info;
        if (stat(folder.c_str(), &info) != 0 || (S_ISDIR(info.st_mode) && !(info.st_mode & S_IXOTH))) {
            return false;
        }
        folder = folder.substr(0, folder.find_last_of('/') + 1);
    }
    return true;
}

// A fresh folder of mode 0755 that another user can reach, under TMPDIR or
// else /tmp; null, with the reason in problem, when neither has one.
std::unique_ptr<TempDir> folderOthersReach(std::string* problem) {
    const char* tmpdir = std::getenv("TMPDIR");
    std::vector<std::string> bases;
    if (tmpdir && *tmpdir) {
        bases.push_back(tmpdir);
    }
    bases.push_back("/tmp");
    for (const std::string& base : bases) {
        std::unique_ptr<TempDir> folder(new TempDir(base));
        if (!folder->path().empty() && chmod(folder->path().c_str(), 0755) == 0 && othersCanReach(folder->path())) {
            return folder;
        }
        *problem += (problem->empty() ? "" : "; ") + base + " cannot hold a folder another user can reach";
    }
    return nullptr;
}

// Copies a file or a folder with what it holds (cp -R); true on success.
bool copyTree(const std::string& from, const std::string& to) {
    const pid_t pid = fork();
    if (pid == 0) {
        execlp("cp", "cp", "-R", from.c_str(), to.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The sanitizers' options with each suppressions file they name copied into
// the folder: the sanitizer runtime ends a program whose suppressions it
// cannot read, before the program's first line.
std::vector<std::pair<std::string, std::string>> sanitizerOptionsIn(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> variables;
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        const char* value = std::getenv(name);
        if (!value) {
            continue;
        }
        std::string options;
        std::string rest = value;
        while (!rest.empty()) {
            const size_t end = rest.find(':');
            std::string option = rest.substr(0, end);
            rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
            const std::string key = "suppressions=";
            if (option.compare(0, key.size(), key) == 0) {
                const std::string copy = folder + name + ".supp";
                writeScript(copy, slurp(option.substr(key.size())));
                option = key + copy;
            }
            options += (options.empty() ? "" : ":") + option;
        }
        variables.emplace_back(name, options);
    }
    return variables;
}

class GameBinaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pathExists(gameBinary()) || !pathExists(std::string(TUMBLEWICK_RESOURCE_DIR) + "/menu_Buttons.plist")) {
            GTEST_SKIP() << "the game is not built: " << gameBinary();
        }
    }

    // Runs the game apart on a command line it must refuse: status 2, the
    // first line of standard error as given, then the pointer to --help;
    // nothing on standard output, no raw control byte, a short message.
    void expectRefused(const std::vector<std::string>& arguments, const std::string& first) {
        GameRun apart;
        apart.apart = true;
        EXPECT_EQ(runGame(arguments, data, apart), 2);
        const std::string err = slurp(data.file("err.log"));
        const size_t end = err.find('\n');
        EXPECT_EQ(err.substr(0, end), first);
        EXPECT_EQ(err.substr(end == std::string::npos ? err.size() : end + 1),
                  "tumblewick: \"tumblewick --help\" lists the options and the values they take\n");
        for (char c : err) {
            EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << "a raw control byte";
        }
        EXPECT_LT(err.size(), 1024u);
        EXPECT_EQ(slurp(data.file("out.log")), "");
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

// The game's surface resized by its script, then put full screen and back
// by its key: each screenshot has the surface's size, and the menu keeps
// its aspect between black bars instead of stretching.
TEST_F(GameBinaryTest, AResizedOrFullScreenGameKeepsItsPictureBetweenBars) {
    const std::string script = writeScript(data.file("size.script"),
                                           "0.5 resize 1136 900\n1.0 screenshot tall\n1.2 key f11\n"
                                           "1.6 screenshot full\n1.8 key f11\n2.2 screenshot back\n2.3 dump back\n");
    const std::string shots = data.file("screenshots");
    mkdir(shots.c_str(), 0755);
    ASSERT_EQ(runGame({"--headless", "--size", "1136x640", "--seed", "2", "--script", script, "--screenshot-dir", shots},
                      data),
              0)
        << "see " << data.file("game.log");
    int width = 0, height = 0;
    const std::vector<uint32_t> tall = pixelsOf(shots + "/tall.png", &width, &height);
    ASSERT_EQ(width, 1136);
    ASSERT_EQ(height, 900);
    // The 1136 x 640 design at scale 1: 130 rows of bar above and below.
    std::set<uint32_t> bars, picture;
    for (int x = 0; x < width; x += 7) {
        for (int y : {0, 60, 128, 771, 839, 899}) {
            bars.insert(tall[static_cast<size_t>(y) * width + x]);
        }
        picture.insert(tall[static_cast<size_t>(450) * width + x]);
    }
    EXPECT_EQ(bars, (std::set<uint32_t>{0xFF000000u}));
    EXPECT_GE(picture.size(), 8u);
    pixelsOf(shots + "/full.png", &width, &height);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
    pixelsOf(shots + "/back.png", &width, &height);
    EXPECT_EQ(width, 1136);
    EXPECT_EQ(height, 900);
    EXPECT_EQ(dumpValue(shots + "/back.plist", "scene"), "GameMenu");
}

// The game runs once per data folder: a second copy started while the
// demo plays says so in one line and exits with status 1 before it reads or
// writes any saved data, and the first banks its run whole.
TEST_F(GameBinaryTest, ASecondCopyOnTheDataFolderRefusesToStart) {
    const std::string shots = data.file("screenshots");
    mkdir(shots.c_str(), 0755);
    GameRun apart;
    apart.apart = true;
    const pid_t first = startGame({"--headless", "--seed", "2", "--script", repositoryRoot() + "scripts/demo.script",
                                   "--screenshot-dir", shots, "--dump", shots + "/final.plist"},
                                  data, apart);
    ASSERT_GT(first, 0);
    // Waits for the first copy's menu, not for a time: the bound only keeps
    // a copy that never gets there from hanging the suite.
    for (int waited = 0; waited < 600000 && !pathExists(shots + "/01-main-menu.png"); ++waited) {
        usleep(1000);
    }
    ASSERT_TRUE(pathExists(shots + "/01-main-menu.png"));
    // Its own logs elsewhere, on the first's data folder.
    TempDir other;
    GameRun second = apart;
    second.environment = {{"WICK_DATA_DIR", data.file("saved")}, {"WICK_CACHE_DIR", data.file("cache")}};
    EXPECT_EQ(runGame({"--headless", "--frames", "30"}, other, second), 1);
    EXPECT_EQ(slurp(other.file("err.log")), "tumblewick: another copy is running on the data folder " +
                                                wick::WKLauncher::quoted(data.file("saved/"), 240) + " (process " +
                                                std::to_string(first) +
                                                " (\"tumblewick\")); this program runs once per data folder\n");
    EXPECT_EQ(slurp(other.file("out.log")), "");
    ASSERT_EQ(waitForGame(first), 0) << slurp(data.file("err.log"));
    const std::string banked = dumpValue(shots + "/final.plist", "CollectedShells");
    EXPECT_GT(std::atoi(banked.c_str()), 0);
    wick::WKUserDefaultFile::Values saved;
    ASSERT_EQ(wick::WKUserDefaultFile::read(data.file("saved/UserDefault.kv"), &saved),
              wick::WKUserDefaultFile::kWhole);
    EXPECT_EQ(std::to_string(saved["CollectedShells"].integer), banked);
}

// The built game played by the mouse through a script: the menu's button
// under the mouse shows highlighted before any press, the left button
// presses it as a finger would, and in the store the wheel walks the pages,
// towards the user to the second and away back to the first.
TEST_F(GameBinaryTest, TheMouseHoversTheMenuAndTheWheelWalksTheStore) {
    const std::string script = writeScript(data.file("mouse.script"), "0.9 dump before\n"
                                                                      "1.0 mouse move 0.422 0.609\n"
                                                                      "1.1 dump hover\n"
                                                                      "1.5 mouse down left 0.422 0.609\n"
                                                                      "1.55 mouse up left 0.422 0.609\n"
                                                                      "2.5 dump store0\n"
                                                                      "2.6 wheel 0 -1\n"
                                                                      "2.8 dump store1\n"
                                                                      "3.0 wheel 0 1\n"
                                                                      "3.2 dump store2\n");
    const std::string shots = data.file("screenshots");
    mkdir(shots.c_str(), 0755);
    ASSERT_EQ(runGame({"--headless", "--seed", "2", "--script", script, "--screenshot-dir", shots}, data), 0)
        << "see " << data.file("game.log");
    EXPECT_EQ(dumpValue(shots + "/before.plist", "menuHovered"), "false");
    EXPECT_EQ(dumpValue(shots + "/hover.plist", "menuHovered"), "true");
    EXPECT_EQ(dumpValue(shots + "/store0.plist", "scene"), "AEStoreMenu");
    const char* const pages[][2] = {{"store0", "0"}, {"store1", "1"}, {"store2", "0"}};
    for (const auto& page : pages) {
        EXPECT_EQ(dumpValue(shots + "/" + page[0] + ".plist", "storePage"), page[1]) << page[0];
    }
}

// A grey PNG of side x side pixels at one bit a pixel, written row by row:
// a few kilobytes however large the picture.
bool writeBigPNG(const std::string& path, int side) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_IHDR(png, info, side, side, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row((side + 7) / 8, 0xAA);
        for (int y = 0; y < side; ++y) {
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return written;
}

// The game in a window with an icon far larger than a window system takes
// in one request: the icon is scaled down (2048 a side) or said and left
// out (8192, past what an icon is read at), and 300 frames run to status 0.
TEST_F(GameBinaryTest, LargeIconsRunInAWindowToTheEnd) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !display[0]) {
        GTEST_SKIP() << "no X display";
    }
    GameRun run;
    run.environment = {{"DISPLAY", display}};
    for (int side : {2048, 8192}) {
        SCOPED_TRACE(side);
        const std::string icon = data.file("icon" + std::to_string(side) + ".png");
        ASSERT_TRUE(writeBigPNG(icon, side));
        EXPECT_EQ(runGame({"--window", "--frames", "300", "--seed", "2", "--icon", icon}, data, run), 0)
            << slurp(data.file("game.log"));
        EXPECT_EQ(slurp(data.file("game.log")).find("X Error"), std::string::npos);
    }
}

// Reading a window's frame back waits for the whole frame to be drawn,
// so a window reads only the frames a screenshot takes. Over a scripted run
// in a window, at two rates, the trace counts one read of the pixels, in
// the frame the script's one screenshot took, and one more in the last
// frame when --screenshot saves it; without a script, a window may be quit
// before --frames, so --screenshot keeps every frame. Each picture is the headless
// run's menu.
TEST_F(GameBinaryTest, AWindowReadsBackOnlyTheFramesItsScreenshotsTake) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !display[0]) {
        GTEST_SKIP() << "no X display";
    }
    GameRun run;
    run.environment = {{"DISPLAY", display}};
    // A dump first, at the same time: it needs no pixels. The times leave
    // the window's first frame (its start-up, seconds long under the
    // sanitizers) well behind.
    const std::string script =
        writeScript(data.file("menu.script"), "3.0 dump menu\n3.0 screenshot menu\n6.0 dump end\n");
    const std::string headless = data.file("headless");
    mkdir(headless.c_str(), 0755);
    ASSERT_EQ(runGame({"--headless", "--size", "568x320", "--seed", "2", "--script", script, "--screenshot-dir",
                       headless},
                      data),
              0)
        << slurp(data.file("game.log"));
    int w = 0, h = 0;
    const std::vector<uint32_t> want = pixelsOf(headless + "/menu.png", &w, &h);
    ASSERT_EQ(w, 568);
    ASSERT_EQ(h, 320);

    const struct {
        const char* fps;
        bool script;
        bool finalShot;
    } cases[] = {{"60", true, true}, {"30", true, false}, {"60", false, true}};
    for (const auto& c : cases) {
        const std::string name = std::string(c.script ? "script" : "plain") + c.fps + (c.finalShot ? "final" : "");
        SCOPED_TRACE(name);
        const std::string shots = data.file(name);
        mkdir(shots.c_str(), 0755);
        const std::string trace = shots + "/trace.json";
        std::vector<std::string> arguments = {"--window", "--size", "568x320", "--fps", c.fps, "--seed", "2",
                                              "--trace", trace};
        if (c.script) {
            arguments.insert(arguments.end(), {"--script", script, "--screenshot-dir", shots});
        } else {
            arguments.insert(arguments.end(), {"--frames", "90"});
        }
        if (c.finalShot) {
            arguments.insert(arguments.end(), {"--screenshot", shots + "/final.png"});
        }
        ASSERT_EQ(runGame(arguments, data, run), 0) << slurp(data.file("game.log"));
        rapidjson::Document doc;
        const std::string json = slurp(trace);
        ASSERT_FALSE(doc.Parse(json.c_str()).HasParseError()) << json.substr(0, 400);
        unsigned int frames = 0, lastFrame = 0;
        std::vector<unsigned int> readIn;
        for (const rapidjson::Value& e : doc["traceEvents"].GetArray()) {
            if (std::string(e["name"].GetString()) != "frame") {
                continue;
            }
            ++frames;
            lastFrame = e["args"]["frame"].GetUint();
            for (unsigned int n = e["args"]["pixel_reads"].GetUint(); n > 0; --n) {
                readIn.push_back(lastFrame);
            }
        }
        EXPECT_GE(frames, 30u);
        std::vector<std::string> pictures;
        if (c.script) {
            // The screenshot's frame, at 3 s of 6, then the last if saved.
            ASSERT_EQ(readIn.size(), c.finalShot ? 2u : 1u) << "frames read back over " << frames << " frames";
            EXPECT_LT(readIn[0], lastFrame);
            pictures.push_back(shots + "/menu.png");
            EXPECT_EQ(dumpValue(shots + "/menu.plist", "scene"), dumpValue(headless + "/menu.plist", "scene"));
        } else {
            // No script: a window may be quit before --frames, so every
            // frame is kept for the screenshot.
            EXPECT_EQ(frames, 90u);
            ASSERT_EQ(readIn.size(), frames);
        }
        if (c.finalShot) {
            EXPECT_EQ(readIn.back(), lastFrame);
            pictures.push_back(shots + "/final.png");
        }
        for (const std::string& picture : pictures) {
            SCOPED_TRACE(picture);
            int w2 = 0, h2 = 0;
            const std::vector<uint32_t> got = pixelsOf(picture, &w2, &h2);
            ASSERT_EQ(w2, w);
            ASSERT_EQ(h2, h);
            // The menu stands still: the window's frame on the real clock
            // is the headless one's, near enough.
            double difference = 0.0;
            for (size_t i = 0; i < want.size(); ++i) {
                for (int shift = 0; shift < 24; shift += 8) {
                    const int a = static_cast<int>((want[i] >> shift) & 0xff);
                    const int b = static_cast<int>((got[i] >> shift) & 0xff);
                    difference += std::abs(a - b);
                }
            }
            EXPECT_LT(difference / (3.0 * want.size()), 1.0) << "mean channel difference against the headless menu";
            EXPECT_GE(coloursOf(picture), 8);
        }
    }
}

// The one-copy rule fails closed: with a folder where the data folder's
// lock file should be, the game refuses to start with one line naming it
// and what to do, status 1, before it reads or writes any saved data.
TEST_F(GameBinaryTest, AnUnusableLockFileRefusesTheGame) {
    const std::string lock = data.file("saved/running.lock");
    ASSERT_EQ(mkdir(data.file("saved").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(lock.c_str(), 0700), 0);
    GameRun apart;
    apart.apart = true;
    EXPECT_EQ(runGame({"--headless", "--frames", "30"}, data, apart), 1);
    EXPECT_EQ(slurp(data.file("out.log")), "");
    EXPECT_EQ(slurp(data.file("err.log")), "tumblewick: cannot tell whether another copy is running on the data "
                                           "folder " +
                                               wick::WKLauncher::quoted(data.file("saved/"), 240) + ": its lock " +
                                               wick::WKLauncher::quoted(lock, 240) +
                                               " cannot be used (it is a folder, not a regular file); remove it or "
                                               "make it a file this user may read and write, then start again\n");
    EXPECT_FALSE(pathExists(data.file("saved/UserDefault.kv")));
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
        {{"--bogus"}, "tumblewick: \"--bogus\": no such option"},
        {{"--size", "12"}, "tumblewick: --size: \"12\" is not WIDTHxHEIGHT"},
        {{"--size", "0x640"}, "tumblewick: --size: \"0x640\" is not WIDTHxHEIGHT"},
        {{"--seed", "-1"}, "tumblewick: --seed: \"-1\" is not a seed"},
        {{"--seed", "4294967296"}, "tumblewick: --seed: \"4294967296\" is not a seed"},
        {{"--window", "--headless"}, "--headless and --window cannot both be given"},
        {{"--script", data.file("missing.script")}, "cannot be read"},
        {{"--script", data.path()}, "cannot be read"},
        {{"--script", broken}, "line 3: unknown command \"jump\""},
        {{"--dump"}, "tumblewick: --dump: needs a value"},
        {{"--size", "4294968432x640"}, "tumblewick: --size: \"4294968432x640\" is not"},
        {{"--size", "8193x640"}, "tumblewick: --size: \"8193x640\" is not"},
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
        EXPECT_FALSE(pathExists(data.file("saved")));
    }
}

// Every command line the game cannot run is refused before it starts, with
// status 2 and two lines on standard error: the argument refused and what
// it needs, then where the options are listed. Nothing named as an output
// is touched.
TEST_F(GameBinaryTest, ARefusedCommandLineSaysWhatIsWrong) {
    using wick::WKLauncher;
    const std::string fifo = data.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // A device of the test's own, not the system's /dev/null: a build that
    // wrongly wrote over it as root would replace only this one. Making it
    // needs root; another user sees a link to /dev/null instead.
    const std::string device = data.file("null");
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        ASSERT_EQ(symlink("/dev/null", device.c_str()), 0);
    }
    const mode_t deviceKind = kindAt(device);
    const std::string deviceIs = deviceKind == S_IFCHR ? " is a character device" : " is a symbolic link";
    const std::string target = writeScript(data.file("target"), "kept");
    const std::string link = data.file("link.plist");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    const std::string folder = data.file("folder.plist");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    // Sparse: the size costs no disk.
    const std::string big = writeScript(data.file("big.script"), "");
    ASSERT_EQ(truncate(big.c_str(), 512ll * 1024 * 1024), 0);
    const std::string late = writeScript(data.file("late.script"), "71582789.3 tap 0.5 0.5\n");
    const std::string shot = writeScript(data.file("shot.script"), "# the menu\n0.5 screenshot menu\n");
    const std::string shots = data.file("shots");
    ASSERT_EQ(mkdir(shots.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((shots + "/menu.png").c_str(), 0755), 0);
    const std::string missing = data.file("missing");
    const std::string throughFile = target + "/shots";
    const std::string longShot = writeScript(data.file("long-shot.script"),
                                             "1 screenshot " + std::string(NAME_MAX - 7, 'n') + "\n");

    const std::string badSize = " is not WIDTHxHEIGHT with each side 1 to 8192";
    const std::string badFrames = " is not a number of frames: decimal digits, 1 to 2147483647";
    const std::string badSeed = " is not a seed: decimal digits only, 0 to 4294967295";
    const struct {
        std::vector<std::string> arguments;
        std::string first;
    } cases[] = {
        {{"--headles"}, "tumblewick: \"--headles\": no such option"},
        {{"--frame", "10"}, "tumblewick: \"--frame\": no such option"},
        {{"--size", "800*600"}, "tumblewick: --size: \"800*600\"" + badSize},
        {{"--size", "800x"}, "tumblewick: --size: \"800x\"" + badSize},
        {{"--frames", "abc"}, "tumblewick: --frames: \"abc\"" + badFrames},
        {{"--frames", "-5"}, "tumblewick: --frames: \"-5\"" + badFrames},
        {{"--seed", "-1"}, "tumblewick: --seed: \"-1\"" + badSeed},
        {{"--seed", " -18446744073709551615"}, "tumblewick: --seed: \" -18446744073709551615\"" + badSeed},
        {{"--seed", "+7"}, "tumblewick: --seed: \"+7\"" + badSeed},
        {{"--seed", " 7"}, "tumblewick: --seed: \" 7\"" + badSeed},
        {{"--seed", "4294967296"}, "tumblewick: --seed: \"4294967296\"" + badSeed},
        {{"--seed", ""}, "tumblewick: --seed: \"\"" + badSeed},
        {{"--tap", "10"}, "tumblewick: --tap: \"10\" is not X,Y: two decimal numbers, a pixel of the surface"},
        {{"--window", "--headless"}, "tumblewick: --headless: --headless and --window cannot both be given"},
        {{"--headless", "stray"},
         "tumblewick: \"stray\": not an option (options start with --, and each takes at most one value)"},
        {{"--headless", "--frames"},
         "tumblewick: --frames: needs a value, N: run N frames, 1 to 2147483647, then stop"},
        {{"--screenshot", "/nonexistent/x.png"},
         "tumblewick: --screenshot: cannot write \"/nonexistent/x.png\": its folder \"/nonexistent\": " +
             std::string(strerror(ENOENT))},
        {{"--dump", "/nonexistent/dir/x.plist"},
         "tumblewick: --dump: cannot write \"/nonexistent/dir/x.plist\": its folder \"/nonexistent/dir\": " +
             std::string(strerror(ENOENT))},
        {{"--dump", device},
         "tumblewick: --dump: cannot write " + WKLauncher::quoted(device) + ": it" + deviceIs +
             ", not a regular file"},
        {{"--headless", "--screenshot", fifo},
         "tumblewick: --screenshot: cannot write " + WKLauncher::quoted(fifo) + ": it is a FIFO, not a regular file"},
        {{"--dump", link},
         "tumblewick: --dump: cannot write " + WKLauncher::quoted(link) +
             ": it is a symbolic link, not a regular file"},
        {{"--dump", folder},
         "tumblewick: --dump: cannot write " + WKLauncher::quoted(folder) + ": it is a folder, not a regular file"},
        {{"--headless", "--screenshot-dir", missing},
         "tumblewick: --screenshot-dir: cannot write into " + WKLauncher::quoted(missing) + ": " + strerror(ENOENT)},
        {{"--headless", "--screenshot-dir", throughFile},
         "tumblewick: --screenshot-dir: cannot write into " + WKLauncher::quoted(throughFile) + ": " +
             strerror(ENOTDIR)},
        {{"--script", big},
         "tumblewick: --script: " + WKLauncher::quoted(big) + " is 536870912 bytes, more than a script may be "
                                                               "(16777216)"},
        {{"--script", late},
         "tumblewick: --script: " + WKLauncher::quoted(late) +
             ": line 1: \"71582789.3\" is past the longest run (35791394 seconds)"},
        {{"--script", longShot},
         "tumblewick: --script: " + WKLauncher::quoted(longShot) + ": line 1: \"" + std::string(40, 'n') +
             "...\" (248 bytes) is longer than a file name may be"},
        {{"--headless", "--script", shot, "--screenshot-dir", shots},
         "tumblewick: --script: line 2: cannot write " + WKLauncher::quoted(shots + "/menu.png") +
             ": it is a folder, not a regular file"},
        // Every value escaped and cut: nothing reaches the terminal raw.
        {{"--headless", "--screenshot-dir", "x\x1b]0;t\x07"},
         "tumblewick: --screenshot-dir: cannot write into \"x\\x1B]0;t\\x07\": " + std::string(strerror(ENOENT))},
        {{"--headless", "--screenshot-dir", std::string(100000, 'd')},
         "tumblewick: --screenshot-dir: cannot write into \"" + std::string(60, 'd') + "...\" (100000 bytes): " +
             strerror(ENAMETOOLONG)},
        {{"--\x1b[2J"}, "tumblewick: \"--\\x1B[2J\": no such option"},
        {{"--dump", data.file("\x1b]0;t\x07/x.plist")},
         "tumblewick: --dump: cannot write " + WKLauncher::quoted(data.file("\x1b]0;t\x07/x.plist")) +
             ": its folder " + WKLauncher::quoted(data.file("\x1b]0;t\x07")) + ": " + strerror(ENOENT)},
        // A tap is a pixel of the surface, and a script taps by itself.
        {{"--tap", "5000,5000"},
         "tumblewick: --tap: \"5000,5000\" is not a pixel of the 1136x640 surface (0 <= X < 1136, 0 <= Y < 640)"},
        {{"--tap", "1e30,-1e30"},
         "tumblewick: --tap: \"1e30,-1e30\" is not a pixel of the 1136x640 surface (0 <= X < 1136, 0 <= Y < 640)"},
        {{"--headless", "--tap", "10,10", "--script", shot},
         "tumblewick: --tap: cannot be given with --script (a script taps with its own \"tap\" lines)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0] + (c.arguments.size() > 1 ? " " + c.arguments[1] : ""));
        expectRefused(c.arguments, c.first);
        // Nothing started: no saved progress; no output touched.
        EXPECT_FALSE(pathExists(data.file("saved")));
        EXPECT_EQ(kindAt(device), deviceKind);
        EXPECT_EQ(kindAt(fifo), static_cast<mode_t>(S_IFIFO));
        EXPECT_EQ(kindAt(link), static_cast<mode_t>(S_IFLNK));
        EXPECT_EQ(slurp(target), "kept");
    }
}

// The files the game keeps are never an output of its own: its saved
// progress, its scores and achievements, their temporaries and kept copies,
// under any spelling of their path, are refused before the first frame, and
// the saved data stays byte for byte what it was.
TEST_F(GameBinaryTest, NoOutputNamesTheGamesOwnSavedData) {
    using wick::WKLauncher;
    const std::string saved = data.file("saved");
    ASSERT_EQ(mkdir(saved.c_str(), 0755), 0);
    wick::WKUserDefaultFile::Values values;
    values["CollectedShells"] = wick::WKUserDefaultValue::makeInteger(4321);
    values["RecordDistance"] = wick::WKUserDefaultValue::makeInteger(987);
    ASSERT_TRUE(wick::WKUserDefaultFile::write(saved + "/UserDefault.kv", values));
    writeScript(saved + "/UserDefault.kv.corrupt-2", "kept aside");
    const std::string alias = data.file("alias");
    ASSERT_EQ(symlink(saved.c_str(), alias.c_str()), 0);
    const std::string dumpScript = writeScript(data.file("dump.script"), "# the record\n0.5 dump GameService\n");
    const std::map<std::string, std::string> before = filesIn(saved);
    ASSERT_EQ(before.size(), 2u);
    const std::string progress = "the game's saved progress, " + WKLauncher::quoted(saved + "/UserDefault.kv") +
                                 ", which no output may replace";
    const std::string record = "the game's scores and achievements, " +
                               WKLauncher::quoted(saved + "/GameService.plist") + ", which no output may replace";
    const struct {
        std::vector<std::string> arguments;
        std::string first;
    } cases[] = {
        {{"--dump", saved + "/UserDefault.kv"},
         "tumblewick: --dump: cannot write " + WKLauncher::quoted(saved + "/UserDefault.kv") + ": it is " + progress},
        {{"--dump", alias + "/./UserDefault.kv"},
         "tumblewick: --dump: cannot write " + WKLauncher::quoted(alias + "/./UserDefault.kv") + ": it is " +
             progress},
        {{"--headless", "--screenshot", saved + "//UserDefault.kv.corrupt-2"},
         "tumblewick: --screenshot: cannot write " + WKLauncher::quoted(saved + "//UserDefault.kv.corrupt-2") +
             ": it is a kept copy of " + progress},
        {{"--dump", saved + "/../saved/UserDefault.kv.tmp-Ab12Cd"},
         "tumblewick: --dump: cannot write " + WKLauncher::quoted(saved + "/../saved/UserDefault.kv.tmp-Ab12Cd") +
             ": it is a temporary file of " + progress},
        {{"--dump", alias + "/GameService.plist"},
         "tumblewick: --dump: cannot write " + WKLauncher::quoted(alias + "/GameService.plist") + ": it is " + record},
        {{"--headless", "--script", dumpScript, "--screenshot-dir", alias},
         "tumblewick: --script: line 2: cannot write " + WKLauncher::quoted(alias + "/GameService.plist") +
             ": it is " + record},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        expectRefused(c.arguments, c.first);
        EXPECT_EQ(filesIn(saved), before);
    }
}

// A file put at a capture's path once the run has begun (a FIFO here) is
// never replaced: the run ends with status 1 and a line saying what is in
// the file's place.
TEST_F(GameBinaryTest, AFIFOPutAtACapturesPathDuringTheRunIsLeftAndSaid) {
    using wick::WKLauncher;
    const std::string shots = data.file("shots");
    ASSERT_EQ(mkdir(shots.c_str(), 0755), 0);
    const std::string script =
        writeScript(data.file("late.script"), "0.5 dump first\n20 screenshot second\n20 dump never\n");
    GameRun apart;
    apart.apart = true;
    const pid_t game = startGame({"--headless", "--seed", "2", "--script", script, "--screenshot-dir", shots}, data,
                                 apart);
    ASSERT_GT(game, 0);
    // The run has begun once the first capture is there; the second is
    // 19.5 s of game time later. The bound (polls of at least 1 ms, 10
    // minutes or more) only keeps a run that never gets there from hanging
    // the suite.
    for (int waited = 0; waited < 600000 && !pathExists(shots + "/first.plist"); ++waited) {
        usleep(1000);
    }
    ASSERT_TRUE(pathExists(shots + "/first.plist"));
    ASSERT_EQ(mkfifo((shots + "/second.png").c_str(), 0644), 0);
    EXPECT_EQ(waitForGame(game), 1);
    EXPECT_EQ(slurp(data.file("err.log")), "tumblewick: line 2: the screenshot " +
                                               WKLauncher::quoted(shots + "/second.png") +
                                               " cannot be written: it is a FIFO, not a regular file\n");
    EXPECT_EQ(kindAt(shots + "/second.png"), static_cast<mode_t>(S_IFIFO));
    EXPECT_EQ(namesIn(shots), std::vector<std::string>({"first.plist", "second.png"}));
}

// --watch beside --script: one line names the resource folder watched (here
// a copy, named by WICK_RESOURCE_ROOT), and a sheet the menu shows, broken
// while the script plays, is read again: one line names it and the game
// plays on with the last good one; put back, one line says it reads again.
TEST_F(GameBinaryTest, WatchBesideAScriptTakesAChangedResource) {
    using wick::WKLauncher;
    const std::string resources = data.file("Resources");
    ASSERT_TRUE(copyTree(TUMBLEWICK_RESOURCE_DIR, resources));
    const std::string shots = data.file("shots");
    ASSERT_EQ(mkdir(shots.c_str(), 0755), 0);
    const std::string script = writeScript(data.file("long.script"), "0.5 dump first\n600 dump never\n");
    GameRun run;
    run.environment.push_back({"WICK_RESOURCE_ROOT", resources});
    const pid_t game =
        startGame({"--headless", "--seed", "2", "--watch", "--script", script, "--screenshot-dir", shots}, data, run);
    ASSERT_GT(game, 0);
    // The bounds (polls of at least 1 ms, 10 minutes or more) only keep a
    // run that never gets there from hanging the suite.
    for (int waited = 0; waited < 600000 && !pathExists(shots + "/first.plist"); ++waited) {
        usleep(1000);
    }
    ASSERT_TRUE(pathExists(shots + "/first.plist"));
    const std::string sheet = resources + "/menu_Buttons.plist";
    writeScript(sheet + ".part", "<plist><dict><key>broken");
    ASSERT_EQ(std::rename((sheet + ".part").c_str(), sheet.c_str()), 0);
    bool named = false;
    for (int waited = 0; waited < 600000 && !named && !pathExists(shots + "/never.plist"); ++waited) {
        named = slurp(data.file("game.log")).find("menu_Buttons.plist") != std::string::npos;
        usleep(1000);
    }
    const std::string good = slurp(std::string(TUMBLEWICK_RESOURCE_DIR) + "/menu_Buttons.plist");
    ASSERT_FALSE(good.empty());
    writeScript(sheet + ".part", good);
    ASSERT_EQ(std::rename((sheet + ".part").c_str(), sheet.c_str()), 0);
    bool readsAgain = false;
    for (int waited = 0; waited < 600000 && !readsAgain && !pathExists(shots + "/never.plist"); ++waited) {
        readsAgain = slurp(data.file("game.log")).find("menu_Buttons.plist\" reads again") != std::string::npos;
        usleep(1000);
    }
    kill(game, SIGTERM);
    waitForGame(game);
    const std::string log = slurp(data.file("game.log"));
    EXPECT_TRUE(named) << log;
    EXPECT_TRUE(readsAgain) << log;
    const std::string said = "tumblewick: --watch: watching the resource files read from " +
                             WKLauncher::quoted(resources, wick::HostQuote::kPathBytes) +
                             " (WICK_RESOURCE_ROOT names another)\n";
    EXPECT_NE(log.find(said), std::string::npos) << log;
}

// Run as another user (it needs root to switch): a save the data folder
// refuses is said once, naming the file and the system's reason, and the
// saved data stays byte for byte; another user's file in a folder with the
// sticky bit, which the rename could not replace, is refused before the
// first frame.
TEST_F(GameBinaryTest, AsAnotherUserARefusedSaveAndAStickyFileSayWhy) {
    using wick::WKLauncher;
    if (geteuid() != 0) {
        GTEST_SKIP() << "switching to another user needs root";
    }
    // The checkout may lie where only its owner may enter (a workspace of
    // mode 0700, or /root): the game, its resource folder, the sanitizers'
    // suppressions and the saved data go where the other user can reach
    // them.
    std::string problem;
    const std::unique_ptr<TempDir> here = folderOthersReach(&problem);
    if (!here) {
        GTEST_SKIP() << "no folder another user can reach to run the game from: " << problem;
    }
    const std::string game = here->file("game");
    ASSERT_EQ(mkdir(game.c_str(), 0755), 0);
    ASSERT_TRUE(copyTree(gameBinary(), game + "/tumblewick"));
    ASSERT_TRUE(copyTree(TUMBLEWICK_RESOURCE_DIR, game + "/Resources"));
    const std::string saved = here->file("saved");
    ASSERT_EQ(mkdir(saved.c_str(), 0755), 0);
    wick::WKUserDefaultFile::Values values;
    values["CollectedShells"] = wick::WKUserDefaultValue::makeInteger(4321);
    ASSERT_TRUE(wick::WKUserDefaultFile::write(saved + "/UserDefault.kv", values));
    // Readable by the other user, who may not replace it (a new file is
    // only its owner's).
    ASSERT_EQ(chmod((saved + "/UserDefault.kv").c_str(), 0644), 0);
    // The folder's lock file the other user may lock (the one-copy rule
    // refuses a game that cannot), in a folder it may not write; the
    // holders sign it, so it is left out of the comparisons.
    writeScript(saved + "/running.lock", "");
    ASSERT_EQ(chmod((saved + "/running.lock").c_str(), 0666), 0);
    const auto savedFiles = [&saved] {
        std::map<std::string, std::string> files = filesIn(saved);
        files.erase("running.lock");
        return files;
    };
    const std::map<std::string, std::string> before = savedFiles();
    const std::string open = here->file("open");
    const std::string sticky = here->file("sticky");
    for (const std::string& folder : {open, here->file("cache"), sticky}) {
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        ASSERT_EQ(chmod(folder.c_str(), folder == sticky ? 01777 : 0777), 0);
    }
    const std::string theirs = writeScript(sticky + "/theirs.png", "theirs");
    GameRun nobody;
    nobody.apart = true;
    nobody.user = 65534;
    nobody.binary = game + "/tumblewick";
    nobody.environment = sanitizerOptionsIn(here->path());

    EXPECT_EQ(runGame({"--headless", "--frames", "30", "--screenshot", open + "/last.png"}, *here, nobody), 0)
        << slurp(here->file("err.log"));
    std::vector<std::string> saves;
    const std::string out = slurp(here->file("out.log"));
    for (size_t at = out.find("Wick: could not save"); at != std::string::npos;
         at = out.find("Wick: could not save", at + 1)) {
        saves.push_back(out.substr(at, out.find('\n', at) - at));
    }
    EXPECT_EQ(saves, std::vector<std::string>({"Wick: could not save the user defaults to " +
                                               WKLauncher::quoted(saved + "/UserDefault.kv", 240) + ": " +
                                               strerror(EACCES)}));
    EXPECT_EQ(savedFiles(), before);

    EXPECT_EQ(runGame({"--headless", "--frames", "30", "--screenshot", theirs}, *here, nobody), 2);
    const std::string err = slurp(here->file("err.log"));
    EXPECT_EQ(err.substr(0, err.find('\n')),
              "tumblewick: --screenshot: cannot write " + WKLauncher::quoted(theirs) +
                  ": it belongs to another user, in a folder with the sticky bit where only a file's owner may "
                  "replace it: " +
                  strerror(EPERM));
    EXPECT_EQ(slurp(theirs), "theirs");
    EXPECT_EQ(savedFiles(), before);
}

// The README's numbers are the game's: the longest capture names and the
// longest capture path it gives are taken, one byte more is refused.
TEST_F(GameBinaryTest, TheReadmesLimitsOfCaptureNamesAndPathsHold) {
    std::string readme = slurp(repositoryRoot() + "README.md");
    readme = std::regex_replace(readme, std::regex("\\s+"), " ");
    std::smatch names;
    ASSERT_TRUE(std::regex_search(readme, names,
                                  std::regex("a screenshot name is at most (\\d+) bytes and a dump name at most "
                                             "(\\d+); either is at most (\\d+) when")));
    std::smatch paths;
    ASSERT_TRUE(std::regex_search(readme, paths, std::regex("a path in the screenshot folder past (\\d+) bytes")));
    const size_t shot = std::stoul(names[1]);
    const size_t dump = std::stoul(names[2]);
    const size_t either = std::stoul(names[3]);
    const size_t path = std::stoul(paths[1]);
    const struct {
        std::string line;
        bool taken;
    } lines[] = {
        {"screenshot " + std::string(shot, 's'), true},
        {"screenshot " + std::string(shot + 1, 's'), false},
        {"dump " + std::string(dump, 'd'), true},
        {"dump " + std::string(dump + 1, 'd'), false},
        {"screenshot " + std::string(either - 4, 'p') + ".png", true},
        {"screenshot " + std::string(either - 3, 'p') + ".png", false},
        {"dump " + std::string(either - 6, 'd') + ".plist", true},
        {"dump " + std::string(either - 5, 'd') + ".plist", false},
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(l.line.size());
        std::vector<ScriptEvent> events;
        EXPECT_EQ(ScriptRunner::parse("1 " + l.line + "\n", &events, nullptr), l.taken);
    }
    // A capture path of the longest length passes that check (and is then
    // refused for its missing folder); one byte more is refused for its
    // length.
    const std::string script = writeScript(data.file("shot.script"), "1 screenshot shot\n");
    for (const size_t length : {path, path + 1}) {
        SCOPED_TRACE(length);
        std::string folder = "/nonexistent";
        while (folder.size() + 9 < length) {
            folder += "/" + std::string(std::min<size_t>(200, length - 9 - folder.size() - 1), 'f');
        }
        ASSERT_EQ((folder + "/shot.png").size(), length);
        GameRun apart;
        apart.apart = true;
        EXPECT_EQ(runGame({"--headless", "--script", script, "--screenshot-dir", folder}, data, apart), 2);
        const std::string err = slurp(data.file("err.log"));
        const std::string tooLong = "the capture's path is " + std::to_string(length) + " bytes";
        EXPECT_EQ(err.find(tooLong) != std::string::npos, length > path) << err;
    }
}

// --help and -h print the usage, every option with its meaning, on standard
// output and end with status 0 before anything starts.
TEST_F(GameBinaryTest, HelpListsEveryOptionAndEndsWithStatusZero) {
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        GameRun apart;
        apart.apart = true;
        EXPECT_EQ(runGame({"--headless", help}, data, apart), 0);
        const std::string out = slurp(data.file("out.log"));
        EXPECT_EQ(out.find("usage: tumblewick"), 0u) << out;
        for (const char* option : {"--headless", "--window", "--frames N", "--size WxH", "--screenshot FILE",
                                   "--tap X,Y", "--seed N", "--script FILE", "--screenshot-dir DIR", "--dump FILE",
                                   "--fullscreen", "--resizable", "-h, --help"}) {
            EXPECT_NE(out.find("\n  " + std::string(option) + " "), std::string::npos) << option;
        }
        // Then how to play by keys, and every script command and name.
        for (const char* line : {"\n  space, up or w ", "\n  key down NAME, key up NAME ",
                                 "\n  pad axis N AXIS VALUE ", "\n  resize W H ", "\n  f11, alt+return ",
                                 "\n  a b c d e f ", " lshift rshift lctrl rctrl ",
                                 " leftshoulder rightshoulder dpup", " lefttrigger righttrigger\n"}) {
            EXPECT_NE(out.find(line), std::string::npos) << line;
        }
        EXPECT_EQ(slurp(data.file("err.log")), "");
        EXPECT_FALSE(pathExists(data.file("saved")));
    }
    // A usage nobody can read is no success: standard output closed.
    GameRun closed;
    closed.apart = true;
    closed.stdoutClosed = true;
    EXPECT_EQ(runGame({"--help"}, data, closed), 1);
    EXPECT_EQ(slurp(data.file("err.log")),
              "tumblewick: cannot print the usage on standard output: " + std::string(strerror(EBADF)) + "\n");
}

// A write the file system refuses during the run (here a bound on the file
// size, as a full disk would) ends the run with status 1 and a line naming
// the file and the system's reason (and the script's line for a capture):
// a capture, the last frame, the mix with and without a script.
TEST_F(GameBinaryTest, AWriteRefusedDuringTheRunEndsWithStatusOneAndTheReason) {
    using wick::WKLauncher;
    const std::string script = writeScript(data.file("shot.script"), "# one shot\n0.5 screenshot menu\n");
    const std::string tapOnly = writeScript(data.file("tap.script"), "0.2 tap 0.5 0.5\n");
    const std::string shots = data.file("screenshots");
    mkdir(shots.c_str(), 0755);
    const std::string tooLarge = strerror(EFBIG);
    const struct {
        std::vector<std::string> arguments;
        std::string says;
    } cases[] = {
        {{"--headless", "--seed", "2", "--script", script, "--screenshot-dir", shots},
         "tumblewick: line 2: the screenshot " + WKLauncher::quoted(shots + "/menu.png") +
             " cannot be written: " + tooLarge},
        {{"--headless", "--seed", "2", "--frames", "30", "--screenshot", shots + "/last.png"},
         "tumblewick: cannot save " + WKLauncher::quoted(shots + "/last.png") + ": " + tooLarge},
        {{"--headless", "--seed", "2", "--frames", "30", "--audio-out", data.file("mix.wav")},
         "tumblewick: cannot write the mix to " + WKLauncher::quoted(data.file("mix.wav")) + ": " + tooLarge},
        {{"--headless", "--seed", "2", "--script", tapOnly, "--frames", "30", "--audio-out", data.file("mix.wav")},
         "tumblewick: cannot write the mix to " + WKLauncher::quoted(data.file("mix.wav")) + ": " + tooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        GameRun bounded;
        bounded.apart = true;
        bounded.fileSizeLimit = 16 * 1024;
        EXPECT_EQ(runGame(c.arguments, data, bounded), 1);
        const std::string err = slurp(data.file("err.log"));
        EXPECT_NE(err.find(c.says + "\n"), std::string::npos) << err.substr(0, 4000);
        EXPECT_FALSE(pathExists(shots + "/menu.png"));
        EXPECT_EQ(namesIn(shots), std::vector<std::string>());
    }
}

}  // namespace

#endif

#ifdef TUMBLEWICK_RESOURCE_DIR

namespace {

// The whole flow played through the built game, headless, by a script of
// input lines with a dump after each step; the checks read the dumps.
// One hand at 30, 60, 144 and 240 frames a second: the launcher's taps (a
// second apart at any rate) through the menus into a run, then taps on the
// run (each pressed and let go within one frame: every one jumps), then
// none, so the hero falls into a gap. The run's world steps at 60 a second
// whatever the frames do: the dumps are the same at every rate, both in
// the middle of the run, 8 s in (the run's speed counts its steps), and at
// its end, 12 s in.
TEST_F(GameBinaryTest, ARunIsTheSameAtAnyFrameRate) {
    // From 6 s, taps on the run; the hero dies by 10 s, and no tap meets
    // the game-over screen.
    const char* const kTaps[] = {"5,5", "240,195", "5,5", "443,253", "5,5",
                                 "284,160", "5,5", "5,5", "284,160", "5,5"};
    const struct {
        int seconds;
        std::vector<const char*> keys;
    } kMoments[] = {
        {8, {"isGameRunning", "distance", "runSpeed", "heroY", "viewLift", "viewShake", "CollectedShells", "bulletCount"}},
        {12, {"gameOver", "distance", "CollectedShells", "kills", "deathCause", "jewelsCollected"}},
    };
    for (const auto& moment : kMoments) {
        std::map<std::string, std::string> first;
        for (const int fps : {60, 30, 144, 240}) {
            SCOPED_TRACE("--fps " + std::to_string(fps) + ", " + std::to_string(moment.seconds) + " s");
            TempDir run;
            const std::string dump = run.file("final.plist");
            std::vector<std::string> arguments = {"--headless", "--size", "568x320", "--seed", "2",
                                                  "--fps", std::to_string(fps), "--frames",
                                                  std::to_string(moment.seconds * fps), "--dump", dump};
            for (const char* tap : kTaps) {
                arguments.push_back("--tap");
                arguments.push_back(tap);
            }
            ASSERT_EQ(runGame(arguments, run), 0) << "see " << run.file("game.log");
            EXPECT_EQ(dumpValue(dump, moment.keys[0]), "true");
            EXPECT_GT(std::atoi(dumpValue(dump, "distance").c_str()), 0);
            for (const char* key : moment.keys) {
                const std::string value = dumpValue(dump, key);
                EXPECT_FALSE(value.empty()) << key;
                if (first.count(key) == 0) {
                    first[key] = value;
                }
                EXPECT_EQ(value, first[key]) << key;
            }
        }
    }
}

// A jump pressed and let go a frame later jumps, at 30 frames a second as
// at 60: a key ("key space": down, then up a frame later) and a pad's A
// (down, then up a frame later) at 7.1 s, the hero higher at 7.2 s than at
// 7.05 s.
TEST_F(GameBinaryTest, AJumpHeldForOneFrameJumpsAtAnyFrameRate) {
    for (const int fps : {30, 60}) {
        char padUp[32];
        std::snprintf(padUp, sizeof(padUp), "%.4f pad up 0 a\n", 7.1 + 1.0 / fps);
        for (const std::string& press : {std::string("7.1 key space\n"), "7.1 pad down 0 a\n" + std::string(padUp)}) {
            SCOPED_TRACE("--fps " + std::to_string(fps) + ": " + press);
            TempDir run;
            const std::string shots = run.file("shots");
            mkdir(shots.c_str(), 0755);
            const std::string script = writeScript(
                run.file("jump.script"), "0.5 pad connect 0\n1.5 tap 0.422 0.609\n4.2 tap 0.78 0.79\n5.5 tap 0.5 0.5\n"
                                         "7.05 dump before\n" +
                                             press + "7.2 dump rising\n7.3 dump after\n7.5 quit\n");
            ASSERT_EQ(runGame({"--headless", "--size", "568x320", "--seed", "2", "--fps", std::to_string(fps),
                               "--script", script, "--screenshot-dir", shots},
                              run),
                      0)
                << "see " << run.file("game.log");
            const double before = std::atof(dumpValue(shots + "/before.plist", "heroY").c_str());
            const double rising = std::atof(dumpValue(shots + "/rising.plist", "heroY").c_str());
            EXPECT_EQ(dumpValue(shots + "/before.plist", "isGameRunning"), "true");
            EXPECT_GT(rising, before + 10.0) << "heroY " << before << " at 7.05 s, " << rising << " at 7.2 s";
        }
    }
}

// A script of keys alone (the menus by Return and the arrows, a run with a
// held jump, a shot, pauses, a death, a retry, home) gives the same dumps,
// byte for byte, sounds in their order included, at 30, 60, 144 and 240
// frames a second: a key lands after the same steps of the world at every
// rate, also where a frame holds two steps, and a dump shows every step due
// by its time.
TEST_F(GameBinaryTest, AKeyOnlyScriptGivesTheSameDumpsAtEveryFrameRate) {
    const std::string script =
        "0.8 key escape\n1.0 dump menu\n1.5 key return\n2.5 dump store\n"
        "2.6 key right\n2.8 key right\n3.0 key right\n3.1 key right\n3.2 key return\n4.2 dump mode\n"
        "4.5 key return\n4.6 dump started\n5.0 dump run\n"
        "6.0 key down space\n6.2 dump jump\n6.3 key up space\n6.6 key x\n6.7 dump fired\n"
        "7.0 key escape\n7.2 dump paused\n7.4 key space\n7.6 dump resumed\n"
        "14.0 dump dead\n14.5 key return\n15.5 dump retried\n22.0 dump dead2\n22.5 key escape\n24.0 dump home\n";
    std::map<std::string, std::string> first;
    for (const int fps : {60, 30, 144, 240}) {
        SCOPED_TRACE("--fps " + std::to_string(fps));
        TempDir run;
        const std::string shots = run.file("shots");
        mkdir(shots.c_str(), 0755);
        ASSERT_EQ(runGame({"--headless", "--seed", "2", "--fps", std::to_string(fps), "--script",
                           writeScript(run.file("keys.script"), script), "--screenshot-dir", shots},
                          run),
                  0)
            << "see " << run.file("game.log");
        EXPECT_EQ(dumpValue(shots + "/run.plist", "scene"), "GamePlayScene");
        EXPECT_EQ(dumpValue(shots + "/dead.plist", "gameOver"), "true");
        EXPECT_EQ(dumpValue(shots + "/home.plist", "scene"), "GameMenu");
        const std::map<std::string, std::string> dumps = filesIn(shots);
        EXPECT_EQ(dumps.size(), 13u);
        if (first.empty()) {
            first = dumps;
            continue;
        }
        for (const auto& dump : first) {
            const auto same = dumps.find(dump.first);
            ASSERT_NE(same, dumps.end()) << dump.first;
            EXPECT_EQ(same->second, dump.second) << dump.first;
        }
    }
}

class GamePlayedByHandTest : public GameBinaryTest {
protected:
    // Plays the script's lines in the order of their times (seed 2,
    // 1136 x 640); true when the game ended well.
    bool play(const std::string& lines) {
        std::vector<std::pair<double, std::string>> timed;
        size_t start = 0;
        while (start < lines.size()) {
            const size_t end = lines.find('\n', start);
            const std::string line = lines.substr(start, end - start);
            timed.emplace_back(std::atof(line.c_str()), line);
            start = end == std::string::npos ? lines.size() : end + 1;
        }
        std::stable_sort(timed.begin(), timed.end(),
                         [](const std::pair<double, std::string>& a, const std::pair<double, std::string>& b) {
                             return a.first < b.first;
                         });
        std::string script;
        for (const auto& line : timed) {
            script += line.second + "\n";
        }
        shots = data.file("shots");
        mkdir(shots.c_str(), 0755);
        const std::string path = writeScript(data.file("hand.script"), script);
        return runGame({"--headless", "--seed", "2", "--script", path, "--screenshot-dir", shots}, data) == 0;
    }
    std::string value(const char* dump, const char* key) { return dumpValue(shots + "/" + dump + ".plist", key); }
    double number(const char* dump, const char* key) { return std::atof(value(dump, key).c_str()); }

    // The menus, by their dumps at 1, 2.5 and 4.2 s.
    void expectTheMenus() {
        EXPECT_EQ(value("menu", "scene"), "GameMenu");
        EXPECT_EQ(value("store", "scene"), "AEStoreMenu");
        EXPECT_EQ(value("mode", "scene"), "GameModeSelectionScreen");
    }

    // The run's steps after the dump "run" at 6 s, the same whatever the
    // hand: a jump held from 6 s to 6.3 s, a shot at 6.6 s, a pause at 7 s,
    // the jump's own button while paused at 7.4 s (it resumes), a pause at
    // 7.8 s and a resume at 8.2 s; no more jumps, so the hero falls into a
    // gap; a retry at 14.5 s, and at the next game over, home at 22.5 s.
    void expectTheRunSteps() {
        EXPECT_EQ(value("run", "scene"), "GamePlayScene");
        EXPECT_EQ(value("run", "isGameRunning"), "true");
        EXPECT_GT(number("jump", "heroY"), number("run", "heroY") + 50) << "the jump";
        EXPECT_EQ(number("fired", "bulletCount"), number("beforefire", "bulletCount") - 1) << "the shot";
        EXPECT_EQ(value("paused", "isPaused"), "true");
        // The jump's button while paused resumes the run; it never ends it.
        EXPECT_EQ(value("resumedbyjump", "isPaused"), "false");
        EXPECT_EQ(value("resumedbyjump", "gameOver"), "false");
        EXPECT_GE(number("resumedbyjump", "distance"), number("paused", "distance"));
        EXPECT_EQ(value("paused2", "isPaused"), "true");
        EXPECT_EQ(value("resumed", "isPaused"), "false");
        EXPECT_EQ(value("dead", "gameOver"), "true");
        EXPECT_EQ(value("retried", "scene"), "GamePlayScene");
        EXPECT_EQ(value("retried", "gameOver"), "false");
        EXPECT_LT(number("retried", "distance"), number("dead", "distance"));
        EXPECT_EQ(value("dead2", "gameOver"), "true");
        EXPECT_EQ(value("home", "scene"), "GameMenu");
    }

    std::string shots;
};

const char* const kRunDumps =
    "6.0 dump run\n"
    "6.2 dump jump\n"
    "6.5 dump beforefire\n"
    "6.7 dump fired\n"
    "7.2 dump paused\n"
    "7.6 dump resumedbyjump\n"
    "8.0 dump paused2\n"
    "8.4 dump resumed\n"
    "14.0 dump dead\n"
    "15.5 dump retried\n"
    "22.0 dump dead2\n"
    "24.0 dump home\n";

// The run's steps by keys (see expectTheRunSteps).
const char* const kRunKeys =
    "6.0 key down space\n6.3 key up space\n"
    "6.6 key x\n"
    "7.0 key escape\n"
    "7.4 key space\n"
    "7.8 key escape\n"
    "8.2 key escape\n"
    "14.5 key return\n"
    "22.5 key escape\n";

}  // namespace

// Keys alone: Escape on the main menu does nothing; Return leaves it for the
// store; the arrows walk the store to its play button; Return picks single
// player; then space jumps, X fires, Escape pauses, space resumes (the pause
// menu's focus starts on resume), Escape pauses and resumes, Return retries
// at the game over and Escape goes home at the next.
TEST_F(GamePlayedByHandTest, TheWholeFlowByKeysAlone) {
    ASSERT_TRUE(play(std::string(kRunDumps) +
                     "0.8 key escape\n"
                     "1.0 dump menu\n"
                     "1.5 key return\n"
                     "2.5 dump store\n"
                     "2.6 key right\n2.8 key right\n3.0 key right\n3.1 key right\n"
                     "3.2 key return\n"
                     "4.2 dump mode\n"
                     "4.5 key return\n" +
                     kRunKeys))
        << "see " << data.file("game.log");
    expectTheMenus();
    expectTheRunSteps();
}

// A pad alone: A on the menus, the d-pad through the store; then A jumps, X
// fires, start pauses, A resumes, start pauses and resumes, start retries at
// the game over and back goes home at the next.
TEST_F(GamePlayedByHandTest, TheWholeFlowByAPadAlone) {
    std::string presses;
    const struct {
        const char* at;
        const char* button;
    } kPresses[] = {{"1.5", "a"},     {"2.6", "dpright"}, {"2.8", "dpright"}, {"3.0", "dpright"}, {"3.1", "dpright"},
                    {"3.2", "a"},     {"4.5", "a"},       {"6.6", "x"},       {"7.0", "start"},   {"7.4", "a"},
                    {"7.8", "start"}, {"8.2", "start"},   {"14.5", "start"},  {"22.5", "back"}};
    for (const auto& p : kPresses) {
        presses += std::string(p.at) + " pad down 0 " + p.button + "\n" + std::to_string(std::atof(p.at) + 0.04) +
                   " pad up 0 " + p.button + "\n";
    }
    ASSERT_TRUE(play(std::string(kRunDumps) + "0.5 pad connect 0\n1.0 dump menu\n2.5 dump store\n4.2 dump mode\n" +
                     presses + "6.0 pad down 0 a\n6.3 pad up 0 a\n"))
        << "see " << data.file("game.log");
    expectTheMenus();
    expectTheRunSteps();
}

// Escape, a pad's B and its back button leave the store for the main menu
// and the mode screen for the store, as the back buttons do.
TEST_F(GamePlayedByHandTest, EscapeAndThePadsBackButtonsLeaveTheStoreAndTheModeScreen) {
    const std::string toPlay = "the arrows to play";
    const struct {
        double at;
        const char* step;  // a key or pad line, or toPlay
        const char* dump;
        const char* scene;
    } kSteps[] = {
        {1.5, "key return", "store", "AEStoreMenu"},
        {2.6, "key escape", "menu1", "GameMenu"},
        {3.6, "key return", "store1", "AEStoreMenu"},
        {4.6, "pad b", "menu2", "GameMenu"},
        {5.6, "key return", "store2", "AEStoreMenu"},
        {6.6, "the arrows to play", "mode1", "GameModeSelectionScreen"},
        {8.3, "pad b", "store3", "AEStoreMenu"},
        {9.4, "the arrows to play", "mode2", "GameModeSelectionScreen"},
        {11.1, "key escape", "store4", "AEStoreMenu"},
        {12.1, "the arrows to play", "mode3", "GameModeSelectionScreen"},
        {13.8, "pad back", "store5", "AEStoreMenu"},
        {14.9, "pad back", "menu3", "GameMenu"},
    };
    std::string lines = "0.5 pad connect 0\n";
    for (const auto& step : kSteps) {
        const std::string at = std::to_string(step.at);
        const std::string what = step.step;
        if (what.compare(0, 4, "pad ") == 0) {
            const std::string button = what.substr(4);
            lines += at + " pad down 0 " + button + "\n" + std::to_string(step.at + 0.04) + " pad up 0 " + button + "\n";
        } else if (what == toPlay) {
            // The arrows walk the store from its back button to play.
            const double offsets[] = {0.0, 0.2, 0.4, 0.5, 0.6};
            for (size_t i = 0; i < 5; ++i) {
                lines += std::to_string(step.at + offsets[i]) + (i < 4 ? " key right\n" : " key return\n");
            }
        } else {
            lines += at + " " + what + "\n";
        }
        lines += std::to_string(step.at + (what == toPlay ? 1.6 : 0.9)) + " dump " + step.dump + "\n";
    }
    ASSERT_TRUE(play(lines)) << "see " << data.file("game.log");
    for (const auto& step : kSteps) {
        EXPECT_EQ(value(step.dump, "scene"), step.scene) << step.dump << " after " << step.step;
    }
}

// A player's actions.txt in the data folder moves jump to J: held, J raises
// the hero and space, jump's key in the game's own file, no longer does.
TEST_F(GamePlayedByHandTest, APlayersActionsFileMovesJumpToAnotherKey) {
    mkdir(data.file("saved").c_str(), 0755);
    writeScript(data.file("saved/actions.txt"), "jump: key j\n");
    ASSERT_TRUE(play("1.5 key return\n"
                     "2.6 key right\n2.8 key right\n3.0 key right\n3.1 key right\n"
                     "3.2 key return\n"
                     "4.5 key return\n"
                     "6.0 dump run\n6.0 key down space\n6.25 dump space\n6.3 key up space\n"
                     "7.0 dump beforej\n7.0 key down j\n7.25 dump j\n7.3 key up j\n"))
        << "see " << data.file("game.log");
    EXPECT_EQ(value("run", "scene"), "GamePlayScene");
    EXPECT_LT(number("space", "heroY"), number("run", "heroY") + 10) << "space jumped";
    EXPECT_GT(number("j", "heroY"), number("beforej", "heroY") + 50) << "j did not jump";
}

// A mixed hand: taps through the menus, then the keys in the run.
TEST_F(GamePlayedByHandTest, TapsIntoTheRunThenKeys) {
    ASSERT_TRUE(play(std::string(kRunDumps) +
                     "1.5 tap 0.422 0.609\n4.2 tap 0.78 0.79\n5.5 tap 0.5 0.5\n" + kRunKeys))
        << "see " << data.file("game.log");
    expectTheRunSteps();
}

#endif  // TUMBLEWICK_RESOURCE_DIR

namespace {

// The mix the game rendered with --audio-out, as mono samples (left plus
// right) at 48 kHz; empty when the file is not the engine's 16-bit stereo WAV.
std::vector<double> mixOf(const std::string& path) {
    const std::string bytes = slurp(path);
    std::vector<double> mono;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0) {
        return mono;
    }
    for (size_t at = 44; at + 4 <= bytes.size(); at += 4) {
        int16_t left = 0, right = 0;
        std::memcpy(&left, bytes.data() + at, 2);
        std::memcpy(&right, bytes.data() + at + 2, 2);
        mono.push_back(static_cast<double>(left) + right);
    }
    return mono;
}

// The RMS of seconds [from, to) of the mix above the cutoff (two
// second-order high-pass sections), the first 2000 samples of the filter's
// start left out.
double energyAbove(const std::vector<double>& mix, double from, double to, double cutoff) {
    const double w = 2 * M_PI * cutoff / 48000.0;
    const double alpha = std::sin(w) / (2 * 0.7071);
    const double c = std::cos(w);
    const double b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
    std::vector<double> x(mix.begin() + static_cast<long>(from * 48000), mix.begin() + static_cast<long>(to * 48000));
    for (int pass = 0; pass < 2; ++pass) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : x) {
            const double y = (b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
            x2 = x1, x1 = v, y2 = y1, y1 = y;
            v = y;
        }
    }
    double sum = 0;
    for (size_t i = 2000; i < x.size(); ++i) {
        sum += x[i] * x[i];
    }
    return std::sqrt(sum / static_cast<double>(x.size() - 2000)) + 1e-9;
}

}  // namespace

// The settings panel opened, its volumes chosen and changed by keys and a
// pad's shoulder: shown, saved, and the same after a restart.
TEST_F(GameBinaryTest, TheThreeVolumesSetByKeysAndPadOutliveARestart) {
    const std::string set = writeScript(data.file("set.script"),
                                        "0.5 pad connect 0\n1.0 tap 0.885 0.734\n2.0 key minus\n2.2 key minus\n"
                                        "2.4 key tab\n2.6 pad down 0 leftshoulder\n2.7 pad up 0 leftshoulder\n"
                                        "2.8 key tab\n3.0 key minus\n3.2 key minus\n3.4 key equals\n3.7 dump set\n");
    const std::string again = writeScript(data.file("again.script"), "0.5 dump restarted\n");
    const std::string shots = data.file("screenshots");
    mkdir(shots.c_str(), 0755);
    for (const std::string& script : {set, again}) {
        ASSERT_EQ(runGame({"--headless", "--size", "1136x640", "--seed", "2", "--script", script, "--screenshot-dir", shots},
                          data),
                  0)
            << "see " << data.file("game.log");
    }
    for (const char* dump : {"/set.plist", "/restarted.plist"}) {
        EXPECT_EQ(dumpValue(shots + dump, "musicVolume"), "8") << dump;
        EXPECT_EQ(dumpValue(shots + dump, "effectsVolume"), "9") << dump;
        EXPECT_EQ(dumpValue(shots + dump, "interfaceVolume"), "9") << dump;
    }
}

// The run's music through a low-pass while the game is paused: rendered
// headless with the effects' volume at 0 (set in the settings), the highs
// above 2 kHz fall by 12 dB or more from the running stretch to the paused
// one, while the music itself goes on.
TEST_F(GameBinaryTest, TheMusicIsLowPassedWhileTheGameIsPaused) {
    std::string keys = "1.0 tap 0.885 0.734\n1.5 key tab\n";
    for (int i = 0; i < 10; ++i) {
        keys += std::to_string(1.6 + 0.1 * i) + " key minus\n";  // effects 10 to 0
    }
    const std::string script = writeScript(data.file("pause.script"),
                                           keys + "2.8 tap 0.885 0.734\n3.5 tap 0.422 0.609\n6.2 tap 0.78 0.79\n"
                                                  "7.5 tap 0.5 0.5\n10.8 tap 0.909 0.2\n11.3 dump paused\n");
    const std::string shots = data.file("screenshots");
    mkdir(shots.c_str(), 0755);
    const std::string mixFile = data.file("run.wav");
    ASSERT_EQ(runGame({"--headless", "--size", "1136x640", "--seed", "2", "--script", script, "--screenshot-dir", shots,
                       "--frames", "840", "--audio-out", mixFile},
                      data),
              0)
        << "see " << data.file("game.log");
    EXPECT_EQ(dumpValue(shots + "/paused.plist", "isPaused"), "true");
    EXPECT_EQ(dumpValue(shots + "/paused.plist", "effectsVolume"), "0");
    const std::vector<double> mix = mixOf(mixFile);
    ASSERT_EQ(mix.size(), 14u * 48000u);  // 840 frames of 1/60 s
    const double running = energyAbove(mix, 8.0, 10.7, 2000);
    const double paused = energyAbove(mix, 11.0, 13.9, 2000);
    EXPECT_GE(20 * std::log10(running / paused), 12.0) << running << " then " << paused;
    EXPECT_GT(energyAbove(mix, 11.0, 13.9, 20), 300.0);  // the tune is still heard
}

// The demo's mix rendered at four frame rates is the same file, byte for
// byte: sounds start on the world's time, not on the frames'. The four run
// side by side, each with saved data of its own, in a small window (the
// taps are fractions of it) to keep the drawing cheap.
TEST_F(GameBinaryTest, TheDemosMixIsTheSameBytesAtAnyFrameRate) {
    const std::vector<int> rates = {60, 30, 144, 240};
    std::vector<std::unique_ptr<TempDir>> folders;
    std::vector<pid_t> runs;
    for (const int fps : rates) {
        folders.emplace_back(new TempDir());
        runs.push_back(startGame({"--headless", "--size", "568x320", "--seed", "2", "--fps", std::to_string(fps),
                                  "--script", repositoryRoot() + "scripts/demo.script", "--audio-out",
                                  folders.back()->file("mix.wav")},
                                 *folders.back()));
    }
    for (size_t i = 0; i < rates.size(); ++i) {
        EXPECT_EQ(waitForGame(runs[i]), 0) << "--fps " << rates[i] << ": see " << folders[i]->file("game.log");
    }
    const std::string sixty = slurp(folders[0]->file("mix.wav"));
    ASSERT_GT(mixOf(folders[0]->file("mix.wav")).size(), 17u * 48000u);
    for (size_t i = 1; i < rates.size(); ++i) {
        const std::string other = slurp(folders[i]->file("mix.wav"));
        EXPECT_EQ(other.size(), sixty.size()) << "--fps " << rates[i];
        EXPECT_TRUE(other == sixty) << "--fps " << rates[i] << ": the mix differs from 60's";
    }
}

// SIGTERM or SIGINT about 4 s into the scripted demo ends the run at its
// next frame: status 0, the final dump written, the saved data whole (the
// store's items, saved at its first visit with no save said to fail), and
// the mix (whose length is the world's time at the end) stops within a
// second of the moment the signal came, where the script goes on to 17.8 s.
TEST_F(GameBinaryTest, ASignalEndsAScriptedRunAtItsNextFrame) {
    // The demo with a dump at 4 s, which tells the test the moment came.
    std::string lines;
    bool marked = false;
    std::istringstream demo(slurp(repositoryRoot() + "scripts/demo.script"));
    for (std::string line; std::getline(demo, line);) {
        if (!marked && !line.empty() && line[0] != '#' && std::atof(line.c_str()) > 4.0) {
            lines += "4.0 dump four\n";
            marked = true;
        }
        lines += line + "\n";
    }
    for (const int signo : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signo == SIGTERM ? "SIGTERM" : "SIGINT");
        TempDir run;
        const std::string script = writeScript(run.file("demo.script"), lines);
        const std::string shots = run.file("shots");
        mkdir(shots.c_str(), 0755);
        const pid_t game = startGame({"--headless", "--size", "1136x640", "--seed", "2", "--script", script,
                                      "--screenshot-dir", shots, "--dump", run.file("final.plist"), "--audio-out",
                                      run.file("mix.wav")},
                                     run);
        ASSERT_GT(game, 0);
        // The bound only keeps a run that never gets there from hanging the suite.
        for (int waited = 0; waited < 600000 && !pathExists(shots + "/four.plist"); ++waited) {
            usleep(1000);
        }
        ASSERT_EQ(kill(game, signo), 0);
        EXPECT_EQ(waitForGame(game), 0) << "see " << run.file("game.log");
        EXPECT_EQ(dumpValue(run.file("final.plist"), "scene"), dumpValue(shots + "/four.plist", "scene"));
        const double seconds = static_cast<double>(mixOf(run.file("mix.wav")).size()) / 48000.0;
        EXPECT_GE(seconds, 4.0);
        EXPECT_LT(seconds, 5.0);
        wick::WKUserDefaultFile::Values saved;
        ASSERT_EQ(wick::WKUserDefaultFile::read(run.file("saved/UserDefault.kv"), &saved),
                  wick::WKUserDefaultFile::kWhole);
        EXPECT_EQ(saved["LotPrice0"].integer, 250);
        // The store's first visit saved its items, and says no save failed.
        const std::string log = slurp(run.file("game.log"));
        EXPECT_EQ(log.find("did not save the user defaults"), std::string::npos) << log;
    }
}

// A run killed (SIGKILL: nothing of the program runs after it) leaves a mix
// that reads as what was mixed up to then: the header counts the samples
// the file holds, not 0 before them.
TEST_F(GameBinaryTest, AKilledRunLeavesAReadableMix) {
    const std::string shots = data.file("shots");
    mkdir(shots.c_str(), 0755);
    const std::string script = writeScript(data.file("long.script"), "2.0 dump two\n600 dump never\n");
    const std::string mixFile = data.file("mix.wav");
    const pid_t game = startGame({"--headless", "--seed", "2", "--script", script, "--screenshot-dir", shots,
                                  "--audio-out", mixFile},
                                 data);
    ASSERT_GT(game, 0);
    // The bound only keeps a run that never gets there from hanging the suite.
    for (int waited = 0; waited < 600000 && !pathExists(shots + "/two.plist"); ++waited) {
        usleep(1000);
    }
    ASSERT_EQ(kill(game, SIGKILL), 0);
    waitForGame(game);
    const std::string bytes = slurp(mixFile);
    ASSERT_GE(bytes.size(), 44u);
    uint32_t riff = 0, counted = 0;
    std::memcpy(&riff, bytes.data() + 4, 4);
    std::memcpy(&counted, bytes.data() + 40, 4);
    // The two seconds before the dump less the block being mixed at its
    // frame's start (whole blocks of 1024 samples reach the file as the frames
    // begin), in whole frames of 4 bytes.
    EXPECT_GE(counted, 19u * 4800u * 4u);
    EXPECT_EQ(counted % 4u, 0u);
    EXPECT_LE(counted, bytes.size() - 44u);
    // Samples past the header's count are at most one frame's sync behind.
    EXPECT_LE(bytes.size() - 44u - counted, 48000u * 4u / 10u);
    EXPECT_EQ(riff, counted + 36u);
}

// The demo script up to its pause, the lines given, and a screenshot at 10 s.
std::string demoToTenSeconds(const std::string& path, const std::string& more = "") {
    std::istringstream demo(slurp(repositoryRoot() + "scripts/demo.script"));
    std::string kept;
    std::string line;
    while (std::getline(demo, line)) {
        if (!line.empty() && line[0] != '#' && std::atof(line.c_str()) <= 9.8) {
            kept += line + "\n";
        }
    }
    return writeScript(path, kept + more + "10.0 screenshot at-10s\n");
}

// With --stats, or F3 pressed by the script, the screenshot at 10 s has the
// panel in its top-left corner (a dark ground, white text, bars in the phases' colours) and the
// scene everywhere else as in the run without it; --trace of the same run
// holds one complete frame event for each drawn frame, numbered on, with
// its phases inside and summing to it.
TEST_F(GameBinaryTest, TheStatsPanelOverTheDemoAndItsTrace) {
    const std::string script = demoToTenSeconds(data.file("ten.script"));
    const std::string plain = data.file("plain");
    const std::string stats = data.file("stats");
    mkdir(plain.c_str(), 0755);
    mkdir(stats.c_str(), 0755);
    const std::vector<std::string> common = {"--headless", "--size", "1136x640", "--seed", "2", "--frames", "610",
                                             "--script", script};
    std::vector<std::string> without = common;
    without.insert(without.end(), {"--screenshot-dir", plain});
    ASSERT_EQ(runGame(without, data), 0) << "see " << data.file("game.log");
    const std::string trace = data.file("t.json");
    std::vector<std::string> with = common;
    with.insert(with.end(), {"--screenshot-dir", stats, "--stats", "--trace", trace});
    ASSERT_EQ(runGame(with, data), 0) << "see " << data.file("game.log");
    EXPECT_NE(slurp(data.file("game.log")).find("--trace: 610 frames written to"), std::string::npos);

    // F3 (the "stats" action) in the script instead of --stats.
    const std::string keyed = data.file("keyed");
    mkdir(keyed.c_str(), 0755);
    std::vector<std::string> byKey = common;
    byKey[byKey.size() - 1] = demoToTenSeconds(data.file("f3.script"), "9.9 key f3\n");
    byKey.insert(byKey.end(), {"--screenshot-dir", keyed});
    ASSERT_EQ(runGame(byKey, data), 0) << "see " << data.file("game.log");

    int w = 0, h = 0;
    const std::vector<uint32_t> a = pixelsOf(plain + "/at-10s.png", &w, &h);
    ASSERT_EQ(w, 1136);
    ASSERT_EQ(h, 640);
    for (const std::string& shown : {stats, keyed}) {
        SCOPED_TRACE(shown);
        int w2 = 0, h2 = 0;
        const std::vector<uint32_t> b = pixelsOf(shown + "/at-10s.png", &w2, &h2);
        ASSERT_EQ(a.size(), b.size());
        // The panel at 1x: 300 pixels wide, 207 high, at the top left.
        int changedOutside = 0, dark = 0, white = 0;
        std::set<uint32_t> graphColours;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint32_t p = b[static_cast<size_t>(y) * w + x];
                const int r = p & 0xff, g = (p >> 8) & 0xff, bl = (p >> 16) & 0xff;
                if (x >= 300 || y >= 207) {
                    changedOutside += p != a[static_cast<size_t>(y) * w + x];
                    continue;
                }
                dark += r < 100 && g < 100 && bl < 100;
                white += r > 220 && g > 220 && bl > 220;
                if (y >= 4 && y < 64) {
                    graphColours.insert((p & 0xf0f0f0u));
                }
            }
        }
        EXPECT_EQ(changedOutside, 0) << "the scene under the panel is the same elsewhere";
        EXPECT_GT(dark, 300 * 207 / 2) << "the panel's ground";
        EXPECT_GT(white, 300) << "the text";
        EXPECT_GE(graphColours.size(), 4u) << "the graph's bars and budget line";
    }

    const std::string json = slurp(trace);
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(json.c_str()).HasParseError()) << json.substr(0, 400);
    ASSERT_TRUE(doc.HasMember("traceEvents") && doc["traceEvents"].IsArray());
    unsigned int frames = 0;
    double start = 0, end = 0, phases = 0;
    int badSums = 0, outside = 0;
    auto closeFrame = [&]() {
        if (frames > 0 && std::fabs(phases - (end - start)) > 0.05 * (end - start) + 1e-3) {
            ++badSums;
        }
    };
    // The work apart from the frames, by thread row and name; the loads
    // name their files.
    std::set<std::pair<int, std::string>> work;
    int namelessLoads = 0, framesWithoutGL = 0;
    for (const rapidjson::Value& e : doc["traceEvents"].GetArray()) {
        if (std::string(e["ph"].GetString()) != "X") {
            continue;
        }
        const std::string cat = e["cat"].GetString();
        if (cat != "frame" && cat != "phase") {
            work.emplace(e["tid"].GetInt(), e["name"].GetString());
            namelessLoads += cat == "load" && !(e.HasMember("args") && e["args"].HasMember("file"));
        }
        if (e["tid"].GetInt() != 0) {
            continue;
        }
        const double ts = e["ts"].GetDouble(), dur = e["dur"].GetDouble();
        if (cat == "frame") {
            closeFrame();
            ++frames;
            EXPECT_EQ(e["args"]["frame"].GetUint(), frames);
            framesWithoutGL += e["args"]["gl_calls"].GetUint() == 0;
            start = ts;
            end = ts + dur;
            phases = 0;
        } else if (cat == "phase") {
            outside += ts < start - 1e-3 || ts + dur > end + 1e-3;
            phases += dur;
        }
    }
    closeFrame();
    EXPECT_EQ(frames, 610u);
    EXPECT_EQ(badSums, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(framesWithoutGL, 0);
    std::string seen;
    for (const auto& w : work) seen += std::to_string(w.first) + " " + w.second + "\n";
    for (const char* name : {"texture load", "texture upload", "shader compile", "shader link", "sound load",
                             "texture collection"}) {
        EXPECT_EQ(work.count({0, name}), 1u) << name << " on the main thread's row; seen:\n" << seen;
    }
    EXPECT_EQ(namelessLoads, 0);
}

// The trace at another rate: a frame event for each frame; a slow-frame
// factor names frames in the log only when asked for, and a factor that is
// not one is refused.
TEST_F(GameBinaryTest, TraceAtThirtyFramesAndSlowFrameLines) {
    const std::string trace = data.file("t30.json");
    // Its last frame goes to the test's folder, not the current one.
    const std::string shot = data.file("last.png");
    ASSERT_EQ(runGame({"--headless", "--fps", "30", "--frames", "45", "--trace", trace, "--screenshot", shot}, data),
              0)
        << "see " << data.file("game.log");
    const std::string json = slurp(trace);
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(json.c_str()).HasParseError());
    unsigned int frames = 0;
    for (const rapidjson::Value& e : doc["traceEvents"].GetArray()) {
        frames += std::string(e["name"].GetString()) == "frame";
    }
    EXPECT_EQ(frames, 45u);
    EXPECT_EQ(slurp(data.file("game.log")).find("slowest phase"), std::string::npos) << "off by default";
    // Every frame takes longer than a millionth of its budget.
    ASSERT_EQ(runGame({"--headless", "--frames", "10", "--warn-slow-frames", "0.000001", "--screenshot", shot}, data),
              0);
    EXPECT_NE(slurp(data.file("game.log")).find("times its budget of 16.67 ms; slowest phase: "), std::string::npos);
    GameRun apart;
    apart.apart = true;
    EXPECT_EQ(runGame({"--headless", "--frames", "10", "--warn-slow-frames", "0"}, data, apart), 2);
    EXPECT_NE(slurp(data.file("err.log")).find("--warn-slow-frames: \"0\" is not a factor"), std::string::npos);
}
