/*
 * Walks three rows of platforms and gaps one element at a time and paces obstacles and pickups
 * alongside them. Each row keeps its last type, run flag, slope flags, countdown and height in
 * members; the height step reads the type that the type step last stored, so height comes before
 * type for each element. nextObstacle and nextGroundType are linked through flatPending, which
 * forces a flat ground piece. layoutScale must be set before init or reset, since both derive the
 * base heights from it.
 */
#include "game/level/LevelGenerator.h"

#include "game/core/AEGameManager.h"
#include "game/core/GameRandom.h"
#include "game/core/SaleLot.h"

namespace {

// Base heights of the rows in layout units; every row restarts there after a gap.
const float kTopBase = 660.0f;
const float kMiddleBase = 360.0f;
const float kGroundBase = 60.0f;

// Store item ids of the upgrades.
const int32_t kMagnetLot = 0;
const int32_t kWingLot = 1;
const int32_t kBumperLot = 2;
const int32_t kHatLot = 3;
const int32_t kBulletLot = 8;

const int32_t kShellPickup = 6;

// A draw turned into a fraction of 100 in floating point: (r % 100) / 100.
// Integer division here would always give 0.
float hundredths() {
    // The result runs from 0.00 to 0.99 and never reaches 1, which keeps the ranges built on it
    // below their upper end.
    return static_cast<float>(GameRandom::next() % 100) / 100.0f;
}

// The state of one row's type walk.
struct Walk {
    // The fields are references, so a temporary Walk passed by value still updates the generator's
    // own members.
    int32_t& type;
    bool& gapRun;
    bool& lastDown;
    bool& lastUp;
    int32_t& countdown;
};

// One step of a row's type walk. The platform-run and gap-run draws give the
// length of the run that follows; noSlopeReversal forbids a fall directly
// after a rise and the reverse (middle and ground rows).
AEPlatformType walkType(Walk walk, uint32_t (*platformRunEndDraw)(), uint32_t (*gapRunEndDraw)(),
                        bool noSlopeReversal) {
    AEPlatformType next;
    if (!walk.gapRun) {
        walk.countdown -= 1;
        // The step that takes the countdown below zero still belongs to the old run, so a
        // countdown of n covers n + 1 elements. The length drawn here is that of the coming gap
        // run: a draw of 3 gives 4 gaps.
        if (walk.countdown < 0) {
            walk.countdown = static_cast<int32_t>(platformRunEndDraw());
            walk.gapRun = true;
        }
        uint32_t r = GameRandom::next() % 100;
        // lastDown and lastUp survive flat pieces, so slopes alternate within a run. After a fall
        // and then a flat, r = 50 fails the second test and gives a rise; after a rise, r = 80
        // fails the third and gives a flat.
        if (r < 33) {
            next = kPlatformFlat;
        } else if (r < 66 && !walk.lastDown && !(noSlopeReversal && walk.type == kPlatformUp)) {
            next = kPlatformDown;
            walk.lastDown = true;
            walk.lastUp = false;
        } else if (!walk.lastUp && !(noSlopeReversal && walk.type == kPlatformDown)) {
            next = kPlatformUp;
            walk.lastUp = true;
            walk.lastDown = false;
        } else {
            next = kPlatformFlat;
        }
    } else {
        walk.countdown -= 1;
        // A gap clears the slope memory, so the next run may begin with either slope.
        walk.lastDown = false;
        walk.lastUp = false;
        if (walk.countdown < 0) {
            walk.countdown = static_cast<int32_t>(gapRunEndDraw());
            walk.gapRun = false;
        }
        next = kPlatformGap;
    }
    walk.type = next;
    return next;
}

// Called when a platform run ends: 3 to 7, which makes a gap of 4 to 8 elements.
uint32_t topPlatformRunEnd() {
    return GameRandom::next() % 5 + 3;
}
// Called when a gap ends: 4 to 7, which makes a platform run of 5 to 8 elements.
uint32_t topGapRunEnd() {
    return (GameRandom::next() & 3) + 4;
}
uint32_t middlePlatformRunEnd() {
    return GameRandom::next() % 5 + 3;
}
// Draws 7 to 11, for a platform run of 8 to 12 elements.
uint32_t middleGapRunEnd() {
    return GameRandom::next() % 5 + 7;
}
uint32_t groundPlatformRunEnd() {
    return GameRandom::next() % 3 + 5;
}
// Draws 10 to 14, for 11 to 15 ground elements; a forced flat at countdown 0 adds one more.
uint32_t groundGapRunEnd() {
    return GameRandom::next() % 5 + 10;
}

// The lane height after the element of the given type: integer part of the sum.
int32_t walkHeight(int32_t laneHeight, int32_t previousType, float slopeOffset, int32_t base) {
    switch (previousType) {
        case kPlatformUp:
            // The fraction is dropped at every slope: 360 + 42.7 becomes 402, and 402 - 42.7
            // becomes 359. The return to base after a gap stops such losses from adding up.
            return static_cast<int32_t>(static_cast<float>(laneHeight) + slopeOffset);
        case kPlatformDown:
            return static_cast<int32_t>(static_cast<float>(laneHeight) - slopeOffset);
        case kPlatformGap:
            return base;
        default:
            return laneHeight;
    }
}

bool owns(int32_t lotId) {
    return AEGameManager::sharedManager()->loadLot(lotId)->level >= 1;
}

}  // namespace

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
    topLaneHeight = static_cast<int32_t>(kTopBase * layoutScale);
    middleLaneHeight = static_cast<int32_t>(kMiddleBase * layoutScale);
    groundLaneHeight = static_cast<int32_t>(kGroundBase * layoutScale);
    // With the gap flag set below, a countdown of 15 makes the top row's first 16 elements gaps.
    topCountdown = 15;
    middleCountdown = 4;
    obstacleCountdown = 10;
    topGapRun = true;
    groundGapRun = false;
    groundLastDown = false;
    groundLastUp = false;
    flatPending = false;
    hasWing = owns(kWingLot);
    hasMagnet = owns(kMagnetLot);
    hasBumper = owns(kBumperLot);
    hasHat = owns(kHatLot);
    hasBullet = owns(kBulletLot);
    return true;
}

// Unlike init, this also sets the row types, the middle run flag and the ground countdown, which a
// finished run leaves at arbitrary values.
void LevelGenerator::reset() {
    topLaneHeight = static_cast<int32_t>(kTopBase * layoutScale);
    middleLaneHeight = static_cast<int32_t>(kMiddleBase * layoutScale);
    groundLaneHeight = static_cast<int32_t>(kGroundBase * layoutScale);
    topCountdown = 15;
    middleCountdown = 4;
    groundCountdown = 0;
    obstacleCountdown = 10;
    topType = kPlatformGap;
    middleType = kPlatformGap;
    groundType = kPlatformFlat;
    topGapRun = true;
    middleGapRun = false;
    groundGapRun = false;
    flatPending = false;
    topLastDown = topLastUp = false;
    middleLastDown = middleLastUp = false;
    groundLastDown = groundLastUp = false;
}

float LevelGenerator::nextTopHeight(float slopeOffset) {
    topLaneHeight = walkHeight(topLaneHeight, topType, slopeOffset, static_cast<int32_t>(kTopBase * layoutScale));
    return static_cast<float>(topLaneHeight);
}

float LevelGenerator::nextMiddleHeight(float slopeOffset) {
    middleLaneHeight =
        walkHeight(middleLaneHeight, middleType, slopeOffset, static_cast<int32_t>(kMiddleBase * layoutScale));
    return static_cast<float>(middleLaneHeight);
}

float LevelGenerator::nextGroundHeight(float slopeOffset) {
    groundLaneHeight =
        walkHeight(groundLaneHeight, groundType, slopeOffset, static_cast<int32_t>(kGroundBase * layoutScale));
    return static_cast<float>(groundLaneHeight);
}

AEPlatformType LevelGenerator::nextTopType() {
    return walkType(Walk{topType, topGapRun, topLastDown, topLastUp, topCountdown}, topPlatformRunEnd,
                    topGapRunEnd, false);
}

AEPlatformType LevelGenerator::nextMiddleType() {
    return walkType(Walk{middleType, middleGapRun, middleLastDown, middleLastUp, middleCountdown},
                    middlePlatformRunEnd, middleGapRunEnd, true);
}

AEPlatformType LevelGenerator::nextGroundType() {
    // During a gap run the request stays pending and is served by the first call after the gap has
    // ended. This path makes no random draw and leaves the slope flags alone.
    if (flatPending && !groundGapRun) {
        // The flat element under an obstacle. A countdown that goes negative
        // here is acted on at the next call.
        groundCountdown -= 1;
        flatPending = false;
        groundType = kPlatformFlat;
        return kPlatformFlat;
    }
    return walkType(Walk{groundType, groundGapRun, groundLastDown, groundLastUp, groundCountdown},
                    groundPlatformRunEnd, groundGapRunEnd, true);
}

int32_t LevelGenerator::nextObstacle() {
    obstacleCountdown -= 1;
    // The test is for exactly zero, so the countdown has to start above it, as init and reset
    // arrange. The first obstacle comes on the tenth call.
    if (obstacleCountdown != 0) {
        return 0;
    }
    // Gives 5 to 14 calls until the next obstacle: a draw of 0.99 makes 14.9, cut to 14.
    obstacleCountdown = static_cast<int32_t>(hundredths() * 10.0f + 5.0f);
    flatPending = true;
    return static_cast<int32_t>(hundredths() * 3.0f + 2.0f);
}

int32_t LevelGenerator::randomPowerUpType() {
    int32_t k = static_cast<int32_t>(hundredths() * 5.0f + 1.0f);
    const bool owned[] = {hasWing, hasHat, hasBumper, hasMagnet, hasBullet};
    for (int32_t step = 0; step < 5; ++step) {
        // Searches from the drawn kind and wraps around. With k = 4 and only the hat owned it
        // tries 4, 5, 1 and then returns 2.
        int32_t kind = (k - 1 + step) % 5 + 1;
        if (owned[kind - 1]) {
            return kind;
        }
    }
    return kShellPickup;
}
