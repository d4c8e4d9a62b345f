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
//
// A left cap exists exactly when a gap comes before a non-gap element, a
// right cap when the caller says a gap follows one; a cap beside a slope is
// the slope's own cap and shortens its step. The main piece is a child of the
// batch node exactly while the element is not a gap; caps are children of
// the batch node for as long as they exist, and only the batch node holds
// them.
//
// A piece whose frame the cache lacks is an empty sprite (zero size, drawn
// as nothing) and a frame change to a missing frame keeps the current one;
// both are logged. Without a hero, the hero questions are asked at the main
// piece's left edge.
class AEAirElement : public wick::WKObject {
public:
    AEAirElement();
    // Takes the main piece out of the batch node when it is in it and
    // releases it; caps stay for the batch node's owner.
    ~AEAirElement() override;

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
    // Held only by the batch node; null without a cap.
    wick::WKSprite* leftCapSprite;
    wick::WKSprite* rightCapSprite;
    bool hasSlopeStartCap;
    bool hasSlopeEndCap;
    float slopeOffset;
    // Not retained.
    AEHero* hero;

private:
    bool needsLeftCap() const;
    bool needsRightCap(bool gapFollows) const;
    // Each sets its cap flag by the current type.
    void addLeftCap();
    void addRightCap();
    // The main frame for the current type and cap flags.
    const char* mainFrame() const;
    void placeLeftCap(const wick::WKPoint& origin);
    // Also sets slopeOffset, which the placement depends on.
    void placeMain(const wick::WKPoint& origin);
    void placeRightCap();
    // The x of the hero's sprite, at which the hero questions are asked.
    float heroX() const;
    // The cap that lies under x, if any; the left cap wins.
    wick::WKSprite* capAt(float x) const;
    // How far a falling walking line drops over the main piece, layout units.
    float dropOverMain() const;
    // How far along the main piece x lies: 0 at its left edge, 1 at its
    // right edge, beyond either outside it.
    float slopeProgress(float x) const;
};
