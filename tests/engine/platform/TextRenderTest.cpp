#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "engine/platform/WKImage.h"
#include "engine/platform/WKTextRenderer.h"
#include "tests/support/FilesTestEnv.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestFonts.h"

using namespace wick;

namespace {

const int kSize = 20;
const char* const kFont = "DejaVu Sans";

struct Ink {
    int left = -1, top = -1, right = -1, bottom = -1;  // inclusive; -1 when none
    bool any() const { return left >= 0; }
};

// Bounding box of the pixels that match (rows from the top).
Ink inkOf(const WKImage& img, const std::function<bool(const unsigned char*)>& match) {
    Ink ink;
    const int w = img.getWidth(), h = img.getHeight();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!match(img.getData() + (static_cast<size_t>(y) * w + x) * 4)) continue;
            if (!ink.any()) {
                ink.left = ink.right = x;
                ink.top = ink.bottom = y;
            }
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

bool anyInk(const unsigned char* p) { return p[3] > 0; }
// Glyph fill in red, as opposed to the black shadow.
bool redInk(const unsigned char* p) { return p[0] > 96; }
bool blackInk(const unsigned char* p) { return p[3] > 40 && p[0] < 8; }

WKSize measure(const char* text, double w = 0, double h = 0) {
    WKTextRenderer r;
    EXPECT_TRUE(r.init(kFont, kSize));
    return r.calculateStringSize(text, w, h);
}

bool render(WKImage& img, const char* text, unsigned w, unsigned h, int align, bool shadow = false, float sx = 0,
            float sy = 0, bool stroke = false, float strokeSize = 0, const char* font = kFont) {
    return img.initWithString(text, w, h, align, font, kSize, 1, 0, 0, shadow, sx, sy, 1.0f, 0.0f, stroke, 0, 0, 1,
                              strokeSize);
}

}  // namespace

TEST(TextRender, MeasuresLinesAndWraps) {
    WKTextRenderer r;
    ASSERT_TRUE(r.init(kFont, kSize));
    const float lh = r.lineHeight();
    ASSERT_GT(lh, kSize * 0.9f);
    WKSize hello = r.calculateStringSize("Hello", 0, 0);
    WKSize wide = r.calculateStringSize("Hello wide world", 0, 0);
    EXPECT_GT(hello.width, 30.0f);
    EXPECT_EQ(hello.width, std::ceil(hello.width));
    EXPECT_EQ(hello.height, std::ceil(lh));
    // Two lines: the wider line's width, both heights.
    WKSize two = r.calculateStringSize("Hello wide world\nHello", 0, 0);
    EXPECT_EQ(two.width, wide.width);
    EXPECT_EQ(two.height, std::ceil(2 * lh));
    // An empty line between lines still takes its height.
    EXPECT_EQ(r.calculateStringSize("a\n\nb", 0, 0).height, std::ceil(3 * lh));
    // Wrapping at words within the box width.
    WKSize wrapped = r.calculateStringSize("Hello wide world", 80, 0);
    EXPECT_LE(wrapped.width, 80.0f);
    EXPECT_EQ(wrapped.height, std::ceil(3 * lh));
    // A word wider than the box breaks between characters rather than looping.
    WKSize word = r.calculateStringSize("Supercalifragilistic", 30, 0);
    EXPECT_LE(word.width, 30.0f);
    EXPECT_GE(word.height, std::ceil(4 * lh));
    // A box height keeps each line's wrapping within it (at least one line).
    EXPECT_EQ(r.calculateStringSize("Hello wide world", 80, lh + 1).height, std::ceil(lh));
}

TEST(TextRender, SingleLineInNoBoxIsExactlyTheMeasuredSize) {
    WKSize m = measure("Hello");
    WKImage img;
    ASSERT_TRUE(render(img, "Hello", 0, 0, WKImage::kAlignCenter));
    EXPECT_EQ(img.getWidth(), m.width);
    EXPECT_EQ(img.getHeight(), m.height);
    EXPECT_EQ(img.getBitsPerComponent(), 8);
    EXPECT_TRUE(img.hasAlpha());
    EXPECT_TRUE(img.isPremultipliedAlpha());
    EXPECT_EQ(img.getDataLen(), img.getWidth() * img.getHeight() * 4);
    Ink ink = inkOf(img, anyInk);
    ASSERT_TRUE(ink.any());
    EXPECT_LE(ink.left, 3);
    EXPECT_GE(ink.right, img.getWidth() - 4);
    // Opaque red, premultiplied: no channel above alpha, no green or blue.
    for (int i = 0; i < img.getDataLen(); i += 4) {
        const unsigned char* p = img.getData() + i;
        ASSERT_LE(p[0], p[3]);
        ASSERT_EQ(p[1], 0);
        ASSERT_EQ(p[2], 0);
    }
}

// Descenders and the underscore stay inside the measured box at every size,
// including those where the rounded ascender and descender add up to more
// than the rounded line height.
TEST(TextRender, LowestRowsOfALineAreKeptAtEverySize) {
    for (int size = 6; size <= 40; ++size) {
        SCOPED_TRACE(size);
        for (const char* text : {"_", "gjpqy", "a_b"}) {
            SCOPED_TRACE(text);
            WKImage img;
            ASSERT_TRUE(img.initWithString(text, 0, 0, WKImage::kAlignCenter, kFont, static_cast<float>(size), 1, 1,
                                           1, false, 0, 0, 1.0f, 0.0f, false, 0, 0, 1, 0));
            const Ink ink = inkOf(img, [](const unsigned char* p) { return p[3] > 64; });
            ASSERT_TRUE(ink.any());
            // The glyphs' lowest rows are below the middle of the line and
            // inside the image.
            EXPECT_GT(ink.bottom, img.getHeight() / 2);
            EXPECT_LT(ink.bottom, img.getHeight());
        }
    }
}

// Start row and horizontal placement for every alignment code in a box
// larger than the text.
TEST(TextRender, BoxSizeAndStartRowPerAlignment) {
    const char* text = "Hello";
    WKSize m = measure(text);
    WKImage plain;
    ASSERT_TRUE(render(plain, text, 0, 0, WKImage::kAlignTopLeft));
    const Ink ink0 = inkOf(plain, anyInk);
    ASSERT_TRUE(ink0.any());
    const int bw = 200, bh = 100;
    const int th = static_cast<int>(m.height);
    struct Case {
        int align;
        int start;   // rows from the top to the text block
        int column;  // 1 left, 2 right, 3 centre
    } cases[] = {
        {0x11, 0, 1}, {0x12, 0, 2}, {0x13, 0, 3},
        {0x31, (bh - th) / 2, 1}, {0x32, (bh - th) / 2, 2}, {0x33, (bh - th) / 2, 3},
        {0x21, bh - th, 1}, {0x22, bh - th, 2}, {0x23, bh - th, 3},
        // Unknown vertical codes align to the bottom, unknown horizontal ones left.
        {0x04, bh - th, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "align 0x" << std::hex << c.align);
        WKImage img;
        ASSERT_TRUE(render(img, text, bw, bh, c.align));
        EXPECT_EQ(img.getWidth(), bw);
        EXPECT_EQ(img.getHeight(), bh);
        Ink ink = inkOf(img, anyInk);
        ASSERT_TRUE(ink.any());
        EXPECT_EQ(ink.top, c.start + ink0.top);
        EXPECT_EQ(ink.bottom - ink.top, ink0.bottom - ink0.top);
        const int slack = static_cast<int>(m.width);  // the unrounded line width is within 1 of it
        if (c.column == 1) {
            EXPECT_EQ(ink.left, ink0.left);
        } else if (c.column == 2) {
            EXPECT_NEAR(ink.left, ink0.left + bw - slack, 1);
        } else {
            EXPECT_NEAR(ink.left, ink0.left + (bw - slack) / 2.0, 1);
        }
    }
}

TEST(TextRender, TextTallerThanTheBoxTakesItsHeightAndStartsAtTheTop) {
    const char* text = "one\ntwo\nthree";
    WKSize m = measure(text, 100, 30);
    EXPECT_GT(m.height, 30.0f);
    WKImage img;
    ASSERT_TRUE(render(img, text, 100, 30, WKImage::kAlignBottom));
    EXPECT_EQ(img.getWidth(), 100);
    EXPECT_EQ(img.getHeight(), m.height);
    WKImage plain;
    ASSERT_TRUE(render(plain, text, 0, 0, WKImage::kAlignTopLeft));
    EXPECT_EQ(inkOf(img, anyInk).top, inkOf(plain, anyInk).top);
    // All three lines are drawn.
    EXPECT_GT(inkOf(img, anyInk).bottom, img.getHeight() - static_cast<int>(m.height / 3));
}

// Room for the outline and the shadow, and where the text sits in it.
TEST(TextRender, StrokeAndShadowPadding) {
    const char* text = "Hi";
    WKSize m = measure(text);
    WKImage plain;
    ASSERT_TRUE(render(plain, text, 0, 0, WKImage::kAlignTopLeft));
    const Ink fill0 = inkOf(plain, redInk);
    ASSERT_TRUE(fill0.any());

    struct Case {
        bool shadow;
        float sx, sy;
        bool stroke;
        float strokeSize;
        int padX, padY;
        int fillDx, fillDy;  // where the glyph fill moves
    } cases[] = {
        {false, 0, 0, true, 2.5f, 3, 3, 0, 0},
        {true, 4, -2, false, 0, 4, 2, 0, 0},
        {true, -4, -2, false, 0, 4, 2, 4, 0},
        {true, 3, 5, false, 0, 3, 5, 0, 5},       // shadow upwards: text moves down by padY
        {true, 4.9f, -1.9f, false, 0, 4, 1, 0, 0},  // offsets truncate before the magnitude
        {true, 1, -1, true, 3.0f, 3, 3, 0, 0},      // the larger of the two paddings
        {false, -7, 9, false, 0, 0, 0, 0, 0},       // offsets without a shadow pad nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shadow " << c.shadow << " (" << c.sx << ", " << c.sy << ") stroke "
                                        << c.stroke << " " << c.strokeSize);
        WKImage img;
        ASSERT_TRUE(render(img, text, 0, 0, WKImage::kAlignTopLeft, c.shadow, c.sx, c.sy, c.stroke, c.strokeSize));
        EXPECT_EQ(img.getWidth(), m.width + c.padX);
        EXPECT_EQ(img.getHeight(), m.height + c.padY);
        if (c.stroke) {
            // Blue outline pixels around the red fill.
            Ink outline = inkOf(img, [](const unsigned char* p) { return p[2] > 96; });
            ASSERT_TRUE(outline.any());
            EXPECT_LE(outline.left, fill0.left);
            continue;
        }
        Ink fill = inkOf(img, redInk);
        ASSERT_TRUE(fill.any());
        EXPECT_EQ(fill.left, fill0.left + c.fillDx);
        EXPECT_EQ(fill.top, fill0.top + c.fillDy);
        if (c.shadow) {
            // The unblurred shadow is the glyphs moved by the offset (y up).
            Ink shade = inkOf(img, blackInk);
            ASSERT_TRUE(shade.any());
            const int right = std::min(fill.right + static_cast<int>(std::lround(c.sx)), img.getWidth() - 1);
            const int bottom = std::min(fill.bottom - static_cast<int>(std::lround(c.sy)), img.getHeight() - 1);
            EXPECT_NEAR(shade.right, right, 1);
            EXPECT_NEAR(shade.bottom, bottom, 1);
        }
    }
}

TEST(TextRender, ShadowBlurSpreadsInk) {
    WKImage sharp, soft;
    ASSERT_TRUE(render(sharp, "Hi", 60, 40, WKImage::kAlignCenter, true, 2, -2));
    ASSERT_TRUE(sharp.getWidth() == 62 && sharp.getHeight() == 42);
    ASSERT_TRUE(soft.initWithString("Hi", 60, 40, WKImage::kAlignCenter, kFont, kSize, 1, 0, 0, true, 2, -2, 1, 6));
    EXPECT_GT(inkOf(soft, anyInk).right, inkOf(sharp, anyInk).right);
    EXPECT_LT(inkOf(soft, anyInk).top, inkOf(sharp, anyInk).top);
}

TEST(TextRender, FontLookupFallsBackAndFindsFilesByName) {
    // No name: the machine's sans face, whichever fontconfig answers with.
    const std::string sans = WKTextRenderer::findFontFile(nullptr);
    ASSERT_FALSE(sans.empty());
    EXPECT_FALSE(WKTextRenderer::familyOfFontFile(sans).empty());
    // An unknown name: fontconfig's own fallback (the sans face on most
    // machines, though not on every one), the same for every unknown name,
    // with or without folder and extension.
    const std::string fallback = WKTextRenderer::findFontFile("NoSuchFontAnywhere");
    ASSERT_FALSE(fallback.empty());
    EXPECT_FALSE(WKTextRenderer::familyOfFontFile(fallback).empty());
    EXPECT_EQ(WKTextRenderer::findFontFile("fonts/NoSuchFont.ttf"), fallback);
    // A path with folder and extension asks for the font by its bare name.
    EXPECT_EQ(WKTextRenderer::familyOfFontFile(WKTextRenderer::findFontFile("fonts/DejaVu Serif.ttf")),
              "DejaVu Serif");
    // PostScript-style names.
    EXPECT_EQ(WKTextRenderer::familyOfFontFile(WKTextRenderer::findFontFile("DejaVuSans-Bold")), "DejaVu Sans");
    EXPECT_NE(WKTextRenderer::findFontFile("DejaVuSans-Bold"), sans);

    // An unknown font draws exactly as its fallback face does.
    WKImage unknown, system;
    ASSERT_TRUE(render(unknown, "Fallback", 0, 0, WKImage::kAlignCenter, false, 0, 0, false, 0, "NoSuchFontAnywhere"));
    ASSERT_TRUE(render(system, "Fallback", 0, 0, WKImage::kAlignCenter, false, 0, 0, false, 0, fallback.c_str()));
    ASSERT_EQ(unknown.getWidth(), system.getWidth());
    ASSERT_EQ(unknown.getHeight(), system.getHeight());
    EXPECT_EQ(std::memcmp(unknown.getData(), system.getData(), unknown.getDataLen()), 0);
}

TEST(TextRender, FontFileShippedWithTheGameIsUsedDirectly) {
    const std::string serif = WKTextRenderer::findFontFile("DejaVu Serif");
    ASSERT_FALSE(serif.empty());
    TempDir dir;
    const std::string copy = dir.file("Score.ttf");
    std::string cmd = "cp '" + serif + "' '" + copy + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    WKTextRenderer r;
    ASSERT_TRUE(r.init(copy.c_str(), kSize));
    EXPECT_EQ(r.fontFile(), copy);

    // A relative name is looked up in the resource folder only: the same
    // file in the working folder is not taken.
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof(here)), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const std::string found = WKTextRenderer::findFontFile("Score.ttf");
    ASSERT_EQ(chdir(here), 0);
    EXPECT_NE(found, "Score.ttf");
    EXPECT_NE(found, copy);
}

class TextRenderFiles : public FilesTestEnv {};

// A font file of the game that cannot be used is named with the path looked
// at and why, once, and the name is then looked up as a family's.
TEST_F(TextRenderFiles, AFontFileThatCannotBeLoadedIsNamedWithThePathAndTheReason) {
    put(m_root + "fonts/junk.ttf", "not a font");
    wick::HostPaths::makeDirectories(m_root + "fonts/folder.ttf/");
    const struct {
        const char* name;
        std::string reason;
    } cases[] = {
        {"fonts/gone.ttf", "nothing is at \"" + m_root + "fonts/gone.ttf\""},
        {"fonts/junk.ttf", "\"" + m_root + "fonts/junk.ttf\": not a font FreeType reads"},
        {"fonts/folder.ttf", "\"" + m_root + "fonts/folder.ttf\": it is a folder, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(WKTextRenderer::findFontFile(c.name).empty());
        WKTextRenderer::findFontFile(c.name);
        EXPECT_EQ(log.countExactly("WKTextRenderer: cannot load the font file \"" + std::string(c.name) + "\": " +
                                   c.reason + "; looked up by its name instead"),
                  1)
            << ::testing::PrintToString(log.lines());
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

TEST(TextRender, FailuresLeaveTheImageAsItWas) {
    WKImage img;
    ASSERT_TRUE(render(img, "keep", 0, 0, WKImage::kAlignCenter));
    const unsigned short w = img.getWidth(), h = img.getHeight();
    const unsigned char* data = img.getData();
    EXPECT_FALSE(render(img, nullptr, 0, 0, WKImage::kAlignCenter));
    EXPECT_FALSE(img.initWithString("size", 0, 0, WKImage::kAlignCenter, kFont, 0));
    EXPECT_FALSE(render(img, "", 0, 0, WKImage::kAlignCenter));  // a zero-width bitmap
    EXPECT_FALSE(render(img, "huge", 70000, 10, WKImage::kAlignCenter));
    EXPECT_EQ(img.getWidth(), w);
    EXPECT_EQ(img.getHeight(), h);
    EXPECT_EQ(img.getData(), data);
    // Empty text in a box is a blank bitmap of the box's size.
    WKImage blank;
    ASSERT_TRUE(render(blank, "", 10, 40, WKImage::kAlignCenter));
    EXPECT_EQ(blank.getWidth(), 10);
    EXPECT_EQ(blank.getHeight(), 40);
    EXPECT_FALSE(inkOf(blank, anyInk).any());
    // Ill-formed UTF-8 still draws (as replacement glyphs).
    WKImage bad;
    EXPECT_TRUE(render(bad, "a\xFF\xC3", 0, 0, WKImage::kAlignCenter));
}

// A bitmap past its limits is refused from its measured size alone, before
// any pixel is made; the size it would have had is told either way.
TEST(TextRender, BitmapLimitsRefuseBeforeAnyPixelIsMade) {
    const WKSize text = measure("limits");
    const int w = static_cast<int>(text.width), h = static_cast<int>(text.height);
    struct Case {
        const char* what;
        int maxSide;
        long long maxPixels;
        bool made;
    };
    const Case cases[] = {
        {"no limits", 0, 0, true},
        {"sides exactly the size", std::max(w, h), 0, true},
        {"a side one short", std::max(w, h) - 1, 0, false},
        {"pixels exactly the size", 0, static_cast<long long>(w) * h, true},
        {"pixels one short", 0, static_cast<long long>(w) * h - 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WKImage img;
        WKImage::TextBitmap bitmap;
        bitmap.maxSide = c.maxSide;
        bitmap.maxPixels = c.maxPixels;
        EXPECT_EQ(img.initWithString("limits", 0, 0, WKImage::kAlignCenter, kFont, kSize, 1, 1, 1, false, 0, 0, 0, 0,
                                     false, 1, 1, 1, 0, &bitmap),
                  c.made);
        EXPECT_EQ(bitmap.width, w);
        EXPECT_EQ(bitmap.height, h);
        EXPECT_EQ(img.getData() != nullptr, c.made);
    }
    // Sides far past any texture are told without being made.
    WKImage img;
    WKImage::TextBitmap bitmap;
    bitmap.maxSide = 2048;
    EXPECT_FALSE(img.initWithString("box", 60000, 60000, WKImage::kAlignCenter, kFont, kSize, 1, 1, 1, false, 0, 0,
                                    0, 0, false, 1, 1, 1, 0, &bitmap));
    EXPECT_EQ(bitmap.width, 60000);
    EXPECT_EQ(bitmap.height, 60000);
    EXPECT_EQ(img.getData(), nullptr);
}

namespace {

// FNV-1a over a bitmap's size and bytes: what a text drew, to compare with
// what it drew before.
uint64_t checksumOf(const WKImage& img) {
    uint64_t hash = 1469598103934665603ULL;
    auto mix = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 1099511628211ULL;
    };
    for (int side : {img.getWidth(), img.getHeight()}) {
        for (int shift = 0; shift < 32; shift += 8) {
            mix(static_cast<unsigned char>(side >> shift));
        }
    }
    const size_t bytes = static_cast<size_t>(img.getWidth()) * img.getHeight() * 4;
    for (size_t i = 0; img.getData() && i < bytes; ++i) {
        mix(img.getData()[i]);
    }
    return hash;
}

}  // namespace

// Real text writes one or two marks on a character (Vietnamese tones over
// vowel marks, Hebrew vowel points and dots; Thai and Devanagari do too,
// but the one font every test machine has draws neither): drawn whole,
// placed where the font's mark positioning puts them, plain and outlined,
// the Hebrew right to left. The checksums were taken from the shaping
// renderer, in that font's file, and looked at.
TEST(TextRender, TwoMarksPerCharacterDrawAsBefore) {
    struct Case {
        const char* what;
        const char* text;
        bool stroke;
        uint64_t checksum;
    };
    const Case cases[] = {
        {"Vietnamese, decomposed", "Tie\xcc\x82\xcc\x81ng Vie\xcc\x82\xcc\xa3t", false, 9998616365666604210ULL},
        {"Vietnamese, outlined", "Tie\xcc\x82\xcc\x81ng Vie\xcc\x82\xcc\xa3t", true, 8086635728621742798ULL},
        {"Hebrew, pointed",
         "\xd7\xa9\xd6\xb8\xd7\x81\xd7\x9c\xd7\x95\xd6\xb9\xd7\x9d \xd7\x91\xd6\xb0\xd6\xbc", false,
         15686916699327296862ULL},
        {"Latin, two marks on each", "a\xcc\x81\xcc\x88o\xcc\x83\xcc\x84u\xcc\x8a\xcc\xa7", false,
         1278829464390241606ULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WKImage img;
        ASSERT_TRUE(render(img, c.text, 0, 0, WKImage::kAlignCenter, false, 0, 0, c.stroke, c.stroke ? 2.0f : 0.0f,
                           wktest::kDejaVuSansFile));
        EXPECT_EQ(checksumOf(img), c.checksum) << std::hex << checksumOf(img);
    }
}
