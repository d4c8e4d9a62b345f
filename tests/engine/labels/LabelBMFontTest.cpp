#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/base/WKDrawCounter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SpriteTestEnv.h"
#include "engine/labels/WKBMFontConfiguration.h"
#include "engine/labels/WKLabelBMFont.h"
#include "engine/nodes/WKNodeRGBA.h"
#include "engine/textures/WKTextureAtlas.h"

using namespace wick;
using texturetest::hex;

namespace {

const uint32_t kRed = 0xFF0000FFu;
const uint32_t kGreen = 0x00FF00FFu;
const uint32_t kBlue = 0x0000FFFFu;
const uint32_t kYellow = 0xFFFF00FFu;

// A font on a 64 x 32 page: A, B and V are 10 x 10 glyphs advancing 10
// (red, green, blue), W is 30 wide (yellow), the space is empty and advances
// 5, i is 4 wide but advances only 2, and the high half of a surrogate pair
// has a glyph of its own. Lines are 12 high; glyphs sit 2 below the line top,
// so a glyph's centre is 5 above its line's bottom. Kerning (A, V) = -2.
const int kPageW = 64;
const int kPageH = 32;

struct GlyphBox {
    unsigned id;
    int x, y, w, h, xadvance;
    uint32_t colour;
};

const std::vector<GlyphBox>& glyphBoxes() {
    static const std::vector<GlyphBox> boxes = {
        {'A', 0, 0, 10, 10, 10, kRed},      {'B', 10, 0, 10, 10, 10, kGreen},
        {'V', 20, 0, 10, 10, 10, kBlue},    {'W', 0, 12, 30, 10, 30, kYellow},
        {'i', 30, 0, 4, 10, 2, 0xFFFFFFFFu}, {0xD83D, 40, 0, 10, 10, 10, 0xFF00FFFFu},
        {' ', 60, 28, 0, 0, 5, 0},
    };
    return boxes;
}

std::string fontText() {
    std::string text =
        "info face=\"Test\" size=12 padding=0,0,0,0 spacing=1,1\n"
        "common lineHeight=12 base=10 scaleW=64 scaleH=32 pages=1 packed=0\n"
        "page id=0 file=\"page.png\"\n"
        "chars count=7\n";
    for (const GlyphBox& g : glyphBoxes()) {
        text += "char id=" + std::to_string(g.id) + " x=" + std::to_string(g.x) + " y=" + std::to_string(g.y) +
                " width=" + std::to_string(g.w) + " height=" + std::to_string(g.h) +
                " xoffset=0 yoffset=2 xadvance=" + std::to_string(g.xadvance) + " page=0 chnl=15\n";
    }
    text += "kernings count=1\nkerning first=65 second=86 amount=-2\n";
    return text;
}

class LabelBMFont : public SpriteGLTest {
protected:
    void SetUp() override {
        SpriteGLTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        purgeFntConfigurationCache();
        std::vector<uint32_t> texels(kPageW * kPageH, 0u);
        for (const GlyphBox& g : glyphBoxes()) {
            for (int y = g.y; y < g.y + g.h; ++y) {
                for (int x = g.x; x < g.x + g.w; ++x) {
                    texels[static_cast<size_t>(y * kPageW + x)] = g.colour;
                }
            }
        }
        putPNG("fonts/page.png", kPageW, kPageH, texels);
        put(m_root + "fonts/test.fnt", fontText());
    }

    void TearDown() override {
        WKPoolManager::sharedPoolManager()->pop();
        purgeFntConfigurationCache();
        SpriteGLTest::TearDown();
    }

    static WKLabelBMFont* label(const char* text, float width = -1, int alignment = 0) {
        WKLabelBMFont* l =
            WKLabelBMFont::createWithStringWidthAlignment(text, "fonts/test.fnt", width, alignment, WKPoint(0, 0));
        EXPECT_NE(l, nullptr);
        return l;
    }

    static WKSprite* glyph(WKLabelBMFont* l, int tag) { return dynamic_cast<WKSprite*>(l->getChildByTag(tag)); }

    static unsigned visibleGlyphs(WKLabelBMFont* l) {
        unsigned n = 0;
        for (unsigned i = 0; i < l->getChildrenCount(); ++i) {
            n += static_cast<WKNode*>(l->getChildren()->objectAtIndex(i))->isVisible() ? 1 : 0;
        }
        return n;
    }

    // The laid-out text (with the breaks wrapping inserted), as bytes.
    static std::string laidOut(WKLabelBMFont* l) {
        std::string out;
        for (const unsigned short* p = l->getUTF16String(); p && *p; ++p) {
            out += *p < 0x80 ? static_cast<char>(*p) : '?';
        }
        return out;
    }

    static void expectAt(WKLabelBMFont* l, int tag, float x, float y) {
        WKSprite* g = glyph(l, tag);
        ASSERT_NE(g, nullptr) << "no glyph tagged " << tag;
        EXPECT_TRUE(g->isVisible()) << "tag " << tag;
        EXPECT_FLOAT_EQ(g->getPosition().x, x) << "tag " << tag;
        EXPECT_FLOAT_EQ(g->getPosition().y, y) << "tag " << tag;
    }
};

TEST_F(LabelBMFont, GlyphsArePlacedAtThePenWithKerning) {
    WKLabelBMFont* av = label("AV");
    ASSERT_NE(av, nullptr);
    EXPECT_EQ(av->getChildrenCount(), 2u);
    expectAt(av, 0, 5, 5);
    expectAt(av, 1, 13, 5);  // two pixels closer: (A, V) kerns by -2
    EXPECT_TRUE(av->getContentSize().equals(WKSize(18, 12)));
    EXPECT_TRUE(glyph(av, 1)->getTextureRect().equals(WKRect(20, 0, 10, 10)));
    EXPECT_EQ(glyph(av, 0)->getZOrder(), 0);
    EXPECT_EQ(glyph(av, 1)->getZOrder(), 1);
    EXPECT_EQ(av->kerningAmountForFirst('A', 'V'), -2);
    EXPECT_EQ(av->kerningAmountForFirst('V', 'A'), 0);

    WKLabelBMFont* va = label("VA");
    expectAt(va, 1, 15, 5);
    EXPECT_TRUE(va->getContentSize().equals(WKSize(20, 12)));

    // A last glyph wider than its advance widens the label by the overhang.
    WKLabelBMFont* ai = label("Ai");
    expectAt(ai, 1, 12, 5);
    EXPECT_TRUE(ai->getContentSize().equals(WKSize(12 + 4 - 2, 12)));

    // The image offset moves every glyph's rect in the page.
    WKLabelBMFont* shifted =
        WKLabelBMFont::createWithStringWidthAlignment("B", "fonts/test.fnt", -1, 0, WKPoint(1, 2));
    ASSERT_NE(shifted, nullptr);
    EXPECT_TRUE(glyph(shifted, 0)->getTextureRect().equals(WKRect(11, 2, 10, 10)));
}

TEST_F(LabelBMFont, NewlinesStartLinesOneLineHeightLower) {
    WKLabelBMFont* l = label("A\nB");
    expectAt(l, 0, 5, 17);
    expectAt(l, 2, 5, 5);
    EXPECT_EQ(l->getChildByTag(1), nullptr);  // the newline has no glyph
    EXPECT_TRUE(l->getContentSize().equals(WKSize(10, 24)));

    // A final newline adds no line.
    WKLabelBMFont* trailing = label("A\n");
    expectAt(trailing, 0, 5, 5);
    EXPECT_TRUE(trailing->getContentSize().equals(WKSize(10, 12)));

    WKLabelBMFont* empty = label("");
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    EXPECT_TRUE(empty->getContentSize().equals(WKSize(0, 0)));
}

TEST_F(LabelBMFont, CharactersMissingFromTheFontAreSkipped) {
    WKLabelBMFont* l = label("A?B");
    EXPECT_EQ(l->getChildByTag(1), nullptr);
    expectAt(l, 2, 15, 5);  // no advance for the missing character

    // U+1F600 arrives as two UTF-16 units; each is looked up by itself (the
    // font has the high one only).
    WKLabelBMFont* emoji = label("\xF0\x9F\x98\x80" "B");
    ASSERT_NE(glyph(emoji, 0), nullptr);
    EXPECT_TRUE(glyph(emoji, 0)->getTextureRect().equals(WKRect(40, 0, 10, 10)));
    EXPECT_EQ(emoji->getChildByTag(1), nullptr);
    expectAt(emoji, 2, 15, 5);

    // Text that is not UTF-8 shows nothing, but is what was set.
    WKLabelBMFont* bad = label("A\xFF");
    EXPECT_EQ(visibleGlyphs(bad), 0u);
    EXPECT_EQ(std::string(bad->getString()), "A\xFF");
    EXPECT_TRUE(bad->getContentSize().equals(WKSize(0, 0)));
}

// A character the font lacks is left blank and logged once per font and
// character: not again for another text or label in that font, but again
// in another font. Past 32 characters a font lacks, one line says the rest
// go unnamed. (Fonts of their own: the record lasts the process.)
TEST_F(LabelBMFont, EachCharacterAFontLacksIsLoggedOncePerFont) {
    for (const char* font : {"fonts/lacks1.fnt", "fonts/lacks2.fnt", "fonts/lacks3.fnt"}) {
        put(m_root + font, fontText());
    }
    LogCapture log;
    WKLabelBMFont* l = WKLabelBMFont::createWithString("A?B", "fonts/lacks1.fnt");
    ASSERT_NE(l, nullptr);
    l->setString("?\xC3\xA9?");
    ASSERT_NE(WKLabelBMFont::createWithString("\xC3\xA9\x1B", "fonts/lacks1.fnt"), nullptr);
    ASSERT_NE(WKLabelBMFont::createWithString("?", "fonts/lacks2.fnt"), nullptr);
    const std::string prefix = "WKLabelBMFont: font \"fonts/lacks";
    EXPECT_EQ(log.countExactly(prefix + "1.fnt\" has no character \"?\" (U+003F); it is left blank"), 1);
    EXPECT_EQ(log.countExactly(prefix + "1.fnt\" has no character \"\xC3\xA9\" (U+00E9); it is left blank"), 1);
    EXPECT_EQ(log.countExactly(prefix + "1.fnt\" has no character \"\\x1B\" (U+001B); it is left blank"), 1);
    EXPECT_EQ(log.countExactly(prefix + "2.fnt\" has no character \"?\" (U+003F); it is left blank"), 1);
    EXPECT_EQ(log.lines().size(), 4u);

    LogCapture many;
    std::string text;
    for (char c = 'a'; c <= 'z'; ++c) {
        text += c == 'i' ? 'A' : c;
    }
    text += "0123456789";
    ASSERT_NE(WKLabelBMFont::createWithString((text + text).c_str(), "fonts/lacks3.fnt"), nullptr);
    EXPECT_EQ(many.count(prefix + "3.fnt\" has no character"), 32u);
    EXPECT_EQ(many.countExactly(prefix + "3.fnt\" lacks more characters; they are left blank too, unnamed"), 1);
    EXPECT_EQ(many.lines().size(), 33u);
}

TEST_F(LabelBMFont, SetStringReusesGlyphSprites) {
    WKLabelBMFont* l = label("ABA");
    std::vector<WKSprite*> first = {glyph(l, 0), glyph(l, 1), glyph(l, 2)};

    l->setString("B");
    EXPECT_EQ(l->getChildrenCount(), 3u);
    EXPECT_EQ(visibleGlyphs(l), 1u);
    EXPECT_FALSE(first[1]->isVisible());
    EXPECT_FALSE(first[2]->isVisible());
    EXPECT_EQ(glyph(l, 0), first[0]);
    EXPECT_TRUE(first[0]->getTextureRect().equals(WKRect(10, 0, 10, 10)));
    EXPECT_TRUE(l->getContentSize().equals(WKSize(10, 12)));
    EXPECT_EQ(std::string(l->getString()), "B");

    l->setString("VVVV");
    EXPECT_EQ(l->getChildrenCount(), 4u);
    EXPECT_EQ(visibleGlyphs(l), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(glyph(l, i), first[static_cast<size_t>(i)]);
    }
    expectAt(l, 3, 35, 5);
    // Hidden glyphs stay in the atlas: one quad per sprite.
    EXPECT_EQ(l->getTextureAtlas()->getTotalQuads(), 4u);

    l->setString(nullptr);
    EXPECT_EQ(visibleGlyphs(l), 0u);
    EXPECT_EQ(std::string(l->getString()), "");
    l->setCString("A");
    EXPECT_EQ(std::string(l->getString()), "A");
    l->setString(l->getString());  // its own text
    EXPECT_EQ(std::string(l->getString()), "A");
    EXPECT_EQ(visibleGlyphs(l), 1u);
}

// Glyphs are 10 wide, the space advances 5: "AA BB" spans 0-20, 25-45.
TEST_F(LabelBMFont, WrapsAtTheWidth) {
    struct Case {
        const char* text;
        float width;
        bool breakWithoutSpace;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"AA BB", -1, false, "AA BB"},
        {"AA BB", 0, false, "AA BB"},
        {"AA BB", 45, false, "AA BB"},
        {"AA BB", 25, false, "AA\nBB"},
        {"AA   BB", 25, false, "AA\nBB"},
        {"AA BB AB", 45, false, "AA BB\nAB"},
        // A word longer than the line stays whole...
        {"AAAAA", 25, false, "AAAAA"},
        {"AAAAA B", 25, false, "AAAAA\nB"},
        // ...unless breaks inside words are allowed, as often as needed.
        {"AAAAA", 25, true, "AA\nAA\nA"},
        {"AA BB", 25, true, "AA\nBB"},
        // A glyph wider than the whole line still gets a line of its own.
        {"WW", 25, true, "W\nW"},
        {"WW", 25, false, "WW"},
        // The text's own line breaks, empty lines included, are kept.
        {"\nAA BB", 25, false, "\nAA\nBB"},
        {"A\n\nBBBBB", 25, false, "A\n\nBBBBB"},
        {"A\n\n  BBBB", 25, false, "A\n\nBBBB"},
        // Characters the font lacks stay in the text without being measured.
        {"A?A AA", 35, false, "A?A\nAA"},
        {"B?B?B", 25, true, "B?B?\nB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.width) + (c.breakWithoutSpace ? " lbws" : ""));
        WKLabelBMFont* l = label("");
        l->setLineBreakWithoutSpace(c.breakWithoutSpace);
        l->setWidth(c.width);
        l->setString(c.text);
        EXPECT_EQ(laidOut(l), c.expected);
        EXPECT_EQ(std::string(l->getString()), c.text);
    }
}

TEST_F(LabelBMFont, WrappedLinesAreLaidOutAgain) {
    WKLabelBMFont* l = label("AA BB", 25);
    ASSERT_EQ(laidOut(l), "AA\nBB");
    expectAt(l, 0, 5, 17);
    expectAt(l, 1, 15, 17);
    expectAt(l, 3, 5, 5);
    expectAt(l, 4, 15, 5);
    EXPECT_TRUE(l->getContentSize().equals(WKSize(20, 24)));

    // Back to no wrapping: one line again.
    l->setWidth(-1);
    EXPECT_EQ(laidOut(l), "AA BB");
    expectAt(l, 4, 40, 5);
}

TEST_F(LabelBMFont, ScaleNarrowsTheWidthInGlyphUnits) {
    WKLabelBMFont* l = label("AA BB", 50);
    EXPECT_EQ(laidOut(l), "AA BB");
    l->setScaleX(2);
    EXPECT_EQ(laidOut(l), "AA\nBB");
    l->setScale(1);
    EXPECT_EQ(laidOut(l), "AA BB");
    l->setScaleXY(2, 1);
    EXPECT_EQ(laidOut(l), "AA\nBB");
}

// Glyphs left over from a longer text are hidden; they must not be taken
// for the characters now at their places.
TEST_F(LabelBMFont, WrappingIgnoresGlyphsLeftFromALongerText) {
    WKLabelBMFont* l = label("ABABABAB", 100);
    l->setString("A\n\nB BB");
    EXPECT_EQ(laidOut(l), "A\n\nB BB");
    expectAt(l, 0, 5, 29);
    expectAt(l, 3, 5, 5);
    l->setWidth(20);
    EXPECT_EQ(laidOut(l), "A\n\nB\nBB");
}

TEST_F(LabelBMFont, AlignmentShiftsLinesWithinTheContentWidth) {
    // Lines of 100 and 60 points in a label 100 wide.
    const char* text = "AAAAAAAAAA\nAAAAAA";
    struct Case {
        int alignment;
        float shift;
    };
    for (const Case& c : std::vector<Case>{{0, 0}, {1, 20}, {2, 40}}) {
        SCOPED_TRACE(c.alignment);
        WKLabelBMFont* l = label(text, -1, c.alignment);
        EXPECT_TRUE(l->getContentSize().equals(WKSize(100, 24)));
        expectAt(l, 0, 5, 17);
        expectAt(l, 9, 95, 17);
        expectAt(l, 11, 5 + c.shift, 5);
        expectAt(l, 16, 55 + c.shift, 5);
    }

    // Empty lines take a tag but are not shifted; the lines around them are.
    WKLabelBMFont* gap = label("AAAA\n\nAA", -1, 2);
    expectAt(gap, 0, 5, 29);
    expectAt(gap, 6, 25, 5);
    expectAt(gap, 7, 35, 5);

    // Alignment applies to the wrapped lines; changing it lays out again.
    WKLabelBMFont* wrapped = label("AAA B", 35, 1);
    ASSERT_EQ(laidOut(wrapped), "AAA\nB");
    expectAt(wrapped, 4, 15, 5);
    wrapped->setAlignment(0);
    expectAt(wrapped, 4, 5, 5);
    wrapped->setAlignment(2);
    expectAt(wrapped, 4, 25, 5);
}

TEST_F(LabelBMFont, AnchorPointChangesLayOutAgain) {
    WKLabelBMFont* l = label("AB");
    EXPECT_TRUE(l->getAnchorPoint().equals(WKPoint(0.5f, 0.5f)));
    glyph(l, 1)->setPosition(WKPoint(99, 99));
    l->setAnchorPoint(WKPoint(0.5f, 0.5f));  // unchanged: nothing happens
    expectAt(l, 1, 99, 99);
    l->setAnchorPoint(WKPoint(0, 0));
    expectAt(l, 1, 15, 5);
    EXPECT_TRUE(l->getAnchorPointInPoints().equals(WKPoint(0, 0)));
}

TEST_F(LabelBMFont, ColourAndOpacityReachEveryGlyph) {
    WKLabelBMFont* l = label("AB");
    EXPECT_TRUE(l->isOpacityModifyRGB());  // the PNG page is premultiplied
    EXPECT_TRUE(glyph(l, 0)->isOpacityModifyRGB());

    const wkColor3B tint = {200, 100, 50};
    l->setColor(tint);
    l->setOpacity(128);
    for (int tag = 0; tag < 2; ++tag) {
        EXPECT_EQ(glyph(l, tag)->getDisplayedColor().r, 200);
        EXPECT_EQ(glyph(l, tag)->getDisplayedColor().g, 100);
        EXPECT_EQ(glyph(l, tag)->getDisplayedOpacity(), 128);
    }
    // Glyphs made later start with the label's colour and opacity.
    l->setString("ABV");
    EXPECT_EQ(glyph(l, 2)->getDisplayedColor().b, 50);
    EXPECT_EQ(glyph(l, 2)->getDisplayedOpacity(), 128);
    const wkV3F_C4B_T2F_Quad& quad = glyph(l, 2)->getQuad();
    EXPECT_EQ(quad.tl.colors.a, 128);
    EXPECT_EQ(quad.tl.colors.b, 25);  // premultiplied by the opacity

    l->setOpacityModifyRGB(false);
    EXPECT_FALSE(glyph(l, 0)->isOpacityModifyRGB());
    EXPECT_EQ(glyph(l, 2)->getQuad().tl.colors.b, 50);
}

TEST_F(LabelBMFont, ParentOpacityCascadesWhenTheParentReportsIt) {
    for (bool parentCascades : {true, false}) {
        SCOPED_TRACE(parentCascades);
        WKNodeRGBA* parent = WKNodeRGBA::create();
        parent->setCascadeOpacityEnabled(parentCascades);
        parent->setCascadeColorEnabled(parentCascades);
        parent->setOpacity(128);
        parent->setColor(wkColor3B{128, 255, 255});
        WKLabelBMFont* l = label("A");
        parent->addChild(l);
        l->setOpacity(128);
        l->setColor(wkColor3B{255, 255, 255});
        EXPECT_EQ(l->getDisplayedOpacity(), parentCascades ? 64 : 128);
        EXPECT_EQ(glyph(l, 0)->getDisplayedOpacity(), parentCascades ? 64 : 128);
        EXPECT_EQ(glyph(l, 0)->getDisplayedColor().r, parentCascades ? 128 : 255);
        EXPECT_EQ(l->getOpacity(), 128);

        // The parent pushes its own changes through the label to the glyphs.
        if (parentCascades) {
            parent->setOpacity(255);
            EXPECT_EQ(glyph(l, 0)->getDisplayedOpacity(), 128);
        }
    }

    // With its own cascading off the label ignores the parent, but its
    // glyphs still follow the label.
    WKNodeRGBA* parent = WKNodeRGBA::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    WKLabelBMFont* l = label("A");
    parent->addChild(l);
    l->setCascadeOpacityEnabled(false);
    l->setCascadeColorEnabled(false);
    l->setOpacity(200);
    l->setColor(wkColor3B{10, 20, 30});
    EXPECT_EQ(glyph(l, 0)->getDisplayedOpacity(), 200);
    EXPECT_EQ(glyph(l, 0)->getDisplayedColor().g, 20);
}

TEST_F(LabelBMFont, DrawsItsGlyphsInOneCall) {
    // Right-aligned "AB" over "V": V moves under B.
    WKLabelBMFont* l = label("AB\nV", -1, 2);
    l->setAnchorPoint(WKPoint(0, 0));
    l->setPosition(WKPoint(20, 20));
    l->setColor(wkColor3B{255, 255, 0});
    const unsigned int draws = g_uNumberOfDraws;
    l->visit();
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);

    EXPECT_EQ(pixel(25, 37), kRed) << hex(pixel(25, 37));
    EXPECT_EQ(pixel(35, 37), kGreen) << hex(pixel(35, 37));
    EXPECT_EQ(pixel(25, 25), kClear) << hex(pixel(25, 25));
    // Blue tinted by yellow is black: the glyph is there, its colour is not.
    EXPECT_EQ(pixel(35, 25), 0x000000FFu) << hex(pixel(35, 25));
    EXPECT_EQ(pixel(45, 25), kClear);

    clear();
    l->setColor(wkColor3B{255, 255, 255});
    l->setString("AV");
    l->visit();
    // A spans 20-30, V (kerned) 28-38 and is drawn over A.
    EXPECT_EQ(pixel(27, 25), kRed) << hex(pixel(27, 25));
    EXPECT_EQ(pixel(29, 25), kBlue) << hex(pixel(29, 25));
    EXPECT_EQ(pixel(37, 25), kBlue) << hex(pixel(37, 25));
    // The old V (tag 3, 30-40) is hidden: not drawn; nor is the old first line.
    EXPECT_EQ(pixel(39, 25), kClear) << hex(pixel(39, 25));
    EXPECT_EQ(pixel(35, 37), kClear) << hex(pixel(35, 37));
}

TEST_F(LabelBMFont, FontsThatCannotLoadGiveNoLabel) {
    {
        LogCapture log;
        EXPECT_EQ(WKLabelBMFont::createWithString("A", "fonts/none.fnt"), nullptr);
        // The font parses but its page image is missing.
        put(m_root + "fonts/nopage.fnt", "common lineHeight=12\npage id=0 file=\"missing.png\"\n");
        EXPECT_EQ(WKLabelBMFont::createWithString("A", "fonts/nopage.fnt"), nullptr);
        ASSERT_EQ(log.lines().size(), 2u);
        EXPECT_EQ(log.count("fonts/none.fnt"), 1u);
        EXPECT_EQ(log.count("\"fonts/nopage.fnt\": cannot load its page image"), 1u);
    }

    // Called directly, a failing init leaves the label as it was.
    WKLabelBMFont* l = label("AB");
    WKBMFontConfiguration* config = l->getConfiguration();
    EXPECT_FALSE(l->initWithString("V", "fonts/none.fnt", -1, 0, WKPoint(0, 0)));
    EXPECT_EQ(l->getConfiguration(), config);
    EXPECT_EQ(std::string(l->getString()), "AB");
    EXPECT_EQ(visibleGlyphs(l), 2u);
}

// Font tools put a page shared by several fonts beside the fonts folder;
// such a page is drawn. A font whose glyphs are spread over two pages would
// draw them from the wrong image: it gives no label, and a line says why.
TEST_F(LabelBMFont, ASharedPageIsDrawnAndTwoPagesAreRefused) {
    std::string text = fontText();
    text.replace(text.find("file=\"page.png\""), 15, "file=\"../shared/page.png\"");
    put(m_root + "shared/page.png", slurp(m_root + "fonts/page.png"));
    put(m_root + "fonts/shared.fnt", text);
    WKLabelBMFont* shared = WKLabelBMFont::createWithString("A", "fonts/shared.fnt");
    ASSERT_NE(shared, nullptr);
    shared->setAnchorPoint(WKPoint(0, 0));
    shared->setPosition(WKPoint(20, 20));
    shared->visit();
    EXPECT_EQ(pixel(25, 25), kRed) << hex(pixel(25, 25));

    std::string twoPages = fontText();
    twoPages.replace(twoPages.find("pages=1"), 7, "pages=2");
    twoPages.insert(twoPages.find("chars count"), "page id=1 file=\"page2.png\"\n");
    twoPages += "char id=67 x=0 y=0 width=10 height=10 xoffset=0 yoffset=2 xadvance=10 page=1 chnl=15\n";
    put(m_root + "fonts/two.fnt", twoPages);
    LogCapture log;
    EXPECT_EQ(WKLabelBMFont::createWithString("AC", "fonts/two.fnt"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count("font \"fonts/two.fnt\" refused"), 1u);
}

TEST_F(LabelBMFont, ALabelWithoutAFontGetsOneByASecondInit) {
    WKLabelBMFont* l = WKLabelBMFont::create();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getConfiguration(), nullptr);
    EXPECT_EQ(l->getAlignment(), 0);
    EXPECT_EQ(l->getWidth(), -1.0f);
    l->setString("AB");
    EXPECT_EQ(l->getChildrenCount(), 0u);
    EXPECT_TRUE(l->getContentSize().equals(WKSize(0, 0)));

    ASSERT_TRUE(l->initWithString("", "fonts/test.fnt", -1, 0, WKPoint(0, 0)));
    EXPECT_EQ(std::string(l->getFntFile()), "fonts/test.fnt");
    EXPECT_NE(l->getTexture()->getName(), 0u);
    l->setString("AB");
    EXPECT_EQ(visibleGlyphs(l), 2u);
    expectAt(l, 1, 15, 5);

    // Another init starts over: the old glyphs are gone.
    WKSprite* old = glyph(l, 0);
    old->retain();
    ASSERT_TRUE(l->initWithString("V", "fonts/test.fnt", -1, 0, WKPoint(0, 0)));
    EXPECT_EQ(old->getParent(), nullptr);
    old->release();
    EXPECT_EQ(l->getChildrenCount(), 1u);
    EXPECT_TRUE(glyph(l, 0)->getTextureRect().equals(WKRect(20, 0, 10, 10)));
}

TEST_F(LabelBMFont, LabelsShareTheCachedConfigurationAndOutliveAPurge) {
    WKLabelBMFont* a = label("A");
    WKLabelBMFont* b = label("B");
    EXPECT_EQ(a->getConfiguration(), b->getConfiguration());
    WKBMFontConfiguration* shared = a->getConfiguration();
    // Held here, so that its address cannot come back as the new one's.
    shared->retain();
    EXPECT_EQ(loadFntConfiguration("fonts/test.fnt"), shared);

    WKLabelBMFont::purgeCachedData();
    // Still held by the labels, still usable.
    a->setString("AV");
    expectAt(a, 1, 13, 5);
    WKLabelBMFont* c = label("A");
    EXPECT_NE(c->getConfiguration(), shared);
    shared->release();
}

}  // namespace
