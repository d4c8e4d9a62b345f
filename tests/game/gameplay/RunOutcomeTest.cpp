/*
 * Drives a run on a 960 by 640 screen through its milestones, its end and its restart, and checks
 * what the game reports, stores, draws and resets. The fixture starts a run, stops its timers and
 * plays two ticks; a test then sets counters such as distance or kills by hand and moves time on
 * with ticks or frames. Results are read back through shared objects: the game service for
 * achievements and scores, the game manager and user defaults for stored values, and the HUD layer
 * for the game-over screen. That screen appears only after the dying sequence has played, so
 * dieAndWait must come before the helpers that read its texts and menu.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/labels/WKLabelBMFont.h"
#include "engine/nodes/WKCamera2D.h"
#include "engine/nodes/WKMenu.h"
#include "engine/nodes/WKParallaxLayer.h"
#include "engine/nodes/WKMenuItemImage.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "engine/textures/WKTextureCache.h"
#include "game/core/GameRandom.h"
#include "game/gameplay/AchievementTable.h"
#include "tests/game/gameplay/RunTestEnv.h"

using namespace gameplay;

namespace {

// Expected positions below are worked out from this size: the game-over buttons at 0.4375 of the
// height sit at 280, and the outer two at 240 and 720 across.
const int kWidth = 960;
const int kHeight = 640;

class RunOutcomeTest : public RunTestEnv {
protected:
    void SetUp() override {
        // A failed ASSERT inside a called function leaves only that function. The macro makes
        // SetUp return as well, so that no step works on a run that did not start.
        ASSERT_NO_FATAL_FAILURE(RunTestEnv::SetUp());
        ASSERT_NO_FATAL_FAILURE(startRun(kWidth, kHeight));
        stopTimers();
        ticks(2);
    }

    // The names keep the order in which the service lists them, and the tests compare whole
    // vectors, so the order of unlocking is checked as well as the set.
    static std::vector<std::string> reportedAchievements() {
        std::vector<std::string> names;
        for (const HostGameService::Achievement& a : HostGameService::shared()->completedAchievements()) {
            names.push_back(a.identifier);
        }
        return names;
    }

    // A flag that was never stored reads as false, the same as one stored as false.
    static bool storedFlag(const char* identifier) {
        return wick::WKUserDefault::sharedUserDefault()->getBoolForKey(identifier, false);
    }

    // Looked up by tag at each call, not kept, because a retry takes the screen away and a later
    // death builds another. Null while no screen is shown.
    wick::WKNode* gameOver() { return hudLayer->getChildByTag(kGameOverTag); }

    // The sprite of the game-over screen that shows the image, if any.
    wick::WKSprite* gameOverSprite(const char* image) {
        // The sprite is recognised by its texture: the one the cache holds under the image's name
        // must be the very object the sprite draws. An image that is not in the cache gives a null
        // texture, the loop is then skipped, and the answer is null as for a screen without that
        // sprite.
        wick::WKTexture2D* texture = wick::WKTextureCache::sharedTextureCache()->textureForKey(image);
        wick::WKArray* children = gameOver() ? gameOver()->getChildren() : nullptr;
        for (unsigned int i = 0; texture && children && i < children->count(); ++i) {
            wick::WKSprite* sprite = dynamic_cast<wick::WKSprite*>(children->objectAtIndex(i));
            if (sprite && sprite->getTexture() == texture) {
                return sprite;
            }
        }
        return nullptr;
    }

    // Texts come in the order of the screen's children: shells, score, distance. The screen must
    // be up, since its children are read straight away.
    std::vector<std::string> gameOverTexts() {
        std::vector<std::string> texts;
        wick::WKArray* children = gameOver()->getChildren();
        for (unsigned int i = 0; i < children->count(); ++i) {
            // The cast gives null for a child that is not a bitmap label, so sprites and the menu
            // are passed over.
            if (wick::WKLabelBMFont* label = dynamic_cast<wick::WKLabelBMFont*>(children->objectAtIndex(i))) {
                texts.push_back(label->getString());
            }
        }
        return texts;
    }

    // Gives the first menu among the screen's children, or null if there is none; like
    // gameOverTexts it needs the screen to be up.
    wick::WKMenu* gameOverMenu() {
        wick::WKArray* children = gameOver()->getChildren();
        for (unsigned int i = 0; i < children->count(); ++i) {
            if (wick::WKMenu* menu = dynamic_cast<wick::WKMenu*>(children->objectAtIndex(i))) {
                return menu;
            }
        }
        return nullptr;
    }

    // The death sequence played out to the game-over screen.
    void dieAndWait() {
        run->heroDied();
        // One second of dying at 60 frames a second is 60 frames; the 5 more leave room for the
        // step that puts the screen up after the sequence.
        frames(static_cast<int>(runres::kDyingSeconds * 60) + 5);
        // This ASSERT ends only the helper, so callers wrap dieAndWait in ASSERT_NO_FATAL_FAILURE
        // before they use the screen.
        ASSERT_NE(gameOver(), nullptr);
    }

    // A second process's reading of an integer in the defaults file.
    static int savedInteger(const char* key) {
        int fds[2];
        if (pipe(fds) != 0) {
            return -1;
        }
        // The child starts with a copy of this process's memory and sends its answer back through
        // the pipe.
        pid_t pid = fork();
        if (pid == 0) {
            // The copied memory includes the defaults object with its values. Dropping it makes
            // the next call build a new one from the file, so a value that was set but never saved
            // is not taken for a saved one.
            wick::WKUserDefault::purgeSharedUserDefault();
            // A missing key reads as -1, the same answer as a failed pipe or read; the tests
            // expect values of zero or more, so both show up as a mismatch.
            const int value = wick::WKUserDefault::sharedUserDefault()->getIntegerForKey(key, -1);
            const ssize_t written = write(fds[1], &value, sizeof(value));
            // _exit skips the exit handlers and the flushing of buffered output, which the child
            // shares as copies with the test program; a plain exit could print buffered text
            // twice.
            _exit(written == sizeof(value) ? 0 : 1);
        }
        int value = -1;
        // The read waits for the child's value, and waitpid then collects the finished child so
        // that it does not stay behind as a zombie.
        const ssize_t got = read(fds[0], &value, sizeof(value));
        waitpid(pid, nullptr, 0);
        close(fds[0]);
        close(fds[1]);
        // A failed read returns -1, which turns into a huge unsigned number in this comparison and
        // so never equals the size of an int.
        return got == sizeof(value) ? value : -1;
    }
};

TEST_F(RunOutcomeTest, TwoHundredFiftyMetresUnlockLittleRunnerOnceAndNeverInALaterRun) {
    ASSERT_NO_FATAL_FAILURE(signIn());
    run->distance = 250;
    testing::internal::CaptureStdout();
    // The check is reached through an ordinary tick here; the later calls go to checkAchievements
    // directly.
    ticks(1);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Submitting Achievement Little Runner"), std::string::npos);
    EXPECT_EQ(reportedAchievements(), std::vector<std::string>{"com.tumblewick.littlerunner"});
    EXPECT_TRUE(storedFlag("com.tumblewick.littlerunner"));
    EXPECT_EQ(requestCount("report achievement"), 1);
    // The next ticks at 250 and a later run reaching 250 report nothing.
    run->checkAchievements();
    run->restartGame();
    run->distance = 250;
    run->checkAchievements();
    // Still the one request from the first tick: neither the repeated check at 250 nor the
    // restarted run added another.
    EXPECT_EQ(requestCount("report achievement"), 1);
}

TEST_F(RunOutcomeTest, ARunOfNineteenNinetyNineMetresUnlocksUpToHalfMarathon) {
    ASSERT_NO_FATAL_FAILURE(signIn());
    // The distance goes up metre by metre because a jump passes lower marks by: the next test goes
    // straight to 500 and gets Sprinter without Little Runner or Runner.
    for (int32_t metres = 0; metres <= 1999; ++metres) {
        run->distance = metres;
        run->checkAchievements();
    }
    const std::vector<std::string> expected = {"com.tumblewick.littlerunner", "com.tumblewick.runner",
                                               "com.tumblewick.sprinter", "com.tumblewick.halfmarathon"};
    EXPECT_EQ(reportedAchievements(), expected);
    // Two thousand checks send four reports, so staying past a mark does not send it again.
    EXPECT_EQ(requestCount("report achievement"), 4);
    EXPECT_FALSE(storedFlag("com.tumblewick.marathon"));
}

TEST_F(RunOutcomeTest, EachCounterUnlocksAtMostOneAchievementPerTick) {
    ASSERT_NO_FATAL_FAILURE(signIn());
    run->distance = 500;
    run->kills = 3;
    jewelsCollected = 15;
    testing::internal::CaptureStdout();
    run->checkAchievements();
    const std::string log = testing::internal::GetCapturedStdout();
    // One name for each counter, in the order distance, kills, jewels. At 500 metres the distance
    // gives Sprinter alone, though 250 would have given Little Runner.
    const std::vector<std::string> expected = {"com.tumblewick.sprinter", "com.tumblewick.lowlife",
                                               "com.tumblewick.collector"};
    EXPECT_EQ(reportedAchievements(), expected);
    // The collector has no log text.
    EXPECT_NE(log.find("Submitting Achivement Sprinter"), std::string::npos);
    EXPECT_NE(log.find("Submitting Achivement LowLife"), std::string::npos);
    EXPECT_EQ(log.find("Collector"), std::string::npos);
    // The stored flags are sent again when a run is set up.
    ASSERT_NO_FATAL_FAILURE(startRun(kWidth, kHeight));
    // Three reports came from the check above and three more from setting up the new run, which
    // makes 6.
    EXPECT_EQ(requestCount("report achievement"), 6);
}

// The view rises once the hero is above the middle band (360 of 640) by the
// hero's height over the band's edge, up to the highest band (300), comes
// down once the hero falls 80 below the view's centre, and never below the
// ground; the HUD and the background stay.
TEST_F(RunOutcomeTest, TheCameraFollowsAHighHeroThroughTheBands) {
    wick::WKCamera2D* camera = run->getCamera();
    ASSERT_NE(camera, nullptr);
    const struct {
        float y;
        float lift;  // the camera above the screen's centre
    } steps[] = {
        {300.0f, 0.0f}, {650.0f, 290.0f}, {400.0f, 160.0f}, {200.0f, 0.0f}, {500.0f, 140.0f}, {900.0f, 300.0f},
    };
    // Each step starts from where the last one left the view, so the order matters. At 650 the
    // lift is 650 - 360 = 290. Falling to 400 puts the centre 80 above the hero, at 480, which is
    // a lift of 160; coming from the ground, 400 would give only 40. At 200 the centre would be
    // 280, under the ground view's 320, so the lift is 0. At 900 the 540 is cut to 300.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.y);
        placeHero(heroSprite()->getPositionX(), step.y);
        // Ninety frames let the view come to rest; the comparison below is exact, so a view still
        // gliding towards its place would fail.
        frames(90);
        EXPECT_EQ(camera->getPosition().y - 0.5f * kHeight, step.lift);
        EXPECT_EQ(camera->getPosition().x, 0.5f * kWidth);
        EXPECT_TRUE(pointIs(hudLayer->getPosition(), 0.0f, 0.0f));
        EXPECT_EQ(backgroundLayer->nodeToParentTransform().ty, 0.0f);
    }
    // Half a second brings the view most of a band's way.
    placeHero(heroSprite()->getPositionX(), 200.0f);
    frames(30);
    // The view starts 300 up, so after 30 frames less than 15 points of lift may be left.
    EXPECT_LT(camera->getPosition().y - 0.5f * kHeight, 0.05f * 300.0f);
    // The restart puts the view back at once.
    placeHero(heroSprite()->getPositionX(), 900.0f);
    frames(90);
    run->restartGame();
    // No frame is played between the restart and this check, so a view that glided back would
    // still be up and fail here.
    EXPECT_TRUE(pointIs(camera->getPosition(), 0.5f * kWidth, 0.5f * kHeight));
    EXPECT_EQ(camera->getFollowed(), heroSprite());
}

// An enemy's hit shakes the view, the same way for the same seed; a fall
// does not.
TEST_F(RunOutcomeTest, AHitShakesTheViewFromTheRunsSeed) {
    // Starts a run of its own, kills the hero with the given cause and returns the sideways shake
    // of the next ten frames, one value a frame.
    const auto shakeOfADeath = [this](int32_t cause) -> std::vector<float> {
        startRun(kWidth, kHeight);
        // The lambda returns a value, and the ASSERT macros work only in functions returning void,
        // so a failed start is asked for by hand and answered with an empty list.
        if (HasFatalFailure()) {
            return {};
        }
        stopTimers();
        run->deathCause = cause;
        run->heroDied();
        std::vector<float> offsets;
        for (int i = 0; i < 10; ++i) {
            frames(1);
            offsets.push_back(run->getCamera()->getShakeOffset().x);
        }
        return offsets;
    };
    // Seeding comes before the lambda starts its run, so the numbers drawn during the set-up are
    // repeated too and both shakes begin at the same place in the sequence.
    GameRandom::seed(11);
    const std::vector<float> first = shakeOfADeath(4);
    GameRandom::seed(11);
    EXPECT_EQ(shakeOfADeath(4), first);
    // Without this, two lists of zeros would pass as the same shake.
    EXPECT_NE(first, std::vector<float>(10, 0.0f));
    EXPECT_EQ(shakeOfADeath(0), std::vector<float>(10, 0.0f));
    frames(30);
    EXPECT_FALSE(run->getCamera()->isShaking());
}

TEST_F(RunOutcomeTest, TheDeathSequenceSinksTheHeroAndBanksTheShells) {
    const struct {
        int32_t cause;
        bool crash;
    } causes[] = {{0, true}, {4, false}, {5, false}, {6, false}};
    for (const auto& c : causes) {
        SCOPED_TRACE(c.cause);
        ASSERT_NO_FATAL_FAILURE(startRun(kWidth, kHeight));
        stopTimers();
        ticks(2);
        // Recording starts anew for each cause; the counts of 1 below would otherwise grow from
        // pass to pass.
        recordAudio();
        // Read again in each pass because the count goes on through the loop. The expected games +
        // 1 holds only for counts below 4, since a death at 4 brings the count to 0, as the
        // fifth-death test shows.
        const int32_t games = AEGameManager::sharedManager()->gamesPlayed;
        run->deathCause = c.cause;
        run->shellsCollected = 7;
        run->distance = 3;
        // Kept from before the death: the record mark must stand here, and the sinking is measured
        // from here.
        const wick::WKPoint at = heroSprite()->getPosition();
        run->heroDied();
        EXPECT_EQ(AEGameManager::sharedManager()->gamesPlayed, games + 1);
        // Checked before any frame is played, so heroDied itself must have written the new count
        // to the file.
        EXPECT_EQ(savedInteger("gamesPlayed"), games + 1);
        EXPECT_FALSE(run->isGameRunning);
        EXPECT_EQ(hero()->state, kHeroDying);
        EXPECT_EQ(hero()->powerUp, kPowerUpDead);
        EXPECT_EQ(run->runSpeed, 0.0f);
        EXPECT_EQ(audio.count("playEffect hobbit dying.mp3"), 1);
        EXPECT_EQ(audio.count("playEffect crash 2.mp3"), c.crash ? 1 : 0);
        // A first run's distance is a record: the mark stands where he fell.
        EXPECT_EQ(run->recordMark->getOpacity(), 255);
        EXPECT_TRUE(pointIs(run->recordMark->getPosition(), at.x, at.y));
        // Taken after heroDied and before the frames: the 7 shells are banked while the sequence
        // plays or at its end, not by the call itself.
        const int32_t shells = AEGameManager::sharedManager()->getShells();
        frames(static_cast<int>(runres::kDyingSeconds * 60) + 5);
        // The hero sinks 150 points a second, so one second of dying puts him 150 below where he
        // died, at the same place across.
        EXPECT_TRUE(pointIs(heroSprite()->getPosition(), at.x, at.y - 150.0f * runres::kDyingSeconds));
        ASSERT_NE(gameOver(), nullptr);
        EXPECT_EQ(gameOver()->getZOrder(), 1000);
        EXPECT_EQ(AEGameManager::sharedManager()->getShells(), shells + 7);
        EXPECT_EQ(audio.count("stopAllEffects"), 1);
        runner.reset();
    }
}

TEST_F(RunOutcomeTest, TheGameOverScreenShowsTheShellsTheScoreAndTheDistance) {
    ASSERT_NO_FATAL_FAILURE(signIn());
    // A record of 40 keeps the 12 metres of this run from counting as one, so no mark, badge or
    // leaderboard entry may appear.
    wick::WKUserDefault::sharedUserDefault()->setIntegerForKey("RecordDistance", 40);
    run->shellsCollected = 6;
    run->distance = 12;
    ASSERT_NO_FATAL_FAILURE(dieAndWait());
    const std::vector<std::string> texts = gameOverTexts();
    // The score is the distance plus five for each shell: 12 + 6 * 5 = 42.
    EXPECT_EQ(texts, (std::vector<std::string>{"x6", "42", "12"}));
    EXPECT_EQ(run->recordMark->getOpacity(), 0);
    EXPECT_EQ(gameOverSprite("NewHighscore.png"), nullptr);
    EXPECT_TRUE(HostGameService::shared()->weekScores("com.tumblewick.leaderboard.miles").empty());
    EXPECT_EQ(AEGameManager::sharedManager()->getRecordDistance(), 40);
    // With neither device flag set the background is this image, the same choice as the last case
    // of the device class test.
    ASSERT_NE(gameOverSprite("FinishScreen_iphone5.png"), nullptr);

    // Five buttons at 7/16 of the height, a quarter to three quarters across;
    // retry (in the middle) first, where the keys' focus starts.
    wick::WKMenu* menu = gameOverMenu();
    ASSERT_NE(menu, nullptr);
    // Fatal, because the loop below indexes five children and casts each to an image item; a menu
    // item of another kind would need its own handling there.
    ASSERT_EQ(menu->getChildrenCount(), 5u);
    // Listed in the menu's child order, not from left to right: 480, then 240, 360, 600 and 720
    // across.
    const float xs[] = {0.5f, 0.25f, 0.375f, 0.625f, 0.75f};
    const int pressed[] = {155, 155, 255, 100, 100};
    for (unsigned int i = 0; i < 5; ++i) {
        wick::WKMenuItemImage* item = static_cast<wick::WKMenuItemImage*>(menu->getChildren()->objectAtIndex(i));
        EXPECT_TRUE(pointIs(item->getPosition(), kWidth * xs[i], kHeight * 0.4375f));
        EXPECT_EQ(static_cast<wick::WKSprite*>(item->getSelectedImage())->getOpacity(), pressed[i]);
    }
}

TEST_F(RunOutcomeTest, ADeathAtExactlyTheRecordShowsTheBadgeAndReportsTheDistanceOnly) {
    ASSERT_NO_FATAL_FAILURE(signIn());
    // The run's distance equals the stored record, which settles the edge: reaching a record
    // counts as setting one.
    wick::WKUserDefault::sharedUserDefault()->setIntegerForKey("RecordDistance", 12);
    run->shellsCollected = 3;
    run->distance = 12;
    ASSERT_NO_FATAL_FAILURE(dieAndWait());
    EXPECT_EQ(run->recordMark->getOpacity(), 255);
    EXPECT_NE(gameOverSprite("NewHighscore.png"), nullptr);
    const std::vector<HostGameService::Score> scores =
        HostGameService::shared()->weekScores("com.tumblewick.leaderboard.miles");
    // Fatal, because the next line reads the first entry.
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0].value, 12);
    // The screen shows 12 + 3 * 5 = 27, while the one value sent to the leaderboard above is the
    // bare distance 12.
    EXPECT_EQ(gameOverTexts()[1], "27");
    EXPECT_EQ(savedInteger("RecordDistance"), 12);
}

TEST_F(RunOutcomeTest, TheFifthDeathBringsTheGameCountBackToZero) {
    wick::WKUserDefault::sharedUserDefault()->setIntegerForKey("gamesPlayed", 3);
    // The manager holds the count in a field of its own, so init is needed for it to take up the
    // stored 3. The two deaths then give 4 and 0.
    AEGameManager::sharedManager()->init();
    ASSERT_NO_FATAL_FAILURE(dieAndWait());
    EXPECT_EQ(AEGameManager::sharedManager()->gamesPlayed, 4);
    run->restartGame();
    ASSERT_NO_FATAL_FAILURE(dieAndWait());
    EXPECT_EQ(AEGameManager::sharedManager()->gamesPlayed, 0);
    EXPECT_EQ(savedInteger("gamesPlayed"), 0);
}

// The two device flags and the background image expected for them; both false stands for the
// remaining class.
struct FinishCase {
    bool tablet;
    bool smallPhone;
    const char* image;
};

TEST_F(RunOutcomeTest, TheGameOverBackgroundFollowsTheDeviceClass) {
    const FinishCase cases[] = {
        {false, true, "FinishScreen.png"}, {true, false, "FinishScreen-ipad.png"},
        {false, false, "FinishScreen_iphone5.png"}};
    for (const FinishCase& c : cases) {
        SCOPED_TRACE(c.image);
        // The flags live in the shared manager and outlast the pass; the last case leaves both
        // false.
        AEGameManager::sharedManager()->isTablet = c.tablet;
        AEGameManager::sharedManager()->isSmallPhone = c.smallPhone;
        run->showGameOverScreen();
        EXPECT_NE(gameOverSprite(c.image), nullptr);
        // The screen is found by its tag, so the old one must be gone before the next pass looks
        // for its own.
        run->removeGameOverScreen();
        EXPECT_EQ(gameOver(), nullptr);
    }
}

TEST_F(RunOutcomeTest, ARestartCountsDownFiftyOneToSeventyPlatformsToTheFirstJewel) {
    // The countdown is 51 plus the draw's remainder by 20: 0 gives 51, 19 gives 70, and 20 wraps
    // round to 51.
    const struct {
        uint32_t draw;
        int32_t countdown;
    } cases[] = {{0, 51}, {19, 70}, {20, 51}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        // The restart's first draw is the countdown; the rows draw after it.
        uint32_t calls = 0;
        // The first call hands out the chosen draw. Later calls multiply the running count by a
        // large odd number, wrapping at 32 bits, which gives varied values that are the same in
        // each pass.
        GameRandom::setSource([&]() -> uint32_t { return calls++ == 0 ? c.draw : calls * 2654435761u; });
        run->restartGame();
        // The lambda refers to calls and c, which end with this pass, so it must be taken out
        // before the loop goes on.
        GameRandom::setSource(GameRandom::Source());
        EXPECT_EQ(run->platformsToNextJewel, c.countdown);
        EXPECT_EQ(run->platformsSinceJewel, 0);
    }
}

TEST_F(RunOutcomeTest, ARetryFromThePauseBanksNothingAndClearsTheHeldThrust) {
    ASSERT_NO_FATAL_FAILURE(signIn());
    run->shellsCollected = 20;
    run->distance = 50;
    run->kills = 2;
    // No release is ever sent, so the finger stays down through the pause and the retry; that is
    // what the last checks depend on.
    run->tapDownAt(wick::WKPoint());
    ASSERT_TRUE(run->isThrusting);
    run->togglePause(nullptr);
    ASSERT_TRUE(run->isPaused);
    run->onRetry(nullptr);
    EXPECT_FALSE(run->isPaused);
    EXPECT_TRUE(run->isGameRunning);
    EXPECT_FALSE(run->isThrusting);
    EXPECT_EQ(run->distance, 0);
    EXPECT_EQ(run->kills, 0);
    EXPECT_EQ(run->jumpCount, 0);
    EXPECT_EQ(run->shellsCollected, 0);
    // The labels are read before any frame is played, so the retry itself must have rewritten
    // them.
    EXPECT_EQ(std::string(run->shellsLabel->getString()), "Shells 0");
    EXPECT_EQ(std::string(run->distanceLabel->getString()), "0 m");
    EXPECT_EQ(AEGameManager::sharedManager()->getShells(), 0);
    EXPECT_EQ(AEGameManager::sharedManager()->getRecordDistance(), 0);
    // Counts cannot be negative, so a sum of 0 means that neither kind of score request was sent.
    EXPECT_EQ(requestCount("report scores 1") + requestCount("report score"), 0);
    EXPECT_EQ(gameOver(), nullptr);
    // The finger still held lifts the new hero no more: he stands.
    ticks(30);
    EXPECT_FLOAT_EQ(heroSprite()->getPositionY(), run->groundHeight);
    EXPECT_EQ(hero()->state, kHeroWalking);
}

TEST_F(RunOutcomeTest, AfterARetryTheDecorationsStandInFrontOfTheGround) {
    ASSERT_NO_FATAL_FAILURE(dieAndWait());
    run->onRetry(nullptr);
    EXPECT_EQ(run->decorationBatch->getChildrenCount(), 10u);
    for (unsigned int i = 0; i < run->decorations->count(); ++i) {
        wick::WKNode* decoration = static_cast<wick::WKNode*>(run->decorations->objectAtIndex(i));
        EXPECT_EQ(decoration->getParent(), run->decorationBatch);
        EXPECT_EQ(decoration->getZOrder(), 7);
    }
    // The tree stands 12 points into the ground's top edge: its base is
    // drawn over the ground.
    wick::WKSprite* tree = static_cast<wick::WKSprite*>(run->decorations->objectAtIndex(0));
    const wick::WKPoint base = tree->getPosition();
    // groundHeight is the height of the standing hero's position, as the retry test shows. Half
    // his height down from it and 5 points up again is the ground's top edge.
    const float groundTop = run->groundHeight - run->heroHeight / 2.0f + 5.0f;
    // The sampled row lies halfway between the tree's base and the ground's top. An overlap of
    // more than 6 points keeps it over 3 points from either edge, so rounding cannot move it out.
    ASSERT_GT(groundTop, base.y + 6.0f);
    frames(1);
    const std::vector<uint8_t>& pixels = runner->lastFrame();
    // The tree's frame is 80 wide, so 40 across from its position is well inside it.
    const int x = static_cast<int>(base.x) + 40;
    const int y = static_cast<int>((base.y + groundTop) / 2.0f);
    // Four bytes a pixel, one pixel a point, with y used as the row unchanged, so the rows count
    // upwards from the bottom.
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
    // Packed as red, green, blue, alpha from the top byte down, the layout of the colour constants
    // in runres.
    const uint32_t colour = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    EXPECT_EQ(colour, runres::kTree);
}

}  // namespace
