/*
 * Feeds small option models to LoadingBarReader, as JSON text or as binary, and checks what the
 * widget holds afterwards. A model is built once as a FixtureValue, then read() writes it in the
 * wanted form, parses it back and hands the result to the reader singleton. The table test covers
 * texture, scale9, cap insets and direction, including keys whose missing value differs between
 * the two forms. The remaining tests cover the JSON default for percent, the lookup through the
 * object factory, and a widget of another class.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/JsonParse.h"
#include "extensions/gui/widgets/ImageView.h"
#include "extensions/gui/widgets/LoadingBar.h"
#include "extensions/reader/factory/ObjectFactory.h"
#include "extensions/reader/gui/GUIReader.h"
#include "extensions/reader/widgetreaders/LoadingBarReader.h"
#include "tests/support/DirectorTestEnv.h"
#include "tools/editor-fixtures/CsbWriter.h"
#include "tools/editor-fixtures/FixtureValue.h"
#include "tools/editor-fixtures/JsonTextWriter.h"

using namespace wick;
using editorfixtures::FixtureValue;
using editorfixtures::num;
using editorfixtures::str;
using wick::extension::LoadingBarReader;

namespace {

using LoadingBarReaderTest = DirectorTestEnv;

// The empty plistFile is still written, so the record keeps its three members in a fixed order.
FixtureValue resource(const std::string& path, int type) {
    return FixtureValue::object().set("path", str(path)).set("plistFile", str("")).set("resourceType", num(type));
}

void read(ui::Widget* widget, const FixtureValue& model, bool binary) {
    if (binary) {
        const std::vector<unsigned char> bytes = editorfixtures::CsbWriter::write(model, false);
        extension::CsbLoader loader;
        // A failed assertion here returns from read() only. The calling test goes on with a widget
        // no option has reached, and its own expectations then fail as well.
        ASSERT_TRUE(loader.ReadBinaryBuffer(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        // The root node comes from the loader, so the loader and its bytes stay in scope until the
        // reader has returned.
        LoadingBarReader::getInstance()->setPropsFromBinary(widget, &loader, loader.GetRootCsbNode());
    } else {
        const std::string text = editorfixtures::JsonTextWriter::write(model);
        rapidjson::Document document;
        extension::parseJsonText(document, text.data(), text.size());
        LoadingBarReader::getInstance()->setPropsFromJsonDictionary(widget, document);
    }
}

TEST_F(LoadingBarReaderTest, OptionsInBothForms) {
    const std::string dir = extension::GUIReader::getInstance()->getFilePath();
    const FixtureValue scale9 = FixtureValue::object().set("scale9Enable", FixtureValue::boolean(true));
    struct Case {
        const char* what;
        FixtureValue model;
        bool binary;
        std::string texture;
        bool scale9;
        WKRect capInsets;
        int direction;
    };
    // Resource type 0 puts the reader's directory before the path, while type 1 keeps "bar.png" as
    // it is. With scale9 on and no insets given, JSON yields (0, 0, 1, 1) but binary yields (0, 0,
    // 0, 0), so the two forms need separate expectations.
    const std::vector<Case> cases = {
        {"file texture", FixtureValue::object().set("textureData", resource("bar.png", 0)), false, dir + "bar.png",
         false, WKRect(0, 0, 0, 0), 0},
        {"file texture", FixtureValue::object().set("textureData", resource("bar.png", 0)), true, dir + "bar.png",
         false, WKRect(0, 0, 0, 0), 0},
        {"frame texture", FixtureValue::object().set("textureData", resource("bar.png", 1)), false, "bar.png",
         false, WKRect(0, 0, 0, 0), 0},
        {"short binary path", FixtureValue::object().set("textureData", resource("ba", 0)), true, "", false,
         WKRect(0, 0, 0, 0), 0},
        {"path leaving the folder", FixtureValue::object().set("textureData", resource("../../bar.png", 0)), false,
         "", false, WKRect(0, 0, 0, 0), 0},
        {"texture record of another type", FixtureValue::object().set("textureData", num(3)), false, "", false,
         WKRect(0, 0, 0, 0), 0},
        {"scale9 insets default", scale9, false, "", true, WKRect(0, 0, 1, 1), 0},
        {"scale9 insets default", scale9, true, "", true, WKRect(0, 0, 0, 0), 0},
        {"insets ignored without scale9", FixtureValue::object().set("capInsetsX", num(5)), false, "", false,
         WKRect(0, 0, 0, 0), 0},
        {"direction", FixtureValue::object().set("direction", num(1)), false, "", false, WKRect(0, 0, 0, 0), 1},
        {"direction", FixtureValue::object().set("direction", num(1)), true, "", false, WKRect(0, 0, 0, 0), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.binary ? " (binary)" : " (json)"));
        ui::LoadingBar* bar = ui::LoadingBar::create();
        read(bar, c.model, c.binary);
        EXPECT_EQ(c.texture, bar->getTextureFile());
        EXPECT_EQ(c.scale9, bar->isScale9Enabled());
        // The rectangles are compared by their own equals, so a failure reports only false and not
        // the values.
        EXPECT_TRUE(bar->getCapInsets().equals(c.capInsets));
        EXPECT_EQ(c.direction, bar->getDirection());
    }
}

TEST_F(LoadingBarReaderTest, JsonWithoutPercentIsFull) {
    ui::LoadingBar* bar = ui::LoadingBar::create();
    read(bar, FixtureValue::object(), false);
    EXPECT_EQ(100, bar->getPercent());
}

TEST_F(LoadingBarReaderTest, TheFactoryAnswersTheSingletonAndOtherClassesGetCommonKeys) {
    // The returned reader is dropped; the call is made for its effect, before the factory is asked
    // for a name.
    extension::GUIReader::getInstance();
    extension::ObjectFactory* factory = extension::ObjectFactory::getInstance();
    EXPECT_EQ(LoadingBarReader::getInstance(), factory->createObject("LoadingBarReader"));
    EXPECT_EQ(factory->createObject("LoadingBarReader"), factory->createObject("LoadingBarReader"));
    for (int binary = 0; binary < 2; ++binary) {
        ui::ImageView* imageView = ui::ImageView::create();
        // The tag proves that the read took place, so the empty texture name means the textureData
        // key was passed over.
        read(imageView, FixtureValue::object().set("tag", num(6)).set("textureData", resource("bar.png", 1)), binary);
        EXPECT_EQ(6, imageView->getTag());
        EXPECT_EQ(std::string(), imageView->getTextureFile());
    }
}

}  // namespace
