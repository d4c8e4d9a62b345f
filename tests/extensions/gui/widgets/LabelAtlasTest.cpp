/*
 * Checks a label that draws text from an image of equal cells, one cell per character counted from
 * a start character. The three cells have their own colours, so the pixel at a cell's middle tells
 * which character was drawn there. Sizes come from getters, and an ink box of zero width stands
 * for an empty picture. As that box covers whatever is drawn, the group is cleared before a new
 * label is checked for drawing nothing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "extensions/gui/widgets/LabelAtlas.h"
#include "extensions/gui/widgets/UIWKLabelAtlas.h"
#include "tests/extensions/gui/GuiTestEnv.h"

using namespace wick;
using namespace wick::ui;

namespace {

// "0", "1" and "2" as 24 x 32 cells: red, green, blue.
std::vector<uint32_t> digits() {
    std::vector<uint32_t> texels;
    const uint32_t colours[] = {guitest::kRed, guitest::kGreen, guitest::kBlue};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 72; ++x) {
            // Integer division picks the cell: x 0 to 23 gives 0, 24 to 47 gives 1 and 48 to 71
            // gives 2.
            texels.push_back(colours[x / 24]);
        }
    }
    return texels;
}

class LabelAtlasTest : public GuiTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GuiTestEnv::SetUp());
        pngTexture("digits.png", 72, 32, digits());
    }

    LabelAtlas* placed(const char* text, int w = 24, int h = 32, const char* start = "0") {
        LabelAtlas* label = LabelAtlas::create();
        label->setProperty(text, "digits.png", w, h, start);
        label->setPosition(WKPoint(128, 128));
        group->addWidget(label);
        frame();
        return label;
    }
};

}  // namespace

// Each character draws its cell, left to right, centred on the widget.
TEST_F(LabelAtlasTest, DrawsOneCellPerCharacter) {
    LabelAtlas* label = placed("0120");
    EXPECT_EQ(label->getDescription(), "LabelAtlas");
    EXPECT_FLOAT_EQ(label->getSize().width, 96);
    EXPECT_FLOAT_EQ(label->getSize().height, 32);
    EXPECT_FLOAT_EQ(label->getVirtualRenderer()->getScaleX(), 1);
    const uint32_t expected[] = {guitest::kRed, guitest::kGreen, guitest::kBlue, guitest::kRed};
    for (int i = 0; i < 4; ++i) {
        // Four cells are 96 wide, so the text starts at 128 - 48 = 80. Adding 12 reaches a cell's
        // middle: for i = 1 that is 116.
        EXPECT_EQ(pixel(80 + 24 * i + 12, 128), expected[i]) << i;
    }
    // Two pixels outside each end of the text, which spans 80 to 176.
    EXPECT_EQ(pixel(78, 128), guitest::kBlack);
    EXPECT_EQ(pixel(178, 128), guitest::kBlack);

    // A fixed size scales the text per axis.
    label->ignoreContentAdaptWithSize(false);
    label->setSize(WKSize(192, 64));
    EXPECT_FLOAT_EQ(label->getVirtualRenderer()->getScaleX(), 2);
    EXPECT_FLOAT_EQ(label->getVirtualRenderer()->getScaleY(), 2);
    frame();
    // Doubled, the text starts at 128 - 96 = 32 with cells 48 wide. The second cell begins at 80
    // and its middle is 104.
    EXPECT_EQ(pixel(32 + 48 + 24, 128), guitest::kGreen);
}

// The first three values after the name go to setProperty; the last two are the widget size
// expected for the text "012".
struct CellCase {
    const char* name;
    int width;
    int height;
    const char* start;
    float widgetWidth;
    float widgetHeight;
};

// Cell sizes and start characters as a file may give them: a negative size
// counts as 0 and gives an empty label, never a huge one.
TEST_F(LabelAtlasTest, CellSizesAndStartCharacters) {
    // Three cells of 24 make 72. A negative width gives 3 x 0 = 0 but leaves the height at 32, so
    // each axis is limited on its own.
    const CellCase cases[] = {
        {"plain", 24, 32, "0", 72, 32},
        {"no start character", 24, 32, "", 72, 32},
        {"negative width", -24, 32, "0", 0, 32},
        {"negative height", 24, -1, "0", 72, 0},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.name);
        group->clear();
        LabelAtlas* label = placed("012", c.width, c.height, c.start);
        EXPECT_FLOAT_EQ(label->getSize().width, c.widgetWidth);
        EXPECT_FLOAT_EQ(label->getSize().height, c.widgetHeight);
        // The getter returns the width as it was given, -24 included; only the resulting size
        // treats it as 0.
        EXPECT_EQ(label->getItemWidth(), c.width);
    }
    // With start character 0 the digits' codes lie outside the map: their
    // cells keep their places and draw nothing.
    group->clear();
    // The digit "0" has code 48, so counted from 0 it asks for cell 48 of a map with three.
    placed("012", 24, 32, "");
    EXPECT_EQ(inkBox().size.width, 0);
    // An empty label draws nothing either.
    group->clear();
    placed("012", -24, 32);
    EXPECT_EQ(inkBox().size.width, 0);
}

TEST_F(LabelAtlasTest, WithoutAMapItDrawsNothingAndSoDoesItsCopy) {
    LabelAtlas* label = LabelAtlas::create();
    EXPECT_FLOAT_EQ(label->getSize().width, 0);
    // Cloned before any setProperty call, so the copy has to cope with having no map to rebuild
    // from.
    LabelAtlas* copy = dynamic_cast<LabelAtlas*>(label->clone());
    ASSERT_NE(copy, nullptr);
    label->setPosition(WKPoint(128, 128));
    copy->setPosition(WKPoint(60, 60));
    group->addWidget(label);
    group->addWidget(copy);
    frame();
    EXPECT_EQ(inkBox().size.width, 0);
    // A map that cannot be loaded: the same.
    label->setProperty("012", "missing.png", 24, 32, "0");
    frame();
    EXPECT_EQ(inkBox().size.width, 0);
}

TEST_F(LabelAtlasTest, ACopyRebuildsTheTextAndAParentsOpacityReplacesItsOwn) {
    LabelAtlas* label = LabelAtlas::create();
    label->setProperty("21", "digits.png", 24, 32, "0");
    LabelAtlas* copy = dynamic_cast<LabelAtlas*>(label->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getStringValue(), "21");
    EXPECT_EQ(copy->getCharMapFile(), "digits.png");
    EXPECT_EQ(copy->getStartCharMap(), "0");
    copy->setPosition(WKPoint(128, 128));
    group->addWidget(copy);
    frame();
    // "21" is 48 wide and starts at 104, so the cell middles are 116 and 140. Blue before green
    // shows that the text's order is kept, not the map's.
    EXPECT_EQ(pixel(116, 128), guitest::kBlue);
    EXPECT_EQ(pixel(140, 128), guitest::kGreen);

    UIWKLabelAtlas* renderer = static_cast<UIWKLabelAtlas*>(copy->getVirtualRenderer());
    renderer->setOpacity(40);
    renderer->updateDisplayedOpacity(128);
    // Multiplying the two opacities would give about 20 (40 x 128 / 255); the parent's 128 is
    // expected unchanged.
    EXPECT_EQ(renderer->getOpacity(), 128);
}
