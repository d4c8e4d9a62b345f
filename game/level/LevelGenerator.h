#pragma once

#include <cstdint>

#include "engine/base/WKObject.h"
#include "game/level/AEPlatformType.h"

// The shape of the endless course. Each of the three rows (top, middle,
// ground) is an independent random walk of platform runs and gap runs; inside
// a platform run the type is drawn with fixed chances under rules that stop a
// row from climbing or falling twice in a row. The generator also paces the
// ground's obstacles and picks the kind of a power-up pickup among the
// upgrades the player owns. Every draw comes from GameRandom.
//
// Per element the layer asks for the height first (it uses the previous
// element's type), then for the type; it reads the row's type member before
// the type walker (the previous type) and its gap-run member after it.
class LevelGenerator : public wick::WKObject {
public:
    LevelGenerator();

    // First set-up: base heights, start countdowns and the owned upgrades
    // read from the saved store items. Always true.
    bool init();
    // Set-up for a restarted run; the owned upgrades are kept.
    void reset();

    // The start height of the row's next element, from the slope offset of
    // the row's rightmost element.
    float nextTopHeight(float slopeOffset);
    float nextMiddleHeight(float slopeOffset);
    float nextGroundHeight(float slopeOffset);

    AEPlatformType nextTopType();
    AEPlatformType nextMiddleType();
    AEPlatformType nextGroundType();

    // 0, or the obstacle kind 2, 3 or 4; once per recycled ground element.
    int32_t nextObstacle();
    // The pickup type 1-5 of an owned upgrade, or 6 (a shell).
    int32_t randomPowerUpType();

    // In declared order; every member init does not set starts at zero.
    int32_t topType;
    bool topGapRun;
    bool topLastDown;
    bool topLastUp;
    int32_t topLaneHeight;
    int32_t topCountdown;
    int32_t middleType;
    bool middleGapRun;
    bool middleLastDown;
    bool middleLastUp;
    int32_t groundType;
    bool groundGapRun;
    bool groundLastDown;
    bool groundLastUp;
    int32_t obstacleCountdown;
    // Unit of the base heights; set by the layer before init.
    float layoutScale;
    bool flatPending;
    bool hasBullet;
    bool hasWing;
    bool hasMagnet;
    bool hasBumper;
    bool hasHat;
    int32_t middleLaneHeight;
    int32_t middleCountdown;
    int32_t groundLaneHeight;
    int32_t groundCountdown;
};
