/*
 * Drives the enemy manager by hand over a small fixture layer. Scripted random draws decide which
 * enemy spawns, frame() moves the animations on, and update() moves, kills, removes and spawns
 * enemies. An enemy is held both in the manager's list and among the layer's children, so several
 * tests compare the two after a change. The recorded sounds and log lines show what a step did
 * where no state changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/sprites/WKSprite.h"
#include "game/actors/AEHero.h"
#include "game/actors/EnemyObject.h"
#include "game/gameplay/EnemiesGamePlay.h"
#include "tests/game/actors/EnemyTestEnv.h"
#include "tests/game/support/ScriptedRandom.h"

namespace {

const float kDt = 1.0f / 60.0f;

// The manager over the fixture layer of EnemyTestEnv, made as the run's
// set-up makes it, with a ground run right of the screen (310 to 410 once
// inset, surface 60) for the enemies it spawns.
class EnemiesGamePlayTest : public EnemyTestEnv {
protected:
    void SetUp() override {
        // A fatal failure in the base set-up only returns from that function, so it is checked
        // here before the layer is used.
        ASSERT_NO_FATAL_FAILURE(EnemyTestEnv::SetUp());
        // Pieces 40 wide at 300, 340 and 380 join into one run from 300 to 420, which an inset of
        // 10 at each end turns into 310 to 410.
        for (int i = 0; i < 3; ++i) {
            ground(300.0f + 40.0f * i, 40.0f);
        }
        manager = new EnemiesGamePlay();
        manager->setGameScene(layer);
        ASSERT_TRUE(manager->init());
    }

    // The manager goes first, while the layer it was given still exists.
    void TearDown() override {
        WK_SAFE_RELEASE(manager);
        EnemyTestEnv::TearDown();
    }

    EnemyObject* enemyAt(unsigned int i) { return static_cast<EnemyObject*>(manager->enemyList->objectAtIndex(i)); }

    // A spawn of the kind drawn, on the ground row.
    EnemyObject* spawn(uint32_t kindDraw) {
        // A spawn takes exactly two draws: the kind, then a second one fixed at 9 here. The check
        // on remaining() fails if either is left unused. New enemies go to the end of the list, so
        // the last entry is the one just made.
        ScriptedRandom draws{kindDraw, 9};
        const unsigned int before = manager->enemyList->count();
        manager->spawnEnemy();
        EXPECT_EQ(draws.remaining(), 0u);
        EXPECT_EQ(manager->enemyList->count(), before + 1);
        return enemyAt(manager->enemyList->count() - 1);
    }

    // The layer's enemy children.
    std::vector<EnemyObject*> enemiesInLayer() {
        std::vector<EnemyObject*> out;
        wick::WKArray* children = layer->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            // The layer has other children too, so the cast keeps only enemies. Order is
            // preserved, which lets the result be compared directly with listed().
            if (EnemyObject* enemy = dynamic_cast<EnemyObject*>(children->objectAtIndex(i))) {
                out.push_back(enemy);
            }
        }
        return out;
    }

    std::vector<EnemyObject*> listed() {
        std::vector<EnemyObject*> out;
        for (unsigned int i = 0; i < manager->enemyList->count(); ++i) {
            out.push_back(enemyAt(i));
        }
        return out;
    }

    EnemiesGamePlay* manager = nullptr;
};

TEST_F(EnemiesGamePlayTest, InitStartsEmptyAndPreloadsTheTwoEnemySounds) {
    EXPECT_EQ(manager->enemyList->count(), 0u);
    EXPECT_EQ(manager->platformsSinceSpawn, 0);
    EXPECT_FLOAT_EQ(manager->winSize.width, 256.0f);
    EXPECT_FLOAT_EQ(manager->winSize.height, 256.0f);
    EXPECT_EQ(audio.take(), (std::vector<std::string>{"preloadEffect bullet destroys enemy.mp3",
                                                      "preloadEffect snail crashing into obstacles and enemies.mp3"}));
}

// Both sides of each limit are tried: 25 is still a bug and 26 is already an orc. Draws above 99
// wrap by hundreds, so 125 acts as 25 and 4000000026 as 26. The latter does not fit a signed
// 32-bit integer, where its remainder would be negative, so the arithmetic must stay unsigned.
TEST_F(EnemiesGamePlayTest, TheKindDrawSplitsAtTwentyFiveFiftyAndSeventyFive) {
    const struct {
        uint32_t draw;
        int32_t type;
    } cases[] = {
        {0, kEnemyBug},     {25, kEnemyBug},    {26, kEnemyOrc},    {50, kEnemyOrc},   {51, kEnemyBubble},
        {75, kEnemyBubble}, {76, kEnemyWorm},   {99, kEnemyWorm},   {125, kEnemyBug},  {4000000026u, kEnemyOrc},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        EnemyObject* enemy = spawn(c.draw);
        EXPECT_EQ(enemy->type, c.type);
        EXPECT_FALSE(enemy->onAirPlatform);
        EXPECT_EQ(enemy->getParent(), layer);
        EXPECT_EQ(enemy->getZOrder(), 9);
    }
    EXPECT_EQ(listed(), enemiesInLayer());
}

// At 7 nothing spawns and the counter is kept. At 8 the draw of 60 falls in the 51 to 75 band and
// gives a bubble, and the counter returns to 0 for the next eight.
TEST_F(EnemiesGamePlayTest, EightRecycledGroundPlatformsSpawnOneEnemy) {
    {
        ScriptedRandom none;
        manager->platformsSinceSpawn = 7;
        manager->update(kDt);
        EXPECT_EQ(manager->enemyList->count(), 0u);
        EXPECT_EQ(manager->platformsSinceSpawn, 7);
    }
    ScriptedRandom draws{60, 8};
    manager->platformsSinceSpawn = 8;
    manager->update(kDt);
    EXPECT_EQ(draws.remaining(), 0u);
    ASSERT_EQ(manager->enemyList->count(), 1u);
    EXPECT_EQ(enemyAt(0)->type, kEnemyBubble);
    EXPECT_EQ(manager->platformsSinceSpawn, 0);
}

// With the first and third both dead, the first update removes the third and the next one removes
// the first. A dead enemy can therefore stay listed for some updates, and code walking the list
// must expect that.
TEST_F(EnemiesGamePlayTest, AtMostOneEnemyLeavesPerUpdateTheLastThatAsks) {
    EnemyObject* first = spawn(0);
    EnemyObject* second = spawn(30);
    EnemyObject* third = spawn(60);
    first->status = kEnemyDead;
    third->status = kEnemyDead;
    manager->update(kDt);
    EXPECT_EQ(listed(), (std::vector<EnemyObject*>{first, second}));
    EXPECT_EQ(enemiesInLayer(), listed());
    manager->update(kDt);
    EXPECT_EQ(listed(), (std::vector<EnemyObject*>{second}));
    EXPECT_EQ(enemiesInLayer(), listed());
}

// A hit only moves the enemy to the dying state; it stays listed while the animation plays. Seven
// steps of 0.05 s give 0.35 s for the animation to finish and for an update to take the enemy out,
// while the orc stays.
TEST_F(EnemiesGamePlayTest, AKilledEnemyLeavesOnceItsDyingAnimationHasEnded) {
    EnemyObject* bubble = spawn(60);
    EnemyObject* orc = spawn(40);
    frame();
    bulletAt(bubble->sprite->getPositionX(), bubble->sprite->getPositionY());
    manager->update(kDt);
    // One bullet, one kill: the first in the list took it.
    EXPECT_EQ(bubble->status, kEnemyDying);
    EXPECT_EQ(orc->status, kEnemyAlive);
    EXPECT_EQ(layer->kills, 1);
    for (int i = 0; i < 7; ++i) {
        frame(0.05);
        manager->update(kDt);
    }
    EXPECT_EQ(listed(), (std::vector<EnemyObject*>{orc}));
    EXPECT_EQ(enemiesInLayer(), listed());
}

TEST_F(EnemiesGamePlayTest, PausedEnemiesHoldTheirFrameUntilResumed) {
    EnemyObject* bug = spawn(10);
    frame();
    // Collects the frame shown after each step, so a pause can be checked over its whole length
    // and not just at the end.
    auto framesOver = [&](double seconds) {
        std::vector<std::string> shown;
        for (double t = 0; t < seconds; t += 0.05) {
            frame(0.05);
            shown.push_back(frameShown(bug->sprite));
        }
        return shown;
    };
    manager->pauseAll();
    const std::string held = frameShown(bug->sprite);
    for (const std::string& shown : framesOver(1.0)) {
        EXPECT_EQ(shown, held);
    }
    manager->resumeAll();
    const std::vector<std::string> resumed = framesOver(0.5);
    // One differing frame is enough, since a looping animation may come back to the held one.
    EXPECT_NE(std::find_if(resumed.begin(), resumed.end(), [&](const std::string& s) { return s != held; }),
              resumed.end());
}

// Clearing after a pause must not leave the pause behind for enemies spawned later. The counter is
// set to 5 first, so its return to 0 is seen to come from removeAll().
TEST_F(EnemiesGamePlayTest, RemoveAllAfterAPauseLeavesNoEnemyAndTheNextOnesMove) {
    spawn(10);
    spawn(90);
    manager->platformsSinceSpawn = 5;
    manager->pauseAll();
    manager->removeAll();
    EXPECT_EQ(manager->enemyList->count(), 0u);
    EXPECT_TRUE(enemiesInLayer().empty());
    EXPECT_EQ(manager->platformsSinceSpawn, 0);

    // A speed of 60 over 1/60 s is 1 unit, yet the bug is expected 1.5 units further left, so more
    // than the run speed goes into its step.
    layer->runSpeed = 60.0f;
    EnemyObject* next = spawn(10);
    frame();
    const std::string firstFrame = frameShown(next->sprite);
    const float x = next->sprite->getPositionX();
    manager->update(kDt);
    EXPECT_FLOAT_EQ(next->sprite->getPositionX(), x - 1.5f);
    bool animated = false;
    // Any change within six steps counts, so the test does not depend on how long a single frame
    // lasts.
    for (int i = 0; i < 6; ++i) {
        frame(0.05);
        animated = animated || frameShown(next->sprite) != firstFrame;
    }
    EXPECT_TRUE(animated);
}

TEST_F(EnemiesGamePlayTest, AHeroFiringOrUnderTheHatSurvivesAndTheFirstTouchEndsTheTest) {
    // Two enemies at the hero: only the first is reported, and the hero
    // lives (a death would need the whole run, which this layer lacks).
    EnemyObject* bug = spawn(10);
    EnemyObject* orc = spawn(40);
    const struct {
        const char* name;
        int32_t state;
        int32_t powerUp;
    } cases[] = {{"firing", kHeroFiring, kPowerUpNone}, {"hat", kHeroWalking, kPowerUpHat}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case allows only one protection: firing without a power-up, then the hat while
        // walking.
        hero->state = c.state;
        hero->powerUp = c.powerUp;
        hero->sprite->setPosition(wick::WKPoint(200.0f, 100.0f));
        bug->sprite->setPosition(wick::WKPoint(200.0f, 100.0f));
        orc->sprite->setPosition(wick::WKPoint(205.0f, 105.0f));
        // Discards sounds recorded earlier, so the silence checked below belongs to this collision
        // alone. The log capture is likewise new for each case.
        audio.take();
        LogCapture log;
        manager->checkCollisions();
        // The orc stands only 5 units away on each axis, so a check that went on past the bug
        // would log a second line.
        EXPECT_EQ(log.countExactly("Hero Collided With enemy"), 1);
        EXPECT_EQ(layer->deathCause, 0);
        EXPECT_TRUE(audio.take().empty());
    }
    // Far apart: no touch at all.
    orc->sprite->setPosition(wick::WKPoint(20.0f, 20.0f));
    bug->sprite->setPosition(wick::WKPoint(20.0f, 20.0f));
    LogCapture log;
    manager->checkCollisions();
    EXPECT_EQ(log.countExactly("Hero Collided With enemy"), 0);
}

}  // namespace
