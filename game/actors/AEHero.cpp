#include "game/actors/AEHero.h"

#include "engine/base/WKArray.h"
#include "engine/sprites/WKSprite.h"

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
    WK_SAFE_RELEASE(bullets);
}

bool AEHero::init(const wick::WKPoint& position) {
    return true;
}

void AEHero::onAnimationFinished(wick::WKNode* sprite) {}
void AEHero::setPowerUp(int32_t kind) {}
void AEHero::updatePowerUp(float dt) {}
bool AEHero::fire() {
    return false;
}
void AEHero::spawnBullet() {}
void AEHero::removeBullet(wick::WKNode* bullet) {}
void AEHero::bulletHit(wick::WKSprite* bullet) {}
void AEHero::pauseBullets() {}
void AEHero::resumeBullets() {}
void AEHero::restartFlyingSound() {}
