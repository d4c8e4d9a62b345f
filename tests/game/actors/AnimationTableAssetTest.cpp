/*
 * Loads each listed actor's animations from the game's own table and sheets, and compares them
 * with the rows they came from. For each actor the sheet goes into the frame cache, loadAnimations
 * fills the actor's animationTable, and expectedFrames works out from the same row how many frames
 * each animation must have. It is compiled only when the resource directory is defined.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKString.h"
#include "engine/files/WKFileUtils.h"
#include "engine/sprites/WKAnimation.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "game/actors/Object.h"
#include "tests/support/DirectorTestEnv.h"

// The game's own animation table and sprite sheets: every actor's
// animations load whole, every frame taken from its sheet.
#ifdef TUMBLEWICK_RESOURCE_DIR

namespace {

// The actor name is the key into the table; several actors may share one sheet, as the three that
// use EnemyObjects.plist do.
struct ActorAnimations {
    const char* actor;
    const char* sheet;
    std::vector<const char*> animations;
};

// The frames a table entry names: the range, with frames 17 to 23 again per
// repeat pass once the range reaches 24.
int expectedFrames(wick::WKDictionary* entry) {
    int start = entry->valueForKey("startFrame")->intValue();
    int count = entry->valueForKey("numFrames")->intValue();
    int repeat = entry->valueForKey("repeat")->intValue();
    int frames = 0;
    // Start 17, count 10, repeat 1: frames 17 to 23 are 7, at 24 the pass goes back for 7 more,
    // then 24 to 26 add 3, so 17 in all. A range that ends before 24 ignores the repeat.
    for (int n = start; n < start + count; ++n) {
        if (repeat > 0 && n == 24) {
            --repeat;
            // Falls through to the count below, so 17 itself is counted in this same round.
            n = 17;
        }
        ++frames;
    }
    return frames;
}

}  // namespace

class AnimationTableAssetTest : public DirectorTestEnv {
protected:
    void SetUp() override {
        // Stops here when the base set-up failed, before the file utilities are used.
        ASSERT_NO_FATAL_FAILURE(DirectorTestEnv::SetUp());
        wick::WKFileUtils::sharedFileUtils()->addSearchPath(TUMBLEWICK_RESOURCE_DIR);
    }
    void TearDown() override {
        // The path, cached entries and frames are removed before the base tear-down, so later
        // tests do not find this directory or its frames.
        wick::WKFileUtils::sharedFileUtils()->removeSearchPath(TUMBLEWICK_RESOURCE_DIR);
        wick::WKFileUtils::sharedFileUtils()->purgeCachedEntries();
        wick::WKSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
        DirectorTestEnv::TearDown();
    }
};

TEST_F(AnimationTableAssetTest, EveryActorsAnimationsLoadWhole) {
    const ActorAnimations actors[] = {
        {"Hobbit", "Hobbit.plist", {"Walking", "Jumping", "landing", "Flying", "Firing", "Dying"}},
        {"Bug", "EnemyObjects.plist", {"Walking", "Dying"}},
        {"Worm", "EnemyObjects.plist", {"Walking", "Dying"}},
        {"Bubble", "EnemyObjects.plist", {"Walking", "Dying"}},
        {"Orc", "Orc.plist", {"Walking", "Dying"}},
    };
    std::string tablePath = wick::WKFileUtils::sharedFileUtils()->fullPathForFilename("animations.plist");
    wick::WKDictionary* table = wick::WKDictionary::createWithContentsOfFile(tablePath.c_str());
    ASSERT_NE(table, nullptr);
    for (const ActorAnimations& entry : actors) {
        // Must come before loadAnimations, which takes its frames from the loaded sheets.
        wick::WKSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(entry.sheet);
        Object* actor = new Object();
        actor->init();
        wick::WKString name(entry.actor);
        actor->loadAnimations(&name);
        wick::WKDictionary* rows = dynamic_cast<wick::WKDictionary*>(table->objectForKey(std::string(entry.actor)));
        ASSERT_NE(rows, nullptr) << entry.actor;
        for (const char* animationName : entry.animations) {
            wick::WKAnimation* animation =
                dynamic_cast<wick::WKAnimation*>(actor->animationTable->objectForKey(std::string(animationName)));
            ASSERT_NE(animation, nullptr) << entry.actor << " " << animationName;
            wick::WKDictionary* row = dynamic_cast<wick::WKDictionary*>(rows->objectForKey(std::string(animationName)));
            ASSERT_NE(row, nullptr);
            // Compared with the count from the row, so a frame missing from the sheet shows as a
            // shorter animation.
            EXPECT_EQ(static_cast<int>(animation->getFrames()->count()), expectedFrames(row))
                << entry.actor << " " << animationName;
            EXPECT_GT(actor->getAnimationDuration(animationName), 0.0f);
        }
        // Called by hand because the actor is never put into a running scene; release() then gives
        // up the reference from new.
        actor->onExit();
        actor->release();
    }
}

#endif
