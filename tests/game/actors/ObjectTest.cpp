/*
 * Checks how an actor turns its entry in animations.plist into animations, plays them on its
 * sprite and reports their end. SetUp writes a table, a sheet and a loose image to a temporary
 * directory and fills the frame cache; makeActor then loads the table into an actor of the running
 * scene. From there a test either inspects the loaded frames through animation and frameNumbers,
 * or starts an animation, lets time pass with run and reads the actor's count of finished
 * animations. The file lookups and the frame cache are shared by the whole process, so TearDown
 * empties them again.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/actions/WKActionManager.h"
#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKString.h"
#include "engine/files/WKFileUtils.h"
#include "engine/nodes/WKScene.h"
#include "engine/sprites/WKAnimation.h"
#include "engine/sprites/WKAnimationFrame.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteFrame.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureCache.h"
#include "game/actors/Object.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestImages.h"

namespace {

// An actor that counts its finished animations.
class CountingActor : public Object {
public:
    // The count rises once per call, and the node passed in must be the actor's own sprite.
    void onAnimationFinished(wick::WKNode* finishedSprite) override {
        ++finished;
        EXPECT_EQ(finishedSprite, sprite);
    }
    int finished = 0;
};

// Builds one animation's entry of the table. A null argument leaves its key out, which is how an
// entry without fps is made. The numbers come as text so that "nan", "inf" or a negative count can
// be written as they are.
std::string animationEntry(const char* name, const char* prefix, const char* numFrames, const char* startFrame,
                           const char* repeat, const char* fps) {
    std::string entry = std::string("<key>") + name + "</key><dict>";
    if (prefix) entry += std::string("<key>filePrefix</key><string>") + prefix + "</string>";
    if (numFrames) entry += std::string("<key>numFrames</key><integer>") + numFrames + "</integer>";
    if (startFrame) entry += std::string("<key>startFrame</key><integer>") + startFrame + "</integer>";
    if (repeat) entry += std::string("<key>repeat</key><integer>") + repeat + "</integer>";
    if (fps) entry += std::string("<key>fps</key><real>") + fps + "</real>";
    return entry + "</dict>";
}

// Entries of writeTable that must give no animation. A name here that the table lacks would pass
// for the wrong reason, so the two lists must stay in step.
const char* const kBadAnimations[] = {"Zero",     "Huge",     "Negative", "ZeroFps",   "NegativeFps",
                                      "NaNFps",   "InfFps",   "NoFps",    "NotADict",  "NoFrames",
                                      "BigRepeat"};

}  // namespace

// An actor table and frames of the test's own: "Hero0001.png" to
// "Hero0040.png" in the frame cache, each a different texel of one sheet, and
// "Whole0001.png" only as an image file.
class ObjectTest : public DirectorTestEnv {
protected:
    // The order matters: the table and images are on disk and their directory is on the search
    // path before a test makes an actor, which reads them by plain file name.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DirectorTestEnv::SetUp());
        std::vector<uint32_t> texels(64);
        for (size_t i = 0; i < texels.size(); ++i) {
            // The index is added to the third byte, which runs from 0x03 to 0x42. It never carries
            // into the next byte, so the 64 texels all differ.
            texels[i] = 0x010203FFu + static_cast<uint32_t>(i << 8);
        }
        wktest::writeFile(dir.file("sheet.png"), wktest::encodePNG(wktest::rgbaBytes(texels), 8, 8));
        // Six texels for an image 3 wide and 2 high. The unequal sides let a test tell width from
        // height.
        const uint32_t whole[6] = {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0xFFFFFFFFu, 0x000000FFu, 0x808080FFu};
        wktest::writeFile(dir.file("Whole0001.png"), wktest::encodePNG(wktest::rgbaBytes(whole), 3, 2));
        writeTable();
        wick::WKFileUtils::sharedFileUtils()->addSearchPath(dir.path().c_str());

        wick::WKTexture2D* sheet = wick::WKTextureCache::sharedTextureCache()->addImage(dir.file("sheet.png").c_str());
        ASSERT_NE(sheet, nullptr);
        wick::WKSpriteFrameCache* cache = wick::WKSpriteFrameCache::sharedSpriteFrameCache();
        for (int n = 1; n <= 40; ++n) {
            char name[32];
            // The number is padded to four digits: "Hero0009.png" has three zeros and
            // "Hero0010.png" two.
            std::snprintf(name, sizeof(name), n < 10 ? "Hero000%d.png" : "Hero00%d.png", n);
            // Frame n is the single texel in column n % 8 and row n / 8: frame 1 lies at (1, 0)
            // and frame 40 at (0, 5).
            cache->addSpriteFrame(wick::WKSpriteFrame::createWithTexture(
                                      sheet, wick::WKRect(static_cast<float>(n % 8), static_cast<float>(n / 8), 1, 1)),
                                  name);
        }

        scene = wick::WKScene::create();
        director->runWithScene(scene);
        // One frame passes before a test adds its actor, so the times a test counts begin in a
        // scene that is already running.
        frame();
    }
    // Undoes what SetUp put into shared objects, before the base takes down the director. A search
    // path or cached entry left behind would point the next test at this one's directory.
    void TearDown() override {
        wick::WKFileUtils::sharedFileUtils()->removeSearchPath(dir.path().c_str());
        wick::WKFileUtils::sharedFileUtils()->purgeCachedEntries();
        wick::WKSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
        DirectorTestEnv::TearDown();
    }

    // Each entry takes its prefix, number of frames, first frame, repeat and fps in that order.
    // The good ones come first, then those that differ from a good one in a single way.
    void writeTable() {
        std::string plist =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>Tester</key><dict>";
        plist += animationEntry("Ten", "Hero", "10", "1", "0", "10");
        plist += animationEntry("Thirty", "Hero", "30", "1", "2", "30");
        // Has a repeat of 3 but stops at frame 20, short of the last frame that a repeat pass
        // replays.
        plist += animationEntry("Twenty", "Hero", "20", "1", "3", "20");
        plist += animationEntry("Whole", "Whole", "1", "1", "0", "4");
        // Asks for frames 38 to 42, two more than the cache has.
        plist += animationEntry("Gaps", "Hero", "5", "38", "0", "5");
        plist += animationEntry("Zero", "Hero", "0", "1", "0", "10");
        plist += animationEntry("Huge", "Hero", "1001", "1", "0", "10");
        plist += animationEntry("Negative", "Hero", "-5", "1", "0", "10");
        plist += animationEntry("ZeroFps", "Hero", "3", "1", "0", "0");
        plist += animationEntry("NegativeFps", "Hero", "3", "1", "0", "-2");
        plist += animationEntry("NaNFps", "Hero", "3", "1", "0", "nan");
        plist += animationEntry("InfFps", "Hero", "3", "1", "0", "inf");
        plist += animationEntry("NoFps", "Hero", "3", "1", "0", nullptr);
        plist += "<key>NotADict</key><string>Walking</string>";
        plist += animationEntry("NoFrames", "Absent", "3", "1", "0", "10");
        // Two billion passes of seven frames would make 14 billion entries, so the loader has to
        // refuse the entry before it builds the list.
        plist += animationEntry("BigRepeat", "Hero", "30", "1", "2000000000", "10");
        // Five frames from 2147483645 would end at 2147483649, past the largest 32-bit integer,
        // 2147483647.
        plist += animationEntry("FarStart", "Hero", "5", "2147483645", "0", "10");
        // "Lonely" is in the table, but as a string where an actor needs a dictionary.
        plist += "</dict><key>Lonely</key><string>not an actor</string></dict></plist>\n";
        FILE* f = std::fopen(dir.file("animations.plist").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(plist.c_str(), f);
        std::fclose(f);
    }

    // A running actor of the "Tester" table with its sprite.
    CountingActor* makeActor(const char* actorName = "Tester") {
        // The order is init, then the table, then the sprite, and the scene last, so the actor is
        // complete when it enters.
        CountingActor* actor = new CountingActor();
        EXPECT_TRUE(actor->init());
        wick::WKString name(actorName);
        actor->loadAnimations(&name);
        actor->sprite = wick::WKSprite::createWithSpriteFrame(heroFrame(1));
        actor->addChild(actor->sprite);
        scene->addChild(actor);
        // Gives up the reference from new. The scene now holds the actor, so the returned pointer
        // is good while the actor stays its child; a test that removes it retains it first.
        actor->release();
        return actor;
    }

    // Asked of the sprite, this tells whether a new animation replaced the old one or was added to
    // it.
    unsigned runningActions(wick::WKNode* node) {
        return director->getActionManager()->numberOfRunningActionsInTarget(node);
    }

    // Must pad the number as SetUp does, or the lookup misses the cached frame.
    static wick::WKSpriteFrame* heroFrame(int n) {
        char name[32];
        std::snprintf(name, sizeof(name), n < 10 ? "Hero000%d.png" : "Hero00%d.png", n);
        return wick::WKSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    }

    // Null when the table has no such name. The actor must still have its table, which is gone
    // once it leaves the scene.
    static wick::WKAnimation* animation(Object* actor, const char* name) {
        return dynamic_cast<wick::WKAnimation*>(actor->animationTable->objectForKey(std::string(name)));
    }

    // The frame numbers an animation shows, by the cached frames they are.
    static std::vector<int> frameNumbers(wick::WKAnimation* anim) {
        // Frames are told apart by the pointer to the cached frame, not by name or texel. One that
        // matches none of the 40 is reported as -1.
        std::vector<int> numbers;
        wick::WKArray* frames = anim->getFrames();
        for (unsigned i = 0; i < frames->count(); ++i) {
            wick::WKSpriteFrame* shown = static_cast<wick::WKAnimationFrame*>(frames->objectAtIndex(i))->getSpriteFrame();
            int number = -1;
            for (int n = 1; n <= 40; ++n) {
                if (heroFrame(n) == shown) {
                    number = n;
                }
            }
            numbers.push_back(number);
        }
        return numbers;
    }

    // Advances the run in steps of 0.1 s.
    void run(double seconds) {
        // The small margin absorbs rounding: ten steps of 0.1 add up to just under 1.0, and
        // without it run(1.0) would take an eleventh step.
        for (double t = 0; t < seconds - 1e-9; t += 0.1) {
            frame(0.1);
        }
    }

    TempDir dir;
    wick::WKScene* scene = nullptr;
};

TEST_F(ObjectTest, InitMakesAnEmptyActionCache) {
    Object* actor = new Object();
    EXPECT_TRUE(actor->init());
    EXPECT_EQ(actor->sprite, nullptr);
    EXPECT_EQ(actor->animationTable, nullptr);
    ASSERT_NE(actor->animationActions, nullptr);
    EXPECT_EQ(actor->animationActions->count(), 0u);
    // This actor never enters a scene, so nothing else calls onExit. It is called by hand before
    // the last reference goes, since leaving is when an actor drops its action cache.
    actor->onExit();
    actor->release();
}

TEST_F(ObjectTest, TenFramesNamedWithThreeOrTwoZeros) {
    CountingActor* actor = makeActor();
    wick::WKAnimation* ten = animation(actor, "Ten");
    ASSERT_NE(ten, nullptr);
    // Ten frames cross from three zeros to two, so a wrong padding would lose either frame 10 or
    // the nine before it.
    EXPECT_EQ(frameNumbers(ten), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Ten frames at 10 per second last one second.
    EXPECT_FLOAT_EQ(actor->getAnimationDuration("Ten"), 1.0f);
}

TEST_F(ObjectTest, RepeatPassesReplayFramesSeventeenToTwentyThree) {
    CountingActor* actor = makeActor();
    std::vector<int> expected;
    // Frames 1 to 23 play once, frames 17 to 23 twice more for the repeat of 2, then 24 to 30: 23
    // + 14 + 7 = 44 entries.
    for (int n = 1; n <= 23; ++n) expected.push_back(n);
    for (int pass = 0; pass < 2; ++pass)
        for (int n = 17; n <= 23; ++n) expected.push_back(n);
    for (int n = 24; n <= 30; ++n) expected.push_back(n);
    ASSERT_NE(animation(actor, "Thirty"), nullptr);
    EXPECT_EQ(frameNumbers(animation(actor, "Thirty")), expected);
    EXPECT_EQ(expected.size(), 44u);
    ASSERT_NE(animation(actor, "Twenty"), nullptr);
    // The repeat of 3 adds nothing to an animation of 20 frames.
    EXPECT_EQ(animation(actor, "Twenty")->getFrames()->count(), 20u);
}

TEST_F(ObjectTest, UnknownNameHasNoDuration) {
    CountingActor* actor = makeActor();
    // A duration of -1 means that there is no such animation; callers must not take it for a time.
    EXPECT_FLOAT_EQ(actor->getAnimationDuration("Running"), -1.0f);
}

TEST_F(ObjectTest, FrameOutsideTheCacheIsTheWholeImage) {
    CountingActor* actor = makeActor();
    wick::WKAnimation* whole = animation(actor, "Whole");
    ASSERT_NE(whole, nullptr);
    // No cached frame starts with "Whole", so this one comes from the image file and its rectangle
    // covers the full 3 x 2 texels.
    ASSERT_EQ(whole->getFrames()->count(), 1u);
    wick::WKSpriteFrame* frame =
        static_cast<wick::WKAnimationFrame*>(whole->getFrames()->objectAtIndex(0))->getSpriteFrame();
    ASSERT_NE(frame->getTexture(), nullptr);
    EXPECT_EQ(frame->getRect().size.width, 3.0f);
    EXPECT_EQ(frame->getRect().size.height, 2.0f);
    EXPECT_EQ(frame->getRect().origin.x, 0.0f);
}

TEST_F(ObjectTest, MissingFramesAreLeftOut) {
    CountingActor* actor = makeActor();
    // Frames 38 to 42 of which only 38 to 40 exist.
    ASSERT_NE(animation(actor, "Gaps"), nullptr);
    // The missing frames 41 and 42 are skipped, and the animation is kept with the three that were
    // found.
    EXPECT_EQ(frameNumbers(animation(actor, "Gaps")), (std::vector<int>{38, 39, 40}));
}

TEST_F(ObjectTest, UnusableEntriesAreLeftOutAndDoNothing) {
    CountingActor* actor = makeActor();
    for (const char* name : kBadAnimations) {
        EXPECT_EQ(animation(actor, name), nullptr) << name;
        EXPECT_FLOAT_EQ(actor->getAnimationDuration(name), -1.0f) << name;
        // Running a name that gave no animation must start nothing, which the count after the loop
        // confirms for the whole list.
        actor->runAnimation(name);
    }
    EXPECT_EQ(runningActions(actor->sprite), 0u);
    // A start near the integer limit does not wrap around into a long range.
    EXPECT_EQ(animation(actor, "FarStart"), nullptr);
}

TEST_F(ObjectTest, MissingActorOrTableGivesNoAnimations) {
    CountingActor* lonely = makeActor("Lonely");
    // The table is there but empty, not null, so a lookup by name stays possible.
    EXPECT_EQ(lonely->animationTable->count(), 0u);
    CountingActor* absent = makeActor("Nobody");
    EXPECT_EQ(absent->animationTable->count(), 0u);
    absent->runAnimation("Ten");
    // Deleting the file is not enough: the file utilities remember entries, so these are purged
    // too before the next actor looks for the table.
    std::remove(dir.file("animations.plist").c_str());
    wick::WKFileUtils::sharedFileUtils()->purgeCachedEntries();
    CountingActor* noTable = makeActor();
    EXPECT_EQ(noTable->animationTable->count(), 0u);
    EXPECT_FLOAT_EQ(noTable->getAnimationDuration("Ten"), -1.0f);
}

TEST_F(ObjectTest, HookRunsOncePerCompletedAnimation) {
    CountingActor* actor = makeActor();
    actor->runAnimation("Ten");
    // The animation lasts one second: no call after 0.9 s, one after 1.2 s, and no more in the two
    // seconds that follow, because it does not loop.
    run(0.9);
    EXPECT_EQ(actor->finished, 0);
    run(0.3);
    EXPECT_EQ(actor->finished, 1);
    EXPECT_TRUE(actor->sprite->isFrameDisplayed(heroFrame(10)));
    run(2.0);
    EXPECT_EQ(actor->finished, 1);
    // The cached sequence plays again.
    actor->runAnimation("Ten");
    run(1.2);
    EXPECT_EQ(actor->finished, 2);
    // Two runs of one animation leave a single cached action, so the second run reused the first
    // one's.
    EXPECT_EQ(actor->animationActions->count(), 1u);
}

TEST_F(ObjectTest, RestartingPlaysFromTheFirstFrameWithoutAHook) {
    CountingActor* actor = makeActor();
    actor->runAnimation("Ten");
    run(0.6);
    EXPECT_FALSE(actor->sprite->isFrameDisplayed(heroFrame(1)));
    actor->runAnimation("Ten");
    // A step of 0.01 s is long enough to show the restarted first frame and too short to reach the
    // second, due at 0.1 s.
    frame(0.01);
    EXPECT_TRUE(actor->sprite->isFrameDisplayed(heroFrame(1)));
    // This is 1.31 s after the first start but 0.71 s after the second. A hook called by now would
    // come from the run that was cut off.
    run(0.7);
    EXPECT_EQ(actor->finished, 0);
    run(0.5);
    EXPECT_EQ(actor->finished, 1);
}

TEST_F(ObjectTest, StoppedAnimationCallsNoHook) {
    CountingActor* actor = makeActor();
    actor->runAnimation("Ten");
    run(0.5);
    actor->runAnimation("Twenty");
    // The first animation would have ended at 1.0 s in all, and 1.2 s have passed; the new one,
    // also one second long, is 0.7 s in.
    run(0.7);
    EXPECT_EQ(actor->finished, 0);
    EXPECT_EQ(runningActions(actor->sprite), 1u);
    run(0.5);
    EXPECT_EQ(actor->finished, 1);
    actor->runAnimation("Ten");
    // Stopped before any frame, the animation must not report an end in the 1.5 s that follow.
    actor->stopAnimationsOnNode(actor->sprite);
    run(1.5);
    EXPECT_EQ(actor->finished, 1);
}

TEST_F(ObjectTest, ExitedActorIgnoresLateCalls) {
    CountingActor* actor = makeActor();
    // Removal takes away the scene's reference. This one keeps the actor alive for the late calls
    // below and is given back at the end.
    actor->retain();
    actor->runAnimation("Ten");
    actor->removeFromParentWithCleanup(true);
    EXPECT_EQ(actor->animationTable, nullptr);
    EXPECT_EQ(actor->animationActions, nullptr);
    // With table and cache gone, a late call must do nothing and the duration reads as for an
    // unknown name.
    actor->runAnimation("Ten");
    EXPECT_FLOAT_EQ(actor->getAnimationDuration("Ten"), -1.0f);
    EXPECT_EQ(runningActions(actor->sprite), 0u);
    actor->release();
}
