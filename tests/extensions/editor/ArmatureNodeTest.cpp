/*
 * Checks how an armature's content size, anchor, transform and bounding box follow from the
 * displays of its posed bones, and which bones show a display at all. The fixture registers a
 * skeleton with one movement and then creates the armature from it by name. The geometry tests
 * play nothing: they read the pose that creation takes from the movement's first frame.
 */
#include <gtest/gtest.h>

#include "extensions/editor/Armature/WKArmature.h"
#include "extensions/editor/Armature/WKBone.h"
#include "extensions/editor/Armature/animation/WKArmatureAnimation.h"
#include "tests/extensions/editor/ArmatureBuilder.h"
#include "tests/extensions/editor/ArmatureTestEnv.h"

using namespace wick;
using namespace wick::extension;
using armtest::ArmatureBuilder;

namespace {

// Two bones with 20 x 20 skins pivoted at their centres, placed so that the
// displays span (-50, -20) to (50, 80); a third bone that nothing poses.
class ArmatureNode : public ArmatureTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ArmatureTestEnv::SetUp());
        loadSheet("sheets/node", editorfixtures::SpriteSheetWriter({{"square.png", 20, 20, 0xFFFFFFFFu}}));
        armtest::addTexture(manager(), "square", 0.5f, 0.5f);
        ArmatureBuilder builder("node");
        builder.bone("low", "", {{0, "square.png"}});
        builder.bone("high", "", {{0, "square.png"}});
        builder.bone("idle", "", {{0, "square.png"}});
        WKMovementData* m = builder.movement("still", 2, 0, 1, true);
        // A 20 x 20 skin centred at (-40, -10) reaches left to -50 and down to -20; the one at
        // (40, 70) reaches right to 50 and up to 80.
        ArmatureBuilder::frame(ArmatureBuilder::track(m, "low"), 0, -40.0f, -10.0f);
        ArmatureBuilder::frame(ArmatureBuilder::track(m, "high"), 0, 40.0f, 70.0f);
        builder.registerWith(manager());
        armature = WKArmature::create("node");
        ASSERT_NE(armature, nullptr);
    }

    WKArmature* armature = nullptr;
};

}  // namespace

TEST_F(ArmatureNode, TheOffsetPointCancelsTheAnchorPoint) {
    EXPECT_FLOAT_EQ(armature->getContentSize().width, 100.0f);
    EXPECT_FLOAT_EQ(armature->getContentSize().height, 100.0f);
    // The offset is the lower-left corner (-50, -20) negated. Divided by the 100 x 100 size it
    // gives the anchor (0.5, 0.2).
    EXPECT_FLOAT_EQ(armature->getOffsetPoint().x, 50.0f);
    EXPECT_FLOAT_EQ(armature->getOffsetPoint().y, 20.0f);
    EXPECT_FLOAT_EQ(armature->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(armature->getAnchorPoint().y, 0.2f);
    // The skeleton's origin is drawn at the node's position.
    const WKAffineTransform t = armature->nodeToParentTransform();
    EXPECT_NEAR(t.tx, 0.0f, 1e-4f);
    EXPECT_NEAR(t.ty, 0.0f, 1e-4f);
    // Computing the offset again must not build on the earlier result.
    armature->updateOffsetPoint();
    EXPECT_FLOAT_EQ(armature->getOffsetPoint().x, 50.0f);
    EXPECT_FLOAT_EQ(armature->getContentSize().width, 100.0f);

    // Moved and turned, it turns about that origin.
    armature->setPosition(WKPoint(100.0f, 60.0f));
    armature->setRotation(90.0f);
    const WKPoint p = WKPointApplyAffineTransform(WKPoint(10.0f, 0.0f), armature->nodeToParentTransform());
    // Positive rotation is clockwise, so the local point (10, 0) turns to (0, -10), and the
    // position (100, 60) moves it to (100, 50).
    EXPECT_NEAR(p.x, 100.0f, 1e-4f);
    EXPECT_NEAR(p.y, 50.0f, 1e-4f);
    EXPECT_TRUE(armature->isArmatureTransformDirty());
    // Even an update of no time clears the flag that the setters raised.
    armature->update(0.0f);
    EXPECT_FALSE(armature->isArmatureTransformDirty());
}

TEST_F(ArmatureNode, BoundingBoxInTheParentsSpace) {
    armature->setPosition(WKPoint(100.0f, 60.0f));
    const WKRect box = armature->boundingBox();
    // The corner (-50, -20) moved by the position (100, 60).
    EXPECT_NEAR(box.origin.x, 50.0f, 1e-4f);
    EXPECT_NEAR(box.origin.y, 40.0f, 1e-4f);
    EXPECT_NEAR(box.size.width, 100.0f, 1e-4f);
    EXPECT_NEAR(box.size.height, 100.0f, 1e-4f);
}

// A bone the first movement does not pose shows nothing; nor does a bone
// the playing movement does not animate.
TEST_F(ArmatureNode, UnposedBonesShowNothing) {
    EXPECT_EQ(armature->getBone("idle")->getDisplayRenderNode(), nullptr);
    EXPECT_NE(armature->getBone("low")->getDisplayRenderNode(), nullptr);
    // Give the bone a display by hand, so that play has something to take away.
    armature->getBone("idle")->changeDisplayWithIndex(0, false);
    armature->getAnimation()->play("still");
    EXPECT_EQ(armature->getBone("idle")->getDisplayRenderNode(), nullptr);
    // Unless the bone ignores movements.
    armature->getBone("idle")->changeDisplayWithIndex(0, false);
    armature->getBone("idle")->setIgnoreMovementBoneData(true);
    armature->getAnimation()->play("still");
    EXPECT_NE(armature->getBone("idle")->getDisplayRenderNode(), nullptr);
}
