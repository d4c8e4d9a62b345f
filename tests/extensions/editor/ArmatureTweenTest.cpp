/*
 * Follows key-frame tweening from movement data to the values a bone ends up with. Each test
 * describes an armature with ArmatureBuilder, and make() registers it, creates it and attaches an
 * event recorder. The test then either steps the armature by whole frames or calls the bone's
 * tween directly with a percent, and reads back the tween data, search state or recorded events.
 * The expected numbers rest on one movement frame per update of kFrame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "extensions/editor/Armature/WKArmature.h"
#include "extensions/editor/Armature/WKBone.h"
#include "extensions/editor/Armature/animation/WKArmatureAnimation.h"
#include "extensions/editor/Armature/animation/WKTween.h"
#include "extensions/editor/Armature/display/WKSkin.h"
#include "tests/extensions/editor/ArmatureBuilder.h"
#include "tests/extensions/editor/ArmatureEventRecorder.h"
#include "tests/extensions/editor/ArmatureTestEnv.h"

using namespace wick;
using namespace wick::extension;
using armtest::ArmatureBuilder;

namespace {

// Moves a movement on by one frame, so five updates bring a ten-frame pass to its middle.
const float kFrame = 1.0f / 60.0f;
using Events = std::vector<std::string>;

// Holds the recorder for the armature made last. There is one slot, so a test that calls make() in
// a loop has to release the recorder at the end of each pass.
class ArmatureTween : public ArmatureTestEnv {
protected:
    void TearDown() override {
        // Dropped before the base class purges the data and takes down the director. The macro
        // skips a null pointer, so a test that has already released its recorder gets through here
        // too.
        WK_SAFE_RELEASE_NULL(m_recorder);
        ArmatureTestEnv::TearDown();
    }

    WKArmature* make(ArmatureBuilder& builder) {
        builder.registerWith(manager());
        WKArmature* armature = WKArmature::create(builder.armature()->name.c_str());
        // A function that returns a value cannot use ASSERT_NE, so this only records the failure.
        // Callers have to check for null again before using the result.
        EXPECT_NE(armature, nullptr);
        if (armature) {
            m_recorder = new ArmatureEventRecorder();
            m_recorder->listenTo(armature);
        }
        return armature;
    }

    // The frame events a direct search queued, delivered by an update that
    // moves nothing.
    Events deliver(WKArmature* armature) {
        // Nothing resumes the player afterwards, so deliver() belongs at the end of a check.
        armature->getAnimation()->pause();
        armature->update(0.0f);
        return m_recorder->take();
    }

    ArmatureEventRecorder* m_recorder = nullptr;
};

}  // namespace

// A track with key frames at 0, 10 and 20 (21 frames): where a percent
// lands, with which progress, and which events it reports on the way.
TEST_F(ArmatureTween, KeyFrameSearch) {
    // Input and expected outcome of one search. The percent is taken of 20 frames, the last key
    // frame's number, and not of the 21 the movement lasts: 0.25 lands on frame 5, halfway through
    // the pair 0 to 10. An event text ends with the key frame's own number and the position that
    // was reached.
    struct Case {
        float percent;
        int pairEasing;
        int start;
        int span;
        // Progress within the pair after easing: frame 5 of 10 gives 0.5, and easing 4 squares
        // that to 0.25. Landing exactly on frame 10 already starts the next pair, hence 0.
        float progress;
        Events events;
    };
    const Case cases[] = {
        {0.5f, 0, 10, 10, 0.0f, {"frame bone e0 0 10", "frame bone e10 10 10"}},
        {0.25f, 0, 0, 10, 0.5f, {"frame bone e0 0 5"}},
        {0.25f, 4, 0, 10, 0.25f, {"frame bone e0 0 5"}},
    };
    // Every case builds its own armature, because the tween remembers its current pair and queued
    // events from one search to the next.
    for (const Case& c : cases) {
        ArmatureBuilder builder("hero");
        builder.bone("bone", "");
        WKMovementData* m = builder.movement("m", 21, 0, 20, true);
        WKMovementBoneData* track = ArmatureBuilder::track(m, "bone");
        WKFrameData* first = ArmatureBuilder::frame(track, 0);
        first->strEvent = "e0";
        first->tweenEasing = c.pairEasing;
        ArmatureBuilder::frame(track, 10)->strEvent = "e10";
        ArmatureBuilder::frame(track, 20);
        WKArmature* armature = make(builder);
        ASSERT_NE(armature, nullptr);
        armature->getAnimation()->play("m");
        // Throws away whatever play() reported, so that only events from the direct search are
        // compared.
        m_recorder->take();

        WKTween* tween = armature->getBone("bone")->getTween();
        tween->gotoAndPlay(0);
        // This call does the search. The start and span read below are what it leaves in the
        // tween, so they have to be read after it.
        EXPECT_FLOAT_EQ(tween->updateFrameData(c.percent), c.progress) << c.percent;
        EXPECT_EQ(tween->getKeyFrameStart(), c.start) << c.percent;
        EXPECT_EQ(tween->getKeyFrameSpan(), c.span) << c.percent;
        EXPECT_EQ(deliver(armature), c.events) << c.percent;
        WK_SAFE_RELEASE_NULL(m_recorder);
    }
}

TEST_F(ArmatureTween, TheLastKeyFrameHoldsUntilThePositionWraps) {
    ArmatureBuilder builder("hero");
    builder.bone("bone", "");
    WKMovementData* m = builder.movement("m", 11, 0, 10, true);
    WKMovementBoneData* track = ArmatureBuilder::track(m, "bone");
    ArmatureBuilder::frame(track, 0, 0.0f);
    ArmatureBuilder::frame(track, 10, 100.0f);
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("m");
    WKTween* tween = armature->getBone("bone")->getTween();
    tween->gotoAndPlay(0);

    // Percent 1 lands on frame 10, the last key frame. No pair begins there, so the tween stays on
    // index 1 and marks itself as past the end.
    tween->updateFrameData(1.0f);
    EXPECT_TRUE(tween->isPastLastFrame());
    EXPECT_EQ(tween->getFromIndex(), 1);
    // Searched again at the end: the last frame is held.
    tween->updateFrameData(1.0f);
    EXPECT_TRUE(tween->isPastLastFrame());
    EXPECT_EQ(tween->getFromIndex(), 1);
    // A position before the held frame means that the track has wrapped. The search starts over
    // from the first pair, 0 to 10.
    tween->updateFrameData(0.5f);
    EXPECT_FALSE(tween->isPastLastFrame());
    EXPECT_EQ(tween->getFromIndex(), 0);
    EXPECT_EQ(tween->getKeyFrameStart(), 0);
}

// The pair's easing wins; easing 0 falls back to the movement's; 10000
// freezes the animated values until another pair starts.
TEST_F(ArmatureTween, PairEasings) {
    struct Case {
        int movementEasing;
        int pairEasing;
        float x;  // after 5 of 10 frames from 0 to 100
    };
    // At halfway, easing 4 gives 0.5^2 and so 25, and easing 5 gives 1 - 0.5^2 and so 75. In the
    // fourth case the movement's easing 7 would have given 12.5, which shows that the pair's own
    // easing was used.
    const Case cases[] = {{0, 0, 50.0f}, {4, 0, 25.0f}, {0, 4, 25.0f}, {7, 5, 75.0f}, {4, 10000, 0.0f}};
    for (const Case& c : cases) {
        ArmatureBuilder builder("hero");
        builder.bone("bone", "");
        WKMovementData* m = builder.movement("m", 11, 0, 10, false, c.movementEasing);
        WKMovementBoneData* track = ArmatureBuilder::track(m, "bone");
        // The frame that opens a pair carries the pair's easing.
        ArmatureBuilder::frame(track, 0, 0.0f)->tweenEasing = c.pairEasing;
        ArmatureBuilder::frame(track, 10, 100.0f);
        WKArmature* armature = make(builder);
        ASSERT_NE(armature, nullptr);
        armature->getAnimation()->play("m");
        for (int i = 0; i < 5; ++i) {
            armature->update(kFrame);
        }
        EXPECT_NEAR(armature->getBone("bone")->getTweenData()->x, c.x, 1e-3f)
            << c.movementEasing << " " << c.pairEasing;
        WK_SAFE_RELEASE_NULL(m_recorder);
    }
}

// With a delay of 0.25 a repeating track starts its first pass three
// quarters in, and the blend-in (eased out by a quarter sine) aims at that
// pose.
TEST_F(ArmatureTween, DelayedTrackBlendsToItsStartingPose) {
    ArmatureBuilder builder("hero");
    builder.bone("bone", "");
    // Gives the blend a known place to start from. The check below finds the bone at -40 without
    // any play() call.
    WKMovementData* idle = builder.movement("idle", 1, 0, 1, true);
    ArmatureBuilder::frame(ArmatureBuilder::track(idle, "bone"), 0, -40.0f);
    // Four frames of blend-in, then 20 frames for each pass.
    WKMovementData* m = builder.movement("m", 21, 4, 20, true);
    WKMovementBoneData* track = ArmatureBuilder::track(m, "bone", 0.25f);
    ArmatureBuilder::frame(track, 0, 0.0f);
    ArmatureBuilder::frame(track, 20, 100.0f);
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    WKBone* bone = armature->getBone("bone");
    EXPECT_FLOAT_EQ(bone->getTweenData()->x, -40.0f);

    armature->getAnimation()->play("m");
    armature->update(kFrame);
    armature->update(kFrame);
    // Half of the blend-in: sin(pi / 4) of the way from -40 to 75.
    EXPECT_NEAR(bone->getTween()->getCurrentPercent(), 0.70710678f, 1e-6f);
    // The target is (1 - 0.25) * 100 = 75, which is 115 away from -40. Two of the four blend
    // frames are done, so x is about 41.3.
    EXPECT_NEAR(bone->getTweenData()->x, -40.0f + 0.70710678f * 115.0f, 1e-3f);
    armature->update(kFrame);
    armature->update(kFrame);
    // The fourth update completes the blend, and the tween switches to its repeating phase at
    // exactly the pose it was aiming at.
    EXPECT_EQ(bone->getTween()->getLoop(), LOOP_REPEAT);
    EXPECT_NEAR(bone->getTweenData()->x, 75.0f, 1e-3f);
    armature->update(kFrame);
    // One frame of 20 adds 100 / 20 = 5, so the pass continues from 75 and does not restart at 0.
    EXPECT_NEAR(bone->getTweenData()->x, 80.0f, 1e-3f);
}

// Frame numbers out of order (as a file may hold them) cannot keep the
// search going: each update reports at most one lap of events.
TEST_F(ArmatureTween, FrameNumbersOutOfOrderEndTheSearch) {
    ArmatureBuilder builder("hero");
    builder.bone("bone", "");
    WKMovementData* m = builder.movement("m", 11, 0, 10, true);
    WKMovementBoneData* track = ArmatureBuilder::track(m, "bone");
    // Nine key frames, each with an event, so one lap can report nine at most. The list holds a
    // negative number, steps backwards, a repeated 7 that makes a pair of length 0, and both ends
    // of the int range.
    for (int id : {-3, 10, 0, 5, 7, 7, 2147483647, -2147483647 - 1, 12}) {
        ArmatureBuilder::frame(track, id, static_cast<float>(id))->strEvent = "e";
    }
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("m");
    // The steps run from a third of a frame to 60 frames. A step of 0.5 covers 30 frames, three
    // passes of this movement, and must still report no more than one lap.
    for (float dt : {kFrame, 3 * kFrame, 0.5f, kFrame / 3, 1.0f}) {
        for (int i = 0; i < 20; ++i) {
            armature->update(dt);
            EXPECT_LE(m_recorder->take().size(), 9u);
            // A pair of length 0 is where a progress of 0 / 0 could arise, and NaN would then
            // spread into x.
            EXPECT_FALSE(std::isnan(armature->getBone("bone")->getTweenData()->x));
        }
    }
}

// A custom easing with four parameters (as an export may carry) runs
// linearly; an elastic key frame with a period of 0 eases without NaN.
TEST_F(ArmatureTween, EasingParametersFromFiles) {
    struct Case {
        int easing;
        std::vector<float> params;
    };
    // The first case has too few values for a custom curve. The others give elastic types a period
    // of 0 or below, for which a default has to stand in.
    const Case cases[] = {{-1, {0.1f, 0.2f, 0.3f, 0.4f}}, {22, {0.0f}}, {23, {0.0f}}, {24, {0.0f}}, {23, {-1.0f}}};
    for (const Case& c : cases) {
        ArmatureBuilder builder("hero");
        builder.bone("bone", "");
        WKMovementData* m = builder.movement("m", 11, 0, 10, false);
        WKMovementBoneData* track = ArmatureBuilder::track(m, "bone");
        WKFrameData* first = ArmatureBuilder::frame(track, 0, 0.0f);
        first->tweenEasing = c.easing;
        first->setEasingParams(c.params.data(), static_cast<int>(c.params.size()));
        ArmatureBuilder::frame(track, 10, 100.0f);
        WKArmature* armature = make(builder);
        ASSERT_NE(armature, nullptr);
        armature->getAnimation()->play("m");
        for (int i = 1; i <= 10; ++i) {
            armature->update(kFrame);
            const float x = armature->getBone("bone")->getTweenData()->x;
            // Stricter than a check for NaN, since infinity fails as well. x may still leave the
            // range 0 to 100, because elastic curves overshoot.
            ASSERT_TRUE(std::isfinite(x)) << c.easing << " at " << i;
            if (c.easing == -1) {
                // Linear motion covers 100 in ten frames, so update i must show 10 * i.
                EXPECT_NEAR(x, 10.0f * i, 1e-3f) << i;
            }
        }
        WK_SAFE_RELEASE_NULL(m_recorder);
    }
}

// A fade through easings that overshoot stays within a byte: the skin is
// fully opaque where the curve passes 1 (before the last frame), never
// wrapped to transparent.
TEST_F(ArmatureTween, ColourOvershootIsClamped) {
    // Has to come before the armature is made: the bone's display names dot.png, and the test
    // needs a real skin to read the opacity from.
    loadSheet("sheets/fade", editorfixtures::SpriteSheetWriter({{"dot.png", 2, 2, 0xFFFFFFFFu}}));
    // Both curves pass 1 on the way. Easing 26 reaches 1.0877 at halfway, which turns 255 into
    // 277; kept in a byte without a clamp, that would wrap to 21, almost transparent.
    for (int easing : {23, 26}) {
        ArmatureBuilder builder("hero");
        builder.bone("bone", "", {{0, "dot.png"}});
        WKMovementData* m = builder.movement("fade", 21, 0, 20, false);
        WKMovementBoneData* track = ArmatureBuilder::track(m, "bone");
        WKFrameData* first = ArmatureBuilder::frame(track, 0);
        first->isUseColorInfo = true;
        first->a = 0;
        first->r = 0;
        first->tweenEasing = easing;
        WKFrameData* last = ArmatureBuilder::frame(track, 20);
        last->isUseColorInfo = true;
        WKArmature* armature = make(builder);
        ASSERT_NE(armature, nullptr);
        armature->getAnimation()->play("fade");
        WKBone* bone = armature->getBone("bone");
        auto* skin = dynamic_cast<WKSkin*>(bone->getDisplayRenderNode());
        ASSERT_NE(skin, nullptr);
        bool overshot = false;
        int previous = 0;
        for (int i = 1; i <= 20; ++i) {
            armature->update(kFrame);
            const int a = bone->getTweenData()->a;
            EXPECT_GE(a, 0) << easing << " at " << i;
            EXPECT_LE(a, 255) << easing << " at " << i;
            // The skin has to show the same clamped value as the tween data, so a wrap on the way
            // to the node is caught as well.
            EXPECT_EQ(skin->getOpacity(), a) << easing << " at " << i;
            // The slack of 40 leaves room for the elastic curve's own swing, such as 255 at time
            // 0.2 down to about 232 at 0.25. A wrapped value would drop by far more.
            EXPECT_GE(a + 40, previous) << easing << " at " << i;  // no jump back towards 0
            // Update 20 is left out because the last key frame is opaque anyway and would prove
            // nothing about the curve.
            overshot = overshot || (a == 255 && i < 20);
            previous = a;
        }
        // Guards the test itself: if the curve never reached the limit early, the range checks
        // above would pass without any clamping.
        EXPECT_TRUE(overshot) << easing;
        WK_SAFE_RELEASE_NULL(m_recorder);
    }
}
