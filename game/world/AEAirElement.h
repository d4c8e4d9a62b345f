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

// One element of the middle or top row: a record of up to three sprites of
// the "AirElementNew" sheet (main piece and a cap at either end) drawn by the
// air batch node. Answers the same questions as a ground segment, with the
// air layout and constants.
class AEAirElement : public wick::WKObject {
public:
    AEAirElement();
    // Takes the main piece out of the batch node when it is in it and
    // releases it; caps stay for the batch node's owner.
    ~AEAirElement() override;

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
    // Held only by the batch node; null without a cap.
    wick::WKSprite* leftCapSprite;
    wick::WKSprite* rightCapSprite;
    bool hasSlopeStartCap;
    bool hasSlopeEndCap;
    float slopeOffset;
    // Not retained.
    AEHero* hero;
};
