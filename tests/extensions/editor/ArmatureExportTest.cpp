/*
 * Writes one sample armature to files in several export forms, loads each through the armature
 * manager and compares the resulting model with expectations spelled out by hand. JSON and the two
 * binary forms share one set of expectations that varies with the data version; the XML form has
 * its own, because its values are converted on reading. Each round writes the export and its
 * sprite sheet first, then loads, checks, removes the file and checks that the records are gone.
 * The forms use the same record names in one manager, so that removal keeps one round's model from
 * answering for the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sprites/WKSpriteFrameCache.h"
#include "extensions/editor/Armature/datas/WKAnimationData.h"
#include "extensions/editor/Armature/datas/WKArmatureData.h"
#include "extensions/editor/Armature/datas/WKBoneData.h"
#include "extensions/editor/Armature/datas/WKDisplayData.h"
#include "extensions/editor/Armature/datas/WKMovementData.h"
#include "extensions/editor/Armature/datas/WKSpriteDisplayData.h"
#include "extensions/editor/Armature/datas/WKTextureData.h"
#include "tests/extensions/editor/ArmatureExpect.h"
#include "tests/extensions/editor/EditorFilesEnv.h"
#include "tools/editor-fixtures/ArmatureSample.h"
#include "tools/editor-fixtures/CsbWriter.h"
#include "tools/editor-fixtures/JsonTextWriter.h"

using namespace wick;
using namespace wick::extension;
using editorfixtures::ArmatureSample;
using editorfixtures::CsbWriter;
using editorfixtures::FixtureValue;
using editorfixtures::JsonTextWriter;

namespace {

const double kPi = 3.14159265358979323846;
// Radians in one degree: 180 times this gives pi.
const float kDegrees = 0.017453292f;

// One expected display of a bone. The skin is compared only when hasSkin is set, so a display
// built from just a type and a name says nothing about its skin.
struct DisplayExpect {
    DisplayExpect(int t, const std::string& n) : type(t), name(n) {}
    int type;
    std::string name;
    bool hasSkin = false;
    BaseExpect skin;
};

// Checks a bone found by name, its parent's name (empty for a root), its base fields and its
// displays in order. The display count must match first, since the loop indexes the bone's list by
// the expected size.
void expectBone(WKArmatureData* armature, const char* name, const std::string& parent, const BaseExpect& base,
                const std::vector<DisplayExpect>& displays, const std::string& where) {
    WKBoneData* bone = armature->getBoneData(name);
    ASSERT_NE(bone, nullptr) << where << " bone " << name;
    const std::string at = where + " bone " + name;
    EXPECT_EQ(bone->name, name) << at;
    EXPECT_EQ(bone->parentName, parent) << at;
    expectBase(bone, base, at);
    ASSERT_EQ(bone->displayDataList.count(), displays.size()) << at;
    for (size_t i = 0; i < displays.size(); ++i) {
        auto* display = static_cast<WKDisplayData*>(bone->displayDataList.objectAtIndex(static_cast<unsigned>(i)));
        EXPECT_EQ(display->displayType, displays[i].type) << at << " display " << i;
        EXPECT_EQ(display->displayName, displays[i].name) << at << " display " << i;
        if (displays[i].hasSkin) {
            // A wrong display class gives null here and fails the next line, where a static cast
            // would read skin data that is not there.
            auto* sprite = dynamic_cast<WKSpriteDisplayData*>(display);
            ASSERT_NE(sprite, nullptr) << at << " display " << i;
            expectBase(&sprite->skinData, displays[i].skin, at + " skin");
        }
    }
}

// Position and z order come first because every bone sets them; skew and scale follow with their
// neutral values, 0 and 1.
BaseExpect base(float x, float y, int z, float kX = 0, float kY = 0, float cX = 1, float cY = 1) {
    BaseExpect e;
    e.x = x;
    e.y = y;
    e.zOrder = z;
    e.skewX = kX;
    e.skewY = kY;
    e.scaleX = cX;
    e.scaleY = cY;
    return e;
}

// Works on its own copy, so the caller has to assign the result back for the colour to count.
BaseExpect coloured(BaseExpect e, int a, int r, int g, int b) {
    e.useColour = true;
    e.a = a;
    e.r = r;
    e.g = g;
    e.b = b;
    return e;
}

// Builds a display of type 0 whose skin transform is to be compared as well.
DisplayExpect skinned(const std::string& name, const BaseExpect& skin) {
    DisplayExpect d{0, name};
    d.hasSkin = true;
    d.skin = skin;
    return d;
}

// The null check ends only this helper. Callers that go on to read timelines from the movement
// assert the pointer again themselves.
void expectMovement(WKMovementData* m, int duration, int to, int tween, bool loop, int easing, float scale,
                    const std::string& where) {
    ASSERT_NE(m, nullptr) << where;
    EXPECT_EQ(m->duration, duration) << where;
    EXPECT_EQ(m->durationTo, to) << where;
    EXPECT_EQ(m->durationTween, tween) << where;
    EXPECT_EQ(m->loop, loop) << where;
    EXPECT_EQ(m->tweenEasing, easing) << where;
    EXPECT_FLOAT_EQ(m->scale, scale) << where;
}

// The sample as the JSON and binary readers must give it at a data version
// (frames numbered by their durations below 0.3, skews smoothed below 1.0,
// colours from 1.1), read from a file in folder `base`.
void expectSampleModel(WKArmatureDataManager* m, float version, const std::string& base_, const std::string& where) {
    // The three versions under test split these flags: 0.2 is numbered and smoothed, 0.5 is only
    // smoothed, and 1.1 is only coloured.
    const bool numbered = version < 0.3f;
    const bool smoothed = version < 1.0f;
    const bool colour = version >= 1.1f;

    WKArmatureData* armature = m->getArmatureData("hero");
    ASSERT_NE(armature, nullptr) << where;
    EXPECT_EQ(armature->name, "hero") << where;
    EXPECT_FLOAT_EQ(armature->dataVersion, version) << where;
    EXPECT_EQ(armature->boneDataDic.count(), 4u) << where;
    // The folder parameter is spelled base_ so that this name still reaches the helper function.
    BaseExpect arm = base(10, 20, 2, 0.5f, 0.25f, 1.5f, 0.75f);
    BaseExpect body = base(-5, 40, 1);
    // Only arm and body gain colours; gem and tail are expected without colour info at every
    // version.
    if (colour) {
        arm = coloured(arm, 200, 100, 50, 25);
        body = coloured(body, 255, 0, 128, 255);
    }
    expectBone(armature, "arm", "body", arm,
               {skinned("arm.png", base(1, 2, 0, 0.125f, 0.25f, 1.25f, 0.5f)), DisplayExpect{1, "weapon"}}, where);
    expectBone(armature, "body", "", body, {skinned("body.png", base(0, 0, 0))}, where);
    // The name of this type 2 display comes back with the export's folder in front, for instance
    // "v2/json/fx/gem.plist", while the image names above stay bare.
    expectBone(armature, "gem", "arm", base(3, -4, 3), {DisplayExpect{2, base_ + "fx/gem.plist"}}, where);
    expectBone(armature, "tail", "", base(0, -10, 0), {skinned("tail.png", base(-2, 0.5f, 0))}, where);

    WKAnimationData* animation = m->getAnimationData("hero");
    ASSERT_NE(animation, nullptr) << where;
    // Compares a list, so the order of the movements matters as well as their names.
    EXPECT_EQ(animation->movementNames, (std::vector<std::string>{"run", "jump"})) << where;
    WKMovementData* run = animation->getMovement("run");
    expectMovement(run, 12, 4, 20, true, 2, 0.5f, where + " run");
    WKMovementData* jump = animation->getMovement("jump");
    expectMovement(jump, 8, 0, 8, false, 0, 2.0f, where + " jump");
    // Needed although expectMovement has checked both: a failure there returns only from that
    // helper, and the timelines below are read through these pointers.
    ASSERT_NE(run, nullptr);
    ASSERT_NE(jump, nullptr);

    // Below 0.3 frames are numbered by the running sum of their "dr" and
    // closed by a copy of the last one; from 0.3 "fi" numbers them, "dr" is
    // not read (duration 1) and the timeline keeps duration 0.
    auto numberedFrame = [&](FrameExpect f, int id, int dr) { return numbered ? f.id(id).dur(dr) : f.id(id).dur(1); };

    // The start ids are running sums of the durations 5, 3 and 4: 0, then 0 + 5 = 5, then 5 + 3 =
    // 8. The sum after the last frame, 12, is the id of the closing copy and the timeline's
    // duration.
    std::vector<FrameExpect> bodyFrames = {numberedFrame(FrameExpect().at(0, 0), 0, 5),
                                           numberedFrame(FrameExpect().at(5, 0), 5, 3),
                                           numberedFrame(FrameExpect().at(10, 0), 8, 4)};
    if (numbered) {
        bodyFrames.push_back(FrameExpect().at(10, 0).id(12).dur(4));
    }
    expectTimeline(run->getMovementBoneData("body"), 0, 1, numbered ? 12 : 0, bodyFrames, where + " run/body");

    FrameExpect armFirst =
        FrameExpect().at(1, 2).ease(-1).events("swing").blend(770, 1).params({0.1f, 0.2f, 0.3f, 0.4f});
    // Must come before the frame list is built, because numberedFrame takes a copy and later
    // changes to armFirst would not reach it.
    if (colour) {
        armFirst.colour(128, 255, 0, 0);
    }
    const FrameExpect armSecond = FrameExpect().at(2, 2).display(1).noTween();
    std::vector<FrameExpect> armFrames = {numberedFrame(armFirst, 0, 6), numberedFrame(armSecond, 6, 6)};
    if (numbered) {
        // The closing frame repeats everything from the second, including its display and the
        // missing tween; only the id moves on, to 6 + 6 = 12. The explicit copy is needed because
        // armSecond is const and the setters change their object.
        armFrames.push_back(FrameExpect(armSecond).id(12).dur(6));
    }
    expectTimeline(run->getMovementBoneData("arm"), 0.25f, 1, numbered ? 12 : 0, armFrames, where + " run/arm");

    // A jump of more than pi between frames 0 and 1 moves frame 0 a whole
    // turn towards frame 1 (below data version 1.0).
    const float firstSkewX = smoothed ? static_cast<float>(-3.0f + 2 * kPi) : -3.0f;
    // Skew x goes from -3 to 3, a step of 6, so frame 0 becomes -3 + 6.283 = 3.283 and the step
    // shrinks to about 0.283. Skew y mirrors it: 3 - 6.283 = -3.283.
    const float firstSkewY = smoothed ? static_cast<float>(3.0f - 2 * kPi) : 3.0f;
    // Frames 1 and 2 hold equal skews, so there is no jump between them and they keep their
    // written values at every version.
    std::vector<FrameExpect> tailFrames = {numberedFrame(FrameExpect().skew(firstSkewX, firstSkewY), 0, 2),
                                           numberedFrame(FrameExpect().skew(3, -3), 2, 2),
                                           numberedFrame(FrameExpect().skew(3, -3), 4, 2)};
    if (numbered) {
        tailFrames.push_back(FrameExpect().skew(3, -3).id(6).dur(2));
    }
    expectTimeline(run->getMovementBoneData("tail"), 0, 1, numbered ? 6 : 0, tailFrames, where + " run/tail");

    // A movement with a single frame: in the numbered form it still gets a closing copy, at id 8.
    const FrameExpect leap = FrameExpect().at(4, 4).z(5).scale(2, 2).ease(3);
    std::vector<FrameExpect> jumpFrames = {numberedFrame(leap, 0, 8)};
    if (numbered) {
        jumpFrames.push_back(FrameExpect(leap).id(8).dur(8));
    }
    expectTimeline(jump->getMovementBoneData("arm"), 0, 1, numbered ? 8 : 0, jumpFrames, where + " jump/arm");

    WKTextureData* armTexture = m->getTextureData("arm");
    ASSERT_NE(armTexture, nullptr) << where;
    EXPECT_EQ(armTexture->width, 40.0f);
    EXPECT_EQ(armTexture->height, 80.0f);
    EXPECT_FLOAT_EQ(armTexture->pivotX, 0.25f);
    EXPECT_FLOAT_EQ(armTexture->pivotY, 0.75f);
    // Both contours must exist before they are fetched by index below.
    ASSERT_EQ(armTexture->contourDataList.count(), 2u) << where;
    // Vertices from the last to the first, as written.
    expectContour(static_cast<WKContourData*>(armTexture->contourDataList.objectAtIndex(0)),
                  {{10, 20}, {10, 0}, {0, 0}}, where + " contour 0");
    expectContour(static_cast<WKContourData*>(armTexture->contourDataList.objectAtIndex(1)), {{3, 4}, {-1, -2}},
                  where + " contour 1");
    WKTextureData* bodyTexture = m->getTextureData("body");
    ASSERT_NE(bodyTexture, nullptr) << where;
    // The body texture covers the case without contours: its list must be there and empty.
    EXPECT_FLOAT_EQ(bodyTexture->pivotX, 0.5f);
    EXPECT_EQ(bodyTexture->contourDataList.count(), 0u);
}

class ArmatureExport : public EditorFilesEnv {
protected:
    // The sample's sprite sheet beside an export in `folder`.
    void putSheet(const std::string& folder) {
        // The image and its plist go into the same "sheets" subfolder, and the plist is given the
        // bare image name. The folder must end in a slash, as the parts are simply joined.
        const editorfixtures::SpriteSheetWriter sheet = ArmatureSample::sheet();
        put(folder + "sheets/hero.png", sheet.png());
        put(folder + "sheets/hero.plist", sheet.plist("hero.png"));
    }
    static bool frameLoaded(const char* name) {
        // Asks the shared cache, so it also sees frames an earlier load left behind; checks for
        // absence depend on the removal before them.
        return WKSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name) != nullptr;
    }
    // Looks up the records by the names the sample uses and expects null for each, and one sprite
    // frame stands for the whole sheet.
    static void expectUnloaded(const std::string& where) {
        EXPECT_EQ(manager()->getArmatureData("hero"), nullptr) << where;
        EXPECT_EQ(manager()->getAnimationData("hero"), nullptr) << where;
        EXPECT_EQ(manager()->getTextureData("arm"), nullptr) << where;
        EXPECT_EQ(manager()->getTextureData("body"), nullptr) << where;
        EXPECT_FALSE(frameLoaded("arm.png")) << where;
    }
};

}  // namespace

// Runs nine rounds, three versions in three forms, all held to the same expected model, so a
// difference between the text and binary readers shows up as a failure that names the form and
// version.
TEST_F(ArmatureExport, JsonAndBinaryGiveTheModelAtEachVersion) {
    for (float version : {0.2f, 0.5f, 1.1f}) {
        const FixtureValue tree = ArmatureSample::exportTree(version);
        // Gives the folders "v2/", "v5/" and "v11/", so no version writes over another's files.
        const std::string folder = "v" + std::to_string(static_cast<int>(version * 10)) + "/";
        const struct {
            const char* form;
            std::string path;
            std::vector<unsigned char> bytes;
        } forms[] = {
            {"json", folder + "json/hero.ExportJson", {}},
            {"stored binary", folder + "stored/hero.csb", CsbWriter::write(tree, false)},
            {"compressed binary", folder + "packed/hero.csb", CsbWriter::write(tree, true)},
        };
        for (const auto& form : forms) {
            const std::string where = std::string(form.form) + " at " + std::to_string(version);
            // Keeps the trailing slash: "v2/json/hero.ExportJson" gives "v2/json/", which the
            // joins below rely on.
            const std::string dir = form.path.substr(0, form.path.rfind('/') + 1);
            // Empty bytes mark the JSON form, which is written as text from the same tree.
            if (form.bytes.empty()) {
                put(form.path, JsonTextWriter::write(tree));
            } else {
                put(form.path, form.bytes);
            }
            // The sheet has to be in place before the export is added, because adding the export
            // loads the sheet too.
            putSheet(dir);
            manager()->addArmatureFileInfo(form.path.c_str());
            expectSampleModel(manager(), version, dir, where);
            // The sheet named by "config_file_path" came along.
            EXPECT_TRUE(frameLoaded("arm.png")) << where;
            EXPECT_TRUE(frameLoaded("tail.png")) << where;
            // The manager's account of what this file brought in; it is read before the removal
            // below, while the file is still loaded.
            const WKRelativeData* relative = manager()->getRelativeData(form.path.c_str());
            EXPECT_EQ(relative->armatures, std::vector<std::string>{"hero"}) << where;
            EXPECT_EQ(relative->animations, std::vector<std::string>{"hero"}) << where;
            EXPECT_EQ(relative->textures, (std::vector<std::string>{"arm", "body"})) << where;
            EXPECT_EQ(relative->plistFiles, std::vector<std::string>{dir + "sheets/hero.plist"}) << where;
            manager()->removeArmatureFileInfo(form.path.c_str());
            expectUnloaded(where);
        }
    }
}

TEST_F(ArmatureExport, XmlGivesItsModel) {
    // Both file versions must give the same model, so nothing expected below depends on the loop
    // value.
    for (double version : {1.0, 2.0}) {
        const std::string path = "xml" + std::to_string(static_cast<int>(version)) + "/hero.xml";
        const std::string where = "xml at " + std::to_string(version);
        put(path, ArmatureSample::exportXml(version).document());
        // The sheet is put there even though this form does not name it, so the check near the end
        // shows that it was not loaded rather than that it was absent.
        putSheet("xml" + std::to_string(static_cast<int>(version)) + "/");
        manager()->addArmatureFileInfo(path.c_str());

        WKArmatureData* armature = manager()->getArmatureData("hero");
        ASSERT_NE(armature, nullptr) << where;
        // The model reports 0.1 for both files, not the 1.0 or 2.0 the export was made with.
        EXPECT_FLOAT_EQ(armature->dataVersion, 0.1f);
        // Bones keep their transform defaults in this form, all but z.
        expectBone(armature, "arm", "body", base(0, 0, 2), {DisplayExpect{0, "arm.png"}, DisplayExpect{1, "weapon"}},
                   where);
        expectBone(armature, "body", "", base(0, 0, 1), {DisplayExpect{0, "body.png"}}, where);
        // Here gem shows a plain type 0 image, unlike the JSON and binary forms, where it is a
        // type 2 display with a plist path.
        expectBone(armature, "gem", "arm", base(0, 0, 3), {DisplayExpect{0, "gem.png"}}, where);
        expectBone(armature, "tail", "", base(0, 0, 0), {DisplayExpect{0, "tail.png"}}, where);

        WKAnimationData* animation = manager()->getAnimationData("hero");
        ASSERT_NE(animation, nullptr) << where;
        WKMovementData* run = animation->getMovement("run");
        WKMovementData* jump = animation->getMovement("jump");
        // "twE" 2 stands for 3; "NaN" for 0; "sc" of a movement is not read.
        expectMovement(run, 12, 4, 20, true, 3, 1, where + " run");
        expectMovement(jump, 8, 0, 8, false, 0, 1, where + " jump");
        ASSERT_NE(run, nullptr);
        ASSERT_NE(jump, nullptr);

        // Frames are always numbered by duration in this form, so each timeline ends in a closing
        // copy: 5 + 3 + 4 = 12.
        expectTimeline(run->getMovementBoneData("body"), 0, 1, 12,
                       {FrameExpect().at(0, 0).id(0).dur(5), FrameExpect().at(5, 0).id(5).dur(3),
                        FrameExpect().at(10, 0).id(8).dur(4), FrameExpect().at(10, 0).id(12).dur(4)},
                       where + " run/body");
        // y points down in the file; each frame is made relative to the frame
        // of the parent bone that spans it (body's frame 0, then frame 1).
        // Colours: 100 x 2.55 truncates to 254; offset 10 with 100 % clamps
        // to 255; an absent multiplier is 100 %, an absent "b" counts 100.
        const FrameExpect armSecond =
            FrameExpect().at(7, -2).display(1).noTween().blend(774, 771).colour(255, 254, 254, 100);
        // The frame at id 6 falls inside body's second frame, which runs from 5 up to 8 and sits
        // at x 5, so its position is relative to that one. The closing copy at 12 repeats the
        // values already converted.
        expectTimeline(run->getMovementBoneData("arm"), 2, 2, 12,
                       {FrameExpect()
                            .at(1, -2)
                            .id(0)
                            .dur(6)
                            .ease(3)
                            .events("swing", "idle", "whoosh", "clang")
                            .blend(770, 1)
                            .colour(254, 127, 10, 0),
                        FrameExpect(armSecond).id(6).dur(6), FrameExpect(armSecond).id(12).dur(6)},
                       where + " run/arm");
        // The first frame's -170 degrees and the next one's 170 are 340 apart, more than half a
        // turn, so a whole turn is added: -170 + 360 = 190 degrees, about 3.316 radians. That
        // leaves a step of 20 degrees.
        const float turned = static_cast<float>(-170.0f * kDegrees + 2 * kPi);
        // This is 170 degrees, about 2.967 radians, just short of half a turn.
        const float half = 170.0f * kDegrees;
        expectTimeline(run->getMovementBoneData("tail"), -0.5f, 1, 6,
                       {FrameExpect().skew(turned, turned).id(0).dur(2), FrameExpect().skew(half, half).id(2).dur(2),
                        FrameExpect().skew(half, half).id(4).dur(2), FrameExpect().skew(half, half).id(6).dur(2)},
                       where + " run/tail");
        // No body timeline in "jump": the arm's frames stay as written.
        const FrameExpect leap = FrameExpect().at(4, -4).scale(2, 2).z(5).turns(1);
        expectTimeline(jump->getMovementBoneData("arm"), -1, 1, 8,
                       {FrameExpect(leap).id(0).dur(8), FrameExpect(leap).id(8).dur(8)}, where + " jump/arm");

        WKTextureData* armTexture = manager()->getTextureData("arm");
        ASSERT_NE(armTexture, nullptr) << where;
        EXPECT_FLOAT_EQ(armTexture->pivotX, 0.25f);
        EXPECT_FLOAT_EQ(armTexture->pivotY, 0.75f);
        // No size comes through in this form, where the JSON and binary forms give 40 by 80.
        EXPECT_EQ(armTexture->width, 0.0f);
        EXPECT_EQ(armTexture->height, 0.0f);
        ASSERT_EQ(armTexture->contourDataList.count(), 2u);
        // Compared with the JSON and binary forms, the vertices come in the opposite order and y
        // changes sign: (10, 20) is first there, (10, -20) last here.
        expectContour(static_cast<WKContourData*>(armTexture->contourDataList.objectAtIndex(0)),
                      {{0, 0}, {10, 0}, {10, -20}}, where + " contour 0");
        expectContour(static_cast<WKContourData*>(armTexture->contourDataList.objectAtIndex(1)), {{-1, 2}, {3, -4}},
                      where + " contour 1");
        // Both textures must end up with a centred pivot.
        for (const char* name : {"body", "zero"}) {
            WKTextureData* texture = manager()->getTextureData(name);
            ASSERT_NE(texture, nullptr) << where << " " << name;
            EXPECT_FLOAT_EQ(texture->pivotX, 0.5f) << where << " " << name;
            EXPECT_FLOAT_EQ(texture->pivotY, 0.5f) << where << " " << name;
        }
        // The XML form names no sprite sheets.
        EXPECT_FALSE(frameLoaded("arm.png")) << where;
        manager()->removeArmatureFileInfo(path.c_str());
        expectUnloaded(where);
    }
}
