#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameCenterManager.h"
#include "app/ScriptRunner.h"
#include "app/host/HostAdNetwork.h"
#include "app/host/HostGameService.h"
#include "app/host/HostURLOpener.h"
#include "audio/AudioEngine.h"
#include "engine/base/WKArray.h"
#include "engine/director/WKDirector.h"
#include "engine/files/WKFileUtils.h"
#include "engine/files/WKUserDefault.h"
#include "engine/files/WKUserDefaultFile.h"
#include "engine/nodes/WKCamera2D.h"
#include "engine/nodes/WKScene.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "game/core/AEGameManager.h"
#include "game/core/GameAudio.h"
#include "game/services/PlatformBridge.h"
#include "game/services/ServicesConfiguration.h"
#include "tests/support/TempDir.h"

// The game's screens as a player meets them: the generated art, a data
// folder of the test's own, the platform stand-ins from a clean state, and
// the game started headless by ScriptRunner at the window size the test
// asks for. Taps go through the host's event queue, the GL view and the
// touch dispatcher; frames are drawn by real GL.
class ScreenTestEnv : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef TUMBLEWICK_RESOURCE_DIR
        const std::string resources = std::string(TUMBLEWICK_RESOURCE_DIR) + "/";
        struct stat info;
        if (stat((resources + "menu_Buttons.plist").c_str(), &info) != 0) {
            GTEST_SKIP() << "the generated resources are not built: " << resources;
        }
        setenv("WICK_RESOURCE_ROOT", resources.c_str(), 1);
        wick::WKFileUtils::purgeFileUtils();
#else
        GTEST_SKIP() << "the build has no generated resources";
#endif
        ASSERT_FALSE(data.path().empty());
        setenv("WICK_DATA_DIR", data.path().c_str(), 1);
        setenv("WICK_CACHE_DIR", data.file("cache").c_str(), 1);
        unsetenv("WICK_GAME_SERVICE");
        reopenSavedGame();
        freshPlatform();
    }

    void TearDown() override {
        GameAudio::setRecorder(nullptr);
        runner.reset();
        // The menus' music streams on a thread of its own: it stops here
        // rather than at the process's exit, where the sound library is torn
        // down under it.
        wick::AudioEngine::end();
        freshPlatform();
        wick::WKUserDefault::purgeSharedUserDefault();
        setDeviceClass(false, false, false);
        AEGameManager::sharedManager()->init();
        wick::WKFileUtils::purgeFileUtils();
        unsetenv("WICK_RESOURCE_ROOT");
        unsetenv("WICK_DATA_DIR");
        unsetenv("WICK_CACHE_DIR");
    }

    // The saved progress as a new process would read it.
    static void reopenSavedGame() {
        wick::WKUserDefault::purgeSharedUserDefault();
        AEGameManager::sharedManager()->init();
    }

    static void setDeviceClass(bool smallPhone, bool tablet, bool retinaTablet) {
        AEGameManager* manager = AEGameManager::sharedManager();
        manager->isSmallPhone = smallPhone;
        manager->isTablet = tablet;
        manager->isRetinaTablet = retinaTablet;
    }

    static void freshPlatform() {
        ServicesConfiguration configuration;
        configuration.adApplicationId = "test-app";
        configuration.adApplicationSignature = "test-signature";
        configuration.bannerAdUnitId = "test-banner";
        configuration.interstitialAdUnitId = "test-interstitial";
        configuration.storePageURL = "https://store.example.org/tumblewick";
        configuration.moreGamesURL = "https://example.org/more";
        configuration.twitterURL = "https://twitter.example.org/tumblewick";
        configuration.facebookURL = "https://facebook.example.org/tumblewick";
        configuration.rewardedVideoReward = 50;
        ServicesConfiguration::setShared(configuration);
        HostURLOpener::setOpeningAllowed(false);
        HostURLOpener::clearRequests();
        PlatformBridge::reset();
        HostAdNetwork::shared()->reset();
        HostGameService::shared()->reset();
        GameCenterManager::shared()->clearState();
    }

    // Every GameAudio call from the start of the game, as "operation name".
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

    // Starts the game with the first scene at a window of the given size
    // (design size = frame size) and draws its first frame.
    void start(const std::function<wick::WKScene*()>& firstScene, int width = 1136, int height = 640) {
        ScriptRunner::Options options;
        options.width = width;
        options.height = height;
        options.seeded = true;
        options.seed = 1;
        options.outputDir = data.path();
        options.firstScene = firstScene;
        runner.reset(new ScriptRunner(options));
        ASSERT_TRUE(runner->start()) << "no headless GL host";
        audio.calls.clear();
        GameAudio::setRecorder(&audio);
        ASSERT_TRUE(runner->frame());
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(runner->frame());
        }
    }

    wick::WKSize winSize() const { return wick::WKDirector::sharedDirector()->getWinSize(); }

    // A finger down and up at a point of the window in points (y up), one
    // frame each.
    void tapAt(float x, float y, int id = 0) {
        const wick::WKSize win = winSize();
        const float fx = x / win.width;
        const float fy = 1.0f - y / win.height;
        runner->push(runner->touch(wick::kHostTouchBegan, id, fx, fy));
        ASSERT_TRUE(runner->frame());
        runner->push(runner->touch(wick::kHostTouchEnded, id, fx, fy));
        ASSERT_TRUE(runner->frame());
    }

    // A tap at the centre of the node as drawn.
    void tapNode(wick::WKNode* node) {
        ASSERT_NE(node, nullptr);
        const wick::WKSize size = node->getContentSize();
        const wick::WKPoint centre = node->convertToWorldSpace(wick::WKPoint(size.width / 2, size.height / 2));
        tapAt(centre.x, centre.y);
    }

    // The layer of that class in the running scene (or in a camera of it),
    // or null.
    template <typename T>
    static T* screen(wick::WKNode* parent = nullptr) {
        if (!parent) {
            parent = wick::WKDirector::sharedDirector()->getRunningScene();
        }
        wick::WKArray* children = parent ? parent->getChildren() : nullptr;
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            if (T* layer = dynamic_cast<T*>(children->objectAtIndex(i))) {
                return layer;
            }
            if (wick::WKCamera2D* camera = dynamic_cast<wick::WKCamera2D*>(children->objectAtIndex(i))) {
                if (T* layer = screen<T>(camera)) {
                    return layer;
                }
            }
        }
        return nullptr;
    }

    // The sprite shows the cached frame of that name.
    static ::testing::AssertionResult shows(wick::WKNode* node, const char* frameName) {
        wick::WKSprite* sprite = dynamic_cast<wick::WKSprite*>(node);
        if (!sprite) {
            return ::testing::AssertionFailure() << "not a sprite";
        }
        wick::WKSpriteFrame* frame = wick::WKSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName);
        if (!frame) {
            return ::testing::AssertionFailure() << "no cached frame " << frameName;
        }
        if (!sprite->isFrameDisplayed(frame)) {
            return ::testing::AssertionFailure() << "the sprite does not show " << frameName;
        }
        return ::testing::AssertionSuccess();
    }

    // The values of the defaults file as written on disk.
    wick::WKUserDefaultFile::Values savedValues() const {
        wick::WKUserDefaultFile::Values values;
        wick::WKUserDefaultFile::read(data.file(wick::WKUserDefault::kStoreFileName), &values);
        return values;
    }

    // The RGBA of a window pixel (points = pixels) in the last frame drawn.
    uint32_t pixel(int x, int y) const {
        const std::vector<uint8_t>& frame = runner->lastFrame();
        const int width = runner->options().width;
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        if (i + 3 >= frame.size()) {
            return 0;
        }
        return (uint32_t(frame[i]) << 24) | (uint32_t(frame[i + 1]) << 16) | (uint32_t(frame[i + 2]) << 8) |
               frame[i + 3];
    }

    TempDir data;
    std::unique_ptr<ScriptRunner> runner;
    AudioLog audio;
};
