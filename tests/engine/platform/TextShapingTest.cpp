#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/WKImage.h"
#include "engine/platform/WKTextRenderer.h"
#include "engine/platform/WKTextShaper.h"
#include "tests/support/TestFonts.h"

using namespace wick;

// Text set as its fonts intend, against real fonts from scripts/setup:
// kerning from GPOS, ligatures, Arabic joining right to left, Devanagari
// from a fallback face, Japanese wrapped by the line-breaking rules.

namespace {

std::vector<WKTextGlyph> glyphsOf(const char* font, int size, const char* text, double width = 0) {
    WKTextRenderer r;
    EXPECT_TRUE(r.init(font, size)) << font;
    return r.layOut(text, width);
}

std::vector<size_t> clustersOf(const std::vector<WKTextGlyph>& glyphs) {
    std::vector<size_t> clusters;
    for (const WKTextGlyph& g : glyphs) clusters.push_back(g.cluster);
    return clusters;
}

bool anyMissing(const std::vector<WKTextGlyph>& glyphs) {
    return std::any_of(glyphs.begin(), glyphs.end(), [](const WKTextGlyph& g) { return g.index == 0; });
}

}  // namespace

TEST(TextShaping, BuiltWithShaping) { EXPECT_TRUE(WKTextShaper::shapesText()); }

// The font's kerning from GPOS: Nimbus Sans has no kern table, so one glyph
// per character measured 401 pixels.
TEST(TextShaping, KerningFromGposNarrowsAvatar) {
    WKTextRenderer r;
    ASSERT_TRUE(r.init(wktest::kNimbusSansFile, 100));
    const WKSize size = r.calculateStringSize("AVATAR", 0, 0);
    EXPECT_NEAR(size.width, 368.0f, 2.0f);
}

// Glyph counts and visual order, as HarfBuzz sets each text.
TEST(TextShaping, GlyphsAndOrder) {
    struct Case {
        const char* what;
        const char* font;
        const char* text;
        std::vector<size_t> clusters;  // left to right as seen
    };
    const Case cases[] = {
        {"ffi ligature", wktest::kDejaVuSansFile, "office", {0, 1, 4, 5}},
        // seen, lam-alef, meem: meem leftmost, seen at the right end
        {"Arabic joins right to left", wktest::kDejaVuSansFile, "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85", {3, 1, 0}},
        // the digits keep their order, left of the Arabic word
        {"both directions in runs", wktest::kDejaVuSansFile, "abc \xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 12",
         {0, 1, 2, 3, 9, 10, 8, 7, 5, 4}},
        {"Latin stays one glyph per letter", wktest::kDejaVuSansFile, "Wave", {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<WKTextGlyph> glyphs = glyphsOf(c.font, 32, c.text);
        EXPECT_EQ(clustersOf(glyphs), c.clusters);
        EXPECT_FALSE(anyMissing(glyphs));
    }
}

// A face without the script's letters draws them from a face fontconfig
// names for it, never the missing-glyph box.
TEST(TextShaping, FallbackFacesPerScript) {
    struct Case {
        const char* what;
        const char* font;
        const char* text;
        size_t glyphs;
    };
    const Case cases[] = {
        // ki with anusvara: the i-sign drawn before the consonant, one cluster
        {"Devanagari", wktest::kDejaVuSansFile, "\xe0\xa4\x95\xe0\xa4\xbf\xe0\xa4\x82", 2},
        {"Arabic in a Latin face", wktest::kNimbusSansFile, "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85", 3},
        {"Japanese", wktest::kDejaVuSansFile, "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<WKTextGlyph> glyphs = glyphsOf(c.font, 24, c.text);
        ASSERT_EQ(glyphs.size(), c.glyphs);
        EXPECT_FALSE(anyMissing(glyphs));
        for (const WKTextGlyph& g : glyphs) EXPECT_NE(g.fontFile, c.font);
    }
    // The Devanagari cluster is one, from Lohit, the i-sign left of ka.
    const std::vector<WKTextGlyph> ki = glyphsOf(wktest::kDejaVuSansFile, 24, "\xe0\xa4\x95\xe0\xa4\xbf\xe0\xa4\x82");
    ASSERT_EQ(ki.size(), 2u);
    EXPECT_NE(ki[0].fontFile.find("Lohit"), std::string::npos) << ki[0].fontFile;
    EXPECT_EQ(clustersOf(ki), (std::vector<size_t>{0, 0}));
    EXPECT_LT(ki[0].x, ki[1].x);
    // Drawn, the Devanagari word covers more than one glyph's box would.
    WKImage img;
    ASSERT_TRUE(img.initWithString("\xe0\xa4\x95\xe0\xa4\xbf\xe0\xa4\x82", 0, 0, WKImage::kAlignCenter,
                                   wktest::kDejaVuSansFile, 24, 1, 1, 1, false, 0, 0, 0, 0, false, 0, 0, 0, 0));
    EXPECT_GT(img.getWidth(), 8);
}

// Japanese wraps between ideographs within its width, never before closing
// punctuation; Latin words are never split while a space allows a break.
TEST(TextShaping, WrapsByTheLineBreakingRules) {
    // "Today is fine weather. Let's go for a walk in the park." in Japanese
    const char* japanese =
        "\xe4\xbb\x8a\xe6\x97\xa5\xe3\x81\xaf\xe3\x81\x84\xe3\x81\x84\xe5\xa4\xa9\xe6\xb0\x97\xe3\x81\xa7\xe3\x81\x99"
        "\xe3\x80\x82\xe5\x85\xac\xe5\x9c\x92\xe3\x81\xb8\xe6\x95\xa3\xe6\xad\xa9\xe3\x81\xab\xe8\xa1\x8c\xe3\x81\x8d"
        "\xe3\x81\xbe\xe3\x81\x97\xe3\x82\x87\xe3\x81\x86\xe3\x80\x82";
    const int size = 20;
    const double width = 8.5 * size;  // eight ideographs and a half
    WKTextRenderer r;
    ASSERT_TRUE(r.init(wktest::kDejaVuSansFile, size));
    const std::vector<WKTextGlyph> glyphs = r.layOut(japanese, width);
    ASSERT_FALSE(glyphs.empty());
    EXPECT_FALSE(anyMissing(glyphs));
    const size_t lines = glyphs.back().line + 1;
    EXPECT_GE(lines, 3u);
    const WKSize measured = r.calculateStringSize(japanese, width, 0);
    EXPECT_LE(measured.width, width);
    // The full stop after "desu" (code point 9) ends a line that had room
    // for it only by keeping it off the next one's start.
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const bool startsLine = i == 0 || glyphs[i].line != glyphs[i - 1].line;
        if (startsLine) {
            EXPECT_NE(glyphs[i].cluster, 9u) << "a line begins with the full stop";
        }
    }
    // Latin: "wonderful" is never split while the space allows a break.
    const std::vector<WKTextGlyph> latin = r.layOut("a wonderful day", 5.5 * size);
    ASSERT_GE(latin.size(), 13u);
    std::vector<size_t> lineOf(16, 99);
    for (const WKTextGlyph& g : latin) lineOf[g.cluster] = g.line;
    for (size_t c = 2; c < 11; ++c) EXPECT_EQ(lineOf[c], lineOf[2]) << c;
    EXPECT_NE(lineOf[0], lineOf[2]);
}

// A paragraph that reads right to left starts at the right edge: the
// default (left, the start) alignment puts its ink against the right.
TEST(TextShaping, RightToLeftParagraphAlignsToItsStart) {
    WKImage img;
    ASSERT_TRUE(img.initWithString("\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85", 200, 40, WKImage::kAlignLeft,
                                   wktest::kDejaVuSansFile, 24, 1, 1, 1, false, 0, 0, 0, 0, false, 0, 0, 0, 0));
    int left = img.getWidth(), right = -1;
    for (int y = 0; y < img.getHeight(); ++y) {
        for (int x = 0; x < img.getWidth(); ++x) {
            if (img.getData()[(static_cast<size_t>(y) * img.getWidth() + x) * 4 + 3] > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    EXPECT_GT(left, 100);
    EXPECT_GE(right, 190);
}

// Shaped once per text, face and size: measuring and drawing the same text,
// or drawing it again, shapes nothing more.
TEST(TextShaping, ShapedTextIsRemembered) {
    WKTextShaper::forget();
    const size_t before = WKTextShaper::shapedCount();
    for (int i = 0; i < 3; ++i) {
        WKImage img;
        ASSERT_TRUE(img.initWithString("remembered text", 0, 0, WKImage::kAlignLeft, wktest::kDejaVuSansFile, 18, 1,
                                       1, 1, false, 0, 0, 0, 0, false, 0, 0, 0, 0));
    }
    EXPECT_EQ(WKTextShaper::shapedCount() - before, 1u);
    WKTextRenderer r;
    ASSERT_TRUE(r.init(wktest::kDejaVuSansFile, 19));
    r.calculateStringSize("remembered text", 0, 0);
    EXPECT_EQ(WKTextShaper::shapedCount() - before, 2u);  // another size is another shape
}

// A text field's caret moves by what a reader sees as one character.
TEST(TextShaping, GraphemeClusters) {
    struct Case {
        const char* what;
        std::vector<uint32_t> text;
        std::vector<size_t> starts;
    };
    const Case cases[] = {
        {"Latin with a combining mark", {'e', 0x301, 'x'}, {0, 2, 3}},
        {"Devanagari ki with anusvara", {0x915, 0x93F, 0x902}, {0, 3}},
        {"plain", {'a', 'b'}, {0, 1, 2}},
        {"two flags and half of one", {0x1F1EB, 0x1F1F7, 0x1F1EF, 0x1F1F5, 0x1F1E9}, {0, 2, 4, 5}},
        {"empty", {}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WKTextShaper::graphemeStarts(c.text), c.starts);
    }
}

// A caret walks a text by what a reader sees as one character, in the order
// the characters are seen: through a right-to-left word and a left-to-right
// one in either paragraph direction, over a letter with its mark as one.
TEST(TextShaping, CaretMovesByClustersAsSeen) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<size_t> right;  // byte offsets, walking right from the left end
        std::vector<size_t> left;   // walking left from where the walk right ended
    };
    const Case cases[] = {
        {"a letter with a combining mark is one step", "e\xcc\x81x", {0, 3, 4}, {4, 3, 0}},
        // seen: "abc", the space, then meem, alef, lam, seen at the right end
        {"a right-to-left paragraph with a Latin word", "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 abc",
         {9, 10, 11, 12, 8, 6, 4, 2, 0},
         {0, 2, 4, 6, 8, 12, 11, 10, 9}},
        // the text's end (12) stands where the space meets the Arabic word's
        // last letter, the Arabic word's start (4) at the right end
        {"a left-to-right paragraph ending in Arabic", "abc \xd8\xb3\xd9\x84\xd8\xa7\xd9\x85",
         {0, 1, 2, 3, 12, 10, 8, 6, 4},
         {4, 6, 8, 10, 12, 3, 2, 1, 0}},
    };
    WKTextRenderer r;
    ASSERT_TRUE(r.init(wktest::kDejaVuSansFile, 24));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<WKCaretStop> stops = r.caretStops(c.text);
        ASSERT_FALSE(stops.empty());
        auto xOf = [&stops](size_t offset) {
            for (const WKCaretStop& s : stops) {
                if (s.offset == offset) return s.x;
            }
            return -1.0f;
        };
        const size_t leftEnd =
            std::min_element(stops.begin(), stops.end(), [](const WKCaretStop& a, const WKCaretStop& b) {
                return a.x < b.x;
            })->offset;
        auto walk = [&stops](size_t from, int step) {
            std::vector<size_t> seen{from};
            for (size_t next = WKTextShaper::caretMoved(stops, from, step); next != seen.back();
                 next = WKTextShaper::caretMoved(stops, next, step)) {
                seen.push_back(next);
            }
            return seen;
        };
        const std::vector<size_t> right = walk(leftEnd, 1);
        EXPECT_EQ(right, c.right);
        for (size_t i = 1; i < right.size(); ++i) EXPECT_GT(xOf(right[i]), xOf(right[i - 1])) << right[i];
        EXPECT_EQ(walk(right.back(), -1), c.left);
    }
}

// A selected range is drawn as the pieces of its characters seen side by
// side in one direction run: a range across a change of direction shows as
// separate pieces, each edge where a caret stop stands.
TEST(TextShaping, SelectionSpansFollowTheRunsAsSeen) {
    const char* const ltr = "abc \xd8\xb3\xd9\x84\xd8\xa7\xd9\x85";  // seen: abc, a space, meem alef lam seen
    const char* const rtl = "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 abc";  // seen: abc, a space, the Arabic word
    struct Case {
        const char* what;
        const char* text;
        size_t start, end;
        std::vector<std::pair<size_t, size_t>> edges;  // per span, the stops at its left and right
    };
    const Case cases[] = {
        {"one Latin word", ltr, 0, 3, {{0, 3}}},
        {"c, the space and seen: the Arabic letter stands at the right end", ltr, 2, 6, {{2, 12}, {6, 4}}},
        {"the whole line: one piece per run", ltr, 0, 12, {{0, 12}, {12, 4}}},
        {"two Arabic letters at the right of a right-to-left paragraph", rtl, 0, 4, {{4, 0}}},
        {"alef, meem, the space and a: a stands apart at the left", rtl, 4, 10, {{9, 10}, {12, 4}}},
        {"nothing selected", ltr, 3, 3, {}},
        {"half a character is none of it", "e\xcc\x81x", 0, 2, {}},
    };
    WKTextRenderer r;
    ASSERT_TRUE(r.init(wktest::kDejaVuSansFile, 24));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<WKCaretStop> stops = r.caretStops(c.text);
        auto xOf = [&stops](size_t offset) {
            for (const WKCaretStop& s : stops) {
                if (s.offset == offset) return s.x;
            }
            return -1.0f;
        };
        const std::vector<WKSelectionSpan> spans = r.selectionSpans(c.text, c.start, c.end);
        ASSERT_EQ(spans.size(), c.edges.size());
        for (size_t i = 0; i < spans.size(); ++i) {
            EXPECT_NEAR(spans[i].left, xOf(c.edges[i].first), 0.01f) << i;
            EXPECT_NEAR(spans[i].right, xOf(c.edges[i].second), 0.01f) << i;
            EXPECT_GT(spans[i].right, spans[i].left + 3) << i;
        }
    }
}

namespace {

// The byte offsets of a well-formed UTF-8 text's code points, its length last.
std::vector<size_t> codePointBoundaries(const std::string& text) {
    std::vector<size_t> offsets;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) offsets.push_back(i);
    }
    offsets.push_back(text.size());
    return offsets;
}

}  // namespace

// In a line of both directions every boundary between characters is one
// caret stop, wherever the runs meet: no offset stands twice, none is left
// out, and no two stops share a place.
TEST(TextShaping, EveryBoundaryOfAMixedLineIsOneCaretStop) {
    const char* const texts[] = {
        // abc salam 123 def shalom: the digits after the Arabic word read
        // with it, three directions meet
        "abc \xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 123 def \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d",
        // the same read right to left
        "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d abc \xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 123 def",
        "12 \xd8\xb3\xd9\x84 34 ab 56",
        "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 (x) 7.5 \xd7\xa9\xd7\x9c",
    };
    WKTextRenderer r;
    ASSERT_TRUE(r.init(wktest::kDejaVuSansFile, 24));
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const std::vector<WKCaretStop> stops = r.caretStops(text);
        std::vector<size_t> offsets;
        std::vector<float> xs;
        for (const WKCaretStop& s : stops) {
            offsets.push_back(s.offset);
            xs.push_back(s.x);
        }
        EXPECT_EQ(offsets, codePointBoundaries(text));
        std::sort(xs.begin(), xs.end());
        for (size_t i = 1; i < xs.size(); ++i) EXPECT_GT(xs[i], xs[i - 1] + 0.5f) << i;
    }
    // In the first, where "abc " meets what follows as seen (the digits),
    // the caret stands for the Arabic word's start (4): what typing after
    // "abc " continues, as the paragraph reads left to right.
    const std::vector<WKCaretStop> stops = r.caretStops(texts[0]);
    auto xOf = [&stops](size_t offset) {
        for (const WKCaretStop& s : stops) {
            if (s.offset == offset) return s.x;
        }
        return -1.0f;
    };
    float nextAfterSpace = 1e9f;
    size_t next = 0;
    for (const WKCaretStop& s : stops) {
        if (s.x > xOf(3) + 0.5f && s.x < nextAfterSpace) {
            nextAfterSpace = s.x;
            next = s.offset;
        }
    }
    EXPECT_EQ(next, 4u);
}

// Ill-formed UTF-8 reads the same for the glyphs drawn and the caret: each
// maximal ill-formed piece is one replacement character, one glyph and one
// step, and deleting backwards takes one such piece.
TEST(TextShaping, GlyphsAndCaretReadIllFormedTextAlike) {
    // a, two stray continuation bytes, b, a cut-off euro sign, c, an
    // encoded surrogate (three pieces), a cut-off four-byte sequence
    const std::string text = "a\x80\x80" "b\xe2\x82" "c\xed\xa0\x80" "d\xf0\x9f\x98";
    const std::vector<size_t> boundaries = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 14};
    WKTextRenderer r;
    ASSERT_TRUE(r.init(wktest::kDejaVuSansFile, 24));
    std::vector<size_t> offsets;
    for (const WKCaretStop& s : r.caretStops(text.c_str())) offsets.push_back(s.offset);
    EXPECT_EQ(offsets, boundaries);
    const std::vector<WKTextGlyph> glyphs = r.layOut(text.c_str(), 0);
    ASSERT_EQ(glyphs.size(), boundaries.size() - 1);
    for (size_t i = 0; i < glyphs.size(); ++i) EXPECT_EQ(glyphs[i].cluster, i);
    EXPECT_EQ(WKTextShaper::lastGraphemeStart(text), 11u);
    EXPECT_EQ(WKTextShaper::lastGraphemeStart(text.substr(0, 10)), 9u);
    EXPECT_EQ(WKTextShaper::lastGraphemeStart(text.substr(0, 6)), 4u);
}

// The shaper's memory is bounded by the bytes it keeps, not by a count of
// texts: texts past the bound push out the least recently used; long
// texts (a field typed into holds a new one at each key) keep no more than
// the latest of them beside it, and push out none of the short ones.
TEST(TextShaping, RememberedParagraphsAreBoundedByTheirSize) {
    WKTextShaper::forget();
    WKTextRenderer r;
    ASSERT_TRUE(r.init(wktest::kDejaVuSansFile, 18));
    size_t most = 0;
    for (int i = 0; i < 60; ++i) {
        const std::string mid(5000 + i, 'm');  // each under a share of the bound
        r.calculateStringSize(mid.c_str(), 0, 0);
        most = std::max(most, WKTextShaper::rememberedBytes());
    }
    EXPECT_LE(most, WKTextShaper::kRememberedBytes);
    EXPECT_GT(most, WKTextShaper::kRememberedBytes / 2);
    r.calculateStringSize("a short score", 0, 0);
    const size_t afterShort = WKTextShaper::shapedCount();
    for (int i = 0; i < 6; ++i) {
        const std::string longText(60000, static_cast<char>('a' + i));
        r.calculateStringSize(longText.c_str(), 0, 0);
        const size_t shaped = WKTextShaper::shapedCount();
        r.calculateStringSize(longText.c_str(), 0, 0);  // measured again: kept
        EXPECT_EQ(WKTextShaper::shapedCount(), shaped);
        EXPECT_LE(WKTextShaper::rememberedBytes(), WKTextShaper::kRememberedBytes + 60000 * 64);
    }
    r.calculateStringSize("a short score", 0, 0);
    EXPECT_EQ(WKTextShaper::shapedCount(), afterShort + 6);
}

// A glyph is rendered once per face and size: a text changed by one
// character renders that character's glyph only, and one changed back
// renders nothing.
TEST(TextShaping, AChangedTextRendersOnlyItsNewGlyphs) {
    const int size = 37;  // a size no other test draws at
    WKTextRenderer r;
    ASSERT_TRUE(r.init(wktest::kDejaVuSansFile, size));
    std::vector<unsigned char> rgba(1024 * 64 * 4);
    auto draw = [&](const std::string& text) {
        const size_t before = WKTextRenderer::glyphsRendered();
        EXPECT_TRUE(r.drawText(text.c_str(), rgba.data(), 1024, 64, WKRect(0, 0, 1024, 64), 1, WKTextStyle()));
        return WKTextRenderer::glyphsRendered() - before;
    };
    EXPECT_EQ(draw("Score: 12340"), 12u);  // each glyph once, the space (of no pixels) too
    EXPECT_EQ(draw("Score: 12345"), 1u);  // 5
    EXPECT_EQ(draw("Score: 12340"), 0u);
    WKTextStyle outlined;
    outlined.stroke = true;
    outlined.strokeSize = 2.0f;
    const size_t before = WKTextRenderer::glyphsRendered();
    EXPECT_TRUE(r.drawText("00", rgba.data(), 1024, 64, WKRect(0, 0, 1024, 64), 1, outlined));
    EXPECT_EQ(WKTextRenderer::glyphsRendered() - before, 1u);  // the outline of 0; its fill is kept
}

// One text asked at two sizes is shaped and drawn at each size, the
// glyphs of its fallback face too: the smaller, measured first and drawn
// after the larger, has ink as tall as its size makes it.
TEST(TextShaping, OneTextAtTwoSizesIsDrawnAtEach) {
    const int small = 29, large = 53;  // sizes no other test draws at
    WKTextRenderer atSmall;
    WKTextRenderer atLarge;
    ASSERT_TRUE(atSmall.init(wktest::kDejaVuSansFile, small));
    ASSERT_TRUE(atLarge.init(wktest::kDejaVuSansFile, large));
    const int kWidth = 256, kHeight = 96;
    // A Latin ascender and descender, and a Devanagari ka from a fallback.
    const char* const kText = "Hg\xe0\xa4\x95";
    // Rows with any ink, and the glyphs the draw rendered.
    auto draw = [&](const WKTextRenderer& r, int* rendered) {
        std::vector<unsigned char> rgba(static_cast<size_t>(kWidth) * kHeight * 4, 0);
        const size_t before = WKTextRenderer::glyphsRendered();
        EXPECT_TRUE(r.drawText(kText, rgba.data(), kWidth, kHeight, WKRect(0, 0, kWidth, kHeight), 1, WKTextStyle()));
        *rendered = static_cast<int>(WKTextRenderer::glyphsRendered() - before);
        int rows = 0;
        for (int y = 0; y < kHeight; ++y) {
            const auto row = rgba.begin() + static_cast<std::ptrdiff_t>(y) * kWidth * 4;
            rows += std::any_of(row, row + kWidth * 4, [](unsigned char c) { return c != 0; }) ? 1 : 0;
        }
        return rows;
    };
    const WKSize measured = atSmall.calculateStringSize(kText, 0, 0);
    int renderedLarge = 0, renderedSmall = 0;
    const int inkLarge = draw(atLarge, &renderedLarge);
    const int inkSmall = draw(atSmall, &renderedSmall);
    EXPECT_GT(renderedLarge, 0);
    EXPECT_NEAR(inkSmall, inkLarge * small / large, 2) << inkSmall << " rows of ink at " << small << ", " << inkLarge
                                                       << " at " << large;
    EXPECT_LT(measured.height, atLarge.calculateStringSize(kText, 0, 0).height);

    // A text too long to be remembered among the short ones is kept on its
    // own: asked at the other size, it is set again at that size.
    const std::string longText(60000, 'm');
    const float narrow = atSmall.calculateStringSize(longText.c_str(), 0, 0).width;
    const float wide = atLarge.calculateStringSize(longText.c_str(), 0, 0).width;
    EXPECT_NEAR(wide / narrow, static_cast<float>(large) / small, 0.15f) << narrow << " wide at " << small << ", "
                                                                          << wide << " at " << large;
}

// A line wraps between flags, never inside one: a flag is two regional
// indicators, paired from the start of their run.
TEST(TextShaping, ALineWrapsBetweenFlagsNeverInsideOne) {
    // France, Japan, Germany, Italy
    const char* flags = "\xf0\x9f\x87\xab\xf0\x9f\x87\xb7\xf0\x9f\x87\xaf\xf0\x9f\x87\xb5"
                        "\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa\xf0\x9f\x87\xae\xf0\x9f\x87\xb9";
    WKTextRenderer r;
    ASSERT_TRUE(r.init(wktest::kDejaVuSansFile, 20));
    // Narrower than any flag: a line for each, whether the font draws a
    // flag as one glyph or as its two letters.
    const std::vector<WKTextGlyph> glyphs = r.layOut(flags, 1);
    ASSERT_GE(glyphs.size(), 4u);
    for (const WKTextGlyph& g : glyphs) EXPECT_EQ(g.line, g.cluster / 2) << g.cluster;
    EXPECT_EQ(glyphs.back().line, 3u);
}
