/*
 * Tests the pickups and the magnet aura by stepping nextFrame by hand and checking which frame,
 * opacity and position result. SetUp loads a small sheet of their frames, and pickup() makes an
 * initialised AEPowerUp that the fixture keeps for release. The cases follow a pickup's life:
 * shown by type, spinning or hovering, collected into a burst of stars, hidden, then recycled
 * through setType. The last case empties the frame cache to see what the sprites keep when a frame
 * can't be found.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/sprites/WKSpriteFrameCache.h"
#include "game/world/AEMagnet.h"
#include "game/world/AEPowerUp.h"
#include "tests/game/world/WorldTestEnv.h"

namespace {

std::string numbered(const char* format, int n) {
    // A name longer than 63 characters would be cut, and the format must take exactly one int.
    // "%02d" turns 1 into 01 and leaves 10 as it is.
    char name[64];
    std::snprintf(name, sizeof(name), format, n);
    return name;
}

// Every pickup, star, shell and aura frame, each 10 x 10 of its own colour.
class PowerUpTest : public WorldTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WorldTestEnv::SetUp());
        std::vector<std::string> names = {"Fuel Can.png", "MagicHat.png", "PowerUp.png", "Magnet.png",
                                          "Powerup_Bullet.png"};
        for (int i = 1; i <= 8; ++i) names.push_back(numbered("Shell_%d.png", i));
        for (int i = 1; i <= 10; ++i) names.push_back(numbered("Effect_Stars_%02d.png", i));
        for (int i = 1; i <= 4; ++i) names.push_back(numbered("magnet_%d.png", i));
        std::vector<SheetFrame> frames;
        uint32_t colour = 0x102030FFu;
        for (const std::string& name : names) {
            frames.push_back({name, 10, 10, colour});
            colour += 0x0B070300u;
        }
        ASSERT_NO_FATAL_FAILURE(loadSheet("Pickups", frames));
    }
    void TearDown() override {
        for (wick::WKSprite* s : made) {
            s->release();
        }
        WorldTestEnv::TearDown();
    }

    // A pickup as the set-up makes one: constructed, initialised, in the layer.
    AEPowerUp* pickup(int32_t type, const wick::WKPoint& at = wick::WKPoint(60.0f, 100.0f), bool* ok = nullptr) {
        AEPowerUp* p = new AEPowerUp();
        // A refused type gives false here, yet the pickup is still kept and returned, so tests can
        // look at its fields and TearDown releases it.
        const bool result = p->initWithType(at, type);
        if (ok) *ok = result;
        made.push_back(p);
        return p;
    }

    std::vector<wick::WKSprite*> made;
};

}  // namespace

TEST_F(PowerUpTest, EachTypeShowsItsFrameAndOthersAreRefused) {
    const char* frames[] = {"Fuel Can.png", "MagicHat.png", "PowerUp.png", "Magnet.png", "Powerup_Bullet.png",
                            "Shell_1.png"};
    for (int32_t type = kPickupFuel; type <= kPickupShell; ++type) {
        bool ok = false;
        AEPowerUp* p = pickup(type, wick::WKPoint(30.0f, 40.0f), &ok);
        EXPECT_TRUE(ok) << type;
        EXPECT_TRUE(shows(p, frames[type - 1])) << type;
        EXPECT_FLOAT_EQ(p->getPosition().y, 40.0f);
        EXPECT_FLOAT_EQ(p->baseY, 40.0f);
        EXPECT_FLOAT_EQ(p->hoverStep, 1.0f);
        EXPECT_EQ(p->frameIndex, 1);
        EXPECT_FALSE(p->isCollected);
    }
    // 0 and 7 lie just outside the range on either side. ok starts true so that only a refusal can
    // make it false.
    for (int32_t type : {0, 7, -1}) {
        bool ok = true;
        AEPowerUp* p = pickup(type, wick::WKPoint(30.0f, 40.0f), &ok);
        EXPECT_FALSE(ok) << type;
        EXPECT_EQ(p->type, type);
        EXPECT_FLOAT_EQ(p->baseY, 40.0f);
    }
}

TEST_F(PowerUpTest, ShellSpinsThroughEightFramesAndStartsAgain) {
    AEPowerUp* shell = pickup(kPickupShell);
    // Seventeen steps are two full turns and one more: step 0 shows Shell_1, step 7 Shell_8, and
    // steps 8 and 16 Shell_1 again.
    for (int step = 0; step < 17; ++step) {
        shell->nextFrame();
        EXPECT_TRUE(shows(shell, numbered("Shell_%d.png", step % 8 + 1).c_str())) << step;
    }
    EXPECT_FLOAT_EQ(shell->getPosition().y, 100.0f);
}

TEST_F(PowerUpTest, CollectedPickupBurstsIntoStarsThenHides) {
    AEPowerUp* shell = pickup(kPickupShell);
    // Two steps come first, so the burst has to start at star 1 rather than carry on from the
    // shell's frame count.
    shell->nextFrame();
    shell->nextFrame();
    shell->collect();
    for (int star = 1; star <= 10; ++star) {
        if (star == 4) {
            // A second collect restarts nothing.
            shell->collect();
        }
        shell->nextFrame();
        EXPECT_TRUE(shows(shell, numbered("Effect_Stars_%02d.png", star).c_str())) << star;
        EXPECT_EQ(shell->getOpacity(), 255) << star;
    }
    for (int step = 0; step < 3; ++step) {
        shell->nextFrame();
        EXPECT_EQ(shell->getOpacity(), 0);
        EXPECT_TRUE(shows(shell, "Effect_Stars_10.png"));
    }

    // Recycled as a power-up: shown again from its first frame.
    shell->setPosition(wick::WKPoint(200.0f, 55.0f));
    // setType takes baseY from the current position, so the position is set first, here to y 55.
    shell->setType(kPickupMagnet);
    EXPECT_TRUE(shows(shell, "Magnet.png"));
    EXPECT_EQ(shell->getOpacity(), 255);
    EXPECT_FALSE(shell->isCollected);
    EXPECT_EQ(shell->frameIndex, 1);
    EXPECT_FLOAT_EQ(shell->baseY, 55.0f);
}

TEST_F(PowerUpTest, SetTypeOutsideTheRangeKeepsFrameOpacityAndCollectedFlag) {
    AEPowerUp* p = pickup(kPickupHat);
    p->collect();
    p->nextFrame();
    p->nextFrame();
    for (int32_t type : {0, 7}) {
        p->setPosition(wick::WKPoint(10.0f, 77.0f + type));
        p->setType(type);
        EXPECT_EQ(p->type, type);
        EXPECT_FLOAT_EQ(p->baseY, 77.0f + type);
        // The two steps after collect() showed star 2 and left frameIndex at 3, the next star to
        // show. A type out of range leaves all this alone but still stores type and baseY.
        EXPECT_TRUE(shows(p, "Effect_Stars_02.png"));
        EXPECT_TRUE(p->isCollected);
        EXPECT_EQ(p->frameIndex, 3);
    }
    p->setType(kPickupShell);
    EXPECT_TRUE(shows(p, "Shell_1.png"));
    EXPECT_FALSE(p->isCollected);
}

TEST_F(PowerUpTest, PowerUpHoversWithinElevenPointsOfItsBase) {
    // 127.9 crosses a power of two on the way up, where float steps of one
    // point stop being exact.
    for (float base : {100.0f, 127.9f, 0.3f}) {
        SCOPED_TRACE(base);
        AEPowerUp* p = pickup(kPickupFuel, wick::WKPoint(5.0f, base));
        float low = base, high = base;
        for (int step = 0; step < 300; ++step) {
            p->nextFrame();
            const float y = p->getPosition().y;
            low = std::min(low, y);
            high = std::max(high, y);
            ASSERT_LE(std::fabs(y - base), 11.001f) << step;
            EXPECT_FLOAT_EQ(p->getPosition().x, 5.0f);
        }
        // The bound in the loop would also hold for a pickup that never moved, so both ends must
        // be reached. At a point a step, going down 11, up 22 and back takes at least 44 steps,
        // well within the 300.
        EXPECT_NEAR(low, base - 11.0f, 0.001f);
        EXPECT_NEAR(high, base + 11.0f, 0.001f);
        EXPECT_TRUE(shows(p, "Fuel Can.png"));
    }
    // The first step sinks.
    AEPowerUp* p = pickup(kPickupMagnet, wick::WKPoint(5.0f, 50.0f));
    p->nextFrame();
    EXPECT_FLOAT_EQ(p->getPosition().y, 49.0f);
}

TEST_F(PowerUpTest, AuraShowsItsFirstFrameThenCyclesFour) {
    AEMagnet* aura = new AEMagnet();
    made.push_back(aura);
    aura->initWithPosition(wick::WKPoint(51.0f, 64.0f));
    EXPECT_TRUE(shows(aura, "magnet_1.png"));
    EXPECT_FLOAT_EQ(aura->getPosition().x, 51.0f);
    EXPECT_FLOAT_EQ(aura->getPosition().y, 64.0f);
    // The first step shows frame 1 again, so the set-up frame is held for one step more. Nine
    // steps then cover two rounds and the start of a third.
    for (int step = 0; step < 9; ++step) {
        aura->nextFrame();
        EXPECT_TRUE(shows(aura, numbered("magnet_%d.png", step % 4 + 1).c_str())) << step;
    }
}

TEST_F(PowerUpTest, MissingFramesLeaveAnEmptyOrUnchangedSprite) {
    AEPowerUp* shell = pickup(kPickupShell);
    wick::WKSpriteFrame* first = frameNamed("Shell_1.png");
    // The extra reference keeps the frame alive once the cache is emptied, so the sprite can still
    // be compared with it below.
    first->retain();
    wick::WKSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();

    testing::internal::CaptureStdout();
    shell->nextFrame();
    shell->setType(kPickupHat);
    shell->collect();
    shell->nextFrame();
    bool ok = false;
    AEPowerUp* bare = pickup(kPickupBullets, wick::WKPoint(9.0f, 8.0f), &ok);
    AEMagnet* aura = new AEMagnet();
    made.push_back(aura);
    aura->initWithPosition(wick::WKPoint(1.0f, 2.0f));
    aura->nextFrame();
    const std::string log = testing::internal::GetCapturedStdout();

    // The hat and the first star were asked for too, but a frame that can't be found leaves the
    // sprite on its last one.
    EXPECT_TRUE(shell->isFrameDisplayed(first));
    EXPECT_NE(log.find("Shell_1.png"), std::string::npos) << log;
    EXPECT_NE(log.find("MagicHat.png"), std::string::npos) << log;
    EXPECT_NE(log.find("Effect_Stars_01.png"), std::string::npos) << log;
    EXPECT_NE(log.find("magnet_1.png"), std::string::npos) << log;
    EXPECT_TRUE(ok);
    EXPECT_FLOAT_EQ(bare->getContentSize().width, 0.0f);
    EXPECT_FLOAT_EQ(bare->getPosition().y, 8.0f);
    EXPECT_FLOAT_EQ(aura->getContentSize().width, 0.0f);
    // Drawing must also get through sprites that never received a frame.
    scene->addChild(bare);
    scene->addChild(aura);
    frame();
    first->release();
}
