#include "game/actors/EnemyObject.h"

#include "engine/base/WKArray.h"
#include "game/gameplay/GamePlayScene.h"

EnemyObject::EnemyObject()
    : onAirPlatform(false),
      status(kEnemyAlive),
      type(kEnemyBug),
      leftBound(0.0f),
      rightBound(0.0f),
      speed(0.0f),
      standOffset(0.0f),
      platforms(nullptr) {}

EnemyObject::~EnemyObject() {
    WK_SAFE_RELEASE(platforms);
}

bool EnemyObject::initWithType(int32_t enemyType, GamePlayScene* layer) {
    return true;
}
void EnemyObject::createSprite() {}
void EnemyObject::placeOnPlatforms() {}
float EnemyObject::getPositionY() {
    return Object::getPositionY();
}
bool EnemyObject::updateEnemy(float dt) {
    return false;
}
bool EnemyObject::checkBulletHit() {
    return false;
}
void EnemyObject::clipToGaps() {}
void EnemyObject::onAnimationFinished(wick::WKNode* sprite) {}
void EnemyObject::kill() {}
