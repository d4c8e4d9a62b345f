#pragma once

#include <cstdint>

#include "engine/base/WKGeometry.h"
#include "game/actors/Object.h"

namespace wick {
class WKArray;
class WKSprite;
}  // namespace wick

// What the hero is doing; selects its pose and tells the run tick how it moves.
enum AEHeroState : int32_t {
    kHeroWalking = 0,
    kHeroFlying = 2,
    kHeroDying = 3,
    kHeroFiring = 4,
    kHeroJumping = 9,
    kHeroLanding = 10,
};

// The active power-up.
enum AEPowerUpKind : int32_t {
    kPowerUpNone = 0,
    kPowerUpJetpack = 1,
    kPowerUpHighJump = 2,
    kPowerUpHat = 3,
    kPowerUpMagnet = 4,
    // Set by the death sequence: no power-up starts or ends any more.
    kPowerUpDead = 6,
};

// The player's character in a run: the "Hobbit" animation set, a state that
// selects its pose, one active power-up with its duration, sound and look,
// and the bullets in flight. The gameplay layer moves its sprite; the hero
// holds no physics. All sound goes through GameAudio.
//
// A power-up lasts (level - 1) * 7 + 10 seconds of its upgrade (3 at level
// 0), at most a day whatever level the saved defaults hold; it ends on the
// first clock tick that finds no time left, and with 2 seconds or less left
// the sprite fades out and in once.
//
// Bullets outlive their hero: each flight's end call holds the hero, so a
// hero removed while its bullets fly lives until the last one ends, and a
// bullet always leaves through its own parent.
class AEHero : public Object {
public:
    AEHero();
    // Drops the bullets from the list; they stay in the gameplay layer.
    ~AEHero() override;

    using Object::init;
    // Builds the hero at the position; always true.
    bool init(const wick::WKPoint& position);

    void onAnimationFinished(wick::WKNode* sprite) override;

    // Ends the active power-up's effects and starts the kind with its full
    // duration and sound; nothing once the hero is dead.
    void setPowerUp(int32_t kind);
    // The power-up clock, once per run tick.
    void updatePowerUp(float dt);
    // False (and nothing done) while the jet-pack is active; otherwise the
    // firing pose and one bullet, also while already firing.
    bool fire();
    // One bullet from the hero's sprite across one window width to the
    // right at 500 points a second, in the hero's parent layer.
    void spawnBullet();
    // Stops the bullet, drops it from `bullets` and takes it out of its
    // parent (if it still has one); null is ignored.
    void removeBullet(wick::WKNode* bullet);
    void bulletHit(wick::WKSprite* bullet);
    void pauseBullets();
    void resumeBullets();
    // Stops the last power-up sound and plays the jet-pack's again.
    void restartFlyingSound();

    int32_t state;
    int32_t powerUp;
    unsigned int effectSoundId;
    float powerUpTimeLeft;
    bool fadeWarningShown;
    int32_t wingLevel;
    int32_t bumperLevel;
    int32_t magnetLevel;
    int32_t hatLevel;
    int32_t bulletLevel;
    // Owned: the bullet sprites in flight, newest first.
    wick::WKArray* bullets;
};
