/*
 * Each test writes small font description files under a temporary resource root, loads them
 * through WKBMFontConfiguration::create or loadFntConfiguration, and checks the glyphs, kerning,
 * page path and log lines that result. The text builders at the top give one well-formed font, and
 * most cases add a damaged line to it or leave a line out. Configurations loaded through
 * loadFntConfiguration are cached by name for the whole process, so the fixture purges that cache
 * around each test, and loops that reuse a file name purge it again before each case.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/base/WKPoolManager.h"
#include "tests/support/FilesTestEnv.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "engine/labels/WKBMFontConfiguration.h"
#include "engine/labels/WKLabelBMFont.h"

using namespace wick;

namespace {

// The four padding values all differ, so a reader that mixes up their order is caught.
const char* const kInfo =
    "info face=\"Test Font\" size=12 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
    "padding=1,2,3,4 spacing=1,1\n";
const char* const kCommon = "common lineHeight=12 base=10 scaleW=64 scaleH=32 pages=1 packed=0\n";
const char* const kPage = "page id=0 file=\"test.png\"\n";

// Builds one glyph line with uneven runs of spaces between the fields, so that every font made
// from it also tests the splitting of fields. The page is fixed at 0; a test that needs a glyph on
// another page writes its line by hand.
std::string charLine(unsigned id, int x, int y, int w, int h, int xo, int yo, int xa) {
    return "char id=" + std::to_string(id) + "   x=" + std::to_string(x) + "     y=" + std::to_string(y) +
           "     width=" + std::to_string(w) + "    height=" + std::to_string(h) + "    xoffset=" +
           std::to_string(xo) + "     yoffset=" + std::to_string(yo) + "     xadvance=" + std::to_string(xa) +
           "    page=0  chnl=15\n";
}

// Holds A (65), V (86) and a space (32) that has an advance but no area, plus one kerning pair.
// Character B (66) is left out on purpose: tests look it up to prove that a glyph is absent, so
// adding it here would break them.
std::string wellFormedFont() {
    return std::string(kInfo) + kCommon + kPage + "chars count=3\n" + charLine(65, 0, 0, 10, 10, 0, 2, 10) +
           charLine(86, 10, 0, 10, 10, -1, 3, 9) + charLine(32, 60, 0, 0, 0, 0, 0, 5) + "kernings count=1\n" +
           "kerning first=65  second=86  amount=-2\n";
}

// Gives each test an empty configuration cache and a resource root to put fonts in.
class BMFontConfig : public FilesTestEnv {
protected:
    void SetUp() override {
        FilesTestEnv::SetUp();
        // Purged on the way in as well, because an entry left by an earlier test under the same
        // name would be returned instead of the file written here.
        purgeFntConfigurationCache();
    }
    void TearDown() override {
        purgeFntConfigurationCache();
        FilesTestEnv::TearDown();
    }

    // A font file under the resource root; its name as the game gives it.
    std::string putFont(const std::string& name, const std::string& text) {
        put(m_root + name, text);
        return name;
    }
};

// Covers the values read from a font that has nothing wrong with it. The four padding numbers are
// read in the order top, right, bottom, left.
TEST_F(BMFontConfig, ParsesGlyphsKerningLineHeightPaddingAndPage) {
    const std::string name = putFont("fonts/test.fnt", wellFormedFont());
    WKBMFontConfiguration* config = WKBMFontConfiguration::create(name.c_str());
    ASSERT_NE(config, nullptr);

    EXPECT_EQ(config->getCommonHeight(), 12);
    EXPECT_EQ(config->getPadding().top, 1);
    EXPECT_EQ(config->getPadding().right, 2);
    EXPECT_EQ(config->getPadding().bottom, 3);
    EXPECT_EQ(config->getPadding().left, 4);
    // The page is looked for next to the font, not at the root.
    EXPECT_EQ(std::string(config->getAtlasName()), m_root + "fonts/test.png");

    ASSERT_NE(config->getCharacterSet(), nullptr);
    EXPECT_EQ(*config->getCharacterSet(), (std::set<unsigned int>{32, 65, 86}));
    const wkBMFontDef* v = config->fontDefForCharacter('V');
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->charID, 86u);
    EXPECT_TRUE(v->rect.equals(WKRect(10, 0, 10, 10)));
    EXPECT_EQ(v->xOffset, -1);
    EXPECT_EQ(v->yOffset, 3);
    EXPECT_EQ(v->xAdvance, 9);
    // A character without a glyph gives null, so callers have to check the result before they use
    // it.
    EXPECT_EQ(config->fontDefForCharacter('B'), nullptr);

    // Kerning depends on order: the file gives (A, V) only, so the reverse pair gets 0.
    EXPECT_EQ(config->kerningAmountForPair('A', 'V'), -2);
    EXPECT_EQ(config->kerningAmountForPair('V', 'A'), 0);
}

// Line endings, a missing final newline and the count lines change nothing.
TEST_F(BMFontConfig, LayoutVariantsOfTheFileParseAlike) {
    // Puts a carriage return before every newline. One that stayed attached to the last value of a
    // line would spoil that number, or the page name.
    std::string crlf;
    for (char c : wellFormedFont()) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    std::string noFinalNewline = wellFormedFont();
    noFinalNewline.pop_back();
    // Drops both count lines and also the newline after the kerning line, so the glyph total of 3
    // must come from the lines themselves.
    std::string noCounts = std::string(kInfo) + kCommon + kPage + charLine(65, 0, 0, 10, 10, 0, 2, 10) +
                           charLine(86, 10, 0, 10, 10, -1, 3, 9) + charLine(32, 60, 0, 0, 0, 0, 0, 5) +
                           "kerning first=65  second=86  amount=-2";
    const std::vector<std::string> variants = {crlf, noFinalNewline, noCounts};
    for (size_t i = 0; i < variants.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string name = putFont("v" + std::to_string(i) + ".fnt", variants[i]);
        WKBMFontConfiguration* config = WKBMFontConfiguration::create(name.c_str());
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->getCommonHeight(), 12);
        // These fonts lie directly in the root, so the page is expected there and not in a fonts
        // folder.
        EXPECT_EQ(std::string(config->getAtlasName()), m_root + "test.png");
        EXPECT_EQ(config->getCharacterSet()->size(), 3u);
        const wkBMFontDef* v = config->fontDefForCharacter('V');
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->xAdvance, 9);
        EXPECT_EQ(config->kerningAmountForPair('A', 'V'), -2);
    }
}

// Damaged lines are skipped whole: the rest of the font still loads, and no
// glyph is ever stored with a value that was not in the file.
TEST_F(BMFontConfig, MalformedLinesAreSkippedWhole) {
    // Each line is added to a complete font, so the three good glyphs are the baseline and a
    // fourth would be the damaged one.
    struct Case {
        const char* what;
        std::string line;
    };
    // Several values would look valid if they were cut down to fewer bits. 4294967362 is 2^32 +
    // 66, which is 'B' in 32 bits, and -190 + 256 is 66 as well. An advance of 40000 is past
    // 32767, the signed 16-bit limit, and 1e99 is too large for a float.
    const std::vector<Case> cases = {
        {"bad number", "char id=66 x=ab y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=10\n"},
        {"number with trailing junk", "char id=66 x=1 y=0 width=10px height=10 xoffset=0 yoffset=0 xadvance=10\n"},
        {"truncated line", "char id=66 x=1 y=0 wid"},
        {"id past 32 bits", "char id=4294967362 x=0 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=10\n"},
        {"enormous id", "char id=99999999999999999999999 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n"},
        {"negative id", "char id=-190 x=0 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=10\n"},
        {"advance past 16 bits", "char id=66 x=0 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=40000\n"},
        {"negative width", "char id=66 x=0 y=0 width=-10 height=10 xoffset=0 yoffset=0 xadvance=10\n"},
        {"infinite height", "char id=66 x=0 y=0 width=10 height=1e99 xoffset=0 yoffset=0 xadvance=10\n"},
        {"empty value", "char id=66 x= y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=10\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share the name bad.fnt; without the purge, the second case onwards would get
        // the configuration cached by the first.
        purgeFntConfigurationCache();
        const std::string name = putFont("bad.fnt", wellFormedFont() + c.line);
        WKBMFontConfiguration* config = loadFntConfiguration(name.c_str());
        ASSERT_NE(config, nullptr);
        // The size also catches a glyph stored under an unexpected id, which the lookup of 'B'
        // alone would miss.
        EXPECT_EQ(config->getCharacterSet()->size(), 3u);
        EXPECT_EQ(config->fontDefForCharacter('B'), nullptr);
        EXPECT_NE(config->fontDefForCharacter('A'), nullptr);
    }
}

// The two decoys come before the real keys, so a plain search for "x=" would stop at 7 and one for
// "y=" at 9, where the expected rect starts at (1, 2).
TEST_F(BMFontConfig, KeysAreMatchedAsWholeWords) {
    // "xx=" ends in "x=" and "grey=" in "y=": neither may stand in for the key.
    const std::string name = putFont(
        "words.fnt", std::string(kCommon) + kPage +
                         "char id=65 xx=7 grey=9 x=1 y=2 width=3 height=4 xoffset=5 yoffset=6 xadvance=7\n");
    WKBMFontConfiguration* config = WKBMFontConfiguration::create(name.c_str());
    ASSERT_NE(config, nullptr);
    const wkBMFontDef* a = config->fontDefForCharacter('A');
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->rect.equals(WKRect(1, 2, 3, 4)));
}

// Each kerning line has one value that cannot be used: a first character that is too large or
// negative, an amount that is no number, and an amount past 32 bits. The lines name different
// pairs, so each can be checked by itself.
TEST_F(BMFontConfig, KerningPairsOutsideSixteenBitsAreIgnored) {
    // 65601 is 'A' + 65536: kept, it would pass for the pair (A, V).
    const std::string name =
        putFont("kern.fnt", std::string(kCommon) + kPage + charLine(65, 0, 0, 1, 1, 0, 0, 1) +
                                "kerning first=65601 second=86 amount=-5\n"
                                "kerning first=-1 second=86 amount=-5\n"
                                "kerning first=86 second=65 amount=x\n"
                                "kerning first=86 second=86 amount=99999999999\n");
    WKBMFontConfiguration* config = WKBMFontConfiguration::create(name.c_str());
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->kerningAmountForPair('A', 'V'), 0);
    // Cut to 16 bits, -1 becomes 0xFFFF, so this is where the second line's pair would turn up.
    EXPECT_EQ(config->kerningAmountForPair(0xFFFF, 'V'), 0);
    EXPECT_EQ(config->kerningAmountForPair('V', 'A'), 0);
    EXPECT_EQ(config->kerningAmountForPair('V', 'V'), 0);
}

// Three padding values are one too few, so none of them is taken. Neither the negative line height
// nor the one spelled as a word replaces the default of 0. The font still loads, because its page
// line is good.
TEST_F(BMFontConfig, BadCommonAndInfoValuesLeaveTheDefaults) {
    const std::string name = putFont("defaults.fnt", "info face=\"x\" padding=1,2,3\n"
                                                     "common lineHeight=-4 base=1\n"
                                                     "common lineHeight=twelve\n" +
                                                         std::string(kPage) + charLine(65, 0, 0, 1, 1, 0, 0, 1));
    WKBMFontConfiguration* config = WKBMFontConfiguration::create(name.c_str());
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getCommonHeight(), 0);
    EXPECT_EQ(config->getPadding().top, 0);
    EXPECT_EQ(config->getPadding().left, 0);
}

// A font whose page cannot be had is no font: nothing is returned or cached.
TEST_F(BMFontConfig, FilesWithoutAUsablePageGiveNoConfiguration) {
    // A line height and a glyph but no page line, so the page line put in front is the only thing
    // that differs between the cases.
    const std::string glyphs = std::string(kCommon) + charLine(65, 0, 0, 10, 10, 0, 2, 10);
    struct Case {
        const char* what;
        std::string text;
    };
    // Page names are resolved from the font's folder, here fonts/. One ".." reaches the root and a
    // second leaves it. The name starting with img/ goes down one level and up three, so it ends
    // outside too, although it does not begin with "..". In the case without a closing quote, no
    // later line holds a quote that could end the name.
    const std::vector<Case> cases = {
        {"no page line", glyphs},
        {"leaving the root", "page id=0 file=\"../../secret.png\"\n" + glyphs},
        {"leaving the root inside the name", "page id=0 file=\"img/../../../secret.png\"\n" + glyphs},
        {"absolute path", "page id=0 file=\"/etc/passwd\"\n" + glyphs},
        {"no closing quote", "page id=0 file=\"test.png\n" + glyphs},
        {"empty name", "page id=0 file=\"\"\n" + glyphs},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        purgeFntConfigurationCache();
        const std::string name = putFont("fonts/nopage.fnt", c.text);
        // Both ways in must refuse the font: the direct one and the one that goes through the
        // cache.
        EXPECT_EQ(WKBMFontConfiguration::create(name.c_str()), nullptr);
        EXPECT_EQ(loadFntConfiguration(name.c_str()), nullptr);
    }
    EXPECT_EQ(loadFntConfiguration("fonts/missing.fnt"), nullptr);
    EXPECT_EQ(loadFntConfiguration(nullptr), nullptr);
    EXPECT_EQ(loadFntConfiguration(""), nullptr);
}

// Here the font still loads, since a usable page was read before the bad line. Both lines say
// id=0, so the refusal of fonts with more than one page does not come into play.
TEST_F(BMFontConfig, AnUnsafeLaterPageDoesNotReplaceAGoodOne) {
    const std::string name =
        putFont("two.fnt", std::string(kCommon) + kPage + "page id=0 file=\"../../other.png\"\n");
    WKBMFontConfiguration* config = WKBMFontConfiguration::create(name.c_str());
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(std::string(config->getAtlasName()), m_root + "test.png");
}

// A label draws every glyph from one page: a font spread over several pages
// is refused with a line naming it, not drawn with the wrong glyphs.
TEST_F(BMFontConfig, FontsOnMoreThanOnePageAreRefused) {
    const std::string glyph = charLine(65, 0, 0, 10, 10, 0, 2, 10);
    // Each case gives away the second page in one place only: the declared count, a page line with
    // id 1, or a glyph with page=1. The last text fragment is the quoted value that the log line
    // must contain.
    const struct {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"two pages declared", "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=2\n" + std::string(kPage) + glyph,
         "\"2\" pages"},
        {"second page line", std::string(kCommon) + kPage + "page id=1 file=\"test2.png\"\n" + glyph, "page \"1\""},
        {"glyph on page 1", std::string(kCommon) + kPage + "char id=66 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 "
                                                              "xadvance=4 page=1 chnl=15\n" + glyph,
         "page \"1\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        purgeFntConfigurationCache();
        const std::string name = putFont("fonts/pages.fnt", c.text);
        // A new capture for each case keeps the counts below to that one load.
        LogCapture log;
        EXPECT_EQ(loadFntConfiguration(name.c_str()), nullptr);
        EXPECT_EQ(log.count(name), 1u);
        EXPECT_EQ(log.count(c.reason), 1u);
    }
    // One page, said in every way a font tool says it, loads.
    purgeFntConfigurationCache();
    const std::string one = putFont("fonts/one.fnt", "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\n" +
                                                         std::string(kPage) +
                                                         "char id=65 x=0 y=0 width=10 height=10 xoffset=0 yoffset=2 "
                                                         "xadvance=10 page=0 chnl=15\n");
    LogCapture log;
    WKBMFontConfiguration* config = loadFntConfiguration(one.c_str());
    ASSERT_NE(config, nullptr);
    EXPECT_NE(config->fontDefForCharacter('A'), nullptr);
    // A font that names its single page in the common, page and char lines must load without
    // logging anything.
    EXPECT_TRUE(log.lines().empty());
}

// Follows the reference counts through the cache: shared by name, released by a purge, and kept
// alive by whoever else holds a reference.
TEST_F(BMFontConfig, CacheSharesOneConfigurationPerNameAndPurges) {
    const std::string name = putFont("shared.fnt", wellFormedFont());
    WKBMFontConfiguration* first = loadFntConfiguration(name.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(loadFntConfiguration(name.c_str()), first);
    // The same file under another name is another entry.
    WKBMFontConfiguration* other = loadFntConfiguration(("./" + name).c_str());
    ASSERT_NE(other, nullptr);
    // The cache goes by the name as given, not by the file it leads to, so "./shared.fnt" gets a
    // configuration of its own.
    EXPECT_NE(other, first);

    // The cache's reference is all that is left once the pool drains.
    WKPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(first->retainCount(), 1u);
    // This reference takes the count to 2, and the purge brings it back to 1. It also keeps the
    // address in use, so the new configuration cannot land there and make the comparison below
    // meaningless. Nothing holds the other configuration like this, so it must not be touched
    // after the purge.
    first->retain();
    WKLabelBMFont::purgeCachedData();
    EXPECT_EQ(first->retainCount(), 1u);  // a holder keeps it alive
    WKBMFontConfiguration* again = loadFntConfiguration(name.c_str());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    EXPECT_EQ(first->fontDefForCharacter('A')->xAdvance, 10);
    // Gives back the reference taken above, which by now is the last one.
    first->release();
}

// There is no purge between the two loads: a failure remembered under this name would make the
// second one fail too.
TEST_F(BMFontConfig, AFailedLoadCachesNothing) {
    EXPECT_EQ(loadFntConfiguration("late.fnt"), nullptr);
    putFont("late.fnt", wellFormedFont());
    EXPECT_NE(loadFntConfiguration("late.fnt"), nullptr);
}

// A font the file utilities do not find is nothing at its path in the
// resource folder, whatever the folder the program runs in holds under its
// bare name (here a folder).
TEST_F(BMFontConfig, AMissingFontIsNoSuchFileWhateverTheWorkingFolderHolds) {
    // The folder named ghost.fnt is a decoy: opening the bare name from the working folder would
    // find it, and the logged reason would no longer be that nothing is there.
    TempDir elsewhere;
    ASSERT_EQ(mkdir(elsewhere.file("ghost.fnt").c_str(), 0755), 0);
    char previous[PATH_MAX];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir(elsewhere.path().c_str()), 0);
    LogCapture log;
    EXPECT_EQ(WKBMFontConfiguration::create("ghost.fnt"), nullptr);
    // The working folder belongs to the whole process, so it is restored before the log is
    // checked. The check between the two changes is an EXPECT, because a failing ASSERT would
    // return early and leave later tests in the wrong folder.
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(log.countExactly("WKBMFontConfiguration: cannot read the font file \"ghost.fnt\": nothing is at \"" +
                               m_root + "ghost.fnt\""),
              1);
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace

// A font's name comes from data (a GUI file): its refusal shows it quoted,
// so a name cannot forge a log line of its own or drive the terminal.
TEST_F(BMFontConfig, AFontNameFromDataCannotForgeALogLine) {
    // The name holds a newline, a terminal escape sequence and a character outside ASCII. Each
    // such byte must come out as \x and two capital hex digits, both in the name and in the path
    // built from it.
    LogCapture log;
    EXPECT_EQ(WKBMFontConfiguration::create("a\nWick: forged line\x1b[2J\xe2\x80\xae.fnt"), nullptr);
    const std::vector<std::string> lines = log.lines();
    // Has to stop the test on failure, as the next check reads the first line. A raw newline in
    // the name could also show up here as a second line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Wick: WKBMFontConfiguration: cannot read the font file \"a\\x0AWick: forged "
                        "line\\x1B[2J\\xE2\\x80\\xAE.fnt\": nothing is at \"" +
                            m_root + "a\\x0AWick: forged line\\x1B[2J\\xE2\\x80\\xAE.fnt\"");
}
