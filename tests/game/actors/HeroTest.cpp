/*
 * Drives one hero through its power-ups, poses and death, and checks the fields, the sprite and
 * the log of audio calls after each step. Two clocks run by hand: updatePowerUp counts a
 * power-up's time down, while frame and run advance the scene, where the sprite's animations and
 * fades play. A test that stores levels does so before makeHero, because init reads them. The
 * audio log gathers calls until take empties it, so a test takes the calls of one step before it
 * looks at the next.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/sprites/WKSprite.h"
#include "game/actors/AEHero.h"
#include "tests/game/actors/HeroTestEnv.h"

namespace {

using HeroTest = HeroTestEnv;

// One frame at 60 per second, in seconds. It goes straight into updatePowerUp, so power-up time
// can pass without the scene moving.
const float kTick = 1.0f / 60;

// The calls that starting a power-up must log, in this order: the old effect stops before the new
// one plays. For "magnet fx.mp3" the list is "stopEffect", "playEffect magnet fx.mp3".
std::vector<std::string> soundsOf(const char* file) {
    return {"stopEffect", std::string("playEffect ") + file};
}

}  // namespace

TEST_F(HeroTest, InitStartsWalkingWithTheStoredLevelsLoggedWingFirst) {
    // The arguments are wing, magnet, bumper, hat and bullet. Five different values make a swap of
    // two levels show up below.
    storeLevels(3, 1, 5, 2, 4);
    testing::internal::CaptureStdout();
    AEHero* hero = makeHero();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("powerups level w=3 m=1 b=5 h=2\n"), std::string::npos) << log;
    EXPECT_EQ(hero->wingLevel, 3);
    EXPECT_EQ(hero->magnetLevel, 1);
    EXPECT_EQ(hero->bumperLevel, 5);
    EXPECT_EQ(hero->hatLevel, 2);
    EXPECT_EQ(hero->bulletLevel, 4);
    EXPECT_EQ(hero->state, kHeroWalking);
    EXPECT_EQ(hero->powerUp, kPowerUpNone);
    EXPECT_EQ(hero->effectSoundId, 0u);
    EXPECT_FLOAT_EQ(hero->powerUpTimeLeft, 0.0f);
    EXPECT_FALSE(hero->fadeWarningShown);
    ASSERT_NE(hero->sprite, nullptr);
    EXPECT_EQ(hero->sprite->getParent(), hero);
    EXPECT_FLOAT_EQ(hero->sprite->getPosition().x, 50.0f);
    EXPECT_FLOAT_EQ(hero->sprite->getPosition().y, 100.0f);
    ASSERT_NE(hero->bullets, nullptr);
    EXPECT_EQ(hero->bullets->count(), 0u);
    // Starting to walk is silent: not even a stopEffect is logged by init.
    EXPECT_TRUE(audio.calls.empty());
    frame();
    EXPECT_EQ(poseOf(hero), "Walking");
    EXPECT_TRUE(shows(hero->sprite, "Hobbit_Run0001.png"));

    // Items never bought read level 0.
    wick::WKUserDefault::purgeSharedUserDefault();
    // The fresh directory holds no stored levels. It is set before the manager's init and the
    // second hero, which would otherwise find the levels stored above.
    setenv("WICK_DATA_DIR", (m_dir.path() + "fresh/").c_str(), 1);
    AEGameManager::sharedManager()->init();
    AEHero* newcomer = makeHero();
    EXPECT_EQ(newcomer->wingLevel + newcomer->magnetLevel + newcomer->bumperLevel + newcomer->hatLevel +
                  newcomer->bulletLevel,
              0);
}

TEST_F(HeroTest, DurationsGrowSevenSecondsALevelFromThreeAndStaySafeForEditedLevels) {
    AEHero* hero = makeHero();
    struct Case {
        int32_t kind;
        // A pointer to member lets each row name the level field that its kind of power-up reads.
        int32_t AEHero::*level;
        int32_t value;
        float seconds;
    };
    // The duration is (level - 1) * 7 + 10 seconds: level 0 gives 3, level 3 gives 24 and level -2
    // gives -21 + 10 = -11. The row for INT_MIN is worked out in 64 bits, since INT_MIN - 1 does
    // not fit in 32.
    const Case cases[] = {
        {kPowerUpJetpack, &AEHero::wingLevel, 0, 3.0f},
        {kPowerUpMagnet, &AEHero::magnetLevel, 1, 10.0f},
        {kPowerUpHat, &AEHero::hatLevel, 5, 38.0f},
        {kPowerUpHighJump, &AEHero::bumperLevel, 3, 24.0f},
        // Edited defaults: no overflow, at most a day, and a negative
        // duration that simply ends at the next tick.
        {kPowerUpHat, &AEHero::hatLevel, INT_MAX, 86400.0f},
        {kPowerUpMagnet, &AEHero::magnetLevel, INT_MIN, static_cast<float>((int64_t(INT_MIN) - 1) * 7 + 10)},
        {kPowerUpJetpack, &AEHero::wingLevel, -2, -11.0f},
    };
    // One hero takes the cases in turn, so each power-up replaces the one before, and the last row
    // is still active after the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        hero->*(c.level) = c.value;
        hero->setPowerUp(c.kind);
        EXPECT_EQ(hero->powerUp, c.kind);
        EXPECT_FLOAT_EQ(hero->powerUpTimeLeft, c.seconds);
    }
    // The hero still has the jetpack with -11 seconds left from the last row, so a single tick
    // must end it.
    hero->updatePowerUp(kTick);
    EXPECT_EQ(hero->powerUp, kPowerUpNone);
}

TEST_F(HeroTest, PowerUpEndsOneTickAfterItsTimeRunsOut) {
    AEHero* hero = makeHero();
    hero->setPowerUp(kPowerUpHat);
    EXPECT_EQ(hero->sprite->getOpacity(), 100);
    EXPECT_EQ(audio.take(), soundsOf("unvisible fx.mp3"));
    // Any state but walking would do here; it makes the return to walking at the end visible.
    hero->state = kHeroJumping;
    int ticks = 0;
    // The limit of 1000 ticks ends the loop if the power-up never does; the checks below then fail
    // instead of the test hanging.
    while (hero->powerUp == kPowerUpHat && ticks < 1000) {
        hero->updatePowerUp(kTick);
        ++ticks;
    }
    // 180 ticks count three seconds down; the end comes on the next one
    // (or one later when float steps leave a crumb above zero).
    EXPECT_GE(ticks, 181);
    EXPECT_LE(ticks, 182);
    EXPECT_EQ(hero->state, kHeroWalking);
    EXPECT_EQ(hero->sprite->getOpacity(), 255);
    EXPECT_FALSE(hero->fadeWarningShown);
    EXPECT_EQ(audio.take(), (std::vector<std::string>{"stopEffect"}));
    // Nothing more once none is active.
    hero->updatePowerUp(kTick);
    EXPECT_TRUE(audio.calls.empty());
}

TEST_F(HeroTest, NewPowerUpEndsTheOldOnesEffectsAndStartsItsFullDuration) {
    storeLevels(1, 2, 0, 0, 0);
    AEHero* hero = makeHero();
    hero->setPowerUp(kPowerUpJetpack);
    EXPECT_EQ(hero->state, kHeroFlying);
    EXPECT_EQ(audio.take(), soundsOf("flying fx.mp3"));
    frame();
    EXPECT_EQ(poseOf(hero), "Flying");

    // Wing level 1 gives 10 seconds, so 6 are left when the hat arrives. The hat must get its own
    // 3 seconds, neither 6 nor 9.
    hero->updatePowerUp(4.0f);
    hero->setPowerUp(kPowerUpHat);
    EXPECT_EQ(hero->state, kHeroWalking);
    EXPECT_EQ(hero->sprite->getOpacity(), 100);
    EXPECT_FLOAT_EQ(hero->powerUpTimeLeft, 3.0f);
    // Replacing a power-up logs one stopEffect, not one for the end of the old and another for the
    // start of the new.
    EXPECT_EQ(audio.take(), soundsOf("unvisible fx.mp3"));
    frame();
    EXPECT_EQ(poseOf(hero), "Walking");

    hero->setPowerUp(kPowerUpMagnet);
    EXPECT_EQ(hero->sprite->getOpacity(), 255);
    // Magnet level 2 gives (2 - 1) * 7 + 10 = 17 seconds.
    EXPECT_FLOAT_EQ(hero->powerUpTimeLeft, 17.0f);
    EXPECT_EQ(audio.take(), soundsOf("magnet fx.mp3"));

    // The same kind again restarts its duration and its sound.
    hero->updatePowerUp(5.0f);
    // 12 seconds were left; the second magnet sets 17 again instead of adding to them.
    hero->setPowerUp(kPowerUpMagnet);
    EXPECT_FLOAT_EQ(hero->powerUpTimeLeft, 17.0f);
    EXPECT_EQ(audio.take(), soundsOf("magnet fx.mp3"));

    hero->setPowerUp(kPowerUpHighJump);
    EXPECT_EQ(audio.take(), soundsOf("power up.mp3"));
    // Setting none is the way to end a power-up early: it stops the sound and plays nothing.
    hero->setPowerUp(kPowerUpNone);
    EXPECT_FLOAT_EQ(hero->powerUpTimeLeft, 0.0f);
    EXPECT_EQ(audio.take(), (std::vector<std::string>{"stopEffect"}));
}

TEST_F(HeroTest, FadeWarningRunsOncePerActivationAndEndsOpaque) {
    AEHero* hero = makeHero();
    // The second round shows that fadeWarningShown is cleared between activations; if it stayed
    // set, no second fade would run.
    for (int activation = 0; activation < 2; ++activation) {
        SCOPED_TRACE(activation);
        hero->setPowerUp(kPowerUpHat);
        int fades = 0;
        bool low = false;
        int warnedAt = -1;
        uint8_t last = 0;
        for (int tick = 0; hero->powerUp == kPowerUpHat && tick < 400; ++tick) {
            hero->updatePowerUp(kTick);
            // The warning belongs to the first tick at or below two seconds. Ticks are 1/60 s, so
            // the time left then lies between about 1.967 and 2.
            if (hero->fadeWarningShown && warnedAt < 0) {
                warnedAt = tick;
                EXPECT_LE(hero->powerUpTimeLeft, 2.0f);
                EXPECT_GT(hero->powerUpTimeLeft, 2.0f - 2 * kTick);
            }
            // The scene moves by the same step after the countdown, so a fade started in this tick
            // already shows in the opacity read next.
            frame(kTick);
            const uint8_t opacity = hero->sprite->getOpacity();
            if (warnedAt < 0) {
                EXPECT_EQ(opacity, 100) << tick;
            }
            // Counts entries into the dark range, not ticks spent there: opacities 40, 8, 0, 12
            // make one fade, because low remembers the tick before.
            if (opacity <= 10 && !low) {
                ++fades;
            }
            low = opacity <= 10;
            last = opacity;
        }
        EXPECT_EQ(fades, 1);
        // last is the opacity on the tick that ended the power-up. The fade in may still lack its
        // final step, hence 240 and not 255.
        EXPECT_GE(last, 240);
        EXPECT_EQ(hero->powerUp, kPowerUpNone);
        // The fade in reaches full opacity.
        run(0.1);
        EXPECT_EQ(hero->sprite->getOpacity(), 255);
    }
}

TEST_F(HeroTest, EachPoseEndsAsItsStateSays) {
    struct Case {
        int32_t state;
        const char* animation;
        double seconds;  // past the animation's end
        const char* poseAfter;
        int32_t stateAfter;
    };
    // At 10 frames per second two frames last 0.2 s and three last 0.3 s, so each time lies 0.05 s
    // past the end. Firing alone changes pose and state; the others keep theirs.
    const Case cases[] = {
        {kHeroWalking, "Walking", 0.25, "Walking", kHeroWalking},
        {kHeroFiring, "Firing", 0.35, "Walking", kHeroWalking},
        {kHeroJumping, "Jumping", 0.25, "Jumping", kHeroJumping},
        {kHeroLanding, "landing", 0.25, "landing", kHeroLanding},
        {kHeroFlying, "Flying", 0.25, "Flying", kHeroFlying},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        AEHero* hero = makeHero();
        // The state is set by hand because what happens at the animation's end depends on it, not
        // on the animation's name.
        hero->state = c.state;
        hero->runAnimation(c.animation);
        run(c.seconds);
        EXPECT_EQ(poseOf(hero), c.poseAfter);
        EXPECT_EQ(hero->state, c.stateAfter);
        EXPECT_TRUE(hero->sprite->isVisible());
        // The layer holds the hero alone, so this removal lets it go and the next case starts with
        // an empty layer.
        layer->removeChildWithCleanup(hero, true);
    }

    // Dying plays once and leaves the hero hidden.
    AEHero* hero = makeHero();
    // Dying has four frames, 0.4 s in all: the hero is still visible after 0.3 s and hidden after
    // 0.5 s.
    hero->state = kHeroDying;
    hero->powerUp = kPowerUpDead;
    hero->runAnimation("Dying");
    run(0.3);
    EXPECT_TRUE(hero->sprite->isVisible());
    run(0.2);
    EXPECT_FALSE(hero->sprite->isVisible());
    EXPECT_TRUE(shows(hero->sprite, "Hobbit_Die0004.png"));
    EXPECT_EQ(hero->state, kHeroDying);
}

TEST_F(HeroTest, DeadHeroTakesNoPowerUp) {
    AEHero* hero = makeHero();
    hero->setPowerUp(kPowerUpHat);
    // Death is set directly over a running hat, so the hat's opacity of 100 and its 3 seconds must
    // survive the calls below untouched.
    hero->powerUp = kPowerUpDead;
    hero->state = kHeroDying;
    audio.take();
    for (int32_t kind : {kPowerUpJetpack, kPowerUpHat, kPowerUpMagnet, kPowerUpNone}) {
        hero->setPowerUp(kind);
    }
    EXPECT_EQ(hero->powerUp, kPowerUpDead);
    EXPECT_EQ(hero->state, kHeroDying);
    EXPECT_EQ(hero->sprite->getOpacity(), 100);
    EXPECT_FLOAT_EQ(hero->powerUpTimeLeft, 3.0f);
    EXPECT_TRUE(audio.calls.empty());
    // With no time left a living hero's power-up would end on this tick; death must not be turned
    // back into none.
    hero->powerUpTimeLeft = 0.0f;
    hero->updatePowerUp(kTick);
    EXPECT_EQ(hero->powerUp, kPowerUpDead);
    EXPECT_TRUE(audio.calls.empty());
}

TEST_F(HeroTest, FlyingSoundRestartsUnderANewId) {
    AEHero* hero = makeHero();
    hero->setPowerUp(kPowerUpJetpack);
    audio.take();
    hero->restartFlyingSound();
    // The log was emptied after the jetpack started, so these two calls come from the restart
    // alone.
    EXPECT_EQ(audio.take(), soundsOf("flying fx.mp3"));
    EXPECT_EQ(hero->powerUp, kPowerUpJetpack);
}
