#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/sprites/WKSprite.h"
#include "game/actors/EnemyObject.h"
#include "game/level/AEPlatformType.h"
#include "tests/game/actors/EnemyTestEnv.h"

using namespace enemyfixture;

namespace {

const float kDt = 1.0f / 60.0f;
// Window 256 x 256 points.
const float kW = 256.0f;

// Half the scaled height of the kind's first frame, less 2.5 % of the window
// height: how far above the surface its sprite's position stands.
float standOffsetOf(float firstFrameHeight) {
    return firstFrameHeight * 0.5f / 2.0f - kW * 0.025f;
}

class EnemyObjectTest : public EnemyTestEnv {
protected:
    // Three flat ground elements from x = 300 at height 40 (surface 60): a
    // patrol from 310 to 410 once the bounds are inset.
    void threeGroundElements() {
        for (int i = 0; i < 3; ++i) {
            row.push_back(ground(300.0f + 39.0f * i, 40.0f));
        }
    }

    std::vector<AEGroundElementNew*> row;
};

TEST_F(EnemyObjectTest, ThePatrolIsTheRunRightOfTheScreenInTheDrawnRow) {
    // Ground: left of the screen, exactly at its edge, a gap, then a run of
    // two up to the next gap (334 and 373, the second 10 higher).
    ground(100.0f, 40.0f);
    ground(256.0f, 40.0f);
    ground(295.0f, 40.0f, kPlatformGap);
    AEGroundElementNew* g3 = ground(334.0f, 40.0f);
    AEGroundElementNew* g4 = ground(373.0f, 50.0f);
    ground(412.0f, 40.0f, kPlatformGap);
    ground(451.0f, 40.0f);
    // Middle: a run of two that ends at an element left of its start.
    AEAirElement* m0 = air(layer->middlePlatforms, 300.0f, 150.0f);
    AEAirElement* m1 = air(layer->middlePlatforms, 329.0f, 150.0f);
    air(layer->middlePlatforms, 200.0f, 150.0f);
    air(layer->middlePlatforms, 239.0f, 150.0f);
    // Top: a gap right of the screen, the rest on screen.
    air(layer->topPlatforms, 280.0f, 200.0f, kPlatformGap);
    air(layer->topPlatforms, 150.0f, 200.0f);

    const float offset = standOffsetOf(32.0f);
    const struct {
        uint32_t draw;
        bool onAir;
        std::vector<wick::WKObject*> run;
        float left, right, y;
    } cases[] = {
        {8, false, {g3, g4}, 344.0f, 404.0f, 70.0f + offset},
        {9, false, {g3, g4}, 344.0f, 404.0f, 70.0f + offset},
        {4, true, {m0, m1}, 310.0f, 350.0f, 166.0f + offset},
        {7, true, {m0, m1}, 310.0f, 350.0f, 166.0f + offset},
        {1234567, true, {m0, m1}, 310.0f, 350.0f, 166.0f + offset},
        {0, true, {}, 10009.0f, -10.0f, 100.0f},
        {3, true, {}, 10009.0f, -10.0f, 100.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        EnemyObject* enemy = nullptr;
        int notFound = 0;
        {
            LogCapture log;
            enemy = makeEnemy(kEnemyBubble, c.draw);
            notFound = log.countExactly("No Air Platform Found for Enemy");
        }
        EXPECT_EQ(notFound, c.run.empty() ? 1 : 0);
        EXPECT_EQ(enemy->onAirPlatform, c.onAir);
        ASSERT_NE(enemy->platforms, nullptr);
        ASSERT_EQ(enemy->platforms->count(), c.run.size());
        for (unsigned int i = 0; i < c.run.size(); ++i) {
            EXPECT_EQ(enemy->platforms->objectAtIndex(i), c.run[i]);
            // The row's reference and the enemy's.
            EXPECT_GE(c.run[i]->retainCount(), 2u);
        }
        EXPECT_FLOAT_EQ(enemy->leftBound, c.left);
        EXPECT_FLOAT_EQ(enemy->rightBound, c.right);
        EXPECT_FLOAT_EQ(enemy->sprite->getPositionX(), c.right);
        EXPECT_NEAR(enemy->sprite->getPositionY(), c.y, 1e-4);
        EXPECT_FLOAT_EQ(enemy->speed, 30.0f);
        EXPECT_EQ(enemy->status, kEnemyAlive);
        layer->removeChildWithCleanup(enemy, true);
    }
    // Released with the enemies (their last animation steps go with the
    // frame's autorelease pool): the rows hold their elements alone again.
    frame();
    EXPECT_EQ(g3->retainCount(), 1u);
    EXPECT_EQ(m1->retainCount(), 1u);
}

TEST_F(EnemyObjectTest, WithoutARunAnEnemyStandsAtMinusTenAndLeavesAtItsFirstStep) {
    ground(100.0f, 40.0f);
    ground(300.0f, 40.0f, kPlatformGap);
    EnemyObject* enemy = nullptr;
    wick::WKPoint placed, after;
    bool leaves = false;
    std::vector<std::string> seen;
    {
        LogCapture log;
        enemy = makeEnemy(kEnemyOrc, 9);
        placed = enemy->sprite->getPosition();
        leaves = step(enemy);
        after = enemy->sprite->getPosition();
        for (const std::string& prefixed : log.lines()) {
            const std::string line = prefixed.substr(6);  // after "Wick: "
            if (line == "No Air Platform Found for Enemy" || line == "Setting height to 100" ||
                line == "Remove Enemy") {
                seen.push_back(line);
            }
        }
    }
    EXPECT_EQ(placed.x, -10.0f);
    EXPECT_EQ(placed.y, 100.0f);
    EXPECT_TRUE(leaves);
    // Not moved: it just leaves.
    EXPECT_EQ(after.x, -10.0f);
    EXPECT_EQ(seen, (std::vector<std::string>{"No Air Platform Found for Enemy", "Setting height to 100",
                                              "Remove Enemy"}));
}

TEST_F(EnemyObjectTest, EachKindStartsFromItsFirstFrameFacingLeftAtTheLayersScale) {
    threeGroundElements();
    const struct {
        int32_t type;
        const char* firstFrame;
        const char* walking;
        float firstHeight;
        float anchorX;
    } cases[] = {
        {kEnemyBug, "MayBug_Move0001.png", "MayBug_Move0001.png", 24.0f, 0.7f},
        // The worm starts from the bubble's frame and stands by its height.
        {kEnemyWorm, "Bubble_move0001.png", "Worm_Move0001.png", 32.0f, 0.5f},
        {kEnemyBubble, "Bubble_move0001.png", "Bubble_move0001.png", 32.0f, 0.5f},
        {kEnemyOrc, "Orc_move_right0001.png", "Orc_move_right0001.png", 60.0f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EnemyObject* enemy = makeEnemy(c.type, 8);
        EXPECT_EQ(enemy->type, c.type);
        EXPECT_EQ(enemy->sprite->getParent(), enemy);
        EXPECT_TRUE(shows(enemy->sprite, c.firstFrame));
        EXPECT_TRUE(enemy->sprite->isFlipX());
        EXPECT_FLOAT_EQ(enemy->sprite->getScale(), kScale);
        EXPECT_FLOAT_EQ(enemy->sprite->getAnchorPoint().x, c.anchorX);
        EXPECT_FLOAT_EQ(enemy->sprite->getAnchorPoint().y, 0.5f);
        EXPECT_NEAR(enemy->standOffset, standOffsetOf(c.firstHeight), 1e-4);
        // The actor node itself stays at the origin.
        EXPECT_EQ(enemy->getPosition().x, 0.0f);
        EXPECT_EQ(enemy->getPosition().y, 0.0f);
        frame();
        EXPECT_TRUE(shows(enemy->sprite, c.walking));
        // "Walking" loops while the enemy lives.
        for (int i = 0; i < 30; ++i) {
            frame(0.05);
        }
        EXPECT_EQ(enemy->status, kEnemyAlive);
        EXPECT_EQ(frameShown(enemy->sprite).substr(0, 6), std::string(c.walking).substr(0, 6));
        layer->removeChildWithCleanup(enemy, true);
    }
}

TEST_F(EnemyObjectTest, AtItsLeftBoundAnEnemyTurnsRightAndWalksThirtyPointsASecondToItsRightBound) {
    threeGroundElements();
    layer->runSpeed = 30.0f;
    EnemyObject* bug = makeEnemy(kEnemyBug, 9);
    // Positions relative to the first platform, which scrolls with the world.
    auto relative = [&] { return bug->sprite->getPositionX() - row[0]->getLeftPosition().x; };
    ASSERT_FLOAT_EQ(relative(), 110.0f);
    std::vector<int> turns;
    float before = relative();
    for (int k = 1; k <= 400; ++k) {
        const bool facedLeft = bug->sprite->isFlipX();
        ASSERT_FALSE(step(bug));
        const float now = relative();
        if (bug->sprite->isFlipX() != facedLeft) {
            turns.push_back(k);
        }
        // 30 points a second relative to the platform: half a point a step.
        EXPECT_FLOAT_EQ(std::fabs(now - before), 0.5f) << k;
        EXPECT_NEAR(bug->sprite->getPositionY(), 60.0f + standOffsetOf(24.0f), 1e-4);
        before = now;
        if (k == 200) {
            EXPECT_FLOAT_EQ(now, 10.0f);
            EXPECT_FALSE(bug->sprite->isFlipX());
            EXPECT_FLOAT_EQ(bug->speed, -30.0f);
            EXPECT_FLOAT_EQ(bug->sprite->getAnchorPoint().x, 0.3f);
        }
    }
    EXPECT_EQ(turns, (std::vector<int>{200, 400}));
    EXPECT_FLOAT_EQ(relative(), 110.0f);
    EXPECT_TRUE(bug->sprite->isFlipX());
    EXPECT_FLOAT_EQ(bug->speed, 30.0f);
    EXPECT_FLOAT_EQ(bug->sprite->getAnchorPoint().x, 0.7f);
}

TEST_F(EnemyObjectTest, TheSpriteFollowsTheSurfaceByTwoAStepAndSnapsWithinFive) {
    threeGroundElements();
    const struct {
        float below;  // surface - sprite y at the start
        std::vector<float> gaps;
    } cases[] = {
        {12.0f, {10.0f, 8.0f, 6.0f, 4.0f, 0.0f}},
        {-12.0f, {-10.0f, -8.0f, -6.0f, -4.0f, 0.0f}},
        {5.5f, {3.5f, 0.0f}},
        {5.0f, {0.0f}},
        {-5.0f, {0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.below);
        EnemyObject* enemy = makeEnemy(kEnemyBubble, 8);
        const float surface = enemy->sprite->getPositionY();
        enemy->sprite->setPosition(wick::WKPoint(enemy->sprite->getPositionX(), surface - c.below));
        for (float gap : c.gaps) {
            ASSERT_FALSE(step(enemy));
            EXPECT_NEAR(surface - enemy->sprite->getPositionY(), gap, 1e-4);
        }
        layer->removeChildWithCleanup(enemy, true);
    }
}

TEST_F(EnemyObjectTest, TheSurfaceIsThatOfTheFirstElementStrictlyUnderTheSprite) {
    // Flat 300..340 (surface 60), a gap 339..379, a rise 378..418 whose main
    // piece's surface starts at 100 and climbs 60 over its width.
    AEGroundElementNew* flat = ground(300.0f, 40.0f);
    AEGroundElementNew* gap = ground(339.0f, 40.0f, kPlatformGap);
    AEGroundElementNew* rise = ground(378.0f, 40.0f, kPlatformUp);
    EnemyObject* enemy = makeEnemy(kEnemyBubble, 8);
    ASSERT_EQ(enemy->platforms->count(), 1u);
    enemy->platforms->addObject(gap);
    enemy->platforms->addObject(rise);
    ASSERT_EQ(enemy->platforms->objectAtIndex(0), flat);
    const float offset = enemy->standOffset;
    const struct {
        float x;
        float height;
        float rotation;
        bool logged;
    } probes[] = {
        {300.0f, 100.0f, 7.0f, true},  // on the left edge: no element contains it
        {320.0f, 60.0f + offset, 0.0f, false},
        {339.5f, 60.0f + offset, 0.0f, false},  // the first element wins the overlap
        {350.0f, 100.0f, 7.0f, true},           // a gap, whose height is 0
        {400.0f, 100.0f + offset + 60.0f * 22.0f / 40.0f, -30.0f, false},
        {500.0f, 100.0f, 7.0f, true},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(p.x);
        // The rotation a probe leaves alone stays at 7.
        enemy->sprite->setRotation(7.0f);
        enemy->sprite->setPosition(wick::WKPoint(p.x, 0.0f));
        float height = 0.0f;
        int logged = 0;
        {
            LogCapture log;
            height = enemy->getPositionY();
            logged = log.countExactly("Setting height to 100");
        }
        EXPECT_NEAR(height, p.height, 1e-3);
        EXPECT_FLOAT_EQ(enemy->sprite->getRotation(), p.rotation);
        EXPECT_EQ(logged, p.logged ? 1 : 0);
    }
}

TEST_F(EnemyObjectTest, ElementsRecycledIntoGapsNarrowThePatrol) {
    const struct {
        const char* name;
        float spriteX;
        int gapIndex;
        float left, right;
    } cases[] = {
        {"gap behind", 410.0f, 1, 379.0f, 410.0f},
        {"gap ahead", 320.0f, 2, 310.0f, 376.0f},
        {"over the gap", 350.0f, 1, 310.0f, 410.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        layer->groundPlatforms->removeAllObjects();
        row.clear();
        groundBatch->removeAllChildrenWithCleanup(true);
        threeGroundElements();
        EnemyObject* enemy = makeEnemy(kEnemyBubble, 8);
        ASSERT_FLOAT_EQ(enemy->leftBound, 310.0f);
        ASSERT_FLOAT_EQ(enemy->rightBound, 410.0f);
        enemy->sprite->setPosition(wick::WKPoint(c.spriteX, enemy->sprite->getPositionY()));
        AEGroundElementNew* recycled = row[c.gapIndex];
        const wick::WKPoint at = recycled->getLeftPosition();
        recycled->resetWithType(kPlatformGap, kPlatformFlat, false);
        recycled->moveBy(at);
        ASSERT_FALSE(step(enemy));
        EXPECT_FLOAT_EQ(enemy->leftBound, c.left);
        EXPECT_FLOAT_EQ(enemy->rightBound, c.right);
        layer->removeChildWithCleanup(enemy, true);
    }
}

TEST_F(EnemyObjectTest, BoundsThatCrossTurnTheEnemyEveryStepUntilItLeavesTheScreen) {
    // Two elements turned into gaps, one ending 0.4 left of the sprite and
    // one starting 0.4 right of it once the step has scrolled them: the left
    // bound (340.6) lies right of the right bound (339.4).
    AEGroundElementNew* behind = ground(301.6f, 40.0f);
    AEGroundElementNew* ahead = ground(342.4f, 40.0f);
    EnemyObject* enemy = makeEnemy(kEnemyWorm, 8);
    ASSERT_EQ(enemy->platforms->count(), 2u);
    enemy->sprite->setPosition(wick::WKPoint(341.0f, enemy->sprite->getPositionY()));
    for (AEGroundElementNew* e : {behind, ahead}) {
        const wick::WKPoint at = e->getLeftPosition();
        e->resetWithType(kPlatformGap, kPlatformFlat, false);
        e->moveBy(at);
    }
    layer->runSpeed = 60.0f;
    std::vector<float> speeds;
    bool left = false;
    int removals = 0;
    {
        LogCapture log;
        while (speeds.size() < 1000 && !left) {
            left = step(enemy);
            speeds.push_back(enemy->speed);
        }
        removals = log.countExactly("Remove Enemy");
    }
    ASSERT_TRUE(left);
    EXPECT_EQ(removals, 1);
    // It scrolled off with its gaps, at the run speed, turning at every
    // step on the way.
    EXPECT_NEAR(speeds.size(), 341u, 3u);
    float previous = 30.0f;
    for (size_t i = 0; i + 1 < speeds.size(); ++i) {
        EXPECT_FLOAT_EQ(speeds[i], -previous) << "step " << i + 1;
        previous = speeds[i];
    }
}

TEST_F(EnemyObjectTest, TheBulletBoxesComeFromWindowFractions) {
    threeGroundElements();
    // Enemy box: from (x - 9.6, y - 21.33), 32 x 42.67; bullet box: from
    // (x - 6.4, y - 5.33), 40 x 20. They meet for a bullet from x - 43.2
    // to x + 28.8 and from y - 36 to y + 26.67.
    const struct {
        float dx, dy;
        bool hit;
    } probes[] = {
        {0.0f, 0.0f, true},    {28.7f, 0.0f, true},  {28.9f, 0.0f, false}, {-43.1f, 0.0f, true},
        {-43.3f, 0.0f, false}, {0.0f, 26.6f, true},  {0.0f, 26.8f, false}, {0.0f, -35.9f, true},
        {0.0f, -36.1f, false},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(testing::Message() << p.dx << ", " << p.dy);
        EnemyObject* enemy = makeEnemy(kEnemyOrc, 8);
        const wick::WKPoint e = enemy->sprite->getPosition();
        layer->kills = 0;
        bulletAt(e.x + p.dx, e.y + p.dy);
        EXPECT_EQ(enemy->checkBulletHit(), p.hit);
        EXPECT_EQ(layer->kills, p.hit ? 1 : 0);
        EXPECT_EQ(hero->bullets->count(), p.hit ? 0u : 1u);
        EXPECT_EQ(enemy->status, p.hit ? kEnemyDying : kEnemyAlive);
        for (unsigned int i = 0; i < hero->bullets->count(); ++i) {
            layer->removeChildWithCleanup(static_cast<wick::WKNode*>(hero->bullets->objectAtIndex(i)), true);
        }
        hero->bullets->removeAllObjects();
        layer->removeChildWithCleanup(enemy, true);
    }
}

TEST_F(EnemyObjectTest, ABulletKillsTheEnemyWhichDiesAndThenLeaves) {
    threeGroundElements();
    EnemyObject* bug = makeEnemy(kEnemyBug, 9);
    frame();
    const wick::WKPoint e = bug->sprite->getPosition();
    wick::WKSprite* older = bulletAt(e.x, e.y);
    wick::WKSprite* newer = bulletAt(e.x + 5.0f, e.y);
    newer->retain();
    audio.take();
    ASSERT_FALSE(step(bug));
    // The newest bullet is spent; the enemy stops, hops up and dies.
    EXPECT_EQ(layer->kills, 1);
    EXPECT_EQ(newer->getParent(), nullptr);
    EXPECT_FALSE(hero->bullets->containsObject(newer));
    newer->release();
    EXPECT_TRUE(hero->bullets->containsObject(older));
    EXPECT_EQ(audio.take(), (std::vector<std::string>{"playEffect bullet destroys enemy.mp3"}));
    EXPECT_EQ(bug->status, kEnemyDying);
    EXPECT_EQ(bug->speed, 0.0f);
    EXPECT_NEAR(bug->sprite->getPositionY(), e.y + 15.0f * kScale, 1e-4);
    frame();
    EXPECT_TRUE(shows(bug->sprite, "MayBug_Die0001.png"));

    // Dying: no bullet stops it any more, and it stays put on its platform
    // (speed 0) while the world scrolls.
    layer->runSpeed = 60.0f;
    const float x = bug->sprite->getPositionX();
    ASSERT_FALSE(step(bug));
    EXPECT_TRUE(hero->bullets->containsObject(older));
    EXPECT_EQ(layer->kills, 1);
    EXPECT_FLOAT_EQ(bug->sprite->getPositionX(), x - 1.0f);
    EXPECT_EQ(bug->status, kEnemyDying);

    // "Dying" is three frames at ten a second; then the enemy is dead and
    // asks to leave.
    for (int i = 0; i < 7; ++i) {
        frame(0.05);
    }
    EXPECT_EQ(bug->status, kEnemyDead);
    EXPECT_TRUE(bug->updateEnemy(kDt));
}

TEST_F(EnemyObjectTest, WhileTheHeroFiresEnemiesStandStillButBulletsStillKill) {
    threeGroundElements();
    layer->runSpeed = 60.0f;
    EnemyObject* enemy = makeEnemy(kEnemyWorm, 8);
    hero->state = kHeroFiring;
    const wick::WKPoint at = enemy->sprite->getPosition();
    const float left = enemy->leftBound, right = enemy->rightBound;
    for (int i = 0; i < 10; ++i) {
        ASSERT_FALSE(enemy->updateEnemy(kDt));
    }
    EXPECT_EQ(enemy->sprite->getPositionX(), at.x);
    EXPECT_EQ(enemy->sprite->getPositionY(), at.y);
    EXPECT_EQ(enemy->leftBound, left);
    EXPECT_EQ(enemy->rightBound, right);
    bulletAt(at.x, at.y);
    ASSERT_FALSE(enemy->updateEnemy(kDt));
    EXPECT_EQ(enemy->status, kEnemyDying);
    EXPECT_EQ(layer->kills, 1);
    EXPECT_EQ(hero->bullets->count(), 0u);
}

TEST_F(EnemyObjectTest, TheSpriteIsDrawnAtItsOwnPositionNotRaisedByTheSurface) {
    // A platform whose surface lies at 60: the enemy's height getter answers
    // about 61.6, which must not lift the sprite to twice that.
    threeGroundElements();
    layer->runSpeed = 600.0f;
    EnemyObject* bubble = makeEnemy(kEnemyBubble, 8);
    for (int i = 0; i < 20; ++i) {
        ASSERT_FALSE(step(bubble));
    }
    const wick::WKPoint at = bubble->sprite->getPosition();
    ASSERT_GT(at.x, 150.0f);
    ASSERT_LT(at.x, 230.0f);
    const float height = bubble->getPositionY();
    EXPECT_NEAR(height, at.y, 1e-4);
    frame();
    const int x = static_cast<int>(at.x);
    EXPECT_EQ(pixel(x, static_cast<int>(at.y)), kBubbleWalk);
    EXPECT_EQ(pixel(x, static_cast<int>(at.y + 7.0f)), kBubbleWalk);
    EXPECT_EQ(pixel(x, static_cast<int>(at.y + 9.0f)), platformfixture::kClear);
    EXPECT_EQ(pixel(x, static_cast<int>(at.y + height)), platformfixture::kClear);
}

}  // namespace
