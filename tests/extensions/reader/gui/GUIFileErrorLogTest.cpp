#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "extensions/gui/base/Widget.h"
#include "extensions/reader/gui/GUIReader.h"
#include "tests/extensions/reader/gui/GuiFileTestEnv.h"
#include "tests/support/LogCapture.h"
#include "tools/editor-fixtures/CsbWriter.h"
#include "tools/editor-fixtures/JsonTextWriter.h"

using namespace wick;
using editorfixtures::CsbWriter;
using editorfixtures::FixtureValue;
using editorfixtures::JsonTextWriter;
using editorfixtures::num;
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

// A GUI file that cannot be read gives the line a program may look for,
// its name quoted, and after it the path read and why; the directory the
// read publishes is that of the name as the lookup answers it (the name
// itself when nothing is found).
TEST_F(GUIFileErrorLogTest, AFileThatCannotBeReadIsNamedWithThePathAndTheReason) {
    editorfixtures::writeText(m_root + "gui/empty.json", "");
    editorfixtures::writeBytes(m_root + "gui/zero.json", std::vector<unsigned char>{0, '{', '}'});
    ::mkdir((m_root + "gui/folder.json").c_str(), 0755);
    const std::string gui = m_root + "gui/";
    const struct {
        const char* name;
        std::string line;  // after "Wick: "
        const char* directory;
    } cases[] = {
        {"gui/absent.json", "read json file[\"gui/absent.json\"] error! (nothing is at \"" + gui + "absent.json\")",
         "gui/"},
        {"absent.json", "read json file[\"absent.json\"] error! (nothing is at \"" + m_root + "absent.json\")", ""},
        {"gui/empty.json", "read json file[\"gui/empty.json\"] error! (\"" + gui + "empty.json\": it is empty)",
         nullptr},
        {"gui/zero.json",
         "read json file[\"gui/zero.json\"] error! (\"" + gui + "zero.json\": it starts with a zero byte)", nullptr},
        {"gui/folder.json",
         "read json file[\"gui/folder.json\"] error! (\"" + gui + "folder.json\": it is a folder, not a regular file)",
         "gui/"},
        {"gui/absent.csb", "GUI file \"gui/absent.csb\": cannot be read (nothing is at \"" + gui + "absent.csb\")",
         "gui/"},
    };
    extension::GUIReader* reader = extension::GUIReader::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const bool binary = std::string(c.name).find(".csb") != std::string::npos;
        EXPECT_EQ(binary ? reader->widgetFromBinaryFile(c.name) : reader->widgetFromJsonFile(c.name), nullptr);
        ASSERT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.lines());
        EXPECT_EQ(log.lines()[0], "Wick: " + c.line);
        if (c.directory) {
            EXPECT_EQ(reader->getFilePath(), c.directory);
        }
    }
}

// An options key no reader reads (a misspelt one, most often) is named
// once per widget class and key in a file, JSON or binary, with the known
// key nearest it when one is close; the widget is read as before: without
// "touchAble" a JSON button takes no touches. A file of many such keys
// names a few.
TEST_F(GUIFileErrorLogTest, AnUnknownOptionsKeyIsNamedOncePerClassWithTheNearestKnownKey) {
    auto widget = [](const char* cls, const char* name, FixtureValue options) {
        return FixtureValue::object().set("classname", str(cls)).set("options", options.set("name", str(name)));
    };
    FixtureValue children = FixtureValue::array();
    children.add(widget("Button", "play", FixtureValue::object().set("touchable", FixtureValue::boolean(true))));
    children.add(widget("Button", "quit", FixtureValue::object().set("touchable", FixtureValue::boolean(true))));
    children.add(widget("ImageView", "logo", FixtureValue::object()
                                                 .set("touchable", FixtureValue::boolean(true))
                                                 .set("scalX", num(2))
                                                 .set("zebra", num(1))));
    children.add(widget("Button", "ok", FixtureValue::object().set("touchAble", FixtureValue::boolean(true))));
    FixtureValue document = FixtureValue::object().set("version", str("1.2.0.0"));
    document.set("designWidth", num(256)).set("designHeight", num(256));
    document.set("widgetTree", widget("Panel", "root", FixtureValue::object()).set("children", children));

    for (int pass = 0; pass < 4; ++pass) {
        const bool binary = pass >= 2;
        SCOPED_TRACE(binary ? "binary" : "JSON");
        const std::string file = std::string("GUI file \"gui/keys.") + (binary ? "csb" : "json") + "\": ";
        LogCapture log;
        ui::Widget* root = read(document, binary ? editorfixtures::GuiSample::kBinary : editorfixtures::GuiSample::kJson,
                                "keys");
        ASSERT_NE(root, nullptr);
        const std::string lines[] = {
            file + "a \"Button\" widget's options hold the unknown key \"touchable\", which is not read; did you "
                   "mean \"touchAble\"?",
            file + "a \"ImageView\" widget's options hold the unknown key \"touchable\", which is not read; did "
                   "you mean \"touchAble\"?",
            file + "a \"ImageView\" widget's options hold the unknown key \"scalX\", which is not read; did you "
                   "mean \"scaleX\"?",
            file + "a \"ImageView\" widget's options hold the unknown key \"zebra\", which is not read",
        };
        for (const std::string& line : lines) {
            EXPECT_EQ(log.countExactly(line), 1) << ::testing::PrintToString(log.lines());
        }
        EXPECT_EQ(log.lines().size(), 4u) << ::testing::PrintToString(log.lines());
        if (!binary) {
            EXPECT_FALSE(root->getChildByName("play")->isTouchEnabled());
        }
        EXPECT_TRUE(root->getChildByName("ok")->isTouchEnabled());
        survive(root, false);
    }

    FixtureValue many = FixtureValue::object();
    for (int i = 0; i < 8; ++i) {
        many.set("odd" + std::to_string(i), num(i));
    }
    FixtureValue crowded = FixtureValue::object().set("version", str("1.2.0.0"));
    crowded.set("designWidth", num(256)).set("designHeight", num(256));
    crowded.set("widgetTree", widget("Panel", "root", many));
    LogCapture log;
    ui::Widget* root = readJson(JsonTextWriter::write(crowded), "crowded.json");
    EXPECT_EQ(log.count("which is not read"), extension::GUIReader::kUnknownKeysNamed);
    EXPECT_EQ(log.countExactly("GUI file \"gui/crowded.json\": more unknown keys are not named"), 1);
    EXPECT_EQ(log.lines().size(), extension::GUIReader::kUnknownKeysNamed + 1) << ::testing::PrintToString(log.lines());
    survive(root, false);
}

}  // namespace
