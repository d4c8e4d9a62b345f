/*
 * Checks the armature records and the transform helper by themselves, without building an
 * armature. The record tests cover default values, the difference between two key frames, copying
 * between record types and which object holds the reference to a stored record. The helper tests
 * turn a node into a matrix and back and undo a parent's transform, with expected numbers worked
 * out by hand. Records that have to be released in the middle of a test are made with new, while
 * the others live on the stack.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "extensions/editor/Armature/datas/WKAnimationData.h"
#include "extensions/editor/Armature/datas/WKArmatureData.h"
#include "extensions/editor/Armature/datas/WKArmatureDisplayData.h"
#include "extensions/editor/Armature/datas/WKBoneData.h"
#include "extensions/editor/Armature/datas/WKContourData.h"
#include "extensions/editor/Armature/datas/WKContourVertex2.h"
#include "extensions/editor/Armature/datas/WKFrameData.h"
#include "extensions/editor/Armature/datas/WKMovementBoneData.h"
#include "extensions/editor/Armature/datas/WKMovementData.h"
#include "extensions/editor/Armature/datas/WKParticleDisplayData.h"
#include "extensions/editor/Armature/datas/WKSpriteDisplayData.h"
#include "extensions/editor/Armature/datas/WKTextureData.h"
#include "extensions/editor/Armature/utils/WKTransformHelper.h"

using namespace wick;
using namespace wick::extension;

namespace {

// Kept as a double, so that the expected angles are more exact than the float fields they are
// compared with.
const double kPi = 3.14159265358979323846;

}  // namespace

TEST(ArmatureData, RecordsStartWithTheirDefaults) {
    WKFrameData frame;
    EXPECT_EQ(frame.x, 0.0f);
    EXPECT_EQ(frame.scaleX, 1.0f);
    EXPECT_EQ(frame.scaleY, 1.0f);
    EXPECT_FALSE(frame.isUseColorInfo);
    // Four channels at 255 each, added up to 1020 in one check.
    EXPECT_EQ(frame.a + frame.r + frame.g + frame.b, 4 * 255);
    EXPECT_EQ(frame.duration, 1);
    EXPECT_TRUE(frame.isTween);
    EXPECT_EQ(frame.blendFunc.src, 1u);
    EXPECT_EQ(frame.blendFunc.dst, 771u);
    // Without easing parameters the pointer is null and the count is 0; the two go together.
    EXPECT_EQ(frame.easingParams, nullptr);
    EXPECT_EQ(frame.easingParamNumber, 0);

    WKDisplayData plain;
    WKSpriteDisplayData sprite;
    WKArmatureDisplayData armature;
    WKParticleDisplayData particle;
    // A plain display record has a number of its own, apart from the three concrete kinds.
    EXPECT_EQ(plain.displayType, 3);
    EXPECT_EQ(sprite.displayType, 0);
    EXPECT_EQ(armature.displayType, 1);
    EXPECT_EQ(particle.displayType, 2);

    WKArmatureData armatureData;
    EXPECT_FLOAT_EQ(armatureData.dataVersion, 0.1f);
    WKMovementData movement;
    EXPECT_TRUE(movement.loop);
    EXPECT_EQ(movement.scale, 1.0f);
    WKMovementBoneData timeline;
    EXPECT_EQ(timeline.scale, 1.0f);
    EXPECT_EQ(timeline.duration, 0.0f);
    WKTextureData texture;
    // The pivot starts in the middle of the texture.
    EXPECT_EQ(texture.pivotX, 0.5f);
    EXPECT_EQ(texture.pivotY, 0.5f);
}

// The change is "to" minus "from", field by field, with extra handling for the skews. The angles
// are in radians, and every case uses a skewY opposite to skewX, so the two expected values mirror
// each other.
TEST(ArmatureData, SubtractMakesTheTweenChange) {
    struct Case {
        const char* what;
        float fromSkew, toSkew;
        // With the limit, a difference beyond half a turn goes the short way round: -3 - 3 = -6
        // lies below -pi, so 2 * pi is added and 0.283 remains. Without it, -6 stands.
        bool limit;
        // Counts whole turns, added to skewX and taken from skewY after the limit. One turn makes
        // 0.283 into 6.566; minus half a turn makes 1 into -2.142.
        float tweenRotate;
        double skewX, skewY;
    };
    const Case cases[] = {
        {"wrapped by the limit", 3.0f, -3.0f, true, 0, -6.0 + 2 * kPi, 6.0 - 2 * kPi},
        {"unlimited", 3.0f, -3.0f, false, 0, -6.0, 6.0},
        {"one whole turn after the limit", 3.0f, -3.0f, true, 1, -6.0 + 4 * kPi, 6.0 - 4 * kPi},
        {"half a turn back", 0.0f, 1.0f, false, -0.5f, 1.0 - kPi, -1.0 + kPi},
        {"within pi", 0.5f, 2.0f, true, 0, 1.5, -1.5},
    };
    for (const Case& c : cases) {
        WKBaseData from, to, change;
        from.skewX = c.fromSkew;
        from.skewY = -c.fromSkew;
        to.skewX = c.toSkew;
        to.skewY = -c.toSkew;
        // The turns are read from the target record, as "from" keeps its default and "change"
        // holds an unrelated 7.
        to.tweenRotate = c.tweenRotate;
        from.x = 1;
        to.x = 4;
        from.y = 2;
        to.y = -2;
        // Scales are subtracted as well: 3 - 1 = 2 for x and 1 - 0.5 = 0.5 for y, the other side
        // being the default of 1.
        to.scaleX = 3;
        from.scaleY = 0.5f;
        // Values set beforehand that subtract must leave alone, since neither is part of the
        // change.
        change.zOrder = 9;
        change.tweenRotate = 7;
        change.subtract(&from, &to, c.limit);
        EXPECT_NEAR(change.skewX, c.skewX, 1e-5) << c.what;
        EXPECT_NEAR(change.skewY, c.skewY, 1e-5) << c.what;
        EXPECT_EQ(change.x, 3.0f) << c.what;
        EXPECT_EQ(change.y, -4.0f) << c.what;
        EXPECT_EQ(change.scaleX, 2.0f) << c.what;
        EXPECT_EQ(change.scaleY, 0.5f) << c.what;
        EXPECT_EQ(change.zOrder, 9) << c.what;
        EXPECT_EQ(change.tweenRotate, 7.0f) << c.what;
    }
}

TEST(ArmatureData, SubtractColourOnlyWhenAnyRecordUsesIt) {
    WKBaseData from, to, change;
    change.subtract(&from, &to, false);
    EXPECT_FALSE(change.isUseColorInfo);
    EXPECT_EQ(change.a, 0);
    EXPECT_EQ(change.r, 0);
    EXPECT_EQ(change.g, 0);
    EXPECT_EQ(change.b, 0);

    // One record using colour is enough to have the channels subtracted; "to" leaves its flag
    // unset.
    from.isUseColorInfo = true;
    from.a = 100;
    from.r = 255;
    to.g = 10;
    to.b = INT_MIN;
    from.b = INT_MAX;
    change.subtract(&from, &to, false);
    EXPECT_TRUE(change.isUseColorInfo);
    // 255 - 100 = 155 for alpha, while green gives 10 - 255 = -245. A difference is signed and is
    // not held within 0 to 255.
    EXPECT_EQ(change.a, 155);
    EXPECT_EQ(change.r, 0);
    EXPECT_EQ(change.g, -245);
    // Colours from files may be any 32-bit value: the difference saturates.
    EXPECT_EQ(change.b, INT_MIN);

    // A record that uses colour keeps doing so against two that do not.
    WKBaseData plainFrom, plainTo;
    change.subtract(&plainFrom, &plainTo, false);
    // The flag in the receiving record counts as well, so subtract does not clear it once it is
    // set.
    EXPECT_TRUE(change.isUseColorInfo);
    EXPECT_EQ(change.a, 0);
}

TEST(ArmatureData, ColourKeepsLowBytes) {
    WKBaseData data;
    // Channels are cut to their low eight bits, not clamped: 263 becomes 7, where clamping would
    // give 255, and -1 becomes 255, where clamping would give 0.
    data.a = 256 + 7;
    data.r = -1;
    data.g = 128;
    data.b = 511;
    const wkColor4B colour = data.getColor();
    EXPECT_EQ(colour.a, 7);
    EXPECT_EQ(colour.r, 255);
    EXPECT_EQ(colour.g, 128);
    EXPECT_EQ(colour.b, 255);
    // The four values stand for red, green, blue and alpha in that order, so the 4 ends up in a.
    data.setColor(wkColor4B{1, 2, 3, 4});
    EXPECT_EQ(data.r, 1);
    EXPECT_EQ(data.g, 2);
    EXPECT_EQ(data.b, 3);
    EXPECT_EQ(data.a, 4);
}

// Copying takes over how a frame looks and eases, but not its place on the timeline or its event,
// movement and sound names. The easing array is duplicated, so each frame can free its own.
TEST(ArmatureData, FrameCopyOwnsItsEasingParameters) {
    WKFrameData* source = new WKFrameData();
    const float params[] = {0.25f, 0.5f, 0.75f};
    source->setEasingParams(params, 3);
    source->x = 5;
    source->duration = 4;
    source->displayIndex = 2;
    source->tweenEasing = -1;
    source->isTween = false;
    source->blendFunc = {770, 1};
    source->frameID = 30;
    source->strEvent = "hit";
    source->strMovement = "idle";
    source->strSound = "s";
    source->strSoundEffect = "e";

    WKFrameData* copy = new WKFrameData();
    copy->frameID = 3;
    copy->strEvent = "own";
    const float old[] = {9.0f};
    // Gives the target an array of one value first, so that the copy has to replace an existing
    // array with a longer one.
    copy->setEasingParams(old, 1);
    copy->copy(source);
    EXPECT_EQ(copy->x, 5.0f);
    EXPECT_EQ(copy->duration, 4);
    EXPECT_EQ(copy->displayIndex, 2);
    EXPECT_EQ(copy->tweenEasing, -1);
    EXPECT_FALSE(copy->isTween);
    EXPECT_EQ(copy->blendFunc.src, 770u);
    EXPECT_EQ(copy->blendFunc.dst, 1u);
    // The frame number and the event keep what the target had before, 3 and "own", not the
    // source's 30 and "hit".
    EXPECT_EQ(copy->frameID, 3);
    EXPECT_EQ(copy->strEvent, "own");
    EXPECT_TRUE(copy->strMovement.empty());
    EXPECT_TRUE(copy->strSound.empty());
    EXPECT_TRUE(copy->strSoundEffect.empty());
    ASSERT_EQ(copy->easingParamNumber, 3);
    // The check needs separate arrays: with a shared pointer, the reads after the release below
    // would touch freed memory.
    ASSERT_NE(copy->easingParams, source->easingParams);
    source->release();
    // The copy's parameters outlive the source (the sanitizer watches).
    EXPECT_EQ(copy->easingParams[0], 0.25f);
    EXPECT_EQ(copy->easingParams[2], 0.75f);

    // Copying a frame without parameters drops them; a plain record copies
    // only the base fields.
    WKFrameData none;
    copy->copy(&none);
    EXPECT_EQ(copy->easingParamNumber, 0);
    EXPECT_EQ(copy->easingParams, nullptr);
    WKBaseData base;
    base.y = 8;
    copy->duration = 6;
    copy->copy(&base);
    EXPECT_EQ(copy->y, 8.0f);
    // Duration belongs to the frame and not to the base record, so the 6 set just before stays,
    // while y is taken over.
    EXPECT_EQ(copy->duration, 6);
    copy->release();
}

// Name and type number are copied from any display record, the skin transform only when the source
// is a sprite record too.
TEST(ArmatureData, SpriteDisplayCopiesSkinOnlyFromSprites) {
    WKSpriteDisplayData sprite;
    sprite.skinData.x = 3;
    WKArmatureDisplayData armature;
    armature.displayName = "weapon";
    sprite.copy(&armature);
    EXPECT_EQ(sprite.displayName, "weapon");
    // The object is still a sprite record but now carries the armature's type number, so the
    // number alone does not tell the class after a copy.
    EXPECT_EQ(sprite.displayType, 1);
    EXPECT_EQ(sprite.skinData.x, 3.0f);

    WKSpriteDisplayData other;
    other.displayName = "arm.png";
    other.skinData.x = 7;
    other.skinData.a = 9;
    sprite.copy(&other);
    EXPECT_EQ(sprite.displayName, "arm.png");
    EXPECT_EQ(sprite.displayType, 0);
    EXPECT_EQ(sprite.skinData.x, 7.0f);
    EXPECT_EQ(sprite.skinData.a, 9);
}

TEST(ArmatureData, ContainersKeepTheirRecords) {
    WKAnimationData* animation = new WKAnimationData();
    WKMovementData* first = new WKMovementData();
    first->name = "run";
    WKMovementData* second = new WKMovementData();
    second->name = "run";
    animation->addMovement(first);
    animation->addMovement(second);
    first->release();
    second->release();
    // With two movements of one name the later one is found, while the name list keeps an entry
    // for both.
    EXPECT_EQ(animation->getMovement("run"), second);
    EXPECT_EQ(animation->movementNames, (std::vector<std::string>{"run", "run"}));
    EXPECT_EQ(animation->getMovement("jump"), nullptr);
    EXPECT_EQ(animation->getMovement(nullptr), nullptr);
    // The container held the last references, so first and second must not be used from here on.
    animation->release();

    WKMovementBoneData timeline;
    WKFrameData* frame = new WKFrameData();
    timeline.addFrameData(frame);
    frame->release();
    EXPECT_EQ(timeline.getFrameData(0), frame);
    EXPECT_EQ(timeline.getFrameData(1), nullptr);
    // An index on either side of the range answers null instead of reaching outside the list.
    EXPECT_EQ(timeline.getFrameData(-1), nullptr);
    // Calling init on a track in use empties its frame list, so frame must not be used afterwards.
    timeline.init();
    EXPECT_EQ(timeline.frameList.count(), 0u);

    WKArmatureData armature;
    WKBoneData* bone = new WKBoneData();
    bone->name = "arm";
    armature.addBoneData(bone);
    bone->release();
    EXPECT_EQ(armature.getBoneData("arm"), bone);
    EXPECT_EQ(armature.getBoneData("leg"), nullptr);

    WKContourData contour;
    const WKPoint point(1.5f, -2.0f);
    contour.addVertex(&point);
    ASSERT_EQ(contour.vertexList.count(), 1u);
    WKContourVertex2* vertex = static_cast<WKContourVertex2*>(contour.vertexList.objectAtIndex(0));
    EXPECT_EQ(vertex->x, 1.5f);
    EXPECT_EQ(vertex->y, -2.0f);
    // A count of 1 means that the list is the sole owner: addVertex has given up the reference it
    // had from creating the vertex.
    EXPECT_EQ(vertex->retainCount(), 1u);
}

TEST(TransformHelper, MatrixAndNodeFormsRoundTrip) {
    WKBaseData node;
    node.skewX = static_cast<float>(kPi / 2);
    node.skewY = static_cast<float>(kPi / 2);
    node.x = 3;
    node.y = 4;
    WKAffineTransform m;
    WKTransformHelper::nodeToMatrix(node, m);
    EXPECT_NEAR(m.a, 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(m.b, 1.0f);
    EXPECT_FLOAT_EQ(m.c, 1.0f);
    EXPECT_NEAR(m.d, 0.0f, 1e-6);
    EXPECT_EQ(m.tx, 3.0f);
    EXPECT_EQ(m.ty, 4.0f);
    WKBaseData back;
    // Set beforehand to show that reading a matrix back leaves the z order alone, as a matrix has
    // no place for it.
    back.zOrder = 5;
    WKTransformHelper::matrixToNode(m, back);
    EXPECT_NEAR(back.skewX, kPi / 2, 1e-6);
    EXPECT_NEAR(back.skewY, kPi / 2, 1e-6);
    EXPECT_NEAR(back.scaleX, 1.0f, 1e-6);
    EXPECT_NEAR(back.scaleY, 1.0f, 1e-6);
    EXPECT_EQ(back.x, 3.0f);
    EXPECT_EQ(back.zOrder, 5);

    // A rotation (skewX = -skewY) and a scaled skew.
    node.skewX = 0.5f;
    node.skewY = -0.5f;
    node.scaleX = 2;
    node.scaleY = 3;
    WKTransformHelper::nodeToMatrix(node, m);
    // The pair a, b comes from scaleX and skewY, the pair c, d from scaleY and skewX. With 2, 3
    // and half a radian this gives about 1.755, -0.959, 1.438 and 2.633.
    EXPECT_FLOAT_EQ(m.a, static_cast<float>(2 * std::cos(0.5)));
    EXPECT_FLOAT_EQ(m.b, static_cast<float>(-2 * std::sin(0.5)));
    EXPECT_FLOAT_EQ(m.c, static_cast<float>(3 * std::sin(0.5)));
    EXPECT_FLOAT_EQ(m.d, static_cast<float>(3 * std::cos(0.5)));
    WKTransformHelper::matrixToNode(m, back);
    EXPECT_NEAR(back.skewX, 0.5, 1e-6);
    EXPECT_NEAR(back.skewY, -0.5, 1e-6);
    // The length of (a, b) is 2 and that of (c, d) is 3, so the scales can be told apart from the
    // angles again.
    EXPECT_NEAR(back.scaleX, 2.0, 1e-6);
    EXPECT_NEAR(back.scaleY, 3.0, 1e-6);
}

TEST(TransformHelper, FromParentUndoesTheParent) {
    WKBaseData parent;
    parent.x = 10;
    parent.y = -5;
    parent.skewX = 0.25f;
    parent.skewY = -0.25f;
    parent.scaleX = parent.scaleY = 2;
    // A child placed one unit along the parent's x axis, in the parent's
    // space, comes out at (1, 0) relative to it with no rotation left.
    WKAffineTransform pm;
    WKTransformHelper::nodeToMatrix(parent, pm);
    WKBaseData child;
    // This is the parent's matrix applied to the point (1, 0): 2 * cos(0.25) + 10 is about 11.938,
    // and 2 * sin(-0.25) - 5 about -5.495.
    child.x = pm.a + pm.tx;
    child.y = pm.b + pm.ty;
    child.skewX = 0.25f;
    child.skewY = -0.25f;
    child.scaleX = child.scaleY = 2;
    // Rewrites child in place, from the outer space to the parent's. Both have the same skews and
    // scales, so nothing but the offset of one unit is left.
    WKTransformHelper::transformFromParent(child, parent);
    EXPECT_NEAR(child.x, 1.0, 1e-5);
    EXPECT_NEAR(child.y, 0.0, 1e-5);
    EXPECT_NEAR(child.skewX, 0.0, 1e-6);
    EXPECT_NEAR(child.skewY, 0.0, 1e-6);
    EXPECT_NEAR(child.scaleX, 1.0, 1e-6);
    EXPECT_NEAR(child.scaleY, 1.0, 1e-6);

    WKBaseData sum;
    // Concat adds field by field and does not multiply matrices: the default scale of 1 plus the
    // parent's 2 gives 3, not 2.
    WKTransformHelper::nodeConcat(sum, parent);
    EXPECT_EQ(sum.x, 10.0f);
    EXPECT_EQ(sum.scaleX, 3.0f);
    // Takes the same fields off again, which brings the record back to its defaults: 3 - 2 = 1 for
    // the scale and 0 for position and skew.
    WKTransformHelper::nodeSub(sum, parent);
    EXPECT_EQ(sum.x, 0.0f);
    EXPECT_EQ(sum.scaleX, 1.0f);
    EXPECT_EQ(sum.skewY, 0.0f);
}
