// The built game plays a script in a real window on the X display, on the
// real clock: its run moves as the same script's run does headless. The
// run's speed grows by the same amount every world step, so the dumps'
// "runSpeed" counts the steps a run has lived; a window's run may lag its
// headless twin where the machine drops the world's time (the game says
// so), but never leads it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/game/support/GameBinary.h"
#include "tests/game/support/GameDump.h"
#include "tests/support/TempDir.h"

#ifdef TUMBLEWICK_RESOURCE_DIR

namespace {

// Into a run through the menus, with time between the taps for a busy
// machine to load each screen; then a jump a second and a dump every half
// second until the end: a window's run starts when its screens have
// loaded, which on a busy machine is seconds after a headless run's.
const double kFirstDump = 10.5;
const double kLastDump = 40.0;

std::string runScript() {
    std::string text = "1.5 tap 0.422 0.609\n6 tap 0.78 0.79\n10 tap 0.5 0.5\n";
    for (double t = kFirstDump; t <= kLastDump; t += 0.5) {
        char line[64];
        std::snprintf(line, sizeof(line), "%.1f dump r%04d\n", t, static_cast<int>(t * 10 + 0.5));
        text += line;
        if (t - static_cast<int>(t) > 0.25) {
            std::snprintf(line, sizeof(line), "%.1f key space\n", t + 0.2);
            text += line;
        }
    }
    return text + std::to_string(static_cast<int>(kLastDump) + 1) + " quit\n";
}

std::string dumpName(double t) {
    char name[32];
    std::snprintf(name, sizeof(name), "r%04d.plist", static_cast<int>(t * 10 + 0.5));
    return name;
}

class GameWindowScript : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        }
        if (!pathExists(gameBinary())) {
            GTEST_SKIP() << "the game is not built: " << gameBinary();
        }
        script = data.file("run.script");
        std::ofstream(script) << runScript();
    }

    // Runs the game on the script, in a window or headless, its dumps in a
    // folder of that name; its exit status.
    int play(const std::string& mode) {
        const std::string folder = data.file(mode);
        mkdir(folder.c_str(), 0755);
        const pid_t game = fork();
        if (game == 0) {
            setenv("WICK_DATA_DIR", (folder + "/saved").c_str(), 1);
            setenv("WICK_CACHE_DIR", (folder + "/cache").c_str(), 1);
            setenv("ALSOFT_DRIVERS", "null", 1);
            unsetenv("WICK_RESOURCE_ROOT");
            if (!freopen((folder + "/game.log").c_str(), "w", stdout) || dup2(fileno(stdout), 2) < 0) {
                _exit(126);
            }
            const std::string binary = gameBinary();
            execl(binary.c_str(), binary.c_str(), ("--" + mode).c_str(), "--size", "480x270", "--seed", "2",
                  "--script", script.c_str(), "--screenshot-dir", folder.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // The bound only guards against a hang.
        int status = 0;
        for (int i = 0; i < 6000 && waitpid(game, &status, WNOHANG) == 0; ++i) {
            usleep(100 * 1000);
        }
        if (waitpid(game, &status, WNOHANG) == 0) {
            kill(game, SIGKILL);
            waitpid(game, &status, 0);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    double value(const std::string& mode, double t, const char* key) {
        return std::atof(dumpValue(data.file(mode) + "/" + dumpName(t), key).c_str());
    }

    TempDir data;
    std::string script;
};

}  // namespace

// The dumps of a live run, one after another, at their times.
struct Moment {
    double t;
    double runSpeed;
    double distance;
    double heroY;
};

TEST_F(GameWindowScript, ARunMovesInAWindowAsItDoesHeadless) {
    ASSERT_EQ(play("headless"), 0) << slurp(data.file("headless/game.log"));
    ASSERT_EQ(play("window"), 0) << slurp(data.file("window/game.log"));
    const std::string said = slurp(data.file("window/game.log"));
    // The first stretch of dumps that show a live run, in each.
    auto liveRun = [&](const std::string& mode) {
        std::vector<Moment> run;
        for (double t = kFirstDump; t <= kLastDump; t += 0.5) {
            const std::string dump = data.file(mode) + "/" + dumpName(t);
            const bool live = dumpValue(dump, "isGameRunning") == "true" && dumpValue(dump, "isPaused") == "false" &&
                              dumpValue(dump, "gameOver") == "false";
            if (!live && !run.empty()) {
                break;
            }
            if (live) {
                run.push_back(Moment{t, value(mode, t, "runSpeed"), value(mode, t, "distance"),
                                     value(mode, t, "heroY")});
            }
        }
        return run;
    };
    const std::vector<Moment> headless = liveRun("headless");
    const std::vector<Moment> window = liveRun("window");
    ASSERT_GE(headless.size(), 3u);
    ASSERT_GE(window.size(), 3u) << said;

    // The window's run moves: it covers ground, speeds up, and the hero
    // jumps or falls.
    EXPECT_GT(window.back().distance, window.front().distance) << said;
    EXPECT_GT(window.back().runSpeed, window.front().runSpeed) << said;
    double lowest = 1e9;
    double highest = -1e9;
    for (const Moment& m : window) {
        lowest = std::min(lowest, m.heroY);
        highest = std::max(highest, m.heroY);
    }
    EXPECT_GT(highest, lowest + 1.0) << said;

    // The run's speed gains the same amount every world step (below its
    // top, far off here): between two dumps, the steps the run lived.
    // Headless, 30 in every half second of the script.
    const double gain = (headless[1].runSpeed - headless[0].runSpeed) / 30.0;
    ASSERT_GT(gain, 0.0);
    for (size_t i = 1; i < headless.size(); ++i) {
        EXPECT_NEAR((headless[i].runSpeed - headless[i - 1].runSpeed) / gain, 30.0, 0.5) << headless[i].t;
    }
    // In the window, on the real clock: a dump is taken after the frame
    // that shows its time, which a busy machine draws late, by at most the
    // frame a catch-up covers (kWKMostFixedStepsPerFrame steps); a longer
    // frame drops the world's time. Either end of a stretch may be a frame
    // off, so never more steps than the script's time and two frames, which
    // a clock running ahead would give; and over
    // the whole stretch, the script's time less what a busy machine's
    // catch-up may drop unsaid (up to a second of steps: the game names a
    // loss only past that), or, where it said it fell behind, a quarter of
    // it: a frozen world (no steps at all) fails either way.
    const double kFrameOfSteps = 8.5;
    for (size_t i = 1; i < window.size(); ++i) {
        SCOPED_TRACE(window[i].t);
        // Either dump of the pair may come a frame off its time.
        EXPECT_LE((window[i].runSpeed - window[i - 1].runSpeed) / gain, 30.0 + 2.0 * kFrameOfSteps) << said;
    }
    const double steps = (window.back().runSpeed - window.front().runSpeed) / gain;
    const double due = (window.back().t - window.front().t) * 60.0;
    EXPECT_LE(steps, due + 2.0 * kFrameOfSteps) << said;
    const bool fellBehind = said.find("behind the clock") != std::string::npos;
    const double kUnsaidDrop = 60.0;
    EXPECT_GE(steps, fellBehind ? due * 0.25 : due - kFrameOfSteps - kUnsaidDrop) << said;
    RecordProperty("windowSteps", std::to_string(steps));
    RecordProperty("scriptSteps", std::to_string(due));
}

#endif  // TUMBLEWICK_RESOURCE_DIR
