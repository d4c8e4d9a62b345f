// The built game in a real window on the X display, played by real key
// presses that xdotool sends through the X server (XTEST), as a person at
// the keyboard would: Return on the main menu opens the store, and Escape
// pauses a run. The game's own script only writes dumps (and taps into the
// run); every check reads them.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "tests/game/support/GameDump.h"
#include "tests/support/TempDir.h"

#ifdef TUMBLEWICK_RESOURCE_DIR

namespace {

std::string gameBinary() { return std::string(TUMBLEWICK_RESOURCE_DIR) + "/../tumblewick"; }

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

timespec now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

bool hasXdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

// A script of dumps every quarter second, d0004 (at 1 s) to the end, with a
// tap at each of the times given (in order, the first after 1 s) at the
// fractions given; the game ends with it.
struct Tap {
    double at, x, y;
};

std::string dumpingScript(const std::string& path, const std::vector<Tap>& taps, int seconds) {
    std::string text;
    size_t next = 0;
    for (int quarter = 4; quarter <= seconds * 4; ++quarter) {
        char line[64];
        std::snprintf(line, sizeof(line), "%.2f dump d%04d\n", quarter / 4.0, quarter);
        text += line;
        while (next < taps.size() && taps[next].at < (quarter + 1) / 4.0) {
            std::snprintf(line, sizeof(line), "%.2f tap %.3f %.3f\n", taps[next].at, taps[next].x, taps[next].y);
            text += line;
            ++next;
        }
    }
    text += std::to_string(seconds) + ".1 quit\n";
    FILE* f = std::fopen(path.c_str(), "w");
    if (f) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    return path;
}

class GameWindowKeys : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        }
        if (!hasXdotool()) {
            GTEST_SKIP() << "no xdotool";
        }
        if (!exists(gameBinary())) {
            GTEST_SKIP() << "the game is not built: " << gameBinary();
        }
        shots = data.file("shots");
        mkdir(shots.c_str(), 0755);
    }
    void TearDown() override {
        if (game > 0) {
            kill(game, SIGTERM);
            waitpid(game, nullptr, 0);
        }
    }

    void start(const std::string& script) {
        start({"--script", script, "--screenshot-dir", shots}, "saved");
    }

    // The game in a window of 568 x 320 on seed 2, with the arguments, its
    // saved data in the folder of that name.
    void start(std::vector<std::string> arguments, const std::string& saved) {
        arguments.insert(arguments.begin(), {gameBinary(), "--window", "--size", "568x320", "--seed", "2"});
        game = fork();
        if (game == 0) {
            setenv("WICK_DATA_DIR", data.file(saved).c_str(), 1);
            setenv("WICK_CACHE_DIR", data.file("cache").c_str(), 1);
            setenv("ALSOFT_DRIVERS", "null", 1);
            unsetenv("WICK_RESOURCE_ROOT");
            if (!freopen(data.file("game.log").c_str(), "w", stdout) || dup2(fileno(stdout), 2) < 0) {
                _exit(126);
            }
            std::vector<char*> argv;
            for (std::string& argument : arguments) {
                argv.push_back(&argument[0]);
            }
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        ASSERT_GT(game, 0);
    }

    // The newest dump written, or "" (none yet).
    std::string newestDump() {
        for (int quarter = 4 * 60; quarter >= 4; --quarter) {
            char name[32];
            std::snprintf(name, sizeof(name), "/d%04d.plist", quarter);
            if (exists(shots + name)) {
                return shots + name;
            }
        }
        return "";
    }

    // Waits (the bound only guards a hang) until the newest dump has the
    // value; true when it came.
    bool waitForDump(const char* key, const std::string& value) {
        for (int i = 0; i < 1200; ++i) {
            const std::string dump = newestDump();
            if (!dump.empty() && dumpValue(dump, key) == value) {
                return true;
            }
            usleep(100 * 1000);
        }
        return false;
    }

    // Focuses the game's window and presses the keys on the X server.
    bool press(const char* keys) {
        // The search alone: a command chained after "search --pid" would be
        // read as the name to search for.
        const std::string command = "w=$(timeout 120 xdotool search --sync --pid " + std::to_string(game) +
                                    " | head -n 1) && [ -n \"$w\" ] && timeout 60 xdotool windowfocus --sync \"$w\" "
                                    "key --delay 60 " +
                                    keys + " >/dev/null";
        return std::system(command.c_str()) == 0;
    }

    TempDir data;
    std::string shots;
    pid_t game = -1;
};

}  // namespace

TEST_F(GameWindowKeys, ReturnOnTheMainMenuOpensTheStore) {
    start(dumpingScript(data.file("menu.script"), {}, 50));
    ASSERT_TRUE(waitForDump("scene", "GameMenu")) << "see " << data.file("game.log");
    ASSERT_TRUE(press("Return"));
    EXPECT_TRUE(waitForDump("scene", "AEStoreMenu")) << "see " << data.file("game.log");
}

TEST_F(GameWindowKeys, EscapePausesARunAndResumesIt) {
    // Taps through the menus into a run, as the demo does.
    start(dumpingScript(data.file("run.script"), {{1.5, 0.422, 0.609}, {4.2, 0.78, 0.79}, {5.5, 0.5, 0.5}}, 50));
    ASSERT_TRUE(waitForDump("isGameRunning", "true")) << "see " << data.file("game.log");
    ASSERT_TRUE(press("Escape"));
    ASSERT_TRUE(waitForDump("isPaused", "true")) << "see " << data.file("game.log");
    const std::string paused = newestDump();
    EXPECT_EQ(dumpValue(paused, "gameOver"), "false");
    ASSERT_TRUE(press("Escape"));
    EXPECT_TRUE(waitForDump("isPaused", "false")) << "see " << data.file("game.log");
}

// The game in a window at 30 and at 60 frames a second, from the menus into
// a run by the launcher's taps (a second apart at either rate) and on to
// the run's end, with no hand in the run: the world steps by the real
// clock, two steps a frame at 30, so the hero falls into the same gap after
// the same distance at both rates (at 30 it used to run at half speed and
// cover half the way). The frames given suffice on a busy machine too: a
// frame lasts at least its period and runs the steps of its time. The wall
// clock only guards against a hang, and shows the window paced: frames
// never come faster than asked.
TEST_F(GameWindowKeys, ARunCoversTheSameDistanceAt30And60FramesASecond) {
    const int kSeconds = 24;
    std::map<int, std::string> distance;
    for (const int fps : {30, 60}) {
        SCOPED_TRACE("--fps " + std::to_string(fps));
        const std::string dump = data.file("final-" + std::to_string(fps) + ".plist");
        const timespec started = now();
        ASSERT_NO_FATAL_FAILURE(start({"--fps", std::to_string(fps), "--frames", std::to_string(kSeconds * fps),
                                       "--dump", dump, "--tap", "5,5", "--tap", "240,195", "--tap", "5,5", "--tap",
                                       "443,253", "--tap", "5,5", "--tap", "284,160"},
                                      "saved-" + std::to_string(fps)));
        int status = -1;
        for (int i = 0; i < 6000 && status < 0; ++i) {
            int raw = 0;
            if (waitpid(game, &raw, WNOHANG) == game) {
                status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
                game = -1;
            } else {
                usleep(100 * 1000);
            }
        }
        ASSERT_EQ(status, 0) << "see " << data.file("game.log");
        const timespec ended = now();
        const double wall = static_cast<double>(ended.tv_sec - started.tv_sec) +
                            static_cast<double>(ended.tv_nsec - started.tv_nsec) * 1e-9;
        EXPECT_GE(wall, kSeconds * 0.95) << "the window ran its frames faster than " << fps << " a second";
        EXPECT_EQ(dumpValue(dump, "gameOver"), "true");
        distance[fps] = dumpValue(dump, "distance");
    }
    const double at30 = std::atof(distance[30].c_str());
    const double at60 = std::atof(distance[60].c_str());
    EXPECT_GT(at60, 0.0);
    EXPECT_NEAR(at30, at60, at60 * 0.03) << "distance " << at30 << " at 30 frames a second, " << at60 << " at 60";
}

#endif  // TUMBLEWICK_RESOURCE_DIR
