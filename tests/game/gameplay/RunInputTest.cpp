/*
 * Plays a run by touch, then by keys and a pad, and checks what each press does to the jump, the
 * thrust, the shots, the pause and the way out of the run. The helpers push an event into the
 * runner's queue and then play frames, since the event takes effect in a frame and not in the
 * push. After that the tests read the outcome from the run, the hero, the shared bullet count and
 * the record of sounds. The key tests derive from the touch fixture, so both kinds start from the
 * same prepared run.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/WKArray.h"
#include "engine/labels/WKLabelBMFont.h"
#include "engine/nodes/WKMenu.h"
#include "engine/nodes/WKMenuItemSprite.h"
#include "engine/sprites/WKSprite.h"
#include "engine/textures/WKTextureCache.h"
#include "game/gameplay/EnemiesGamePlay.h"
#include "tests/game/gameplay/RunTestEnv.h"

using namespace gameplay;

namespace {

// The run is started at this size and tapAt divides by it, so the two must agree for a tap to hit
// its button. The touch sets below give plain points that also assume 960 x 640.
const int kWidth = 960;
const int kHeight = 640;

// A run at 960 x 640 whose touches go through the host's event queue; the
// run tick is the test's.
class RunInputTest : public RunTestEnv {
protected:
    // The recording of sounds starts last, so the counts in the tests leave out whatever the start
    // of the run played. The base set-up comes first because startRun builds on it.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RunTestEnv::SetUp());
        ASSERT_NO_FATAL_FAILURE(startRun(kWidth, kHeight));
        stopTimers();
        ticks(2);
        recordAudio();
    }

    // A finger high on open ground, away from every button (of the run,
    // the pause overlay and the game-over screen).
    void down(int id = 0) {
        // These are fractions of the window with y down, so 0.1 is near the top edge: the point
        // (480, 64) at this size.
        touch(wick::kHostTouchBegan, id, 0.5f, 0.1f);
        frames(1);
    }
    // A release reaches the world once the jump has been held its shortest
    // (six steps, a frame each here).
    void up(int id = 0) {
        touch(wick::kHostTouchEnded, id, 0.5f, 0.1f);
        frames(6);
    }
    void tap(int id = 0) {
        down(id);
        up(id);
    }
    // A tap at a point of the window (y up).
    void tapAt(float x, float y, int id = 5) {
        // Turns y over, because the event's fraction counts from the top. The shoot button at
        // (880, 60) becomes about 0.917 and 0.906. The finger is number 5 by default, so that it
        // is never mistaken for fingers 0 and 1 of down and up.
        touch(wick::kHostTouchBegan, id, x / kWidth, 1.0f - y / kHeight);
        frames(1);
        touch(wick::kHostTouchEnded, id, x / kWidth, 1.0f - y / kHeight);
        frames(1);
    }
    void tapShoot() { tapAt(kWidth * 11.0f / 12.0f, 60.0f); }
    // Serves to resume as well: the resume button of the pause overlay stands at the same point,
    // about (873, 512).
    void tapPause() { tapAt(kWidth / 1.1f, kHeight / 1.1f - 70.0f); }
    void tapPlayAgain() { tapAt(kWidth / 2.2f - kWidth / 10.0f, kHeight / 2.0f); }

    // Knows a bullet by its texture, as bullets are plain sprites among the layer's other
    // children. If the texture is not in the cache the loop does not run and the count is 0.
    int bulletsInLayer() {
        wick::WKTexture2D* bullet = wick::WKTextureCache::sharedTextureCache()->textureForKey("Light_bullet.png");
        int count = 0;
        wick::WKArray* children = run->getChildren();
        for (unsigned int i = 0; bullet && i < children->count(); ++i) {
            wick::WKSprite* sprite = dynamic_cast<wick::WKSprite*>(children->objectAtIndex(i));
            count += sprite && sprite->getTexture() == bullet ? 1 : 0;
        }
        return count;
    }
};

TEST_F(RunInputTest, TwoJumpsBeforeLandingAndAThirdTapDoesNothing) {
    tap();
    EXPECT_EQ(run->jumpCount, 1);
    down();
    EXPECT_EQ(run->jumpCount, 2);
    EXPECT_EQ(hero()->state, kHeroJumping);
    EXPECT_TRUE(run->isThrusting);
    EXPECT_EQ(audio.count("playEffect jump.mp3"), 2);
    up();
    EXPECT_EQ(hero()->state, kHeroLanding);
    EXPECT_FALSE(run->isThrusting);
    // The third tap is a whole press and release, so neither half may change the count, the state
    // or the sounds.
    tap();
    EXPECT_EQ(run->jumpCount, 2);
    EXPECT_EQ(hero()->state, kHeroLanding);
    EXPECT_EQ(audio.count("playEffect jump.mp3"), 2);
}

TEST_F(RunInputTest, TwoFingersDownInOneEventAreOneTap) {
    runner->push(wick::HostEvent::touchSet(wick::kHostTouchBegan, {{0, 300.0f, 300.0f}, {1, 500.0f, 300.0f}}));
    frames(1);
    EXPECT_EQ(run->jumpCount, 1);
    EXPECT_EQ(audio.count("playEffect jump.mp3"), 1);
    runner->push(wick::HostEvent::touchSet(wick::kHostTouchEnded, {{0, 300.0f, 300.0f}, {1, 500.0f, 300.0f}}));
    frames(1);
}

TEST_F(RunInputTest, TwoFingersLiftedTogetherDoNothingAndOneAfterTheOtherEachEndTheThrust) {
    down(0);
    down(1);
    ASSERT_TRUE(run->isThrusting);
    // The same spot as down and up use, 0.5 x 960 and 0.1 x 640, but with both fingers in one
    // event. Two calls of up would send two events, which is the other case tested here.
    runner->push(wick::HostEvent::touchSet(wick::kHostTouchEnded, {{0, 480.0f, 64.0f}, {1, 480.0f, 64.0f}}));
    frames(1);
    EXPECT_TRUE(run->isThrusting);
    EXPECT_EQ(hero()->state, kHeroJumping);

    down(0);
    down(1);
    // Set by hand, so that the release is what clears it whatever the two presses before it did.
    // It is set again for the second finger because the first release has already cleared it.
    run->isThrusting = true;
    up(0);
    EXPECT_FALSE(run->isThrusting);
    run->isThrusting = true;
    up(1);
    EXPECT_FALSE(run->isThrusting);
}

TEST_F(RunInputTest, WithTheJetpackEveryTapRestartsTheFlyingSoundAndLeavesTheJumpCount) {
    hero()->setPowerUp(kPowerUpJetpack);
    // Recorded afresh once the jetpack is on, so that the counts in the loop start from the taps
    // alone.
    recordAudio();
    for (int i = 0; i < 3; ++i) {
        down();
        EXPECT_EQ(hero()->state, kHeroFlying);
        EXPECT_TRUE(run->isThrusting);
        EXPECT_EQ(run->jumpCount, 0);
        EXPECT_EQ(audio.count("playEffect flying fx.mp3"), i + 1);
        // Counted after the press and before the release, so the one stop expected below belongs
        // to the release, even if the press stopped a sound too.
        const size_t stops = static_cast<size_t>(audio.count("stopEffect"));
        up();
        EXPECT_FALSE(run->isThrusting);
        EXPECT_EQ(static_cast<size_t>(audio.count("stopEffect")), stops + 1);
    }
    EXPECT_EQ(audio.count("playEffect jump.mp3"), 0);
}

TEST_F(RunInputTest, TheShootButtonFiresWhileBulletsLastAndNeverWithTheJetpackOrInAPause) {
    tapShoot();
    // The run starts with 5 bullets, so one shot leaves 4, and the label must follow.
    EXPECT_EQ(bulletCount, 4);
    EXPECT_EQ(std::string(run->bulletsLabel->getString()), "x4");
    EXPECT_EQ(hero()->state, kHeroFiring);
    // The tap on the button must not reach the ground as well and count as a jump.
    EXPECT_EQ(run->jumpCount, 0);
    EXPECT_EQ(bulletsInLayer(), 1);
    EXPECT_EQ(audio.count("playEffect snail shooting.mp3"), 1);

    // The left button too; then none left.
    bulletCount = 1;
    tapAt(kWidth / 12.0f, 60.0f);
    EXPECT_EQ(bulletCount, 0);
    tapShoot();
    EXPECT_EQ(bulletCount, 0);
    // One sound from the first shot and one from the left button; the tap with no bullets left
    // adds none.
    EXPECT_EQ(audio.count("playEffect snail shooting.mp3"), 2);

    bulletCount = 5;
    hero()->setPowerUp(kPowerUpJetpack);
    tapShoot();
    EXPECT_EQ(bulletCount, 5);
    EXPECT_EQ(hero()->state, kHeroFlying);

    // Above the veil, a shot would fly across the frozen world.
    hero()->setPowerUp(kPowerUpNone);
    run->togglePause(nullptr);
    ASSERT_TRUE(run->isPaused);
    const int32_t state = hero()->state;
    tapShoot();
    EXPECT_EQ(bulletCount, 5);
    EXPECT_EQ(hero()->state, state);
    EXPECT_EQ(audio.count("playEffect snail shooting.mp3"), 2);
}

// The veil expected for a kind of device: the tablet has its own picture, and both phones share
// the other.
struct VeilCase {
    bool tablet;
    bool smallPhone;
    const char* veil;
};

TEST_F(RunInputTest, ThePauseOverlayLiesOverTheRunAndASecondTapResumes) {
    const VeilCase cases[] = {
        {true, false, "menubackground.png"},
        {false, true, "menubackground_iphone5.png"},
        {false, false, "menubackground_iphone5.png"},
    };
    for (const VeilCase& c : cases) {
        SCOPED_TRACE(c.veil);
        // Set before the pause, since the veil is looked at as soon as the overlay is up. Each
        // turn ends with the run resumed, so the next can pause it again.
        AEGameManager::sharedManager()->isTablet = c.tablet;
        AEGameManager::sharedManager()->isSmallPhone = c.smallPhone;
        const unsigned int hud = hudLayer->getChildrenCount();
        tapPause();
        ASSERT_TRUE(run->isPaused);
        EXPECT_EQ(run->pauseOverlay->getTexture(), wick::WKTextureCache::sharedTextureCache()->textureForKey(c.veil));
        EXPECT_EQ(run->pauseOverlay->getOpacity(), 128);
        EXPECT_EQ(run->pauseOverlay->getParent(), hudLayer);
        EXPECT_EQ(hudLayer->getChildrenCount(), hud + 2);
        // Resume first, where the hidden pause button stood (the keys' focus
        // starts on it), then play again, leaderboard, home and twitter, a
        // tenth apart.
        wick::WKArray* buttons = run->pauseMenu->getChildren();
        ASSERT_EQ(buttons->count(), 5u);
        const wick::WKPoint resumeAt = static_cast<wick::WKNode*>(buttons->objectAtIndex(0))->getPosition();
        EXPECT_TRUE(pointIs(resumeAt, run->pauseButtonPosition().x, run->pauseButtonPosition().y));
        EXPECT_FALSE(run->pauseButton->isVisible());
        for (unsigned int i = 1; i < 5; ++i) {
            const wick::WKPoint at = static_cast<wick::WKNode*>(buttons->objectAtIndex(i))->getPosition();
            // The row is centred on the second of these four: at 960 wide they stand at about 340,
            // 436, 532 and 628. tapPlayAgain and the tap for home in a later test rely on the
            // first and third.
            EXPECT_TRUE(pointIs(at, kWidth / 2.2f + (static_cast<float>(i) - 2.0f) * kWidth / 10.0f, kHeight / 2.0f));
        }
        // The world stands still.
        const float speed = run->runSpeed;
        ticks(3);
        EXPECT_EQ(run->runSpeed, speed);
        tapPause();
        EXPECT_FALSE(run->isPaused);
        EXPECT_TRUE(run->pauseButton->isVisible());
        EXPECT_EQ(hudLayer->getChildrenCount(), hud);
        // In the tablet's turn this was the veil just taken down, so resuming must also drop it
        // from the cache. In the other turns it must not have been loaded at all.
        EXPECT_EQ(wick::WKTextureCache::sharedTextureCache()->textureForKey("menubackground.png"), nullptr);
    }
}

TEST_F(RunInputTest, AfterDeathThePauseButtonDoesNothing) {
    run->heroDied();
    tapPause();
    EXPECT_FALSE(run->isPaused);
    EXPECT_EQ(run->pauseOverlay, nullptr);
}

TEST_F(RunInputTest, ALiftedFingerNeverStopsTheDeath) {
    down();
    run->heroDied();
    // In a living hero this release would end the jump and set the landing state, which here would
    // overwrite the dying one.
    up();
    EXPECT_EQ(hero()->state, kHeroDying);
    // The length of the death at 60 frames a second, with five frames to spare.
    frames(static_cast<int>(runres::kDyingSeconds * 60) + 5);
    EXPECT_FALSE(heroSprite()->isVisible());
    ASSERT_NE(hudLayer->getChildByTag(kGameOverTag), nullptr);
    // Taps on the game-over screen leave him so.
    tap();
    tap(1);
    frames(20);
    EXPECT_EQ(hero()->state, kHeroDying);
    EXPECT_FALSE(heroSprite()->isVisible());
}

TEST_F(RunInputTest, ARetryFromThePauseLetsTheFrozenBulletsFlyOffWithTheOldHero) {
    tapShoot();
    ASSERT_EQ(bulletsInLayer(), 1);
    tapPause();
    ASSERT_TRUE(run->isPaused);
    AEHero* old = hero();
    // Keeps the old hero alive past the retry, so that his address cannot be reused by the new one
    // and his retain count can still be read at the end.
    old->retain();
    tapPlayAgain();
    EXPECT_FALSE(run->isPaused);
    EXPECT_NE(hero(), old);
    // The time to cross the whole width at 500 points a second: 960 / 500 x 60 is 115 frames, and
    // two more.
    frames(static_cast<int>(kWidth / 500.0f * 60.0f) + 2);
    EXPECT_EQ(bulletsInLayer(), 0);
    // Only the test still holds the old hero.
    EXPECT_EQ(old->retainCount(), 1u);
    old->release();
}

TEST_F(RunInputTest, LeavingAPausedRunForTheMenuBanksNothing) {
    run->shellsCollected = 30;
    run->distance = 12;
    tapPause();
    ASSERT_TRUE(run->isPaused);
    // The home button, third in the row at about (532, 320). The run is gone after the frames that
    // follow, so the checks use only the runner and the saved values.
    tapAt(kWidth / 2.2f + kWidth / 10.0f, kHeight / 2.0f);
    frames(20);
    EXPECT_EQ(ScriptRunner::runningRun(), nullptr);
    wick::WKUserDefault* defaults = wick::WKUserDefault::sharedUserDefault();
    EXPECT_EQ(defaults->getIntegerForKey("CollectedShells", 0), 0);
    EXPECT_EQ(defaults->getIntegerForKey("RecordDistance", 0), 0);
    EXPECT_EQ(defaults->getIntegerForKey("gamesPlayed", 0), 0);
}

}  // namespace

// Keys and pad buttons, through the host's queue as a window's would come;
// a release is given the frames of the shortest hold (six steps), which a
// jump's release waits for.
class RunKeysTest : public RunInputTest {
protected:
    void key(bool down, wick::WKKeyCode code) {
        runner->push(down ? wick::HostEvent::keyDown(code) : wick::HostEvent::keyUp(code));
        frames(down ? 1 : 6);
    }
    // Speaks for pad 0 alone, whose connection the tests push before the first button.
    void button(bool down, wick::WKGamepadButton pressed) {
        runner->push(wick::HostEvent::gamepadButton(down, 0, pressed));
        frames(down ? 1 : 6);
    }
};

// Two jump keys held together are one finger: one jump, held until the
// last is let go; the jet pack thrusts while one is held. A key let go that
// was pressed before the run listened does nothing.
TEST_F(RunKeysTest, JumpKeysHeldTogetherAreOneFingerAndTheJetPackThrustsWhileOneIsHeld) {
    const int32_t state = hero()->state;
    key(false, wick::kWKKeySpace);
    EXPECT_EQ(hero()->state, state);
    key(true, wick::kWKKeySpace);
    key(true, wick::kWKKeyW);
    EXPECT_EQ(run->jumpCount, 1);
    EXPECT_TRUE(run->isThrusting);
    key(false, wick::kWKKeySpace);
    EXPECT_TRUE(run->isThrusting);
    key(false, wick::kWKKeyW);
    EXPECT_FALSE(run->isThrusting);
    EXPECT_EQ(hero()->state, kHeroLanding);
    key(true, wick::kWKKeyUp);
    // The second jump, as the two keys held together before it counted as one.
    EXPECT_EQ(run->jumpCount, 2);
    key(false, wick::kWKKeyUp);

    hero()->setPowerUp(kPowerUpJetpack);
    runner->push(wick::HostEvent::gamepad(wick::HostEvent::kGamepadConnected, 0));
    button(true, wick::kWKGamepadButtonA);
    EXPECT_EQ(hero()->state, kHeroFlying);
    EXPECT_TRUE(run->isThrusting);
    button(false, wick::kWKGamepadButtonA);
    EXPECT_FALSE(run->isThrusting);
}

// Each fire key and button shoots once a press; Escape, P and start pause
// and resume, and no shot goes in a pause.
TEST_F(RunKeysTest, FireKeysShootAndPauseKeysPauseAndResume) {
    runner->push(wick::HostEvent::gamepad(wick::HostEvent::kGamepadConnected, 0));
    key(true, wick::kWKKeyX);
    // Pressed while X is still down: unlike the jump keys, fire keys held together each give a
    // shot.
    key(true, wick::kWKKeyF);
    key(false, wick::kWKKeyX);
    key(false, wick::kWKKeyF);
    button(true, wick::kWKGamepadButtonX);
    button(false, wick::kWKGamepadButtonX);
    button(true, wick::kWKGamepadButtonB);
    button(false, wick::kWKGamepadButtonB);
    // Two keys and two buttons took four of the 5 bullets. The one left matters below, because
    // with none a shot in the pause would go unnoticed.
    EXPECT_EQ(bulletCount, 1);
    // Keys and pad buttons share one table as plain numbers, and the flag tells which type to cast
    // back to.
    const struct {
        bool pad;
        int code;
    } pauses[] = {{false, wick::kWKKeyEscape}, {false, wick::kWKKeyP}, {true, wick::kWKGamepadButtonStart}};
    for (const auto& pause : pauses) {
        for (bool paused : {true, false}) {
            if (pause.pad) {
                button(true, static_cast<wick::WKGamepadButton>(pause.code));
                button(false, static_cast<wick::WKGamepadButton>(pause.code));
            } else {
                key(true, static_cast<wick::WKKeyCode>(pause.code));
                key(false, static_cast<wick::WKKeyCode>(pause.code));
            }
            EXPECT_EQ(run->isPaused, paused) << pause.code;
            if (paused) {
                key(true, wick::kWKKeyX);
                key(false, wick::kWKKeyX);
                EXPECT_EQ(bulletCount, 1);
            }
        }
    }
}

// At the game over Escape goes home, once however often it is pressed.
TEST_F(RunKeysTest, AtTheGameOverEscapeGoesHome) {
    run->heroDied();
    // Pressed between the death and the game-over screen, it must neither pause nor leave: the
    // screen still has to appear below.
    key(true, wick::kWKKeyEscape);
    EXPECT_FALSE(run->isPaused);
    key(false, wick::kWKKeyEscape);
    frames(static_cast<int>(runres::kDyingSeconds * 60) + 5);
    ASSERT_NE(hudLayer->getChildByTag(kGameOverTag), nullptr);
    key(true, wick::kWKKeyEscape);
    key(false, wick::kWKKeyEscape);
    // The second press comes while the first is already taking the game home, and must not disturb
    // the arrival at the menu.
    key(true, wick::kWKKeyEscape);
    key(false, wick::kWKKeyEscape);
    frames(30);
    EXPECT_EQ(ScriptRunner::runningRun(), nullptr);
    EXPECT_EQ(runner->dumpNow("home").text("scene"), "GameMenu");
}
