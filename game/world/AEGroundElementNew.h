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
//
// A left end exists exactly when a gap comes before a non-gap segment, a
// right end when the caller says a gap follows one. The main piece and the
// fillers are children of the batch node exactly while the segment is not a
// gap; end pieces are children of the batch node for as long as they exist,
// and only the batch node holds them. Consecutive segments overlap by one
// point: place each at the previous left edge plus width - 1.
//
// A piece whose frame the cache lacks is an empty sprite (zero size, drawn
// as nothing) and a frame change to a missing frame keeps the current one;
// both are logged. Without a hero, the hero questions are asked at the main
// piece's left edge.
class AEGroundElementNew : public wick::WKObject {
public:
    AEGroundElementNew();
    // Takes the main piece and fillers out of the batch node when they are in
    // it and releases them; end pieces stay for the batch node's owner.
    ~AEGroundElementNew() override;

    // Builds the pieces and lays them out from the origin; called once, after
    // the constructor. Always true.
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

private:
    bool needsLeftEnd() const;
    bool needsRightEnd(bool gapFollows) const;
    void addLeftEnd();
    void addRightEnd();
    void dropLeftEnd();
    void dropRightEnd();
    // Main piece and fillers into the batch node, or out of it.
    void addMainPieces();
    void removeMainPieces();
    void layOut(const wick::WKPoint& origin);
    void placeLeftEnd(const wick::WKPoint& origin);
    // Also sets slopeOffset, which the placement depends on.
    void placeMain(const wick::WKPoint& origin);
    void placeFillers();
    void placeRightEnd();
    // The x of the hero's sprite, at which the hero questions are asked.
    float heroX() const;
    // The top piece of the end that lies under x, if any; the left end wins.
    wick::WKSprite* endTopAt(float x) const;
    // How far along the main piece x lies: 0 at its left edge, 1 at its
    // right edge, beyond either outside it.
    float slopeProgress(float x) const;
};
