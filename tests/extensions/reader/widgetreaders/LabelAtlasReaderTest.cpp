/*
 * Reads the character map, cell size, start character and text of a LabelAtlas through
 * LabelAtlasReader in both forms. The first test compares the stored values row by row, the second
 * draws two glyphs and looks at pixels, and the third gives the reader a label of another class.
 * The main difference between the forms is the role of the map: in JSON the other values are
 * applied only along with a usable map, while binary can set them without one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "extensions/gui/widgets/Label.h"
#include "extensions/gui/widgets/LabelAtlas.h"
#include "extensions/reader/widgetreaders/LabelAtlasReader.h"
#include "tests/extensions/gui/GuiTestEnv.h"
#include "tests/extensions/reader/widgetreaders/ReaderTestSupport.h"

using namespace wick;
using editorfixtures::num;
using editorfixtures::str;
using readertest::FixtureValue;
using readertest::resource;
using wick::extension::LabelAtlasReader;

namespace {

using LabelAtlasReaderTest = GuiTestEnv;

// JSON supplies the text "0123456789" and cells of 24 x 32 when those keys are missing; binary
// leaves an empty text and 0 x 0.
TEST_F(LabelAtlasReaderTest, CharacterMapInBothForms) {
    // Turns the map path "fonts/digits.png" into "ui/fonts/digits.png" for as long as the table is
    // being run.
    readertest::GUIFilePath directory("ui/");
    struct Case {
        const char* what;
        FixtureValue model;
        bool binary;
        const char* text;
        // Empty when the map is refused, because it is a sprite frame, leaves the resources, is
        // absolute, lacks a path or, in binary, has two children. A sprite-frame map also holds
        // back the text in both forms.
        const char* mapFile;
        // Binary numbers arrive as text and are cut toward zero: "24.9" gives 24 and "-3.7" gives
        // -3. Values outside the int range are clamped, so "3e9" becomes INT_MAX and "-3e9"
        // INT_MIN, where a bare conversion from float would be undefined.
        int itemWidth, itemHeight;
        const char* start;
    };
    // Shared by the rows that need an accepted map, so their differences come from the remaining
    // keys.
    const FixtureValue map = resource("fonts/digits.png", 0);
    // In the binary rows the order of set() calls matters as a case of its own: "every value after
    // the map" puts charMapFileData first, while its JSON partner puts it last, and both must end
    // up the same.
    const std::vector<Case> cases = {
        {"map beside the GUI file with the defaults",
         FixtureValue::object().set("charMapFileData", map).set("startCharMap", str("0")), false, "0123456789",
         "ui/fonts/digits.png", 24, 32, "0"},
        {"binary has no defaults", FixtureValue::object().set("charMapFileData", map).set("startCharMap", str("0")),
         true, "", "ui/fonts/digits.png", 0, 0, "0"},
        {"every value",
         FixtureValue::object().set("stringValue", str("42")).set("itemWidth", num(10)).set("itemHeight", num(12))
             .set("startCharMap", str("0")).set("charMapFileData", map),
         false, "42", "ui/fonts/digits.png", 10, 12, "0"},
        {"every value after the map",
         FixtureValue::object().set("charMapFileData", map).set("stringValue", str("42")).set("itemWidth", num(10))
             .set("itemHeight", num(12)).set("startCharMap", str("0")),
         true, "42", "ui/fonts/digits.png", 10, 12, "0"},
        {"cells truncated toward zero", FixtureValue::object().set("itemWidth", str("24.9")).set("itemHeight", str("-3.7")),
         true, "", "", 24, -3, ""},
        {"cells beyond the int range", FixtureValue::object().set("itemWidth", str("3e9")).set("itemHeight", str("-3e9")),
         true, "", "", INT_MAX, INT_MIN, ""},
        {"sprite-frame map sets nothing",
         FixtureValue::object().set("charMapFileData", resource("fonts/digits.png", 1)).set("stringValue", str("42")),
         false, "", "", 0, 0, ""},
        {"sprite-frame map sets nothing",
         FixtureValue::object().set("charMapFileData", resource("fonts/digits.png", 1)).set("stringValue", str("42")),
         true, "", "", 0, 0, ""},
        {"map without a path sets nothing",
         FixtureValue::object().set("charMapFileData", FixtureValue::object().set("resourceType", num(0))), false,
         "", "", 0, 0, ""},
        {"no map sets nothing", FixtureValue::object().set("stringValue", str("42")), false, "", "", 0, 0, ""},
        {"no map in binary still sets the text", FixtureValue::object().set("stringValue", str("42")), true, "42",
         "", 0, 0, ""},
        {"map leaving the resources",
         FixtureValue::object().set("charMapFileData", resource("../../../../digits.png", 0)), false, "", "", 0, 0,
         ""},
        {"absolute map", FixtureValue::object().set("charMapFileData", resource("/tmp/digits.png", 0)), true, "", "",
         0, 0, ""},
        {"map record of two children",
         FixtureValue::object().set("charMapFileData",
                                    FixtureValue::object().set("path", str("digits.png")).set("plistFile", str(""))),
         true, "", "", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + readertest::formName(c.binary));
        // Starts from a new label, so rows that should set nothing are compared with its initial
        // empty text and zero cells.
        ui::LabelAtlas* atlas = ui::LabelAtlas::create();
        readertest::readInto(LabelAtlasReader::getInstance(), atlas, c.model, c.binary);
        EXPECT_EQ(c.text, atlas->getStringValue());
        EXPECT_EQ(c.mapFile, atlas->getCharMapFile());
        EXPECT_EQ(c.itemWidth, atlas->getItemWidth());
        EXPECT_EQ(c.itemHeight, atlas->getItemHeight());
        EXPECT_EQ(c.start, atlas->getStartCharMap());
    }
}

// "01" from a map of a red "0" and a green "1" draws the two cells where
// the file puts the label.
TEST_F(LabelAtlasReaderTest, GlyphsDrawFromBothForms) {
    // One picture holds both glyphs: 20 texels across make two cells of 10, in 10 rows.
    std::vector<uint32_t> texels(20 * 10);
    for (size_t i = 0; i < texels.size(); ++i) {
        // The remainder by 20 is the column within a row, so columns 0 to 9 are red and 10 to 19
        // green. Texel 25, for example, is column 5 of the second row and red.
        texels[i] = (i % 20) < 10 ? guitest::kRed : guitest::kGreen;
    }
    putPNG("digits.png", 20, 10, texels);
    // With the start character "0" and cells 10 wide, "0" takes the first cell of the map and "1"
    // the second.
    const FixtureValue model = FixtureValue::object()
                                   .set("charMapFileData", resource("digits.png", 0))
                                   .set("stringValue", str("01")).set("itemWidth", num(10))
                                   .set("itemHeight", num(10)).set("startCharMap", str("0"))
                                   .set("x", num(100)).set("y", num(100));
    for (int binary = 0; binary < 2; ++binary) {
        SCOPED_TRACE(readertest::formName(binary));
        // Removes the label of the JSON pass, so the binary pass cannot succeed on pixels drawn by
        // its predecessor.
        group->clear();
        ui::LabelAtlas* atlas = ui::LabelAtlas::create();
        readertest::readInto(LabelAtlasReader::getInstance(), atlas, model, binary);
        group->addWidget(atlas);
        frame();
        // Two cells of 10 centred at x = 100 cover 90 to 110. The middles of the cells are 95 and
        // 105, and 115 lies past the end, so a third glyph or a shifted label would be noticed.
        EXPECT_EQ(guitest::kRed, pixel(95, 100));
        EXPECT_EQ(guitest::kGreen, pixel(105, 100));
        EXPECT_EQ(guitest::kBlack, pixel(115, 100));
    }
}

// The binary reader accepts stringValue without a map, so a label without the atlas calls is a
// real test that the class is checked first; the tag must arrive all the same.
TEST_F(LabelAtlasReaderTest, AWidgetOfAnotherClassGetsTheCommonKeysOnly) {
    const FixtureValue model = FixtureValue::object().set("tag", num(8)).set("stringValue", str("42"));
    for (int binary = 0; binary < 2; ++binary) {
        ui::Label* label = ui::Label::create();
        readertest::readInto(LabelAtlasReader::getInstance(), label, model, binary);
        EXPECT_EQ(8, label->getTag());
    }
}

}  // namespace
