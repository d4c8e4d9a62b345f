/*
 * Steps an armature's animation player through time and compares the events it reports, and the
 * poses it reaches, with hand-counted frames. A test fills a builder with bones and movements and
 * hands it to make, which registers the data, creates the armature and attaches an event recorder.
 * It then calls play and advances with update or run. Events raised by play itself wait in the
 * recorder, so a test that cares only about later ones takes them first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/base/WKInteger.h"
#include "engine/base/WKString.h"
#include "extensions/editor/Armature/WKArmature.h"
#include "extensions/editor/Armature/WKBone.h"
#include "extensions/editor/Armature/animation/WKArmatureAnimation.h"
#include "extensions/editor/Armature/animation/WKTween.h"
#include "tests/extensions/editor/ArmatureBuilder.h"
#include "tests/extensions/editor/ArmatureEventRecorder.h"
#include "tests/extensions/editor/ArmatureTestEnv.h"
#include "tests/support/LogCapture.h"

using namespace wick;
using namespace wick::extension;
using armtest::ArmatureBuilder;

namespace {

// At a speed scale of 1, an update by this amount advances the player by one frame.
const float kFrame = 1.0f / 60.0f;

using Events = std::vector<std::string>;

class ArmaturePlayer : public ArmatureTestEnv {
protected:
    void TearDown() override {
        // The recorder may already be null here, as after PhasesAndTheirEvents, which releases it
        // at the end of each case.
        WK_SAFE_RELEASE_NULL(m_recorder);
        ArmatureTestEnv::TearDown();
    }

    // "body" with a two-frame track in every movement made through here.
    WKMovementData* movement(ArmatureBuilder& builder, const std::string& name, int duration, int durationTo,
                             int durationTween, bool loop, float scale = 1.0f) {
        WKMovementData* m = builder.movement(name, duration, durationTo, durationTween, loop, 0, scale);
        WKMovementBoneData* track = ArmatureBuilder::track(m, "body");
        ArmatureBuilder::frame(track, 0, 0.0f);
        // A duration of 10 puts the second key at frame 9. With a duration of 1 or 0 both keys
        // land on frame 0, so the index never turns negative.
        ArmatureBuilder::frame(track, duration > 1 ? duration - 1 : 0, 10.0f);
        return m;
    }

    // Registration comes first because create finds the skeleton by name. A failed create is
    // reported and returned as null, so callers assert on the result before using it.
    WKArmature* make(ArmatureBuilder& builder) {
        builder.registerWith(manager());
        WKArmature* armature = WKArmature::create(builder.armature()->name.c_str());
        EXPECT_NE(armature, nullptr);
        if (armature) {
            // The old pointer is overwritten, so a test that calls make more than once releases
            // m_recorder between the calls.
            m_recorder = new ArmatureEventRecorder();
            m_recorder->listenTo(armature);
        }
        return armature;
    }

    // n updates of one frame each; the events they delivered, each marked
    // with the number of its update.
    Events run(WKArmature* armature, int n, float dt = kFrame) {
        Events marked;
        for (int i = 1; i <= n; ++i) {
            armature->update(dt);
            // The recorder is emptied after each update, which ties an event to the step that
            // raised it. Whatever was pending before the first update would be marked 1.
            for (const std::string& e : m_recorder->take()) {
                marked.push_back(std::to_string(i) + ": " + e);
            }
        }
        return marked;
    }

    ArmatureEventRecorder* m_recorder = nullptr;
};

}  // namespace

TEST_F(ArmaturePlayer, MovementValuesFillTheDefaults) {
    ArmatureBuilder builder("hero");
    builder.bone("body", "");
    movement(builder, "walk", 30, 10, 0, true);
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    WKArmatureAnimation* player = armature->getAnimation();

    // Each -1 falls back to the movement's own value: 10 frames of blend-in, and a loop flag that
    // is set. The movement's durationTween is 0, which in turn falls back to its full length of
    // 30.
    player->play("walk", -1, -1, -1, 10000);
    EXPECT_EQ(player->getNextFrameIndex(), 10);
    EXPECT_EQ(player->getDurationTween(), 30);
    EXPECT_EQ(player->getLoop(), LOOP_REPEAT_BLEND);
    EXPECT_EQ(player->getRawDuration(), 30);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_FALSE(player->isComplete());
    EXPECT_EQ(player->getCurrentMovementID(), "walk");

    // An unknown name changes nothing.
    player->play("fly");
    EXPECT_EQ(player->getCurrentMovementID(), "walk");
    EXPECT_EQ(player->getLoop(), LOOP_REPEAT_BLEND);
}

// Blend-in of durationTo frames, then passes of durationTween frames; the
// events arrive at the update that ends each phase.
TEST_F(ArmaturePlayer, PhasesAndTheirEvents) {
    struct Case {
        int durationTo;
        bool loop;
        int updates;
        Events expected;
    };
    // With a blend-in of 4, the start comes at update 4 and the pass of 10 ends at 14; a looping
    // movement ends its next pass at 24. The runs that do not loop go on past the end to show that
    // nothing more is reported.
    const Case cases[] = {
        {4, true, 24, {"4: start m", "14: loop m", "24: loop m"}},
        {4, false, 24, {"4: start m", "14: complete m"}},
        // Without a blend-in the first pass starts with the play.
        {0, true, 10, {"10: loop m"}},
        {0, false, 12, {"10: complete m"}},
    };
    for (const Case& c : cases) {
        ArmatureBuilder builder("hero");
        builder.bone("body", "");
        movement(builder, "m", 10, c.durationTo, 10, c.loop);
        WKArmature* armature = make(builder);
        ASSERT_NE(armature, nullptr);
        armature->getAnimation()->play("m");
        // Taken before run, since without a blend-in the start is raised inside play and would
        // otherwise be counted to update 1.
        const Events atPlay = m_recorder->take();
        EXPECT_EQ(atPlay, c.durationTo == 0 ? Events{"start m"} : Events{}) << c.durationTo << " " << c.loop;
        EXPECT_EQ(run(armature, c.updates), c.expected) << c.durationTo << " " << c.loop;
        EXPECT_EQ(armature->getAnimation()->isComplete(), !c.loop);
        // The next case attaches a new recorder, so this one has to go first.
        WK_SAFE_RELEASE_NULL(m_recorder);
    }
}

TEST_F(ArmaturePlayer, ClockSteps) {
    ArmatureBuilder builder("hero");
    builder.bone("body", "");
    // A length of 100 keeps the 60 frames of a one-second step inside the first pass.
    movement(builder, "m", 100, 0, 100, true);
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    WKArmatureAnimation* player = armature->getAnimation();
    player->play("m");

    armature->update(1.5f);  // a stall: dropped whole
    EXPECT_FLOAT_EQ(player->getCurrentFrame(), 0.0f);
    // The limit itself is accepted: 1.0 s at 60 frames a second moves the player to frame 60.
    armature->update(1.0f);  // one second still counts
    EXPECT_FLOAT_EQ(player->getCurrentFrame(), 60.0f);

    // Playing again returns to frame 0, so one step at double speed reads 2 and not 62.
    player->play("m");
    player->setSpeedScale(2.0f);
    armature->update(kFrame);
    EXPECT_FLOAT_EQ(player->getCurrentFrame(), 2.0f);
    EXPECT_FLOAT_EQ(player->getProcessScale(), 2.0f);
}

TEST_F(ArmaturePlayer, AMovementWithoutDurationHoldsItsPose) {
    ArmatureBuilder builder("hero");
    builder.bone("body", "");
    WKMovementData* still = builder.movement("still", 0, 0, 0, true);
    ArmatureBuilder::frame(ArmatureBuilder::track(still, "body"), 0, 7.0f, 3.0f);
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("still");
    // The loop flag is set in the data, but a length of 0 overrides it.
    EXPECT_EQ(armature->getAnimation()->getLoop(), LOOP_SINGLE_FRAME);
    // Nothing was taken after play, so the empty list also shows that play reported no start.
    EXPECT_EQ(run(armature, 30), Events{});
    EXPECT_FLOAT_EQ(armature->getAnimation()->getCurrentFrame(), 0.0f);
    WKBone* body = armature->getBone("body");
    EXPECT_FLOAT_EQ(body->getTweenData()->x, 7.0f);
    EXPECT_FLOAT_EQ(body->getTweenData()->y, 3.0f);
}

TEST_F(ArmaturePlayer, AnOvershootPastAWholePassCompletesAtTheNextUpdate) {
    ArmatureBuilder builder("hero");
    builder.bone("body", "");
    movement(builder, "m", 10, 2, 3, false);
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    WKArmatureAnimation* player = armature->getAnimation();
    player->play("m");
    // Ten frames at once: the blend-in's overshoot (8 frames) exceeds the
    // pass of 3, so no start is reported and the movement is in its pass.
    armature->update(10 * kFrame);
    EXPECT_EQ(m_recorder->take(), Events{});
    // The loop type has already changed from blend-in to the single pass, although the time for
    // that pass is used up. Completion is left to the following update, however short it is.
    EXPECT_EQ(player->getLoop(), LOOP_ONCE);
    EXPECT_FALSE(player->isComplete());
    EXPECT_EQ(run(armature, 1), Events{"1: complete m"});
    EXPECT_TRUE(player->isComplete());
}

TEST_F(ArmaturePlayer, MovementLists) {
    ArmatureBuilder builder("hero");
    builder.bone("body", "");
    for (const char* name : {"a", "b", "c"}) {
        // Without a blend-in each entry lasts exactly 3 updates, so the changes fall on 3, 6, 9
        // and 12.
        movement(builder, name, 3, 0, 3, true);
    }
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    WKArmatureAnimation* player = armature->getAnimation();

    // Each entry once (whatever its own loop flag), in order, then again.
    player->playWithNames({"a", "b", "c"}, 0, true);
    // Only the first entry starts inside the call; the later ones start from update.
    EXPECT_EQ(m_recorder->take(), Events{"start a"});
    // An entry's completion and the start of the next come in the same update and in that order,
    // so no frame is lost between entries.
    EXPECT_EQ(run(armature, 12), (Events{"3: complete a", "3: start b", "6: complete b", "6: start c",
                                         "9: complete c", "9: start a", "12: complete a", "12: start b"}));

    // Without the loop the last one stays complete.
    player->playWithNames({"c", "a"}, 0, false);
    // Drop "start c", which would otherwise head the list of the first update.
    m_recorder->take();
    // Three updates more than the two entries need, to show that the list does not begin again.
    EXPECT_EQ(run(armature, 9), (Events{"3: complete c", "3: start a", "6: complete a"}));
    EXPECT_TRUE(player->isComplete());
    EXPECT_EQ(player->getCurrentMovementID(), "a");

    // By index, also from arrays: elements of other kinds are skipped.
    WKArray* indexes = WKArray::create();
    // Movements are numbered in the order they were added: a is 0, b is 1, c is 2. The text "a" is
    // passed over, which leaves c and then b.
    indexes->addObject(WKInteger::create(2));
    indexes->addObject(WKString::create("a"));
    indexes->addObject(WKInteger::create(1));
    player->playWithIndexArray(indexes, 0, false);
    EXPECT_EQ(m_recorder->take(), Events{"start c"});
    EXPECT_EQ(run(armature, 3), (Events{"3: complete c", "3: start b"}));

    WKArray* names = WKArray::create();
    // As an index this 0 would mean "a", but a list of names takes text only, so "b" is the first
    // entry to play.
    names->addObject(WKInteger::create(0));
    names->addObject(WKString::create("b"));
    player->playWithArray(names, 0, false);
    EXPECT_EQ(m_recorder->take(), Events{"start b"});

    // An empty list plays nothing.
    player->playWithNames({}, 0, true);
    // The call with no names leaves the earlier list running: "b" still completes after its 3
    // updates, and since it was the only entry nothing follows.
    EXPECT_EQ(run(armature, 6), Events{"3: complete b"});
}

TEST_F(ArmaturePlayer, IndexesOutsideTheMovementsAreRefused) {
    ArmatureBuilder builder("hero");
    builder.bone("body", "");
    movement(builder, "a", 3, 0, 3, true);
    movement(builder, "b", 3, 0, 3, true);
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    WKArmatureAnimation* player = armature->getAnimation();
    player->playWithIndex(1);
    EXPECT_EQ(player->getCurrentMovementID(), "b");
    m_recorder->take();

    // The capture begins after the valid play, so each line it holds belongs to one of the three
    // refused calls.
    LogCapture log;
    player->playWithIndex(2);
    player->playByIndex(-1);
    // One bad index refuses the list as a whole: 0 would be valid, yet "a" does not start.
    player->playWithIndexes({0, 5}, 0, true);
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(player->getCurrentMovementID(), "b");
    EXPECT_EQ(m_recorder->take(), Events{});
}

TEST_F(ArmaturePlayer, JumpsAndPauses) {
    ArmatureBuilder builder("hero");
    builder.bone("body", "");
    // The keys at 0, 5 and 10 give x as ten times the frame, so a pose can be checked by reading
    // the frame off it.
    WKMovementData* m = builder.movement("m", 11, 0, 10, true);
    WKMovementBoneData* track = ArmatureBuilder::track(m, "body");
    ArmatureBuilder::frame(track, 0, 0.0f)->strEvent = "first";
    ArmatureBuilder::frame(track, 5, 50.0f)->strEvent = "middle";
    ArmatureBuilder::frame(track, 10, 100.0f);
    WKMovementData* single = builder.movement("single", 1, 0, 1, true);
    ArmatureBuilder::frame(ArmatureBuilder::track(single, "body"), 0, 5.0f);
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    WKArmatureAnimation* player = armature->getAnimation();
    WKBone* body = armature->getBone("body");

    player->play("m");
    m_recorder->take();
    // Past the end: nothing.
    player->gotoAndPlay(11);
    EXPECT_FLOAT_EQ(player->getCurrentFrame(), 0.0f);

    // Paused at frame 8, the pose is frame 8's; passed events are not told.
    player->gotoAndPause(8);
    EXPECT_TRUE(player->isPause());
    // Frame 8 lies three fifths of the way from the key at 5 to the key at 10: 50 + 0.6 * 50 = 80.
    EXPECT_FLOAT_EQ(body->getTweenData()->x, 80.0f);
    EXPECT_EQ(m_recorder->take(), Events{});
    // While paused, updates move neither the pose nor the clock, so nothing is reported either.
    EXPECT_EQ(run(armature, 5), Events{});
    EXPECT_FLOAT_EQ(body->getTweenData()->x, 80.0f);

    // Back to the start, playing again.
    player->gotoAndPlay(0);
    EXPECT_FALSE(player->isPause());
    EXPECT_TRUE(player->isPlaying());
    EXPECT_FLOAT_EQ(body->getTweenData()->x, 0.0f);
    // Frame 0 carries "first", but a jump onto it does not report it.
    EXPECT_EQ(m_recorder->take(), Events{});
    run(armature, 3);
    EXPECT_FLOAT_EQ(body->getTweenData()->x, 30.0f);

    // A movement of one frame has no frame to divide by: it goes to its start.
    player->play("single");
    player->gotoAndPlay(0);
    // A division of 0 by 0 would give NaN, which this comparison does not accept as equal to 0.
    // The player and the bone's tween hold separate percentages, so both are checked.
    EXPECT_FLOAT_EQ(player->getCurrentPercent(), 0.0f);
    EXPECT_FLOAT_EQ(body->getTween()->getCurrentPercent(), 0.0f);
}

TEST_F(ArmaturePlayer, SpeedReachesEveryTween) {
    ArmatureBuilder builder("hero");
    builder.bone("body", "");
    builder.bone("arm", "body");
    WKMovementData* m = movement(builder, "slow", 10, 0, 10, true, 0.5f);
    // A track of its own for the second bone, so the speed has two tweens to reach.
    ArmatureBuilder::frame(ArmatureBuilder::track(m, "arm"), 0);
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    WKArmatureAnimation* player = armature->getAnimation();
    player->play("slow");
    EXPECT_FLOAT_EQ(armature->getBone("body")->getTween()->getProcessScale(), 0.5f);
    player->setSpeedScale(2.0f);
    // The player's scale is the product of the movement's 0.5 and the 2 set here. The tweens
    // already running receive the product at once, without another play.
    EXPECT_FLOAT_EQ(player->getProcessScale(), 1.0f);
    EXPECT_FLOAT_EQ(armature->getBone("body")->getTween()->getProcessScale(), 1.0f);
    EXPECT_FLOAT_EQ(armature->getBone("arm")->getTween()->getProcessScale(), 1.0f);
    // This getter returns the bare factor, without the movement's own scale.
    EXPECT_FLOAT_EQ(player->getAnimationScale(), 2.0f);
}

// Frame events come after the tween pass, in key-frame order, once per
// pass; movement events after them.
TEST_F(ArmaturePlayer, FrameEventsInOrderOncePerPass) {
    ArmatureBuilder builder("hero");
    builder.bone("body", "");
    WKMovementData* m = builder.movement("m", 11, 0, 10, true);
    WKMovementBoneData* track = ArmatureBuilder::track(m, "body");
    ArmatureBuilder::frame(track, 0)->strEvent = "a";
    ArmatureBuilder::frame(track, 5)->strEvent = "b";
    ArmatureBuilder::frame(track, 10);
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("m");
    // The two numbers are the key's own frame and the frame the player has reached. The key at 0
    // is told by play itself, before the start.
    EXPECT_EQ(m_recorder->take(), (Events{"frame body a 0 0", "start m"}));
    // The pass ends at update 10, but the key at 0 of the next pass is told only at update 11,
    // when the player stands on frame 1.
    EXPECT_EQ(run(armature, 11), (Events{"5: frame body b 5 5", "10: loop m", "11: frame body a 0 1"}));
    // Two key frames passed in one update are both told, in order.
    EXPECT_EQ(run(armature, 1, 9 * kFrame), (Events{"1: frame body b 5 10", "1: loop m"}));
}

// A callback set to null stops the queueing; no event reaches a callback
// that is not there.
TEST_F(ArmaturePlayer, EventsNeedTheirCallback) {
    ArmatureBuilder builder("hero");
    builder.bone("body", "");
    movement(builder, "m", 4, 0, 4, true);
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    // Removed before play, so that the start is covered as well. The 8 updates span two passes of
    // 4, each of which would otherwise report a loop.
    armature->getAnimation()->setMovementEventCallFunc(nullptr, nullptr);
    armature->getAnimation()->play("m");
    EXPECT_EQ(run(armature, 8), Events{});
}
