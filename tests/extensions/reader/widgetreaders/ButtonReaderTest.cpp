/*
 * Feeds button options through ButtonReader in the JSON and the binary form and checks what the
 * button ends up with. A model is built as a FixtureValue, readInto applies it to a new button in
 * the form asked for, and the getters or drawn pixels are compared. The two forms differ on
 * purpose in several rows, chiefly in font defaults and in when the scale9 size is applied, so an
 * expectation for one form cannot be copied to the other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extensions/gui/widgets/Button.h"
#include "extensions/gui/widgets/ImageView.h"
#include "extensions/reader/widgetreaders/ButtonReader.h"
#include "tests/extensions/gui/GuiTestEnv.h"
#include "tests/extensions/reader/widgetreaders/ReaderTestSupport.h"

using namespace wick;
using editorfixtures::num;
using editorfixtures::str;
using readertest::flag;
using readertest::FixtureValue;
using readertest::resource;
using wick::extension::ButtonReader;

namespace {

using ButtonReaderTest = GuiTestEnv;

// Gives a new empty object on each call, so rows can chain set() without sharing keys.
FixtureValue options() { return FixtureValue::object(); }

// Rows that share a model but differ in the binary flag show where the forms part. With no font
// keys, JSON sets size 14 and a named font, while binary leaves the title label as it was created.
TEST_F(ButtonReaderTest, OptionsInBothForms) {
    // Relative image names are resolved against this directory, so "images/ok.png" of type 0
    // becomes "ui/images/ok.png". A sprite frame, type 1, keeps its name without the directory.
    readertest::GUIFilePath directory("ui/");
    // An untouched button supplies the font size and name that binary rows without font keys must
    // leave in place, so the test does not depend on what those defaults are.
    ui::Button* fresh = ui::Button::create();
    const float ownFontSize = fresh->getTitleFontSize();
    const std::string ownFontName = fresh->getTitleFontName();
    struct Case {
        const char* what;
        FixtureValue model;
        bool binary;
        // Empty when the record is refused: a name that climbs out of the resources, an absolute
        // name, a record that is no object, and in binary also a path as short as "ok" or a record
        // of two children.
        std::string normal;
        // Insets need scale9Enable: capInsetsX alone leaves the rectangle at zero.
        WKRect capInsets;
        // In JSON both scale9 sides are needed to replace the size, so scale9Width 99 alone leaves
        // 30 x 20. In binary the scale9 size is applied after the common one: width 10 loses to 60
        // x 40, and with neither side given the 30 x 20 button becomes 0 x 0.
        WKSize size;
        std::string title;
        float fontSize;  // 0: the title label's own
        const char* fontName;  // null: the title label's own
        // Colour parts are cut to one byte, so textColorR 256 wraps to 0. Without colour keys the
        // title stays at 255.
        int titleRed;
    };
    const std::vector<Case> cases = {
        {"file beside the GUI file", options().set("normalData", resource("images/ok.png", 0)), false,
         "ui/images/ok.png", WKRect(), WKSize(), "", 14, "微软雅黑", 255},
        {"file beside the GUI file", options().set("normalData", resource("images/ok.png", 0)), true,
         "ui/images/ok.png", WKRect(), WKSize(), "", 0, nullptr, 255},
        {"sprite frame", options().set("normalData", resource("images/ok.png", 1)), false, "images/ok.png",
         WKRect(), WKSize(), "", 14, "微软雅黑", 255},
        {"sprite frame", options().set("normalData", resource("images/ok.png", 1)), true, "images/ok.png", WKRect(),
         WKSize(), "", 0, nullptr, 255},
        {"name leaving the resources", options().set("normalData", resource("../../../../x.png", 0)), false, "",
         WKRect(), WKSize(), "", 14, "微软雅黑", 255},
        {"absolute name", options().set("normalData", resource("/tmp/x.png", 0)), true, "", WKRect(), WKSize(), "",
         0, nullptr, 255},
        {"short binary path", options().set("normalData", resource("ok", 0)), true, "", WKRect(), WKSize(), "", 0,
         nullptr, 255},
        {"record of two children",
         options().set("normalData", FixtureValue::object().set("path", str("images/ok.png")).set("plistFile", str(""))),
         true, "", WKRect(), WKSize(), "", 0, nullptr, 255},
        {"record that is no object", options().set("normalData", str("images/ok.png")), false, "", WKRect(), WKSize(),
         "", 14, "微软雅黑", 255},
        {"insets unread without scale9", options().set("capInsetsX", num(3)), false, "", WKRect(), WKSize(), "", 14,
         "微软雅黑", 255},
        {"one scale9 side leaves the size",
         options().set("width", num(30)).set("height", num(20)).set("scale9Enable", flag(true))
             .set("scale9Width", num(99)),
         false, "", WKRect(), WKSize(30, 20), "", 14, "微软雅黑", 255},
        {"scale9 size and insets",
         options().set("scale9Enable", flag(true)).set("capInsetsX", num(1)).set("capInsetsY", num(2))
             .set("capInsetsWidth", num(3)).set("capInsetsHeight", num(4)).set("scale9Width", num(60))
             .set("scale9Height", num(40)),
         false, "", WKRect(1, 2, 3, 4), WKSize(60, 40), "", 14, "微软雅黑", 255},
        {"scale9 size and insets after the end step",
         options().set("scale9Enable", flag(true)).set("capInsetsX", num(1)).set("capInsetsY", num(2))
             .set("capInsetsWidth", num(3)).set("capInsetsHeight", num(4)).set("scale9Width", num(60))
             .set("scale9Height", num(40)).set("width", num(10)),
         true, "", WKRect(1, 2, 3, 4), WKSize(60, 40), "", 0, nullptr, 255},
        {"scale9 without its size is made 0 x 0",
         options().set("width", num(30)).set("height", num(20)).set("scale9Enable", flag(true)), true, "",
         WKRect(), WKSize(0, 0), "", 0, nullptr, 255},
        {"title", options().set("text", str("OK")).set("fontSize", num(18)).set("fontName", str("Marker Felt"))
                      .set("textColorR", num(256)).set("textColorG", num(7)),
         false, "", WKRect(), WKSize(), "OK", 18, "Marker Felt", 0},
        {"title", options().set("text", str("OK")).set("fontSize", num(18)).set("fontName", str("Marker Felt"))
                      .set("textColorR", num(256)).set("textColorG", num(7)),
         true, "", WKRect(), WKSize(), "OK", 18, "Marker Felt", 0},
        {"null text", options().set("text", FixtureValue::null()), false, "", WKRect(), WKSize(), "", 14, "微软雅黑",
         255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + readertest::formName(c.binary));
        // A new button for each row keeps values from an earlier row out of the comparison.
        ui::Button* button = ui::Button::create();
        readertest::readInto(ButtonReader::getInstance(), button, c.model, c.binary);
        EXPECT_EQ(c.normal, button->getNormalFile());
        EXPECT_TRUE(button->getCapInsetsNormal().equals(c.capInsets));
        // One set of inset keys serves the button's states, so the disabled state is checked
        // against the same rectangle as the normal one.
        EXPECT_TRUE(button->getCapInsetsDisabled().equals(c.capInsets));
        EXPECT_FLOAT_EQ(c.size.width, button->getCustomSize().width);
        EXPECT_FLOAT_EQ(c.size.height, button->getCustomSize().height);
        EXPECT_EQ(c.title, button->getTitleText());
        // A size of 0 or a null name in the row selects the untouched button's value as the
        // expected one.
        EXPECT_FLOAT_EQ(c.fontSize > 0 ? c.fontSize : ownFontSize, button->getTitleFontSize());
        EXPECT_EQ(c.fontName ? std::string(c.fontName) : ownFontName, button->getTitleFontName());
        EXPECT_EQ(c.titleRed, button->getTitleColor().r);
    }
}

// The three state images reach their renderers; the normal one draws where
// the button is, read from either form.
TEST_F(ButtonReaderTest, ImagesDrawFromBothForms) {
    // The normal image differs in colour from the other two, so a swapped state would show up as
    // green in the drawn pixel.
    putPNG("red.png", 20, 20, guitest::solid(20, 20, guitest::kRed));
    putPNG("green.png", 20, 20, guitest::solid(20, 20, guitest::kGreen));
    const FixtureValue model = options()
                                   .set("normalData", resource("red.png", 0))
                                   .set("pressedData", resource("green.png", 0))
                                   .set("disabledData", resource("green.png", 0))
                                   .set("x", num(60)).set("y", num(60));
    for (int binary = 0; binary < 2; ++binary) {
        SCOPED_TRACE(readertest::formName(binary));
        // Takes the button of the first pass out of the scene; left there, it could supply the red
        // pixel that the second pass looks for.
        group->clear();
        ui::Button* button = ui::Button::create();
        readertest::readInto(ButtonReader::getInstance(), button, model, binary);
        EXPECT_EQ("green.png", std::string(button->getPressedFile()));
        EXPECT_EQ("green.png", std::string(button->getDisabledFile()));
        EXPECT_FLOAT_EQ(20, button->getSize().width);
        group->addWidget(button);
        frame();
        // Centred at x = 60, the 20-wide button covers 50 to 70. The pixel at 60 is therefore red,
        // and the one at 75 lies 5 beyond the edge and stays black.
        EXPECT_EQ(guitest::kRed, pixel(60, 60));
        EXPECT_EQ(guitest::kBlack, pixel(75, 60));
    }
}

// A reader handed a widget of another class must apply the shared keys, here tag and colour, and
// skip its own. An image view makes a good probe because it has an image file of its own that
// normalData could have ended up in.
TEST_F(ButtonReaderTest, AWidgetOfAnotherClassGetsTheCommonKeysOnly) {
    const FixtureValue model =
        options().set("tag", num(4)).set("colorR", num(9)).set("colorG", num(9)).set("colorB", num(9))
            .set("normalData", resource("red.png", 1));
    for (int binary = 0; binary < 2; ++binary) {
        SCOPED_TRACE(readertest::formName(binary));
        ui::ImageView* imageView = ui::ImageView::create();
        readertest::readInto(ButtonReader::getInstance(), imageView, model, binary);
        EXPECT_EQ(4, imageView->getTag());
        EXPECT_EQ(9, imageView->getColor().r);
        EXPECT_EQ(std::string(), imageView->getTextureFile());
    }
}

}  // namespace
