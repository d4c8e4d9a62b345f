/*
 * Writes small property-list sprite sheets under a private resource root, loads them through the
 * shared sprite-frame cache and checks which named frames come out. The text helpers nest: element
 * builders fill dict, dict fills sheet, and sheet wraps the result in a plist document for put to
 * write. Tests then compare pixel geometry, texture pointers, retain counts, the record of loaded
 * lists, or the log lines captured meanwhile. The frame cache and the texture cache are shared
 * singletons, so the fixture purges both around each test. A sheet's PNG has to exist before the
 * sheet is loaded, because a texture that cannot be loaded leaves the cache without its frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKPoolManager.h"
#include "engine/base/WKString.h"
#include "tests/support/FilesTestEnv.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TextureTestEnv.h"
#include "engine/sprites/WKAnimation.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteFrame.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureCache.h"

using namespace wick;
using namespace texturetest;

namespace {

// Property-list text pieces.
std::string key(const std::string& k) { return "<key>" + k + "</key>"; }
// The value goes in verbatim, with no XML escaping, so a caller must not pass a less-than sign or
// an ampersand.
std::string str(const std::string& k, const std::string& v) { return key(k) + "<string>" + v + "</string>"; }
// Takes text, not a number, so that tests can write values no int can hold, such as
// 18446744073709551615.
std::string integer(const std::string& k, const std::string& v) { return key(k) + "<integer>" + v + "</integer>"; }
// Text again, which lets a test write "abc", "nan" or "1e999" where a number belongs.
std::string real(const std::string& k, const std::string& v) { return key(k) + "<real>" + v + "</real>"; }
std::string flag(const std::string& k, bool v) { return key(k) + (v ? "<true/>" : "<false/>"); }
// The body is a run of key and value pairs joined as strings; an empty body gives an empty
// dictionary, as the "missing" entry uses.
std::string dict(const std::string& k, const std::string& body) { return key(k) + "<dict>" + body + "</dict>"; }

// The root is always a dictionary here; the test that needs an array as root spells out its own
// document.
std::string plistText(const std::string& rootBody) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>" + rootBody +
           "</dict>\n</plist>\n";
}

// A sheet: its frames and, when format >= 0, a metadata dictionary.
std::string sheet(const std::string& frames, int format, const std::string& textureFileName = "") {
    // A negative format leaves the whole metadata dictionary out, and with it any texture name. A
    // test that wants a negative number inside the metadata has to build it through plistText.
    std::string meta;
    if (format >= 0) {
        // An empty texture name omits the key, so the cache has to derive the texture from the
        // list's own name.
        meta = dict("metadata", integer("format", std::to_string(format)) +
                                    (textureFileName.empty() ? "" : str("textureFileName", textureFileName)));
    }
    return plistText(meta + dict("frames", frames));
}

// The size of "textureRect" is not used: "spriteSize" gives it.
std::string format3Frame(const std::string& name, const std::string& aliases) {
    // The expected rectangle mixes two keys: origin 4,6 from "textureRect" and size 10 x 12 from
    // "spriteSize". The 99s would show up in a failed comparison if the wrong size were read. The
    // aliases argument is ready-made array content, so a caller can also slip in elements that are
    // not usable names.
    return dict(name, str("spriteSize", "{10,12}") + str("spriteOffset", "{1,-2}") +
                          str("spriteSourceSize", "{14,16}") + str("textureRect", "{{4,6},{99,99}}") +
                          flag("textureRotated", true) + key("aliases") + "<array>" + aliases + "</array>");
}

// Pixel values in the order the brace initialisers rely on: rectangle, rotation, offset, original
// size. Reordering the fields would silently change what every table row means.
struct Expected {
    float x, y, w, h;
    bool rotated;
    float ox, oy, sw, sh;
};

// The ASSERT returns from this helper only, not from the calling test, so a caller that goes on to
// use the frame must check it for null itself. The values are printed because equals yields no
// more than true or false.
void expectFrame(WKSpriteFrame* f, const Expected& e, const std::string& what) {
    ASSERT_NE(f, nullptr) << what;
    EXPECT_TRUE(f->getRectInPixels().equals(WKRect(e.x, e.y, e.w, e.h)))
        << what << ": rect " << f->getRectInPixels().origin.x << "," << f->getRectInPixels().origin.y << " "
        << f->getRectInPixels().size.width << "x" << f->getRectInPixels().size.height;
    EXPECT_EQ(f->isRotated(), e.rotated) << what;
    EXPECT_TRUE(f->getOffsetInPixels().equals(WKPoint(e.ox, e.oy)))
        << what << ": offset " << f->getOffsetInPixels().x << "," << f->getOffsetInPixels().y;
    EXPECT_TRUE(f->getOriginalSizeInPixels().equals(WKSize(e.sw, e.sh)))
        << what << ": original " << f->getOriginalSizeInPixels().width << "x"
        << f->getOriginalSizeInPixels().height;
}

// A fresh frame cache and texture cache over a private resource root.
class SpriteFrameCache : public FilesTestEnv {
protected:
    void SetUp() override {
        FilesTestEnv::SetUp();
        host = wkTestGLHost();
        ASSERT_NE(host, nullptr) << "no headless GL context";
        // Purged here as well as in TearDown, so that frames or textures left behind by other
        // tests in the same process cannot satisfy a lookup.
        WKSpriteFrameCache::purgeSharedSpriteFrameCache();
        WKTextureCache::purgeSharedTextureCache();
    }
    // The caches go first, while the base class's resource root is still set up.
    void TearDown() override {
        WKSpriteFrameCache::purgeSharedSpriteFrameCache();
        WKTextureCache::purgeSharedTextureCache();
        FilesTestEnv::TearDown();
    }
    // Asks for the singleton on each call instead of storing it, since a stored pointer would
    // dangle after a purge.
    static WKSpriteFrameCache* cache() { return WKSpriteFrameCache::sharedSpriteFrameCache(); }
    // The pointer is borrowed: a test that needs the frame after its removal from the cache must
    // retain it first.
    static WKSpriteFrame* frame(const char* name) { return cache()->spriteFrameByName(name); }

    // A 4 x 4 PNG under the root.
    void putPNG(const std::string& name) {
        // 4 x 4 pixels at four bytes each, 64 bytes in all, with the same value in every channel.
        const Bytes rgba(4 * 4 * 4, 0xC0);
        const Bytes png = encodePNG(rgba, 4, 4);
        put(m_root + name, std::string(png.begin(), png.end()));
    }
    // Callers pass the full path, m_root included, which is the key the loaded sheets' textures
    // are found under.
    WKTexture2D* textureFor(const std::string& name) {
        return WKTextureCache::sharedTextureCache()->textureForKey(name.c_str());
    }

    HeadlessGLHost* host = nullptr;
};

TEST_F(SpriteFrameCache, EachFormatLoadsIntoNamedFrames) {
    putPNG("sheet.png");
    // One row per format. The frame names differ because all rows load into the same cache, where
    // a name already present keeps its first definition.
    struct Case {
        const char* file;
        const char* name;
        int format;
        std::string frames;
        Expected expected;
    };
    // Format 0 spells out single numbers, and its original width of -40 comes back as 40: the sign
    // is dropped. Formats 1 and 2 get the same rectangle and the same true "rotated" flag, but
    // only format 2 reports the frame as rotated. The fractions 1.5, -0.5 and 0.25 are exact in a
    // float, so comparing them is reliable.
    const Case cases[] = {
        {"f0.plist", "f0", 0,
         dict("f0", real("x", "1.5") + real("y", "2") + real("width", "3") + real("height", "4") +
                        real("offsetX", "-0.5") + real("offsetY", "0.25") + integer("originalWidth", "-40") +
                        integer("originalHeight", "41")),
         {1.5f, 2, 3, 4, false, -0.5f, 0.25f, 40, 41}},
        {"f1.plist", "f1", 1,
         dict("f1", str("frame", "{{5,6},{7,8}}") + flag("rotated", true) + str("offset", "{1,2}") +
                        str("sourceSize", "{9,10}")),
         {5, 6, 7, 8, false, 1, 2, 9, 10}},
        {"f2.plist", "f2", 2,
         dict("f2", str("frame", "{{5,6},{7,8}}") + flag("rotated", true) + str("offset", "{-1,-2}") +
                        str("sourceSize", "{9,10}")),
         {5, 6, 7, 8, true, -1, -2, 9, 10}},
        {"f3.plist", "f3", 3, format3Frame("f3", ""), {4, 6, 10, 12, true, 1, -2, 14, 16}},
    };
    for (const Case& c : cases) {
        put(m_root + c.file, sheet(c.frames, c.format, "sheet.png"));
        cache()->addSpriteFramesWithFile(c.file);
        WKSpriteFrame* f = frame(c.name);
        expectFrame(f, c.expected, c.file);
        // expectFrame cannot end this test on a null frame, so the pointer is checked again before
        // use.
        if (f) {
            EXPECT_EQ(f->getTexture(), textureFor(m_root + "sheet.png")) << c.file;
            // Without this, the comparison above would also pass if the frame and the texture
            // cache both gave null.
            EXPECT_NE(f->getTexture(), nullptr);
            EXPECT_EQ(f->retainCount(), 1u) << "the cache is the only owner";
        }
        EXPECT_TRUE(cache()->isFileLoaded(c.file));
    }

    // No metadata at all reads as format 0.
    put(m_root + "bare.plist", sheet(dict("bare", real("width", "2") + real("height", "3")), -1, ""));
    // With no metadata there is no texture name either, so bare.plist leads to bare.png. The
    // original size stays 0 x 0 when its keys are missing; it does not fall back to the 2 x 3
    // rectangle.
    putPNG("bare.png");
    cache()->addSpriteFramesWithFile("bare.plist");
    expectFrame(frame("bare"), {0, 0, 2, 3, false, 0, 0, 0, 0}, "no metadata");
}

// Neither sheet names a texture, so the extension of the list is replaced: ui/sheet.plist gives
// ui/sheet.png, in the same folder.
TEST_F(SpriteFrameCache, TextureDefaultsToTheListNameWithPng) {
    putPNG("ui/sheet.png");
    put(m_root + "ui/sheet.plist", sheet(dict("button", str("frame", "{{0,0},{2,2}}")), 1));
    cache()->addSpriteFramesWithFile("ui/sheet.plist");
    ASSERT_NE(frame("button"), nullptr);
    EXPECT_EQ(frame("button")->getTexture(), textureFor(m_root + "ui/sheet.png"));

    // Only the last segment has an extension; no extension just gains ".png".
    putPNG("v1.2/atlas.png");
    // The dot in the folder name is the trap. Cutting at the last dot of the whole path would turn
    // v1.2/atlas into v1.png instead of v1.2/atlas.png.
    put(m_root + "v1.2/atlas", sheet(dict("tile", str("frame", "{{1,1},{2,2}}")), 1));
    cache()->addSpriteFramesWithFile("v1.2/atlas");
    ASSERT_NE(frame("tile"), nullptr);
    EXPECT_EQ(frame("tile")->getTexture(), textureFor(m_root + "v1.2/atlas.png"));
}

TEST_F(SpriteFrameCache, TextureFileNameIsRelativeToTheList) {
    // The PNG exists only below art/, so resolving "pages/page.png" from the resource root would
    // find nothing.
    putPNG("art/pages/page.png");
    put(m_root + "art/sheet.plist", sheet(dict("icon", str("frame", "{{0,0},{1,1}}")), 1, "pages/page.png"));
    cache()->addSpriteFramesWithFile("art/sheet.plist");
    ASSERT_NE(frame("icon"), nullptr);
    EXPECT_EQ(frame("icon")->getTexture(), textureFor(m_root + "art/pages/page.png"));
}

// The record of loaded lists goes by the name as it was passed, not by the file it leads to. The
// relative and the full path of one file therefore count as two lists.
TEST_F(SpriteFrameCache, ListIsReadOncePerName) {
    putPNG("sheet.png");
    put(m_root + "once.plist", sheet(dict("a", str("frame", "{{1,1},{1,1}}")), 1, "sheet.png"));
    cache()->addSpriteFramesWithFile("once.plist");

    // Rewritten: the same name is not read again.
    put(m_root + "once.plist",
        sheet(dict("a", str("frame", "{{9,9},{9,9}}")) + dict("b", str("frame", "{{2,2},{2,2}}")), 1, "sheet.png"));
    cache()->addSpriteFramesWithFile("once.plist");
    EXPECT_EQ(frame("b"), nullptr);

    // Another form of the same path is read, but "a" keeps its first definition.
    cache()->addSpriteFramesWithFile((m_root + "once.plist").c_str());
    ASSERT_NE(frame("b"), nullptr);
    // The second reading offers {{9,9},{9,9}} for "a". Loading a list does not overwrite a name
    // the cache already holds, unlike addSpriteFrame.
    expectFrame(frame("a"), {1, 1, 1, 1, false, 0, 0, 0, 0}, "first definition kept");
    EXPECT_EQ(cache()->getSpriteFrameCount(), 2u);
}

TEST_F(SpriteFrameCache, AliasesFindTheFrameUntilItIsRemoved) {
    putPNG("sheet.png");
    // Both frames claim hero_b, and the second one's alias array also holds a dictionary and an
    // empty string, which must not keep the frame or its valid alias from loading. The result for
    // hero_b depends on the frames being taken in list order.
    put(m_root + "hero.plist",
        sheet(format3Frame("hero_01.png", "<string>hero_a</string><string>hero_b</string>") +
                  format3Frame("hero_02.png", "<string>hero_b</string><dict/><string></string>"),
              3, "sheet.png"));
    cache()->addSpriteFramesWithFile("hero.plist");
    WKSpriteFrame* hero = frame("hero_01.png");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(frame("hero_a"), hero);
    // A later mapping of the same alias replaces the earlier one.
    EXPECT_EQ(frame("hero_b"), frame("hero_02.png"));
    EXPECT_EQ(frame("unknown"), nullptr);
    EXPECT_EQ(frame(nullptr), nullptr);

    // Removing the frames is enough to make their aliases answer null, and the list's record goes
    // too, which is what lets the next load read the file again.
    cache()->removeSpriteFramesFromFile("hero.plist");
    EXPECT_EQ(frame("hero_01.png"), nullptr);
    EXPECT_EQ(frame("hero_a"), nullptr);
    EXPECT_EQ(frame("hero_b"), nullptr);
    EXPECT_FALSE(cache()->isFileLoaded("hero.plist"));

    // Forgotten, so it loads again, and the aliases reach the new frames.
    cache()->addSpriteFramesWithFile("hero.plist");
    // Checked for null first, so that the equality below cannot pass on two nulls.
    EXPECT_NE(frame("hero_a"), nullptr);
    EXPECT_EQ(frame("hero_a"), frame("hero_01.png"));
}

// A format of 4 is no reason to retry: the list counts as loaded although it gave no frames, so a
// second load under the same name would not read it.
TEST_F(SpriteFrameCache, UnknownFormatAddsNothingButIsRecorded) {
    putPNG("sheet.png");
    put(m_root + "f4.plist", sheet(dict("x", str("frame", "{{1,1},{1,1}}")), 4, "sheet.png"));
    cache()->addSpriteFramesWithFile("f4.plist");
    EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);
    EXPECT_TRUE(cache()->isFileLoaded("f4.plist"));
}

TEST_F(SpriteFrameCache, MalformedSheetsFailQuietly) {
    putPNG("sheet.png");
    // "recorded" tells whether the list counts as loaded afterwards. It is false where the text
    // cannot be read as a dictionary, a number element is invalid, or the texture is refused or
    // cannot be loaded. It is true where those are in order and merely no frame could be made.
    struct Case {
        const char* what;
        std::string text;
        bool recorded;
    };
    const std::string good = dict("ok", str("frame", "{{1,1},{1,1}}"));
    // The lists lie directly in the root, so "../sheet.png" leaves it at once, and
    // "x/../../sheet.png" goes down one folder and up two. The absolute name is refused even
    // though its file lies inside the root. Formats -7 and 18446744073709551615, the largest
    // unsigned 64-bit number, must not wrap or clamp into one of the supported formats.
    const Case cases[] = {
        {"not a property list", "this is not xml <<<", false},
        {"root is an array", "<?xml version=\"1.0\"?><plist><array><string>x</string></array></plist>", false},
        {"no frames", plistText(dict("metadata", integer("format", "1") + str("textureFileName", "sheet.png"))),
         true},
        {"frames is a string", plistText(str("frames", "nope") + dict("metadata", str("textureFileName", "sheet.png"))),
         true},
        {"frame entry is not a dictionary", sheet(str("s", "{{1,1},{1,1}}") + integer("i", "3"), 1, "sheet.png"),
         true},
        {"texture name climbs out", sheet(good, 1, "../sheet.png"), false},
        {"texture name is absolute", sheet(good, 1, m_root + "sheet.png"), false},
        {"texture name climbs in the middle", sheet(good, 1, "x/../../sheet.png"), false},
        {"texture cannot be loaded", sheet(good, 1, "missing.png"), false},
        {"number element that is no number", sheet(dict("n", real("x", "abc")), 0, "sheet.png"), false},
        {"format is negative",
         plistText(dict("metadata", integer("format", "-7") + str("textureFileName", "sheet.png")) +
                   dict("frames", good)),
         true},
        {"format overflows",
         plistText(dict("metadata", integer("format", "18446744073709551615") + str("textureFileName", "sheet.png")) +
                   dict("frames", good)),
         true},
    };
    for (const Case& c : cases) {
        // The index in the table, c's address minus the start of the array, gives bad0.plist,
        // bad1.plist and so on. Each case needs a name of its own, since a name already recorded
        // would not be read again.
        const std::string name = std::string("bad") + std::to_string(&c - cases) + ".plist";
        put(m_root + name, c.text);
        cache()->addSpriteFramesWithFile(name.c_str());
        EXPECT_EQ(cache()->getSpriteFrameCount(), 0u) << c.what;
        EXPECT_EQ(cache()->isFileLoaded(name.c_str()), c.recorded) << c.what;
    }
    // A missing file, a null name and an empty name all have to return without adding anything.
    cache()->addSpriteFramesWithFile("absent.plist");
    cache()->addSpriteFramesWithFile(nullptr);
    cache()->addSpriteFramesWithFile("");
    EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);

    // A sheet whose texture could not be loaded is tried again later.
    put(m_root + "late.plist", sheet(good, 1, "late.png"));
    cache()->addSpriteFramesWithFile("late.plist");
    EXPECT_EQ(frame("ok"), nullptr);
    // The first attempt left the name unrecorded, so supplying the PNG is all the second call
    // needs to succeed.
    putPNG("late.png");
    cache()->addSpriteFramesWithFile("late.plist");
    EXPECT_NE(frame("ok"), nullptr);
}

// A sheet without its "frames" dictionary says so in one line, once per
// file, naming the key nearest "frames" when it has one; its texture is not
// loaded for nothing. The three ways of loading a sheet from a file say it.
TEST_F(SpriteFrameCache, ASheetWithoutFramesIsNamedOnce) {
    putPNG("sheet.png");
    // Loaded before any capture starts, so that loading it cannot add to the counted lines. The
    // lambda below borrows this pointer, which stays valid because the loop empties the frame
    // cache and leaves the texture cache alone.
    WKTexture2D* texture = WKTextureCache::sharedTextureCache()->addImage("sheet.png");
    ASSERT_NE(texture, nullptr);
    const std::string good = dict("ok", str("frame", "{{1,1},{1,1}}"));
    const std::string meta = dict("metadata", integer("format", "1") + str("textureFileName", "sheet.png"));
    const struct {
        std::string text;
        std::string says;  // after the sheet's quoted name
    } cases[] = {
        {plistText(meta + dict("Frames", good)), " has no \"frames\" dictionary (is \"Frames\" meant?); no frames added"},
        {plistText(meta + dict("frame", good)), " has no \"frames\" dictionary (is \"frame\" meant?); no frames added"},
        {plistText(meta), " has no \"frames\" dictionary; no frames added"},
        {plistText(meta + str("frames", "nope")), " has no \"frames\" dictionary; no frames added"},
    };
    // Wraps the three loading calls in one signature, so that every case runs through each of them
    // with the same expectations.
    const std::function<void(const char*)> loads[] = {
        [](const char* name) { cache()->addSpriteFramesWithFile(name); },
        [texture](const char* name) { cache()->addSpriteFramesWithFileTexture(name, texture); },
        [](const char* name) { cache()->addSpriteFramesWithFileTextureFile(name, "sheet.png"); },
    };
    for (const auto& load : loads) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.says);
            // Also forgets which lists were loaded. Without it, odd.plist would be skipped as
            // already known after the first case, and its new text would never be read.
            cache()->removeSpriteFrames();
            put(m_root + "odd.plist", c.text);
            LogCapture log;
            load("odd.plist");
            // The second load of the same name must stay silent; a repeated message would raise
            // the counts below to 2.
            load("odd.plist");
            EXPECT_EQ(log.countExactly("WKSpriteFrameCache: sprite sheet \"odd.plist\"" + c.says), 1)
                << ::testing::PrintToString(log.lines());
            // The exact match above would not notice an additional, different message, so the
            // total is checked as well.
            EXPECT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);
        }
    }
}

// A sheet may name a texture shared by several sheets one folder up; a
// texture name that leads out of the resources, or one that cannot be
// loaded, adds no frames and says so with the sheet's name.
TEST_F(SpriteFrameCache, TextureNamesAreHeldToTheResources) {
    putPNG("shared/atlas.png");
    const std::string good = dict("ok", str("frame", "{{1,1},{1,1}}"));
    // From sheets/, one step up ends at the root itself, so ../shared/atlas.png stays inside the
    // resources and is allowed.
    put(m_root + "sheets/a.plist", sheet(good, 1, "../shared/atlas.png"));
    {
        // The block ends this capture before the ones further down begin.
        LogCapture log;
        cache()->addSpriteFramesWithFile("sheets/a.plist");
        ASSERT_NE(frame("ok"), nullptr);
        EXPECT_EQ(frame("ok")->getTexture(), textureFor(m_root + "shared/atlas.png"));
        EXPECT_TRUE(log.lines().empty());
    }

    const Bytes rgba(4 * 4 * 4, 0xC0);
    const Bytes png = encodePNG(rgba, 4, 4);
    // Written by hand because putPNG always prefixes m_root. With a real image outside the root,
    // the refusal has to come from the path and not from a missing file.
    put(m_dir.path() + "outside.png", std::string(png.begin(), png.end()));
    const struct {
        const char* texture;
        const char* logged;
    } cases[] = {
        {"../../outside.png", "names \"../../outside.png\""},
        {"missing.png", "cannot load the texture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texture);
        // Both cases can reuse sheets/b.plist, since a sheet whose texture was refused is not
        // recorded and is read anew.
        put(m_root + "sheets/b.plist", sheet(dict("b", str("frame", "{{1,1},{1,1}}")), 1, c.texture));
        LogCapture log;
        cache()->addSpriteFramesWithFile("sheets/b.plist");
        EXPECT_EQ(frame("b"), nullptr);
        // One line in total, and that line must carry both the sheet's name and the reason; hence
        // the two counts of 1 that follow.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.count("sheets/b.plist"), 1u);
        EXPECT_EQ(log.count(c.logged), 1u);
    }
    LogCapture log;
    cache()->addSpriteFramesWithFile("sheets/absent.plist");
    EXPECT_EQ(log.count("cannot read the sprite sheet \"sheets/absent.plist\""), 1u);
}

// A doctored sheet's texture name (a line break, a forged log line, a
// terminal escape, a right-to-left override) gives one log line, with those
// bytes escaped.
TEST_F(SpriteFrameCache, ADoctoredTextureNameStaysInsideOneEscapedLine) {
    // A hex escape in C++ runs on for as long as hex digits follow. Here each one is followed by a
    // backslash, a bracket or a dot, so none of them swallows the next character.
    const std::string forged = "x\nWick: forged line\x1b[2J\xE2\x80\xAE.png";
    put(m_root + "sheets/doctored.plist", sheet(dict("f", str("frame", "{{1,1},{1,1}}")), 1, forged));
    LogCapture log;
    cache()->addSpriteFramesWithFile("sheets/doctored.plist");
    EXPECT_EQ(frame("f"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines()[0];
    // The doubled backslashes search for the visible text \x0A, with uppercase digits, not for the
    // byte. The forged words themselves may remain, because without a real line break they cannot
    // start a line of their own.
    EXPECT_NE(line.find("x\\x0AWick: forged line\\x1B[2J\\xE2\\x80\\xAE.png\""), std::string::npos) << line;
    EXPECT_EQ(line.find_first_of("\n\x1b"), std::string::npos) << line;
    // Searched as a whole sequence; find_first_of would look for each of the three bytes
    // separately.
    EXPECT_EQ(line.find("\xE2\x80\xAE"), std::string::npos) << line;
}

// A frame name the cache does not hold, as the sprite and the animation are
// handed it: each says so, naming it.
TEST_F(SpriteFrameCache, AMissingFrameNameIsNamedBySpriteAndAnimation) {
    putPNG("run.png");
    put(m_root + "run.plist", sheet(dict("run0.png", str("frame", "{{0,0},{2,2}}")), 1, "run.png"));
    cache()->addSpriteFramesWithFile("run.plist");
    {
        LogCapture log;
        EXPECT_EQ(WKSprite::createWithSpriteFrameName("rnu0.png"), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.count("WKSprite::createWithSpriteFrameName: the sprite-frame cache holds no frame named "
                            "\"rnu0.png\""),
                  1u);
    }
    // Made with new, so the test owns it and releases it at the end.
    WKAnimation* animation = new WKAnimation();
    animation->init();
    LogCapture log;
    animation->addSpriteFrame(frame("run0.png"));
    // The animation is handed nothing but a null pointer. The name in its message has to come from
    // the cache's last failed lookup, which must by now be "rnu1.png" and no longer the "rnu0.png"
    // the sprite asked for. The count stays at 1, and the ignored frame would have been number 2.
    animation->addSpriteFrame(frame("rnu1.png"));
    EXPECT_EQ(animation->getFrames()->count(), 1u);
    EXPECT_EQ(log.countExactly("WKAnimation::addSpriteFrame: ignored a NULL sprite frame, which would have been "
                               "frame 2; the last name the sprite-frame cache held no frame of: \"rnu1.png\""),
              1);
    animation->release();
}

TEST_F(SpriteFrameCache, BadNumbersReadAsZeroOrSkipTheEntry) {
    putPNG("sheet.png");
    // String values are read leniently: "abc" and an empty text give 0, "12px" gives 12, and "7.9"
    // as an original width gives 7. The original height -2147483648 comes back as 2147483648, a
    // magnitude that does not fit a 32-bit int, so it must not be negated as one. "nan" and
    // "1e999", which overflows to infinity, drop their own entry while the others still load.
    const std::string frames =
        dict("words", str("x", "abc") + str("y", "12px") + str("width", "") + str("originalWidth", "7.9") +
                          integer("originalHeight", "-2147483648")) +
        dict("missing", "") + dict("nan", real("x", "nan") + real("width", "1")) +
        dict("infinite", real("offsetY", "1e999")) + dict("hugeInt", integer("originalWidth", "18446744073709551615"));
    put(m_root + "numbers.plist", sheet(frames, 0, "sheet.png"));
    cache()->addSpriteFramesWithFile("numbers.plist");
    expectFrame(frame("words"), {0, 12, 0, 0, false, 0, 0, 7, 2147483648.0f}, "words");
    expectFrame(frame("missing"), {0, 0, 0, 0, false, 0, 0, 0, 0}, "missing keys");
    EXPECT_EQ(frame("nan"), nullptr);
    EXPECT_EQ(frame("infinite"), nullptr);
    // The oversized integer stops at the largest 32-bit int. As a float, 2147483647 rounds to
    // 2147483648, so this comparison cannot tell those two apart.
    expectFrame(frame("hugeInt"), {0, 0, 0, 0, false, 0, 0, 2147483647.0f, 0}, "saturated");

    // A malformed text counts as zero as a whole: "{{1,2},{3}}" does not keep its valid origin
    // 1,2. Format 2 is used because format 1 would ignore "rotated", here given as the string
    // "false". A NaN or infinite part again drops the entire entry.
    const std::string texts = dict("t", str("frame", "{{1,2},{3}}") + str("offset", "garbage") +
                                            str("sourceSize", "{1}") + str("rotated", "false")) +
                              dict("tn", str("sourceSize", "{nan,1}")) + dict("ti", str("offset", "{inf,0}"));
    put(m_root + "texts.plist", sheet(texts, 2, "sheet.png"));
    cache()->addSpriteFramesWithFile("texts.plist");
    expectFrame(frame("t"), {0, 0, 0, 0, false, 0, 0, 0, 0}, "malformed brace texts");
    EXPECT_EQ(frame("tn"), nullptr);
    EXPECT_EQ(frame("ti"), nullptr);
}

TEST_F(SpriteFrameCache, RemovingFramesByFileAndByUse) {
    putPNG("sheet.png");
    put(m_root + "one.plist",
        sheet(dict("a", str("frame", "{{0,0},{1,1}}")) + dict("b", str("frame", "{{1,0},{1,1}}")), 1, "sheet.png"));
    put(m_root + "two.plist", sheet(format3Frame("c", "<string>c_alias</string>"), 3, "sheet.png"));
    cache()->addSpriteFramesWithFile("one.plist");
    cache()->addSpriteFramesWithFile("two.plist");
    // Three frames: a, b and c. The alias c_alias is not counted.
    ASSERT_EQ(cache()->getSpriteFrameCount(), 3u);

    // A frame someone holds outlives its removal.
    WKSpriteFrame* held = frame("a");
    // Has to come before the removal, since the cache's reference may be the only one.
    held->retain();
    cache()->removeSpriteFramesFromFile("one.plist");
    EXPECT_EQ(frame("a"), nullptr);
    EXPECT_EQ(frame("b"), nullptr);
    EXPECT_NE(frame("c"), nullptr);
    EXPECT_EQ(held->retainCount(), 1u);
    EXPECT_FALSE(cache()->isFileLoaded("one.plist"));
    EXPECT_TRUE(cache()->isFileLoaded("two.plist"));

    // Unused frames go; a held one stays; every list may load again.
    cache()->addSpriteFrame(held, "held");
    // Adding the frame raised its count to 2; this pair takes it to 1 and back to 2. The cache's
    // reference and the test's own remain, so the frame counts as used below.
    held->release();
    held->retain();
    // Only the cache refers to "c", so it goes. Because a frame was dropped, the record of loaded
    // lists is cleared too; otherwise two.plist could not bring "c" back.
    cache()->removeUnusedSpriteFrames();
    EXPECT_EQ(frame("held"), held);
    EXPECT_EQ(frame("c"), nullptr);
    EXPECT_EQ(frame("c_alias"), nullptr);
    EXPECT_FALSE(cache()->isFileLoaded("two.plist"));
    cache()->addSpriteFramesWithFile("two.plist");
    EXPECT_EQ(frame("c_alias"), frame("c")) << "the alias stayed and finds the reloaded frame";

    // With nothing unused, the record of loaded lists is kept.
    WKSpriteFrame* c = frame("c");
    ASSERT_NE(c, nullptr);
    // Now "c" and "held" both have a second owner, so this pass finds nothing to remove.
    c->retain();
    cache()->removeUnusedSpriteFrames();
    EXPECT_EQ(frame("c"), c);
    EXPECT_TRUE(cache()->isFileLoaded("two.plist"));
    c->release();

    cache()->removeSpriteFrames();
    EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);
    EXPECT_EQ(frame("c_alias"), nullptr);
    EXPECT_FALSE(cache()->isFileLoaded("two.plist"));
    cache()->removeSpriteFramesFromFile("absent.plist");
    cache()->removeSpriteFramesFromDictionary(nullptr);
    // Emptying the cache gave back its reference to the held frame, leaving the one this test
    // took.
    EXPECT_EQ(held->retainCount(), 1u);
    held->release();
}

TEST_F(SpriteFrameCache, LoadingWithAGivenTexture) {
    putPNG("other.png");
    // No file called not-used.png exists, so frame "g" can load only if the texture passed by the
    // caller takes the place of the one in the metadata.
    put(m_root + "given.plist", sheet(dict("g", str("frame", "{{0,0},{1,1}}")), 1, "not-used.png"));
    cache()->addSpriteFramesWithFileTextureFile("given.plist", "absent.png");
    EXPECT_EQ(frame("g"), nullptr);
    // A failed texture leaves the list unrecorded, which allows the retry with other.png.
    EXPECT_FALSE(cache()->isFileLoaded("given.plist"));

    cache()->addSpriteFramesWithFileTextureFile("given.plist", "other.png");
    ASSERT_NE(frame("g"), nullptr);
    EXPECT_EQ(frame("g")->getTexture(), textureFor(m_root + "other.png"));

    WKDictionary* sheetDict = WKDictionary::create();
    WKDictionary* frames = WKDictionary::create();
    WKDictionary* one = WKDictionary::create();
    one->setObject(WKString::create("{{3,4},{5,6}}"), "frame");
    frames->setObject(one, "mem");
    sheetDict->setObject(frames, "frames");
    WKDictionary* meta = WKDictionary::create();
    // The format is given as a string and still has to be read as 1. Read as format 0, the entry
    // would be searched for single numbers and its "frame" text ignored.
    meta->setObject(WKString::create("1"), "format");
    sheetDict->setObject(meta, "metadata");
    // A null texture is accepted: the frame is made with its geometry and simply has no texture.
    cache()->addSpriteFramesWithDictionary(sheetDict, nullptr);
    expectFrame(frame("mem"), {3, 4, 5, 6, false, 0, 0, 0, 0}, "from memory");
    EXPECT_EQ(frame("mem")->getTexture(), nullptr);
    // Removes the names listed in this dictionary only; "g" came from another sheet and stays.
    cache()->removeSpriteFramesFromDictionary(sheetDict);
    EXPECT_EQ(frame("mem"), nullptr);
    EXPECT_NE(frame("g"), nullptr);

    // addSpriteFrame replaces a frame of the same name.
    WKSpriteFrame* replacement = WKSpriteFrame::createWithTexture(nullptr, WKRect(0, 0, 8, 8));
    cache()->addSpriteFrame(replacement, "g");
    EXPECT_EQ(frame("g"), replacement);
    // A null frame is ignored; it neither removes nor replaces the entry.
    cache()->addSpriteFrame(nullptr, "g");
    EXPECT_EQ(frame("g"), replacement);
}

TEST_F(SpriteFrameCache, PurgeReleasesTheCacheButNotFramesHeldElsewhere) {
    putPNG("sheet.png");
    put(m_root + "p.plist", sheet(dict("p", str("frame", "{{0,0},{1,1}}")), 1, "sheet.png"));
    // This pointer must not be used after the purge below; from there on the test goes through
    // cache() again.
    WKSpriteFrameCache* first = cache();
    first->addSpriteFramesWithFile("p.plist");
    WKSpriteFrame* held = frame("p");
    ASSERT_NE(held, nullptr);
    held->retain();

    WKSpriteFrameCache::purgeSharedSpriteFrameCache();
    WKSpriteFrameCache::purgeSharedSpriteFrameCache();  // twice is harmless
    EXPECT_EQ(held->retainCount(), 1u);
    // The frame keeps its own reference to the texture, so it remains usable without the cache
    // that made it.
    EXPECT_NE(held->getTexture(), nullptr);

    EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);
    EXPECT_EQ(frame("p"), nullptr);
    EXPECT_FALSE(cache()->isFileLoaded("p.plist"));
    // The record of loaded lists went with the old cache, so the same name is read again.
    cache()->addSpriteFramesWithFile("p.plist");
    EXPECT_NE(frame("p"), nullptr);
    // The old frame is still alive here, so the new one cannot have been given the same address
    // and the comparison means something.
    EXPECT_NE(frame("p"), held);
    held->release();
}

}  // namespace
