// The enemies in a whole run at 1136 x 640 (fixture art), the run tick
// called by the test: the hero test's boxes, the causes of death, and the
// tick in which an enemy kills the hero.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/sprites/WKSprite.h"
#include "game/actors/EnemyObject.h"
#include "game/gameplay/EnemiesGamePlay.h"
#include "game/world/AEPowerUp.h"
#include "tests/support/LogCapture.h"
#include "tests/game/gameplay/RunTestEnv.h"
#include "tests/game/support/ScriptedRandom.h"

namespace {

// Draws of the kind: one of each range.
const uint32_t kBugDraw = 10;
const uint32_t kWormDraw = 90;
const uint32_t kBubbleDraw = 60;
const uint32_t kOrcDraw = 40;

class EnemiesRunTest : public RunTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RunTestEnv::SetUp());
        ASSERT_NO_FATAL_FAILURE(begin());
    }

    // A fresh run whose tick the test calls, the hero standing on the ground.
    void begin() {
        ASSERT_NO_FATAL_FAILURE(startRun(1136, 640));
        stopTimers();
        ticks(2);
        for (unsigned int i = 0; i < run->pickups->count(); ++i) {
            AEPowerUp* pickup = static_cast<AEPowerUp*>(run->pickups->objectAtIndex(i));
            pickup->setPosition(wick::WKPoint(5000.0f + i * 100.0f, 240.0f));
            pickup->logicalX = 5000.0f + i * 100.0f;
        }
    }

    // An enemy of the kind drawn, spawned on the ground row.
    EnemyObject* spawn(uint32_t kindDraw) {
        ScriptedRandom draws{kindDraw, 9};
        run->enemies->spawnEnemy();
        EXPECT_EQ(draws.remaining(), 0u);
        wick::WKArray* list = run->enemies->enemyList;
        return static_cast<EnemyObject*>(list->objectAtIndex(list->count() - 1));
    }

    static void put(EnemyObject* enemy, const wick::WKPoint& at) { enemy->sprite->setPosition(at); }

    // The sound effects played since the last call.
    std::vector<std::string> effects() { return runner->dumpNow("").effects; }

    // How many times the hero test reports a touch.
    int touches() {
        LogCapture log;
        run->enemies->checkCollisions();
        return log.countExactly("Hero Collided With enemy");
    }
};

TEST_F(EnemiesRunTest, TheBodiesAreCentredButTheOrcsLiesLeftOfAndBelowItsPosition) {
    // The hero's box is W x 50/960 by H x 90/640: 59.17 x 90 around him.
    // Hero offsets from the enemy within which the boxes meet:
    struct Reach {
        int32_t type;
        uint32_t draw;
        float minDx, maxDx, minDy, maxDy;
    };
    const float hw = 1136.0f * 50.0f / 960.0f / 2.0f;
    const Reach reaches[] = {
        {kEnemyBug, kBugDraw, -(22.5f + hw), 22.5f + hw, -55.0f, 55.0f},
        {kEnemyWorm, kWormDraw, -(22.5f + hw), 22.5f + hw, -56.0f, 56.0f},
        {kEnemyBubble, kBubbleDraw, -(20.0f + hw), 20.0f + hw, -62.5f, 62.5f},
        // 53.25 x 35 from (x - 53.25, y - 35) to (x, y).
        {kEnemyOrc, kOrcDraw, -(53.25f + hw), hw, -80.0f, 45.0f},
    };
    std::vector<EnemyObject*> enemies;
    for (const Reach& r : reaches) {
        enemies.push_back(spawn(r.draw));
        ASSERT_EQ(enemies.back()->type, r.type);
    }
    // Under the hat the hero survives every touch.
    hero()->powerUp = kPowerUpHat;
    const wick::WKPoint at(600.0f, 300.0f);
    for (size_t k = 0; k < enemies.size(); ++k) {
        const Reach& r = reaches[k];
        SCOPED_TRACE(r.type);
        for (EnemyObject* other : enemies) {
            put(other, wick::WKPoint(5000.0f, 300.0f));
        }
        put(enemies[k], at);
        const float midDx = (r.minDx + r.maxDx) / 2.0f, midDy = (r.minDy + r.maxDy) / 2.0f;
        const struct {
            float dx, dy;
            int touches;
        } probes[] = {
            {r.maxDx - 0.25f, midDy, 1}, {r.maxDx + 0.25f, midDy, 0}, {r.minDx + 0.25f, midDy, 1},
            {r.minDx - 0.25f, midDy, 0}, {midDx, r.maxDy - 0.25f, 1}, {midDx, r.maxDy + 0.25f, 0},
            {midDx, r.minDy + 0.25f, 1}, {midDx, r.minDy - 0.25f, 0},
        };
        for (const auto& p : probes) {
            placeHero(at.x + p.dx, at.y + p.dy);
            EXPECT_EQ(touches(), p.touches) << p.dx << ", " << p.dy;
        }
    }
    EXPECT_TRUE(run->isGameRunning);
    EXPECT_EQ(run->deathCause, 0);
}

TEST_F(EnemiesRunTest, TheKindOfTheEnemyNamesTheCauseOfDeathAndADyingEnemyKillsNobody) {
    const struct {
        uint32_t draw;
        int32_t cause;
    } cases[] = {{kBugDraw, 4}, {kWormDraw, 6}, {kBubbleDraw, 5}, {kOrcDraw, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        ASSERT_NO_FATAL_FAILURE(begin());
        const wick::WKPoint heroAt = heroSprite()->getPosition();
        // A dying enemy first, right on the hero: nothing happens.
        EnemyObject* dying = spawn(c.draw);
        put(dying, heroAt);
        dying->kill();
        effects();
        EXPECT_EQ(touches(), 0);
        EXPECT_TRUE(run->isGameRunning);

        EnemyObject* enemy = spawn(c.draw);
        put(enemy, heroAt);
        EXPECT_EQ(touches(), 1);
        EXPECT_EQ(run->deathCause, c.cause);
        EXPECT_FALSE(run->isGameRunning);
        EXPECT_EQ(hero()->state, kHeroDying);
        EXPECT_EQ(hero()->powerUp, kPowerUpDead);
        // The crash of an enemy, not that of a fall.
        EXPECT_EQ(effects(), (std::vector<std::string>{"snail crashing into obstacles and enemies.mp3",
                                                       "hobbit dying.mp3"}));
    }
}

TEST_F(EnemiesRunTest, AFuelCanTouchedInTheTickAnEnemyKillsTheHeroLeavesHimDying) {
    EnemyObject* orc = spawn(kOrcDraw);
    put(orc, heroSprite()->getPosition());
    AEPowerUp* fuel = static_cast<AEPowerUp*>(run->pickups->objectAtIndex(0));
    fuel->setType(kPickupFuel);
    fuel->setPosition(heroSprite()->getPosition());
    fuel->logicalX = heroSprite()->getPositionX();
    effects();
    ticks(1);
    EXPECT_FALSE(run->isGameRunning);
    EXPECT_EQ(run->deathCause, 4);
    EXPECT_TRUE(fuel->isCollected);
    EXPECT_EQ(hero()->powerUp, kPowerUpDead);
    EXPECT_EQ(hero()->state, kHeroDying);
    const std::vector<std::string> played = effects();
    EXPECT_EQ(std::count(played.begin(), played.end(), "crash 2.mp3"), 0);
    EXPECT_EQ(std::count(played.begin(), played.end(), "flying fx.mp3"), 0);
    frames(static_cast<int>(runres::kDyingSeconds * 60) + 5);
    EXPECT_EQ(hero()->state, kHeroDying);
    EXPECT_FALSE(heroSprite()->isVisible());
}

}  // namespace
