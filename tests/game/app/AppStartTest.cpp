// The application's start and life: the screen classes and design sizes,
// the art every screen picks by class, the window and its view controller,
// the ad client and the rating prompt, rewarded videos, and the window's
// focus, background and foreground.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/RewardedVideoViewController.h"
#include "app/RootViewController.h"
#include "app/framework/FrameworkApplication.h"
#include "app/framework/FrameworkWindow.h"
#include "engine/labels/WKLabelBMFont.h"
#include "engine/nodes/WKMenu.h"
#include "engine/nodes/WKMenuItem.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/linux/EAGLView.h"
#include "engine/platform/linux/WKDirectorCaller.h"
#include "engine/platform/linux/WKLauncher.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "engine/textures/WKTextureCache.h"
#include "game/gameplay/GamePlayScene.h"
#include "game/screens/AEStoreMenu.h"
#include "game/screens/GameMenu.h"
#include "game/screens/GameModeSelectionScreen.h"
#include "game/services/PlatformServices.h"
#include "tests/game/app/AppTestEnv.h"

namespace {

// Looks the file up among the textures already loaded and loads nothing itself, so it is called
// after the screen that uses the art is up.
wick::WKTexture2D* textureOf(const char* file) {
    return wick::WKTextureCache::sharedTextureCache()->textureForKey(file);
}

// Returns the texture of the first child that is a sprite, in child order. This finds a screen's
// background when it comes before the other sprites. Null when the parent is null, has no children
// or has no sprite among them.
wick::WKTexture2D* firstSpriteTexture(wick::WKNode* parent) {
    wick::WKArray* children = parent ? parent->getChildren() : nullptr;
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        if (wick::WKSprite* sprite = dynamic_cast<wick::WKSprite*>(children->objectAtIndex(i))) {
            return sprite->getTexture();
        }
    }
    return nullptr;
}

using AppStartTest = AppTestEnv;

// Starts the application once per window size and visits the menu, the store, the mode selection,
// a run and its end, checking at each stop that the art belongs to the size's class.
TEST_F(AppStartTest, FrameSizesGiveTheirClassDesignSizeAndArt) {
    struct Case {
        int width, height;
        bool small, tablet, retina;
        float designW, designH;
        const char* menuBackground;
        const char* storeBackground;
        const char* runBackground;
        const char* veil;
        const char* gameOver;
    };
    // Three design sizes serve six windows. The two tablet sizes share 1024 x 768 and differ in
    // the retina flag alone; the last three windows share 1136 x 640, so an unlisted size such as
    // 1280 x 800 falls into that class.
    const Case cases[] = {
        {960, 640, true, false, false, 960, 640, "mainMenuBackground.png", "Store_480x320.png", "NewBg2048x640.png",
         "menubackground_iphone5.png", "FinishScreen.png"},
        {1024, 768, false, true, false, 1024, 768, "mainMenuBackground-ipad.png", "STORE_BG_Ipad.png",
         "NewBg2048x786.png", "menubackground.png", "FinishScreen-ipad.png"},
        {2048, 1536, false, true, true, 1024, 768, "mainMenuBackground-ipad.png", "STORE_BG_Ipad.png",
         "NewBg2048x786.png", "menubackground.png", "FinishScreen-ipad.png"},
        {1136, 640, false, false, false, 1136, 640, "mainMenuBackground_iphone5.png", "Store_1024x640.png",
         "NewBg2048x640.png", "menubackground_iphone5.png", "FinishScreen_iphone5.png"},
        {1334, 750, false, false, false, 1136, 640, "mainMenuBackground_iphone5.png", "Store_1024x640.png",
         "NewBg2048x640.png", "menubackground_iphone5.png", "FinishScreen_iphone5.png"},
        {1280, 800, false, false, false, 1136, 640, "mainMenuBackground_iphone5.png", "Store_1024x640.png",
         "NewBg2048x640.png", "menubackground_iphone5.png", "FinishScreen_iphone5.png"},
    };
    wick::WKDirector* director = wick::WKDirector::sharedDirector();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // A seed whose first draw says no keeps the rating prompt away; its alert would lie over
        // the menu and swallow the taps.
        startApp(c.width, c.height, seedWithFirstDraw(false));
        AEGameManager* manager = AEGameManager::sharedManager();
        EXPECT_EQ(manager->isSmallPhone, c.small);
        EXPECT_EQ(manager->isTablet, c.tablet);
        EXPECT_EQ(manager->isRetinaTablet, c.retina);
        // Asked for again after each start, because the previous round took its application down.
        director = wick::WKDirector::sharedDirector();
        EXPECT_EQ(director->getWinSize().width, c.designW);
        EXPECT_EQ(director->getWinSize().height, c.designH);
        // The engine's content scale factor is 1: pixels are points.
        EXPECT_EQ(director->getWinSizeInPixels().width, c.designW);
        EXPECT_FALSE(director->isDisplayStats());
        EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);

        GameMenu* menu = screen<GameMenu>();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(firstSpriteTexture(menu), textureOf(c.menuBackground));
        // The panel opens to the window's height in pixels / 640.
        menu->onSettings(nullptr);
        // 32 frames, a little over half a second, let the panel finish opening before its scale is
        // read. The tablets reach 768 / 640 = 1.2, the others 1.
        frames(32);
        EXPECT_FLOAT_EQ(menu->settingsBackground->getScale(), c.designH / 640.0f);

        director->replaceScene(AEStoreMenu::scene());
        // A replaced scene is not on screen at once; two frames pass before the new one is looked
        // up.
        frames(2);
        AEStoreMenu* store = screen<AEStoreMenu>();
        ASSERT_NE(store, nullptr);
        // The store puts the main menu's background at the bottom and its own panel above it, so
        // the first two children are checked in that order.
        wick::WKSprite* storeLayers[2] = {
            dynamic_cast<wick::WKSprite*>(store->getChildren()->objectAtIndex(0)),
            dynamic_cast<wick::WKSprite*>(store->getChildren()->objectAtIndex(1))};
        ASSERT_NE(storeLayers[0], nullptr);
        EXPECT_EQ(storeLayers[0]->getTexture(), textureOf(c.menuBackground));
        EXPECT_EQ(storeLayers[1]->getTexture(), textureOf(c.storeBackground));

        director->replaceScene(GameModeSelectionScreen::scene());
        frames(2);
        ASSERT_NE(screen<GameModeSelectionScreen>(), nullptr);
        EXPECT_EQ(firstSpriteTexture(screen<GameModeSelectionScreen>()), textureOf(c.menuBackground));

        director->replaceScene(GamePlayScene::scene());
        frames(2);
        GamePlayScene* run = screen<GamePlayScene>();
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->backgroundBatch->getTexture(), textureOf(c.runBackground));
        // The first call pauses the run and brings up the veil; the second, further down, resumes
        // it before the end screen is asked for.
        run->togglePause(nullptr);
        ASSERT_NE(run->pauseOverlay, nullptr);
        EXPECT_EQ(run->pauseOverlay->getTexture(), textureOf(c.veil));
        run->togglePause(nullptr);
        run->showGameOverScreen();
        // The end screen hangs on the shared HUD layer and not on the run itself, so it is found
        // there by its tag.
        wick::WKNode* gameOver = gameplay::hudLayer->getChildByTag(gameplay::kGameOverTag);
        ASSERT_NE(gameOver, nullptr);
        EXPECT_EQ(firstSpriteTexture(gameOver), textureOf(c.gameOver));

        // The application goes first and the runner after it, as in the other tests that start
        // more than once. Both must be gone before the next start.
        controller.reset();
        runner.reset();
    }
}

TEST_F(AppStartTest, LauncherStartUpMakesTheViewAndRunsTheFrames) {
    // Goes through the real launcher in place of startApp. Headless mode needs no window, and the
    // limit of five frames makes the loop end by itself, so launching returns.
    wick::WKLauncher launcher("tumblewick");
    launcher.options().mode = wick::WKLaunchOptions::kModeHeadless;
    launcher.options().width = 1136;
    launcher.options().height = 640;
    launcher.options().frames = 5;
    // Seeded before the application exists, because the draw for the rating prompt is made while
    // it starts.
    GameRandom::seed(seedWithFirstDraw(false));
    {
        // The inner block destroys the application before the launcher is closed, while the view
        // it uses is still there.
        AppController app(&launcher);
        EXPECT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_EQ(app.exitStatus(), 0);
        ASSERT_NE(launcher.view(), nullptr);
        EXPECT_STREQ(launcher.view()->pixelFormat(), kEAGLColorFormatRGB565);
        EXPECT_EQ(launcher.view()->depthFormat(), static_cast<unsigned int>(GL_DEPTH24_STENCIL8_OES));
        // Exactly the five frames asked for were drawn, so the loop ran inside the launch call.
        EXPECT_EQ(wick::WKDirector::sharedDirector()->getTotalFrames(), 5u);
        EXPECT_NE(screen<GameMenu>(), nullptr);
        EXPECT_EQ(app.window->rootViewController(), app.viewController);
        EXPECT_EQ(HostAdNetwork::shared()->record().front(), "start test-app");
        // Headless, links stay closed.
        EXPECT_FALSE(HostURLOpener::isOpeningAllowed());
    }
    launcher.close();
}

TEST_F(AppStartTest, WindowHoldsTheViewControllerByTheSystemVersion) {
    startApp();
    FrameworkApplication* app = FrameworkApplication::sharedApplication();
    // The running application and the test share one controller: the delegate is the object that
    // startApp made.
    EXPECT_EQ(app->delegate(), controller.get());
    EXPECT_TRUE(app->isStatusBarHidden());
    ASSERT_NE(controller->window, nullptr);
    EXPECT_TRUE(controller->window->isKeyWindow());
    EXPECT_TRUE(controller->window->isVisible());
    EXPECT_EQ(controller->window->bounds().size.width, 1136.0f);
    EXPECT_EQ(controller->window->bounds().size.height, 640.0f);
    EXPECT_EQ(controller->window->rootViewController(), controller->viewController);
    // The key window's root is the way other code reaches the view controller, so it must be the
    // same object as the window's own root.
    EXPECT_EQ(FrameworkWindow::keyRootViewController(), controller->viewController);
    EXPECT_TRUE(controller->viewController->wantsFullScreenLayout());
    EXPECT_NE(controller->viewController->view(), nullptr);
    controller.reset();
    runner.reset();

    // Below 6.0 the view is put in the window without a root.
    setenv("WICK_SYSTEM_VERSION", "5.1", 1);
    startApp();
    // Without a root in the window, the lookup through the key window has nothing to return
    // either.
    EXPECT_EQ(controller->window->rootViewController(), nullptr);
    EXPECT_EQ(FrameworkWindow::keyRootViewController(), nullptr);
    // The variable outlives the test, so it is cleared for the tests that follow in the same
    // process.
    unsetenv("WICK_SYSTEM_VERSION");
}

TEST(RootViewControllerTest, LandscapeOnlyWithTheStatusBarHidden) {
    RootViewController root;
    const int orientations[] = {RootViewController::kOrientationPortrait,
                                RootViewController::kOrientationPortraitUpsideDown,
                                RootViewController::kOrientationLandscapeRight,
                                RootViewController::kOrientationLandscapeLeft};
    // Matched by position with the list above: both portrait ways are refused and both landscape
    // ways accepted.
    const bool accepted[] = {false, false, true, true};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(root.shouldAutorotateToInterfaceOrientation(orientations[i]), accepted[i]) << orientations[i];
    }
    EXPECT_EQ(root.supportedInterfaceOrientations(), 26u);
    EXPECT_TRUE(root.shouldAutorotate());
    EXPECT_TRUE(root.prefersStatusBarHidden());
}

TEST_F(AppStartTest, AdClientStartsAndCachesAtTheFirstFrame) {
    startApp();
    const std::vector<std::string>& record = HostAdNetwork::shared()->record();
    // Stops the test before the indexing below if the record is too short. More entries may
    // follow, so the size is a lower bound.
    ASSERT_GE(record.size(), 3u);
    // The client must be started before anything is cached, so the order of the three entries is
    // part of the check.
    EXPECT_EQ(record[0], "start test-app");
    EXPECT_EQ(record[1], "cache interstitial Default");
    EXPECT_EQ(record[2], "cache rewarded video Default");
    EXPECT_NE(screen<GameMenu>(), nullptr);
}

TEST_F(AppStartTest, RatingPromptFollowsTheFirstDrawAndItsButtons) {
    // First the other outcome: with a draw that says no, the menu comes up without an alert.
    startApp(1136, 640, seedWithFirstDraw(false));
    EXPECT_EQ(FrameworkAlertView::visibleAlert(), nullptr);
    controller.reset();
    runner.reset();

    const uint32_t rating = seedWithFirstDraw(true);
    // A tap on either button closes the alert, so each button gets an application of its own,
    // started from the same seed to bring the prompt back.
    for (int button = 0; button < 2; ++button) {
        SCOPED_TRACE("button " + std::to_string(button));
        // The list of requests outlives the application; cleared here, it holds this round's
        // alone.
        HostURLOpener::clearRequests();
        startApp(1136, 640, rating);
        FrameworkAlertView* alert = FrameworkAlertView::visibleAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), "Tumblewick");
        EXPECT_EQ(alert->message(), "Please give us 5 Stars if you love playing Tumblewick!");
        EXPECT_EQ(alert->numberOfButtons(), 2);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "Cancel");
        EXPECT_EQ(alert->buttonTitleAtIndex(1), "Rate Me");
        EXPECT_EQ(alert->tag(), 99);
        // Shown at the first frame, it is on the scene from the next one;
        // then it swallows the taps around it: the settings button stays.
        frames(1);
        GameMenu* menu = screen<GameMenu>();
        ASSERT_NE(menu, nullptr);
        // The settings button's place, given for a 960 x 640 layout and scaled to the window: 850
        // / 960 of 1136 is about 1006. Without the alert this tap would open the panel.
        tapAt(winSize().width * 850 / 960, winSize().height * 170 / 640);
        EXPECT_FALSE(menu->isSettingsOpen);
        EXPECT_EQ(audio.count("playEffect MainMenuselect.mp3"), 0);
        // A tap beside the buttons must not dismiss the alert either.
        ASSERT_EQ(FrameworkAlertView::visibleAlert(), alert);

        tapRect(alert->buttonRect(button));
        EXPECT_EQ(FrameworkAlertView::visibleAlert(), nullptr);
        // Button 0 is Cancel and opens nothing. Button 1 asks for the store page exactly once.
        if (button == 0) {
            EXPECT_TRUE(HostURLOpener::requests().empty());
        } else {
            EXPECT_EQ(HostURLOpener::requests(), std::vector<std::string>{"https://store.example.org/tumblewick"});
        }
        controller.reset();
        runner.reset();
    }
}

TEST_F(AppStartTest, NoVideoReadyShowsSorryAndGrantsNothing) {
    startApp(1136, 640, seedWithFirstDraw(false));
    // The video takes 2 s to load.
    PlatformServices::getInstance()->showRewardedVideo();
    // No frame has run since the start, so the video cannot have loaded and the alert must take
    // its place.
    FrameworkAlertView* alert = FrameworkAlertView::visibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Sorry");
    EXPECT_EQ(alert->message(), "No video available at this moment!! Try again later!");
    EXPECT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
    EXPECT_EQ(HostAdNetwork::shared()->playingRewardedVideo(), nullptr);
    tapRect(alert->buttonRect(0));
    EXPECT_EQ(FrameworkAlertView::visibleAlert(), nullptr);
    // About 6.7 seconds, enough for the video to finish loading. It must not start by itself later
    // and pay for the request that was turned down.
    frames(400);
    EXPECT_EQ(AEGameManager::sharedManager()->getShells(), 0);
}

TEST_F(AppStartTest, WatchedVideoPaysTheRewardAndASkippedOneNothing) {
    startApp(1136, 640, seedWithFirstDraw(false));
    // 130 frames are about 2.2 seconds, just past the 2 seconds a video takes to load.
    frames(130);
    ASSERT_TRUE(HostAdNetwork::shared()->hasRewardedVideo(AppController::kAdLocation));

    // Skipped by a tap.
    PlatformServices::getInstance()->showRewardedVideo();
    RewardedVideoViewController* video = HostAdNetwork::shared()->playingRewardedVideo();
    ASSERT_NE(video, nullptr);
    // One second of the video plays before the tap, so it is cut short well before its end.
    frames(60);
    tapAt(100, 100);
    EXPECT_EQ(HostAdNetwork::shared()->playingRewardedVideo(), nullptr);
    // The long wait serves twice: a late reward for the skipped video would show up, and the next
    // video has time to load.
    frames(400);
    EXPECT_EQ(AEGameManager::sharedManager()->getShells(), 0);

    // A new video was cached; watched to the end it pays.
    ASSERT_TRUE(HostAdNetwork::shared()->hasRewardedVideo(AppController::kAdLocation));
    PlatformServices::getInstance()->showRewardedVideo();
    video = HostAdNetwork::shared()->playingRewardedVideo();
    ASSERT_NE(video, nullptr);
    // Four seconds in, nothing has been paid and at least one second is left: the reward belongs
    // to the end, not to the start.
    frames(4 * 60);
    EXPECT_EQ(AEGameManager::sharedManager()->getShells(), 0);
    EXPECT_GE(video->secondsLeft(), 1);
    // Another 1.5 seconds carry the video past its end, and it closes without a tap.
    frames(90);
    EXPECT_EQ(HostAdNetwork::shared()->playingRewardedVideo(), nullptr);
    // Reads the stored value, so the 50 shells are known to be saved and not just counted in
    // memory.
    EXPECT_EQ(savedValues().at("CollectedShells").integer, 50);
}

TEST_F(AppStartTest, RewardCompletedAfterLeavingTheStoreShowsAtTheNextVisit) {
    startApp(1136, 640, seedWithFirstDraw(false));
    // Lets the video load first; otherwise the tap in the store would bring up the alert.
    frames(130);
    wick::WKDirector* director = wick::WKDirector::sharedDirector();
    director->replaceScene(AEStoreMenu::scene());
    frames(2);
    AEStoreMenu* store = screen<AEStoreMenu>();
    ASSERT_NE(store, nullptr);
    // The third item of the store's menu is the one that plays a video for coins, so the test
    // depends on the order of the items.
    wick::WKNode* freeCoins = dynamic_cast<wick::WKNode*>(store->menu->getChildren()->objectAtIndex(2));
    tapNode(freeCoins);
    ASSERT_NE(HostAdNetwork::shared()->playingRewardedVideo(), nullptr);
    // The store goes while the video plays.
    store->btnOnBack(nullptr);
    // After these frames the store has been left, and the store pointer must not be used again.
    // The video goes on without it.
    frames(2);
    ASSERT_NE(screen<GameMenu>(), nullptr);
    // Six seconds take the video past its end with the main menu on screen. The reward must be
    // saved although there is no store label to update.
    frames(6 * 60);
    EXPECT_EQ(savedValues().at("CollectedShells").integer, 50);
    director->replaceScene(AEStoreMenu::scene());
    frames(2);
    ASSERT_NE(screen<AEStoreMenu>(), nullptr);
    // The new store shows the saved count from the start; nobody had to tell it about the reward.
    EXPECT_STREQ(screen<AEStoreMenu>()->shellsLabel->getString(), "50");
}

TEST_F(AppStartTest, FocusLossSlowsTheFramesAndRegainRestoresThem) {
    startApp(1136, 640, seedWithFirstDraw(false));
    wick::WKDirector* director = wick::WKDirector::sharedDirector();
    wick::WKDirectorCaller* driver = wick::WKDirectorCaller::sharedDirectorCaller();
    // A pushed event waits in the runner's queue, so a frame is run before its effect is checked.
    runner->push(wick::HostEvent::simple(wick::HostEvent::kWillResignActive));
    frames(1);
    EXPECT_TRUE(director->isPaused());
    // Paused, the director asks for four frames a second. The driver counts in ticks of 1/60 s, so
    // 0.25 s becomes an interval of 15.
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.25);
    EXPECT_EQ(driver->interval(), 15);
    runner->push(wick::HostEvent::simple(wick::HostEvent::kDidBecomeActive));
    frames(1);
    EXPECT_FALSE(director->isPaused());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    // Back at 1/60 s the driver fires on every tick again.
    EXPECT_EQ(driver->interval(), 1);
}

TEST_F(AppStartTest, BackgroundStopsFramesAndMusicAndForegroundStartsThem) {
    startApp(1136, 640, seedWithFirstDraw(false));
    frames(2);
    wick::WKDirector* director = wick::WKDirector::sharedDirector();
    // The music has to be playing beforehand, or its silence in the background would prove
    // nothing.
    ASSERT_TRUE(GameAudio::isBackgroundMusicPlaying());
    runner->push(wick::HostEvent::simple(wick::HostEvent::kDidEnterBackground));
    frames(1);
    // Read after the frame that handles the event; from here on the count must stand still for 30
    // more turns of the loop.
    const unsigned int drawn = director->getTotalFrames();
    frames(30);
    EXPECT_EQ(director->getTotalFrames(), drawn);
    EXPECT_FALSE(GameAudio::isBackgroundMusicPlaying());
    // A single pause is logged, however many turns the loop makes in the background.
    EXPECT_EQ(audio.count("pauseBackgroundMusic"), 1);

    runner->push(wick::HostEvent::simple(wick::HostEvent::kWillEnterForeground));
    frames(30);
    // 30 turns must draw more than 20 frames. The margin allows for turns spent on coming back.
    EXPECT_GT(director->getTotalFrames(), drawn + 20);
    EXPECT_TRUE(GameAudio::isBackgroundMusicPlaying());
    EXPECT_EQ(audio.count("resumeBackgroundMusic"), 1);

    // Quitting ends the frame loop.
    runner->push(wick::HostEvent::simple(wick::HostEvent::kQuitRequested));
    // The loop's own return value tells it to stop: false means that there is no next frame.
    EXPECT_FALSE(runner->frame());
}

}  // namespace
