/*
 * Tests the ground segment: a main piece over two fillers, with three stacked pieces at either end
 * that borders a gap. Segments are built at the origin or recycled with resetWithType, then moved
 * and probed by placing the hero or enemy sprite at an x. Heights, tilts and piece positions are
 * compared with numbers worked out from the small test frames. The sprite batch's children show
 * which pieces a segment adds, swaps or leaves behind, because a gap keeps its main piece and
 * fillers but takes them out of the batch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "game/world/AEGroundElementNew.h"
#include "tests/game/world/PlatformPiecesEnv.h"

namespace {

// Pieces at half size, lengths at half the layout units: main 20 wide and 10
// (flat) or 16 (sloped) high, fillers 6 high, left end 5 wide with pieces
// 10, 6 and 4 high, right end 7 wide with the same heights.
const float kScale = 0.5f;
// Turns layout units into points, so a slope of 60 units is an offset of 30.
const float kUnit = 0.5f;
// The hero's stand offset, which the segment adds to the height it reports.
const float kStand = 3.0f;

// Holds the segments and one enemy sprite, with helpers that place the walker before asking and
// that tell the main pieces from the end pieces.
class GroundElementTest : public PlatformPiecesEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PlatformPiecesEnv::SetUp());
        enemy = new wick::WKSprite();
        enemy->init();
    }
    void TearDown() override {
        // Segments are released before the base fixture goes, because destroying one still removes
        // its main piece and fillers from the batch.
        for (AEGroundElementNew* segment : segments) {
            segment->release();
        }
        WK_SAFE_RELEASE(enemy);
        PlatformPiecesEnv::TearDown();
    }

    // A segment as the scene builds one: origin (0, 0), then hero and stand
    // offset. The fixture releases it.
    AEGroundElementNew* make(int32_t type, int32_t previous, bool gapFollows) {
        // The vector takes over the reference from new, so a test must not release the segment
        // directly but go through destroy().
        AEGroundElementNew* segment = new AEGroundElementNew();
        EXPECT_TRUE(segment->initWithType(type, previous, gapFollows, groundBatch, wick::WKPointZero, kScale, kUnit));
        segment->hero = hero;
        segment->standOffset = kStand;
        segments.push_back(segment);
        return segment;
    }

    // Ends a segment early. It leaves the vector first, so TearDown will not release it again; the
    // pointer must not be used afterwards.
    void destroy(AEGroundElementNew* segment) {
        segments.erase(std::find(segments.begin(), segments.end(), segment));
        segment->release();
    }

    // The hero stays at x, and a following getSlopeRotation therefore answers for the same place.
    float heroHeightAt(AEGroundElementNew* segment, float x) {
        heroAt(x);
        return segment->getGroundHeightAtHero();
    }

    // The enemy's height at x with stand offset 7, and the rotation it got.
    float enemyHeightAt(AEGroundElementNew* segment, float x, float* rotation = nullptr) {
        enemy->setPosition(wick::WKPoint(x, 0.0f));
        // 12 marks an untouched rotation: a gap leaves it, other segments overwrite it with 0 or
        // their tilt.
        enemy->setRotation(12.0f);
        const float height = segment->getGroundHeightForNode(enemy, 7.0f);
        if (rotation) {
            *rotation = enemy->getRotation();
        }
        return height;
    }

    // The three pieces a segment keeps through resets. They are returned for a gap as well, though
    // a gap has none of them in the batch.
    static std::set<wick::WKSprite*> mainPieces(AEGroundElementNew* s) {
        return {s->mainSprite, s->fillerSprite1, s->fillerSprite2};
    }
    // Skips null pointers, so the size tells which ends exist: 6 for both, 3 for one, 0 for none.
    static std::set<wick::WKSprite*> endPieces(AEGroundElementNew* s) {
        std::set<wick::WKSprite*> out;
        for (wick::WKSprite* p : {s->leftTopSprite, s->leftMiddleSprite, s->leftBottomSprite, s->rightTopSprite,
                                  s->rightMiddleSprite, s->rightBottomSprite}) {
            if (p) out.insert(p);
        }
        return out;
    }

    static void expectAt(wick::WKSprite* piece, float x, float y, const char* what) {
        // A null piece ends only this helper, before it is dereferenced; the calling test goes on
        // with its other checks.
        ASSERT_NE(piece, nullptr) << what;
        EXPECT_FLOAT_EQ(piece->getPosition().x, x) << what;
        EXPECT_FLOAT_EQ(piece->getPosition().y, y) << what;
    }

    std::vector<AEGroundElementNew*> segments;
    wick::WKSprite* enemy = nullptr;
};

void expectPoint(const wick::WKPoint& got, float x, float y) {
    EXPECT_FLOAT_EQ(got.x, x);
    EXPECT_FLOAT_EQ(got.y, y);
}

}  // namespace

// A gap still takes up the 20 points of its flat main piece, reports height 0 and leaves the
// enemy's rotation alone.
TEST_F(GroundElementTest, GapDrawsNothingKeepsAPieceWidthAndAnswersZero) {
    // Even between two gaps a gap segment has no ends.
    AEGroundElementNew* gap = make(kPlatformGap, kPlatformGap, true);
    EXPECT_TRUE(childrenOf(groundBatch).empty());
    EXPECT_FLOAT_EQ(gap->getWidth(), 20.0f);
    EXPECT_FLOAT_EQ(gap->slopeOffset, 0.0f);
    EXPECT_FLOAT_EQ(heroHeightAt(gap, 5.0f), 0.0f);
    EXPECT_FLOAT_EQ(gap->getSlopeRotation(), 0.0f);
    float rotation = 0.0f;
    EXPECT_FLOAT_EQ(enemyHeightAt(gap, 5.0f, &rotation), 0.0f);
    EXPECT_FLOAT_EQ(rotation, 12.0f);
}

// The main piece at y 40 is 10 high, so the top is 50 throughout: 53 with the hero's stand offset
// and 57 with the enemy's 7. The four places lie over the left end (100 to 105), the main piece
// (104 to 124) and the right end (123 to 130).
TEST_F(GroundElementTest, FlatSegmentIgnoresItsEnds) {
    AEGroundElementNew* flat = make(kPlatformFlat, kPlatformGap, true);
    flat->moveBy(wick::WKPoint(100.0f, 40.0f));
    EXPECT_EQ(endPieces(flat).size(), 6u);
    EXPECT_FLOAT_EQ(flat->getTopHeight(), 50.0f);
    // Over the left end, the main piece and the right end alike.
    for (float x : {100.0f, 102.0f, 115.0f, 125.0f}) {
        EXPECT_FLOAT_EQ(heroHeightAt(flat, x), 53.0f) << x;
        EXPECT_FLOAT_EQ(flat->getSlopeRotation(), 0.0f) << x;
        float rotation = -1.0f;
        EXPECT_FLOAT_EQ(enemyHeightAt(flat, x, &rotation), 57.0f) << x;
        EXPECT_FLOAT_EQ(rotation, 0.0f) << x;
    }
}

TEST_F(GroundElementTest, SlopeEndsCountWithInclusiveBoundsLeftFirst) {
    // Left end at x 100..105 (top 10 high at y 40), main piece from 104,
    // right end from 123 to 130 with its top 30 higher.
    AEGroundElementNew* up = make(kPlatformUp, kPlatformGap, true);
    up->moveBy(wick::WKPoint(100.0f, 40.0f));
    ASSERT_FLOAT_EQ(up->getLeftPosition().x, 100.0f);
    // The left end's top piece stands on the base line: 40 + 10 = 50. The right end's is lifted by
    // the slope offset of 30, which gives 80.
    const float leftTop = 50.0f + kStand;
    const float rightTop = 80.0f + kStand;
    EXPECT_FLOAT_EQ(heroHeightAt(up, 100.0f), leftTop);
    EXPECT_FLOAT_EQ(up->getSlopeRotation(), 0.0f);
    // 104 and 105 lie over both the left end and the main piece.
    EXPECT_FLOAT_EQ(heroHeightAt(up, 105.0f), leftTop);
    // 123 is the first point of the right end and still lies over the main piece, which ends at
    // 124; the end wins here as well.
    EXPECT_FLOAT_EQ(heroHeightAt(up, 123.0f), rightTop);
    EXPECT_FLOAT_EQ(heroHeightAt(up, 130.0f), rightTop);
    EXPECT_FLOAT_EQ(up->getSlopeRotation(), 0.0f);
    float rotation = 12.0f;
    EXPECT_FLOAT_EQ(enemyHeightAt(up, 100.0f, &rotation), 50.0f + 7.0f);
    EXPECT_FLOAT_EQ(rotation, 0.0f);
    // Between the ends the slope answers.
    EXPECT_FLOAT_EQ(heroHeightAt(up, 114.0f), 70.0f + kStand + 25.0f * 0.5f);
    // The hero is still at 114, halfway along the main piece from 104 to 124. There the height was
    // 70 + 3 + 12.5 = 85.5, and the tilt is that of the slope, no longer the 0 of the ends.
    EXPECT_FLOAT_EQ(up->getSlopeRotation(), -30.0f);
}

TEST_F(GroundElementTest, SlopesWithoutEndsRiseAndFallAlongTheMainPiece) {
    // Expected values for one slope direction, in points. The changes are measured over the full
    // 20 points of the main piece.
    struct Case {
        int32_t type;
        float top;           // getTopHeight with the main piece's base line at y 50
        float heroRight;     // hero height change from the left to the right edge
        float enemyRight;    // the same for an enemy
        // Rotation of the hero on the slope and also the one written to the enemy: negative when
        // rising, positive when falling.
        float tilt;
    };
    // Rising: the walking line climbs 50 units (25), an enemy's 60 (30).
    // Falling: the piece hangs 30 below the base line; both drop 25.
    const Case cases[] = {
        {kPlatformUp, 50.0f + 30.0f, 25.0f, 30.0f, -30.0f},
        {kPlatformDown, 50.0f - 30.0f + 16.0f, -25.0f, -25.0f, 30.0f},
    };
    // Flat neighbours on both sides mean no end pieces, so the main piece starts exactly at x 30
    // and its slope line answers even at its edges.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        AEGroundElementNew* s = make(c.type, kPlatformFlat, false);
        s->moveBy(wick::WKPoint(30.0f, 50.0f));
        EXPECT_TRUE(endPieces(s).empty());
        EXPECT_FLOAT_EQ(s->slopeOffset, 30.0f);
        // The two tops are found differently. A rise adds the offset to the base line, 50 + 30 =
        // 80. A fall hangs the piece 30 lower and adds its height, 50 - 30 + 16 = 36.
        EXPECT_FLOAT_EQ(s->getTopHeight(), c.top);
        EXPECT_FLOAT_EQ(heroHeightAt(s, 30.0f), c.top + kStand);
        // The right edge of the rise gives 80 + 3 + 25 = 108. At x 60, one and a half widths
        // along, it is 80 + 3 + 37.5 = 120.5.
        EXPECT_FLOAT_EQ(heroHeightAt(s, 50.0f), c.top + kStand + c.heroRight);
        EXPECT_FLOAT_EQ(s->getSlopeRotation(), c.tilt);
        // Not clamped: past the right edge the line goes on.
        EXPECT_FLOAT_EQ(heroHeightAt(s, 60.0f), c.top + kStand + 1.5f * c.heroRight);
        float rotation = 0.0f;
        const float left = enemyHeightAt(s, 30.0f, &rotation);
        EXPECT_FLOAT_EQ(left, c.top + 7.0f);
        EXPECT_FLOAT_EQ(rotation, c.tilt);
        // The enemy climbs 30 on a rise where the hero climbs 25, so the two lines are not
        // interchangeable; on a fall both drop 25.
        EXPECT_FLOAT_EQ(enemyHeightAt(s, 50.0f) - left, c.enemyRight);
    }
}

TEST_F(GroundElementTest, FlyingHeroStandsUprightOnSlopes) {
    hero->powerUp = kPowerUpJetpack;
    for (int32_t type : {kPlatformUp, kPlatformDown}) {
        AEGroundElementNew* s = make(type, kPlatformFlat, false);
        heroAt(10.0f);
        EXPECT_FLOAT_EQ(s->getSlopeRotation(), 0.0f) << type;
    }
    // Tilt depends on which power-up is active, not on having one. The hero still stands at x 10
    // and the last segment built is the falling one, so its 30 comes back without a new segment.
    hero->powerUp = kPowerUpHat;
    EXPECT_FLOAT_EQ(segments.back()->getSlopeRotation(), 30.0f);
}

// Checks the position of all nine pieces for the three walkable shapes, both when freshly built
// and when recycled from a gap.
TEST_F(GroundElementTest, LayoutStacksTheEndsAndOverlapsEveryJointByOnePoint) {
    // The left end and the fillers' spacing do not depend on the shape. Only the main piece's y
    // and the right end's top y change with the slope.
    struct Case {
        int32_t type;
        float mainY, rightTopY;
    };
    const Case cases[] = {
        {kPlatformFlat, 0.0f, 0.0f},
        {kPlatformUp, 0.0f, 30.0f},
        {kPlatformDown, -30.0f, -30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Built fresh, and recycled into the same shape from another one:
        // both lay out from (0, 0).
        AEGroundElementNew* fresh = make(c.type, kPlatformGap, true);
        AEGroundElementNew* recycled = make(kPlatformGap, kPlatformFlat, false);
        // Moved away before the reset, so that a layout which kept the old position would show up
        // in the checks below.
        recycled->moveBy(wick::WKPoint(77.0f, 33.0f));
        recycled->resetWithType(c.type, kPlatformGap, true);
        for (AEGroundElementNew* s : {fresh, recycled}) {
            // The left end steps down by 9 and then 5, which are the heights 10 and 6 of its upper
            // two pieces less one point.
            expectAt(s->leftTopSprite, 0.0f, 0.0f, "left top");
            expectAt(s->leftMiddleSprite, 0.0f, -9.0f, "left middle");
            expectAt(s->leftBottomSprite, 0.0f, -14.0f, "left bottom");
            // The left end is 5 wide and is overlapped by one point, so the main piece starts at
            // 4.
            expectAt(s->mainSprite, 4.0f, c.mainY, "main");
            // Each filler is 6 high and reaches one point into the piece above, hence steps of 5.
            expectAt(s->fillerSprite1, 4.0f, c.mainY - 5.0f, "filler 1");
            expectAt(s->fillerSprite2, 4.0f, c.mainY - 10.0f, "filler 2");
            // The right end starts one point inside the main piece: 4 + 20 - 1 = 23.
            expectAt(s->rightTopSprite, 23.0f, c.rightTopY, "right top");
            expectAt(s->rightMiddleSprite, 23.0f, c.rightTopY - 5.0f, "right middle");
            // The bottom piece reaches two points into the middle one.
            expectAt(s->rightBottomSprite, 23.0f, c.rightTopY - 7.0f, "right bottom");
            // Main piece, left end and right end less one point for each of the two joints make
            // 30.
            EXPECT_FLOAT_EQ(s->getWidth(), 20.0f + 5.0f + 7.0f - 2.0f);
            expectPoint(s->getLeftPosition(), 0.0f, 0.0f);
            EXPECT_FLOAT_EQ(s->mainSprite->getScale(), kScale);
            // With the anchor at (0, 0) the positions above are lower left corners.
            expectPoint(s->rightBottomSprite->getAnchorPoint(), 0.0f, 0.0f);
        }
        // moveBy has to carry every piece along. The right bottom piece goes from rightTopY - 7 to
        // rightTopY + 13, the second filler from mainY - 10 to mainY + 10.
        fresh->moveBy(wick::WKPoint(10.0f, 20.0f));
        expectPoint(fresh->getLeftPosition(), 10.0f, 20.0f);
        expectAt(fresh->rightBottomSprite, 33.0f, c.rightTopY + 13.0f, "moved right bottom");
        expectAt(fresh->fillerSprite2, 14.0f, c.mainY + 10.0f, "moved filler 2");
    }
}

// Walks through changes between gap, flat and sloped shapes with flat neighbours, so that no end
// pieces blur the view of the main piece and fillers.
TEST_F(GroundElementTest, ResetsMoveMainAndFillersInAndOutOfTheBatch) {
    struct Case {
        int32_t from, to;
        const char* frame;
    };
    const Case cases[] = {
        {kPlatformGap, kPlatformFlat, "Ground.png"},  {kPlatformFlat, kPlatformGap, "Ground.png"},
        {kPlatformGap, kPlatformGap, "Ground.png"},   {kPlatformFlat, kPlatformUp, "UpGround.png"},
        {kPlatformUp, kPlatformDown, "DownGround.png"}, {kPlatformDown, kPlatformGap, "Ground.png"},
        {kPlatformGap, kPlatformUp, "UpGround.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        AEGroundElementNew* s = make(c.from, kPlatformFlat, false);
        // Kept as pointers, so the later comparison tells whether the same sprites stayed in the
        // batch and not just as many.
        const std::set<wick::WKSprite*> before = childrenOf(groundBatch);
        s->resetWithType(c.to, kPlatformFlat, false);
        EXPECT_EQ(s->type, c.to);
        EXPECT_TRUE(shows(s->mainSprite, c.frame));
        EXPECT_TRUE(shows(s->fillerSprite2, "CentrGround.png"));
        const std::set<wick::WKSprite*> after = childrenOf(groundBatch);
        if (c.to == kPlatformGap) {
            EXPECT_TRUE(after.empty());
        } else {
            EXPECT_EQ(after, mainPieces(s));
        }
        // When neither or both of the shapes are gaps, the batch must hold the very same sprites
        // as before; only their frames and places change.
        if ((c.from == kPlatformGap) == (c.to == kPlatformGap)) {
            EXPECT_EQ(after, before);
        }
        // Without end pieces a destroyed segment leaves nothing in the batch, so the next case
        // starts from an empty one.
        destroy(s);
        EXPECT_TRUE(childrenOf(groundBatch).empty());
    }
}

TEST_F(GroundElementTest, ResetsReplaceAndDropEndPieces) {
    AEGroundElementNew* s = make(kPlatformFlat, kPlatformGap, true);
    // These addresses are only compared later, never followed, as the reset lets go of the old
    // pieces.
    const std::set<wick::WKSprite*> oldEnds = endPieces(s);
    ASSERT_EQ(oldEnds.size(), 6u);
    s->resetWithType(kPlatformDown, kPlatformGap, true);
    std::set<wick::WKSprite*> expected = mainPieces(s);
    const std::set<wick::WKSprite*> newEnds = endPieces(s);
    expected.insert(newEnds.begin(), newEnds.end());
    EXPECT_EQ(childrenOf(groundBatch), expected);
    // Three main pieces and six new end pieces. More than nine would mean that old ends had stayed
    // behind.
    EXPECT_EQ(childrenOf(groundBatch).size(), 9u);
    for (wick::WKSprite* piece : newEnds) {
        EXPECT_EQ(oldEnds.count(piece), 0u);
    }

    // With no gap on either side both ends are dropped, and the width falls back to the main
    // piece's 20.
    s->resetWithType(kPlatformUp, kPlatformFlat, false);
    EXPECT_TRUE(endPieces(s).empty());
    EXPECT_EQ(childrenOf(groundBatch), mainPieces(s));
    EXPECT_FLOAT_EQ(s->getWidth(), 20.0f);

    // A gap between gaps asks for ends by its neighbours, yet gets none.
    s->resetWithType(kPlatformGap, kPlatformGap, true);
    EXPECT_TRUE(endPieces(s).empty());
    EXPECT_TRUE(childrenOf(groundBatch).empty());
}

// Puts a drawn segment and a gap into one batch, to show that destroying the gap does not disturb
// its neighbour's pieces.
TEST_F(GroundElementTest, DestroyingLeavesEndPiecesAndRemovesOnlyItsOwnMainPieces) {
    AEGroundElementNew* flat = make(kPlatformFlat, kPlatformGap, true);
    AEGroundElementNew* gap = make(kPlatformGap, kPlatformFlat, false);
    wick::WKSprite* gapMain = gap->mainSprite;
    // Keeps the gap's main piece alive past its segment, so that its reference count can be read.
    gapMain->retain();
    const std::set<wick::WKSprite*> before = childrenOf(groundBatch);
    // All nine belong to the flat segment; the gap adds nothing.
    ASSERT_EQ(before.size(), 9u);
    destroy(gap);
    EXPECT_EQ(childrenOf(groundBatch), before);
    // Only the test's reference is left, so the segment gave up its own even though the piece was
    // not in the batch.
    EXPECT_EQ(gapMain->retainCount(), 1u);
    gapMain->release();

    // Collected before the segment is destroyed, as its pointers cannot be read afterwards. The
    // end pieces themselves live on as children of the batch.
    const std::set<wick::WKSprite*> ends = endPieces(flat);
    destroy(flat);
    EXPECT_EQ(childrenOf(groundBatch), ends);
}

TEST_F(GroundElementTest, MissingFrameKeepsTheCurrentOneAndIsLogged) {
    AEGroundElementNew* s = make(kPlatformFlat, kPlatformFlat, false);
    wick::WKSpriteFrame* ground = frameNamed("Ground.png");
    // The frame must outlive the emptied cache, because the main piece is compared with it below.
    ground->retain();
    wick::WKSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();

    testing::internal::CaptureStdout();
    s->resetWithType(kPlatformUp, kPlatformGap, true);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("UpGround.png"), std::string::npos) << log;
    EXPECT_NE(log.find("LeftTopEndPlatform.png"), std::string::npos) << log;
    EXPECT_TRUE(s->mainSprite->isFrameDisplayed(ground));
    // The main piece keeps its 20 along with the old frame. The ends have no width, but their two
    // joints still take off a point each.
    EXPECT_FLOAT_EQ(s->getWidth(), 20.0f - 2.0f);

    // Built without any frame: empty pieces that answer and draw nothing.
    AEGroundElementNew* bare = make(kPlatformDown, kPlatformGap, true);
    // Every piece is empty here, so only the two joint overlaps remain of the width.
    EXPECT_FLOAT_EQ(bare->getWidth(), -2.0f);
    // At x 0 the empty left end answers, since its bounds include their edges: its top is at 0 and
    // the stand offset makes 3. The slope, 30 points lower, is not asked.
    heroAt(0.0f);
    EXPECT_FLOAT_EQ(bare->getGroundHeightAtHero(), kStand);
    // Draws once with the frameless pieces in the batch, which has to work as well.
    frame();
    ground->release();
}
