/*
 * Builds a ground segment from a main sprite, two fillers stacked below it and an optional
 * three-piece end on either side, and answers height and tilt questions about its surface.
 * initWithType() creates the three lasting sprites once; resetWithType() reshapes them for reuse
 * and replaces the ends. Placement runs left end, main piece, fillers, right end, since each later
 * step reads positions or widths settled earlier. The surface queries work from the sprites'
 * current positions, so moveBy() needs no other bookkeeping.
 */
#include "game/world/AEGroundElementNew.h"

#include <initializer_list>

#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "game/actors/AEHero.h"
#include "game/level/AEPlatformType.h"
#include "game/world/WorldSprites.h"

namespace {

const char* const kFlatFrame = "Ground.png";
const char* const kUpFrame = "UpGround.png";
const char* const kDownFrame = "DownGround.png";
const char* const kFillerFrame = "CentrGround.png";
const char* const kLeftTopFrame = "LeftTopEndPlatform.png";
const char* const kLeftMiddleFrame = "LeftMiddleEndPlatform.png";
const char* const kLeftBottomFrame = "LeftBottomEndPlatform.png";
const char* const kRightTopFrame = "RightTopEndPlatform.png";
// Spelled as the sheet names it.
const char* const kRightMiddleFrame = "RightMiffleEndPlatform.png";
const char* const kRightBottomFrame = "RightBottomEndPlatform.png";

// In layout units: the step between base lines of a sloped segment, and how
// far the hero's walking line climbs over its main piece (an enemy's rising
// line climbs the full step).
const float kSlopeStep = 60.0f;
// Also the drop over a falling main piece, for the hero and for other nodes alike.
const float kHeroSlopeRise = 50.0f;
// Negated for rising segments, used as it stands for falling ones.
const float kSlopeTilt = 30.0f;

// Depends on the type alone: ends do not change the main frame here, and a gap gets the flat one
// through the default.
const char* mainFrameFor(int32_t type) {
    switch (type) {
        case kPlatformUp:
            return kUpFrame;
        case kPlatformDown:
            return kDownFrame;
        default:
            return kFlatFrame;
    }
}

bool isSloped(int32_t type) {
    return type == kPlatformUp || type == kPlatformDown;
}

}  // namespace

// standOffset and hero are not set by initWithType() or resetWithType(), so values assigned to
// them outlast a reshape.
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
    // The end pieces are left in the batch node: whoever destroys segments
    // clears the batch node too.
    if (WorldSprites::isIn(batchNode, mainSprite)) {
        // The fillers join and leave the batch node together with the main piece, so the one test
        // on the main piece covers all three.
        batchNode->removeChildWithCleanup(mainSprite, true);
        batchNode->removeChildWithCleanup(fillerSprite1, true);
        batchNode->removeChildWithCleanup(fillerSprite2, true);
    }
    // These sprites are held by the segment itself, whether or not they are in the batch node, so
    // a gap's undrawn ones are let go here too.
    WK_SAFE_RELEASE(mainSprite);
    WK_SAFE_RELEASE(fillerSprite1);
    WK_SAFE_RELEASE(fillerSprite2);
    WK_SAFE_RELEASE(batchNode);
}

bool AEGroundElementNew::initWithType(int32_t elementType, int32_t previous, bool gapFollows,
                                      wick::WKSpriteBatchNode* batch, const wick::WKPoint& origin,
                                      float scale, float unit) {
    type = elementType;
    previousType = previous;
    batchNode = batch;
    // Held until the destructor, which still has to take the main pieces out of it.
    WK_SAFE_RETAIN(batchNode);
    scaleFactor = scale;
    layoutScale = unit;
    slopeOffset = 0.0f;

    // Made for a gap as well: they give it a position and a width, and a later reset to solid
    // ground can put them to use.
    mainSprite = WorldSprites::newPiece(mainFrameFor(type), scaleFactor);
    fillerSprite1 = WorldSprites::newPiece(kFillerFrame, scaleFactor);
    fillerSprite2 = WorldSprites::newPiece(kFillerFrame, scaleFactor);
    if (needsLeftEnd()) {
        addLeftEnd();
    }
    if (needsRightEnd(gapFollows)) {
        addRightEnd();
    }
    // Has to follow the ends, because placeMain() moves right by the left end's width and
    // placeRightEnd() does nothing without its sprites.
    layOut(origin);
    if (type != kPlatformGap) {
        addMainPieces();
    }
    return true;
}

// Rebuilds the segment at the zero point, whatever its place before; moveBy() then brings it to
// where it is wanted.
void AEGroundElementNew::resetWithType(int32_t elementType, int32_t previous, bool gapFollows) {
    slopeOffset = 0.0f;
    previousType = previous;
    const int32_t oldType = type;
    // The new shape decides the ends and the main frame; the old one only
    // the batch membership below.
    type = elementType;

    if (needsLeftEnd()) {
        dropLeftEnd();
        addLeftEnd();
        // Both the left end and the main piece start from the zero point here, so they must be
        // given the same origin to line up.
        placeLeftEnd(wick::WKPointZero);
    } else {
        dropLeftEnd();
    }
    // The old right end is dropped in either case, so a segment no longer followed by a gap keeps
    // none.
    dropRightEnd();
    if (needsRightEnd(gapFollows)) {
        addRightEnd();
    }

    // The new frame goes in before the placing, because the right end's x is worked out from the
    // main piece's width.
    WorldSprites::showFrame(mainSprite, mainFrameFor(type));
    placeMain(wick::WKPointZero);
    WorldSprites::showFrame(fillerSprite1, kFillerFrame);
    WorldSprites::showFrame(fillerSprite2, kFillerFrame);
    for (wick::WKSprite* filler : {fillerSprite1, fillerSprite2}) {
        // placeFillers() reckons each filler's position from its lower edge, which holds only with
        // the anchor at zero.
        filler->setAnchorPoint(wick::WKPointZero);
        filler->setScale(scaleFactor);
    }
    placeFillers();
    // Comes last, as it reads the main piece's new position and width.
    placeRightEnd();

    // Membership changes only when the segment turns into a gap or stops being one; otherwise the
    // three sprites stay as they are.
    if (oldType == kPlatformGap && type != kPlatformGap) {
        addMainPieces();
    } else if (type == kPlatformGap && oldType != kPlatformGap) {
        removeMainPieces();
    }
}

void AEGroundElementNew::moveBy(const wick::WKPoint& offset) {
    for (wick::WKSprite* piece : {rightTopSprite, rightMiddleSprite, rightBottomSprite, leftTopSprite,
                                  leftMiddleSprite, leftBottomSprite, mainSprite, fillerSprite1, fillerSprite2}) {
        WorldSprites::moveBy(piece, offset);
    }
}

// The left end's top piece stands at the layout origin when there is one; without it the main
// piece does.
wick::WKPoint AEGroundElementNew::getLeftPosition() {
    return (leftTopSprite ? leftTopSprite : mainSprite)->getPosition();
}

// Each end overlaps the main piece by one point, so a main piece of 200 with one end of 30
// measures 229. Only the top pieces count towards the width.
float AEGroundElementNew::getWidth() {
    float width = WorldSprites::width(mainSprite);
    if (leftTopSprite) {
        width += WorldSprites::width(leftTopSprite) - 1.0f;
    }
    if (rightTopSprite) {
        width += WorldSprites::width(rightTopSprite) - 1.0f;
    }
    return width;
}

// For sloped segments this is the surface at the main piece's left edge, from which the walking
// line climbs or drops. A rising piece with its base at 40 and a layoutScale of 0.5 gives 70.
float AEGroundElementNew::getTopHeight() {
    if (type == kPlatformUp) {
        return mainSprite->getPosition().y + kSlopeStep * layoutScale;
    }
    return WorldSprites::top(mainSprite);
}

// A gap answers a plain 0, without the stand offset.
float AEGroundElementNew::getGroundHeightAtHero() {
    const float x = heroX();
    switch (type) {
        case kPlatformGap:
            return 0.0f;
        case kPlatformFlat:
            return getTopHeight() + standOffset;
        default:
            break;
    }
    // The ends are level even beside a slope, so the top of the end piece is the ground there.
    if (wick::WKSprite* end = endTopAt(x)) {
        return WorldSprites::top(end) + standOffset;
    }
    // With a layoutScale of 1 and the hero halfway along, this is 25. On a rising piece with its
    // base at 0 and a stand offset of 10 the result is 60 + 10 + 25 = 95; a falling piece whose
    // top is at 60 gives 60 + 10 - 25 = 45.
    const float rise = kHeroSlopeRise * layoutScale * slopeProgress(x);
    return getTopHeight() + standOffset + (type == kPlatformUp ? rise : -rise);
}

// Zero wherever the surface is level, which takes in the ends of a sloped segment, and zero as
// well while the hero has the jetpack.
float AEGroundElementNew::getSlopeRotation() {
    if (!isSloped(type) || endTopAt(heroX())) {
        return 0.0f;
    }
    if (hero && hero->powerUp == kPowerUpJetpack) {
        return 0.0f;
    }
    return type == kPlatformUp ? -kSlopeTilt : kSlopeTilt;
}

// Besides returning the height this sets the node's rotation to match the surface. Over a gap the
// rotation is left as it was and the answer is 0.
float AEGroundElementNew::getGroundHeightForNode(wick::WKNode* node, float nodeStandOffset) {
    if (type == kPlatformGap || !node) {
        return 0.0f;
    }
    if (type == kPlatformFlat) {
        node->setRotation(0.0f);
        return getTopHeight() + nodeStandOffset;
    }
    // Compared with the pieces' positions as it is, so the node has to live in the same coordinate
    // space as they do.
    const float x = node->getPosition().x;
    if (wick::WKSprite* end = endTopAt(x)) {
        node->setRotation(0.0f);
        return WorldSprites::top(end) + nodeStandOffset;
    }
    const float t = slopeProgress(x);
    if (type == kPlatformUp) {
        node->setRotation(-kSlopeTilt);
        // Climbs the full step of 60 units, where the hero's line climbs 50; halfway along at a
        // layoutScale of 1 the node is 5 higher than the hero would be, stand offsets aside.
        return getTopHeight() + nodeStandOffset + kSlopeStep * layoutScale * t;
    }
    node->setRotation(kSlopeTilt);
    return getTopHeight() + nodeStandOffset - kHeroSlopeRise * layoutScale * t;
}

bool AEGroundElementNew::needsLeftEnd() const {
    return previousType == kPlatformGap && type != kPlatformGap;
}

// What comes before is remembered in previousType, but what comes after is known only to the
// caller, hence the argument.
bool AEGroundElementNew::needsRightEnd(bool gapFollows) const {
    return gapFollows && type != kPlatformGap;
}

// The three pieces are added and dropped together, which is why other methods test leftTopSprite
// alone to learn whether there is a left end.
void AEGroundElementNew::addLeftEnd() {
    leftTopSprite = WorldSprites::addPiece(batchNode, kLeftTopFrame, scaleFactor);
    leftMiddleSprite = WorldSprites::addPiece(batchNode, kLeftMiddleFrame, scaleFactor);
    leftBottomSprite = WorldSprites::addPiece(batchNode, kLeftBottomFrame, scaleFactor);
}

// Made as a set like the left end, with rightTopSprite standing for all three in later tests.
void AEGroundElementNew::addRightEnd() {
    rightTopSprite = WorldSprites::addPiece(batchNode, kRightTopFrame, scaleFactor);
    rightMiddleSprite = WorldSprites::addPiece(batchNode, kRightMiddleFrame, scaleFactor);
    rightBottomSprite = WorldSprites::addPiece(batchNode, kRightBottomFrame, scaleFactor);
}

void AEGroundElementNew::dropLeftEnd() {
    WorldSprites::dropPiece(batchNode, leftTopSprite);
    WorldSprites::dropPiece(batchNode, leftMiddleSprite);
    WorldSprites::dropPiece(batchNode, leftBottomSprite);
}

void AEGroundElementNew::dropRightEnd() {
    WorldSprites::dropPiece(batchNode, rightTopSprite);
    WorldSprites::dropPiece(batchNode, rightMiddleSprite);
    WorldSprites::dropPiece(batchNode, rightBottomSprite);
}

void AEGroundElementNew::addMainPieces() {
    if (!batchNode) {
        return;
    }
    for (wick::WKSprite* piece : {mainSprite, fillerSprite1, fillerSprite2}) {
        // A sprite that already has a parent is skipped, so calling this again does not add it
        // twice.
        if (!piece->getParent()) {
            batchNode->addChild(piece);
        }
    }
}

// Only takes the sprites out of the batch node; the segment keeps its references, so
// addMainPieces() can put them back.
void AEGroundElementNew::removeMainPieces() {
    for (wick::WKSprite* piece : {mainSprite, fillerSprite1, fillerSprite2}) {
        if (WorldSprites::isIn(batchNode, piece)) {
            batchNode->removeChildWithCleanup(piece, true);
        }
    }
}

// The order matters: the main piece needs the left end's width, and the fillers and the right end
// need the main piece's position.
void AEGroundElementNew::layOut(const wick::WKPoint& origin) {
    placeLeftEnd(origin);
    placeMain(origin);
    placeFillers();
    placeRightEnd();
}

void AEGroundElementNew::placeLeftEnd(const wick::WKPoint& origin) {
    if (!leftTopSprite) {
        return;
    }
    // Each piece reaches one point into the one above it.
    const float topHeight = WorldSprites::height(leftTopSprite);
    leftTopSprite->setPosition(origin);
    leftMiddleSprite->setPosition(wick::WKPoint(origin.x, origin.y - topHeight + 1.0f));
    leftBottomSprite->setPosition(
        wick::WKPoint(origin.x, origin.y - topHeight - WorldSprites::height(leftMiddleSprite) + 2.0f));
}

void AEGroundElementNew::placeMain(const wick::WKPoint& origin) {
    // At a layoutScale of 0.5 the offset is 30, so a falling piece with its origin at y 100 sits
    // at 70, while a rising one stays at 100.
    slopeOffset = isSloped(type) ? kSlopeStep * layoutScale : 0.0f;
    // The main piece starts one point inside the left end: an end 30 wide at x 0 puts it at 29.
    const float x = leftTopSprite ? origin.x + WorldSprites::width(leftTopSprite) - 1.0f : origin.x;
    // A falling piece hangs one step below the base line.
    const float y = type == kPlatformDown ? origin.y - slopeOffset : origin.y;
    mainSprite->setPosition(wick::WKPoint(x, y));
}

// Stacks the fillers downwards with one point of overlap at each joint: with the main piece at y
// 100 and fillers 50 high, the first goes to 51 and the second to 2.
void AEGroundElementNew::placeFillers() {
    const wick::WKPoint& main = mainSprite->getPosition();
    const wick::WKPoint first(main.x, main.y + 1.0f - WorldSprites::height(fillerSprite1));
    fillerSprite1->setPosition(first);
    fillerSprite2->setPosition(wick::WKPoint(first.x, first.y + 1.0f - WorldSprites::height(fillerSprite2)));
}

void AEGroundElementNew::placeRightEnd() {
    if (!rightTopSprite) {
        return;
    }
    const wick::WKPoint& main = mainSprite->getPosition();
    // A rising piece ends a full step above its base, so the end is lifted there. A falling one
    // needs no lift, since placeMain() has already hung it a step lower.
    const float rise = type == kPlatformUp ? kSlopeStep * layoutScale : 0.0f;
    const wick::WKPoint top(main.x + WorldSprites::width(mainSprite) - 1.0f, main.y + rise);
    rightTopSprite->setPosition(top);
    const wick::WKPoint middle(top.x, top.y - WorldSprites::height(rightMiddleSprite) + 1.0f);
    rightMiddleSprite->setPosition(middle);
    rightBottomSprite->setPosition(wick::WKPoint(top.x, middle.y - WorldSprites::height(rightBottomSprite) + 2.0f));
}

float AEGroundElementNew::heroX() const {
    // Without a hero the question is asked at the main piece's left edge.
    if (hero && hero->sprite) {
        return hero->sprite->getPosition().x;
    }
    return mainSprite->getPosition().x;
}

// Only the top pieces are asked, as they carry the walking surface. Where an end and the main
// piece overlap, the end wins, because the callers look here before using the slope.
wick::WKSprite* AEGroundElementNew::endTopAt(float x) const {
    if (WorldSprites::covers(leftTopSprite, x)) {
        return leftTopSprite;
    }
    if (WorldSprites::covers(rightTopSprite, x)) {
        return rightTopSprite;
    }
    return nullptr;
}

float AEGroundElementNew::slopeProgress(float x) const {
    const float width = WorldSprites::width(mainSprite);
    // A main piece without a frame has no width to walk along.
    if (width == 0.0f) {
        return 0.0f;
    }
    // Left unclamped, so x beyond the main piece extends the line: with the left edge at 50 and a
    // width of 100, x 75 gives 0.25 and x 40 gives -0.1.
    return (x - mainSprite->getPosition().x) / width;
}
