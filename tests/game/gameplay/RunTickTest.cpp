/*
 * Drives the game's tick by hand and compares the world after it with numbers worked out
 * beforehand. The fixture starts a run, takes its steps off the schedule and ticks twice so that
 * the hero stands; a test then arranges ground, air rows and pickups around heroX and calls ticks.
 * Things that play as actions, such as firing, dying and the taken jewel, need frames instead,
 * which run the world's actions without ticking. A test that starts another run has to stop its
 * timers and settle the hero again, since SetUp did so for the first run alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/WKArray.h"
#include "engine/labels/WKLabelBMFont.h"
#include "engine/sprites/WKSprite.h"
#include "game/core/SaleLot.h"
#include "game/gameplay/EnemiesGamePlay.h"
#include "game/world/AEAirElement.h"
#include "game/world/AEGroundElementNew.h"
#include "game/world/AEPowerUp.h"
#include "engine/nodes/WKParallaxLayer.h"
#include "tests/game/gameplay/RunTestEnv.h"
#include "tests/game/support/ScriptedRandom.h"

using namespace gameplay;

namespace {

// The step the expectations are worked out with. ticks passes 0 to updateGame and the world is
// still expected to move by 1/60 s; fixedUpdate takes its step as an argument.
const float kDt = 1.0f / 60.0f;

// A run at 960 x 640 (scale 1, layout unit 1) whose tick the test calls.
class RunTickTest : public RunTestEnv {
protected:
    // A fatal failure in the base SetUp or in startRun has to end this one too, because stopTimers
    // uses the run at once. heroX is a fifth of the screen, 192 points, and also holds for the
    // later runs at 960 x 640.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RunTestEnv::SetUp());
        ASSERT_NO_FATAL_FAILURE(startRun(960, 640));
        stopTimers();
        heroX = run->screenWidth / 5.0f;
        // The first tick stands the hero on the ground.
        ticks(2);
    }

    // Air rows that catch nobody.
    void emptyAirRows() {
        // An air element that catches the hero settles the ground height for that tick, so tests
        // about the ground row or a full fall take these elements away first.
        run->middlePlatforms->removeAllObjects();
        run->topPlatforms->removeAllObjects();
    }

    AEGroundElementNew* groundAt(unsigned int i) {
        return static_cast<AEGroundElementNew*>(run->groundPlatforms->objectAtIndex(i));
    }
    // Both ends are exclusive. In the point that two neighbours share, the earlier element is
    // returned; null means that no element spans heroX, so callers assert on the result.
    AEGroundElementNew* groundUnderHero() {
        for (unsigned int i = 0; i < run->groundPlatforms->count(); ++i) {
            AEGroundElementNew* e = groundAt(i);
            const float left = e->getLeftPosition().x;
            if (left < heroX && heroX < left + e->getWidth()) {
                return e;
            }
        }
        return nullptr;
    }
    AEPowerUp* pickupAt(unsigned int i) { return static_cast<AEPowerUp*>(run->pickups->objectAtIndex(i)); }
    // Every pickup far to the right, out of the way.
    void clearPickups() {
        // The pickups stay in the array, so its count and the slot numbers for putPickup remain
        // valid: slot 3, for example, waits at 5300. Position and logicalX are separate values and
        // have to be moved together.
        for (unsigned int i = 0; i < run->pickups->count(); ++i) {
            pickupAt(i)->setPosition(wick::WKPoint(5000.0f + i * 100.0f, 240.0f));
            pickupAt(i)->logicalX = 5000.0f + i * 100.0f;
        }
    }
    // The index must be below the number of pickups. isCollected is not written here, so a test
    // that collects several pickups takes a new slot for each.
    void putPickup(unsigned int i, int32_t type, float x, float y) {
        pickupAt(i)->setPosition(wick::WKPoint(x, y));
        pickupAt(i)->setType(type);
        pickupAt(i)->logicalX = x;
    }
    float heroY() { return heroSprite()->getPositionY(); }
    // Has to be read before the tick it describes. The speed gains 0.02 first and the scroll uses
    // the new value: after SetUp's two ticks that is 460.06 / 60, about 7.67 points. It holds at
    // layout scale 1 and below the top speed of 1000.
    float scrollOfNextTick() const { return (run->runSpeed + 0.02f) * kDt; }

    float heroX = 0.0f;
};

TEST_F(RunTickTest, TheHeroDiesBelowThirtyAndNotAtThirty) {
    const struct {
        float y;
        bool dies;
    } cases[] = {{29.9f, true}, {30.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        ASSERT_NO_FATAL_FAILURE(startRun(960, 640));
        stopTimers();
        // Comes after startRun because the runner brings a recorder of its own, which this one
        // replaces.
        recordAudio();
        placeHero(run->screenWidth / 5.0f, c.y);
        ticks(1);
        // Death shows in three places at once: the run stops, the hero's power-up becomes
        // kPowerUpDead and the crash effect is played a single time.
        EXPECT_EQ(run->isGameRunning, !c.dies);
        EXPECT_EQ(hero()->powerUp == kPowerUpDead, c.dies);
        EXPECT_EQ(audio.count("playEffect crash 2.mp3"), c.dies ? 1 : 0);
        runner.reset();
    }
}

TEST_F(RunTickTest, ARiseLastsAtMostThreeQuartersOfASecond) {
    const struct {
        // 700 points a second for 0.75 s gives 525; the high jump doubles it to 1050.
        int32_t powerUp;
        float rise;
    } cases[] = {{kPowerUpNone, 525.0f}, {kPowerUpHighJump, 1050.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rise);
        ASSERT_NO_FATAL_FAILURE(startRun(960, 640));
        stopTimers();
        ticks(2);
        emptyAirRows();
        hero()->setPowerUp(c.powerUp);
        // Kept from before the jump, because run->groundHeight can change while the world scrolls
        // under the hero. The landing check at the end uses the current value instead.
        const float ground = run->groundHeight;
        ASSERT_FLOAT_EQ(heroY(), ground);
        run->tapDownAt(wick::WKPoint());
        float top = heroY();
        int rising = 0;
        // A full rise takes 45 ticks; the limit of 100 ends the loop if the thrust never stops.
        while (run->isThrusting && rising < 100) {
            ticks(1);
            top = std::max(top, heroY());
            ++rising;
        }
        EXPECT_EQ(hero()->state, kHeroLanding);
        EXPECT_LE(top - ground, c.rise + 0.01f);
        // The top may fall short by one tick's climb, a 45th of the rise: a plain jump passes from
        // about 513.3 to 525.
        EXPECT_GE(top - ground, c.rise - c.rise / 45.0f - 0.01f);
        // Then down at 700 points a second until he stands again.
        const float before = heroY();
        ticks(1);
        EXPECT_NEAR(before - heroY(), 700.0f * kDt, 0.01f);
        // Falling 1050 points at 700 a second takes 90 ticks, so 300 leave ample room without
        // looping for ever.
        for (int i = 0; i < 300 && hero()->state != kHeroWalking; ++i) {
            ticks(1);
        }
        EXPECT_EQ(hero()->state, kHeroWalking);
        EXPECT_EQ(run->jumpCount, 0);
        EXPECT_FLOAT_EQ(heroY(), run->groundHeight);
        runner.reset();
    }
}

TEST_F(RunTickTest, TheSpeedReachesAThousandAfterAboutFourHundredFiftySecondsAndStaysThere) {
    EXPECT_FLOAT_EQ(run->runSpeed, 460.0f + 2 * 0.02f);
    int reached = 0;
    // Starts at 3 because SetUp has already ticked twice. From 460 to 1000 at 0.02 a tick takes
    // 27000 ticks, or 450 s; the 200 ticks after that show that the speed stays at its limit.
    for (int tick = 3; tick <= 27200; ++tick) {
        // Kept alive above every gap, and under a hat that no enemy sees.
        placeHero(heroX, 500.0f);
        hero()->powerUp = kPowerUpHat;
        // Renewed before each tick so that the hat cannot run out during the 450 seconds.
        hero()->powerUpTimeLeft = 100.0f;
        ticks(1);
        ASSERT_TRUE(run->isGameRunning);
        ASSERT_LE(run->runSpeed, 1000.0f);
        // An exact comparison works only because the speed is set to the limit itself rather than
        // stopping near it. If it never got there, reached would stay 0 and fail the check below.
        if (!reached && run->runSpeed == 1000.0f) {
            reached = tick;
        }
    }
    // One second is 60 ticks of leeway for the rounding that builds up when 0.02 is added to a
    // float thousands of times.
    EXPECT_NEAR(reached / 60.0, 450.0, 1.0);
    EXPECT_EQ(run->runSpeed, 1000.0f);
    EXPECT_GT(run->distance, 1000);
}

TEST_F(RunTickTest, AnAirPlatformCatchesTheHeroThirtyBelowItsSurfaceAndNotThirtyOne) {
    const struct {
        float below;
        bool caught;
    } cases[] = {{30.0f, true}, {31.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.below);
        ASSERT_NO_FATAL_FAILURE(startRun(960, 640));
        stopTimers();
        ticks(2);
        run->topPlatforms->removeAllObjects();
        // One flat middle element over the hero, the rest gone.
        AEAirElement* air = static_cast<AEAirElement*>(run->middlePlatforms->objectAtIndex(0));
        // Emptying the row gives up its reference to the element, so the test holds one of its own
        // until addObject has taken the element back.
        air->retain();
        run->middlePlatforms->removeAllObjects();
        run->middlePlatforms->addObject(air);
        air->release();
        air->resetWithType(kPlatformFlat, kPlatformFlat, false);
        // moveBy shifts and does not place, so it follows the reset: 92 points right and 400 up
        // from where the reset leaves the element.
        air->moveBy(wick::WKPoint(heroX - 100.0f, 400.0f));
        const float surface = air->getGroundHeightAtHero();
        // The ground under the hero stands where it was.
        AEGroundElementNew* ground = groundUnderHero();
        ASSERT_NE(ground, nullptr);
        const float groundSurface = ground->getGroundHeightAtHero();
        // The gap keeps the two outcomes apart. A hero who is missed at 31 below falls 11.67 more,
        // to about 42.67 below the surface, and must not reach the ground in that tick.
        ASSERT_LT(groundSurface, surface - 100.0f);

        placeHero(heroX, surface - c.below);
        ticks(1);
        if (c.caught) {
            // Caught and lifted; the ground row is not asked in that tick.
            EXPECT_FLOAT_EQ(run->groundHeight, surface);
            EXPECT_FLOAT_EQ(heroY(), surface);
        } else {
            EXPECT_FLOAT_EQ(run->groundHeight, groundSurface);
            EXPECT_NEAR(heroY(), surface - c.below - 700.0f * kDt, 0.01f);
            EXPECT_EQ(hero()->state, kHeroLanding);
        }
        runner.reset();
    }
}

TEST_F(RunTickTest, AGroundGapDropsTheHeroToHisDeath) {
    emptyAirRows();
    AEGroundElementNew* under = groundUnderHero();
    ASSERT_NE(under, nullptr);
    // Read before the reset, which moves the element; the moveBy below brings the new gap back to
    // the same place.
    const wick::WKPoint left = under->getLeftPosition();
    under->resetWithType(kPlatformGap, kPlatformFlat, false);
    under->moveBy(left);
    ticks(1);
    // Over a gap the ground height is 0, which lies under the death line of 30, so the fall does
    // not end on anything.
    EXPECT_FLOAT_EQ(run->groundHeight, 0.0f);
    for (int i = 0; i < 60 && run->isGameRunning; ++i) {
        // The ground stands still: the gap stays under the hero.
        const float scroll = scrollOfNextTick();
        for (unsigned int e = 0; e < run->groundPlatforms->count(); ++e) {
            groundAt(e)->moveBy(wick::WKPoint(scroll, 0.0f));
        }
        ticks(1);
    }
    EXPECT_FALSE(run->isGameRunning);
    EXPECT_EQ(hero()->state, kHeroDying);
}

TEST_F(RunTickTest, WhereTwoGroundElementsOverlapTheLaterOneSetsTheHeight) {
    emptyAirRows();
    AEGroundElementNew* first = groundAt(0);
    AEGroundElementNew* second = groundAt(1);
    // The one-point joint of the two under the hero.
    const float dx = heroX + 0.5f - (first->getLeftPosition().x + first->getWidth());
    for (unsigned int i = 0; i < run->groundPlatforms->count(); ++i) {
        groundAt(i)->moveBy(wick::WKPoint(dx, 0.0f));
    }
    // Raised by 10 so that the height found tells which of the two elements set it.
    second->moveBy(wick::WKPoint(0.0f, 10.0f));
    ASSERT_LT(first->getLeftPosition().x, heroX);
    ASSERT_LT(second->getLeftPosition().x, heroX);
    const float expected = second->getGroundHeightAtHero();
    ASSERT_FLOAT_EQ(expected, first->getGroundHeightAtHero() + 10.0f);
    placeHero(heroX, expected + 5.0f);
    ticks(1);
    EXPECT_FLOAT_EQ(run->groundHeight, expected);
}

TEST_F(RunTickTest, ThePickupTimerGrowsOneSixtiethPerPickupVisited) {
    clearPickups();
    const unsigned int n = run->pickups->count();
    ASSERT_GE(n, 4u);
    run->pickupTimer = 0.0f;
    ticks(1);
    // With four pickups one tick adds 4/60 s, about 0.067. This is measured while the pickups are
    // far to the right, since a recycled one would set the timer back to 0.
    EXPECT_NEAR(run->pickupTimer, n * kDt, 1e-4f);
    // A pickup far off the left edge comes back once the timer passed 5 s.
    putPickup(0, kPickupShell, -1000.0f, 240.0f);
    run->pickupTimer = 0.0f;
    // The counter is not part of the run, so the test watches for a change and not for a fixed
    // value.
    const int32_t recycled = pickupRecycleCount;
    int waited = 0;
    while (pickupRecycleCount == recycled && waited < 1000) {
        ticks(1);
        ++waited;
    }
    // Five seconds at n/60 s a tick is 300/n ticks: 75 with four pickups, 50 with six.
    EXPECT_NEAR(waited, 300.0 / n, 1.5);
    EXPECT_FLOAT_EQ(pickupAt(0)->logicalX, run->pickupSpawnX);
    EXPECT_FLOAT_EQ(pickupAt(0)->getPositionX(), run->pickupSpawnX);
    EXPECT_FLOAT_EQ(run->pickupTimer, 0.0f);
}

TEST_F(RunTickTest, TheMagnetPullsShellsTwoPercentPerTickAndNothingElse) {
    clearPickups();
    hero()->setPowerUp(kPowerUpMagnet);
    putPickup(0, kPickupShell, 600.0f, 500.0f);
    putPickup(1, kPickupHat, 700.0f, 500.0f);
    // Hero position and scroll are taken before the tick, since the expected pull starts from
    // them.
    const wick::WKPoint at = heroSprite()->getPosition();
    const float scroll = scrollOfNextTick();
    ticks(1);
    // A fiftieth of the way to the hero, then the scroll: from x 600 with the hero at 192 that is
    // 600 - 8.16 - 7.67, about 584.2.
    EXPECT_TRUE(pointIs(pickupAt(0)->getPosition(), 600.0f + (at.x - 600.0f) / 50.0f - scroll,
                        500.0f + (at.y - 500.0f) / 50.0f));
    // The pull moves the drawn position alone; logicalX follows the scroll, to about 592.3. The
    // hat beside it is the control that scrolls and is not pulled.
    EXPECT_FLOAT_EQ(pickupAt(0)->logicalX, 600.0f - scroll);
    EXPECT_TRUE(pointIs(pickupAt(1)->getPosition(), 700.0f - scroll, 500.0f));
    EXPECT_EQ(run->magnetAura->getOpacity(), 255);
    EXPECT_TRUE(pointIs(run->magnetAura->getPosition(), at.x, at.y));
}

TEST_F(RunTickTest, ARecycledPickupIsAPowerUpOnlyWhenItsIntervalHasPassed) {
    const struct {
        int32_t distance;
        int32_t last;
        int32_t type;
    } cases[] = {
        {299, 240, kPickupShell}, {299, 239, kPickupHat}, {900, 601, kPickupShell}, {900, 600, kPickupHat},
        {1800, 1351, kPickupShell}, {1800, 1350, kPickupHat},
    };
    // Only the hat is owned: every power-up drawn is the hat.
    SaleLot* lot = AEGameManager::sharedManager()->loadLot(3);
    lot->category = 2;
    lot->level = 1;
    AEGameManager::sharedManager()->saveLot(lot);
    // SetUp's run was started before the lot was saved, so a new run is needed to play with the
    // hat owned.
    ASSERT_NO_FATAL_FAILURE(startRun(960, 640));
    stopTimers();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.distance) + " after " + std::to_string(c.last));
        clearPickups();
        putPickup(0, kPickupShell, -1000.0f, 240.0f);
        // Already past the 5 s that a recycling waits for, so the pickup off the left edge comes
        // back in the very next tick.
        run->pickupTimer = 5.5f;
        run->distance = c.distance;
        run->lastPowerUpDistance = c.last;
        ticks(1);
        EXPECT_EQ(pickupAt(0)->type, c.type);
        // Drawing a power-up restarts the interval from the current distance; a shell leaves it as
        // it was.
        EXPECT_EQ(run->lastPowerUpDistance, c.type == kPickupShell ? c.last : c.distance);
    }
}

TEST_F(RunTickTest, CollectingAPickupAppliesItsEffect) {
    const float y = heroY();
    clearPickups();
    putPickup(0, kPickupShell, heroX, y);
    recordAudio();
    ticks(1);
    EXPECT_EQ(run->shellsCollected, 1);
    EXPECT_EQ(std::string(run->shellsLabel->getString()), "Shells 1");
    EXPECT_EQ(audio.count("playEffect collect shell.mp3"), 1);
    EXPECT_TRUE(pickupAt(0)->isCollected);

    putPickup(1, kPickupBullets, heroX, heroY());
    ticks(1);
    EXPECT_EQ(bulletCount, 10);
    EXPECT_EQ(std::string(run->bulletsLabel->getString()), "x10");
    EXPECT_EQ(audio.count("playEffect collect bullet powerup.mp3"), 1);

    const struct {
        int32_t pickup;
        int32_t powerUp;
    } powerUps[] = {{kPickupHat, kPowerUpHat}, {kPickupHighJump, kPowerUpHighJump},
                    {kPickupMagnet, kPowerUpMagnet}, {kPickupFuel, kPowerUpJetpack}};
    // Slots 0 and 1 are already collected, and four more are used here, so the run needs at least
    // six pickups.
    unsigned int slot = 2;
    for (const auto& p : powerUps) {
        SCOPED_TRACE(p.pickup);
        putPickup(slot++, p.pickup, heroX, heroY());
        ticks(1);
        EXPECT_EQ(hero()->powerUp, p.powerUp);
    }
    // Reads the state left by the last entry, the fuel can, so that entry has to stay last in the
    // table.
    EXPECT_EQ(hero()->state, kHeroFlying);
    EXPECT_EQ(run->jumpCount, 0);
}

TEST_F(RunTickTest, WhileTheHeroFiresTheWorldStandsStill) {
    ASSERT_TRUE(hero()->fire());
    const float speed = run->runSpeed;
    const float left = groundAt(0)->getLeftPosition().x;
    const float background = backgroundLayer->getScroll().x;
    ticks(5);
    EXPECT_EQ(run->runSpeed, speed);
    EXPECT_EQ(groundAt(0)->getLeftPosition().x, left);
    EXPECT_EQ(backgroundLayer->getScroll().x, background);
    // When "Firing" has played, the hero walks and the world moves again.
    frames(static_cast<int>(runres::kFiringSeconds * 60) + 3);
    EXPECT_EQ(hero()->state, kHeroWalking);
    ticks(1);
    EXPECT_LT(groundAt(0)->getLeftPosition().x, left);
}

// The background layer scrolls a fifth as far as the world and repeats the
// pair of copies end to end.
TEST_F(RunTickTest, TheBackgroundsScrollAtAFifthOfTheSpeedAndWrapEndToEnd) {
    const float width = background1->boundingBox().size.width;
    // A fifth of about 7.67 points is 1.53. The tolerance of 1e-4 is wider than the 0.00007 or so
    // that the tick's own gain in speed makes here.
    const float shift = scrollOfNextTick() * 0.2f;
    const float scroll = backgroundLayer->getScroll().x;
    ticks(1);
    EXPECT_NEAR(backgroundLayer->getScroll().x, scroll + shift, 1e-4);
    EXPECT_EQ(backgroundLayer->getRepeat().width, 2.0f * (width - 5.0f));
    EXPECT_EQ(background2->getPositionX(), width - 5.0f);
}

TEST_F(RunTickTest, TheSlowTickStepsPickupsAndAuraWhilePausedAndStopsAfterDeath) {
    const int32_t aura = run->magnetAura->frameIndex;
    run->togglePause(nullptr);
    ASSERT_TRUE(run->isPaused);
    run->updateAnimations(0.0f);
    EXPECT_EQ(run->magnetAura->frameIndex, aura + 1);
    // The pause is lifted first, so that death alone can be what stops the animations.
    run->togglePause(nullptr);
    run->heroDied();
    // Read after the paused step, so the comparison covers just the update that follows the death.
    const int32_t shell = pickupAt(0)->frameIndex;
    run->updateAnimations(0.0f);
    EXPECT_EQ(run->magnetAura->frameIndex, aura + 1);
    EXPECT_EQ(pickupAt(0)->frameIndex, shell);
}

// The countdown is 42 plus the draw's remainder by 20: 19 gives 61, and 20 starts again at 42.
struct JewelCase {
    uint32_t draw;
    int32_t countdown;
};

TEST_F(RunTickTest, BonusJewelCountdownsAndPickup) {
    const JewelCase cases[] = {{0, 42}, {19, 61}, {20, 42}, {39, 61}};
    for (const JewelCase& c : cases) {
        SCOPED_TRACE(c.draw);
        // The first number sets the countdown. The other two differ between this loop and the
        // block below, and with them the place where the jewel appears.
        ScriptedRandom draws{c.draw, 2, 0};
        run->removeBonusJewel();
        // Makes a jewel due at once, as if enough platforms had gone by; the spawn then sets the
        // count back to 0 and draws a new countdown.
        run->platformsSinceJewel = run->platformsToNextJewel;
        run->spawnJewel();
        EXPECT_EQ(run->platformsToNextJewel, c.countdown);
        EXPECT_EQ(run->platformsSinceJewel, 0);
        ASSERT_NE(run->bonusJewel, nullptr);
        // At 960 x 640 this is (1000, 480), just past the right edge; the high place below is
        // (1000, 750), above the top edge as well.
        EXPECT_TRUE(pointIs(run->bonusJewel->getPosition(), 960.0f * 25.0f / 24.0f, 640.0f * 0.75f));
    }
    // The high place, green.
    {
        ScriptedRandom draws{0, 0, 1};
        run->removeBonusJewel();
        run->platformsSinceJewel = run->platformsToNextJewel;
        run->spawnJewel();
        EXPECT_TRUE(pointIs(run->bonusJewel->getPosition(), 1000.0f, 640.0f * 1.171875f));
    }
    // Touched by the hero: ten shells, one jewel, the effect, then gone.
    recordAudio();
    run->bonusJewel->setPosition(heroSprite()->getPosition());
    // Kept because run->bonusJewel becomes null later. By then the sprite may be gone, so the
    // pointer is compared and never followed.
    wick::WKSprite* jewel = run->bonusJewel;
    ticks(1);
    EXPECT_EQ(jewelsCollected, 1);
    EXPECT_EQ(run->shellsCollected, 10);
    EXPECT_EQ(std::string(run->shellsLabel->getString()), "Shells 10");
    EXPECT_EQ(audio.count("playEffect picking jewel.mp3"), 1);
    EXPECT_TRUE(jewelTaken);
    // The jewel is still there while its effect plays; a second tick of contact must not count it
    // again.
    ticks(1);
    EXPECT_EQ(jewelsCollected, 1);
    frames(70);
    EXPECT_EQ(run->bonusJewel, nullptr);
    EXPECT_FALSE(run->getChildren()->containsObject(jewel));
}

// The enemy manager of a tick in which an enemy kills the hero.
class KillingEnemies : public EnemiesGamePlay {
public:
    explicit KillingEnemies(GamePlayScene* layer) : m_layer(layer) {}
    void update(float /*dt*/) override {
        // The check lets heroDied be called once, however many updates follow. m_layer is a plain
        // pointer back to the run and is not owned.
        if (m_layer->isGameRunning) {
            m_layer->heroDied();
        }
    }

private:
    GamePlayScene* m_layer;
};

TEST_F(RunTickTest, AFuelCanTouchedInTheTickOfDeathLeavesTheHeroDying) {
    // The run's reference to its enemy manager is given up, and the reference that comes with the
    // new object takes its place.
    run->enemies->release();
    run->enemies = new KillingEnemies(run);
    clearPickups();
    // Both pickups lie on the hero in the tick that kills him: the fuel can must not turn
    // kPowerUpDead into a jetpack, and the shell must still be counted.
    putPickup(0, kPickupFuel, heroX, heroY());
    putPickup(1, kPickupShell, heroX, heroY());
    ticks(1);
    EXPECT_FALSE(run->isGameRunning);
    EXPECT_EQ(hero()->powerUp, kPowerUpDead);
    EXPECT_EQ(hero()->state, kHeroDying);
    EXPECT_TRUE(pickupAt(0)->isCollected);
    // The rest of the tick counts: the shell is collected.
    EXPECT_EQ(run->shellsCollected, 1);
    // Plays the dying animation to its end and five frames more, after which the hero is hidden
    // but still in the dying state.
    frames(static_cast<int>(runres::kDyingSeconds * 60) + 5);
    EXPECT_EQ(hero()->state, kHeroDying);
    EXPECT_FALSE(heroSprite()->isVisible());
}

TEST_F(RunTickTest, AThrustEndsWithTheJetpackItCameWith) {
    const char* endings[] = {"runs out", "is replaced"};
    for (const char* ending : endings) {
        SCOPED_TRACE(ending);
        ASSERT_NO_FATAL_FAILURE(startRun(960, 640));
        stopTimers();
        ticks(2);
        emptyAirRows();
        clearPickups();
        hero()->setPowerUp(kPowerUpJetpack);
        run->tapDownAt(wick::WKPoint());
        ASSERT_TRUE(run->isThrusting);
        ticks(20);
        const float climbing = heroY();
        // Fifty points of height leave room for one tick's fall of 11.67, so the drop checked
        // below cannot be cut short by the ground.
        ASSERT_GT(climbing, run->groundHeight + 50.0f);
        if (std::string(ending) == "runs out") {
            hero()->powerUpTimeLeft = 0.0f;
        } else {
            // The hat is put a point above him because he is still climbing; collecting it
            // replaces the jetpack, and the thrust has to end with it.
            putPickup(0, kPickupHat, heroX, heroY() + 1.0f);
        }
        ticks(1);
        EXPECT_NE(hero()->powerUp, kPowerUpJetpack);
        EXPECT_FALSE(run->isThrusting);
        EXPECT_LT(heroY(), climbing);
        // Thirty ticks cover a fall of 350 points at 700 a second.
        ticks(30);
        EXPECT_FLOAT_EQ(heroY(), run->groundHeight);
        runner.reset();
    }
}

}  // namespace

// The tick moves the world by the step it is given (the director's fixed
// step): a step of 1/30 s scrolls the backgrounds twice as far as one of
// 1/60 s and gains the speed of two.
TEST_F(RunTickTest, ATickMovesTheWorldByTheStepItIsGiven) {
    // At 500 points the hero is well clear of the death line while the longer step runs.
    placeHero(heroX, 500.0f);
    const float speed = run->runSpeed;
    const float scrolled = backgroundLayer->getScroll().x;
    run->fixedUpdate(1.0f / 30.0f);
    // The speed from before the step is used: 460.04 x 0.2 / 30, about 3.07 points, against 1.53
    // for a step of 1/60 s.
    EXPECT_FLOAT_EQ(backgroundLayer->getScroll().x, scrolled + speed * 0.2f / 30.0f);
    EXPECT_NEAR(run->runSpeed, speed + 2 * 0.02f, 1e-4f);
}
