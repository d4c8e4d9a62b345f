/*
 * Builds small armatures from in-memory records and checks how their bones behave: parenting,
 * removal, world transforms, tint and drawing order. Most tests fill an ArmatureBuilder, pass it
 * to the fixture, which registers the records and then creates the armature by name, and go on to
 * change tween data or play a movement, call update and read the bones back. Registration has to
 * come before creation, because the name is the only link between the two. Bones form a tree
 * through their parents, yet they are all direct children of the armature as well, so the tests
 * check both views. The last test needs no armature and covers the matrix helper alone.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <vector>

#include "extensions/editor/Armature/WKArmature.h"
#include "extensions/editor/Armature/WKBone.h"
#include "extensions/editor/Armature/animation/WKArmatureAnimation.h"
#include "extensions/editor/Armature/display/WKDisplayManager.h"
#include "extensions/editor/Armature/display/WKSkin.h"
#include "extensions/editor/Armature/utils/WKTransformHelper.h"
#include "tests/extensions/editor/ArmatureBuilder.h"
#include "tests/extensions/editor/ArmatureTestEnv.h"
#include "tests/support/LogCapture.h"

using namespace wick;
using namespace wick::extension;
using armtest::ArmatureBuilder;

namespace {

// One update of this length moves a movement of scale 1 on by one frame, which the expected
// positions below rely on.
const float kFrame = 1.0f / 60.0f;
const double kPi = 3.14159265358979323846;

class ArmatureBones : public ArmatureTestEnv {
protected:
    // The answer is not released by the tests, unlike the armature made with new in
    // AVeryDeepChain. Callers check it for null before using any bone.
    WKArmature* make(ArmatureBuilder& builder) {
        builder.registerWith(manager());
        return WKArmature::create(builder.armature()->name.c_str());
    }

    // A top bone gives "-", so that a missing parent can be compared as text without following a
    // null pointer. No test bone may take that name.
    static std::string parentOf(WKBone* bone) { return bone->getParentBone() ? bone->getParentBone()->getName() : "-"; }

    // The translation gets a wider tolerance because it reaches 120 here, where neighbouring
    // floats already lie about 8e-6 apart; 1e-5 would leave room for hardly one rounding step.
    static void expectTransform(const WKAffineTransform& t, float a, float b, float c, float d, float tx, float ty) {
        EXPECT_NEAR(t.a, a, 1e-5f);
        EXPECT_NEAR(t.b, b, 1e-5f);
        EXPECT_NEAR(t.c, c, 1e-5f);
        EXPECT_NEAR(t.d, d, 1e-5f);
        EXPECT_NEAR(t.tx, tx, 1e-4f);
        EXPECT_NEAR(t.ty, ty, 1e-4f);
    }
};

}  // namespace

TEST_F(ArmatureBones, ParentsComeFirstWhateverTheOrderOfTheData) {
    ArmatureBuilder builder("hero");
    // "hand" comes before "arm" and "arm" before "body", so building the first bone has to build
    // its two ancestors on the way. The count of 4 below shows that they are not built a second
    // time when their own turn comes.
    builder.bone("hand", "arm");
    builder.bone("arm", "body");
    builder.bone("body", "");
    builder.bone("tail", "body");
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getBoneDic()->count(), 4u);
    EXPECT_EQ(parentOf(armature->getBone("hand")), "arm");
    EXPECT_EQ(parentOf(armature->getBone("arm")), "body");
    EXPECT_EQ(parentOf(armature->getBone("tail")), "body");
    ASSERT_EQ(armature->getTopBoneList()->count(), 1u);
    EXPECT_EQ(armature->getTopBoneList()->objectAtIndex(0), armature->getBone("body"));
    // Bones at any depth are children of the armature node, not just the single top bone.
    EXPECT_EQ(armature->getChildrenCount(), 4u);
}

// A parent the data does not hold, a bone that is its own parent and a
// cycle of two: every bone is built, the one that cannot hang below its
// parent at the top, with one log line each.
TEST_F(ArmatureBones, MissingParentsAndCyclesMakeTopBones) {
    ArmatureBuilder builder("hero");
    builder.bone("lost", "ghost");
    builder.bone("self", "self");
    builder.bone("a", "b");
    builder.bone("b", "a");
    builder.bone("c", "a");
    // Capturing starts before make, since the lines are logged while the bones are being built.
    LogCapture log;
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    // One line each for "lost", "self" and "b". "a" and "c" find their parents and log nothing.
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(armature->getBoneDic()->count(), 5u);
    EXPECT_EQ(parentOf(armature->getBone("lost")), "-");
    EXPECT_EQ(parentOf(armature->getBone("self")), "-");
    // Building "a" reaches "b", whose parent "a" is being built: "b" closes
    // the cycle.
    EXPECT_EQ(parentOf(armature->getBone("b")), "-");
    EXPECT_EQ(parentOf(armature->getBone("a")), "b");
    EXPECT_EQ(parentOf(armature->getBone("c")), "a");
    EXPECT_EQ(armature->getTopBoneList()->count(), 3u);
    // Updating shows that the tree walk still ends, although the data held cycles.
    for (int i = 0; i < 3; ++i) {
        armature->update(kFrame);
    }
}

// Runs `work` on a thread with a small stack (512 KiB) and waits for it.
void onSmallStack(void (*work)(void*), void* argument) {
    // A thread entry takes a single pointer, so function and argument travel together. The struct
    // lives on this stack frame, which stays valid because the join below comes before the return.
    struct Call {
        void (*work)(void*);
        void* argument;
    } call{work, argument};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 512 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* c) -> void* {
                      static_cast<Call*>(c)->work(static_cast<Call*>(c)->argument);
                      return nullptr;
                  },
                  &call),
              0);
    // The caller is blocked here while the work runs, so the two threads do not touch the armature
    // at the same time.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

// A chain far deeper than a small stack could follow updates, comes apart
// and goes away: the bone tree is walked without recursion.
TEST_F(ArmatureBones, AVeryDeepChain) {
    // 512 KiB shared by 20000 levels leaves about 26 bytes a level, less than a recursive call
    // needs, so a recursive walk would overflow the stack.
    const int depth = 20000;
    ArmatureBuilder builder("deep");
    // Counting down adds the deepest bone first, so the parents are again found after their
    // children in the data.
    for (int i = depth - 1; i >= 0; --i) {
        builder.bone("b" + std::to_string(i), i == 0 ? "" : "b" + std::to_string(i - 1));
    }
    WKMovementData* m = builder.movement("m", 2, 0, 2, true);
    // Only the root is animated, to x = 1. The other bones stay at their parent's origin, so the
    // last one must also end at x = 1 once the value has passed through the whole chain.
    ArmatureBuilder::frame(ArmatureBuilder::track(m, "b0"), 0, 1.0f);
    builder.registerWith(manager());
    // Not autoreleased: its end comes on the small stack too.
    WKArmature* armature = new WKArmature();
    ASSERT_TRUE(armature->initWithName("deep"));
    onSmallStack(
        [](void* a) {
            WKArmature* armature = static_cast<WKArmature*>(a);
            armature->getAnimation()->play("m");
            armature->update(kFrame);
            EXPECT_NEAR(armature->getBone("b19999")->getWorldInfo()->x, 1.0f, 1e-6f);
            // Cuts the chain in the middle. b19999 loses its parent although b19998 was not the
            // bone named in the call, because the whole subtree is detached.
            armature->removeBone(armature->getBone("b10000"), true);
            EXPECT_EQ(armature->getBone("b19999")->getParentBone(), nullptr);
            armature->update(kFrame);
        },
        armature);
    // Built again and let go: the old bones go without taking each other.
    ASSERT_TRUE(armature->initWithName("deep"));
    onSmallStack(
        [](void* a) {
            WKArmature* armature = static_cast<WKArmature*>(a);
            // A null name is accepted and leaves an armature without bones, so this call makes the
            // old chain go away on the small stack.
            EXPECT_TRUE(armature->initWithName(nullptr));
            EXPECT_EQ(armature->getBoneDic()->count(), 0u);
        },
        armature);
    ASSERT_TRUE(armature->initWithName("deep"));
    // Gives up the reference that new returned; the pointer must not be used after this.
    onSmallStack([](void* a) { static_cast<WKArmature*>(a)->release(); }, armature);
}

// Starts from the chain a, b, c. A change that would close a loop is logged and leaves the tree as
// it was, while an unknown parent name sends the bone to the top.
TEST_F(ArmatureBones, ChangingParents) {
    ArmatureBuilder builder("hero");
    builder.bone("a", "");
    builder.bone("b", "a");
    builder.bone("c", "b");
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    WKBone* a = armature->getBone("a");
    WKBone* b = armature->getBone("b");
    WKBone* c = armature->getBone("c");
    {
        // The inner block ends the capture before the permitted changes, so only the two refused
        // ones are counted.
        LogCapture log;
        armature->changeBoneParent(a, "c");  // below its own descendant
        armature->changeBoneParent(b, "b");  // below itself
        EXPECT_EQ(log.lines().size(), 2u);
    }
    EXPECT_EQ(parentOf(a), "-");
    EXPECT_EQ(parentOf(b), "a");
    armature->changeBoneParent(c, "a");
    EXPECT_EQ(parentOf(c), "a");
    // Moving c must also take it out of its old parent's list, otherwise b would still list a bone
    // that now hangs below a.
    EXPECT_EQ(b->getChildBones()->count(), 0u);
    armature->changeBoneParent(c, "nobody");
    EXPECT_EQ(parentOf(c), "-");
    EXPECT_TRUE(armature->getTopBoneList()->containsObject(c));
    // The way back from the top: c has to leave the top bone list when it gains a parent, or it
    // would be reachable from two places.
    armature->changeBoneParent(c, "b");
    EXPECT_EQ(parentOf(c), "b");
    EXPECT_FALSE(armature->getTopBoneList()->containsObject(c));
}

// Removing a bone with its subtree detaches every bone below it (they lose
// their parent and their display) but leaves them in the armature.
TEST_F(ArmatureBones, RemovingASubtree) {
    loadSheet("sheets/bones", editorfixtures::SpriteSheetWriter({{"dot.png", 2, 2, 0xFFFFFFFFu}}));
    ArmatureBuilder builder("hero");
    builder.bone("a", "", {{0, "dot.png"}});
    builder.bone("b", "a", {{0, "dot.png"}});
    builder.bone("c", "b", {{0, "dot.png"}});
    builder.bone("d", "c", {{0, "dot.png"}});
    WKMovementData* m = builder.movement("m", 2, 0, 2, true);
    for (const char* name : {"a", "b", "c", "d"}) {
        ArmatureBuilder::frame(ArmatureBuilder::track(m, name), 0);
    }
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    WKBone* c = armature->getBone("c");
    WKBone* d = armature->getBone("d");
    // Makes sure that d really shows something first, so that the null after the removal means
    // something.
    ASSERT_NE(d->getDisplayRenderNode(), nullptr);

    armature->removeBone(armature->getBone("b"), true);
    EXPECT_EQ(armature->getBone("b"), nullptr);
    // Only b loses its entry by name; c is still the same object.
    EXPECT_EQ(armature->getBone("c"), c);
    EXPECT_EQ(parentOf(c), "-");
    EXPECT_EQ(parentOf(d), "-");
    EXPECT_EQ(c->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(d->getDisplayRenderNode(), nullptr);
    // a, c and d remain children of the armature.
    EXPECT_EQ(armature->getChildrenCount(), 3u);
    EXPECT_EQ(armature->getBone("a")->getChildBones()->count(), 0u);
    armature->update(kFrame);
}

// World values: a bone's animated values under its parent's world values.
TEST_F(ArmatureBones, ParentCombination) {
    // Version 0.2 lies below 0.3, so the tween data written here is not combined with the bone's
    // description.
    ArmatureBuilder builder("hero", 0.2f);
    builder.bone("parent", "");
    builder.bone("child", "parent");
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    WKBone* parent = armature->getBone("parent");
    WKBone* child = armature->getBone("child");
    parent->getTweenData()->x = 100.0f;
    parent->getTweenData()->y = 50.0f;
    parent->getTweenData()->scaleX = 2.0f;
    parent->getTweenData()->scaleY = 2.0f;
    // Writing the tween fields directly does not tell the bone that it changed, so the flag is set
    // by hand. Marking the parent is enough to have the child worked out again too.
    parent->setTransformDirty(true);
    child->getTweenData()->x = 10.0f;
    // A step of zero recomputes the transforms without moving time on.
    armature->update(0.0f);
    expectTransform(parent->getNodeToArmatureTransform(), 2, 0, 0, 2, 100, 50);
    // The child's 10 is scaled by the parent's 2 and added to its position: 100 + 2 * 10 = 120.
    EXPECT_FLOAT_EQ(child->getWorldInfo()->x, 120.0f);
    EXPECT_FLOAT_EQ(child->getWorldInfo()->y, 50.0f);
    EXPECT_FLOAT_EQ(child->getWorldInfo()->scaleX, 2.0f);
    expectTransform(child->getNodeToArmatureTransform(), 2, 0, 0, 2, 120, 50);

    // A turned parent carries the child round.
    parent->getTweenData()->skewX = static_cast<float>(-kPi / 2);
    // Opposite skews make a pure rotation, here a quarter turn. The child's offset (10, 0), scaled
    // by 2, becomes (0, 20), so it lands at (100, 50 + 20).
    parent->getTweenData()->skewY = static_cast<float>(kPi / 2);
    parent->setTransformDirty(true);
    armature->update(0.0f);
    EXPECT_NEAR(child->getWorldInfo()->x, 100.0f, 1e-4f);
    EXPECT_NEAR(child->getWorldInfo()->y, 70.0f, 1e-4f);
}

// From data version 0.3 on the animated values are relative to the bone's
// description: the world values hold their sum, and the animated values
// are left as the tween wrote them, so a still bone under a moving parent
// stays where it was relative to it.
TEST_F(ArmatureBones, DescriptionOffsetsFromVersion03) {
    ArmatureBuilder builder("hero", 0.3f);
    builder.bone("parent", "");
    WKBoneData* child = builder.bone("child", "parent");
    child->x = 5.0f;
    child->y = 5.0f;
    WKMovementData* m = builder.movement("move", 11, 0, 10, true);
    WKMovementBoneData* track = ArmatureBuilder::track(m, "parent");
    ArmatureBuilder::frame(track, 0, 0.0f);
    ArmatureBuilder::frame(track, 10, 100.0f);
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    WKBone* bone = armature->getBone("child");
    // Position is the description's 5 plus an animated 0. The scale must still be 1, where simply
    // adding two default scales would give 2.
    EXPECT_FLOAT_EQ(bone->getWorldInfo()->x, 5.0f);
    EXPECT_FLOAT_EQ(bone->getWorldInfo()->y, 5.0f);
    EXPECT_FLOAT_EQ(bone->getWorldInfo()->scaleX, 1.0f);
    // The sum must not be written back here, or the 5 would be added again on later updates.
    EXPECT_FLOAT_EQ(bone->getTweenData()->x, 0.0f);

    armature->getAnimation()->play("move");
    // The parent covers 100 in 10 frames, so after update i it stands at 10 * i and the child 5
    // further: 35 at i = 3. The loop stops at 8, short of the last key frame.
    for (int i = 1; i <= 8; ++i) {
        armature->update(kFrame);
        EXPECT_NEAR(bone->getWorldInfo()->x, 10.0f * i + 5.0f, 1e-3f) << i;
        EXPECT_FLOAT_EQ(bone->getWorldInfo()->y, 5.0f) << i;
    }
}

TEST_F(ArmatureBones, DisplayColourIsTheProductOfBoneAndFrame) {
    loadSheet("sheets/bones", editorfixtures::SpriteSheetWriter({{"dot.png", 2, 2, 0xFFFFFFFFu}}));
    ArmatureBuilder builder("hero");
    builder.bone("bone", "", {{0, "dot.png"}});
    WKMovementData* m = builder.movement("m", 2, 0, 2, true);
    WKFrameData* frame = ArmatureBuilder::frame(ArmatureBuilder::track(m, "bone"), 0);
    // Switches the frame's own colour on; red, green and blue keep their default of 255, so only
    // its alpha of 128 makes a difference.
    frame->isUseColorInfo = true;
    frame->a = 128;
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("m");
    armature->setColor(wkColor3B{255, 128, 0});
    armature->setOpacity(200);
    WKBone* bone = armature->getBone("bone");
    // The bone carries the armature's colour and opacity alone. The frame's share enters only at
    // the skin.
    EXPECT_EQ(bone->getDisplayedColor().g, 128);
    EXPECT_EQ(bone->getDisplayedOpacity(), 200);
    auto* skin = dynamic_cast<WKSkin*>(bone->getDisplayRenderNode());
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->getColor().r, 255);
    EXPECT_EQ(skin->getColor().g, 128);
    EXPECT_EQ(skin->getColor().b, 0);
    // 200 * 128 / 255 is 100.4, cut to 100.
    EXPECT_EQ(skin->getOpacity(), 100);
}

TEST_F(ArmatureBones, TheSameZOrderDoesNotResort) {
    ArmatureBuilder builder("hero");
    builder.bone("a", "");
    builder.bone("b", "");
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    WKBone* a = armature->getBone("a");
    // Both bones already have z 0, so this changes nothing and a must stay first.
    a->setZOrder(0);
    armature->sortAllChildren();
    EXPECT_EQ(armature->getChildren()->objectAtIndex(0), a);
    // A change re-sorts: among equals the last moved goes behind.
    a->setZOrder(1);
    a->setZOrder(0);
    armature->sortAllChildren();
    EXPECT_EQ(armature->getChildren()->objectAtIndex(1), a);
}

// Two skews of the same sign are no rotation but a mirror: the matrix (0, 1, 1, 0) has determinant
// -1. Reading it back has to give both quarter turns with positive scales, not a rotation with one
// negative scale.
TEST(ArmatureTransformHelper, MatrixAndNodeForms) {
    WKBaseData node;
    node.skewX = static_cast<float>(kPi / 2);
    node.skewY = static_cast<float>(kPi / 2);
    WKAffineTransform t;
    WKTransformHelper::nodeToMatrix(node, t);
    EXPECT_NEAR(t.a, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(t.b, 1.0f);
    EXPECT_FLOAT_EQ(t.c, 1.0f);
    EXPECT_NEAR(t.d, 0.0f, 1e-6f);
    WKBaseData back;
    WKTransformHelper::matrixToNode(t, back);
    EXPECT_NEAR(back.skewX, kPi / 2, 1e-6);
    EXPECT_NEAR(back.skewY, kPi / 2, 1e-6);
    EXPECT_NEAR(back.scaleX, 1.0f, 1e-6f);
    EXPECT_NEAR(back.scaleY, 1.0f, 1e-6f);
}
