#include "game/gameplay/GamePlayScene.h"

void GamePlayScene::updateGame(float elapsed) {}

void GamePlayScene::updateAnimations(float elapsed) {}
