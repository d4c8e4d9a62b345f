#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "engine/actions/WKActionInterval.h"
#include "engine/actions/WKActionManager.h"
#include "engine/actions/WKAnimate.h"
#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKString.h"
#include "tests/support/SpriteTestEnv.h"
#include "engine/sprites/WKAnimation.h"
#include "engine/sprites/WKAnimationFrame.h"
#include "engine/sprites/WKSpriteFrame.h"

using namespace wick;

namespace {

class Animation : public SpriteGLTest {
protected:
    void SetUp() override {
        SpriteGLTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        texture = pngTexture("img.png", 4, 3, spritetest::palette());
        ASSERT_NE(texture, nullptr);
        for (int i = 0; i < 12; ++i) {
            frames.push_back(WKSpriteFrame::createWithTexture(
                texture, WKRect(static_cast<float>(i % 4), static_cast<float>(i / 4), 1, 1)));
        }
        start = WKSpriteFrame::createWithTexture(texture, WKRect(0, 0, 4, 3));
        sprite = WKSprite::createWithSpriteFrame(start);
        ASSERT_NE(sprite, nullptr);
    }

    // Which of `frames` the sprite shows; -1 for none of them.
    int shown() const {
        for (size_t i = 0; i < frames.size(); ++i) {
            if (sprite->isFrameDisplayed(frames[i])) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Frames 0..n-1 of `frames`, each for the given units.
    WKAnimation* animationOf(const std::vector<float>& units, float delayPerUnit, unsigned int loops) {
        WKArray* list = WKArray::create();
        for (size_t i = 0; i < units.size(); ++i) {
            list->addObject(WKAnimationFrame::createWithSpriteFrame(frames[i], units[i]));
        }
        return WKAnimation::createWithAnimationFrames(list, delayPerUnit, loops);
    }

    WKTexture2D* texture = nullptr;
    std::vector<WKSpriteFrame*> frames;
    WKSpriteFrame* start = nullptr;
    WKSprite* sprite = nullptr;
};

}  // namespace

// Fifteen frames of one unit at 1/15 s: frame k shows from k/15 of the way.
TEST_F(Animation, EvenFramesShowAtEvenSplits) {
    WKAnimation* animation = WKAnimation::create();
    EXPECT_EQ(animation->getLoops(), 1u);
    for (int i = 0; i < 15; ++i) {
        animation->addSpriteFrame(frames[static_cast<size_t>(i % 12)]);
    }
    animation->setDelayPerUnit(1.0f / 15.0f);
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 15.0f);
    EXPECT_NEAR(animation->getDuration(), 1.0f, 1e-6);

    WKAnimate* animate = WKAnimate::create(animation);
    ASSERT_NE(animate, nullptr);
    ASSERT_EQ(animate->getSplitTimes().size(), 15u);
    for (int k = 0; k < 15; ++k) {
        EXPECT_NEAR(animate->getSplitTimes()[static_cast<size_t>(k)], k / 15.0f, 1e-6) << k;
    }
    animate->startWithTarget(sprite);
    animate->update(0.0f);
    EXPECT_EQ(shown(), 0);
    for (int k = 1; k < 12; ++k) {
        animate->update((k - 0.5f) / 15.0f);
        EXPECT_EQ(shown(), k - 1) << k;
        animate->update((k + 0.01f) / 15.0f);
        EXPECT_EQ(shown(), k) << k;
    }
}

// Frames of 1, 2 and 1 units at 0.1 s: due at 0, 0.1 and 0.3 s, stepped by
// the action manager's frame deltas.
TEST_F(Animation, PerFrameDelaysDecideWhenEachFrameShows) {
    WKAnimation* animation = animationOf({1, 2, 1}, 0.1f, 1);
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 4.0f);
    WKAnimate* animate = WKAnimate::create(animation);
    const std::vector<float> want = {0.0f, 0.25f, 0.75f};
    ASSERT_EQ(animate->getSplitTimes().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(animate->getSplitTimes()[i], want[i], 1e-6);
    }
    EXPECT_NEAR(animate->getDuration(), 0.4f, 1e-6);

    WKActionManager* manager = new WKActionManager();
    manager->addAction(animate, sprite, false);
    manager->update(0.05f);  // the first step only starts the clock
    EXPECT_EQ(shown(), 0);
    struct Tick {
        float elapsed;
        int frame;
    };
    const Tick ticks[] = {{0.05f, 0}, {0.09f, 0}, {0.11f, 1}, {0.29f, 1}, {0.31f, 2}, {0.39f, 2}};
    float elapsed = 0.0f;
    for (const Tick& t : ticks) {
        manager->update(t.elapsed - elapsed);
        elapsed = t.elapsed;
        EXPECT_EQ(shown(), t.frame) << "at " << t.elapsed;
    }
    manager->update(0.05f);  // finished: left on the last frame
    EXPECT_EQ(shown(), 2);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(sprite), 0u);
    manager->release();
}

// With three loops, reaching the second loop starts again from the first frame.
TEST_F(Animation, LoopsStartOverFromTheFirstFrame) {
    WKAnimation* animation = animationOf({1, 1, 1, 1}, 0.1f, 3);
    WKAnimate* animate = WKAnimate::create(animation);
    EXPECT_NEAR(animate->getDuration(), 1.2f, 1e-6);
    animate->startWithTarget(sprite);
    animate->update(0.3f);  // 0.9 of loop 1
    EXPECT_EQ(shown(), 3);
    EXPECT_EQ(animate->getExecutedLoops(), 0u);
    animate->update(0.5f);  // 1.5: loop 2, half way
    EXPECT_EQ(animate->getExecutedLoops(), 1u);
    EXPECT_EQ(shown(), 2);
    animate->update(0.7f);  // 2.1: loop 3, first frame
    EXPECT_EQ(animate->getExecutedLoops(), 2u);
    EXPECT_EQ(shown(), 0);
    // Progress falling back within a loop shows nothing earlier.
    animate->update(0.68f);
    EXPECT_EQ(shown(), 0);
    animate->update(1.0f);  // the end: every frame left, in turn, ending on the last
    EXPECT_EQ(shown(), 3);
}

// A frame longer than the rest of the loop: the last frames all show in the
// update that reaches the end.
TEST_F(Animation, TheEndShowsEveryFrameLeft) {
    WKAnimation* animation = animationOf({1, 1, 1}, 1.0f, 1);
    WKAnimate* animate = WKAnimate::create(animation);
    animate->startWithTarget(sprite);
    animate->update(0.1f);
    EXPECT_EQ(shown(), 0);
    animate->update(1.0f);
    EXPECT_EQ(shown(), 2);
    EXPECT_EQ(animate->getNextFrame(), 3u);
}

TEST_F(Animation, RestoresTheOriginalFrameWhenItFinishes) {
    WKAnimation* animation = animationOf({1, 1}, 0.1f, 1);
    animation->setRestoreOriginalFrame(true);

    WKActionManager* manager = new WKActionManager();
    manager->addAction(WKAnimate::create(animation), sprite, false);
    manager->update(0.0f);
    manager->update(0.15f);
    EXPECT_EQ(shown(), 1);
    manager->update(0.1f);  // finished: stop puts the start image back
    EXPECT_EQ(shown(), -1);
    EXPECT_TRUE(sprite->isFrameDisplayed(start));

    // Removed without a stop, the sprite stays on the current frame.
    WKAnimate* removed = WKAnimate::create(animation);
    manager->addAction(removed, sprite, false);
    manager->update(0.0f);
    manager->update(0.15f);
    EXPECT_EQ(shown(), 1);
    manager->removeAction(removed);
    EXPECT_EQ(shown(), 1);
    manager->release();

    // Without the flag, the sprite keeps the last frame.
    sprite->setDisplayFrame(start);
    WKAnimate* plain = WKAnimate::create(animationOf({1, 1}, 0.1f, 1));
    plain->startWithTarget(sprite);
    plain->update(1.0f);
    plain->stop();
    EXPECT_EQ(shown(), 1);
}

TEST_F(Animation, ReverseAndCopiesPlayTheSameFrames) {
    WKAnimation* animation = animationOf({1, 2, 3}, 0.5f, 2);
    animation->setRestoreOriginalFrame(true);
    WKAnimate* animate = WKAnimate::create(animation);
    WKAnimate* reversed = static_cast<WKAnimate*>(animate->reverse());
    ASSERT_NE(reversed, nullptr);
    WKAnimation* r = reversed->getAnimation();
    ASSERT_EQ(r->getFrames()->count(), 3u);
    EXPECT_EQ(r->getLoops(), 2u);
    EXPECT_FLOAT_EQ(r->getDelayPerUnit(), 0.5f);
    EXPECT_TRUE(r->getRestoreOriginalFrame());
    EXPECT_FLOAT_EQ(r->getTotalDelayUnits(), 6.0f);
    for (unsigned int i = 0; i < 3; ++i) {
        WKAnimationFrame* f = static_cast<WKAnimationFrame*>(r->getFrames()->objectAtIndex(i));
        WKAnimationFrame* o = static_cast<WKAnimationFrame*>(animation->getFrames()->objectAtIndex(2 - i));
        EXPECT_NE(f, o);  // copies
        EXPECT_NE(f->getSpriteFrame(), o->getSpriteFrame());
        EXPECT_TRUE(f->getSpriteFrame()->getRect().equals(o->getSpriteFrame()->getRect()));
        EXPECT_FLOAT_EQ(f->getDelayUnits(), o->getDelayUnits());
    }
    reversed->startWithTarget(sprite);
    reversed->update(0.0f);
    EXPECT_EQ(shown(), 2);

    // A copy of the action plays a copy of the animation sharing its frames.
    WKAnimate* copy = static_cast<WKAnimate*>(animate->copy());
    ASSERT_NE(copy->getAnimation(), animation);
    EXPECT_EQ(copy->getAnimation()->getFrames()->objectAtIndex(1), animation->getFrames()->objectAtIndex(1));
    EXPECT_EQ(copy->getAnimation()->getLoops(), 2u);
    EXPECT_TRUE(copy->getAnimation()->getRestoreOriginalFrame());
    EXPECT_EQ(copy->getSplitTimes(), animate->getSplitTimes());
    EXPECT_FLOAT_EQ(copy->getDuration(), animate->getDuration());
    copy->release();

    // A frame copy copies its user info too.
    WKDictionary* info = WKDictionary::create();
    info->setObject(WKString::create("x"), "k");
    WKAnimationFrame* withInfo = WKAnimationFrame::createWithSpriteFrame(frames[0], 2.0f, info);
    WKAnimationFrame* infoCopy = static_cast<WKAnimationFrame*>(withInfo->copy());
    ASSERT_NE(infoCopy->getUserInfo(), nullptr);
    EXPECT_NE(infoCopy->getUserInfo(), info);
    EXPECT_EQ(infoCopy->getUserInfo()->count(), 1u);
    EXPECT_FLOAT_EQ(infoCopy->getDelayUnits(), 2.0f);
    infoCopy->release();
}

// Degenerate animations end without showing anything and without a crash.
TEST_F(Animation, DegenerateAnimationsShowNothing) {
    // Delay per unit 0: every split is 0 / 0, no comparison succeeds.
    WKAnimate* zero = WKAnimate::create(animationOf({1, 1}, 0.0f, 1));
    EXPECT_EQ(zero->getDuration(), FLT_EPSILON);
    EXPECT_TRUE(std::isnan(zero->getSplitTimes()[0]));
    zero->startWithTarget(sprite);
    zero->update(0.5f);
    zero->update(1.0f);
    EXPECT_EQ(shown(), -1);

    // No frames at all.
    WKAnimate* empty = WKAnimate::create(WKAnimation::create());
    ASSERT_NE(empty, nullptr);
    empty->startWithTarget(sprite);
    empty->update(1.0f);
    EXPECT_EQ(shown(), -1);

    EXPECT_EQ(WKAnimate::create(nullptr), nullptr);

    // Frames appended after the action was made have no split time: never shown.
    WKAnimation* growing = animationOf({1}, 0.1f, 1);
    WKAnimate* early = WKAnimate::create(growing);
    growing->addSpriteFrame(frames[5]);
    growing->addSpriteFrame(nullptr);  // ignored
    EXPECT_EQ(growing->getFrames()->count(), 2u);
    early->startWithTarget(sprite);
    early->update(1.0f);
    EXPECT_EQ(shown(), 0);

    // A node that is not a sprite is left alone.
    WKNode* node = WKNode::create();
    WKAnimate* onNode = WKAnimate::create(animationOf({1}, 0.1f, 1));
    onNode->startWithTarget(node);
    onNode->update(1.0f);
    onNode->stop();

    // A null array counts as empty.
    WKAnimation* none = WKAnimation::createWithAnimationFrames(nullptr, 0.1f, 1);
    EXPECT_EQ(none->getFrames()->count(), 0u);
}

// The jewels' way: an animation inside a repeat-forever keeps cycling.
TEST_F(Animation, RepeatsForeverInsideARepeat) {
    WKActionManager* manager = new WKActionManager();
    manager->addAction(WKRepeatForever::create(WKAnimate::create(animationOf({1, 1}, 0.1f, 1))), sprite, false);
    manager->update(0.0f);
    // Frame changes seen over 1.5 s of 0.03 s frames: 0, 1, 0, 1, ...
    std::vector<int> changes = {shown()};
    for (int i = 0; i < 50; ++i) {
        manager->update(0.03f);
        if (shown() != changes.back()) {
            changes.push_back(shown());
        }
    }
    ASSERT_GE(changes.size(), 12u);
    for (size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i], static_cast<int>(i % 2)) << i;
    }
    manager->release();
}

TEST_F(Animation, CacheStoresAnimationsByName) {
    WKAnimationCache* cache = WKAnimationCache::sharedAnimationCache();
    EXPECT_EQ(cache, WKAnimationCache::sharedAnimationCache());
    EXPECT_EQ(cache->animationByName("walk"), nullptr);
    WKAnimation* walk = animationOf({1, 1}, 0.1f, 1);
    WKAnimation* run = animationOf({1}, 0.05f, 1);
    cache->addAnimation(walk, "walk");
    cache->addAnimation(run, "run");
    cache->addAnimation(nullptr, "none");
    cache->addAnimation(walk, nullptr);
    EXPECT_EQ(cache->getAnimationCount(), 2u);
    EXPECT_EQ(cache->animationByName("walk"), walk);
    EXPECT_EQ(cache->animationByName("run"), run);
    EXPECT_EQ(cache->animationByName(nullptr), nullptr);
    const unsigned int held = walk->retainCount();
    cache->removeAnimationByName("walk");
    cache->removeAnimationByName("walk");
    cache->removeAnimationByName(nullptr);
    EXPECT_EQ(walk->retainCount(), held - 1);
    EXPECT_EQ(cache->animationByName("walk"), nullptr);
    cache->addAnimation(walk, "run");  // replaces
    EXPECT_EQ(cache->animationByName("run"), walk);

    WKAnimationCache::purgeSharedAnimationCache();
    WKAnimationCache* fresh = WKAnimationCache::sharedAnimationCache();
    EXPECT_EQ(fresh->getAnimationCount(), 0u);
    EXPECT_EQ(fresh->animationByName("run"), nullptr);
}
