/*
 * Checks that ground and air platform elements put the right pieces into their batch nodes and
 * take them out again when recycled. The ground() and air() helpers set an element up at the
 * origin, give it the hero, shift it into place and keep it for release in TearDown. One test
 * recycles elements at random and compares each batch's children with the pieces the elements
 * still point to; the others draw a row and read single pixels. Each reset is followed by moveBy,
 * which places the element afresh from the origin.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "engine/base/WKDrawCounter.h"
#include "engine/textures/WKTextureAtlas.h"
#include "game/world/AEAirElement.h"
#include "game/world/AEGroundElementNew.h"
#include "tests/game/world/PlatformPiecesEnv.h"

using namespace platformfixture;

namespace {

// Rows at full size and layout scale 1: ground main pieces 40 x 20 (flat) or
// 40 x 32, fillers 12 high, left ends 10 and right ends 14 wide, air main
// pieces 30 wide, caps 8 wide.
class PlatformRowTest : public PlatformPiecesEnv {
protected:
    void TearDown() override {
        for (wick::WKObject* element : elements) {
            element->release();
        }
        PlatformPiecesEnv::TearDown();
    }

    AEGroundElementNew* ground(int32_t type, int32_t previous, bool gapFollows, const wick::WKPoint& at) {
        AEGroundElementNew* s = new AEGroundElementNew();
        s->initWithType(type, previous, gapFollows, groundBatch, wick::WKPointZero, 1.0f, 1.0f);
        s->hero = hero;
        s->moveBy(at);
        elements.push_back(s);
        return s;
    }

    AEAirElement* air(int32_t type, int32_t previous, bool gapFollows, const wick::WKPoint& at) {
        AEAirElement* e = new AEAirElement();
        e->initWithType(type, previous, gapFollows, airBatch, wick::WKPointZero, 1.0f, 1.0f);
        e->hero = hero;
        e->moveBy(at);
        elements.push_back(e);
        return e;
    }

    static std::set<wick::WKSprite*> livePieces(const std::vector<AEGroundElementNew*>& row) {
        std::set<wick::WKSprite*> out;
        for (AEGroundElementNew* s : row) {
            // For a gap the main and filler pointers are not counted, as it should have no such
            // child in the batch. End pieces are judged by their pointers alone, whatever the
            // type.
            if (s->type != kPlatformGap) {
                out.insert({s->mainSprite, s->fillerSprite1, s->fillerSprite2});
            }
            for (wick::WKSprite* p : {s->leftTopSprite, s->leftMiddleSprite, s->leftBottomSprite, s->rightTopSprite,
                                      s->rightMiddleSprite, s->rightBottomSprite}) {
                if (p) out.insert(p);
            }
        }
        return out;
    }

    static std::set<wick::WKSprite*> livePieces(const std::vector<AEAirElement*>& row) {
        std::set<wick::WKSprite*> out;
        for (AEAirElement* e : row) {
            if (e->type != kPlatformGap) out.insert(e->mainSprite);
            if (e->leftCapSprite) out.insert(e->leftCapSprite);
            if (e->rightCapSprite) out.insert(e->rightCapSprite);
        }
        return out;
    }

    std::vector<wick::WKObject*> elements;
};

}  // namespace

TEST_F(PlatformRowTest, RandomRecyclingLeavesExactlyTheLivePiecesInOneDrawCall) {
    // The fixed seed gives the same stream of numbers in each run, so a failing step can be met
    // again.
    std::mt19937 random(20260101u);
    std::vector<AEGroundElementNew*> groundRow;
    std::vector<AEAirElement*> airRow;
    for (int i = 0; i < 6; ++i) {
        // The spacing is one less than the width of a main piece, 39 for 40 here and 29 for 30 in
        // the air row, so neighbouring main pieces overlap by a point.
        groundRow.push_back(ground(kPlatformFlat, kPlatformFlat, false, wick::WKPoint(39.0f * i, 40.0f)));
        airRow.push_back(air(static_cast<int32_t>(random() % 4), static_cast<int32_t>(random() % 4), random() % 2,
                             wick::WKPoint(29.0f * i, 150.0f)));
    }
    for (int step = 0; step < 1000; ++step) {
        const size_t i = random() % 6;
        const int32_t type = static_cast<int32_t>(random() % 4);
        const int32_t previous = static_cast<int32_t>(random() % 4);
        const bool gapFollows = random() % 2;
        // The cast comes before the subtraction because the remainder is unsigned: 5 - 20 would
        // wrap round instead of giving -15.
        const wick::WKPoint offset(static_cast<float>(random() % 41) - 20.0f, static_cast<float>(random() % 21) - 10.0f);
        if (step % 2) {
            groundRow[i]->resetWithType(type, previous, gapFollows);
            groundRow[i]->moveBy(offset);
        } else {
            airRow[i]->resetWithType(type, previous, gapFollows);
            airRow[i]->moveBy(offset);
        }
        ASSERT_EQ(childrenOf(groundBatch), livePieces(groundRow)) << "step " << step;
        ASSERT_EQ(childrenOf(airBatch), livePieces(airRow)) << "step " << step;
        if (step % 50 == 0) {
            frame();
        }
    }
    frame();
    for (wick::WKSpriteBatchNode* batch : {groundBatch, airBatch}) {
        // A quad left over from a removed piece would make the atlas hold more quads than the
        // batch has children.
        EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), batch->getChildrenCount());
        const unsigned int draws = wick::g_uNumberOfDraws;
        batch->visit();
        EXPECT_EQ(wick::g_uNumberOfDraws, draws + 1);
    }
}

TEST_F(PlatformRowTest, PiecesAreDrawnWhereTheyStandAndGapsDrawNothing) {
    // A flat segment after a gap (left end 20..30, main 29..69, y 100..120),
    // a gap segment (68..108), and a flat one before a gap (left end
    // 107..117, main 116..156, right end 155..169).
    AEGroundElementNew* first = ground(kPlatformFlat, kPlatformGap, false, wick::WKPoint(20.0f, 100.0f));
    // The left end and the main piece overlap by a point, so the width is 10 + 40 - 1 = 49 and the
    // next element starts at 20 + 49 - 1 = 68.
    const float gapX = first->getLeftPosition().x + first->getWidth() - 1.0f;
    ASSERT_FLOAT_EQ(gapX, 68.0f);
    AEGroundElementNew* gap = ground(kPlatformGap, kPlatformFlat, false, wick::WKPoint(gapX, 100.0f));
    AEGroundElementNew* last = ground(kPlatformFlat, kPlatformGap, true, wick::WKPoint(gapX + 39.0f, 100.0f));
    ASSERT_FLOAT_EQ(last->getLeftPosition().x, 107.0f);
    frame();
    struct Probe {
        int x, y;
        uint32_t colour;
    };
    const Probe row[] = {
        {22, 110, kLeftTop},  {22, 92, kLeftMiddle}, {22, 74, kLeftBottom}, {50, 110, kGround},
        {50, 95, kFiller},    {50, 80, kFiller},     {90, 110, kClear},     {90, 95, kClear},
        {130, 110, kGround},  {165, 110, kRightTop}, {165, 92, kRightMiddle}, {165, 86, kRightBottom},
        {175, 110, kClear},
    };
    for (const Probe& p : row) {
        EXPECT_EQ(pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    }

    // The first segment scrolls off and comes back as a rising piece where
    // the gap was; the gap becomes the piece after it.
    first->resetWithType(kPlatformUp, kPlatformFlat, false);
    // The reset has dropped the earlier shift. Were it kept, the piece would now stand at x 88 and
    // y 200, and the probes at x 90 would miss it.
    first->moveBy(wick::WKPoint(gapX, 100.0f));
    gap->resetWithType(kPlatformFlat, kPlatformUp, false);
    // Raised to 160, this piece keeps clear of the last one, which was not moved and whose main
    // piece shares columns with it at y 100 to 120.
    gap->moveBy(wick::WKPoint(gapX + 39.0f, 160.0f));
    frame();
    const Probe recycled[] = {
        {22, 110, kClear}, {50, 110, kClear}, {22, 85, kClear}, {22, 74, kClear}, {90, 110, kUpGround}, {90, 90, kFiller},
        {130, 170, kGround}, {130, 150, kFiller},
    };
    for (const Probe& p : recycled) {
        EXPECT_EQ(pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
}

TEST_F(PlatformRowTest, AirRowDrawsItsCapsBesideTheMainPieces) {
    // Flat between gaps: left cap 40..48, main 47..77 (16 high), right cap
    // 76..84 six higher; then a gap; then a rise after a gap with its cap.
    AEAirElement* flat = air(kPlatformFlat, kPlatformGap, true, wick::WKPoint(40.0f, 150.0f));
    // Two caps and the main piece less two overlaps are 8 + 30 + 8 - 2 = 44 wide, and 40 + 44 - 1
    // = 83.
    const float gapX = flat->getLeftPosition().x + flat->getWidth() - 1.0f;
    ASSERT_FLOAT_EQ(gapX, 83.0f);
    AEAirElement* gap = air(kPlatformGap, kPlatformFlat, false, wick::WKPoint(gapX, 150.0f));
    air(kPlatformUp, kPlatformGap, false, wick::WKPoint(gapX + gap->getWidth() - 1.0f, 150.0f));
    frame();
    // The right cap starts at y 156, six above the main piece: at x 80 the point at y 158 is cap
    // and the one at 152 is clear, while at x 75 the point at 152 is still the main piece.
    const struct {
        int x, y;
        uint32_t colour;
    } probes[] = {
        {42, 155, kAir[1]}, {60, 155, kAir[2]}, {80, 158, kAir[3]}, {75, 152, kAir[2]}, {80, 152, kClear},
        {100, 155, kClear}, {114, 155, kAir[9]}, {130, 160, kAir[7]},
    };
    for (const auto& p : probes) {
        EXPECT_EQ(pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
}
