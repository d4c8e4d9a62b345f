#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "app/GameCenterManager.h"
#include "app/ScriptRunner.h"
#include "app/host/HostAdNetwork.h"
#include "app/host/HostGameService.h"
#include "app/host/HostURLOpener.h"
#include "engine/actions/WKActionManager.h"
#include "engine/base/WKArray.h"
#include "engine/director/WKDirector.h"
#include "engine/files/WKFileUtils.h"
#include "engine/files/WKUserDefault.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/host/files/HostPaths.h"
#include "engine/sprites/WKSprite.h"
#include "game/actors/AEHero.h"
#include "game/core/AEGameManager.h"
#include "game/core/GameAudio.h"
#include "game/services/PlatformBridge.h"
#include "game/services/PlatformServices.h"
#include "game/gameplay/GamePlayScene.h"
#include "game/level/AEPlatformType.h"
#include "game/world/AEMagnet.h"
#include "game/world/WorldClock.h"
#include "tests/game/gameplay/RunResources.h"
#include "tests/support/TempDir.h"

// Whether a point is (x, y), to a float's rounding.
inline ::testing::AssertionResult pointIs(const wick::WKPoint& p, float x, float y) {
    const auto close = [](float a, float b) { return std::fabs(a - b) <= 1e-3f * std::max(1.0f, std::fabs(b)); };
    if (close(p.x, x) && close(p.y, y)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << p.x << ", " << p.y << ") is not (" << x << ", " << y << ")";
}

// A run in this process: the fixture resources (written once per process),
// a data folder of the test's own, and a ScriptRunner that starts the game
// headless at the window size the test asks for, with GamePlayScene::scene
// as the first scene. The run is entered (its first frame drawn) when
// startRun returns; the test steps it by frames or calls the tick itself.
class RunTestEnv : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_data.path().empty());
        useResources(fixtureRoot());
        setenv("WICK_DATA_DIR", m_data.path().c_str(), 1);
        setenv("WICK_CACHE_DIR", m_data.file("cache").c_str(), 1);
        unsetenv("WICK_GAME_SERVICE");
        freshSavedGame();
        freshPlatform();
    }

    void TearDown() override {
        GameAudio::setRecorder(nullptr);
        runner.reset();
        freshPlatform();
        wick::WKUserDefault::purgeSharedUserDefault();
        AEGameManager* manager = AEGameManager::sharedManager();
        manager->init();
        manager->isSmallPhone = manager->isTablet = manager->isRetinaTablet = false;
        wick::WKFileUtils::purgeFileUtils();
        unsetenv("WICK_RESOURCE_ROOT");
        unsetenv("WICK_DATA_DIR");
        unsetenv("WICK_CACHE_DIR");
    }

    // The fixture resources, shared by the test processes of this user:
    // written once into a folder of their own and renamed into place, so a
    // process never sees a half-written folder.
    static const std::string& fixtureRoot() {
        static std::string s_root;
        if (s_root.empty()) {
            const char* tmp = std::getenv("TMPDIR");
            const std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/tumblewick-run-fixture-" +
                                     std::to_string(getuid()) + "-" + runres::kVersion + "-" +
                                     std::to_string(std::hash<std::string>()(runres::gameActions()));
            struct stat info;
            if (stat(base.c_str(), &info) != 0) {
                TempDir fresh;
                runres::writeAll(fresh.path());
                // The loser of a race keeps the winner's folder and drops
                // its own with the temporary folder.
                std::rename(fresh.path().c_str(), base.c_str());
            }
            s_root = base + "/";
        }
        return s_root;
    }

    static void useResources(const std::string& root) {
        setenv("WICK_RESOURCE_ROOT", root.c_str(), 1);
        wick::WKFileUtils::purgeFileUtils();
    }

    // Empty saved progress and the wide-phone screen class.
    static void freshSavedGame() {
        wick::WKUserDefault::purgeSharedUserDefault();
        AEGameManager* manager = AEGameManager::sharedManager();
        manager->init();
        manager->isSmallPhone = manager->isTablet = manager->isRetinaTablet = false;
    }

    // The platform stand-ins from a clean state: no banner, no interstitial,
    // a game service with no player signed in, no link opened.
    static void freshPlatform() {
        HostURLOpener::setOpeningAllowed(false);
        PlatformBridge::reset();
        HostAdNetwork::shared()->reset();
        HostGameService::shared()->reset();
        GameCenterManager::shared()->clearState();
        GameCenterManager::shared()->init();
    }

    // A player signed in to the local game service, whose record then keeps
    // the achievements and scores the run reports.
    static void signIn() {
        PlatformServices::getInstance()->signIn();
        ASSERT_TRUE(HostGameService::shared()->isAuthenticated());
    }

    static int requestCount(const std::string& request) {
        int count = 0;
        for (const std::string& r : HostGameService::shared()->requests()) {
            count += r == request ? 1 : 0;
        }
        return count;
    }

    // Every GameAudio call from now on, as "operation name".
    class AudioLog : public GameAudio::Recorder {
    public:
        void record(const char* operation, const std::string& name) override {
            calls.push_back(std::string(operation) + (name.empty() ? "" : " " + name));
        }
        int count(const std::string& call) const {
            int n = 0;
            for (const std::string& c : calls) {
                n += c == call ? 1 : 0;
            }
            return n;
        }
        std::vector<std::string> calls;
    };
    void recordAudio() {
        audio.calls.clear();
        GameAudio::setRecorder(&audio);
    }

    // Starts the game on a run of the given window size (pixels = points).
    void startRun(int width = 960, int height = 640, uint32_t seed = 7) {
        ScriptRunner::Options options;
        options.width = width;
        options.height = height;
        options.seeded = true;
        options.seed = seed;
        options.outputDir = m_data.path();
        options.firstScene = &GamePlayScene::scene;
        runner.reset(new ScriptRunner(options));
        ASSERT_TRUE(runner->start()) << "no headless GL host";
        ASSERT_TRUE(runner->frame());
        run = ScriptRunner::runningRun();
        ASSERT_NE(run, nullptr);
    }

    // Stops the run's steps, so that the test calls the tick itself while
    // frames still take the input and run the world's actions (a step's
    // worth each).
    void stopTimers() {
        run->unscheduleFixedUpdate();
        m_ticksStopped = true;
    }

    void ticks(int count) {
        for (int i = 0; i < count; ++i) {
            run->updateGame(0.0f);
        }
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(runner->frame());
            if (m_ticksStopped && WorldClock::actions()) {
                run->applyPendingInputs();
                WorldClock::actions()->update(1.0f / 60.0f);
            }
        }
    }


    // The sound effects played since the last call (or the last dump), as
    // the runner's recorder saw them; recordAudio replaces that recorder.
    std::vector<std::string> effects() { return runner->dumpNow("").effects; }

    AEHero* hero() const { return run->hero; }
    wick::WKSprite* heroSprite() const { return run->hero->sprite; }
    void placeHero(float x, float y) { heroSprite()->setPosition(wick::WKPoint(x, y)); }

    // A touch through the host's event queue, at window fractions.
    void touch(wick::HostTouchPhase phase, int id, float fx, float fy) { runner->push(runner->touch(phase, id, fx, fy)); }

    bool m_ticksStopped = false;
    TempDir m_data;
    AudioLog audio;
    std::unique_ptr<ScriptRunner> runner;
    GamePlayScene* run = nullptr;
};
