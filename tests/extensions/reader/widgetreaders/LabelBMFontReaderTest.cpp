/*
 * Feeds font, text, position and colour keys through LabelBMFontReader in two forms, JSON and
 * binary, and checks the resulting bitmap-font label. The fixture writes a two-glyph font and its
 * page under ui/fonts/ before each test, and each test builds a keyed model, reads it into a new
 * widget, then compares getters or drawn pixels. The two forms share the models but not the
 * defaults: a missing text becomes "Text Label" in JSON and stays empty in binary.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/labels/WKBMFontConfiguration.h"
#include "extensions/gui/widgets/Label.h"
#include "extensions/gui/widgets/LabelBMFont.h"
#include "extensions/reader/widgetreaders/LabelBMFontReader.h"
#include "tests/extensions/gui/GuiTestEnv.h"
#include "tests/extensions/reader/widgetreaders/ReaderTestSupport.h"

using namespace wick;
using editorfixtures::num;
using editorfixtures::str;
using readertest::FixtureValue;
using readertest::resource;
using wick::extension::LabelBMFontReader;

namespace {

// A font on a 32 x 16 page: "A" a red and "B" a green 10 x 10 glyph, each
// advancing 10, lines 10 high.
const char* const kFont =
    "info face=\"Test\" size=10 padding=0,0,0,0 spacing=1,1\n"
    "common lineHeight=10 base=10 scaleW=32 scaleH=16 pages=1 packed=0\n"
    "page id=0 file=\"page.png\"\n"
    "chars count=2\n"
    "char id=65 x=0 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\n"
    "char id=66 x=10 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\n";

class LabelBMFontReaderTest : public GuiTestEnv {
protected:
    void SetUp() override {
        // If the base setup fails fatally, this returns at once, so nothing below writes under an
        // m_root that was not prepared.
        ASSERT_NO_FATAL_FAILURE(GuiTestEnv::SetUp());
        purgeFntConfigurationCache();
        wick::HostPaths::makeDirectories(m_root + "ui/fonts/");
        // Starts fully zero, so the area outside the two glyph squares stays transparent. Rows are
        // 32 pixels apart: pixel (10, 1) is index 1 * 32 + 10 = 42, the first green pixel of the
        // second row.
        std::vector<uint32_t> page(32 * 16, 0u);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 20; ++x) {
                page[static_cast<size_t>(y * 32 + x)] = x < 10 ? guitest::kRed : guitest::kGreen;
            }
        }
        // Must lie beside score.fnt, since the font names its page as plain "page.png" without a
        // directory.
        pngTexture("ui/fonts/page.png", 32, 16, page);
        const std::string font = kFont;
        wktest::writeFile(m_root + "ui/fonts/score.fnt", std::vector<unsigned char>(font.begin(), font.end()));
    }
    void TearDown() override {
        GuiTestEnv::TearDown();
        // Runs after the base teardown, so that configurations still cached at that point do not
        // reach the next test.
        purgeFntConfigurationCache();
    }
};

TEST_F(LabelBMFontReaderTest, FontAndTextInBothForms) {
    // Held for the whole test: relative font paths are resolved against this directory, so
    // "fonts/score.fnt" is expected back as "ui/fonts/score.fnt".
    readertest::GUIFilePath directory("ui/");
    const FixtureValue font = resource("fonts/score.fnt", 0);
    struct Case {
        const char* what;
        FixtureValue model;
        bool binary;
        const char* fontFile;
        const char* text;
        float width;
    };
    // Width tells whether the glyphs were really laid out. "AB" gives 2 * 10 = 20 with the font
    // and 0 without it. "Text Label" gives 0 even when the font loads, because the font has only
    // the capitals A and B. The two orders of text and font matter in the binary form, where keys
    // arrive one after another. An empty fontFile means that the path was refused or not given.
    const std::vector<Case> cases = {
        {"font beside the GUI file and the default text", FixtureValue::object().set("fileNameData", font), false,
         "ui/fonts/score.fnt", "Text Label", 0},
        {"binary has no default text", FixtureValue::object().set("fileNameData", font), true, "ui/fonts/score.fnt",
         "", 0},
        {"text after the font", FixtureValue::object().set("fileNameData", font).set("text", str("AB")), true,
         "ui/fonts/score.fnt", "AB", 20},
        {"text before the font", FixtureValue::object().set("text", str("AB")).set("fileNameData", font), true,
         "ui/fonts/score.fnt", "AB", 20},
        {"text and font", FixtureValue::object().set("text", str("AB")).set("fileNameData", font), false,
         "ui/fonts/score.fnt", "AB", 20},
        {"sprite-frame type loads no font",
         FixtureValue::object().set("fileNameData", resource("fonts/score.fnt", 1)), false, "", "Text Label", 0},
        {"sprite-frame type loads no font",
         FixtureValue::object().set("fileNameData", resource("fonts/score.fnt", 1)).set("text", str("AB")), true, "",
         "AB", 0},
        {"record without a path",
         FixtureValue::object().set("fileNameData", FixtureValue::object().set("resourceType", num(0))), false, "",
         "Text Label", 0},
        {"no record", FixtureValue::object(), false, "", "Text Label", 0},
        {"font leaving the resources",
         FixtureValue::object().set("fileNameData", resource("../../../../score.fnt", 0)), false, "", "Text Label", 0},
        {"absolute font", FixtureValue::object().set("fileNameData", resource(m_root + "ui/fonts/score.fnt", 0)), true,
         "", "", 0},
        {"short binary path", FixtureValue::object().set("fileNameData", resource("ab", 0)), true, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + readertest::formName(c.binary));
        ui::LabelBMFont* label = ui::LabelBMFont::create();
        readertest::readInto(LabelBMFontReader::getInstance(), label, c.model, c.binary);
        EXPECT_EQ(std::string(c.fontFile), label->getFntFile());
        EXPECT_EQ(std::string(c.text), label->getText());
        EXPECT_FLOAT_EQ(c.width, label->getSize().width);
    }
}

// The glyphs draw where the file puts the label, in the file's colour
// (applied after the font arrived).
TEST_F(LabelBMFontReaderTest, GlyphsDrawFromBothForms) {
    readertest::GUIFilePath directory("ui/");
    const FixtureValue model = FixtureValue::object()
                                   .set("fileNameData", resource("fonts/score.fnt", 0)).set("text", str("AB"))
                                   .set("x", num(128)).set("y", num(128))
                                   .set("colorR", num(255)).set("colorG", num(128)).set("colorB", num(255));
    for (int binary = 0; binary < 2; ++binary) {
        SCOPED_TRACE(readertest::formName(binary));
        // Removes the label of the first pass; otherwise its pixels could satisfy the checks of
        // the second.
        group->clear();
        ui::LabelBMFont* label = ui::LabelBMFont::create();
        readertest::readInto(LabelBMFontReader::getInstance(), label, model, binary);
        group->addWidget(label);
        frame();
        // The 20-wide text is centred on x = 128, so A covers about 118 to 128 and B 128 to 138.
        // The colour keeps red at 255, which leaves A's pure red unchanged.
        EXPECT_EQ(guitest::kRed, pixel(123, 128));
        // B's green is scaled by colorG: 255 * 128 / 255 = 128, or 0x80. The tolerance of 1 allows
        // for rounding in the blend.
        wktest::expectNearRGB(pixel(133, 128), 0x008000FFu, 1);
        EXPECT_EQ(guitest::kBlack, pixel(116, 128));
    }
}

TEST_F(LabelBMFontReaderTest, AWidgetOfAnotherClassGetsTheCommonKeysOnly) {
    const FixtureValue model = FixtureValue::object().set("tag", num(3)).set("text", str("AB"));
    for (int binary = 0; binary < 2; ++binary) {
        ui::Label* label = ui::Label::create();
        // Taken before the read, so the check does not depend on what text a new label starts
        // with.
        const std::string before = label->getText();
        readertest::readInto(LabelBMFontReader::getInstance(), label, model, binary);
        EXPECT_EQ(3, label->getTag());
        EXPECT_EQ(before, label->getText());
    }
}

}  // namespace
