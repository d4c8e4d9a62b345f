/*
 * Builds one platform piece with optional end caps from sprites, reshapes it for reuse, and works
 * out how high and how tilted something standing on it should be. initWithType() runs once and
 * creates the main sprite; resetWithType() later gives the same sprite a new shape. In both, the
 * caps are settled first, because the main frame and the slope step depend on the cap flags and
 * the main piece's x on the left cap's width. The height and rotation queries then read the
 * sprites' current positions, so they stay right after moveBy().
 */
#include "game/world/AEAirElement.h"

#include <initializer_list>

#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "game/actors/AEHero.h"
#include "game/level/AEPlatformType.h"
#include "game/world/WorldSprites.h"

namespace {

const char* const kLeftCapFrame = "1.png";
// The left cap that starts a rising piece.
const char* const kSlopeStartCapFrame = "9.png";
const char* const kRightCapFrame = "3.png";
// The right cap that ends a falling piece.
const char* const kSlopeEndCapFrame = "8.png";
const char* const kFlatFrame = "2.png";
const char* const kUpFrame = "4.png";
const char* const kUpAfterCapFrame = "7.png";
const char* const kDownFrame = "5.png";
const char* const kDownBeforeCapFrame = "6.png";

// Lengths in layout units. A sloped piece steps its row's base line by the
// full step, or by the short step where a cap takes part of the slope.
const float kSlopeStep = 60.0f;
// At a layoutScale of 0.5 the full step is 30 and this one 22.
const float kCappedSlopeStep = 44.0f;
// The surface at a rising piece's left edge, over its base line.
const float kUpSurface = 70.0f;
// How far the walking line climbs or drops over the main piece.
const float kHeroCappedRise = 50.0f;
// After a start cap the hero's line climbs 50 units over the main piece, while that of other nodes
// climbs 40.
const float kNodeCappedRise = 40.0f;
const float kCappedDrop = 50.0f;
// The drop over a falling piece without an end cap; with one it is kCappedDrop. The hero and other
// nodes share both values.
const float kDrop = 46.0f;
// How far the right cap of a flat piece sits above the main piece.
const float kFlatRightCapLift = 6.0f;
// Used negated on rising pieces and as it stands on falling ones.
const float kSlopeTilt = 30.0f;

bool isSloped(int32_t type) {
    return type == kPlatformUp || type == kPlatformDown;
}

}  // namespace

// Neither initWithType() nor resetWithType() touches standOffset or hero, so what is assigned to
// them survives a reshape.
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
    // The caps are left in the batch node: whoever destroys elements clears
    // the batch node too.
    if (WorldSprites::isIn(batchNode, mainSprite)) {
        // Taken out while this element still holds its own reference, which is released just
        // after. A gap's main piece is not in the batch node, hence the test.
        batchNode->removeChildWithCleanup(mainSprite, true);
    }
    WK_SAFE_RELEASE(mainSprite);
    WK_SAFE_RELEASE(batchNode);
}

bool AEAirElement::initWithType(int32_t elementType, int32_t previous, bool gapFollows,
                                wick::WKSpriteBatchNode* batch, const wick::WKPoint& origin, float scale,
                                float unit) {
    type = elementType;
    previousType = previous;
    batchNode = batch;
    // Keeps the batch node alive until the destructor, which still needs it to take the main piece
    // out.
    WK_SAFE_RETAIN(batchNode);
    scaleFactor = scale;
    layoutScale = unit;
    hasSlopeStartCap = false;
    hasSlopeEndCap = false;
    slopeOffset = 0.0f;

    if (needsLeftCap()) {
        addLeftCap();
    }
    if (needsRightCap(gapFollows)) {
        addRightCap();
    }
    mainSprite = WorldSprites::newPiece(mainFrame(), scaleFactor);
    placeLeftCap(origin);
    placeMain(origin);
    placeRightCap();
    // A gap still has a placed main sprite, so getWidth() and getLeftPosition() answer for it too;
    // it is just not drawn.
    if (type != kPlatformGap && batchNode) {
        batchNode->addChild(mainSprite);
    }
    return true;
}

// Lays the new shape out from the zero point, wherever the element was before; moveBy() shifts it
// from there.
void AEAirElement::resetWithType(int32_t elementType, int32_t previous, bool gapFollows) {
    // Cleared up front because the flags are written only when a cap is added; a stale one would
    // pick the wrong frame and step.
    hasSlopeStartCap = false;
    hasSlopeEndCap = false;
    slopeOffset = 0.0f;
    previousType = previous;
    const int32_t oldType = type;
    // The new shape decides the caps and the main frame; the old one only the
    // batch membership below.
    type = elementType;

    // The old cap goes even if the new shape needs one as well, since its frame may differ. The
    // placing methods take a non-null cap pointer as a cap to make room for.
    WorldSprites::dropPiece(batchNode, leftCapSprite);
    if (needsLeftCap()) {
        addLeftCap();
        placeLeftCap(wick::WKPointZero);
    }
    WorldSprites::dropPiece(batchNode, rightCapSprite);
    if (needsRightCap(gapFollows)) {
        addRightCap();
    }

    // Needs both cap flags settled, and has to come before placeRightCap(), which uses the width
    // of the frame shown.
    WorldSprites::showFrame(mainSprite, mainFrame());
    placeMain(wick::WKPointZero);
    placeRightCap();

    // Only a change between gap and non-gap alters the batch membership; going from flat to sloped
    // leaves the sprite where it is.
    if (oldType == kPlatformGap && type != kPlatformGap) {
        if (batchNode && !mainSprite->getParent()) {
            batchNode->addChild(mainSprite);
        }
    } else if (type == kPlatformGap && oldType != kPlatformGap) {
        if (WorldSprites::isIn(batchNode, mainSprite)) {
            batchNode->removeChildWithCleanup(mainSprite, true);
        }
    }
}

// No origin is stored, so shifting the sprites moves the whole element; slopeOffset is a relative
// length and stays.
void AEAirElement::moveBy(const wick::WKPoint& offset) {
    for (wick::WKSprite* piece : {rightCapSprite, leftCapSprite, mainSprite}) {
        WorldSprites::moveBy(piece, offset);
    }
}

wick::WKPoint AEAirElement::getLeftPosition() {
    return (leftCapSprite ? leftCapSprite : mainSprite)->getPosition();
}

// Neighbouring pieces overlap by one point, so each cap adds its width less one: a main piece of
// 100 with two caps of 20 gives 138.
float AEAirElement::getWidth() {
    float width = WorldSprites::width(mainSprite);
    if (leftCapSprite) {
        width += WorldSprites::width(leftCapSprite) - 1.0f;
    }
    if (rightCapSprite) {
        width += WorldSprites::width(rightCapSprite) - 1.0f;
    }
    return width;
}

// The height at the main piece's left edge, where the slope formulas start. For a rising piece
// with its base at 100 and a layoutScale of 0.5 that is 135; the top of the sprite is not used
// there, as the surface climbs towards it.
float AEAirElement::getTopHeight() {
    if (type == kPlatformUp) {
        return mainSprite->getPosition().y + kUpSurface * layoutScale;
    }
    return WorldSprites::top(mainSprite);
}

// A gap answers 0, without the stand offset. Halfway along an uncapped rising piece with its base
// at 100, a layoutScale of 1 and no stand offset, the result is 100 + 70 + 30 = 200; with a start
// cap the rise is 50, giving 195.
float AEAirElement::getGroundHeightAtHero() {
    const float x = heroX();
    switch (type) {
        case kPlatformGap:
            return 0.0f;
        case kPlatformFlat:
            return getTopHeight() + standOffset;
        default:
            break;
    }
    // Caps are level even beside a slope, so the height there is simply the cap's top.
    if (wick::WKSprite* cap = capAt(x)) {
        return WorldSprites::top(cap) + standOffset;
    }
    const float t = slopeProgress(x);
    if (type == kPlatformUp) {
        const float rise = hasSlopeStartCap ? kHeroCappedRise : kSlopeStep;
        return getTopHeight() + standOffset + rise * layoutScale * t;
    }
    return getTopHeight() + standOffset - dropOverMain() * layoutScale * t;
}

// Zero on level ground, which includes the caps of a sloped element, and also while the hero has
// the jetpack.
float AEAirElement::getSlopeRotation() {
    if (!isSloped(type) || capAt(heroX())) {
        return 0.0f;
    }
    if (hero && hero->powerUp == kPowerUpJetpack) {
        return 0.0f;
    }
    return type == kPlatformUp ? -kSlopeTilt : kSlopeTilt;
}

// Does for other nodes what the two hero queries do together: it returns the height and also sets
// the node's rotation. Over a gap it returns 0 and leaves the rotation alone. The node's x is
// compared with the sprites' positions directly, so both must share one coordinate space.
float AEAirElement::getGroundHeightForNode(wick::WKNode* node, float nodeStandOffset) {
    if (type == kPlatformGap || !node) {
        return 0.0f;
    }
    if (type == kPlatformFlat) {
        node->setRotation(0.0f);
        return getTopHeight() + nodeStandOffset;
    }
    const float x = node->getPosition().x;
    if (wick::WKSprite* cap = capAt(x)) {
        node->setRotation(0.0f);
        return WorldSprites::top(cap) + nodeStandOffset;
    }
    const float t = slopeProgress(x);
    if (type == kPlatformUp) {
        node->setRotation(-kSlopeTilt);
        const float rise = hasSlopeStartCap ? kNodeCappedRise : kSlopeStep;
        return getTopHeight() + nodeStandOffset + rise * layoutScale * t;
    }
    node->setRotation(kSlopeTilt);
    return getTopHeight() + nodeStandOffset - dropOverMain() * layoutScale * t;
}

bool AEAirElement::needsLeftCap() const {
    return previousType == kPlatformGap && type != kPlatformGap;
}

// The following element's type is not stored, so the caller has to say whether it is a gap.
bool AEAirElement::needsRightCap(bool gapFollows) const {
    return gapFollows && type != kPlatformGap;
}

void AEAirElement::addLeftCap() {
    // The flag is set before the frame is chosen from it, and mainFrame() and placeMain() read it
    // later.
    hasSlopeStartCap = type == kPlatformUp;
    leftCapSprite =
        WorldSprites::addPiece(batchNode, hasSlopeStartCap ? kSlopeStartCapFrame : kLeftCapFrame, scaleFactor);
}

void AEAirElement::addRightCap() {
    hasSlopeEndCap = type == kPlatformDown;
    rightCapSprite =
        WorldSprites::addPiece(batchNode, hasSlopeEndCap ? kSlopeEndCapFrame : kRightCapFrame, scaleFactor);
}

// Gives the right frame only once the caps are settled; a gap falls under the default and gets the
// flat one.
const char* AEAirElement::mainFrame() const {
    switch (type) {
        case kPlatformUp:
            return hasSlopeStartCap ? kUpAfterCapFrame : kUpFrame;
        case kPlatformDown:
            return hasSlopeEndCap ? kDownBeforeCapFrame : kDownFrame;
        default:
            return kFlatFrame;
    }
}

void AEAirElement::placeLeftCap(const wick::WKPoint& origin) {
    if (leftCapSprite) {
        leftCapSprite->setPosition(origin);
    }
}

// With a layoutScale of 1 and an origin at y 200, a falling piece gets an offset of 60 and sits at
// 140; with an end cap the offset is 44 and it sits at 156. A rising piece stays at 200.
void AEAirElement::placeMain(const wick::WKPoint& origin) {
    if (type == kPlatformUp) {
        slopeOffset = (hasSlopeStartCap ? kCappedSlopeStep : kSlopeStep) * layoutScale;
    } else if (type == kPlatformDown) {
        slopeOffset = (hasSlopeEndCap ? kCappedSlopeStep : kSlopeStep) * layoutScale;
    } else {
        slopeOffset = 0.0f;
    }
    // Starts one point inside the left cap so that no seam shows: a cap 20 wide at x 10 puts the
    // main piece at 29.
    const float x = leftCapSprite ? origin.x + WorldSprites::width(leftCapSprite) - 1.0f : origin.x;
    // A falling piece hangs its slope offset below the base line.
    const float y = type == kPlatformDown ? origin.y - slopeOffset : origin.y;
    mainSprite->setPosition(wick::WKPoint(x, y));
}

void AEAirElement::placeRightCap() {
    if (!rightCapSprite) {
        return;
    }
    // A falling piece keeps a lift of 0, because placeMain() has already lowered it to the level
    // where the cap belongs.
    float lift = 0.0f;
    if (type == kPlatformUp) {
        lift = kSlopeStep * layoutScale;
    } else if (type == kPlatformFlat) {
        lift = kFlatRightCapLift * layoutScale;
    }
    const wick::WKPoint& main = mainSprite->getPosition();
    rightCapSprite->setPosition(wick::WKPoint(main.x + WorldSprites::width(mainSprite) - 1.0f, main.y + lift));
}

float AEAirElement::heroX() const {
    // Without a hero the question is asked at the main piece's left edge.
    if (hero && hero->sprite) {
        return hero->sprite->getPosition().x;
    }
    return mainSprite->getPosition().x;
}

// Pieces overlap by a point, so x can lie over a cap and the main piece at once; the callers ask
// here first, which lets the cap win.
wick::WKSprite* AEAirElement::capAt(float x) const {
    if (WorldSprites::covers(leftCapSprite, x)) {
        return leftCapSprite;
    }
    if (WorldSprites::covers(rightCapSprite, x)) {
        return rightCapSprite;
    }
    return nullptr;
}

float AEAirElement::dropOverMain() const {
    return hasSlopeEndCap ? kCappedDrop : kDrop;
}

float AEAirElement::slopeProgress(float x) const {
    const float width = WorldSprites::width(mainSprite);
    // A main piece without a frame has no width to walk along.
    if (width == 0.0f) {
        return 0.0f;
    }
    // Not clamped, so the walking line runs on past the ends: with the left edge at 100 and a
    // width of 200, x 150 gives 0.25 and x 320 gives 1.1.
    return (x - mainSprite->getPosition().x) / width;
}
