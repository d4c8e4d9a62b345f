#include "game/world/AEPowerUp.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/WKLog.h"
#include "game/world/WorldSprites.h"

namespace {

// The star burst shows frames 1 to 10; the step after it hides the pickup.
const int32_t kStarFrames = 10;
const int32_t kShellFrames = 8;
// A hovering pickup turns once it is more than this far from its base.
const int kHoverReach = 10;

bool isKnownType(int32_t type) {
    return type >= kPickupFuel && type <= kPickupShell;
}

const char* frameFor(int32_t type) {
    switch (type) {
        case kPickupFuel:
            return "Fuel Can.png";
        case kPickupHat:
            return "MagicHat.png";
        case kPickupHighJump:
            return "PowerUp.png";
        case kPickupMagnet:
            return "Magnet.png";
        case kPickupBullets:
            return "Powerup_Bullet.png";
        default:
            return "Shell_1.png";
    }
}

}  // namespace

AEPowerUp::AEPowerUp()
    : type(0), logicalX(0.0f), baseY(0.0f), hoverStep(0.0f), frameIndex(0), isCollected(false) {}

AEPowerUp::~AEPowerUp() {}

bool AEPowerUp::initWithType(const wick::WKPoint& position, int32_t pickupType) {
    isCollected = false;
    frameIndex = 1;
    baseY = position.y;
    hoverStep = 1.0f;
    type = pickupType;
    if (!isKnownType(type)) {
        return false;
    }
    if (!initWithSpriteFrameName(frameFor(type))) {
        // A damaged resource folder: an empty sprite that shows nothing but
        // still takes part in the run like any pickup.
        wick::WKLog("pickup frame %s is not in the frame cache; the pickup shows nothing", frameFor(type));
        init();
    }
    setPosition(position);
    return true;
}

void AEPowerUp::setType(int32_t pickupType) {
    baseY = getPosition().y;
    type = pickupType;
    if (!isKnownType(type)) {
        return;
    }
    WorldSprites::showFrame(this, frameFor(type));
    setOpacity(255);
    isCollected = false;
    frameIndex = 1;
}

void AEPowerUp::collect() {
    if (!isCollected) {
        isCollected = true;
        frameIndex = 1;
    }
}

void AEPowerUp::nextFrame() {
    char name[32];
    if (isCollected) {
        if (frameIndex <= kStarFrames) {
            std::snprintf(name, sizeof(name), "Effect_Stars_%02d.png", static_cast<int>(frameIndex));
            WorldSprites::showFrame(this, name);
            ++frameIndex;
        } else {
            setOpacity(0);
        }
        return;
    }
    if (type == kPickupShell) {
        if (frameIndex > kShellFrames) {
            frameIndex = 1;
        }
        std::snprintf(name, sizeof(name), "Shell_%d.png", static_cast<int>(frameIndex));
        WorldSprites::showFrame(this, name);
        ++frameIndex;
        return;
    }
    if (!isKnownType(type)) {
        return;
    }
    const wick::WKPoint& at = getPosition();
    // Rounded rather than truncated: the one-point steps are exact only while
    // y stays in one binade, and a distance of 10.99998 must still turn.
    const long distance = std::labs(std::lround(at.y - baseY));
    if (distance > kHoverReach) {
        hoverStep = -hoverStep;
    }
    setPosition(wick::WKPoint(at.x, at.y - hoverStep));
}
