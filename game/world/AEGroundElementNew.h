#pragma once

#include <cstdint>

#include "engine/base/WKGeometry.h"
#include "engine/base/WKObject.h"

namespace wick {
class WKNode;
class WKSprite;
class WKSpriteBatchNode;
}  // namespace wick

class AEHero;

// One segment of the ground row: not a node but a record of up to nine
// sprites of the "PlatformsNew" sheet (main piece, two fillers under it, and
// a left and a right end of three pieces each), all drawn by the ground batch
// node. Answers the run's geometric questions: left edge, width, the height
// at which the hero or an enemy stands, and the tilt on a slope. Recycled in
// place with a new shape when it has scrolled off the left edge.
class AEGroundElementNew : public wick::WKObject {
public:
    AEGroundElementNew();
    // Takes the main piece and fillers out of the batch node when they are in
    // it and releases them; end pieces stay for the batch node's owner.
    ~AEGroundElementNew() override;

    // Always true.
    bool initWithType(int32_t elementType, int32_t previous, bool gapFollows,
                      wick::WKSpriteBatchNode* batch, const wick::WKPoint& origin, float scale,
                      float unit);
    void resetWithType(int32_t elementType, int32_t previous, bool gapFollows);
    void moveBy(const wick::WKPoint& offset);
    wick::WKPoint getLeftPosition();
    float getWidth();
    float getTopHeight();
    float getGroundHeightAtHero();
    float getSlopeRotation();
    float getGroundHeightForNode(wick::WKNode* node, float nodeStandOffset);

    int32_t type;
    int32_t previousType;
    // Retained.
    wick::WKSpriteBatchNode* batchNode;
    float scaleFactor;
    float layoutScale;
    float standOffset;
    // Owned.
    wick::WKSprite* mainSprite;
    wick::WKSprite* fillerSprite1;
    wick::WKSprite* fillerSprite2;
    // Held only by the batch node; null without a left end.
    wick::WKSprite* leftTopSprite;
    wick::WKSprite* leftMiddleSprite;
    wick::WKSprite* leftBottomSprite;
    // Held only by the batch node; null without a right end.
    wick::WKSprite* rightTopSprite;
    wick::WKSprite* rightMiddleSprite;
    wick::WKSprite* rightBottomSprite;
    float slopeOffset;
    // Not retained.
    AEHero* hero;
};
