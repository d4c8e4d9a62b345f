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

#include "tests/game/support/GameBinary.h"
#include "tests/game/support/GameDump.h"
#include "tests/support/TempDir.h"
#include "tests/support/XDriven.h"

#ifdef TUMBLEWICK_RESOURCE_DIR

namespace {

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
        if (const char* why = wktest::whyNoXDriver()) {
            GTEST_SKIP() << why;
        }
        if (!pathExists(gameBinary())) {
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
            if (pathExists(shots + name)) {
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
// clock by one script: through the menus into a run, no hand in the run,
// and a dump every tenth of a second until well after the run's end. The
// world steps by the real clock (two steps a frame at 30), so both runs
// cover the same distance in the same wall time: at 30 the run used to
// move at half speed and cover half the way.
//
// What is compared is the pace: the run's speed gains the same every world
// step, so between two dumps of a live run the gain in "runSpeed" counts
// the steps, and the distance covered at a speed that hardly changes; each
// dump's file time is when the frame that showed its time was drawn. Over
// the run's life, from its second dump that moves to its last, the steps a
// wall second at 30 are those at 60 within 3 %. (A fixed 10 s of wall time
// cannot be compared: with no hand the hero falls into a gap after 3.3 s
// of world time, and a window drops about a second of the clock at the
// run's start, while its scene's first frame is drawn.)
//
// A frame longer than a catch-up (8 steps, 0.133 s) drops the world's
// time, unsaid until the drops pass a second; it shows as a dump written
// late against its fellows. Where either run did so within its stretch, the
// machine could not keep that run on the clock, and the two are compared
// per second of world time instead: at equal "runSpeed" (equal world
// time) the distances must match. The wall clock bounds nothing but a hang.
TEST_F(GameWindowKeys, ARunCoversTheSameDistanceInTheSameWallTimeAt30And60FramesASecond) {
    const int kFirst = 76;
    const int kLast = 160;
    std::string script = "1.5 tap 0.422 0.609\n4.5 tap 0.78 0.79\n7.5 tap 0.5 0.5\n";
    for (int tenth = kFirst; tenth <= kLast; ++tenth) {
        char line[32];
        std::snprintf(line, sizeof(line), "%d.%d dump w%03d\n", tenth / 10, tenth % 10, tenth);
        script += line;
    }
    script += "16.2 quit\n";
    const std::string path = data.file("run.script");
    {
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(script.c_str(), f);
        std::fclose(f);
    }
    // A live dump: its script time, file time, speed and distance.
    struct Moment {
        double t;
        double written;
        double runSpeed;
        double distance;
    };
    struct Run {
        std::string said;
        std::vector<Moment> live;
        // The stretch compared: from the second dump that moves (the
        // scene's first frames are behind it) to the last live one.
        size_t from = 0;
        double pace() const {
            const Moment& a = live[from];
            const Moment& b = live.back();
            return (b.runSpeed - a.runSpeed) / (b.written - a.written);
        }
        // How much later than its fellows a dump of the stretch was
        // written, at most: the longest frame's excess, roughly.
        double lateness() const {
            double earliest = 1e18;
            double latest = -1e18;
            for (size_t i = from; i < live.size(); ++i) {
                earliest = std::min(earliest, live[i].written - live[i].t);
                latest = std::max(latest, live[i].written - live[i].t);
            }
            return latest - earliest;
        }
    };
    std::map<int, Run> runs;
    for (const int fps : {30, 60}) {
        SCOPED_TRACE("--fps " + std::to_string(fps));
        Run& run = runs[fps];
        const std::string folder = data.file("dumps-" + std::to_string(fps));
        mkdir(folder.c_str(), 0755);
        ASSERT_NO_FATAL_FAILURE(start({"--fps", std::to_string(fps), "--script", path, "--screenshot-dir", folder},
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
        int moving = 0;
        for (int tenth = kFirst; tenth <= kLast; ++tenth) {
            char name[16];
            std::snprintf(name, sizeof(name), "/w%03d.plist", tenth);
            const std::string dump = folder + name;
            struct stat info;
            const bool live = dumpValue(dump, "isGameRunning") == "true" && dumpValue(dump, "gameOver") == "false";
            if (!live || stat(dump.c_str(), &info) != 0) {
                if (!run.live.empty()) {
                    break;
                }
                continue;
            }
            const Moment m{tenth / 10.0,
                           static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) * 1e-9,
                           std::atof(dumpValue(dump, "runSpeed").c_str()),
                           std::atof(dumpValue(dump, "distance").c_str())};
            if (!run.live.empty() && m.runSpeed > run.live.back().runSpeed && ++moving == 2) {
                run.from = run.live.size();
            }
            run.live.push_back(m);
        }
        ASSERT_GE(moving, 2) << "the run never moved: " << run.said;
        ASSERT_GT(run.live.back().t - run.live[run.from].t, 1.0) << "the run moved for less than a second";
    }
    const Run& at30 = runs[30];
    const Run& at60 = runs[60];
    const double late = std::max(at30.lateness(), at60.lateness());
    RecordProperty("pace30", std::to_string(at30.pace()));
    RecordProperty("pace60", std::to_string(at60.pace()));
    RecordProperty("latestDump", std::to_string(late));
    if (late <= 0.1) {
        EXPECT_GT(at60.pace(), 0.0);
        EXPECT_NEAR(at30.pace(), at60.pace(), at60.pace() * 0.03)
            << "the run's speed gains " << at30.pace() << " a wall second at 30 frames a second, " << at60.pace()
            << " at 60";
        return;
    }
    // Per second of world time: each run's last live distance against the
    // other's at the dump of the nearest speed, a tenth of a second apart
    // at most, so a platform passed in between may part them by one.
    RecordProperty("comparedBy", "world time: a run drew frames late");
    const std::pair<const Run*, const Run*> pairs[] = {{&at30, &at60}, {&at60, &at30}};
    for (const auto& pair : pairs) {
        const Moment& end = pair.first->live.back();
        const Moment* nearest = &pair.second->live.front();
        for (const Moment& m : pair.second->live) {
            if (std::fabs(m.runSpeed - end.runSpeed) < std::fabs(nearest->runSpeed - end.runSpeed)) {
                nearest = &m;
            }
        }
        EXPECT_NEAR(end.distance, nearest->distance, 1.0)
            << "at runSpeed " << end.runSpeed << "\n" << pair.first->said << "\n" << pair.second->said;
    }
}

#endif  // TUMBLEWICK_RESOURCE_DIR
