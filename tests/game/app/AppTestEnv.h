#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "app/framework/FrameworkAlertView.h"
#include "game/core/GameRandom.h"
#include "tests/game/screens/ScreenTestEnv.h"

// The whole application as the platform starts it: the engine's
// application object, the application controller's start-up on a headless
// host made by ScriptRunner, the game's art and a data folder of the test's
// own. The first frame (which runs the ad client's start and the rating
// draw) is drawn when startApp returns.
class AppTestEnv : public ScreenTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenTestEnv::SetUp());
        if (IsSkipped()) {
            return;
        }
        application.reset(new AppDelegate());
    }

    void TearDown() override {
        // The controller's window and alerts leave while the game still runs.
        controller.reset();
        runner.reset();
        application.reset();
        ScreenTestEnv::TearDown();
    }

    void startApp(int width = 1136, int height = 640, uint32_t seed = 1) {
        controller.reset(new AppController());
        AppController* app = controller.get();
        ScriptRunner::Options options;
        options.width = width;
        options.height = height;
        options.seeded = true;
        options.seed = seed;
        options.outputDir = data.path();
        options.startUp = [app] { return app->launchOnView(); };
        runner.reset(new ScriptRunner(options));
        ASSERT_TRUE(runner->start()) << "no headless GL host";
        audio.calls.clear();
        GameAudio::setRecorder(&audio);
        ASSERT_TRUE(runner->frame());
    }

    // A seed whose first draw taken % 100 is below 20 (rating) or not.
    static uint32_t seedWithFirstDraw(bool below20) {
        for (uint32_t seed = 1;; ++seed) {
            GameRandom::seed(seed);
            if ((GameRandom::next() % 100 < 20) == below20) {
                return seed;
            }
        }
    }

    void tapRect(const wick::WKRect& rect) {
        ASSERT_GT(rect.size.width, 0.0f);
        tapAt(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2);
    }

    std::unique_ptr<AppDelegate> application;
    std::unique_ptr<AppController> controller;
};
