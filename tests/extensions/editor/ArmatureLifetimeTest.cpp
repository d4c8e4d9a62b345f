#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extensions/editor/Armature/WKArmature.h"
#include "extensions/editor/Armature/WKBone.h"
#include "extensions/editor/Armature/animation/WKArmatureAnimation.h"
#include "extensions/editor/Armature/datas/WKAnimationData.h"
#include "extensions/editor/Armature/datas/WKArmatureData.h"
#include "tests/extensions/editor/ArmatureBuilder.h"
#include "tests/extensions/editor/ArmatureTestEnv.h"
#include "tests/support/LogCapture.h"
#include "tools/editor-fixtures/PoseSample.h"

using namespace wick;
using namespace wick::extension;
using armtest::ArmatureBuilder;

namespace {

class ArmatureLifetime : public ArmatureTestEnv {};

// Takes its armature out of the scene, or lets go of the last reference to
// it, from inside the player's event delivery.
class Remover : public WKObject {
public:
    void onMovement(WKArmature* armature, MovementEventType type, const char*) {
        if (type == m_when) {
            removeOnce(armature);
        }
    }
    void onFrame(WKBone* bone, const char*, int, int) {
        if (m_byBone) {
            // The bone leaves its armature while records for it may wait.
            bone->getArmature()->removeBone(bone, true);
        }
        removeOnce(m_armature);
    }
    void removeOnce(WKArmature* armature) {
        ++calls;
        if (m_release && calls == 1) {
            armature->release();
        } else if (armature && armature->getParent()) {
            armature->removeFromParent();
        }
    }

    WKArmature* m_armature = nullptr;
    MovementEventType m_when = MOVEMENT_COMPLETE;
    bool m_byBone = false;
    bool m_release = false;
    int calls = 0;
};

}  // namespace

TEST_F(ArmatureLifetime, NamesWithoutData) {
    {
        LogCapture log;
        EXPECT_EQ(WKArmature::create("nobody"), nullptr);
        EXPECT_EQ(log.lines().size(), 1u);
    }
    for (const char* name : {static_cast<const char*>(nullptr), ""}) {
        WKArmature* armature = WKArmature::create(name);
        ASSERT_NE(armature, nullptr);
        EXPECT_EQ(armature->getName(), "new_armature");
        EXPECT_EQ(armature->getBoneDic()->count(), 0u);
        EXPECT_EQ(armature->getOffsetPoint().x, 0.0f);
        EXPECT_EQ(armature->getOffsetPoint().y, 0.0f);
        EXPECT_NE(manager()->getArmatureData("new_armature"), nullptr);
        EXPECT_NE(manager()->getAnimationData("new_armature"), nullptr);
        armature->getAnimation()->play("anything");
        armature->update(1.0f / 60);
    }
}

// The armature holds its description and the player its movement: an
// export unloaded while an armature plays leaves it playing, and it can
// start its movements again.
TEST_F(ArmatureLifetime, UnloadingTheExportWhileItPlays) {
    editorfixtures::PoseSample::writeFiles(m_root);
    manager()->addArmatureFileInfo("pose.ExportJson");
    WKArmature* armature = WKArmature::create("pose");
    ASSERT_NE(armature, nullptr);
    scene->addChild(armature);
    armature->getAnimation()->play("wave");
    frame();
    manager()->removeArmatureFileInfo("pose.ExportJson");
    EXPECT_EQ(manager()->getArmatureData("pose"), nullptr);
    EXPECT_EQ(manager()->getAnimationData("pose"), nullptr);
    for (int i = 0; i < 10; ++i) {
        frame();
    }
    armature->getAnimation()->play("swap");
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "swap");
    for (int i = 0; i < 10; ++i) {
        frame();
    }
    EXPECT_NE(armature->getArmatureData(), nullptr);
    EXPECT_EQ(armature->getArmatureData()->name, "pose");
    scene->removeChild(armature);
}

// Callbacks that end their armature: taken out of the scene (the last
// reference) by a movement event or a frame event, or by removing the bone
// that raised the frame event, or released by its only holder while
// updated by hand; the player finishes its delivery and the armature goes
// at the end of the frame.
TEST_F(ArmatureLifetime, CallbacksThatRemoveTheirArmature) {
    struct Case {
        bool frameEvent;
        bool byBone;
        MovementEventType when;
        bool release;
    };
    const Case cases[] = {{false, false, MOVEMENT_START, false},  {false, false, MOVEMENT_COMPLETE, false},
                          {true, false, MOVEMENT_START, false},   {true, true, MOVEMENT_START, false},
                          {false, false, MOVEMENT_START, true},   {true, true, MOVEMENT_START, true}};
    for (const Case& c : cases) {
        ArmatureBuilder builder("doomed");
        builder.bone("body", "");
        builder.bone("arm", "body");
        WKMovementData* m = builder.movement("m", 6, 2, 5, false);
        for (const char* bone : {"body", "arm"}) {
            WKMovementBoneData* track = ArmatureBuilder::track(m, bone);
            ArmatureBuilder::frame(track, 0)->strEvent = "begin";
            ArmatureBuilder::frame(track, 3)->strEvent = "middle";
            ArmatureBuilder::frame(track, 5);
        }
        builder.registerWith(manager());
        // Held by the scene alone, or by the test alone.
        WKArmature* armature = new WKArmature();
        ASSERT_TRUE(armature->initWithName("doomed"));
        Remover* remover = new Remover();
        remover->m_release = c.release;
        remover->m_armature = armature;
        remover->m_when = c.when;
        remover->m_byBone = c.byBone;
        if (c.frameEvent) {
            armature->getAnimation()->setFrameEventCallFunc(remover, frameEvent_selector(Remover::onFrame));
        } else {
            armature->getAnimation()->setMovementEventCallFunc(remover, movementEvent_selector(Remover::onMovement));
        }
        if (c.release) {
            armature->getAnimation()->play("m");
            for (int i = 0; i < 12 && remover->calls == 0; ++i) {
                armature->update(1.0f / 60);
            }
            // What remains of it goes with the frame.
            frame();
        } else {
            scene->addChild(armature);
            armature->release();
            armature->getAnimation()->play("m");
            for (int i = 0; i < 12; ++i) {
                frame();
            }
            EXPECT_EQ(scene->getChildrenCount(), 0u);
        }
        EXPECT_GE(remover->calls, 1) << c.frameEvent << " " << c.when;
        remover->release();
    }
}
