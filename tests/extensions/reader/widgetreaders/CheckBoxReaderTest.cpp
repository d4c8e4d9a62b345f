/*
 * Reads check box options through CheckBoxReader in both forms and checks which of the five
 * sprites received an image. SetUp prepares one picture as a file and another, of a different
 * size, as a sprite frame, so the resulting width reveals the source. The five results are packed
 * into one bit mask, which lets a table row state its outcome as a single number. Two further
 * tests check the drawn position and tint, and a widget of another class.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteFrame.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "extensions/gui/widgets/CheckBox.h"
#include "extensions/gui/widgets/Label.h"
#include "extensions/reader/widgetreaders/CheckBoxReader.h"
#include "tests/extensions/gui/GuiTestEnv.h"
#include "tests/extensions/reader/widgetreaders/ReaderTestSupport.h"

using namespace wick;
using editorfixtures::num;
using editorfixtures::str;
using readertest::FixtureValue;
using readertest::resource;
using wick::extension::CheckBoxReader;

namespace {

// The order matters: position i here must name the same part as position i of the sprite array in
// texturedSprites, since the expected masks are written in this order.
const char* const kKeys[5] = {"backGroundBoxData", "backGroundBoxSelectedData", "frontCrossData",
                              "backGroundBoxDisabledData", "frontCrossDisabledData"};

// Which of the five sprites (in key order) show an image, as bits.
int texturedSprites(ui::CheckBox* checkBox) {
    WKSprite* const sprites[5] = {checkBox->getBackGroundRenderer(), checkBox->getBackGroundSelectedRenderer(),
                                  checkBox->getFrontCrossRenderer(), checkBox->getBackGroundDisabledRenderer(),
                                  checkBox->getFrontCrossDisabledRenderer()};
    int bits = 0;
    for (int i = 0; i < 5; ++i) {
        // A sprite without an image has a content size of zero, so a positive width is taken as
        // the sign that one was set.
        if (sprites[i]->getContentSize().width > 0) {
            bits |= 1 << i;
        }
    }
    return bits;
}

// Puts the same record under the five image keys, so a refused record must leave the mask at 0 and
// an accepted one must fill it to 0x1F.
FixtureValue allFive(const FixtureValue& record) {
    FixtureValue model = FixtureValue::object();
    for (const char* key : kKeys) {
        model.set(key, record);
    }
    return model;
}

// Adds a box image 12 wide in ui/ and a sprite frame 8 wide to the running GUI scene.
class CheckBoxReaderTest : public GuiTestEnv {
protected:
    void SetUp() override {
        // A fatal failure inside the base SetUp would return from that function alone; this macro
        // also ends this one, before m_root and the scene are used.
        ASSERT_NO_FATAL_FAILURE(GuiTestEnv::SetUp());
        // The folder has to exist before the picture is written into it.
        wick::HostPaths::makeDirectories(m_root + "ui/");
        putPNG("ui/box.png", 12, 10, guitest::solid(12, 10, guitest::kRed));
        WKTexture2D* sheet = pngTexture("sheet.png", 8, 8, guitest::solid(8, 8, guitest::kGreen));
        // Registers the frame by the name that rows of resource type 1 look up; without it those
        // rows would find no image.
        WKSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
            WKSpriteFrame::createWithTexture(sheet, WKRect(0, 0, 8, 8)), "box_frame");
    }
};

TEST_F(CheckBoxReaderTest, ImagesInBothForms) {
    // Makes the plain name "box.png" resolve to ui/box.png, the picture written in SetUp.
    readertest::GUIFilePath directory("ui/");
    struct Case {
        const char* what;
        FixtureValue model;
        bool binary;
        // Bit i stands for key i: 0x1F is 1 + 2 + 4 + 8 + 16, the five together, and 0x4 is bit 2,
        // the front cross alone.
        int textured;
        // The widget takes its width from the background box, so a lone cross leaves it at 0.
        // Otherwise 12 means the file was used and 8 the sprite frame.
        float width;
    };
    // The absolute rows name a picture that does exist, so a mask of 0 there means the name was
    // refused and not that loading failed. Resource types other than 0 and 1, such as 7, set
    // nothing in either form.
    const std::vector<Case> cases = {
        {"five files beside the GUI file", allFive(resource("box.png", 0)), false, 0x1F, 12},
        {"five files beside the GUI file", allFive(resource("box.png", 0)), true, 0x1F, 12},
        {"sprite frames", allFive(resource("box_frame", 1)), false, 0x1F, 8},
        {"sprite frames", allFive(resource("box_frame", 1)), true, 0x1F, 8},
        {"no records", FixtureValue::object(), false, 0, 0},
        {"no records", FixtureValue::object(), true, 0, 0},
        {"only the cross", FixtureValue::object().set("frontCrossData", resource("box.png", 0)), false, 0x4, 0},
        {"only the cross", FixtureValue::object().set("frontCrossData", resource("box.png", 0)), true, 0x4, 0},
        {"names leaving the resources", allFive(resource("../../../../ui/box.png", 0)), false, 0, 0},
        {"names leaving the resources", allFive(resource("../../../../ui/box.png", 0)), true, 0, 0},
        {"absolute names", allFive(resource(m_root + "ui/box.png", 0)), false, 0, 0},
        {"absolute names", allFive(resource(m_root + "ui/box.png", 0)), true, 0, 0},
        {"records of two children",
         allFive(FixtureValue::object().set("path", str("box.png")).set("plistFile", str(""))), true, 0, 0},
        {"records of another type", allFive(num(1)), false, 0, 0},
        {"unknown resource type", allFive(resource("box.png", 7)), false, 0, 0},
        {"unknown resource type", allFive(resource("box.png", 7)), true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + readertest::formName(c.binary));
        ui::CheckBox* checkBox = ui::CheckBox::create();
        readertest::readInto(CheckBoxReader::getInstance(), checkBox, c.model, c.binary);
        EXPECT_EQ(c.textured, texturedSprites(checkBox));
        EXPECT_FLOAT_EQ(c.width, checkBox->getSize().width);
        // Loading images must not tick the box.
        EXPECT_FALSE(checkBox->getSelectedState());
    }
}

// A binary check box takes its position, colour and opacity at the end
// step; the box then draws there, tinted.
TEST_F(CheckBoxReaderTest, BoxDrawsWhereTheFilePutsIt) {
    // White is used because a tint multiplies the texture's colour: white times (255, 0, 0) draws
    // as pure red, which proves that the colour keys reached the box.
    putPNG("white.png", 10, 10, guitest::solid(10, 10, guitest::kWhite));
    const FixtureValue model = FixtureValue::object()
                                   .set("backGroundBoxData", resource("white.png", 0))
                                   .set("x", num(100)).set("y", num(50))
                                   .set("colorR", num(255)).set("colorG", num(0)).set("colorB", num(0));
    for (int binary = 0; binary < 2; ++binary) {
        SCOPED_TRACE(readertest::formName(binary));
        group->clear();
        ui::CheckBox* checkBox = ui::CheckBox::create();
        readertest::readInto(CheckBoxReader::getInstance(), checkBox, model, binary);
        group->addWidget(checkBox);
        frame();
        // The 10 x 10 box centred at y = 50 covers 45 to 55, so y = 60 must still show the
        // background.
        EXPECT_EQ(guitest::kRed, pixel(100, 50));
        EXPECT_EQ(guitest::kBlack, pixel(100, 60));
    }
}

// A label has none of the five sprites; it must take the tag and pass over the box record without
// harm, although the frame it names is registered.
TEST_F(CheckBoxReaderTest, AWidgetOfAnotherClassGetsTheCommonKeysOnly) {
    const FixtureValue model = FixtureValue::object().set("tag", num(5)).set("backGroundBoxData", resource("box_frame", 1));
    for (int binary = 0; binary < 2; ++binary) {
        SCOPED_TRACE(readertest::formName(binary));
        ui::Label* label = ui::Label::create();
        readertest::readInto(CheckBoxReader::getInstance(), label, model, binary);
        EXPECT_EQ(5, label->getTag());
    }
}

}  // namespace
