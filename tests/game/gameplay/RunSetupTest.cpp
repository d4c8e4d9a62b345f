/*
 * Starts headless runs through startRun and checks what they look like when it returns: the nodes
 * in the scene, the scales, the first ground and pickups, the HUD and the jewel animations. No
 * test here calls the game's tick, so the values are those of a run that has just been entered.
 * Settings that shape a run, such as the phone class or a saved lot, go into AEGameManager before
 * startRun.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/BannerView.h"
#include "engine/base/WKArray.h"
#include "engine/labels/WKLabelBMFont.h"
#include "engine/nodes/WKScene.h"
#include "engine/sprites/WKAnimation.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureCache.h"
#include "game/core/SaleLot.h"
#include "game/world/AEGroundElementNew.h"
#include "game/world/AEPowerUp.h"
#include "engine/nodes/WKCamera2D.h"
#include "engine/nodes/WKParallaxLayer.h"
#include "tests/game/gameplay/RunTestEnv.h"

using namespace gameplay;

namespace {

class RunSetupTest : public RunTestEnv {};

// A window size and the texture-cache key of the background expected for it; the spacing of the
// two copies is worked out from imageWidth.
struct BackgroundCase {
    int width;
    int height;
    const char* image;
    int imageWidth;
};

TEST_F(RunSetupTest, TheBackgroundFollowsTheWindowSizeInPoints) {
    const BackgroundCase cases[] = {
        {480, 320, "NewBg480x320.png", 480},
        {1024, 768, "NewBg2048x786.png", 2048},
        {1136, 640, "NewBg2048x640.png", 2048},
        {854, 480, "NewBg854x480.png", 854},
    };
    for (const BackgroundCase& c : cases) {
        SCOPED_TRACE(c.image);
        // startRun's own assertions return from startRun alone, so without this wrapper a failed
        // start would let the test go on with no run to look at.
        ASSERT_NO_FATAL_FAILURE(startRun(c.width, c.height));
        wick::WKTexture2D* expected = wick::WKTextureCache::sharedTextureCache()->textureForKey(c.image);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(run->backgroundBatch->getTexture(), expected);
        ASSERT_EQ(run->backgroundBatch->getChildrenCount(), 2u);
        EXPECT_TRUE(pointIs(background1->getPosition(), 0, 0));
        // Overlapping by 5 points; the layer repeats the pair.
        EXPECT_TRUE(pointIs(background2->getPosition(), static_cast<float>(c.imageWidth - 5), 0));
        // Two copies, each counted 5 points short: 2 x 475 = 950 for the 480-wide image, 2 x 2043
        // = 4086 for the 2048-wide ones.
        EXPECT_EQ(backgroundLayer->getRepeat().width, 2.0f * static_cast<float>(c.imageWidth - 5));
        EXPECT_EQ(run->backgroundBatch->getParent(), backgroundLayer);
        // startRun builds its new ScriptRunner before it lets go of the one it holds; dropping the
        // old one here keeps two from being alive at once.
        runner.reset();
    }
}

TEST_F(RunSetupTest, TheSceneStacksTheBackgroundTheRunAndTheHud) {
    // Each run has a camera of its own, level at the start.
    ASSERT_NO_FATAL_FAILURE(startRun());
    const wick::WKSize window = wick::WKDirector::sharedDirector()->getWinSize();
    // The camera's position is the middle of its view: (480, 320) at startRun's default 960 x 640.
    EXPECT_TRUE(pointIs(run->getCamera()->getPosition(), window.width / 2, window.height / 2));
    wick::WKScene* scene = wick::WKDirector::sharedDirector()->getRunningScene();
    // The three layers, and the banner that entering the run shows over them.
    unsigned int layers = 0, banners = 0;
    for (unsigned int i = 0; i < scene->getChildrenCount(); ++i) {
        wick::WKObject* child = scene->getChildren()->objectAtIndex(i);
        // The test holds no pointer to the banner, so it is found by type; the three layers are
        // known and compared by address.
        banners += dynamic_cast<BannerView*>(child) ? 1 : 0;
        layers += child == hudLayer || child == backgroundLayer || child == run->getCamera() ? 1 : 0;
    }
    EXPECT_EQ(layers, 3u);
    EXPECT_EQ(banners, 1u);
    // A further child of some other kind would slip past both counts above and show up here.
    EXPECT_EQ(scene->getChildrenCount(), 4u);
    EXPECT_EQ(hudLayer->getParent(), scene);
    EXPECT_EQ(hudLayer->getZOrder(), 1);
    EXPECT_EQ(backgroundLayer->getZOrder(), -1);
    // The run in the camera; the HUD (the pause and game-over screens'
    // layer) and the background beside it, on the screen.
    EXPECT_EQ(run->getParent(), run->getCamera());
    EXPECT_EQ(run->getCamera()->getParent(), scene);
    EXPECT_EQ(run->getCamera()->getZOrder(), 0);
    EXPECT_EQ(run->getZOrder(), 0);
    // Hero at z 10; the world's batches; the props, pickups and aura at 9.
    EXPECT_EQ(hero()->getParent(), run);
    EXPECT_EQ(hero()->getZOrder(), 10);
    EXPECT_EQ(run->decorationBatch->getZOrder(), 9);
    EXPECT_EQ(run->groundBatch->getZOrder(), 8);
    EXPECT_EQ(run->airBatch->getZOrder(), 8);
    EXPECT_EQ(run->decorationBatch->getChildrenCount(), 10u);
    // The aura and the record mark exist from the start and are hidden by opacity alone.
    EXPECT_EQ(run->magnetAura->getOpacity(), 0);
    EXPECT_EQ(run->recordMark->getOpacity(), 0);
    EXPECT_TRUE(run->isGameRunning);
    EXPECT_FALSE(run->isPaused);
}

// The two scales differ in one row: 480 x 320 without the small-phone flag has scaleFactor 0.5 but
// layoutScale 1.
struct ScaleCase {
    int width;
    int height;
    bool smallPhone;
    float scaleFactor;
    float layoutScale;
};

TEST_F(RunSetupTest, ScaleFactorAndLayoutScale) {
    const ScaleCase cases[] = {
        {1920, 1080, false, 1.0f, 1.0f},
        {480, 320, false, 0.5f, 1.0f},
        {480, 320, true, 0.5f, 0.5f},
        {960, 640, true, 1.0f, 1.0f},
        {1136, 640, false, 1.0f, 1.0f},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + (c.smallPhone ? " small phone" : ""));
        // The flag is written in every case, so a small-phone case does not carry over into the
        // next one.
        AEGameManager::sharedManager()->isSmallPhone = c.smallPhone;
        ASSERT_NO_FATAL_FAILURE(startRun(c.width, c.height));
        EXPECT_FLOAT_EQ(run->scaleFactor, c.scaleFactor);
        EXPECT_FLOAT_EQ(run->layoutScale, c.layoutScale);
        // Speed follows layoutScale and the hero's size follows scaleFactor: at 480 x 320 he is 56
        // high in both cases, but runs at 460 or, on a small phone, at 230.
        EXPECT_FLOAT_EQ(run->runSpeed, 460.0f * c.layoutScale);
        EXPECT_FLOAT_EQ(heroSprite()->getScale(), c.scaleFactor);
        EXPECT_FLOAT_EQ(run->heroHeight, 112.0f * c.scaleFactor);
        runner.reset();
    }
}

TEST_F(RunSetupTest, TheBulletUpgradeGivesTheRunItsBullets) {
    // Indexed by the lot's level; the loop takes levels 0, 3 and 5, which stand for 5, 25 and 85
    // bullets.
    const int expected[] = {5, 10, 15, 25, 45, 85};
    for (int level : {0, 3, 5}) {
        SCOPED_TRACE(level);
        SaleLot* lot = AEGameManager::sharedManager()->loadLot(8);
        lot->category = 2;
        lot->level = level;
        AEGameManager::sharedManager()->saveLot(lot);
        ASSERT_NO_FATAL_FAILURE(startRun(480, 320));
        EXPECT_EQ(bulletCount, expected[level]);
        EXPECT_EQ(std::string(run->bulletsLabel->getString()), "x" + std::to_string(expected[level]));
        runner.reset();
    }
}

TEST_F(RunSetupTest, TheFirstGroundIsFlatAndTheFirstPickupsAreShellsTwoWidthsApart) {
    ASSERT_NO_FATAL_FAILURE(startRun(1136, 640));
    const float w = run->screenWidth;
    float covered = 0.0f;
    for (unsigned int i = 0; i < run->groundPlatforms->count(); ++i) {
        AEGroundElementNew* element = static_cast<AEGroundElementNew*>(run->groundPlatforms->objectAtIndex(i));
        EXPECT_EQ(element->type, kPlatformFlat);
        // Neighbours share one point, so each element adds its width less 1: two elements of 300
        // would start at 0 and 299 and bring covered to 598.
        EXPECT_FLOAT_EQ(element->getLeftPosition().x, covered);
        covered += element->getWidth() - 1.0f;
    }
    EXPECT_GE(covered, 1.5f * w);
    // New pickups appear where the first ground ends, by the same sum that leaves out the shared
    // points.
    EXPECT_FLOAT_EQ(run->pickupSpawnX, covered);

    // With fewer than two pickups the spacing below would go unchecked.
    ASSERT_GT(run->pickups->count(), 1u);
    for (unsigned int i = 0; i < run->pickups->count(); ++i) {
        AEPowerUp* pickup = static_cast<AEPowerUp*>(run->pickups->objectAtIndex(i));
        EXPECT_EQ(pickup->type, kPickupShell);
        // The row starts at mid-screen, 568 here, and steps by two shell widths.
        const float x = w / 2.0f + i * 2.0f * pickup->boundingBox().size.width;
        EXPECT_FLOAT_EQ(pickup->getPositionX(), x);
        EXPECT_FLOAT_EQ(pickup->logicalX, x);
        EXPECT_FLOAT_EQ(pickup->getPositionY(), 240.0f);
        EXPECT_EQ(pickup->getParent(), run);
    }
    // The last one starts before one and a half screens.
    AEPowerUp* last = static_cast<AEPowerUp*>(run->pickups->lastObject());
    // The limit is on the distance from the start of the row, not from the left edge: 1704 points
    // past 568 allows a logicalX just short of 2272.
    EXPECT_LT(last->logicalX - w / 2.0f, 1.5f * w);
}

TEST_F(RunSetupTest, HudRowsSitAtTenthsOfTheHeightLessSeventy) {
    ASSERT_NO_FATAL_FAILURE(startRun(1024, 768));
    // The rows come out at y 621.2, 544.4 and 467.6; pointIs allows a thousandth of the expected
    // value, about 0.6 of a point at this height.
    EXPECT_TRUE(pointIs(run->shellsLabel->getPosition(), 102.4f, 768.0f * 0.9f - 70.0f));
    EXPECT_TRUE(pointIs(run->distanceLabel->getPosition(), 102.4f, 768.0f * 0.8f - 70.0f));
    EXPECT_TRUE(pointIs(run->bulletsLabel->getPosition(), 102.4f, 768.0f * 0.7f - 70.0f));
    EXPECT_TRUE(pointIs(run->bulletIcon->getPosition(), 1024.0f / 13.0f, 768.0f * 0.7f - 70.0f));
    EXPECT_EQ(std::string(run->shellsLabel->getString()), "Shells 0");
    EXPECT_EQ(run->shellsLabel->getParent(), hudLayer);
    EXPECT_EQ(run->shellsLabel->getZOrder(), 11);
}

TEST_F(RunSetupTest, JewelAnimationsHaveTheirFramesAndDelays) {
    ASSERT_NO_FATAL_FAILURE(startRun(480, 320));
    wick::WKAnimation* loops[] = {run->redJewelAnimation, run->greenJewelAnimation, run->pinkJewelAnimation};
    for (wick::WKAnimation* loop : loops) {
        ASSERT_NE(loop, nullptr);
        EXPECT_EQ(loop->getFrames()->count(), 15u);
        // Fifteen frames of 1/15 s come to one second a loop; the eight pickup frames of 1/9 s
        // below come to just under 0.9 s.
        EXPECT_FLOAT_EQ(loop->getDelayPerUnit(), 1.0f / 15.0f);
    }
    ASSERT_NE(run->jewelPickupAnimation, nullptr);
    EXPECT_EQ(run->jewelPickupAnimation->getFrames()->count(), 8u);
    EXPECT_FLOAT_EQ(run->jewelPickupAnimation->getDelayPerUnit(), 1.0f / 9.0f);
}

}  // namespace
