// The built game in a real window, on an X server of the test's own, ended
// by a signal as a supervisor or a person at a terminal ends it: SIGTERM
// ends the scripted run at its next frame with the final dump and the saved
// data, and a game whose display has stopped answering is still ended by a
// second signal, where SDL's own handlers would only have queued a quit
// event it never reads.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files/WKUserDefaultFile.h"
#include "tests/game/support/GameBinary.h"
#include "tests/game/support/GameDump.h"
#include "tests/support/ChildSignals.h"
#include "tests/support/OwnXvfb.h"
#include "tests/support/TempDir.h"

#ifdef TUMBLEWICK_RESOURCE_DIR

namespace {

// A dump a second from 1 s to 300 s, then the end: far past any signal.
const int kLastDump = 300;

std::string dumpName(int second) {
    char name[32];
    std::snprintf(name, sizeof(name), "s%04d.plist", second);
    return name;
}

class GameWindowSignal : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pathExists(gameBinary())) {
            GTEST_SKIP() << "the game is not built: " << gameBinary();
        }
        if (server.display().empty()) {
            GTEST_SKIP() << server.whyNot();
        }
        shots = data.file("shots");
        mkdir(shots.c_str(), 0755);
        std::string text;
        for (int second = 1; second <= kLastDump; ++second) {
            text += std::to_string(second) + " dump " + dumpName(second).substr(0, 5) + "\n";
        }
        text += std::to_string(kLastDump + 1) + " quit\n";
        script = data.file("long.script");
        std::ofstream(script) << text;
    }
    void TearDown() override {
        server.resume();
        if (game > 0) {
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
        }
    }

    // The game in a 320 x 180 window on the test's own server, playing the
    // script, its saved data in "saved" and its log in "game.log".
    void start() {
        game = fork();
        if (game == 0) {
            wktest::defaultQuitSignals();
            setenv("DISPLAY", server.display().c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            setenv("WICK_DATA_DIR", data.file("saved").c_str(), 1);
            setenv("WICK_CACHE_DIR", data.file("cache").c_str(), 1);
            setenv("ALSOFT_DRIVERS", "null", 1);
            unsetenv("WICK_RESOURCE_ROOT");
            if (!freopen(data.file("game.log").c_str(), "w", stdout) || dup2(fileno(stdout), 2) < 0) {
                _exit(126);
            }
            const std::string binary = gameBinary();
            execl(binary.c_str(), binary.c_str(), "--window", "--size", "320x180", "--seed", "2", "--script",
                  script.c_str(), "--screenshot-dir", shots.c_str(), "--dump", data.file("final.plist").c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(game, 0);
    }

    // The newest dump's second, 0 for none yet.
    int newestDump() const {
        for (int second = kLastDump; second >= 1; --second) {
            if (pathExists(shots + "/" + dumpName(second))) {
                return second;
            }
        }
        return 0;
    }

    // Waits for the game's end; its status as the shell gives it (128 +
    // signal), -1 when it had not ended. The bound only guards a hang: 3000
    // polls of at least 100 ms, five minutes or more.
    int waitForEnd() {
        int status = 0;
        for (int i = 0; i < 3000; ++i) {
            const pid_t ended = waitpid(game, &status, WNOHANG);
            if (ended == game) {
                game = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            usleep(100 * 1000);
        }
        return -1;
    }

    // Waits until the game has written the dump of its second second: its
    // frames run. False when it never did (the bound guards a hang).
    bool waitForFrames() {
        for (int i = 0; i < 6000 && newestDump() < 2; ++i) {
            if (waitpid(game, nullptr, WNOHANG) == game) {
                game = -1;
                return false;
            }
            usleep(100 * 1000);
        }
        return newestDump() >= 2;
    }

    wktest::OwnXvfb server;
    TempDir data;
    std::string shots;
    std::string script;
    pid_t game = -1;
};

}  // namespace

// SIGTERM to the game in a window ends it at its next frame: status 0, the
// final dump written (the screen the last periodic dump showed), the saved
// data whole (the main menu's first visit saved), and few of the script's
// dumps after the signal where 300 s of them were to come.
TEST_F(GameWindowSignal, SigtermEndsAWindowsScriptedRunAtItsNextFrame) {
    start();
    ASSERT_TRUE(waitForFrames()) << "no frames ran; see " << data.file("game.log");
    const int atSignal = newestDump();
    ASSERT_EQ(kill(game, SIGTERM), 0);
    EXPECT_EQ(waitForEnd(), 0) << "see " << data.file("game.log");
    // A frame may write the dumps due in it; the run may not go on.
    EXPECT_LE(newestDump(), atSignal + 3);
    ASSERT_TRUE(pathExists(data.file("final.plist"))) << "see " << data.file("game.log");
    EXPECT_EQ(dumpValue(data.file("final.plist"), "scene"), dumpValue(shots + "/" + dumpName(atSignal), "scene"));
    wick::WKUserDefaultFile::Values saved;
    ASSERT_EQ(wick::WKUserDefaultFile::read(data.file("saved/UserDefault.kv"), &saved),
              wick::WKUserDefaultFile::kWhole);
    EXPECT_TRUE(saved["isFirstLaunch"].boolean);
}

// With the X server stopped (SIGSTOP) the game blocks on it; SIGTERM, then
// SIGTERM again, ends it all the same, by the second signal's default
// action, within the hang guard and long before the script's end.
TEST_F(GameWindowSignal, TwoSigtermsEndAGameWhoseDisplayStoppedAnswering) {
    start();
    ASSERT_TRUE(waitForFrames()) << "no frames ran; see " << data.file("game.log");
    ASSERT_TRUE(server.stop());
    // Time for the game to reach a call the stopped server never answers.
    usleep(500 * 1000);
    ASSERT_EQ(kill(game, SIGTERM), 0);
    usleep(200 * 1000);
    // The first may have ended it already.
    kill(game, SIGTERM);
    const int status = waitForEnd();
    EXPECT_TRUE(status == 0 || status == 128 + SIGTERM) << "status " << status << "; see " << data.file("game.log");
}

#endif
