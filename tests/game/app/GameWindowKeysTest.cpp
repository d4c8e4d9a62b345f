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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

    // Waits until the newest dump has the value; true when it came. The
    // bound only guards a hang: 6000 polls of at least 100 ms, 10 minutes
    // or more, where the game's start on a busy machine takes seconds and
    // the scripts' dumps come within a minute of it.
    bool waitForDump(const char* key, const std::string& value) {
        for (int i = 0; i < 6000; ++i) {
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

// The game in a window at 30 and at 60 frames a second, played on the real
// clock by one script: through the menus into a run, the run's screen
// asked for at 7.5 s, no hand in the run, and a dump every tenth of a
// second to 12 s. The world steps by the real clock (two steps a frame at
// 30), so in the same 10 s of wall time both runs cover the same distance:
// at 30 the run used to move at half speed and cover half the way. The
// distance counts the platforms passed, one about every 0.55 s of the
// run, and 10 s falls midway between the fourth and the fifth: the count
// is the same even where a run lags the clock by a quarter second (its
// scene's start on a busy machine, late frames), and 3 % of it is less
// than one.
//
// A frame longer than a catch-up (8 steps, 0.133 s) drops the world's
// time, unsaid until the drops pass a second. Each dump is written once the
// frame that shows its time is drawn, so a long frame shows as a dump
// written late. Where either run wrote a dump of the run more than 0.1 s
// later than its fellows, or said it fell behind the clock, the machine
// could not keep that run on the clock, and the two are compared per
// second of world time instead: the run's speed gains the same every
// step, so equal "runSpeed" is equal world time, and there the distances
// must match. The wall clock bounds nothing but a hang.
TEST_F(GameWindowKeys, ARunCoversTheSameDistanceIn10SecondsAt30And60FramesASecond) {
    const int kTenths = 120;
    std::string script = "1.5 tap 0.422 0.609\n4.5 tap 0.78 0.79\n7.5 tap 0.5 0.5\n";
    for (int tenth = 76; tenth <= kTenths; ++tenth) {
        char line[32];
        std::snprintf(line, sizeof(line), "%d.%d dump w%03d\n", tenth / 10, tenth % 10, tenth);
        script += line;
    }
    script += "12.2 quit\n";
    const std::string path = data.file("run.script");
    {
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(script.c_str(), f);
        std::fclose(f);
    }
    struct Run {
        std::string said;
        std::string folder;
        std::string path(int tenth) const {
            char name[16];
            std::snprintf(name, sizeof(name), "/w%03d.plist", tenth);
            return folder + name;
        }
        std::string at(int tenth, const char* key) const { return dumpValue(path(tenth), key); }
        // How much later than its fellows a dump from 7.6 s to 10 s was
        // written, at most: the longest frame's excess, roughly.
        double lateness() const {
            double earliest = 1e18;
            double latest = -1e18;
            for (int tenth = 76; tenth <= 100; ++tenth) {
                struct stat info;
                if (stat(path(tenth).c_str(), &info) != 0) {
                    return 1e9;
                }
                const double offset = static_cast<double>(info.st_mtim.tv_sec) +
                                      static_cast<double>(info.st_mtim.tv_nsec) * 1e-9 - tenth / 10.0;
                earliest = std::min(earliest, offset);
                latest = std::max(latest, offset);
            }
            return latest - earliest;
        }
    };
    std::map<int, Run> runs;
    for (const int fps : {30, 60}) {
        SCOPED_TRACE("--fps " + std::to_string(fps));
        Run& run = runs[fps];
        run.folder = data.file("dumps-" + std::to_string(fps));
        mkdir(run.folder.c_str(), 0755);
        ASSERT_NO_FATAL_FAILURE(start({"--fps", std::to_string(fps), "--script", path, "--screenshot-dir", run.folder},
                                      "saved-" + std::to_string(fps)));
        // The bound (polls of at least 100 ms, 10 minutes or more) only
        // guards against a hang.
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
        run.said = slurp(data.file("game.log"));
        ASSERT_EQ(status, 0) << run.said;
        ASSERT_EQ(run.at(100, "isGameRunning"), "true") << "no run at 10 s: " << run.said;
        ASSERT_EQ(run.at(100, "gameOver"), "false") << run.said;
    }
    const Run& at30 = runs[30];
    const Run& at60 = runs[60];
    const double distance30 = std::atof(at30.at(100, "distance").c_str());
    const double distance60 = std::atof(at60.at(100, "distance").c_str());
    RecordProperty("distance30", at30.at(100, "distance"));
    RecordProperty("distance60", at60.at(100, "distance"));
    const double late = std::max(at30.lateness(), at60.lateness());
    RecordProperty("latestDump", std::to_string(late));
    const bool behind = late > 0.1 || at30.said.find("behind the clock") != std::string::npos ||
                        at60.said.find("behind the clock") != std::string::npos;
    if (!behind) {
        EXPECT_GT(distance60, 0.0);
        EXPECT_NEAR(distance30, distance60, distance60 * 0.03)
            << "in 10 s of wall time: distance " << distance30 << " at 30 frames a second, " << distance60
            << " at 60";
        return;
    }
    // Per second of world time: each run's distance at 10 s against the
    // other's at the dump of the nearest speed, a tenth of a second apart
    // at most, so a platform passed in between may part them by one.
    RecordProperty("comparedBy", "world time: a run fell behind the clock or drew late frames");
    const std::pair<const Run*, const Run*> pairs[] = {{&at30, &at60}, {&at60, &at30}};
    for (const auto& pair : pairs) {
        const double speed = std::atof(pair.first->at(100, "runSpeed").c_str());
        double nearest = 1e9;
        double distance = -1.0;
        for (int tenth = 76; tenth <= kTenths; ++tenth) {
            if (pair.second->at(tenth, "isGameRunning") != "true" || pair.second->at(tenth, "gameOver") != "false") {
                continue;
            }
            const double other = std::atof(pair.second->at(tenth, "runSpeed").c_str());
            if (std::fabs(other - speed) < nearest) {
                nearest = std::fabs(other - speed);
                distance = std::atof(pair.second->at(tenth, "distance").c_str());
            }
        }
        EXPECT_NEAR(std::atof(pair.first->at(100, "distance").c_str()), distance, 1.0)
            << "at runSpeed " << speed << "\n" << pair.first->said << "\n" << pair.second->said;
    }
}

#endif  // TUMBLEWICK_RESOURCE_DIR
