// The main menu as a player meets it: its art by screen class, its scale,
// the settings panel, the sound toggle that outlasts the menu, the theme,
// the links and the one switch to the store.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/BannerView.h"
#include "audio/AudioEngine.h"
#include "engine/nodes/WKMenu.h"
#include "engine/nodes/WKMenuItemSprite.h"
#include "engine/platform/WKEGLViewProtocol.h"
#include "engine/textures/WKTextureCache.h"
#include "game/screens/AEStoreMenu.h"
#include "game/screens/GameMenu.h"
#include "game/services/PlatformServices.h"
#include "tests/game/screens/ScreenTestEnv.h"

namespace {

class GameMenuTest : public ScreenTestEnv {
protected:
    void openMenu(int width = 1136, int height = 640) {
        ASSERT_NO_FATAL_FAILURE(start(&GameMenu::scene, width, height));
        menu = screen<GameMenu>();
        ASSERT_NE(menu, nullptr);
    }

    // The menu's items in their order: play, more games, rate, Twitter,
    // Facebook, sound, settings, high score, full screen.
    wick::WKMenuItemSprite* item(int index) const {
        return dynamic_cast<wick::WKMenuItemSprite*>(menu->menu->getChildren()->objectAtIndex(index));
    }
    wick::WKMenuItemSprite* play() const { return item(0); }
    wick::WKMenuItemSprite* settings() const { return item(6); }
    // A layout point of the 960 x 640 reference in window points.
    wick::WKPoint layout(float x, float y) const {
        return wick::WKPoint(winSize().width * x / 960, winSize().height * y / 640);
    }

    // The running menu is left for the store and then entered again.
    void leaveAndComeBack() {
        tapNode(play());
        frames(2);
        AEStoreMenu* store = screen<AEStoreMenu>();
        ASSERT_NE(store, nullptr);
        store->btnOnBack(nullptr);
        frames(2);
        menu = screen<GameMenu>();
        ASSERT_NE(menu, nullptr);
    }

    // Leaves the process-wide sound switch as the next test expects it.
    void TearDown() override {
        if (menu && screen<GameMenu>() == menu && shows(menu->soundNormalSprite, "sound_mute.png")) {
            menu->onSound(nullptr);
        }
        ScreenTestEnv::TearDown();
    }

    static BannerView* bannerOnScreen() { return screen<BannerView>(); }

    GameMenu* menu = nullptr;
};

TEST_F(GameMenuTest, BackgroundAndScaleFollowTheScreen) {
    struct Case {
        int width, height;
        bool small, tablet;
        const char* background;
        float scale;
    };
    const Case cases[] = {
        {960, 640, true, false, "mainMenuBackground.png", 1.0f},
        {1024, 768, false, true, "mainMenuBackground-ipad.png", 1.0f},
        {1136, 640, false, false, "mainMenuBackground_iphone5.png", 1.0f},
        {480, 320, true, false, "mainMenuBackground.png", 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        setDeviceClass(c.small, c.tablet, false);
        openMenu(c.width, c.height);
        EXPECT_FLOAT_EQ(menu->menuScale, c.scale);
        wick::WKSprite* background = dynamic_cast<wick::WKSprite*>(menu->getChildren()->objectAtIndex(0));
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->getTexture(), wick::WKTextureCache::sharedTextureCache()->textureForKey(c.background));
        EXPECT_FLOAT_EQ(background->getScale(), c.scale);
        EXPECT_FLOAT_EQ(play()->getScale(), c.scale);
        EXPECT_FLOAT_EQ(settings()->getScale(), c.scale);
        // The reference layout stretched to the window.
        EXPECT_FLOAT_EQ(play()->getPositionX(), layout(405, 250).x);
        EXPECT_FLOAT_EQ(play()->getPositionY(), layout(405, 250).y);
        runner.reset();
    }
}

TEST_F(GameMenuTest, SettingsPanelOpensToTheWindowAndClosesToNothing) {
    setDeviceClass(false, true, false);
    openMenu(1024, 768);
    wick::WKMenuItemSprite* panelButtons[] = {menu->twitterItem, menu->facebookItem, menu->soundItem,
                                              menu->highScoreItem, menu->fullscreenItem};
    for (wick::WKMenuItemSprite* button : panelButtons) {
        EXPECT_EQ(button->getScale(), 0.0f);
    }
    // Closed, the panel's buttons cannot be touched where they lie.
    tapAt(layout(850, 250).x, layout(850, 250).y);
    tapAt(layout(850, 430).x, layout(850, 430).y);
    tapAt(layout(690, 450).x, layout(690, 450).y);
    EXPECT_EQ(audio.count("playEffect MainMenuselect.mp3"), 0);
    EXPECT_TRUE(HostURLOpener::requests().empty());

    tapNode(settings());
    EXPECT_TRUE(menu->isSettingsOpen);
    frames(32);
    EXPECT_FLOAT_EQ(menu->settingsBackground->getScale(), 768.0f / 640.0f);
    for (wick::WKMenuItemSprite* button : panelButtons) {
        EXPECT_FLOAT_EQ(button->getScale(), menu->menuScale);
    }
    tapNode(menu->twitterItem);
    EXPECT_EQ(HostURLOpener::requests(), std::vector<std::string>{"https://twitter.example.org/tumblewick"});

    tapNode(settings());
    // A tap while it closes starts a new scale from where it stands.
    frames(10);
    const float halfway = menu->twitterItem->getScale();
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 1.0f);
    tapNode(settings());
    frames(32);
    EXPECT_FLOAT_EQ(menu->twitterItem->getScale(), 1.0f);
    tapNode(settings());
    frames(32);
    EXPECT_FALSE(menu->isSettingsOpen);
    EXPECT_EQ(menu->settingsBackground->getScale(), 0.0f);
    for (wick::WKMenuItemSprite* button : panelButtons) {
        EXPECT_EQ(button->getScale(), 0.0f);
    }
}

TEST_F(GameMenuTest, EachButtonClicksThenDoesItsJob) {
    openMenu();
    tapNode(settings());
    frames(32);
    audio.calls.clear();
    struct Case {
        int item;
        const char* url;
    };
    const Case cases[] = {
        {1, "https://example.org/more"},
        {2, "https://store.example.org/tumblewick"},
        {3, "https://twitter.example.org/tumblewick"},
        {4, "https://facebook.example.org/tumblewick"},
    };
    for (const Case& c : cases) {
        HostURLOpener::clearRequests();
        const size_t before = audio.calls.size();
        tapNode(item(c.item));
        EXPECT_EQ(HostURLOpener::requests(), std::vector<std::string>{c.url}) << c.item;
        ASSERT_GT(audio.calls.size(), before);
        EXPECT_EQ(audio.calls[before], "playEffect MainMenuselect.mp3");
    }
}

// The panel's full-screen button asks the view for full screen from the
// tap (held sideways where a browser can lock it): on the desktop the
// window's full screen, headless the 1920 x 1080 desktop.
TEST_F(GameMenuTest, FullScreenButtonTakesTheScreenFromTheTap) {
    openMenu();
    tapNode(settings());
    frames(32);
    audio.calls.clear();
    tapAt(layout(690, 450).x, layout(690, 450).y);
    frames(2);
    const wick::WKSize frame = wick::WKDirector::sharedDirector()->getOpenGLView()->getFrameSize();
    EXPECT_EQ(frame.width, 1920.0f);
    EXPECT_EQ(frame.height, 1080.0f);
    EXPECT_EQ(audio.count("playEffect MainMenuselect.mp3"), 1);
}

TEST_F(GameMenuTest, MutedSoundOutlastsTheMenuAndUnmutingRestartsTheTheme) {
    openMenu();
    tapNode(settings());
    frames(32);
    EXPECT_TRUE(shows(menu->soundNormalSprite, "sound.png"));
    tapNode(menu->soundItem);
    EXPECT_TRUE(shows(menu->soundNormalSprite, "sound_mute.png"));
    EXPECT_TRUE(shows(menu->soundSelectedSprite, "sound.png"));
    // The click is heard before the sound goes.
    EXPECT_EQ(audio.count("playEffect MainMenuselect.mp3"), 2);
    wick::AudioEngine* engine = wick::AudioEngine::sharedEngine();
    EXPECT_EQ(engine->backgroundMusicVolume(), 0.0f);
    EXPECT_EQ(engine->effectsVolume(), 0.0f);

    leaveAndComeBack();
    EXPECT_TRUE(shows(menu->soundNormalSprite, "sound_mute.png"));
    EXPECT_EQ(engine->backgroundMusicVolume(), 0.0f);
    EXPECT_EQ(engine->effectsVolume(), 0.0f);

    GameAudio::stopBackgroundMusic();
    audio.calls.clear();
    menu->onSound(nullptr);
    EXPECT_TRUE(shows(menu->soundNormalSprite, "sound.png"));
    EXPECT_EQ(engine->backgroundMusicVolume(), 1.0f);
    EXPECT_EQ(engine->effectsVolume(), 1.0f);
    EXPECT_EQ(audio.count("playBackgroundMusic Main Menu Theme.mp3"), 1);
    EXPECT_TRUE(GameAudio::isBackgroundMusicPlaying());
    // With the theme playing, unmuting does not start it again.
    menu->onSound(nullptr);
    menu->onSound(nullptr);
    EXPECT_EQ(audio.count("playBackgroundMusic Main Menu Theme.mp3"), 1);
}

TEST_F(GameMenuTest, ThemeLoopsAndTheFirstLaunchIsWrittenOnce) {
    openMenu();
    EXPECT_EQ(audio.count("preloadBackgroundMusic Main Menu Theme.mp3"), 1);
    EXPECT_EQ(audio.count("playBackgroundMusic Main Menu Theme.mp3"), 1);
    EXPECT_TRUE(savedValues().at("isFirstLaunch").boolean);
    EXPECT_TRUE(GameAudio::isBackgroundMusicPlaying());
    runner.reset();
    struct stat before;
    ASSERT_EQ(stat(data.file(wick::WKUserDefault::kStoreFileName).c_str(), &before), 0);

    // A later launch.
    reopenSavedGame();
    openMenu();
    EXPECT_EQ(audio.count("preloadBackgroundMusic Main Menu Theme.mp3"), 0);
    EXPECT_EQ(audio.count("playBackgroundMusic Main Menu Theme.mp3"), 1);
    struct stat after;
    ASSERT_EQ(stat(data.file(wick::WKUserDefault::kStoreFileName).c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(GameMenuTest, SecondTapOnPlayBeforeTheSwitchStartsNothingMore) {
    openMenu();
    const wick::WKSize size = play()->getContentSize();
    const wick::WKPoint centre = play()->convertToWorldSpace(wick::WKPoint(size.width / 2, size.height / 2));
    const float fx = centre.x / winSize().width, fy = 1.0f - centre.y / winSize().height;
    runner->push(runner->touch(wick::kHostTouchBegan, 0, fx, fy));
    runner->push(runner->touch(wick::kHostTouchEnded, 0, fx, fy));
    runner->push(runner->touch(wick::kHostTouchBegan, 1, fx, fy));
    runner->push(runner->touch(wick::kHostTouchEnded, 1, fx, fy));
    frames(3);
    EXPECT_NE(screen<AEStoreMenu>(), nullptr);
    // Both taps clicked; one store was made.
    EXPECT_EQ(audio.count("playEffect MainMenuselect.mp3"), 2);
    EXPECT_EQ(audio.count("preloadEffect upgrade.mp3"), 1);
}

TEST_F(GameMenuTest, BannerStaysHiddenOnTheMenuAndGoesWhenItIsLeft) {
    PlatformServices* services = PlatformServices::getInstance();
    openMenu();
    EXPECT_EQ(bannerOnScreen(), nullptr);
    // A banner put up while the menu shows goes when the menu is left.
    services->showBanner();
    frames(1);
    ASSERT_NE(bannerOnScreen(), nullptr);
    tapNode(play());
    frames(2);
    ASSERT_NE(screen<AEStoreMenu>(), nullptr);
    EXPECT_EQ(bannerOnScreen(), nullptr);
    // And one up when a menu is made is gone at once.
    services->showBanner();
    screen<AEStoreMenu>()->btnOnBack(nullptr);
    EXPECT_EQ(bannerOnScreen(), nullptr);
    frames(2);
    EXPECT_EQ(bannerOnScreen(), nullptr);
}

TEST_F(GameMenuTest, LeavingReleasesTheButtonFrames) {
    openMenu();
    ASSERT_NE(wick::WKSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("setting.png"), nullptr);
    tapNode(play());
    frames(2);
    EXPECT_EQ(wick::WKSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("setting.png"), nullptr);
}

}  // namespace
