#include "game/level/LevelGenerator.h"

LevelGenerator::LevelGenerator()
    : topType(kPlatformFlat),
      topGapRun(false),
      topLastDown(false),
      topLastUp(false),
      topLaneHeight(0),
      topCountdown(0),
      middleType(kPlatformFlat),
      middleGapRun(false),
      middleLastDown(false),
      middleLastUp(false),
      groundType(kPlatformFlat),
      groundGapRun(false),
      groundLastDown(false),
      groundLastUp(false),
      obstacleCountdown(0),
      layoutScale(0.0f),
      flatPending(false),
      hasBullet(false),
      hasWing(false),
      hasMagnet(false),
      hasBumper(false),
      hasHat(false),
      middleLaneHeight(0),
      middleCountdown(0),
      groundLaneHeight(0),
      groundCountdown(0) {}

bool LevelGenerator::init() {
    return true;
}
void LevelGenerator::reset() {}
float LevelGenerator::nextTopHeight(float slopeOffset) {
    return 0.0f;
}
float LevelGenerator::nextMiddleHeight(float slopeOffset) {
    return 0.0f;
}
float LevelGenerator::nextGroundHeight(float slopeOffset) {
    return 0.0f;
}
AEPlatformType LevelGenerator::nextTopType() {
    return kPlatformFlat;
}
AEPlatformType LevelGenerator::nextMiddleType() {
    return kPlatformFlat;
}
AEPlatformType LevelGenerator::nextGroundType() {
    return kPlatformFlat;
}
int32_t LevelGenerator::nextObstacle() {
    return 0;
}
int32_t LevelGenerator::randomPowerUpType() {
    return 6;
}
