#include <gtest/gtest.h>

#include <string>

#include "extensions/gui/base/Widget.h"
#include "tests/extensions/reader/gui/GuiFileTestEnv.h"
#include "tests/support/LogCapture.h"
#include "tools/editor-fixtures/CsbWriter.h"
#include "tools/editor-fixtures/JsonTextWriter.h"

using namespace wick;
using editorfixtures::CsbWriter;
using editorfixtures::FixtureValue;
using editorfixtures::JsonTextWriter;
using editorfixtures::str;

namespace {

// What a GUI file written by hand gets wrong most: a class name with a typo,
// and text that is not JSON. Each gives one line that says where.
class GUIFileErrorLogTest : public GuiFileTestEnv {};

// A panel holding, in order: an image, a "Buton" (a misspelt Button) with a
// child of its own, a second "Buton", and a label.
FixtureValue treeWithTypos() {
    FixtureValue typo = FixtureValue::object()
                            .set("classname", str("Buton"))
                            .set("options", FixtureValue::object().set("name", str("typo")))
                            .set("children", FixtureValue::array().add(FixtureValue::object()
                                                                           .set("classname", str("ImageView"))
                                                                           .set("options", FixtureValue::object().set(
                                                                                               "name", str("inner")))));
    FixtureValue children = FixtureValue::array();
    children.add(FixtureValue::object()
                     .set("classname", str("ImageView"))
                     .set("options", FixtureValue::object().set("name", str("image"))));
    children.add(typo);
    children.add(FixtureValue::object()
                     .set("classname", str("Buton"))
                     .set("options", FixtureValue::object().set("name", str("typo2"))));
    children.add(FixtureValue::object()
                     .set("classname", str("Label"))
                     .set("options", FixtureValue::object().set("name", str("label"))));
    return FixtureValue::object()
        .set("classname", str("Panel"))
        .set("options", FixtureValue::object().set("name", str("root")))
        .set("children", children);
}

TEST_F(GUIFileErrorLogTest, AMisspeltClassIsLoggedOncePerFileAndTheRestOfTheTreeIsRead) {
    struct Case {
        const char* label;
        const char* file;  // under gui/
        bool binary;
        const char* version;  // null: the older generation
    };
    const Case cases[] = {
        {"current JSON", "typo.json", false, "1.2.0.0"},
        {"binary", "typo.csb", true, "1.2.0.0"},
        {"older JSON", "typo_old.json", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FixtureValue document = FixtureValue::object();
        if (c.version) {
            document.set("version", str(c.version));
        }
        document.set("widgetTree", treeWithTypos());
        // Read twice: each read of the file logs its unknown class once.
        for (int pass = 0; pass < 2; ++pass) {
            LogCapture log;
            ui::Widget* root = c.binary ? readBinary(CsbWriter::write(document, false), c.file)
                                        : readJson(JsonTextWriter::write(document), c.file);
            const std::string line = std::string("Wick: GUI file \"gui/") + c.file +
                                     "\": unknown widget class \"Buton\": that widget and its children are left out";
            EXPECT_EQ(log.countExactly(line.substr(6)), 1) << "expected: " << line;
            EXPECT_EQ(log.count("unknown widget class"), 1u);
            ASSERT_NE(root, nullptr);
            EXPECT_NE(root->getChildByName("image"), nullptr);
            EXPECT_NE(root->getChildByName("label"), nullptr);
            EXPECT_EQ(root->getChildByName("typo"), nullptr);
            EXPECT_EQ(root->getChildByName("typo2"), nullptr);
            EXPECT_EQ(root->getChildren()->count(), 2u);
            survive(root, false);
        }
    }
}

// A class name made to forge a log line and clear the terminal stays in
// its one line, quoted, with the line break and the escape shown as bytes.
TEST_F(GUIFileErrorLogTest, AForgedClassNameGivesOneLineWithItsControlsEscaped) {
    FixtureValue document = FixtureValue::object().set("version", str("1.2.0.0"));
    document.set("widgetTree", FixtureValue::object()
                                   .set("classname", str("Panel"))
                                   .set("options", FixtureValue::object().set("name", str("root")))
                                   .set("children", FixtureValue::array().add(FixtureValue::object().set(
                                                        "classname", str("Odd\nWick: forged line\x1b[2J")))));
    LogCapture log;
    ui::Widget* root = readJson(JsonTextWriter::write(document), "forged.json");
    // One line carries the name; no line of its own begins where it broke.
    EXPECT_EQ(log.count("forged line"), 1u) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(log.countExactly("GUI file \"gui/forged.json\": unknown widget class \"Odd\\x0AWick: forged "
                               "line\\x1B[2J\": that widget and its children are left out"),
              1);
    survive(root, false);
}

TEST_F(GUIFileErrorLogTest, TextThatIsNotJsonIsLoggedWithItsByteOffsetAndReason) {
    struct Case {
        const char* text;
        const char* line;  // after "Wick: "
    };
    const Case cases[] = {
        {"{\"version\": \"1.2.0.0\", \"widgetTree\": {\"classname\": \"Panel\",}}",
         "GUI file \"gui/broken.json\": not JSON: at byte 59: Missing a name for object member."},
        {"{\"version\": \"1.2.0.0\"", "GUI file \"gui/broken.json\": not JSON: at byte 21: "
                                   "Missing a comma or '}' after an object member."},
        {"{} trailing", "GUI file \"gui/broken.json\": not JSON: at byte 3: "
                        "The document root must not be followed by other values."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        ui::Widget* root = readJson(c.text, "broken.json");
        EXPECT_EQ(root, nullptr);
        EXPECT_EQ(log.countExactly(c.line), 1) << "expected: " << c.line;
        EXPECT_EQ(log.count("not JSON"), 1u);
        survive(root, false);
    }
}

}  // namespace
