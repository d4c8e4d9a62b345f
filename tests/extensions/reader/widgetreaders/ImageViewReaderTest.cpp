/*
 * Runs image view options through ImageViewReader in both forms and compares texture name, scale9
 * state, size and cap insets. The local read() writes the model as JSON text or binary bytes,
 * parses it with the real loader and hands it to the matching reader entry point. No picture is
 * needed: the checks look at the stored names and numbers, not at drawing. JSON and binary
 * disagree on scale9 defaults and on which size wins, and the table fixes both behaviours.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/JsonParse.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/gui/widgets/Button.h"
#include "extensions/gui/widgets/ImageView.h"
#include "extensions/reader/gui/GUIReader.h"
#include "extensions/reader/widgetreaders/ImageViewReader.h"
#include "tests/support/DirectorTestEnv.h"
#include "tools/editor-fixtures/CsbWriter.h"
#include "tools/editor-fixtures/FixtureValue.h"
#include "tools/editor-fixtures/JsonTextWriter.h"

using namespace wick;
using editorfixtures::FixtureValue;
using editorfixtures::num;
using editorfixtures::str;
using wick::extension::ImageViewReader;

namespace {

using ImageViewReaderTest = DirectorTestEnv;

// Builds the complete record of path, plistFile and resourceType. The binary reader relies on all
// three children being there: the row with a record of two leaves the texture empty.
FixtureValue resource(const std::string& path, int type) {
    return FixtureValue::object().set("path", str(path)).set("plistFile", str("")).set("resourceType", num(type));
}

// Reads the model into a fresh image view through the JSON or binary form.
ui::ImageView* read(const FixtureValue& model, bool binary) {
    ui::ImageView* imageView = ui::ImageView::create();
    if (binary) {
        // The bytes and the loader stay in scope until the reader call returns, because the node
        // passed to it comes from that loader.
        const std::vector<unsigned char> bytes = editorfixtures::CsbWriter::write(model, false);
        extension::CsbLoader loader;
        // EXPECT is used here since ASSERT would return without a value, which a function
        // returning a pointer does not allow.
        EXPECT_TRUE(loader.ReadBinaryBuffer(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        ImageViewReader::getInstance()->setPropsFromBinary(imageView, &loader, loader.GetRootCsbNode());
    } else {
        // The JSON branch goes through real text and not straight from the model, so the parser is
        // exercised as well.
        const std::string text = editorfixtures::JsonTextWriter::write(model);
        rapidjson::Document document;
        extension::parseJsonText(document, text.data(), text.size());
        ImageViewReader::getInstance()->setPropsFromJsonDictionary(imageView, document);
    }
    return imageView;
}

TEST_F(ImageViewReaderTest, OptionsInBothForms) {
    // The directory is taken from the shared reader and not set by the test, so expected file
    // names are built from whatever it currently holds.
    const std::string dir = extension::GUIReader::getInstance()->getFilePath();
    struct Case {
        const char* what;
        FixtureValue model;
        bool binary;
        // Type 0 puts the directory in front of the path, type 1 keeps the frame name alone. It is
        // empty when the name leaves the folder or is absolute, when a binary path is as short as
        // "ok", or when the record is absent, incomplete or of another type.
        std::string texture;
        // Follows scale9Enable alone; giving capInsetsX without it does not switch scale9 on.
        bool scale9;
        // In JSON the scale9 size replaces the common one, so width 100 gives way to 200 x 50, and
        // 80 x 80 applies when no size is given. In binary the common size is set last: 100 x 60
        // wins over scale9Width 200. This is the reverse of the binary button, where the scale9
        // size wins.
        WKSize size;
        // JSON fills missing inset sides with 1 x 1, binary with 0 x 0, so capInsetsX 2 gives (2,
        // 0, 1, 1) in one form and (2, 0, 0, 0) in the other.
        WKRect capInsets;
    };
    const std::vector<Case> cases = {
        {"file beside the GUI file", FixtureValue::object().set("fileNameData", resource("ui/ok.png", 0)), false,
         dir + "ui/ok.png", false, WKSize(0, 0), WKRect(0, 0, 0, 0)},
        {"file beside the GUI file", FixtureValue::object().set("fileNameData", resource("ui/ok.png", 0)), true,
         dir + "ui/ok.png", false, WKSize(0, 0), WKRect(0, 0, 0, 0)},
        {"sprite frame", FixtureValue::object().set("fileNameData", resource("ui/ok.png", 1)), false,
         "ui/ok.png", false, WKSize(0, 0), WKRect(0, 0, 0, 0)},
        {"sprite frame", FixtureValue::object().set("fileNameData", resource("ui/ok.png", 1)), true,
         "ui/ok.png", false, WKSize(0, 0), WKRect(0, 0, 0, 0)},
        {"leaving the folder", FixtureValue::object().set("fileNameData", resource("../ok.png", 0)), false, "",
         false, WKSize(0, 0), WKRect(0, 0, 0, 0)},
        {"leaving the folder", FixtureValue::object().set("fileNameData", resource("/tmp/ok.png", 0)), true, "",
         false, WKSize(0, 0), WKRect(0, 0, 0, 0)},
        {"short binary path", FixtureValue::object().set("fileNameData", resource("ok", 0)), true, "", false,
         WKSize(0, 0), WKRect(0, 0, 0, 0)},
        {"record of two children",
         FixtureValue::object().set("fileNameData",
                                    FixtureValue::object().set("path", str("ui/ok.png")).set("plistFile", str(""))),
         true, "", false, WKSize(0, 0), WKRect(0, 0, 0, 0)},
        {"no record", FixtureValue::object(), false, "", false, WKSize(0, 0), WKRect(0, 0, 0, 0)},
        {"record of another type", FixtureValue::object().set("fileNameData", str("ui/ok.png")), false, "", false,
         WKSize(0, 0), WKRect(0, 0, 0, 0)},
        {"scale9 defaults", FixtureValue::object().set("scale9Enable", FixtureValue::boolean(true)), false, "", true,
         WKSize(80, 80), WKRect(0, 0, 1, 1)},
        {"no scale9 despite insets", FixtureValue::object().set("capInsetsX", num(3)), false, "", false,
         WKSize(0, 0), WKRect(0, 0, 0, 0)},
        {"scale9 size replaces the common size",
         FixtureValue::object().set("width", num(100)).set("scale9Enable", FixtureValue::boolean(true))
             .set("scale9Width", num(200)).set("scale9Height", num(50)).set("capInsetsX", num(2)),
         false, "", true, WKSize(200, 50), WKRect(2, 0, 1, 1)},
        {"common size wins at the end",
         FixtureValue::object().set("scale9Enable", FixtureValue::boolean(true)).set("scale9Width", num(200))
             .set("width", num(100)).set("height", num(60)).set("capInsetsX", num(2)),
         true, "", true, WKSize(100, 60), WKRect(2, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        // Names the row and the form in a failure, since several descriptions appear twice.
        SCOPED_TRACE(std::string(c.what) + (c.binary ? " (binary)" : " (json)"));
        ui::ImageView* imageView = read(c.model, c.binary);
        EXPECT_EQ(c.texture, imageView->getTextureFile());
        EXPECT_EQ(c.scale9, imageView->isScale9Enabled());
        EXPECT_FLOAT_EQ(c.size.width, imageView->getSize().width);
        EXPECT_FLOAT_EQ(c.size.height, imageView->getSize().height);
        EXPECT_TRUE(imageView->getCapInsets().equals(c.capInsets));
    }
}

// A button given to the image view reader must take the tag and leave fileNameData alone. The
// steps of read() are repeated here because that helper creates an image view itself.
TEST_F(ImageViewReaderTest, WidgetOfAnotherClassGetsTheCommonKeysOnly) {
    const FixtureValue model = FixtureValue::object().set("tag", num(4)).set("fileNameData", resource("ui/ok.png", 1));
    for (int binary = 0; binary < 2; ++binary) {
        ui::Button* button = ui::Button::create();
        if (binary) {
            const std::vector<unsigned char> bytes = editorfixtures::CsbWriter::write(model, false);
            extension::CsbLoader loader;
            // In a void test body ASSERT can stop the test at once, before a node is requested
            // from a loader that failed to read.
            ASSERT_TRUE(loader.ReadBinaryBuffer(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            ImageViewReader::getInstance()->setPropsFromBinary(button, &loader, loader.GetRootCsbNode());
        } else {
            const std::string text = editorfixtures::JsonTextWriter::write(model);
            rapidjson::Document document;
            extension::parseJsonText(document, text.data(), text.size());
            ImageViewReader::getInstance()->setPropsFromJsonDictionary(button, document);
        }
        EXPECT_EQ(4, button->getTag());
    }
}

}  // namespace
