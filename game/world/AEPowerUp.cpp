#include "game/world/AEPowerUp.h"

AEPowerUp::AEPowerUp()
    : type(0), logicalX(0.0f), baseY(0.0f), hoverStep(0.0f), frameIndex(0), isCollected(false) {}

AEPowerUp::~AEPowerUp() {}

bool AEPowerUp::initWithType(const wick::WKPoint& position, int32_t pickupType) {
    return false;
}
void AEPowerUp::setType(int32_t pickupType) {}
void AEPowerUp::collect() {}
void AEPowerUp::nextFrame() {}
