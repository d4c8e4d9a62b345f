/*
 * Pins down how WKDataReaderHelper turns exported armature data into data objects for three input
 * forms: JSON, binary and XML. The JSON and binary tests write one value tree in both forms, load
 * each and look the results up in the data manager, which is purged after each load so that one
 * form's data cannot satisfy the other's checks. Most XML tests call single decoders on short
 * snippets and release the objects they get back. MissingSectionsAndVersion runs the complete XML
 * loader and purges the manager itself.
 */
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "extensions/editor/Armature/datas/WKAnimationData.h"
#include "extensions/editor/Armature/datas/WKArmatureData.h"
#include "extensions/editor/Armature/datas/WKBoneData.h"
#include "extensions/editor/Armature/datas/WKDisplayData.h"
#include "extensions/editor/Armature/datas/WKMovementData.h"
#include "extensions/editor/Armature/datas/WKSpriteDisplayData.h"
#include "extensions/editor/Armature/datas/WKTextureData.h"
#include "extensions/editor/Armature/utils/WKDataReaderHelper.h"
#include "tests/extensions/editor/ArmatureExpect.h"
#include "tests/extensions/editor/EditorFilesEnv.h"
#include "tests/support/LogCapture.h"
#include "tools/editor-fixtures/ArmatureSample.h"
#include "tools/editor-fixtures/CsbWriter.h"
#include "tools/editor-fixtures/FixtureValue.h"
#include "tools/editor-fixtures/JsonTextWriter.h"
#include "tools/editor-fixtures/XmlElement.h"

using namespace wick;
using namespace wick::extension;
using editorfixtures::ArmatureSample;
using editorfixtures::CsbWriter;
using editorfixtures::FixtureValue;
using editorfixtures::JsonTextWriter;
using editorfixtures::num;
using editorfixtures::str;
using editorfixtures::XmlElement;

namespace {

FixtureValue object() {
    return FixtureValue::object();
}

FixtureValue array() {
    return FixtureValue::array();
}

FixtureValue boolean(bool v) {
    return FixtureValue::boolean(v);
}

// An armature object laid out as both forms read it: label, version, name,
// bones (the binary form reads the last three by position).
FixtureValue armature(const FixtureValue& version, const std::string& name, const FixtureValue& bones) {
    // The version is passed as a value and not as a number, so that a test can also store text
    // there.
    return object().set("label", str("")).set("version", version).set("name", str(name)).set("bone_data", bones);
}

// The same tree with one member's value replaced, members kept in order.
FixtureValue replaced(const FixtureValue& tree, const std::string& key, const FixtureValue& value) {
    FixtureValue out = object();
    for (const auto& member : tree.members()) {
        // Only an existing member is replaced. A key the tree lacks is not added, and the result
        // is then a plain copy.
        out.set(member.first, member.first == key ? value : member.second);
    }
    return out;
}

// Fixture that loads value trees in either form. Its lookups let a test name a movement or a bone
// directly, whichever form the data came from.
class ArmatureReader : public EditorFilesEnv {
protected:
    // Decodes a tree in memory as JSON text or as a binary file (stored),
    // under a file name of that form.
    static void load(const FixtureValue& tree, bool binary, const std::string& file = "exports/test") {
        _DataInfo info;
        info.filename = file + (binary ? ".csb" : ".json");
        // Keeps the trailing slash: "exports/sub/test" gives "exports/sub/". In a name without a
        // slash, rfind returns npos, adding 1 wraps to 0, and the path is empty.
        info.baseFilePath = file.substr(0, file.rfind('/') + 1);
        if (binary) {
            // The reader gets only a pointer and a length, so the bytes need an owner that lives
            // through the call.
            const std::vector<unsigned char> bytes = CsbWriter::write(tree, false);
            WKDataReaderHelper::addDataFromBinaryCache(reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                                                       &info);
        } else {
            // The temporary text lives to the end of this statement, which covers the whole call
            // and nothing after it.
            WKDataReaderHelper::addDataFromJsonCache(JsonTextWriter::write(tree).c_str(), &info);
        }
    }

    static WKMovementData* movement(const char* animation, const char* name) {
        WKAnimationData* data = manager()->getAnimationData(animation);
        // Null both for an unknown animation and for an unknown movement in it, so that a test can
        // assert before it reads a field.
        return data ? data->getMovement(name) : nullptr;
    }

    static WKBoneData* bone(const char* armatureName, const char* name) {
        WKArmatureData* data = manager()->getArmatureData(armatureName);
        // Null when either the armature or the bone is unknown.
        return data ? data->getBoneData(name) : nullptr;
    }
};

// An XML element parsed from text, for calling the XML decoders directly.
class XmlSnippet {
public:
    // The document owns its elements, so what root returns is valid only while the snippet lives.
    // It is null when the text gives no root element.
    explicit XmlSnippet(const std::string& text) { m_document.Parse(text.c_str()); }
    const tinyxml2::XMLElement* root() const { return m_document.RootElement(); }

private:
    tinyxml2::XMLDocument m_document;
};

}  // namespace

// Where the JSON and binary forms of one tree read differently, as
// documented: one row per difference, each with what either form gives.
TEST_F(ArmatureReader, JsonAndBinaryFormsDifferAsDocumented) {
    // One animation for two rows: the first two movements differ in having a duration, the last
    // three in how the loop flag is written.
    const FixtureValue movements =
        object()
            .set("name", str("anim"))
            .set("mov_data", array()
                                 .add(object().set("name", str("noDuration")).set("sc", num(2)))
                                 .add(object().set("name", str("withDuration")).set("dr", num(10)).set("sc", num(2)))
                                 .add(object().set("name", str("textTrue")).set("lp", str("true")))
                                 .add(object().set("name", str("noLoopKey")))
                                 .add(object().set("name", str("falseLoop")).set("lp", boolean(false))));
    // One difference between the forms. The check is told which form was loaded, so both expected
    // values stand side by side in a single expression.
    struct Row {
        const char* what;
        FixtureValue tree;
        std::function<void(bool binary)> check;
    };
    const Row rows[] = {
        {"a speed counts without a duration only in the binary form",
         object().set("animation_data", array().add(movements)),
         [](bool binary) {
             ASSERT_NE(movement("anim", "noDuration"), nullptr);
             // Both forms see "sc" as 2, but JSON passes over it when "dr" is absent and keeps the
             // default of 1.
             EXPECT_EQ(movement("anim", "noDuration")->scale, binary ? 2.0f : 1.0f);
             EXPECT_EQ(movement("anim", "withDuration")->scale, 2.0f);
         }},
        {"a loop flag is true for the literal true (JSON) or the text 1 (binary) only",
         object().set("animation_data", array().add(movements)),
         [](bool binary) {
             ASSERT_NE(movement("anim", "textTrue"), nullptr);
             // The text "true" ends up as a set flag in JSON and a cleared one in binary. A
             // missing key leaves the flag set in both, and a boolean false clears it in both.
             EXPECT_EQ(movement("anim", "textTrue")->loop, !binary);
             EXPECT_TRUE(movement("anim", "noLoopKey")->loop);
             EXPECT_FALSE(movement("anim", "falseLoop")->loop);
         }},
        {"a texture without pivot: 0 in JSON, the centre in binary",
         object().set("texture_data", array().add(object().set("name", str("t")).set("width", num(4)))),
         [](bool binary) {
             ASSERT_NE(manager()->getTextureData("t"), nullptr);
             // The width still arrives in both forms, so only the missing pivots fall back
             // differently.
             EXPECT_EQ(manager()->getTextureData("t")->pivotX, binary ? 0.5f : 0.0f);
             EXPECT_EQ(manager()->getTextureData("t")->pivotY, binary ? 0.5f : 0.0f);
             EXPECT_EQ(manager()->getTextureData("t")->width, 4.0f);
         }},
        {"a version that is no number: the JSON default 0.1, binary 0",
         object().set("armature_data", array().add(armature(str("new"), "a", array()))),
         [](bool binary) {
             ASSERT_NE(manager()->getArmatureData("a"), nullptr);
             EXPECT_FLOAT_EQ(manager()->getArmatureData("a")->dataVersion, binary ? 0.0f : 0.1f);
         }},
        {"a scale stored after the armatures reaches them only in JSON",
         object()
             .set("armature_data",
                  array().add(armature(num(1.1), "a", array().add(object().set("name", str("b")).set("x", num(3))))))
             .set("content_scale", num(2)),
         [](bool binary) {
             ASSERT_NE(bone("a", "b"), nullptr);
             // JSON finds the scale wherever it stands, giving 3 * 2 = 6. The binary reader takes
             // the sections in stored order and has already finished the bone when the scale
             // comes, so x stays 3.
             EXPECT_EQ(bone("a", "b")->x, binary ? 3.0f : 6.0f);
         }},
        {"below 1.1 a binary node takes its colour from a first member with four children",
         object().set(
             "armature_data",
             array().add(armature(
                 num(0.5), "a",
                 array().add(
                     object()
                         .set("color", object().set("a", num(1)).set("r", num(2)).set("g", num(3)).set("b", num(4)))
                         .set("name", str("b")))))),
         [](bool binary) {
             ASSERT_NE(bone("a", "b"), nullptr);
             // At version 0.5 JSON does not read the colour at all and keeps white. Binary takes
             // the four children in order, from 1 for alpha to 4 for blue.
             EXPECT_EQ(bone("a", "b")->isUseColorInfo, binary);
             EXPECT_EQ(bone("a", "b")->a, binary ? 1 : 255);
             EXPECT_EQ(bone("a", "b")->b, binary ? 4 : 255);
         }},
        {"at 1.1 a colour of three members: JSON reads them, binary keeps white",
         object().set(
             "armature_data",
             array().add(armature(
                 num(1.1), "a",
                 array().add(object()
                                 .set("name", str("b"))
                                 .set("color", object().set("a", num(1)).set("r", num(2)).set("g", num(3))))))),
         [](bool binary) {
             WKBoneData* b = bone("a", "b");
             ASSERT_NE(b, nullptr);
             // The colour counts as present in both forms; they differ only in whether its members
             // are taken.
             EXPECT_TRUE(b->isUseColorInfo);
             EXPECT_EQ(b->a, binary ? 255 : 1);
             EXPECT_EQ(b->r, binary ? 255 : 2);
             EXPECT_EQ(b->g, binary ? 255 : 3);
             // Blue is missing from the data, so both forms leave it at 255.
             EXPECT_EQ(b->b, 255);
         }},
        {"a display without displayType at position 1: a sprite in JSON, nothing in binary",
         object().set(
             "armature_data",
             array().add(armature(
                 num(1.1), "a",
                 array().add(object()
                                 .set("name", str("b"))
                                 .set("display_data",
                                      array()
                                          .add(object().set("name", str("one")).set("displayType", num(0)))
                                          .add(object().set("name", str("two")).set("kind", num(0)))
                                          .add(object().set("name", str("three")).set("displayType", num(1)))))))),
         [](bool binary) {
             WKBoneData* b = bone("a", "b");
             ASSERT_NE(b, nullptr);
             // Binary drops only the middle display. The one after it is still read, which the
             // checks on the last entry confirm.
             ASSERT_EQ(b->displayDataList.count(), binary ? 2u : 3u);
             auto* last = static_cast<WKDisplayData*>(b->displayDataList.lastObject());
             EXPECT_EQ(last->displayName, "three");
             EXPECT_EQ(last->displayType, 1);
         }},
    };
    for (const Row& row : rows) {
        for (bool binary : {false, true}) {
            SCOPED_TRACE(std::string(row.what) + (binary ? " (binary)" : " (json)"));
            load(row.tree, binary);
            // A failed ASSERT in a check leaves only that lambda, so the purge below and the
            // remaining rows still run.
            row.check(binary);
            purge();
        }
    }
}

// Rules both forms share, each shown in both.
TEST_F(ArmatureReader, JsonAndBinaryShareTheseRules) {
    const FixtureValue sample = ArmatureSample::exportTree(1.1);
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "json");
        // The scale doubles bones, frames and skins, not textures or contours.
        load(replaced(sample, "content_scale", num(2)), binary);
        ASSERT_NE(bone("hero", "arm"), nullptr);
        EXPECT_EQ(bone("hero", "arm")->x, 20.0f);
        EXPECT_EQ(bone("hero", "arm")->y, 40.0f);
        auto* skin = static_cast<WKSpriteDisplayData*>(bone("hero", "arm")->displayDataList.objectAtIndex(0));
        EXPECT_EQ(skin->skinData.x, 2.0f);
        EXPECT_EQ(skin->skinData.y, 4.0f);
        EXPECT_EQ(skin->skinData.scaleX, 1.25f);
        EXPECT_EQ(movement("hero", "run")->getMovementBoneData("arm")->getFrameData(0)->x, 2.0f);
        WKTextureData* texture = manager()->getTextureData("arm");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width, 40.0f);
        EXPECT_FLOAT_EQ(texture->pivotX, 0.25f);
        expectContour(static_cast<WKContourData*>(texture->contourDataList.objectAtIndex(0)),
                      {{10, 20}, {10, 0}, {0, 0}}, "contour");
        // Each load starts from an empty manager, because the next trees use other names and
        // leftovers would go unnoticed.
        purge();

        // Frames of 0.2 without "dr" last 1 each; from 0.3 "fi" numbers a
        // frame and "dr" is not read.
        const FixtureValue frames =
            array().add(object().set("fi", num(7)).set("dr", num(4))).add(object()).add(object().set("x", num(1)));
        auto timelineTree = [&](double version) {
            // Frames carry no version of their own: the one that decides how they are read comes
            // from the armature, here one without bones.
            return object()
                .set("armature_data", array().add(armature(num(version), "a", array())))
                .set(
                    "animation_data",
                    array().add(
                        object()
                            .set("name", str("a"))
                            .set(
                                "mov_data",
                                array().add(
                                    object()
                                        .set("name", str("m"))
                                        .set("mov_bone_data",
                                             array().add(object().set("name", str("b")).set("frame_data", frames)))))));
        };
        // Frame ids are running sums of the durations 4, 1 and 1, giving 0, 4 and 5 and a total of
        // 6. A closing frame is added at 6 with the last frame's pose; "fi" plays no part.
        load(timelineTree(0.2), binary);
        WKMovementBoneData* t = movement("a", "m")->getMovementBoneData("b");
        expectTimeline(t, 0, 1, 6,
                       {FrameExpect().id(0).dur(4), FrameExpect().id(4).dur(1), FrameExpect().id(5).dur(1).at(1, 0),
                        FrameExpect().id(6).dur(1).at(1, 0)},
                       "version 0.2");
        purge();
        // The ids now come from "fi": 7 for the first frame and 0 where it is absent. The 4 in
        // "dr" leaves the duration at 1, the total stays 0 and no closing frame is added.
        load(timelineTree(0.5), binary);
        t = movement("a", "m")->getMovementBoneData("b");
        expectTimeline(t, 0, 1, 0, {FrameExpect().id(7).dur(1), FrameExpect().id(0).dur(1), FrameExpect().at(1, 0)},
                       "version 0.5");
        purge();
        // An export without armatures reads its animations at the default
        // data version 0.1: numbered by "dr", closed, smoothed.
        FixtureValue animationsOnly = timelineTree(0.5);
        animationsOnly.erase("armature_data");
        load(animationsOnly, binary);
        t = movement("a", "m")->getMovementBoneData("b");
        expectTimeline(t, 0, 1, 6,
                       {FrameExpect().id(0).dur(4), FrameExpect().id(4).dur(1), FrameExpect().id(5).dur(1).at(1, 0),
                        FrameExpect().id(6).dur(1).at(1, 0)},
                       "no armature");
        purge();

        // A particle display names its file beside the export; a sprite
        // display of an unknown type keeps the number it was given.
        load(object().set(
                 "armature_data",
                 array().add(armature(
                     num(1.1), "a",
                     array().add(object()
                                     .set("name", str("b"))
                                     .set("display_data",
                                          array()
                                              .add(object()
                                                       .set("name", str(""))
                                                       .set("displayType", num(2))
                                                       .set("plist", str("fx/p.plist")))
                                              .add(object().set("name", str("odd")).set("displayType", num(7)))))))),
             binary, "exports/sub/test");
        ASSERT_NE(bone("a", "b"), nullptr);
        // The pointer is taken as the common base class, because sprite and particle displays
        // share one list.
        auto* particle = static_cast<WKDisplayData*>(bone("a", "b")->displayDataList.objectAtIndex(0));
        EXPECT_EQ(particle->displayType, 2);
        // The base path "exports/sub/" is put in front of the stored "fx/p.plist"; the display's
        // own name does not enter into it.
        EXPECT_EQ(particle->displayName, "exports/sub/fx/p.plist");
        // The cast checks the class of the object that was made, which the stored number alone
        // does not tell.
        auto* odd = dynamic_cast<WKSpriteDisplayData*>(
            static_cast<WKDisplayData*>(bone("a", "b")->displayDataList.objectAtIndex(1)));
        ASSERT_NE(odd, nullptr);
        EXPECT_EQ(odd->displayType, 7);
        // The number survives but the name "odd" does not.
        EXPECT_EQ(odd->displayName, "");
        purge();
    }
}

// Decodes single frame elements with neither a parent frame element nor a version set. Each case
// states only the fields its attributes change; the rest of the expectation stays at the defaults,
// so an attribute that leaks into another field fails as well.
TEST(ArmatureXmlRules, FrameAttributes) {
    const double kPi = 3.14159265358979323846;
    struct Case {
        const char* xml;
        FrameExpect expect;
    };
    // The y position and the y skew change sign: y 4 reads as -4, and a kY of 90 degrees as minus
    // half pi. Text that is no number leaves the default easing. Negative durations and display
    // indexes are kept as given. Colour sums are clamped to a byte, so an offset of -300 gives 0
    // and the largest int gives 255 without overflowing. The "wick_" names are passed over here.
    const Case cases[] = {
        {R"(<f twE="2"/>)", FrameExpect().ease(3)},
        {R"(<f twE="NaN"/>)", FrameExpect().ease(0)},
        {R"(<f twE="5"/>)", FrameExpect().ease(5)},
        {R"(<f twE="fast"/>)", FrameExpect()},
        {R"(<f kX="90"/>)", FrameExpect().skew(static_cast<float>(kPi / 2), 0)},
        {R"(<f kY="90"/>)", FrameExpect().skew(0, static_cast<float>(-kPi / 2))},
        {R"(<f x="3" y="4" wick_x="9" wick_y="9"/>)", FrameExpect().at(3, -4)},
        {R"(<f bd="5"/>)", FrameExpect().blend(1, 769)},
        {R"(<f bd="4"/>)", FrameExpect().blend(1, 771)},
        {R"(<f tweenFrame="true" dr="-3" dI="-1"/>)", FrameExpect().dur(-3).display(-1)},
        {R"(<f><colorTransform a="0" aM="100"/></f>)", FrameExpect().colour(254, 254, 254, 100)},
        {R"(<f><colorTransform aM="50" rM="0" gM="0" bM="0" b="0"/></f>)", FrameExpect().colour(127, 0, 0, 0)},
        {R"(<f><colorTransform a="10" aM="0"/></f>)", FrameExpect().colour(10, 254, 254, 100)},
        // 255.99 + 10 would wrap through the low byte to 9; it clamps.
        {R"(<f><colorTransform a="10" aM="100" bM="100"/></f>)", FrameExpect().colour(255, 254, 254, 255)},
        {R"(<f><colorTransform a="-300" rM="-5" r="2147483647" gM="2147483647"/></f>)",
         FrameExpect().colour(0, 255, 255, 100)},
    };
    for (const Case& c : cases) {
        XmlSnippet snippet(c.xml);
        ASSERT_NE(snippet.root(), nullptr) << c.xml;
        // A new info for each case, so that no version or scale carries over from the one before.
        _DataInfo info;
        WKFrameData* frame = WKDataReaderHelper::decodeFrameXml(snippet.root(), nullptr, &info);
        expectFrame(frame, c.expect, c.xml);
        // The decoder hands over exactly one reference, and the caller has to release it.
        EXPECT_EQ(frame->retainCount(), 1u) << c.xml;
        frame->release();
    }
}

TEST(ArmatureXmlRules, TimelineAttributesAndPivots) {
    // A positive delay is stored one lower: 3 becomes 2, and 0.5 becomes -0.5. Zero and negative
    // delays are kept unchanged. A missing scale is 1.
    const struct {
        const char* xml;
        float delay;
        float scale;
    } timelines[] = {
        {R"(<b dl="3" sc="0.5"/>)", 2.0f, 0.5f},
        {R"(<b dl="0.5"/>)", -0.5f, 1.0f},
        {R"(<b dl="-1"/>)", -1.0f, 1.0f},
        {R"(<b dl="0"/>)", 0.0f, 1.0f},
    };
    for (const auto& t : timelines) {
        XmlSnippet snippet(t.xml);
        _DataInfo info;
        WKMovementBoneData* timeline = WKDataReaderHelper::decodeMovementBoneXml(snippet.root(), nullptr, &info);
        // Without frame elements no closing frame is made either: the list is empty and the
        // duration 0.
        expectTimeline(timeline, t.delay, t.scale, 0, {}, t.xml);
        timeline->release();
    }

    // A pivot is a fraction of a positive size; otherwise it stays centred,
    // and nothing infinite or NaN comes out.
    const struct {
        const char* xml;
        float pivotX;
        float pivotY;
    } textures[] = {
        {R"(<SubTexture pX="10" pY="20" width="40" height="80"/>)", 0.25f, 0.75f},
        {R"(<SubTexture pX="10" pY="20" width="0" height="80"/>)", 0.5f, 0.75f},
        {R"(<SubTexture pX="10" pY="20" width="40"/>)", 0.25f, 0.5f},
        {R"(<SubTexture pX="10" pY="20" width="-40" height="-80"/>)", 0.5f, 0.5f},
        {R"(<SubTexture pY="20" width="40" height="80"/>)", 0.5f, 0.75f},
        {R"(<SubTexture pX="nan" pY="inf" width="40" height="80"/>)", 0.5f, 0.5f},
        {R"(<SubTexture pX="1e30" pY="10" width="1e-30" height="1e38"/>)", 0.5f, 1.0f},
        {R"(<SubTexture/>)", 0.5f, 0.5f},
    };
    for (const auto& t : textures) {
        XmlSnippet snippet(t.xml);
        _DataInfo info;
        WKTextureData* texture = WKDataReaderHelper::decodeTextureXml(snippet.root(), &info);
        EXPECT_FLOAT_EQ(texture->pivotX, t.pivotX) << t.xml;
        EXPECT_FLOAT_EQ(texture->pivotY, t.pivotY) << t.xml;
        // None of the elements has a name, and each gives an empty one.
        EXPECT_EQ(texture->name, "") << t.xml;
        texture->release();
    }
}

TEST(ArmatureXmlRules, RepeatedBoneTimelineIsSkipped) {
    // The second "a" is skipped and the walk goes on with the next element
    // whatever its name, so the "note" element is read as a timeline too.
    XmlSnippet snippet(R"(<mov name="m"><b name="a" sc="2"/><b name="a" sc="3"/><note name="n"/><b name="c"/></mov>)");
    _DataInfo info;
    WKMovementData* m = WKDataReaderHelper::decodeMovementXml(snippet.root(), nullptr, &info);
    // The three are a, n and c: the repeated "a" adds no entry, and the element after it is not
    // lost.
    EXPECT_EQ(m->movBoneDataDic.count(), 3u);
    ASSERT_NE(m->getMovementBoneData("a"), nullptr);
    // The first "a" wins; the 3 of the second is not merged into it.
    EXPECT_EQ(m->getMovementBoneData("a")->scale, 2.0f);
    EXPECT_NE(m->getMovementBoneData("n"), nullptr);
    EXPECT_NE(m->getMovementBoneData("c"), nullptr);
    // The movement has no "lp", and a missing loop flag means looping.
    EXPECT_TRUE(m->loop);
    m->release();
}

TEST(ArmatureXmlRules, MissingSectionsAndVersion) {
    // No "version": the attribute names below 2.0; no "armatures": the
    // other sections still load; an absent name is the empty name.
    const std::string xml = R"(<skeleton><animations><animation name="x"><mov name="m" lp="0">)"
                            R"(<b name="b"><f x="2" y="3" dr="4"/></b></mov></animation></animations>)"
                            R"(<TextureAtlas><SubTexture pX="1" width="2"/></TextureAtlas></skeleton>)";
    // This test has no fixture to empty the shared manager, so it does so itself, both here and at
    // the end. Otherwise data from an earlier test could be found under the same names.
    WKArmatureDataManager::purgeArmatureDataManager();
    _DataInfo info;
    // The manager files what it loads under this name, which is how the relative data is found
    // below.
    info.filename = "x.xml";
    WKDataReaderHelper::addDataFromXmlCache(xml.c_str(), &info);
    WKArmatureDataManager* m = WKArmatureDataManager::sharedArmatureDataManager();
    EXPECT_EQ(info.xmlVersion, 0.0f);
    ASSERT_NE(m->getAnimationData("x"), nullptr);
    WKMovementData* movement = m->getAnimationData("x")->getMovement("m");
    ASSERT_NE(movement, nullptr);
    // Here "lp" is given as 0, which switches the default looping off.
    EXPECT_FALSE(movement->loop);
    // Its one frame lasts 4, so the closing frame that repeats its pose gets id 4. The y of 3 is
    // read as -3.
    expectTimeline(movement->getMovementBoneData("b"), 0, 1, 4,
                   {FrameExpect().at(2, -3).dur(4), FrameExpect().at(2, -3).dur(4).id(4)}, "timeline");
    ASSERT_NE(m->getTextureData(""), nullptr);
    // 1 / 2 gives 0.5, which is also the centred default, so this line does not tell the two
    // apart.
    EXPECT_FLOAT_EQ(m->getTextureData("")->pivotX, 0.5f);
    // The texture is listed for its file too, and not only in the manager's own table.
    EXPECT_EQ(m->getRelativeData("x.xml")->textures, std::vector<std::string>{""});
    WKArmatureDataManager::purgeArmatureDataManager();
}

// Each child frame is made relative to the parent frame that spans the
// child's running time: the current one while it spans it, else the next
// that does, else the parent's last frame. Parent frames here sit at
// x = 100, 200, ... so a child frame at 0 reads back as minus its parent's x.
TEST(ArmatureXmlRules, ChildFramesFollowTheParentFrameThatSpansThem) {
    // p spans [0,3), then nothing twice (0, and 0 again inherited from the
    // frame before), [3,5), [5,9), [9,13) (4 inherited). A second "p" does
    // not count. q has a negative length: its frames are out of order.
    XmlSnippet snippet(R"(<mov name="m">)"
                       R"(<b name="c2"><f dr="10"/><f dr="-8"/><f dr="1"/></b>)"
                       R"(<b name="p"><f x="100" dr="3"/><f x="200" dr="0"/><f x="300"/>)"
                       R"(<f x="400" dr="2"/><f x="500" dr="4"/><f x="600"/></b>)"
                       R"(<b name="c1"><f dr="1"/><f dr="2"/><f dr="3"/><f dr="1"/><f dr="6"/><f dr="5"/></b>)"
                       R"(<b name="c3"><f dr="-1"/><f dr="1"/></b>)"
                       R"(<b name="p"><f x="999" dr="100"/></b>)"
                       R"(<b name="q"><f x="100" dr="5"/><f x="200" dr="-10"/><f x="300" dr="3"/><f x="400" dr="4"/></b>)"
                       R"(<b name="d"><f dr="1"/><f dr="-4"/><f dr="3"/><f dr="-5"/></b>)"
                       R"(<b name="orphan"><f x="7"/></b>)"
                       R"(</mov>)");
    // The parent links come from this skeleton and not from the XML. Element order does not matter
    // either: "c2" stands before its parent "p" in the text.
    WKArmatureData* skeleton = new WKArmatureData();
    // An empty parent name marks a root, whose frames stay as they are. "missing" is not among the
    // bones, so "orphan" is left unchanged as well.
    const std::vector<std::pair<std::string, std::string>> bones = {
        {"p", ""}, {"q", ""}, {"c1", "p"}, {"c2", "p"}, {"c3", "p"}, {"d", "q"}, {"orphan", "missing"}};
    for (const auto& bone : bones) {
        WKBoneData* data = new WKBoneData();
        data->name = bone.first;
        data->parentName = bone.second;
        skeleton->addBoneData(data);
        // The skeleton keeps its own reference, so the one from new is dropped here.
        data->release();
    }
    _DataInfo info;
    WKMovementData* movement = WKDataReaderHelper::decodeMovementXml(snippet.root(), skeleton, &info);
    // Frames of "c1" start at 0, 1, 3, 6, 7 and 13; the last lies past the end of "p" and gets its
    // last frame. Those of "c2" start at 0, 10 and 2: the search only moves forward, so 2 cannot
    // return to the first frame and also ends at the last. In "c3" the start -1 lies in no span.
    const struct {
        const char* bone;
        std::vector<float> x;
    } cases[] = {
        {"c1", {-100, -100, -400, -500, -500, -600}},
        {"c2", {-100, -600, -600}},
        {"c3", {-100, -600}},
        {"d", {-100, -100, -300, -400}},
        {"orphan", {7}},
        {"p", {100, 200, 300, 400, 500, 600}},
    };
    for (const auto& c : cases) {
        WKMovementBoneData* timeline = movement->getMovementBoneData(c.bone);
        ASSERT_NE(timeline, nullptr) << c.bone;
        // The one extra frame is the closing frame, which the loop below leaves out.
        ASSERT_EQ(timeline->frameList.count(), c.x.size() + 1) << c.bone;
        for (size_t i = 0; i < c.x.size(); ++i) {
            EXPECT_NEAR(timeline->getFrameData(static_cast<int>(i))->x, c.x[i], 1e-3f) << c.bone << " frame " << i;
        }
    }
    movement->release();
    skeleton->release();
}
