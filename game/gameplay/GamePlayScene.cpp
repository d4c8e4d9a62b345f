#include "game/gameplay/GamePlayScene.h"

#include "engine/base/WKArray.h"
#include "engine/nodes/WKScene.h"
#include "game/gameplay/EnemiesGamePlay.h"
#include "game/level/LevelGenerator.h"

namespace gameplay {
wick::WKLayer* hudLayer = nullptr;
wick::WKLayer* backgroundLayer = nullptr;
wick::WKSprite* background1 = nullptr;
wick::WKSprite* background2 = nullptr;
float lastGroundSlopeOffset = 0.0f;
float lastMiddleSlopeOffset = 0.0f;
float lastTopSlopeOffset = 0.0f;
int32_t pickupRecycleCount = 0;
float pickupHeight = 0.0f;
bool jewelTaken = false;
int32_t jewelsCollected = 0;
int32_t bulletCount = 5;
const int32_t hudTopMargin = 70;
}  // namespace gameplay

using namespace gameplay;

wick::WKScene* GamePlayScene::scene() {
    wick::WKScene* scene = wick::WKScene::create();
    hudLayer = wick::WKLayer::create();
    scene->addChildWithZ(hudLayer, 1);
    backgroundLayer = wick::WKLayer::create();
    scene->addChildWithZ(backgroundLayer, -1);
    scene->addChild(GamePlayScene::create());
    return scene;
}

GamePlayScene* GamePlayScene::create() {
    GamePlayScene* layer = new GamePlayScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

GamePlayScene::GamePlayScene()
    : recordMark(nullptr),
      bulletIcon(nullptr),
      redJewelAnimation(nullptr),
      greenJewelAnimation(nullptr),
      pinkJewelAnimation(nullptr),
      jewelPickupAnimation(nullptr),
      bonusJewel(nullptr),
      pauseOverlay(nullptr),
      pauseMenu(nullptr),
      pauseButton(nullptr),
      levelGenerator(nullptr),
      hero(nullptr),
      magnetAura(nullptr),
      enemies(nullptr),
      bulletsLabel(nullptr),
      shellsLabel(nullptr),
      distanceLabel(nullptr),
      decorationBatch(nullptr),
      groundBatch(nullptr),
      airBatch(nullptr),
      backgroundBatch(nullptr),
      isPaused(false),
      isGameRunning(false),
      isThrusting(false),
      jumpCount(0),
      kills(0),
      shellsCollected(0),
      distance(0),
      platformsSinceJewel(0),
      platformsToNextJewel(0),
      lastPowerUpDistance(0),
      thrustTime(0.0f),
      runSpeed(0.0f),
      scaleFactor(0.0f),
      layoutScale(0.0f),
      screenWidth(0.0f),
      screenHeight(0.0f),
      pixelWidth(0.0f),
      pixelHeight(0.0f),
      groundHeight(0.0f),
      pickupSpawnX(0.0f),
      heroHeight(0.0f),
      heroWidth(0.0f),
      pickupTimer(0.0f),
      lastGroundWidth(0.0f),
      lastMiddleWidth(0.0f),
      lastTopWidth(0.0f),
      deathCause(0),
      groundPlatforms(nullptr),
      middlePlatforms(nullptr),
      topPlatforms(nullptr),
      pickups(nullptr),
      obstacles(nullptr),
      decorations(nullptr),
      decorationFrameNames(nullptr) {}

GamePlayScene::~GamePlayScene() {
    WK_SAFE_RELEASE(groundPlatforms);
    WK_SAFE_RELEASE(middlePlatforms);
    WK_SAFE_RELEASE(topPlatforms);
    WK_SAFE_RELEASE(pickups);
    WK_SAFE_RELEASE(obstacles);
    WK_SAFE_RELEASE(decorations);
    WK_SAFE_RELEASE(decorationFrameNames);
}

bool GamePlayScene::init() {
    return wick::WKLayer::init();
}

void GamePlayScene::onEnter() {
    wick::WKLayer::onEnter();
}

void GamePlayScene::setupLevel() {}
void GamePlayScene::loadHeroFrames() {}
void GamePlayScene::createJewelAnimations() {}
