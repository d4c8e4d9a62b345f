#include "game/gameplay/EnemiesGamePlay.h"

#include "engine/base/WKArray.h"
#include "game/gameplay/GamePlayScene.h"

EnemiesGamePlay::EnemiesGamePlay() : enemyList(nullptr), platformsSinceSpawn(0) {}

EnemiesGamePlay::~EnemiesGamePlay() {
    WK_SAFE_RELEASE(enemyList);
}

void EnemiesGamePlay::setGameScene(GamePlayScene* layer) {}
bool EnemiesGamePlay::init() {
    return true;
}
void EnemiesGamePlay::spawnEnemy() {}
void EnemiesGamePlay::checkCollisions() {}
void EnemiesGamePlay::update(float dt) {}
void EnemiesGamePlay::pauseAll() {}
void EnemiesGamePlay::resumeAll() {}
void EnemiesGamePlay::removeAll() {}
