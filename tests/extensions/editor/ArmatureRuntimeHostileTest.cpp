/*
 * Pushes armature data through playback to show that it survives, first a hand-built set of
 * extreme values, then a series of sample exports. Each test fills the shared data manager,
 * creates an armature by name and hands it to exercise(), which attaches it to the running scene
 * so that frame() updates it. Playback results are not compared: past the checks on loading and
 * creation, a test passes by reaching its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "extensions/editor/Armature/WKArmature.h"
#include "extensions/editor/Armature/WKBone.h"
#include "extensions/editor/Armature/animation/WKArmatureAnimation.h"
#include "tests/extensions/editor/ArmatureBuilder.h"
#include "tests/extensions/editor/ArmatureTestEnv.h"
#include "tools/editor-fixtures/ArmatureSample.h"

using namespace wick;
using namespace wick::extension;
using armtest::ArmatureBuilder;

namespace {

// NaN fails every ordered comparison, so a check like x < low || x > high lets it through. kHuge
// is finite, but doubling it gives infinity.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kHuge = std::numeric_limits<float>::max();

class ArmatureRuntimeHostile : public ArmatureTestEnv {
protected:
    // Plays every movement of the armature for a while, in the scene and
    // by hand with odd steps, jumping about.
    void exercise(WKArmature* armature) {
        scene->addChild(armature);
        WKArmatureAnimation* player = armature->getAnimation();
        // The names are copied. Without animation data the list is empty, so the loop is skipped
        // and playWithNames() below gets an empty list.
        const std::vector<std::string> names =
            player->getAnimationData() ? player->getAnimationData()->movementNames : std::vector<std::string>();
        for (const std::string& name : names) {
            player->play(name.c_str());
            for (int i = 0; i < 8; ++i) {
                frame();
            }
            // These steps come on top of the updates made by frame(). The 0.3 follows the NaN on
            // purpose of order: a normal step then works on whatever state the NaN left.
            for (float dt : {0.0f, 1.0f, 1.5f, -1.0f, kNaN, 0.3f}) {
                armature->update(dt);
            }
            player->gotoAndPlay(0);
            player->gotoAndPause(3);
            player->resume();
            player->setSpeedScale(kHuge);
            frame();
            player->setSpeedScale(-2.0f);
            frame();
            // Back to 1 first, so that the play() calls with explicit arguments are not tried at a
            // negative speed.
            player->setSpeedScale(1.0f);
            player->play(name.c_str(), 0, 0, 1, 31);
            frame();
            player->play(name.c_str(), -7, -3, 2, -1);
            frame();
        }
        player->playWithNames(names, 3, true);
        for (int i = 0; i < 20; ++i) {
            frame();
        }
        player->stop();
        frame();
        armature->boundingBox();
        // The sample test calls exercise() once per file on the same scene, so each armature
        // leaves before the next one is added.
        scene->removeChild(armature);
    }
};

}  // namespace

// Values a file can hold and the readers accept: empty and zero-length
// movements, tracks of bones that do not exist, frames out of the track,
// numbers that are not finite, displays of unknown kinds or missing
// frames. Nothing may crash or hang (the sanitizers watch the rest).
TEST_F(ArmatureRuntimeHostile, OddDataPlaysWithoutHarm) {
    loadSheet("sheets/odd", editorfixtures::SpriteSheetWriter({{"dot.png", 2, 2, 0xFFFFFFFFu}}));
    armtest::addTexture(manager(), "dot", kNaN, kHuge, {{}, {WKPoint(kNaN, 1), WKPoint(kHuge, -kHuge)}});
    ArmatureBuilder builder("odd", 1.1f);
    WKBoneData* root = builder.bone("root", "", {{0, "dot.png"}, {7, "strange"}, {0, ""}, {1, "missing"}, {2, "none.plist"}});
    root->scaleX = kNaN;
    WKBoneData* arm = builder.bone("arm", "root", {{0, "dot.png"}});
    arm->x = kHuge;
    arm->skewY = -kHuge;
    arm->zOrder = -1;
    builder.bone("leg", "root", {});

    builder.movement("empty", 10, 2, 5, true);
    WKMovementData* zero = builder.movement("zero", 0, 0, 0, false);
    ArmatureBuilder::frame(ArmatureBuilder::track(zero, "root"), 0);
    WKMovementData* negative = builder.movement("negative", -5, -2, -9, true, 99, -1.0f);
    ArmatureBuilder::frame(ArmatureBuilder::track(negative, "root"), -4);
    ArmatureBuilder::frame(ArmatureBuilder::track(negative, "root"), 7);
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int before
    // the minus sign applies.
    WKMovementData* wild = builder.movement("wild", 2147483647, 2147483647, -2147483647 - 1, true, -1, kNaN);
    WKMovementBoneData* track = ArmatureBuilder::track(wild, "root", kNaN, kHuge);
    for (int id : {0, 2147483647, -2147483647 - 1, 3}) {
        WKFrameData* f = ArmatureBuilder::frame(track, id, kNaN, kHuge);
        // The four ids give 0, 1, -2 and 3. The root bone has five displays, so -2 falls outside
        // them while the others pick an entry.
        f->displayIndex = id % 7;
        // Easing -1 selects the custom curve, which is read only when eight parameters are
        // present, hence the full array below.
        f->tweenEasing = -1;
        const float params[] = {kNaN, kHuge, -kHuge, 0, 1, 2, 3, kNaN};
        f->setEasingParams(params, 8);
        f->isUseColorInfo = true;
        f->a = 2147483647;
        f->r = -2147483647 - 1;
        f->strEvent = "e";
        f->strMovement = "nothing";
        f->blendFunc = {0xFFFFFFFFu, 0};
        f->tweenRotate = kHuge;
    }
    ArmatureBuilder::frame(ArmatureBuilder::track(wild, "ghost"), 0);
    WKMovementData* delayed = builder.movement("delayed", 20, 0, 20, true, 0, 0.0f);
    WKMovementBoneData* late = ArmatureBuilder::track(delayed, "arm", 3.5f, -2.0f);
    ArmatureBuilder::frame(late, 5)->displayIndex = -3;
    ArmatureBuilder::frame(late, 5)->isTween = false;
    ArmatureBuilder::frame(late, 19)->zOrder = -2147483647 - 1;
    builder.registerWith(manager());

    WKArmature* armature = WKArmature::create("odd");
    ASSERT_NE(armature, nullptr);
    exercise(armature);
}

// Every sample export the readers accept, played and drawn.
TEST_F(ArmatureRuntimeHostile, TheSampleSetPlays) {
    // SetUp() made m_root the resource root, so the bare file names below resolve against it.
    editorfixtures::ArmatureSample::writeSet(m_root);
    for (const char* file : {"hero-0.2.ExportJson", "hero-0.5.csb", "hero-1.1.ExportJson", "hero-1.1-stored.csb",
                             "hero-1.0.xml", "hero-2.0.xml", "pose.xml"}) {
        // Several files define an armature called "hero". Without the purge, data from an earlier
        // file could answer for a later one.
        purgeData();
        manager()->addArmatureFileInfo(file);
        const std::string name = file[0] == 'h' ? "hero" : "pose";
        WKArmature* armature = WKArmature::create(name.c_str());
        ASSERT_NE(armature, nullptr) << file;
        exercise(armature);
    }
}
