/*
 * Gives platform tests a world in which the colour of a pixel tells which piece was drawn there.
 * SetUp extends the world fixture: it loads both sheets with one flat colour per frame, makes a
 * batch node for each sheet, then a hero with a bare sprite. Tests build elements on groundBatch
 * and airBatch, point them at hero, and read back either pixels or the batch's children. TearDown
 * releases the hero before the base fixture is torn down.
 */
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "game/actors/AEHero.h"
#include "game/level/AEPlatformType.h"
#include "tests/game/world/WorldTestEnv.h"

// Colours of the fixture pieces (0xRRGGBBAA), one per frame.
namespace platformfixture {

const uint32_t kGround = 0xC08040FFu;
const uint32_t kUpGround = 0x40C040FFu;
const uint32_t kDownGround = 0x4040C0FFu;
const uint32_t kFiller = 0x808080FFu;
const uint32_t kLeftTop = 0xFF0000FFu;
const uint32_t kLeftMiddle = 0xFF8000FFu;
const uint32_t kLeftBottom = 0xFFFF00FFu;
const uint32_t kRightTop = 0x00FFFFFFu;
const uint32_t kRightMiddle = 0xFF00FFFFu;
const uint32_t kRightBottom = 0xFFFFFFFFu;

// Indexed by frame number, so kAir[7] is the colour of "7.png"; entry 0 only fills the place
// before "1.png".
const uint32_t kAir[10] = {0,           0xE00000FFu, 0x00E000FFu, 0x0000E0FFu, 0xE0E000FFu,
                           0xE000E0FFu, 0x00E0E0FFu, 0x804000FFu, 0x008040FFu, 0x400080FFu};

// Opaque black, which the tests expect where no piece is drawn.
const uint32_t kClear = 0x000000FFu;

}  // namespace platformfixture

// The two platform sheets with known sizes: ground pieces 40 wide (main 20
// or 32 high, fillers 12), left ends 10 wide, right ends 14 wide; air main
// pieces 30 wide and 16 high ("2.png") or 24 high (sloped), caps 8 wide.
// A hero stand-in whose sprite the test places.
class PlatformPiecesEnv : public WorldTestEnv {
protected:
    void SetUp() override {
        // A fatal assertion leaves only the function it is in, so each nested set-up call is
        // wrapped to end this SetUp too.
        ASSERT_NO_FATAL_FAILURE(WorldTestEnv::SetUp());
        using namespace platformfixture;
        ASSERT_NO_FATAL_FAILURE(loadSheet("PlatformsNew", {
                                                              {"Ground.png", 40, 20, kGround},
                                                              {"UpGround.png", 40, 32, kUpGround},
                                                              {"DownGround.png", 40, 32, kDownGround},
                                                              {"CentrGround.png", 40, 12, kFiller},
                                                              {"LeftTopEndPlatform.png", 10, 20, kLeftTop},
                                                              {"LeftMiddleEndPlatform.png", 10, 12, kLeftMiddle},
                                                              {"LeftBottomEndPlatform.png", 10, 8, kLeftBottom},
                                                              {"RightTopEndPlatform.png", 14, 20, kRightTop},
                                                              {"RightMiffleEndPlatform.png", 14, 12, kRightMiddle},
                                                              {"RightBottomEndPlatform.png", 14, 8, kRightBottom},
                                                          }));
        std::vector<SheetFrame> air;
        // Indexed by frame number like kAir; the loop starts at 1, so the leading 0 is not read.
        const int heights[10] = {0, 16, 16, 14, 24, 24, 24, 24, 16, 16};
        for (int i = 1; i <= 9; ++i) {
            const bool cap = i == 1 || i == 3 || i == 8 || i == 9;
            air.push_back({std::to_string(i) + ".png", cap ? 8 : 30, heights[i], kAir[i]});
        }
        ASSERT_NO_FATAL_FAILURE(loadSheet("AirElementNew", air));
        groundBatch = addBatch("PlatformsNew.png");
        airBatch = addBatch("AirElementNew.png");
        ASSERT_NE(groundBatch, nullptr);
        ASSERT_NE(airBatch, nullptr);

        hero = new AEHero();
        hero->sprite = wick::WKSprite::create();
        hero->addChild(hero->sprite);
    }

    void TearDown() override {
        // TearDown runs even when an assertion ended SetUp early, and hero is then still null.
        if (hero) {
            hero->release();
        }
        WorldTestEnv::TearDown();
    }

    // Places the sprite, not the hero node; y stays at 300 whatever x is.
    void heroAt(float x) { hero->sprite->setPosition(wick::WKPoint(x, 300.0f)); }

    // The batch node's children, as a set.
    static std::set<wick::WKSprite*> childrenOf(wick::WKSpriteBatchNode* batch) {
        std::set<wick::WKSprite*> out;
        wick::WKArray* children = batch->getChildren();
        // A batch without a child array counts as empty. The cast holds only while each child is a
        // WKSprite.
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            out.insert(static_cast<wick::WKSprite*>(children->objectAtIndex(i)));
        }
        return out;
    }

    wick::WKSpriteBatchNode* groundBatch = nullptr;
    wick::WKSpriteBatchNode* airBatch = nullptr;
    AEHero* hero = nullptr;
};
