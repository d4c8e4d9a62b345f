#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/GameCenterManager.h"
#include "app/RootViewController.h"
#include "app/framework/FrameworkApplication.h"
#include "app/framework/FrameworkWindow.h"
#include "app/host/HostAdNetwork.h"
#include "app/host/HostGameService.h"
#include "app/host/HostURLOpener.h"
#include "engine/files/WKUserDefault.h"
#include "engine/nodes/WKScene.h"
#include "game/core/AEGameManager.h"
#include "game/services/PlatformBridge.h"
#include "game/services/ServicesConfiguration.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/TempDir.h"

// The platform side on the headless GL host: a key window whose root view
// controller presents screens over a running scene, the local stand-ins of
// the game service and the ad network from a clean state, configuration
// values of the test's own and a data folder of its own. Links are not
// opened unless a test allows it.
class PlatformTestEnv : public DirectorViewTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DirectorViewTestEnv::SetUp());
        ASSERT_FALSE(dataDir.path().empty());
        setenv("WICK_DATA_DIR", dataDir.path().c_str(), 1);
        setenv("WICK_CACHE_DIR", dataDir.file("cache").c_str(), 1);
        unsetenv("WICK_GAME_SERVICE");
        unsetenv("WICK_SYSTEM_VERSION");
        wick::WKUserDefault::purgeSharedUserDefault();
        AEGameManager::sharedManager()->init();

        ServicesConfiguration configuration;
        configuration.adApplicationId = "test-app";
        configuration.adApplicationSignature = "test-signature";
        configuration.bannerAdUnitId = "test-banner";
        configuration.interstitialAdUnitId = "test-interstitial";
        configuration.storePageURL = "https://store.example.org/tumblewick";
        configuration.moreGamesURL = "https://example.org/more";
        configuration.twitterURL = "https://twitter.example.org/tumblewick";
        configuration.facebookURL = "";
        configuration.rewardedVideoReward = 50;
        ServicesConfiguration::setShared(configuration);

        HostURLOpener::setOpeningAllowed(false);
        HostAdNetwork::shared()->reset();
        HostGameService::shared()->reset();
        PlatformBridge::reset();

        window = new FrameworkWindow(wick::WKRect(0, 0, 256, 256));
        window->setRootViewController(&root);
        window->makeKeyAndVisible();

        scene = wick::WKScene::create();
        director->runWithScene(scene);
        frame();
    }
    void TearDown() override {
        GameCenterManager::shared()->clearState();
        PlatformBridge::reset();
        root.dismissViewControllerAnimated(false);
        delete window;
        window = nullptr;
        HostAdNetwork::shared()->reset();
        HostGameService::shared()->reset();
        FrameworkApplication::sharedApplication()->setDelegate(nullptr);
        DirectorViewTestEnv::TearDown();
        wick::WKUserDefault::purgeSharedUserDefault();
        AEGameManager::sharedManager()->init();
        unsetenv("WICK_DATA_DIR");
        unsetenv("WICK_CACHE_DIR");
        unsetenv("WICK_GAME_SERVICE");
        unsetenv("WICK_SYSTEM_VERSION");
    }

    // A fresh game service manager under the current settings.
    GameCenterManager* freshGameCenter() {
        GameCenterManager* manager = GameCenterManager::shared();
        HostGameService::shared()->reset();
        manager->clearState();
        manager->init();
        return manager;
    }

    // Window point (y up) to a surface pixel (y down) of the 256 x 256 host.
    void tap(float x, float y, int id = 1) {
        const float sx = x;
        const float sy = static_cast<float>(host->height()) - y;
        view.handleTouchesBegin(1, &id, &sx, &sy);
        view.handleTouchesEnd(1, &id, &sx, &sy);
    }

    TempDir dataDir;
    RootViewController root;
    FrameworkWindow* window = nullptr;
    wick::WKScene* scene = nullptr;
};
