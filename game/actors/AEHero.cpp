#include "game/actors/AEHero.h"

#include <algorithm>

#include "engine/actions/WKActionInstant.h"
#include "engine/actions/WKActionInterval.h"
#include "engine/actions/WKActionProperty.h"
#include "engine/base/WKArray.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKString.h"
#include "engine/director/WKDirector.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "game/core/AEGameManager.h"
#include "game/core/GameAudio.h"
#include "game/core/SaleLot.h"
#include "game/gameplay/GamePlayScene.h"
#include "game/world/WorldClock.h"

namespace {

// Store item ids of the upgrades.
const int32_t kMagnetItem = 0;
const int32_t kWingItem = 1;
const int32_t kBumperItem = 2;
const int32_t kHatItem = 3;
const int32_t kBulletItem = 8;

const char* const kFlyingSound = "flying fx.mp3";
const char* const kHighJumpSound = "power up.mp3";
const char* const kHatSound = "unvisible fx.mp3";
const char* const kMagnetSound = "magnet fx.mp3";
const char* const kShotSound = "snail shooting.mp3";

// Sprite opacity under the hat.
const uint8_t kHatOpacity = 100;
// With this many seconds left the end of a power-up is announced by one
// fade out and in of a second each.
const float kFadeWarningAt = 2.0f;
const float kFadeSeconds = 1.0f;
// Bullets travel one window width at this many points per second, and leave
// a little below the hero's middle (a fraction of the window height).
const float kBulletSpeed = 500.0f;
const float kBulletDrop = 0.03125f;
const int kBulletZ = 10;
// Keeps a level from an edited defaults file from giving an endless power-up.
const int64_t kLongestPowerUp = 24 * 60 * 60;

int32_t upgradeLevel(int32_t itemId) {
    SaleLot* lot = AEGameManager::sharedManager()->loadLot(itemId);
    return lot ? lot->level : 0;
}

// (level - 1) * 7 + 10 seconds: levels 0 to 5 give 3 to 38. Computed in 64
// bits so that any stored level is safe.
float powerUpSeconds(int32_t level) {
    const int64_t seconds = (static_cast<int64_t>(level) - 1) * 7 + 10;
    return static_cast<float>(std::min(seconds, kLongestPowerUp));
}

}  // namespace

AEHero::AEHero()
    : state(kHeroWalking),
      powerUp(kPowerUpNone),
      effectSoundId(0),
      powerUpTimeLeft(0.0f),
      fadeWarningShown(false),
      wingLevel(0),
      bumperLevel(0),
      magnetLevel(0),
      hatLevel(0),
      bulletLevel(0),
      bullets(nullptr) {}

AEHero::~AEHero() {
    // The bullets stay in the gameplay layer until it removes them.
    if (bullets) {
        bullets->removeAllObjects();
        bullets->release();
    }
}

bool AEHero::init(const wick::WKPoint& position) {
    init();
    wick::WKString actor("Hobbit");
    loadAnimations(&actor);

    wick::WKSprite* body = wick::WKSprite::createWithSpriteFrame(
        wick::WKSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("Hobbit_Run0001.png"));
    if (!body) {
        // A damaged resource folder: a hero that shows nothing but runs.
        wick::WKLog("hero frame Hobbit_Run0001.png is not in the frame cache; the hero shows nothing");
        body = wick::WKSprite::create();
    }
    sprite = body;
    WorldClock::follow(sprite);
    sprite->setPosition(position);
    addChild(sprite);

    bullets = new wick::WKArray();
    state = kHeroWalking;
    powerUp = kPowerUpNone;
    effectSoundId = 0;
    powerUpTimeLeft = 0.0f;
    fadeWarningShown = false;

    wingLevel = upgradeLevel(kWingItem);
    magnetLevel = upgradeLevel(kMagnetItem);
    bumperLevel = upgradeLevel(kBumperItem);
    hatLevel = upgradeLevel(kHatItem);
    bulletLevel = upgradeLevel(kBulletItem);
    wick::WKLog("powerups level w=%d m=%d b=%d h=%d", wingLevel, magnetLevel, bumperLevel, hatLevel);

    runAnimation("Walking");
    return true;
}

void AEHero::onAnimationFinished(wick::WKNode* /*animatedSprite*/) {
    switch (state) {
        case kHeroWalking:
        case kHeroFiring:
            runAnimation("Walking");
            state = kHeroWalking;
            break;
        case kHeroJumping:
            runAnimation("Jumping");
            break;
        case kHeroLanding:
            runAnimation("landing");
            break;
        case kHeroFlying:
            runAnimation("Flying");
            break;
        case kHeroDying:
            sprite->setVisible(false);
            break;
        default:
            break;
    }
}

void AEHero::setPowerUp(int32_t kind) {
    if (powerUp == kPowerUpDead) {
        return;
    }
    if (powerUp == kPowerUpJetpack) {
        state = kHeroWalking;
        runAnimation("Walking");
    } else if (powerUp == kPowerUpHat) {
        sprite->setOpacity(255);
    }
    powerUp = kind;
    fadeWarningShown = false;
    GameAudio::stopEffect(effectSoundId);

    switch (kind) {
        case kPowerUpNone:
            powerUpTimeLeft = 0.0f;
            break;
        case kPowerUpJetpack:
            effectSoundId = GameAudio::playEffect(kFlyingSound);
            state = kHeroFlying;
            runAnimation("Flying");
            powerUpTimeLeft = powerUpSeconds(wingLevel);
            break;
        case kPowerUpHighJump:
            effectSoundId = GameAudio::playEffect(kHighJumpSound);
            powerUpTimeLeft = powerUpSeconds(bumperLevel);
            break;
        case kPowerUpHat:
            effectSoundId = GameAudio::playEffect(kHatSound);
            powerUpTimeLeft = powerUpSeconds(hatLevel);
            sprite->setOpacity(kHatOpacity);
            break;
        case kPowerUpMagnet:
            effectSoundId = GameAudio::playEffect(kMagnetSound);
            powerUpTimeLeft = powerUpSeconds(magnetLevel);
            break;
        default:
            break;
    }
}

void AEHero::updatePowerUp(float dt) {
    if (powerUpTimeLeft <= 0.0f) {
        if (powerUp != kPowerUpNone && powerUp != kPowerUpDead) {
            if (powerUp == kPowerUpJetpack) {
                runAnimation("Walking");
            }
            powerUp = kPowerUpNone;
            sprite->setOpacity(255);
            state = kHeroWalking;
            fadeWarningShown = false;
            GameAudio::stopEffect(effectSoundId);
        }
        return;
    }
    powerUpTimeLeft -= dt;
    if (powerUpTimeLeft <= kFadeWarningAt && !fadeWarningShown) {
        sprite->runAction(wick::WKSequence::createWithTwoActions(wick::WKFadeOut::create(kFadeSeconds),
                                                                 wick::WKFadeIn::create(kFadeSeconds)));
        fadeWarningShown = true;
    }
}

bool AEHero::fire() {
    if (powerUp == kPowerUpJetpack) {
        return false;
    }
    state = kHeroFiring;
    runAnimation("Firing");
    spawnBullet();
    return true;
}

void AEHero::spawnBullet() {
    wick::WKNode* layer = getParent();
    if (!layer) {
        wick::WKLog("a hero outside the gameplay layer cannot fire");
        return;
    }
    wick::WKSprite* bullet = wick::WKSprite::createWithFile("Light_bullet.png");
    if (!bullet) {
        wick::WKLog("bullet image Light_bullet.png cannot be loaded; no bullet fired");
        return;
    }
    const wick::WKSize window = wick::WKDirector::sharedDirector()->getWinSize();
    if (GamePlayScene* gameplay = dynamic_cast<GamePlayScene*>(layer)) {
        bullet->setScale(gameplay->scaleFactor);
    }
    WorldClock::follow(bullet);
    const wick::WKPoint& from = sprite->getPosition();
    bullet->setPosition(wick::WKPoint(from.x, from.y - window.height * kBulletDrop));
    layer->addChildWithZ(bullet, kBulletZ);
    bullets->insertObject(bullet, 0);
    // The end call holds the hero: a hero removed while its bullets fly
    // lives until the last of them ends.
    bullet->runAction(wick::WKSequence::createWithTwoActions(
        wick::WKMoveBy::create(window.width / kBulletSpeed, wick::WKPoint(window.width, 0.0f)),
        wick::WKCallFuncN::create(this, callfuncN_selector(AEHero::removeBullet))));
    GameAudio::playEffectFrom(kShotSound, sprite);
}

void AEHero::removeBullet(wick::WKNode* bullet) {
    if (!bullet) {
        return;
    }
    // Stopping the flight may release the last hold on this hero, and taking
    // the bullet off the list may release the last hold on the bullet: both
    // live until this call is over.
    retain();
    bullet->retain();
    bullet->stopAllActions();
    if (bullets) {
        bullets->removeObject(bullet);
    }
    // Through the bullet's own parent: the hero may have left the layer.
    if (wick::WKNode* layer = bullet->getParent()) {
        layer->removeChildWithCleanup(bullet, true);
    }
    bullet->release();
    autorelease();
}

void AEHero::bulletHit(wick::WKSprite* bullet) {
    if (!bullet) {
        return;
    }
    bullet->stopAllActions();
    removeBullet(bullet);
}

void AEHero::pauseBullets() {
    for (unsigned int i = 0; bullets && i < bullets->count(); ++i) {
        static_cast<wick::WKNode*>(bullets->objectAtIndex(i))->pauseSchedulerAndActions();
    }
}

void AEHero::resumeBullets() {
    for (unsigned int i = 0; bullets && i < bullets->count(); ++i) {
        static_cast<wick::WKNode*>(bullets->objectAtIndex(i))->resumeSchedulerAndActions();
    }
}

void AEHero::restartFlyingSound() {
    GameAudio::stopEffect(effectSoundId);
    effectSoundId = GameAudio::playEffect(kFlyingSound);
}
