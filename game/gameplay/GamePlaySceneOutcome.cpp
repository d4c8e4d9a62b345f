#include "game/gameplay/GamePlayScene.h"

void GamePlayScene::checkAchievements() {}
void GamePlayScene::resubmitAchievements() {}
void GamePlayScene::updateCamera() {}
void GamePlayScene::spawnJewel() {}
void GamePlayScene::removeBonusJewel() {}
void GamePlayScene::heroDied() {}
void GamePlayScene::onDeathFinished() {}
void GamePlayScene::showGameOverScreen() {}
void GamePlayScene::onRate(wick::WKObject* sender) {}
void GamePlayScene::removeGameOverScreen() {}
void GamePlayScene::restartGame() {}
