/*
 * Checks the life of the hero's bullets, from firing to removal by flight's end, by a hit or by a
 * direct call. A fired bullet sits in two places, the layer's children and the hero's list, and
 * the tests check that it leaves both. They advance time with run() and compare positions, counts
 * and parents against a speed of 500 points a second. Bullets to be inspected after removal are
 * retained through newest(), so a final retain count of 1 means that nothing but the test still
 * holds them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/sprites/WKSprite.h"
#include "game/actors/AEHero.h"
#include "tests/game/actors/HeroTestEnv.h"

namespace {

// A hero that says when it is destroyed.
class ProbeHero : public AEHero {
public:
    // The flag belongs to the test and must outlive the hero, since the destructor writes through
    // the pointer.
    explicit ProbeHero(bool* destroyed) : m_destroyed(destroyed) {}
    ~ProbeHero() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

class HeroBulletTest : public HeroTestEnv {
protected:
    // Gives back the references taken by newest() before the base fixture tears the world down.
    void TearDown() override {
        for (wick::WKSprite* bullet : kept) {
            bullet->release();
        }
        HeroTestEnv::TearDown();
    }

    // The newest bullet, kept alive past its removal for inspection.
    wick::WKSprite* newest(AEHero* hero) {
        // The list is newest first, so index 0 is the last bullet fired. The extra retain keeps
        // the pointer valid once layer and hero have dropped the bullet.
        EXPECT_GT(hero->bullets->count(), 0u);
        wick::WKSprite* bullet = static_cast<wick::WKSprite*>(hero->bullets->objectAtIndex(0));
        bullet->retain();
        kept.push_back(bullet);
        return bullet;
    }

    // Counts each layer child that is not a hero, which works because these tests put nothing but
    // heroes and bullets there. A layer without a child array counts as 0.
    unsigned int bulletsInLayer() {
        unsigned int n = 0;
        wick::WKArray* children = layer->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            if (!dynamic_cast<AEHero*>(children->objectAtIndex(i))) ++n;
        }
        return n;
    }

    std::vector<wick::WKSprite*> kept;
};

// The window is 256 wide: a bullet flies 256 points in 0.512 s.
const float kWindow = 256.0f;

}  // namespace

TEST_F(HeroBulletTest, BulletFliesOneWindowWidthAndIsGone) {
    AEHero* hero = makeHero();
    // Empties the log, so that the later comparison sees only the sound of the shot.
    audio.take();
    EXPECT_TRUE(hero->fire());
    EXPECT_EQ(hero->state, kHeroFiring);
    EXPECT_EQ(audio.take(), (std::vector<std::string>{"playEffect snail shooting.mp3"}));
    ASSERT_EQ(hero->bullets->count(), 1u);
    wick::WKSprite* bullet = newest(hero);
    EXPECT_EQ(bullet->getParent(), layer);
    EXPECT_EQ(bullet->getZOrder(), 10);
    EXPECT_FLOAT_EQ(bullet->getScale(), 0.5f);
    // A thirty-second of the window height below the hero.
    EXPECT_FLOAT_EQ(bullet->getPosition().x, 50.0f);
    // The window height of 256 divided by 32 is 8.
    EXPECT_FLOAT_EQ(bullet->getPosition().y, 100.0f - 8.0f);

    // 500 points a second; an action's first frame only starts its clock,
    // so the flight may lag by one frame.
    run(0.25);
    EXPECT_NEAR(bullet->getPosition().x, 50.0f + 500.0f * 0.25f, 500.0f / 60 + 0.5f);
    EXPECT_FLOAT_EQ(bullet->getPosition().y, 92.0f);
    run(0.25);
    EXPECT_EQ(bullet->getParent(), layer);
    EXPECT_EQ(hero->bullets->count(), 1u);
    // After 0.5 s the bullet has flown at most 250 of its 256 points. Two more frames make 0.533
    // s, past 0.512 s even with one frame of lag.
    run(2.0 / 60);
    EXPECT_EQ(bullet->getParent(), nullptr);
    EXPECT_EQ(hero->bullets->count(), 0u);
    // The end point is exact, 50 + 256 = 306, with no overshoot from the last frame.
    EXPECT_FLOAT_EQ(bullet->getPosition().x, 50.0f + kWindow);
    EXPECT_EQ(bullet->retainCount(), 1u);
    EXPECT_EQ(bulletsInLayer(), 0u);
}

TEST_F(HeroBulletTest, FiringAgainFiresAgainNewestFirst) {
    AEHero* hero = makeHero();
    ASSERT_TRUE(hero->fire());
    wick::WKSprite* first = newest(hero);
    run(0.1);
    // Moving the sprite shows that a shot starts from the hero's current place: 120 - 8 = 112.
    hero->sprite->setPosition(wick::WKPoint(60.0f, 120.0f));
    ASSERT_TRUE(hero->fire());
    wick::WKSprite* second = newest(hero);
    EXPECT_NE(first, second);
    EXPECT_EQ(hero->bullets->indexOfObject(second), 0u);
    EXPECT_EQ(hero->bullets->indexOfObject(first), 1u);
    EXPECT_FLOAT_EQ(second->getPosition().y, 112.0f);
    EXPECT_EQ(hero->state, kHeroFiring);
    // The first bullet is then 0.7 s old and the second 0.6 s, both past 0.512 s, and the firing
    // state has ended as well.
    run(0.6);
    EXPECT_EQ(hero->bullets->count(), 0u);
    EXPECT_EQ(bulletsInLayer(), 0u);
    EXPECT_EQ(hero->state, kHeroWalking);
}

TEST_F(HeroBulletTest, JetpackRefusesToFire) {
    AEHero* hero = makeHero();
    hero->setPowerUp(kPowerUpJetpack);
    audio.take();
    EXPECT_FALSE(hero->fire());
    EXPECT_EQ(hero->state, kHeroFlying);
    EXPECT_EQ(hero->bullets->count(), 0u);
    EXPECT_EQ(bulletsInLayer(), 0u);
    EXPECT_TRUE(audio.calls.empty());
}

TEST_F(HeroBulletTest, PausedBulletsStandStillAndResume) {
    AEHero* hero = makeHero();
    hero->fire();
    hero->fire();
    run(0.1);
    hero->pauseBullets();
    std::vector<float> xs;
    for (unsigned int i = 0; i < 2; ++i) {
        xs.push_back(static_cast<wick::WKNode*>(hero->bullets->objectAtIndex(i))->getPosition().x);
    }
    // One second is longer than a whole flight, so a bullet that was not paused would be gone.
    run(1.0);
    ASSERT_EQ(hero->bullets->count(), 2u);
    for (unsigned int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(static_cast<wick::WKNode*>(hero->bullets->objectAtIndex(i))->getPosition().x, xs[i]);
    }
    hero->resumeBullets();
    run(0.2);
    // 0.2 s at full speed is 100 points; asking for 50 leaves room for frame lag.
    EXPECT_GT(static_cast<wick::WKNode*>(hero->bullets->objectAtIndex(0))->getPosition().x, xs[0] + 50.0f);
    run(0.3);
    EXPECT_EQ(hero->bullets->count(), 0u);
    EXPECT_EQ(bulletsInLayer(), 0u);
}

TEST_F(HeroBulletTest, HitBulletIsRemovedAtOnce) {
    AEHero* hero = makeHero();
    hero->fire();
    wick::WKSprite* bullet = newest(hero);
    run(0.1);
    hero->bulletHit(bullet);
    EXPECT_EQ(hero->bullets->count(), 0u);
    EXPECT_EQ(bullet->getParent(), nullptr);
    const float x = bullet->getPosition().x;
    // Longer than the rest of the flight: a movement still running would change x, and one still
    // holding the bullet would raise its retain count.
    run(0.6);
    EXPECT_FLOAT_EQ(bullet->getPosition().x, x);
    EXPECT_EQ(bullet->retainCount(), 1u);
    // Both calls have to accept null; getting past them is the whole check.
    hero->bulletHit(nullptr);
    hero->removeBullet(nullptr);
}

// The first bullet ends at about 0.51 s and the late one, fired at 0.2 s, at about 0.71 s. The
// checks fall near 0.57 s, when one bullet still keeps the hero alive, and near 0.77 s, when the
// hero must be destroyed.
TEST_F(HeroBulletTest, BulletsOutliveTheirHeroAndLetItGoWhenTheLastEnds) {
    bool destroyed = false;
    AEHero* hero = makeHero(new ProbeHero(&destroyed));
    hero->fire();
    run(0.2);
    hero->fire();
    wick::WKSprite* late = newest(hero);
    // A restart takes the hero out of the layer while both bullets fly.
    layer->removeChildWithCleanup(hero, true);
    frame();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(bulletsInLayer(), 2u);

    run(0.35);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(bulletsInLayer(), 1u);
    EXPECT_EQ(late->getParent(), layer);

    run(0.2);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(bulletsInLayer(), 0u);
    EXPECT_EQ(late->getParent(), nullptr);
    EXPECT_EQ(late->retainCount(), 1u);
}

TEST_F(HeroBulletTest, BulletWithoutAParentIsOnlyStoppedAndDropped) {
    AEHero* hero = makeHero();
    hero->fire();
    wick::WKSprite* bullet = newest(hero);
    run(0.1);
    // The layer let it go (cleared its children) while its flight went on.
    layer->removeChildWithCleanup(bullet, false);
    ASSERT_EQ(bullet->getParent(), nullptr);
    // Removal without cleanup left the flight running, so this call has to stop it although there
    // is no parent to leave. The retain count of 1 shows that the action let go too.
    hero->removeBullet(bullet);
    EXPECT_EQ(hero->bullets->count(), 0u);
    EXPECT_EQ(bullet->retainCount(), 1u);
    run(0.6);
    EXPECT_EQ(bulletsInLayer(), 0u);
}
