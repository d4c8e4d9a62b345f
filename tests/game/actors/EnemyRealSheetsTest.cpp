// Enemies built from the generated sheets and animation table: every kind
// starts from its own first frame (the worm from the bubble's), is drawn,
// walks through its frames on a ground row of the generated platforms, and
// dies and leaves.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <set>
#include <string>

#include "engine/base/WKArray.h"
#include "engine/files/WKFileUtils.h"
#include "engine/nodes/WKLayerColor.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "game/actors/EnemyObject.h"
#include "game/level/AEPlatformType.h"
#include "game/world/AEGroundElementNew.h"
#include "tests/game/actors/HeroTestEnv.h"
#include "tests/game/support/ScriptedRandom.h"

#ifdef TUMBLEWICK_RESOURCE_DIR

namespace {

// Packed red, green, blue, alpha. It must equal the colour layer added in SetUp, because the pixel
// count takes whatever differs from it as drawn.
const uint32_t kBackdrop = 0x3050A0FFu;

// World with one filled ground row; the middle and top rows stay empty, so an enemy can only find
// platforms on the ground.
class EnemyRealSheetsTest : public WorldTestEnv {
protected:
    // Skips the test when the generated sheets are absent, so a build without them does not fail.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WorldTestEnv::SetUp());
        const std::string dir = std::string(TUMBLEWICK_RESOURCE_DIR) + "/";
        struct stat st;
        if (stat((dir + "EnemyObjects.plist").c_str(), &st) != 0) {
            GTEST_SKIP() << "the generated resources are not built: " << dir;
        }
        // The root has to be in place before the sheets below are loaded by bare name.
        setenv("WICK_RESOURCE_ROOT", dir.c_str(), 1);
        wick::WKFileUtils::purgeFileUtils();
        wick::WKSpriteFrameCache* frames = wick::WKSpriteFrameCache::sharedSpriteFrameCache();
        for (const char* sheet : {"EnemyObjects.plist", "Orc.plist", "PlatformsNew.plist"}) {
            frames->addSpriteFramesWithFile(sheet);
        }
        // Depth -1 keeps the backdrop behind the platforms and the enemies.
        scene->addChildWithZ(wick::WKLayerColor::createWithColor(wick::wkColor4B{0x30, 0x50, 0xA0, 0xFF}), -1);
        batch = addBatch("PlatformsNew.png");
        ASSERT_NE(batch, nullptr);

        layer = BareGameplayLayer::make(0.5f);
        layer->groundPlatforms = new wick::WKArray();
        layer->middlePlatforms = new wick::WKArray();
        layer->topPlatforms = new wick::WKArray();
        // The reference from new stays with the fixture and is given back in TearDown; the layer's
        // hero field is a plain assignment.
        hero = new AEHero();
        hero->sprite = wick::WKSprite::create();
        hero->addChild(hero->sprite);
        hero->bullets = new wick::WKArray();
        layer->hero = hero;
        scene->addChild(layer);
        // Flat ground from x = 0 to 1280 at half scale, its surface at 30.
        for (int i = 0; i < 10; ++i) {
            // Each piece is placed one point short of its width after the previous one, so
            // neighbours overlap and leave no gap: piece 3 moves by 3 * (width - 1). The row keeps
            // the piece alive after the release.
            AEGroundElementNew* e = new AEGroundElementNew();
            e->initWithType(kPlatformFlat, kPlatformFlat, false, batch, wick::WKPointZero, 0.5f, 0.5f);
            e->hero = hero;
            e->moveBy(wick::WKPoint(i * (e->getWidth() - 1.0f), 0.0f));
            layer->groundPlatforms->addObject(e);
            e->release();
        }
    }

    void TearDown() override {
        WK_SAFE_RELEASE(hero);
        WorldTestEnv::TearDown();
    }

    void scroll(float dx) {
        for (unsigned int i = 0; i < layer->groundPlatforms->count(); ++i) {
            static_cast<AEGroundElementNew*>(layer->groundPlatforms->objectAtIndex(i))->moveBy(wick::WKPoint(dx, 0));
        }
    }

    wick::WKSpriteBatchNode* batch = nullptr;
    BareGameplayLayer* layer = nullptr;
    AEHero* hero = nullptr;
};

TEST_F(EnemyRealSheetsTest, EveryKindIsDrawnWalksThroughItsFramesAndDies) {
    const struct {
        int32_t type;
        const char* first;
        const char* walkPrefix;
    } kinds[] = {
        {kEnemyBug, "MayBug_Move0001.png", "MayBug_Move"},
        {kEnemyWorm, "Bubble_move0001.png", "Worm_Move"},
        {kEnemyBubble, "Bubble_move0001.png", "Bubble_move"},
        {kEnemyOrc, "Orc_move_right0001.png", "Orc_move_right"},
    };
    // 600 points a second over steps of 1/60 s is 10 points a step, the same distance scroll(-10)
    // moves the ground, so enemy and platforms advance together.
    layer->runSpeed = 600.0f;
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.type);
        ScriptedRandom draws{9};
        EnemyObject* enemy = new EnemyObject();
        enemy->initWithType(k.type, layer);
        layer->addChildWithZ(enemy, 9);
        // From here the layer holds the enemy, and the pointer stays good until
        // removeChildWithCleanup at the end of the pass.
        enemy->release();
        EXPECT_TRUE(shows(enemy->sprite, k.first));
        EXPECT_GT(enemy->sprite->getContentSize().height, 0.0f);
        EXPECT_GT(enemy->platforms->count(), 0u);

        // Onto the screen with its platforms, walking.
        std::set<std::string> walked;
        // 100 steps of 10 points carry the ground 1000 points left, which the last line of the
        // pass undoes for the next kind.
        for (int step = 0; step < 100; ++step) {
            scroll(-10.0f);
            ASSERT_FALSE(enemy->updateEnemy(1.0f / 60.0f));
            frame();
            // The fixed "000" gives four digits only for one-digit numbers, hence the stop at 9.
            for (int n = 1; n <= 9; ++n) {
                const std::string name = std::string(k.walkPrefix) + "000" + std::to_string(n) + ".png";
                if (shows(enemy->sprite, name.c_str())) {
                    walked.insert(name);
                }
            }
        }
        EXPECT_GE(walked.size(), 3u) << "the walk shows too few of its frames";
        // Matters most for the worm, which starts on the bubble's frame and has to change to its
        // own once it walks.
        EXPECT_TRUE(walked.count(std::string(k.walkPrefix) + "0001.png"));
        // Drawn above the ground, whose surface lies at 30.
        const wick::WKRect box = enemy->sprite->boundingBox();
        // The whole width must lie inside the 256-point window, or the pixels sampled below would
        // not all be on screen.
        ASSERT_GT(box.getMinX(), 0.0f);
        ASSERT_LT(box.getMaxX(), 256.0f);
        ASSERT_GT(box.getMaxY(), 40.0f);
        int drawn = 0;
        // Samples every second point, from y = 32 so that the ground surface at 30 is not counted.
        // A box from x = 100 to 130 with its top at 60 gives 15 columns by 14 rows, 210 samples,
        // of which more than 10 must differ from the backdrop.
        for (int x = static_cast<int>(box.getMinX()) + 1; x < box.getMaxX(); x += 2) {
            for (int y = 32; y < box.getMaxY(); y += 2) {
                drawn += pixel(x, y) != kBackdrop ? 1 : 0;
            }
        }
        EXPECT_GT(drawn, 10) << "the enemy's art draws nothing";

        enemy->kill();
        const float dying = enemy->getAnimationDuration("Dying");
        ASSERT_GT(dying, 0.0f);
        // Runs 0.1 s past the animation's length to allow for frame rounding; 0.5 s of dying takes
        // about 36 frames.
        for (double t = 0; t < dying + 0.1; t += 1.0 / 60) {
            frame();
        }
        EXPECT_EQ(enemy->status, kEnemyDead);
        // True tells the caller that the enemy is finished; it was false on each walking step. The
        // caller then takes it out of the layer, as the next line does.
        EXPECT_TRUE(enemy->updateEnemy(1.0f / 60.0f));
        layer->removeChildWithCleanup(enemy, true);
        scroll(1000.0f);
    }
}

}  // namespace

#endif
