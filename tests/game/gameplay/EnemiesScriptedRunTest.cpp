// Whole runs played frame by frame by ScriptRunner at 1136 x 640 from fixed
// seeds (fixture art), with enemies spawned on the ground row by scripted
// draws: a death by an enemy, three kills by three bullets, a pause, retries
// with enemies alive, and home-and-play cycles. After every frame the
// enemies in the layer are exactly those of the manager's list.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/host/HostGameService.h"
#include "engine/base/WKArray.h"
#include "engine/director/WKDirector.h"
#include "engine/files/WKUserDefault.h"
#include "engine/nodes/WKScene.h"
#include "engine/sprites/WKSprite.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureCache.h"
#include "game/actors/EnemyObject.h"
#include "game/gameplay/EnemiesGamePlay.h"
#include "game/screens/GameMenu.h"
#include "tests/game/gameplay/RunTestEnv.h"
#include "tests/game/support/ScriptedRandom.h"

namespace {

const int kWidth = 1136;
const int kHeight = 640;
const uint32_t kSeed = 1146u;

const uint32_t kBugDraw = 10;
const uint32_t kWormDraw = 90;
const uint32_t kBubbleDraw = 60;
const uint32_t kOrcDraw = 40;
// Row draws: ground, middle.
const uint32_t kGroundRow = 9;
const uint32_t kMiddleRow = 5;

// Where an enemy's sprite is and which part of its texture it shows.
struct Look {
    float x, y;
    float frameX, frameY;
    bool operator==(const Look& o) const { return x == o.x && y == o.y && frameX == o.frameX && frameY == o.frameY; }
};

class EnemiesScriptedRunTest : public RunTestEnv {
protected:
    void begin(uint32_t seed = kSeed) {
        ASSERT_NO_FATAL_FAILURE(startRun(kWidth, kHeight, seed));
        m_last = listed();
    }

    EnemyObject* spawn(uint32_t kindDraw, uint32_t rowDraw = kGroundRow) {
        ScriptedRandom draws{kindDraw, rowDraw};
        run->enemies->spawnEnemy();
        EXPECT_EQ(draws.remaining(), 0u);
        m_last = listed();
        return m_last.back();
    }

    std::vector<EnemyObject*> listed() const {
        std::vector<EnemyObject*> out;
        wick::WKArray* list = run->enemies->enemyList;
        for (unsigned int i = 0; list && i < list->count(); ++i) {
            out.push_back(static_cast<EnemyObject*>(list->objectAtIndex(i)));
        }
        return out;
    }

    std::set<EnemyObject*> inLayer() const {
        std::set<EnemyObject*> out;
        wick::WKArray* children = run->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            if (EnemyObject* enemy = dynamic_cast<EnemyObject*>(children->objectAtIndex(i))) {
                out.insert(enemy);
            }
        }
        return out;
    }

    // Since the last check at most one enemy left the list and at most one
    // was appended (a spawn); a restart may empty it. The layer holds
    // exactly the listed enemies: none piles up and none that left lingers.
    void expectNoPileUp(bool mayEmpty = false) {
        const std::vector<EnemyObject*> now = listed();
        bool follows = mayEmpty && now.empty();
        for (int gone = -1; gone < static_cast<int>(m_last.size()) && !follows; ++gone) {
            std::vector<EnemyObject*> kept = m_last;
            if (gone >= 0) {
                kept.erase(kept.begin() + gone);
            }
            follows = now.size() >= kept.size() && now.size() <= kept.size() + 1 &&
                      std::equal(kept.begin(), kept.end(), now.begin());
        }
        EXPECT_TRUE(follows) << "listed " << m_last.size() << " enemies, now " << now.size();
        EXPECT_EQ(std::set<EnemyObject*>(now.begin(), now.end()), inLayer());
        m_last = now;
    }

    // Frames while checking the enemies after each; stops early once the
    // condition holds. True when it held.
    template <typename Condition>
    bool framesUntil(Condition condition, double seconds) {
        const unsigned int last = runner->frameCount() + static_cast<unsigned int>(seconds * 60.0);
        while (!condition()) {
            if (runner->frameCount() >= last) {
                return false;
            }
            EXPECT_TRUE(runner->frame());
            expectNoPileUp();
        }
        return true;
    }
    void play(double seconds) {
        framesUntil([] { return false; }, seconds);
    }

    bool gameOverShown() const { return gameplay::hudLayer->getChildByTag(gameplay::kGameOverTag) != nullptr; }

    // A tap at a point of the window in points (y up).
    void tapAt(float x, float y) {
        const float fx = x / kWidth, fy = 1.0f - y / kHeight;
        touch(wick::kHostTouchBegan, 0, fx, fy);
        ASSERT_TRUE(runner->frame());
        expectNoPileUp(true);
        touch(wick::kHostTouchEnded, 0, fx, fy);
        ASSERT_TRUE(runner->frame());
        expectNoPileUp(true);
    }
    void tapPause() { tapAt(kWidth / 1.1f, kHeight / 1.1f - 70.0f); }
    void tapPlayAgainOnPause() { tapAt(kWidth / 2.2f - kWidth / 10.0f, kHeight / 2.0f); }
    void tapRetryOnGameOver() { tapAt(kWidth * 0.5f, kHeight * 0.4375f); }
    void tapShoot() { tapAt(kWidth * 11.0f / 12.0f, 60.0f); }

    std::vector<Look> looks() const {
        std::vector<Look> out;
        for (EnemyObject* enemy : listed()) {
            const wick::WKRect rect = enemy->sprite->getTextureRect();
            out.push_back({enemy->sprite->getPositionX(), enemy->sprite->getPositionY(), rect.origin.x, rect.origin.y});
        }
        return out;
    }

    static int reportedAchievements() {
        const std::vector<std::string>& requests = HostGameService::shared()->requests();
        return static_cast<int>(std::count(requests.begin(), requests.end(), "report achievement"));
    }

    std::vector<EnemyObject*> m_last;
};

TEST_F(EnemiesScriptedRunTest, AnEnemyKillsTheHeroAndTheGameOverHoldsTheEnemiesStill) {
    const struct {
        uint32_t draw;
        int32_t type;
        long long cause;
    } cases[] = {{kBugDraw, kEnemyBug, 4}, {kWormDraw, kEnemyWorm, 6}, {kBubbleDraw, kEnemyBubble, 5},
                 {kOrcDraw, kEnemyOrc, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_NO_FATAL_FAILURE(begin());
        EnemyObject* killer = spawn(c.draw);
        ASSERT_EQ(killer->type, c.type);
        // A second enemy on the middle row, out of the hero's way.
        spawn(kBubbleDraw, kMiddleRow);
        ASSERT_TRUE(framesUntil([&] { return !run->isGameRunning; }, 6.0)) << "the enemy never reached the hero";
        ScriptDump death = runner->dumpNow("death");
        EXPECT_EQ(death.integer("deathCause"), c.cause);
        EXPECT_EQ(death.integer("heroState"), kHeroDying);
        EXPECT_EQ(death.plays("snail crashing into obstacles and enemies.mp3"), 1);
        EXPECT_EQ(death.plays("crash 2.mp3"), 0);

        ASSERT_TRUE(framesUntil([&] { return gameOverShown(); }, 3.0));
        EXPECT_TRUE(runner->dumpNow("over").flag("gameOver"));
        const std::vector<Look> held = looks();
        ASSERT_EQ(held.size(), 2u);
        play(1.0);
        EXPECT_TRUE(looks() == held) << "the enemies moved or animated under the game-over screen";
    }
}

TEST_F(EnemiesScriptedRunTest, ThreeBulletsKillThreeEnemiesAndLowLifeIsReportedOnce) {
    ASSERT_NO_FATAL_FAILURE(begin());
    for (uint32_t draw : {kBugDraw, kOrcDraw, kBubbleDraw}) {
        spawn(draw);
    }
    runner->dumpNow("start");
    const float heroX = heroSprite()->getPositionX();
    ASSERT_TRUE(framesUntil([&] { return listed()[0]->sprite->getPositionX() < heroX + 1000.0f; }, 3.0));
    const int before = reportedAchievements();
    for (int shot = 0; shot < 3; ++shot) {
        ASSERT_NO_FATAL_FAILURE(tapShoot());
    }
    ASSERT_TRUE(framesUntil([&] { return run->kills == 3; }, 2.0)) << "kills: " << run->kills;
    EXPECT_TRUE(run->isGameRunning);
    // The enemies leave once they have died.
    ASSERT_TRUE(framesUntil([&] { return listed().empty(); }, 1.0));
    const ScriptDump dump = runner->dumpNow("kills");
    EXPECT_EQ(dump.integer("kills"), 3);
    EXPECT_EQ(dump.plays("bullet destroys enemy.mp3"), 3);
    EXPECT_EQ(dump.plays("snail shooting.mp3"), 3);
    EXPECT_EQ(reportedAchievements(), before + 1);
    EXPECT_TRUE(wick::WKUserDefault::sharedUserDefault()->getBoolForKey("com.tumblewick.lowlife", false));
    play(1.0);
    EXPECT_EQ(reportedAchievements(), before + 1);
}

TEST_F(EnemiesScriptedRunTest, APausedRunHoldsItsEnemiesStill) {
    ASSERT_NO_FATAL_FAILURE(begin());
    spawn(kOrcDraw);
    spawn(kWormDraw, kMiddleRow);
    play(0.5);
    ASSERT_NO_FATAL_FAILURE(tapPause());
    ASSERT_TRUE(run->isPaused);
    const std::vector<Look> held = looks();
    ASSERT_EQ(held.size(), 2u);
    play(2.0);
    EXPECT_TRUE(looks() == held) << "the enemies moved or animated in the pause";
    ASSERT_NO_FATAL_FAILURE(tapPause());
    ASSERT_FALSE(run->isPaused);
    play(0.5);
    const std::vector<Look> resumed = looks();
    ASSERT_EQ(resumed.size(), 2u);
    EXPECT_LT(resumed[0].x, held[0].x - 100.0f);
}

TEST_F(EnemiesScriptedRunTest, RetriesWithEnemiesAliveStartWithoutThemAndTheNextOnesMove) {
    ASSERT_NO_FATAL_FAILURE(begin());
    for (int retry = 1; retry <= 4; ++retry) {
        SCOPED_TRACE(retry);
        spawn(kOrcDraw);
        spawn(kBubbleDraw, kMiddleRow);
        if (retry % 2 == 1) {
            // From the pause overlay: the enemies were paused.
            play(0.3);
            ASSERT_NO_FATAL_FAILURE(tapPause());
            ASSERT_TRUE(run->isPaused);
            ASSERT_NO_FATAL_FAILURE(tapPlayAgainOnPause());
        } else {
            // From the game-over screen, after the orc killed the hero.
            ASSERT_TRUE(framesUntil([&] { return gameOverShown(); }, 10.0));
            EXPECT_EQ(run->deathCause, 4);
            ASSERT_NO_FATAL_FAILURE(tapRetryOnGameOver());
        }
        ASSERT_TRUE(run->isGameRunning);
        EXPECT_TRUE(listed().empty());
        EXPECT_TRUE(inLayer().empty());
        EXPECT_EQ(run->enemies->platformsSinceSpawn, 0);
        EXPECT_EQ(run->deathCause, 0);

        // The next enemy walks and animates.
        EnemyObject* next = spawn(kBugDraw);
        const float x = next->sprite->getPositionX();
        std::set<float> framesShown;
        for (int i = 0; i < 18; ++i) {
            play(1.0 / 60.0);
            ASSERT_EQ(listed().size(), 1u);
            framesShown.insert(looks()[0].frameX);
        }
        EXPECT_LT(next->sprite->getPositionX(), x - 100.0f);
        EXPECT_GT(framesShown.size(), 1u);
    }
}

TEST_F(EnemiesScriptedRunTest, HomeAndPlayCyclesWithEnemiesAliveLeakNothing) {
    // Held by the test so that they stay cached; every enemy, dying enemy,
    // platform element or run that outlived its scene would hold them more.
    wick::WKTexture2D* enemySheet = nullptr;
    wick::WKTexture2D* platformSheet = nullptr;
    unsigned int enemyCount = 0, platformCount = 0;
    for (int cycle = 1; cycle <= 10; ++cycle) {
        SCOPED_TRACE(cycle);
        if (cycle == 1) {
            ASSERT_NO_FATAL_FAILURE(begin());
        } else {
            wick::WKDirector::sharedDirector()->replaceScene(GamePlayScene::scene());
            ASSERT_TRUE(runner->frame());
            run = ScriptRunner::runningRun();
            ASSERT_NE(run, nullptr);
            m_last = listed();
        }
        spawn(kOrcDraw);
        spawn(kWormDraw, kMiddleRow);
        EnemyObject* shot = spawn(kBugDraw);
        shot->kill();
        play(0.2);
        if (cycle == 1) {
            wick::WKTextureCache* cache = wick::WKTextureCache::sharedTextureCache();
            enemySheet = cache->textureForKey("EnemyObjects.png");
            platformSheet = cache->textureForKey("PlatformsNew.png");
            ASSERT_NE(enemySheet, nullptr);
            ASSERT_NE(platformSheet, nullptr);
            enemySheet->retain();
            platformSheet->retain();
        }
        run->onHome(nullptr);
        run = nullptr;
        // The fade to the menu, and the menu alone for a moment.
        for (int i = 0; i < 40; ++i) {
            ASSERT_TRUE(runner->frame());
        }
        ASSERT_EQ(ScriptRunner::runningRun(), nullptr);
        if (cycle == 1) {
            enemyCount = enemySheet->retainCount();
            platformCount = platformSheet->retainCount();
        }
    }
    EXPECT_EQ(enemySheet->retainCount(), enemyCount);
    EXPECT_EQ(platformSheet->retainCount(), platformCount);
    enemySheet->release();
    platformSheet->release();
}

}  // namespace
