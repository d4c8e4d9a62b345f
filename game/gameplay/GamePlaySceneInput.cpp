#include "game/gameplay/GamePlayScene.h"

void GamePlayScene::touchesBegan(wick::WKSet* touches, wick::WKEvent* event) {}
void GamePlayScene::touchesEnded(wick::WKSet* touches, wick::WKEvent* event) {}
void GamePlayScene::tapDownAt(const wick::WKPoint& point) {}
void GamePlayScene::doubleJump() {}
void GamePlayScene::tapUpAt(const wick::WKPoint& point, int touchCount) {}
void GamePlayScene::createShootButtons() {}
void GamePlayScene::shoot(wick::WKObject* sender) {}
void GamePlayScene::togglePause(wick::WKObject* sender) {}
void GamePlayScene::showPauseMenu() {}
void GamePlayScene::hidePauseMenu() {}
void GamePlayScene::onRetry(wick::WKObject* sender) {}
void GamePlayScene::onLeaderboard(wick::WKObject* sender) {}
void GamePlayScene::onHome(wick::WKObject* sender) {}
void GamePlayScene::onTwitter(wick::WKObject* sender) {}
