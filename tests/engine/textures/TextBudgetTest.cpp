#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/labels/WKBMFontConfiguration.h"
#include "engine/labels/WKLabelBMFont.h"
#include "engine/labels/WKLabelTTF.h"
#include "engine/platform/WKTextRenderer.h"
#include "engine/textures/WKTextBudget.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/wkFontDefinition.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SpriteTestEnv.h"
#include "tests/support/TestFonts.h"

using namespace wick;

namespace {

// What a budget counts of a text drawn by the texture-from-text path, with
// or without an outline of 4 pixels.
long long costOf(const std::string& text, bool stroke) {
    _wkFontDefinition definition;
    definition.m_fontName = wktest::kDejaVuSansFile;
    definition.m_fontSize = 96;
    definition.m_stroke.m_strokeEnabled = stroke;
    definition.m_stroke.m_strokeSize = 4.0f;
    WKTextBudget counter(1LL << 50);
    LogCapture log;
    WKTexture2D* texture = new WKTexture2D();
    EXPECT_TRUE(texture->initWithString(text.c_str(), definition));
    texture->release();
    return counter.used();
}

std::string withMarks(const std::string& before, int marks, const std::string& after) {
    std::string text = before;
    for (int i = 0; i < marks; ++i) {
        text += "\xcc\x81";  // U+0301, a combining acute accent
    }
    return text + after;
}

// A bitmap font on a 64 x 64 page: "A" a 10 x 10 glyph (less than the
// glyph floor), "M" a 40 x 40 one (more), each advancing its width.
const char* const kFont =
    "info face=\"Budget\" size=10 padding=0,0,0,0 spacing=1,1\n"
    "common lineHeight=40 base=40 scaleW=64 scaleH=64 pages=1 packed=0\n"
    "page id=0 file=\"budget.png\"\n"
    "chars count=2\n"
    "char id=65 x=0 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\n"
    "char id=77 x=10 y=10 width=40 height=40 xoffset=0 yoffset=0 xadvance=40 page=0 chnl=15\n";

class TextBudgetTest : public SpriteGLTest {
protected:
    void TearDown() override {
        purgeFntConfigurationCache();
        SpriteGLTest::TearDown();
    }

    void putFont() {
        putPNG("fonts/budget.png", 64, 64, std::vector<uint32_t>(64 * 64, 0xFFFFFFFFu));
        put(m_root + "fonts/budget.fnt", kFont);
    }

    static unsigned glyphsMade(WKLabelBMFont* label) {
        unsigned n = 0;
        for (unsigned i = 0; i < label->getChildrenCount(); ++i) {
            n += static_cast<WKNode*>(label->getChildren()->objectAtIndex(i))->isVisible() ? 1 : 0;
        }
        return n;
    }
};

}  // namespace

// One budget's texts name eight fonts at most: the ninth distinct name is
// refused (and logged once), a name it knows still admitted; a nested
// budget counts its own names and those of the budget around it.
TEST_F(TextBudgetTest, ABudgetAdmitsEightFontNamesAndNotANinth) {
    ASSERT_EQ(WKTextBudget::kFontNames, 8u);
    LogCapture log;
    {
        WKTextBudget budget(1LL << 40);
        for (int i = 0; i < 8; ++i) {
            EXPECT_TRUE(WKTextBudget::admitsFontName("Face" + std::to_string(i))) << i;
        }
        EXPECT_FALSE(WKTextBudget::admitsFontName("Face8"));
        EXPECT_FALSE(WKTextBudget::admitsFontName("Face9"));
        EXPECT_TRUE(WKTextBudget::admitsFontName("Face0"));
        EXPECT_TRUE(WKTextBudget::admitsFontName("Face7"));
    }
    EXPECT_EQ(log.count("texts name more than 8 fonts; \"Face8\" and any further name"), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
    WKTextBudget outer(1LL << 40);
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(WKTextBudget::admitsFontName("Outer" + std::to_string(i)));
    }
    WKTextBudget inner(1LL << 40);
    EXPECT_TRUE(WKTextBudget::admitsFontName("Shared"));
    EXPECT_FALSE(WKTextBudget::admitsFontName("OneTooMany"));
    EXPECT_TRUE(WKTextBudget::admitsFontName("Outer3"));
}

// The least a text costs is 16,384 pixels: a text of a few pixels is
// charged that, a text of more its pixels. A budget with less room than
// that left refuses a text before it is measured (its font is not even
// looked up) and is spent from then on.
TEST_F(TextBudgetTest, ATextCostsAtLeastTheFloorAndABudgetBelowItRefusesBeforeMeasuring) {
    EXPECT_EQ(WKTextBudget::kTextFloor, 16384);
    {
        WKTextBudget counter(1LL << 50);
        WKLabelTTF::create("W", wktest::kDejaVuSansFile, 6);
        EXPECT_EQ(counter.used(), 16384);
    }
    for (long long left : {1LL, 16383LL}) {
        SCOPED_TRACE(left);
        WKTextBudget budget(left);
        LogCapture log;
        // A font file that does not exist: looking it up would log.
        const std::string font = "fonts/never-looked-up-" + std::to_string(left) + ".ttf";
        WKLabelTTF* label = WKLabelTTF::create("W", font.c_str(), 6);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isTextHeldBack());
        EXPECT_TRUE(label->getContentSize().equals(WKSizeZero));
        EXPECT_TRUE(budget.isExhausted());
        EXPECT_EQ(budget.used(), 0);
        EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    }
    // With exactly the floor left a small text is drawn.
    WKTextBudget budget(16384);
    EXPECT_GT(WKLabelTTF::create("W", wktest::kDejaVuSansFile, 6)->getContentSize().width, 0.0f);
    EXPECT_EQ(budget.used(), 16384);
    EXPECT_FALSE(budget.isExhausted());
}

// A mark is charged the area it rasterises, its outline included: with an
// outline of 4 pixels each of 30 marks costs at least 8 more rows and 8
// more columns of its own (8 x 2 + 8 x 2 + 64 = 96 pixels) than without.
TEST_F(TextBudgetTest, AnOutlinedMarkCostsItsOutlinesAreaToo) {
    const std::string plain = "a";
    const std::string marked = withMarks("a", 30, "");
    const long long marks = costOf(marked, false) - costOf(plain, false);
    const long long outlinedMarks = costOf(marked, true) - costOf(plain, true);
    EXPECT_GT(marks, 30 * 20 * 20);
    EXPECT_GE(outlinedMarks - marks, 30 * 96);
}

// The line about marks past 30 on one character counts the marks cut,
// once, though the line wraps behind them and the next line meets them
// again.
TEST_F(TextBudgetTest, MarksCutBeforeAWrapAreCountedOnce) {
    WKTextRenderer renderer;
    ASSERT_TRUE(renderer.init(wktest::kDejaVuSansFile, 12));
    struct Case {
        std::string text;
        int cut;
    };
    const std::vector<Case> cases = {
        {withMarks("aa aa", 40, "aaaaaaaaaaaa"), 10},  // wraps at the space, behind the marks
        {withMarks("aa", 40, ""), 10},                 // one short line
        {withMarks("a", 35, " ") + withMarks("a", 31, ""), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cut);
        std::vector<unsigned char> pixels(60 * 200 * 4, 0);
        LogCapture log;
        EXPECT_TRUE(renderer.drawText(c.text.c_str(), pixels.data(), 60, 200, WKRect(0, 0, 60, 200), 0,
                                      WKTextStyle()));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.count(std::to_string(c.cut) + " marks past 30 on one character are not drawn"), 1u)
            << log.lines()[0];
    }
}

// The font file found for a name is remembered for the last 64 names
// only: a name looked up again after 64 others is looked up anew (its
// file, missing, is logged again), one looked up again at once is not.
TEST_F(TextBudgetTest, TheFontFileOfANameIsForgottenAfterSixtyFourOthers) {
    const std::string name = "fonts/forgotten.ttf";
    {
        LogCapture log;
        WKTextRenderer::findFontFile(name.c_str());
        WKTextRenderer::findFontFile(name.c_str());
        EXPECT_EQ(log.count("cannot load the font file \"fonts/forgotten.ttf\""), 1u);
    }
    for (int i = 0; i < 64; ++i) {
        WKTextRenderer::findFontFile(("ForgettingFamily" + std::to_string(i)).c_str());
    }
    LogCapture log;
    WKTextRenderer::findFontFile(name.c_str());
    EXPECT_EQ(log.count("cannot load the font file \"fonts/forgotten.ttf\""), 1u);
}

// A bitmap-font label is charged by the glyph sprites it makes: each its
// glyph's pixels, at least the glyph floor; past the budget no more glyphs
// are made. Glyphs it shows again (a new text as long) cost nothing new,
// and without a budget every glyph is made.
TEST_F(TextBudgetTest, ABitmapFontLabelIsChargedByItsGlyphs) {
    putFont();
    EXPECT_EQ(WKTextBudget::kGlyphFloor, 1024);
    {
        WKTextBudget counter(1LL << 50);
        WKLabelBMFont* label = WKLabelBMFont::createWithString("AM", "fonts/budget.fnt");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(counter.used(), 1024 + 40 * 40);
        label->setString("MA");
        EXPECT_EQ(counter.used(), 1024 + 40 * 40);
    }
    {
        WKTextBudget budget(10 * 1024);
        WKLabelBMFont* label = WKLabelBMFont::createWithString(std::string(20, 'A').c_str(), "fonts/budget.fnt");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(glyphsMade(label), 10u);
        EXPECT_TRUE(budget.isExhausted());
        EXPECT_EQ(budget.used(), 10 * 1024);
        // Spent: no glyph more, however small.
        WKLabelBMFont* next = WKLabelBMFont::createWithString("A", "fonts/budget.fnt");
        EXPECT_EQ(glyphsMade(next), 0u);
    }
    WKLabelBMFont* unbounded = WKLabelBMFont::createWithString(std::string(20, 'A').c_str(), "fonts/budget.fnt");
    EXPECT_EQ(glyphsMade(unbounded), 20u);
}

// A budget set aside is neither charged nor refuses; taken up again it
// goes on from what it had spent.
TEST_F(TextBudgetTest, ABudgetSetAsideIsNotChargedUntilTakenUpAgain) {
    WKTextBudget outer(1000);
    WKTextBudget inner(100);
    EXPECT_TRUE(WKTextBudget::charge(60));
    inner.suspend();
    EXPECT_EQ(WKTextBudget::remaining(), 940);
    EXPECT_TRUE(WKTextBudget::charge(500));
    EXPECT_EQ(inner.used(), 60);
    inner.resume();
    inner.resume();
    EXPECT_EQ(WKTextBudget::remaining(), 40);
    EXPECT_FALSE(WKTextBudget::charge(50));
    EXPECT_TRUE(inner.isExhausted());
    EXPECT_FALSE(outer.isExhausted());
    EXPECT_EQ(outer.used(), 560);
}
