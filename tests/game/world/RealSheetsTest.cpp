// Rows of platforms cut from the generated sheets, built as the run builds
// them, checked for continuous walking lines and for joints without seams.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/files/WKFileUtils.h"
#include "engine/nodes/WKLayerColor.h"
#include "game/world/AEAirElement.h"
#include "game/world/AEGroundElementNew.h"
#include "game/actors/AEHero.h"
#include "game/level/AEPlatformType.h"
#include "tests/game/world/WorldTestEnv.h"
#include "tests/support/GLTestDraw.h"

#ifdef TUMBLEWICK_RESOURCE_DIR

namespace {

// One element of a row, whichever kind, with what the checks need.
struct RowElement {
    wick::WKObject* element;
    int32_t type;
    // Pieces left to right whose left edges are joints within the element.
    std::vector<wick::WKSprite*> pieces;
    // |step to the next base line - change of the hero's line over the main
    // piece| in layout units: how far the walking line may jump at the
    // joint after this element.
    float jump;
};

class RealSheetsTest : public WorldTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WorldTestEnv::SetUp());
        const std::string dir = std::string(TUMBLEWICK_RESOURCE_DIR) + "/";
        struct stat st;
        if (stat((dir + "PlatformsNew.plist").c_str(), &st) != 0) {
            GTEST_SKIP() << "the generated resources are not built: " << dir;
        }
        setenv("WICK_RESOURCE_ROOT", dir.c_str(), 1);
        wick::WKFileUtils::purgeFileUtils();
        backdrop = wick::WKLayerColor::createWithColor(wick::wkColor4B{255, 255, 255, 255});
        scene->addChildWithZ(backdrop, -1);
        wick::WKSpriteFrameCache* frames = wick::WKSpriteFrameCache::sharedSpriteFrameCache();
        frames->addSpriteFramesWithFile("PlatformsNew.plist");
        frames->addSpriteFramesWithFile("AirElementNew.plist");
        ASSERT_NE(frames->spriteFrameByName("RightMiffleEndPlatform.png"), nullptr);
        ASSERT_NE(frames->spriteFrameByName("9.png"), nullptr);
        groundBatch = addBatch("PlatformsNew.png");
        airBatch = addBatch("AirElementNew.png");
        ASSERT_NE(groundBatch, nullptr);
        ASSERT_NE(airBatch, nullptr);
        hero = new AEHero();
        hero->sprite = wick::WKSprite::create();
        hero->addChild(hero->sprite);
    }

    void TearDown() override {
        for (RowElement& e : row) {
            e.element->release();
        }
        WK_SAFE_RELEASE(hero);
        WorldTestEnv::TearDown();
    }

    // Builds the row as the run does: each element after the previous one
    // with one point of overlap, its base line walked from the previous
    // element's type and slope offset (integer heights, a gap back to the
    // base), its previous type and gap-follows flag from its neighbours.
    template <class Element>
    void build(wick::WKSpriteBatchNode* batch, const std::vector<int32_t>& types, float baseHeight) {
        float x = 0.0f, lane = baseHeight, lastSlope = 0.0f;
        int32_t previous = kPlatformFlat;
        for (size_t i = 0; i < types.size(); ++i) {
            if (previous == kPlatformUp) lane = std::trunc(lane + lastSlope);
            if (previous == kPlatformDown) lane = std::trunc(lane - lastSlope);
            if (previous == kPlatformGap) lane = baseHeight;
            const bool gapFollows = i + 1 < types.size() && types[i + 1] == kPlatformGap;
            Element* e = new Element();
            e->initWithType(types[i], previous, gapFollows, batch, wick::WKPointZero, 1.0f, 1.0f);
            e->hero = hero;
            e->standOffset = 0.0f;
            e->moveBy(wick::WKPoint(x, lane));
            row.push_back(describe(e));
            x = e->getLeftPosition().x + e->getWidth() - 1.0f;
            lastSlope = e->slopeOffset;
            previous = types[i];
        }
    }

    static RowElement describe(AEGroundElementNew* s) {
        std::vector<wick::WKSprite*> pieces;
        for (wick::WKSprite* p : {s->leftTopSprite, s->mainSprite, s->rightTopSprite}) {
            if (p) pieces.push_back(p);
        }
        return {s, s->type, pieces, s->type == kPlatformFlat || s->type == kPlatformGap ? 0.0f : 10.0f};
    }

    static RowElement describe(AEAirElement* e) {
        std::vector<wick::WKSprite*> pieces;
        for (wick::WKSprite* p : {e->leftCapSprite, e->mainSprite, e->rightCapSprite}) {
            if (p) pieces.push_back(p);
        }
        float jump = 0.0f;
        if (e->type == kPlatformUp) jump = e->hasSlopeStartCap ? 6.0f : 0.0f;
        if (e->type == kPlatformDown) jump = e->hasSlopeEndCap ? 6.0f : 14.0f;
        return {e, e->type, pieces, jump};
    }

    float heightAt(const RowElement& e, float x) {
        hero->sprite->setPosition(wick::WKPoint(x, 0.0f));
        if (AEGroundElementNew* s = dynamic_cast<AEGroundElementNew*>(e.element)) {
            return s->getGroundHeightAtHero();
        }
        return static_cast<AEAirElement*>(e.element)->getGroundHeightAtHero();
    }

    void shift(float dx) {
        for (RowElement& e : row) {
            if (AEGroundElementNew* s = dynamic_cast<AEGroundElementNew*>(e.element)) {
                s->moveBy(wick::WKPoint(dx, 0.0f));
            } else {
                static_cast<AEAirElement*>(e.element)->moveBy(wick::WKPoint(dx, 0.0f));
            }
        }
    }

    // Coverage (0 to 1) of every pixel of the window: the frame drawn over
    // black and over white differs exactly where something lets the
    // backdrop through.
    std::vector<float> coverage() {
        backdrop->setVisible(false);
        frame();
        const std::vector<uint32_t> overBlack = wktest::readPixels(host, 0, 0, kSide, kSide);
        backdrop->setVisible(true);
        frame();
        const std::vector<uint32_t> overWhite = wktest::readPixels(host, 0, 0, kSide, kSide);
        std::vector<float> out(overBlack.size());
        for (size_t i = 0; i < out.size(); ++i) {
            float through = 0.0f;
            for (int shift = 8; shift < 32; shift += 8) {
                through += static_cast<float>(static_cast<int>((overWhite[i] >> shift) & 0xFF) -
                                              static_cast<int>((overBlack[i] >> shift) & 0xFF));
            }
            out[i] = 1.0f - through / (3.0f * 255.0f);
        }
        return out;
    }

    // The highest pixel row of the column at least half covered; -1 when none.
    static int surfaceOf(const std::vector<float>& cover, int column) {
        for (int y = kSide - 1; y >= 0; --y) {
            if (cover[static_cast<size_t>(y) * kSide + column] >= 0.5f) return y;
        }
        return -1;
    }

    // Brings the joint at x to the middle of the window and checks that the
    // surfaces meet there and that the band under them is whole across it.
    void expectSeamless(float jointX, const std::string& what) {
        SCOPED_TRACE(what + " at x " + std::to_string(jointX));
        const float dx = static_cast<float>(kSide / 2) - jointX;
        shift(dx);
        const std::vector<float> cover = coverage();
        shift(-dx);
        const int mid = kSide / 2;
        const int left = surfaceOf(cover, mid - 3), right = surfaceOf(cover, mid + 3);
        ASSERT_GE(left, 0);
        ASSERT_GE(right, 0);
        EXPECT_LE(std::abs(left - right), 3) << "surfaces " << left << " and " << right;
        const int top = std::min(left, right) - 4;
        for (int column = mid - 1; column <= mid + 1; ++column) {
            for (int y = top; y > top - 12; --y) {
                const float c = cover[static_cast<size_t>(y) * kSide + column];
                EXPECT_GE(c, 0.98f) << "seam at column offset " << column - mid << ", " << top - y + 4
                                    << " below the surface";
            }
        }
    }

    // Every joint of the row: between neighbours that are not gaps (the
    // walking line may jump only by the step its left element allows) and
    // between the pieces of one element.
    void checkRow() {
        for (size_t i = 0; i < row.size(); ++i) {
            const RowElement& e = row[i];
            if (e.type == kPlatformGap) continue;
            for (size_t p = 1; p < e.pieces.size(); ++p) {
                expectSeamless(e.pieces[p]->getPosition().x, "inside element " + std::to_string(i));
            }
            if (i + 1 == row.size() || row[i + 1].type == kPlatformGap) continue;
            const float jointX = row[i + 1].pieces.front()->getPosition().x;
            const float before = heightAt(e, jointX + 0.5f), after = heightAt(row[i + 1], jointX + 0.5f);
            EXPECT_LE(std::fabs(before - after), e.jump + 1.0f)
                << "walking line jumps from " << before << " to " << after << " after element " << i;
            expectSeamless(jointX, "after element " + std::to_string(i));
        }
    }

    static const int kSide = 256;
    wick::WKLayerColor* backdrop = nullptr;
    wick::WKSpriteBatchNode* groundBatch = nullptr;
    wick::WKSpriteBatchNode* airBatch = nullptr;
    AEHero* hero = nullptr;
    std::vector<RowElement> row;
};

}  // namespace

TEST_F(RealSheetsTest, FlatGroundRowIsOneSurface) {
    build<AEGroundElementNew>(groundBatch, {kPlatformFlat, kPlatformFlat, kPlatformFlat, kPlatformFlat}, 60.0f);
    checkRow();
}

TEST_F(RealSheetsTest, GroundRiseAndFallMeetTheirNeighbours) {
    build<AEGroundElementNew>(groundBatch,
                              {kPlatformGap, kPlatformFlat, kPlatformUp, kPlatformDown, kPlatformFlat, kPlatformUp,
                               kPlatformGap, kPlatformDown, kPlatformGap},
                              30.0f);
    checkRow();
}

TEST_F(RealSheetsTest, AirRowWithCapsIsContinuous) {
    build<AEAirElement>(airBatch,
                        {kPlatformGap, kPlatformFlat, kPlatformUp, kPlatformFlat, kPlatformDown, kPlatformGap,
                         kPlatformUp, kPlatformDown, kPlatformFlat, kPlatformGap, kPlatformDown, kPlatformFlat,
                         kPlatformGap},
                        40.0f);
    checkRow();
}

#else

TEST(RealSheetsTest, NeedsTheAssetGenerator) {
    GTEST_SKIP() << "the asset generator is not part of this build";
}

#endif
