/*
 * Pins down how an air element chooses, places and swaps its main piece and its optional left and
 * right caps, and which height and tilt it reports to a hero or an enemy walking over it. Elements
 * are built at the origin, moved with moveBy and then probed by placing the hero or enemy sprite
 * at an x. The sprite batch is the second witness: its children show which pieces would be drawn.
 * Elements own a main piece even as a gap, but a gap keeps it out of the batch. The expected
 * numbers follow from the small test frames and the two scales below.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "game/world/AEAirElement.h"
#include "tests/game/world/PlatformPiecesEnv.h"

namespace {

// Pieces at half size, lengths at half the layout units: main pieces 15
// wide and 8 ("2.png") or 12 (sloped) high, caps 4 wide and 8 high ("3.png"
// 7 high).
const float kScale = 0.5f;
// Turns layout units into points: a slope offset of 44 units is 22 points.
const float kUnit = 0.5f;
// Added by the element to the height it reports for the hero; enemies pass their own offset with
// the call.
const float kStand = 3.0f;
const float kCapWidth = 4.0f;
const float kMainWidth = 15.0f;

// Owns the elements under test and one enemy sprite, and puts the height queries into helpers that
// place the walker first.
class AirElementTest : public PlatformPiecesEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PlatformPiecesEnv::SetUp());
        enemy = new wick::WKSprite();
        enemy->init();
    }
    void TearDown() override {
        // The elements go before the base fixture is torn down, since destroying one still takes
        // its main piece out of the batch.
        for (AEAirElement* element : elements) {
            element->release();
        }
        WK_SAFE_RELEASE(enemy);
        PlatformPiecesEnv::TearDown();
    }

    // Builds an element at the origin and sets the hero and stand offset after init, as the height
    // queries need both. The vector keeps the only reference, so a test that releases an element
    // itself must also take it out of the vector.
    AEAirElement* make(int32_t type, int32_t previous, bool gapFollows) {
        AEAirElement* element = new AEAirElement();
        EXPECT_TRUE(element->initWithType(type, previous, gapFollows, airBatch, wick::WKPointZero, kScale, kUnit));
        element->hero = hero;
        element->standOffset = kStand;
        elements.push_back(element);
        return element;
    }

    // Leaves the hero at x, so a getSlopeRotation call straight afterwards answers for the same
    // spot.
    float heroHeightAt(AEAirElement* element, float x) {
        heroAt(x);
        return element->getGroundHeightAtHero();
    }

    // The rotation is set to 12 before the query as a marker: a gap leaves the 12 in place, while
    // a walkable element overwrites it with 0 or its tilt.
    float enemyHeightAt(AEAirElement* element, float x, float* rotation = nullptr) {
        enemy->setPosition(wick::WKPoint(x, 0.0f));
        enemy->setRotation(12.0f);
        const float height = element->getGroundHeightForNode(enemy, 7.0f);
        if (rotation) {
            *rotation = enemy->getRotation();
        }
        return height;
    }

    // Collects the pieces the element holds, whether or not they are in the batch. For a gap the
    // set still contains the main piece, so it equals the batch's children only for elements that
    // draw.
    static std::set<wick::WKSprite*> piecesOf(AEAirElement* e) {
        std::set<wick::WKSprite*> out;
        for (wick::WKSprite* p : {e->leftCapSprite, e->mainSprite, e->rightCapSprite}) {
            if (p) out.insert(p);
        }
        return out;
    }

    std::vector<AEAirElement*> elements;
    wick::WKSprite* enemy = nullptr;
};

}  // namespace

// The gap's main piece exists and shows the flat frame, which is where the width of 15 comes from,
// yet it is not a child of the batch.
TEST_F(AirElementTest, GapDrawsNothingKeepsAPieceWidthAndAnswersZero) {
    AEAirElement* gap = make(kPlatformGap, kPlatformGap, true);
    EXPECT_TRUE(childrenOf(airBatch).empty());
    EXPECT_EQ(gap->leftCapSprite, nullptr);
    EXPECT_EQ(gap->rightCapSprite, nullptr);
    EXPECT_TRUE(shows(gap->mainSprite, "2.png"));
    EXPECT_FLOAT_EQ(gap->getWidth(), kMainWidth);
    EXPECT_FLOAT_EQ(heroHeightAt(gap, 5.0f), 0.0f);
    EXPECT_FLOAT_EQ(gap->getSlopeRotation(), 0.0f);
    float rotation = 0.0f;
    EXPECT_FLOAT_EQ(enemyHeightAt(gap, 5.0f, &rotation), 0.0f);
    EXPECT_FLOAT_EQ(rotation, 12.0f);
}

TEST_F(AirElementTest, CapsPickTheMainPieceSlopeOffsetAndWalkingLines) {
    // One combination of slope and neighbouring gaps with the frames and lengths expected from it.
    // Lengths in layout units are multiplied by kUnit where they are compared.
    struct Case {
        const char* what;
        int32_t type;
        bool gapBefore, gapFollows;
        const char* left;   // null: no left cap
        const char* main;
        const char* right;  // null: no right cap
        float slopeOffset;  // layout units
        float heroLine;     // change of the hero's line over the main piece, layout units
        float enemyLine;
        float rightCapLift;  // right cap over the main piece, layout units
    };
    // A gap before a rise or after a fall brings a sloped cap ("9.png", "8.png"), a main frame of
    // its own and the smaller offset of 44. At the other end the ordinary caps "1.png" and "3.png"
    // are used and the offset stays 60.
    const Case cases[] = {
        {"rise after a gap", kPlatformUp, true, false, "9.png", "7.png", nullptr, 44, 50, 40, 0},
        {"rise", kPlatformUp, false, false, nullptr, "4.png", nullptr, 60, 60, 60, 0},
        {"rise before a gap", kPlatformUp, false, true, nullptr, "4.png", "3.png", 60, 60, 60, 60},
        {"fall before a gap", kPlatformDown, false, true, nullptr, "6.png", "8.png", 44, -50, -50, 0},
        {"fall", kPlatformDown, false, false, nullptr, "5.png", nullptr, 60, -46, -46, 0},
        {"fall after a gap", kPlatformDown, true, false, "1.png", "5.png", nullptr, 60, -46, -46, 0},
        {"flat between gaps", kPlatformFlat, true, true, "1.png", "2.png", "3.png", 0, 0, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AEAirElement* e = make(c.type, c.gapBefore ? kPlatformGap : kPlatformFlat, c.gapFollows);
        e->moveBy(wick::WKPoint(50.0f, 100.0f));
        EXPECT_EQ(e->hasSlopeStartCap, c.left && std::string(c.left) == "9.png");
        EXPECT_EQ(e->hasSlopeEndCap, c.right && std::string(c.right) == "8.png");
        EXPECT_TRUE(shows(e->mainSprite, c.main));
        EXPECT_FLOAT_EQ(e->slopeOffset, c.slopeOffset * kUnit);
        EXPECT_EQ(childrenOf(airBatch), piecesOf(e));

        const wick::WKPoint main = e->mainSprite->getPosition();
        // The main piece overlaps the left cap by one point: 50 + 4 - 1 = 53. Without a cap it
        // starts at 50 itself.
        EXPECT_FLOAT_EQ(main.x, c.left ? 50.0f + kCapWidth - 1.0f : 50.0f);
        // A falling main piece hangs below the base line by the slope offset, so 44 units put it
        // at 100 - 22 = 78.
        EXPECT_FLOAT_EQ(main.y, c.type == kPlatformDown ? 100.0f - c.slopeOffset * kUnit : 100.0f);
        EXPECT_FLOAT_EQ(e->getLeftPosition().x, 50.0f);
        if (c.left) {
            EXPECT_TRUE(shows(e->leftCapSprite, c.left));
            EXPECT_FLOAT_EQ(e->leftCapSprite->getPosition().y, 100.0f);
        } else {
            EXPECT_EQ(e->leftCapSprite, nullptr);
        }
        if (c.right) {
            EXPECT_TRUE(shows(e->rightCapSprite, c.right));
            // The right cap overlaps the main piece by one point too. For a rise before a gap it
            // stands at x 50 + 15 - 1 = 64 and y 100 + 60 * 0.5 = 130.
            EXPECT_FLOAT_EQ(e->rightCapSprite->getPosition().x, main.x + kMainWidth - 1.0f);
            EXPECT_FLOAT_EQ(e->rightCapSprite->getPosition().y, main.y + c.rightCapLift * kUnit);
        } else {
            EXPECT_EQ(e->rightCapSprite, nullptr);
        }
        // A rise reports a fixed 70 units (35 points) above its main piece and not the sprite's
        // height of 12. Flat and falling elements use the sprite: 100 + 8 = 108 when flat, 78 + 12
        // = 90 for a fall before a gap.
        const float top = c.type == kPlatformUp ? main.y + 70.0f * kUnit
                                                : main.y + e->mainSprite->boundingBox().size.height;
        EXPECT_FLOAT_EQ(e->getTopHeight(), top);

        // A fifth and four fifths of the way along the main piece, clear of
        // the caps.
        const float near = main.x + 0.2f * kMainWidth, far = main.x + 0.8f * kMainWidth;
        const float hero0 = heroHeightAt(e, near);
        // The two spots are 0.6 of the main piece apart. A line of 50 units is 25 points over the
        // whole piece, so the hero climbs 15 between them.
        EXPECT_NEAR(heroHeightAt(e, far) - hero0, 0.6f * c.heroLine * kUnit, 1e-3);
        EXPECT_FLOAT_EQ(e->getSlopeRotation(), c.type == kPlatformUp ? -30.0f : c.type == kPlatformDown ? 30.0f : 0.0f);
        float rotation = 0.0f;
        const float enemy0 = enemyHeightAt(e, near, &rotation);
        // The hero still stands over the main piece here, so its tilt is the one the enemy must
        // have been given.
        EXPECT_FLOAT_EQ(rotation, e->getSlopeRotation());
        EXPECT_NEAR(enemyHeightAt(e, far) - enemy0, 0.6f * c.enemyLine * kUnit, 1e-3);
        // Fixes the absolute height as well. For the rise after a gap the top is 135, so the hero
        // is at 135 + 3 + 5 = 143 and the enemy at 135 + 7 + 4 = 146.
        if (c.type != kPlatformFlat) {
            EXPECT_NEAR(hero0, top + kStand + 0.2f * c.heroLine * kUnit, 1e-3);
            EXPECT_NEAR(enemy0, top + 7.0f + 0.2f * c.enemyLine * kUnit, 1e-3);
        }

        // Over a cap of a sloped element the cap's top answers, upright;
        // the left cap wins where both could.
        if (c.type != kPlatformFlat) {
            for (wick::WKSprite* cap : {e->leftCapSprite, e->rightCapSprite}) {
                if (!cap) continue;
                const float capTop = cap->getPosition().y + cap->boundingBox().size.height;
                // Both edges of a cap belong to it, even where the one-point overlap also lies
                // over the main piece.
                for (float x : {cap->getPosition().x, cap->getPosition().x + kCapWidth}) {
                    EXPECT_FLOAT_EQ(heroHeightAt(e, x), capTop + kStand) << x;
                    EXPECT_FLOAT_EQ(e->getSlopeRotation(), 0.0f) << x;
                    EXPECT_FLOAT_EQ(enemyHeightAt(e, x, &rotation), capTop + 7.0f) << x;
                    EXPECT_FLOAT_EQ(rotation, 0.0f) << x;
                }
            }
        } else {
            EXPECT_FLOAT_EQ(heroHeightAt(e, 50.0f), top + kStand);
        }
        // Destroying the element leaves its caps in the batch, so the batch is emptied by hand;
        // otherwise the next case would find foreign children. The erase keeps TearDown from
        // releasing the element a second time.
        e->release();
        elements.erase(std::find(elements.begin(), elements.end(), e));
        airBatch->removeAllChildrenWithCleanup(true);
    }
}

// With the jetpack the tilt is 0 on both slopes, although the hero is placed over the main piece.
TEST_F(AirElementTest, FlyingHeroStandsUprightOnSlopes) {
    hero->powerUp = kPowerUpJetpack;
    for (int32_t type : {kPlatformUp, kPlatformDown}) {
        AEAirElement* e = make(type, kPlatformFlat, false);
        heroAt(7.0f);
        EXPECT_FLOAT_EQ(e->getSlopeRotation(), 0.0f) << type;
    }
}

TEST_F(AirElementTest, ResetsMoveTheMainPieceAndDropCaps) {
    AEAirElement* e = make(kPlatformFlat, kPlatformGap, true);
    EXPECT_EQ(childrenOf(airBatch).size(), 3u);
    // Two caps of 4 and the main piece of 15, less one point for each of the two joints, make 21.
    EXPECT_FLOAT_EQ(e->getWidth(), kMainWidth + 2.0f * kCapWidth - 2.0f);

    e->resetWithType(kPlatformGap, kPlatformFlat, true);
    EXPECT_TRUE(childrenOf(airBatch).empty());
    EXPECT_EQ(e->leftCapSprite, nullptr);
    EXPECT_EQ(e->rightCapSprite, nullptr);
    EXPECT_FLOAT_EQ(e->getWidth(), kMainWidth);

    e->resetWithType(kPlatformUp, kPlatformGap, false);
    EXPECT_TRUE(e->hasSlopeStartCap);
    EXPECT_TRUE(shows(e->mainSprite, "7.png"));
    EXPECT_EQ(childrenOf(airBatch), piecesOf(e));
    // A reset lays the element out from the origin again, with the main piece at 4 - 1 = 3 behind
    // its new left cap.
    EXPECT_FLOAT_EQ(e->getLeftPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(e->mainSprite->getPosition().x, kCapWidth - 1.0f);

    // A falling element before a gap: the old left cap goes, the slope's own
    // right cap comes, and the flags follow.
    e->resetWithType(kPlatformDown, kPlatformUp, true);
    EXPECT_FALSE(e->hasSlopeStartCap);
    EXPECT_TRUE(e->hasSlopeEndCap);
    EXPECT_EQ(e->leftCapSprite, nullptr);
    EXPECT_TRUE(shows(e->rightCapSprite, "8.png"));
    EXPECT_EQ(childrenOf(airBatch), piecesOf(e));
    // The fall before a gap has an offset of 44 units, so main piece and sloped cap both lie 22
    // points below the origin.
    EXPECT_FLOAT_EQ(e->mainSprite->getPosition().y, -22.0f);
    EXPECT_FLOAT_EQ(e->rightCapSprite->getPosition().y, -22.0f);

    e->resetWithType(kPlatformGap, kPlatformDown, false);
    EXPECT_FALSE(e->hasSlopeEndCap);
    EXPECT_TRUE(childrenOf(airBatch).empty());
    EXPECT_FLOAT_EQ(e->slopeOffset, 0.0f);
}

TEST_F(AirElementTest, DestroyingLeavesCapsInTheBatch) {
    AEAirElement* e = make(kPlatformUp, kPlatformGap, true);
    wick::WKSprite* left = e->leftCapSprite;
    wick::WKSprite* right = e->rightCapSprite;
    // Emptied before the release, so that TearDown does not release the element again.
    elements.clear();
    e->release();
    // Only the main piece left with its element. The batch still holds both caps, which keeps
    // these pointers usable.
    EXPECT_EQ(childrenOf(airBatch), (std::set<wick::WKSprite*>{left, right}));
}

TEST_F(AirElementTest, MissingFrameKeepsTheCurrentOneAndIsLogged) {
    AEAirElement* e = make(kPlatformFlat, kPlatformFlat, false);
    wick::WKSpriteFrame* flat = frameNamed("2.png");
    // The reference keeps the frame alive once the cache is emptied, as it is compared with the
    // main piece below.
    flat->retain();
    wick::WKSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
    testing::internal::CaptureStdout();
    e->resetWithType(kPlatformUp, kPlatformGap, true);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("7.png"), std::string::npos) << log;
    EXPECT_NE(log.find("9.png"), std::string::npos) << log;
    EXPECT_TRUE(e->mainSprite->isFrameDisplayed(flat));
    // The main piece keeps its old 15, and the caps are created without a frame and add no width.
    // The two joints still take off a point each, which gives 13.
    EXPECT_FLOAT_EQ(e->getWidth(), kMainWidth - 2.0f);
    // Drawing a frame with the empty caps in the batch must work too.
    frame();
    flat->release();
}
