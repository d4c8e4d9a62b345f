/*
 * Checks two bitmap fonts through the engine's own loader and label class: first the glyph tables
 * against the size of the page image, then the laid-out size of two long texts. The empty fixture
 * subclass adds nothing to AssetTest but a suite name.
 */
#include <gtest/gtest.h>

#include "engine/labels/WKBMFontConfiguration.h"
#include "engine/labels/WKLabelBMFont.h"
#include "engine/textures/WKTexture2D.h"
#include "tests/assets/AssetTestEnv.h"

using namespace wick;

class AssetFonts : public AssetTest {};

// Both fonts parse, their pages load, every printable ASCII character has a
// glyph inside its page.
TEST_F(AssetFonts, FontsCoverPrintableAsciiOnTheirPages) {
    for (const char* font : {"BigGold_Font.fnt", "Distance_font.fnt"}) {
        SCOPED_TRACE(font);
        WKBMFontConfiguration* config = loadFntConfiguration(font);
        ASSERT_NE(config, nullptr);
        EXPECT_GT(config->getCommonHeight(), 0);
        WKTexture2D* page = textures()->addImage(config->getAtlasName());
        ASSERT_NE(page, nullptr) << config->getAtlasName();
        for (unsigned int c = 32; c <= 126; ++c) {
            // Asserted before the lookup, so a missing character stops the test here with its code
            // in the message.
            ASSERT_EQ(config->getCharacterSet()->count(c), 1u) << c;
            const wkBMFontDef* def = config->fontDefForCharacter(c);
            ASSERT_NE(def, nullptr) << c;
            EXPECT_GE(def->rect.origin.x, 0) << c;
            EXPECT_GE(def->rect.origin.y, 0) << c;
            EXPECT_LE(def->rect.origin.x + def->rect.size.width, page->getPixelsWide()) << c;
            EXPECT_LE(def->rect.origin.y + def->rect.size.height, page->getPixelsHigh()) << c;
            EXPECT_GT(def->xAdvance, 0) << c;
            // A space may have an empty rectangle, as it draws nothing; its advance, checked
            // above, still has to move the pen.
            if (c != ' ') {
                EXPECT_GT(def->rect.size.width, 0) << c;
            }
        }
    }
}

// The HUD's widest texts stay on screen: the shells label is centred at a
// tenth of a 960-wide window, the distance label beside it.
TEST_F(AssetFonts, HudTextsFitTheirPlaces) {
    const struct {
        const char* text;
        const char* font;
    } cases[] = {{"Shells 99999", "BigGold_Font.fnt"}, {"99999 m", "Distance_font.fnt"}};
    for (const auto& c : cases) {
        WKLabelBMFont* label = WKLabelBMFont::createWithString(c.text, c.font);
        ASSERT_NE(label, nullptr) << c.font;
        const WKSize size = label->getContentSize();
        // Centred at 96, a tenth of 960, a label 192 wide reaches exactly from 0 to 192; a wider
        // one would cross the left edge.
        EXPECT_LE(size.width, 192.0f) << c.text;
        EXPECT_GE(size.width, 120.0f) << c.text << " should still read well";
        // One child per character, the space included: 12 for the shells text and 7 for the
        // distance.
        EXPECT_EQ(label->getChildrenCount(), static_cast<unsigned int>(std::string(c.text).size())) << c.text;
    }
}
