#include "game/world/AEGroundElementNew.h"

#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "game/actors/AEHero.h"

AEGroundElementNew::AEGroundElementNew()
    : type(0),
      previousType(0),
      batchNode(nullptr),
      scaleFactor(0.0f),
      layoutScale(0.0f),
      standOffset(0.0f),
      mainSprite(nullptr),
      fillerSprite1(nullptr),
      fillerSprite2(nullptr),
      leftTopSprite(nullptr),
      leftMiddleSprite(nullptr),
      leftBottomSprite(nullptr),
      rightTopSprite(nullptr),
      rightMiddleSprite(nullptr),
      rightBottomSprite(nullptr),
      slopeOffset(0.0f),
      hero(nullptr) {}

AEGroundElementNew::~AEGroundElementNew() {
    WK_SAFE_RELEASE(mainSprite);
    WK_SAFE_RELEASE(fillerSprite1);
    WK_SAFE_RELEASE(fillerSprite2);
    WK_SAFE_RELEASE(batchNode);
}

bool AEGroundElementNew::initWithType(int32_t elementType, int32_t previous, bool gapFollows,
                                      wick::WKSpriteBatchNode* batch, const wick::WKPoint& origin,
                                      float scale, float unit) {
    return true;
}
void AEGroundElementNew::resetWithType(int32_t elementType, int32_t previous, bool gapFollows) {}
void AEGroundElementNew::moveBy(const wick::WKPoint& offset) {}
wick::WKPoint AEGroundElementNew::getLeftPosition() {
    return wick::WKPoint();
}
float AEGroundElementNew::getWidth() {
    return 0.0f;
}
float AEGroundElementNew::getTopHeight() {
    return 0.0f;
}
float AEGroundElementNew::getGroundHeightAtHero() {
    return 0.0f;
}
float AEGroundElementNew::getSlopeRotation() {
    return 0.0f;
}
float AEGroundElementNew::getGroundHeightForNode(wick::WKNode* node, float nodeStandOffset) {
    return 0.0f;
}
