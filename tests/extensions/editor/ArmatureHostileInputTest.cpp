/*
 * Hands damaged, very deep and out-of-range exports to the binary, JSON and XML decoders straight
 * from memory, and checks that reading ends, that refused input registers nothing and is named in
 * the log, and that extreme numbers turn into bounded values. The read helpers give each buffer a
 * made-up file name, and that name is the key for looking up what was registered. Input comes from
 * the sample export or from small trees with just the members a check needs. Records outlive the
 * read that made them, so purge is called between reads whose results must not mix.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "extensions/editor/Armature/datas/WKAnimationData.h"
#include "extensions/editor/Armature/datas/WKArmatureData.h"
#include "extensions/editor/Armature/datas/WKBoneData.h"
#include "extensions/editor/Armature/datas/WKFrameData.h"
#include "extensions/editor/Armature/datas/WKMovementBoneData.h"
#include "extensions/editor/Armature/datas/WKMovementData.h"
#include "extensions/editor/Armature/utils/WKDataReaderHelper.h"
#include "tests/extensions/editor/EditorFilesEnv.h"
#include "tests/support/LogCapture.h"
#include "tools/editor-fixtures/ArmatureSample.h"
#include "tools/editor-fixtures/CsbWriter.h"
#include "tools/editor-fixtures/JsonTextWriter.h"
#include "tools/editor-fixtures/MalformedCsb.h"

using namespace wick;
using namespace wick::extension;
using editorfixtures::ArmatureSample;
using editorfixtures::CsbImage;
using editorfixtures::CsbWriter;
using editorfixtures::FixtureValue;
using editorfixtures::JsonTextWriter;
using editorfixtures::MalformedCsb;
using editorfixtures::num;
using editorfixtures::str;

namespace {

class ArmatureHostileInput : public EditorFilesEnv {
protected:
    // Only the name is filled in. It serves both as the key of the file's entry and as the text
    // expected in log lines.
    static _DataInfo info(const char* file) {
        _DataInfo dataInfo;
        dataInfo.filename = file;
        return dataInfo;
    }
    static void readBinary(const std::vector<unsigned char>& bytes, const char* file = "hostile.csb") {
        _DataInfo dataInfo = info(file);
        // A copy of exactly the file's length, so that the sanitizer sees any
        // read past it.
        std::vector<char> copy(bytes.begin(), bytes.end());
        // For an empty vector data() may or may not be null, so null is passed explicitly with a
        // length of 0.
        WKDataReaderHelper::addDataFromBinaryCache(copy.empty() ? nullptr : copy.data(), copy.size(), &dataInfo);
    }
    static void readJson(const std::string& text, const char* file = "hostile.json") {
        _DataInfo dataInfo = info(file);
        WKDataReaderHelper::addDataFromJsonCache(text.c_str(), &dataInfo);
    }
    static void readXml(const std::string& text, const char* file = "hostile.xml") {
        _DataInfo dataInfo = info(file);
        WKDataReaderHelper::addDataFromXmlCache(text.c_str(), &dataInfo);
    }
    // Looks at the three name lists only; sprite sheets listed for the file are not considered.
    static bool nothingRegistered(const char* file) {
        const WKRelativeData* relative = manager()->getRelativeData(file);
        return relative->armatures.empty() && relative->animations.empty() && relative->textures.empty();
    }

    // Reuses the byte flipper made for binary files on plain text. The seed is fixed by the
    // caller, so a failing variant comes up again on the next run.
    static std::vector<std::string> seededFlips(const std::string& text, size_t count, uint32_t seed) {
        std::vector<std::string> out;
        const std::vector<unsigned char> bytes(text.begin(), text.end());
        for (const auto& v : MalformedCsb::byteFlips(bytes, count, seed)) {
            std::string flipped(v.bytes.begin(), v.bytes.end());
            // The reader takes zero-terminated text: a zero byte just ends it.
            out.push_back(flipped);
        }
        return out;
    }
};

// A timeline tree of one bone with frames of the given "dr" values.
FixtureValue framesTree(double version, const std::vector<FixtureValue>& durations) {
    // One object per duration, with no other member, so dr alone decides where the frames fall.
    FixtureValue frames = FixtureValue::array();
    for (const FixtureValue& dr : durations) {
        frames.add(FixtureValue::object().set("dr", dr));
    }
    // The armature has no bones and is there to carry the version. The names a, m and b are the
    // ones frameIds looks up.
    return FixtureValue::object()
        .set("armature_data", FixtureValue::array().add(FixtureValue::object()
                                                            .set("label", str(""))
                                                            .set("version", num(version))
                                                            .set("name", str("a"))
                                                            .set("bone_data", FixtureValue::array())))
        .set("animation_data",
             FixtureValue::array().add(
                 FixtureValue::object()
                     .set("name", str("a"))
                     .set("mov_data",
                          FixtureValue::array().add(
                              FixtureValue::object()
                                  .set("name", str("m"))
                                  .set("mov_bone_data",
                                       FixtureValue::array().add(
                                           FixtureValue::object().set("name", str("b")).set("frame_data", frames)))))));
}

// Returns the frame numbers in list order. If the animation, movement or bone is missing the
// result is empty, so a failed decode shows up as an unequal list and not as a null dereference.
std::vector<int> frameIds(WKArmatureDataManager* m) {
    std::vector<int> ids;
    WKAnimationData* animation = m->getAnimationData("a");
    if (!animation || !animation->getMovement("m") || !animation->getMovement("m")->getMovementBoneData("b")) {
        return ids;
    }
    WKMovementBoneData* t = animation->getMovement("m")->getMovementBoneData("b");
    for (unsigned i = 0; i < t->frameList.count(); ++i) {
        ids.push_back(t->getFrameData(static_cast<int>(i))->frameID);
    }
    return ids;
}

}  // namespace

TEST_F(ArmatureHostileInput, BrokenBinaryFilesRegisterNothing) {
    // Kept as an image and not as finished bytes, because several of the variants below are
    // derived from it.
    const CsbImage image = CsbWriter::build(ArmatureSample::exportTree(1.1));
    std::vector<MalformedCsb::Variant> variants = MalformedCsb::truncations(image.file(true));
    for (const auto& v : MalformedCsb::offsetsOutOfRange(image)) {
        variants.push_back(v);
    }
    for (const auto& v : MalformedCsb::recordsOutOfRange()) {
        variants.push_back(v);
    }
    variants.push_back(MalformedCsb::shortInflation(image));
    variants.push_back(MalformedCsb::oversizedInflation(image));
    variants.push_back(MalformedCsb::ancestorCycle());
    variants.push_back(MalformedCsb::exponentialSharedChildren(40));
    variants.push_back(MalformedCsb::deepChain(100000));
    variants.push_back(MalformedCsb::sharedLongText(100000));
    variants.push_back(MalformedCsb::unterminatedString());
    // There is no purge between variants because none should register anything. If one did, its
    // records could make later variants fail too, so the first label reported is the one to look
    // into.
    for (const auto& v : variants) {
        LogCapture log;
        readBinary(v.bytes);
        EXPECT_TRUE(nothingRegistered("hostile.csb")) << v.label;
        // Has to stop the test, because back() on an empty vector is undefined. Only the last line
        // must name the file; lines before it may say anything.
        ASSERT_FALSE(log.lines().empty()) << v.label;
        EXPECT_NE(log.lines().back().find("hostile.csb"), std::string::npos) << v.label;
    }
}

// Whatever bytes a file holds, reading it ends, inside its bytes, without
// undefined behaviour; what it registers is whatever survived.
TEST_F(ArmatureHostileInput, DamagedExportsAreSurvived) {
    const FixtureValue tree = ArmatureSample::exportTree(0.2);
    // The refusals' log lines are not the point here.
    LogCapture log;
    size_t survivors = 0;
    for (bool compressed : {false, true}) {
        const std::vector<unsigned char> file = CsbWriter::write(tree, compressed);
        // Each form gets 1000 damaged copies from its own fixed seed, so both sets are the same on
        // every run.
        for (const auto& v : MalformedCsb::byteFlips(file, 1000, compressed ? 99u : 4242u)) {
            readBinary(v.bytes);
            survivors += manager()->getArmatureData("hero") ? 1 : 0;
            // Without this, a "hero" left by one copy would be counted again for the next, even if
            // that one was refused.
            purge();
        }
    }
    // Keeps the test from passing emptily: if every copy were refused, the code that builds
    // records would hardly have been reached.
    EXPECT_GT(survivors, 0u);

    const std::string json = JsonTextWriter::write(tree);
    // Prefixes of 0, 7, 14 and more characters, so the text breaks off inside names, numbers and
    // strings alike.
    for (size_t length = 0; length < json.size(); length += 7) {
        readJson(json.substr(0, length));
    }
    // No purge inside this loop, so each text is read while records of earlier ones may still be
    // registered under the same names.
    for (const std::string& text : seededFlips(json, 1000, 77u)) {
        readJson(text);
    }
    purge();

    const std::string xml = ArmatureSample::exportXml(1.0).document();
    for (size_t length = 0; length < xml.size(); length += 7) {
        readXml(xml.substr(0, length));
    }
    for (const std::string& text : seededFlips(xml, 1000, 78u)) {
        readXml(text);
    }
}

TEST_F(ArmatureHostileInput, DeepNestingIsNoThreat) {
    // JSON parses iteratively; the decoders meet arrays where objects
    // belong and take defaults.
    const std::string deep = "{\"armature_data\":[" + JsonTextWriter::deepArrays(100000) + "]}";
    readJson(deep);
    // The element is an array and has no name to give, so the record is registered under the empty
    // name.
    EXPECT_NE(manager()->getArmatureData(""), nullptr);
    // The XML parser refuses such depth.
    std::string xml;
    // Each element is closed again below. The text is well formed, and depth is the only ground
    // for refusing it.
    for (int i = 0; i < 100000; ++i) {
        xml += "<a>";
    }
    for (int i = 0; i < 100000; ++i) {
        xml += "</a>";
    }
    LogCapture log;
    readXml(xml);
    // The armature from the JSON part is listed under hostile.json, so it does not disturb this
    // check.
    EXPECT_TRUE(nothingRegistered("hostile.xml"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("hostile.xml"), std::string::npos);
}

// Frame numbers are running sums of durations a file chooses: they stay
// inside the int range instead of overflowing.
TEST_F(ArmatureHostileInput, FrameNumbersStayInRange) {
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "json");
        for (int sign : {1, -1}) {
            // Both limits of int are exact as doubles, so the fixture does not round them.
            const FixtureValue dr = num(sign > 0 ? 2147483647.0 : -2147483648.0);
            const FixtureValue tree = framesTree(0.2, {dr, dr, dr});
            if (binary) {
                readBinary(CsbWriter::write(tree, false));
            } else {
                readJson(JsonTextWriter::write(tree));
            }
            const int edge = sign > 0 ? INT_MAX : INT_MIN;
            // The first frame starts at 0 and each later one at the sum of the durations before
            // it. The second is at the limit already, and adding the same value again must leave
            // it there. The list ends with one frame more than the file holds, placed at the total
            // duration.
            EXPECT_EQ(frameIds(manager()), (std::vector<int>{0, edge, edge, edge}));
            purge();
        }
    }
    // Binary integers saturate as they are read.
    readBinary(CsbWriter::write(framesTree(0.2, {FixtureValue::numberText("99999999999"), num(1)}), false));
    // The first duration does not fit an int and is read as INT_MAX; adding the 1 after it would
    // overflow if the sum were not held.
    EXPECT_EQ(frameIds(manager()), (std::vector<int>{0, INT_MAX, INT_MAX}));
    purge();

    // Has an animations section and nothing else, so frames are decoded without an armature to go
    // with them.
    std::string xml = "<s><animations><animation name=\"a\"><mov name=\"m\"><b name=\"b\">";
    for (int i = 0; i < 3; ++i) {
        xml += "<f dr=\"2147483647\"/>";
    }
    xml += "</b></mov></animation></animations></s>";
    readXml(xml);
    EXPECT_EQ(frameIds(manager()), (std::vector<int>{0, INT_MAX, INT_MAX, INT_MAX}));
}

TEST_F(ArmatureHostileInput, BinaryNumbersAreReadSafely) {
    // numberText passes its characters on unchanged, which allows numbers that a normal writer
    // would not produce. The last member is a string where a number belongs.
    FixtureValue bone = FixtureValue::object()
                            .set("name", str("b"))
                            .set("x", FixtureValue::numberText("nan"))
                            .set("y", FixtureValue::numberText("1e999"))
                            .set("z", FixtureValue::numberText("-99999999999"))
                            .set("kX", FixtureValue::numberText("-inf"))
                            .set("cX", FixtureValue::numberText("  2.5abc"))
                            .set("cY", str("twelve"));
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38. It is not checked
    // by itself; the bone must come out well in spite of it.
    const FixtureValue tree =
        FixtureValue::object()
            .set("content_scale", FixtureValue::numberText("1e39"))
            .set("armature_data", FixtureValue::array().add(FixtureValue::object()
                                                                .set("label", str(""))
                                                                .set("version", FixtureValue::numberText("inf"))
                                                                .set("name", str("a"))
                                                                .set("bone_data", FixtureValue::array().add(bone))));
    readBinary(CsbWriter::write(tree, false));
    WKArmatureData* armature = manager()->getArmatureData("a");
    ASSERT_NE(armature, nullptr);
    // An infinite version falls back to 0 and does not cause the armature to be refused.
    EXPECT_EQ(armature->dataVersion, 0.0f);
    WKBoneData* b = armature->getBoneData("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->x, 0.0f);
    // 1e999 is too large even for a double. Float fields take 0 for a value that is not finite,
    // rather than the nearest limit.
    EXPECT_EQ(b->y, 0.0f);
    // Integer fields act differently from floats: a value below the range is clamped to its lower
    // end.
    EXPECT_EQ(b->zOrder, INT_MIN);
    EXPECT_EQ(b->skewX, 0.0f);
    // Leading spaces are skipped and reading stops at the first character that cannot belong to
    // the number. 2.5 is exact as a float, so plain equality is enough.
    EXPECT_EQ(b->scaleX, 2.5f);
    // Text without a leading number reads as 0.
    EXPECT_EQ(b->scaleY, 0.0f);
}
