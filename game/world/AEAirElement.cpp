#include "game/world/AEAirElement.h"

#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "game/actors/AEHero.h"

AEAirElement::AEAirElement()
    : type(0),
      previousType(0),
      batchNode(nullptr),
      scaleFactor(0.0f),
      layoutScale(0.0f),
      standOffset(0.0f),
      mainSprite(nullptr),
      leftCapSprite(nullptr),
      rightCapSprite(nullptr),
      hasSlopeStartCap(false),
      hasSlopeEndCap(false),
      slopeOffset(0.0f),
      hero(nullptr) {}

AEAirElement::~AEAirElement() {
    WK_SAFE_RELEASE(mainSprite);
    WK_SAFE_RELEASE(batchNode);
}

bool AEAirElement::initWithType(int32_t elementType, int32_t previous, bool gapFollows,
                                wick::WKSpriteBatchNode* batch, const wick::WKPoint& origin, float scale,
                                float unit) {
    return true;
}
void AEAirElement::resetWithType(int32_t elementType, int32_t previous, bool gapFollows) {}
void AEAirElement::moveBy(const wick::WKPoint& offset) {}
wick::WKPoint AEAirElement::getLeftPosition() {
    return wick::WKPoint();
}
float AEAirElement::getWidth() {
    return 0.0f;
}
float AEAirElement::getTopHeight() {
    return 0.0f;
}
float AEAirElement::getGroundHeightAtHero() {
    return 0.0f;
}
float AEAirElement::getSlopeRotation() {
    return 0.0f;
}
float AEAirElement::getGroundHeightForNode(wick::WKNode* node, float nodeStandOffset) {
    return 0.0f;
}
