/*
 * Checks the asset folder against the tables in assettable, going through the engine's own
 * dictionary, texture and sprite-frame loaders. The tests share the fixture's frames() and
 * textures() caches: a sheet's property list has to be added before its frames can be looked up by
 * name. Property lists are also read back as plain dictionaries, so that what a file declares can
 * be held against the table separately from what the cache ends up with. Two tests look beneath
 * the engine: one scans the pixels of the sheet textures, the other lists the directory itself.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKString.h"
#include "engine/sprites/WKSpriteFrame.h"
#include "engine/textures/WKTexture2D.h"
#include "tests/assets/AssetTable.h"
#include "tests/assets/AssetTestEnv.h"

using namespace wick;

namespace {

// A null dictionary, or a value that is not a WKString, gives an empty string, so a caller
// comparing with an expected text gets an ordinary mismatch instead of a null access.
std::string text(WKDictionary* d, const std::string& key) {
    WKString* s = d ? dynamic_cast<WKString*>(d->objectForKey(key)) : nullptr;
    return s ? s->getCString() : std::string();
}

// The frame names a sheet's property list declares, read as the game reads
// the file.
std::set<std::string> declaredFrames(const std::string& plist) {
    // The set stays empty when the file gives no dictionary or has no "frames" dictionary in it;
    // the null is passed down the chain and ends the loop through its "keys &&" condition.
    std::set<std::string> names;
    WKDictionary* root = WKDictionary::createWithContentsOfFile(plist.c_str());
    WKDictionary* framesDict = root ? dynamic_cast<WKDictionary*>(root->objectForKey("frames")) : nullptr;
    WKArray* keys = framesDict ? framesDict->allKeys() : nullptr;
    for (unsigned int i = 0; keys && i < keys->count(); ++i) {
        // The cast is unchecked and relies on the keys of a property list's dictionary being
        // strings.
        names.insert(static_cast<WKString*>(keys->objectAtIndex(i))->getCString());
    }
    return names;
}

// The result points into the caller's vector, so that vector must outlive it and stay unchanged;
// the tests keep a local one for this. Null means no sheet has that property list.
const assettable::Sheet* sheetNamed(const std::vector<assettable::Sheet>& sheets, const std::string& plist) {
    for (const auto& s : sheets) {
        if (s.plist == plist) {
            return &s;
        }
    }
    return nullptr;
}

// The size before trimming, with the picture upright; getRectInPixels() gives the part that was
// kept.
WKSize sourceSize(WKSpriteFrame* f) { return f->getOriginalSizeInPixels(); }

}  // namespace

class AssetInventory : public AssetTest {};

// Each sheet, loaded the way the game loads it, adds exactly the frames the
// game names, every one on the texture the sheet names.
TEST_F(AssetInventory, SheetsAddExactlyTheirFramesOnTheirTexture) {
    for (const assettable::Sheet& sheet : assettable::sheets()) {
        SCOPED_TRACE(sheet.plist);
        // Starts each sheet from purged caches, so that a frame found below cannot be left over
        // from a sheet added earlier in the loop.
        purgeCaches();
        const std::set<std::string> expected(sheet.frames.begin(), sheet.frames.end());
        // A set drops duplicates, so equal sizes mean the table lists no name twice; the set
        // comparison that follows could not show that.
        ASSERT_EQ(expected.size(), sheet.frames.size());
        EXPECT_EQ(declaredFrames(sheet.plist), expected);
        WKDictionary* root = WKDictionary::createWithContentsOfFile(sheet.plist.c_str());
        ASSERT_NE(root, nullptr);
        WKDictionary* meta = dynamic_cast<WKDictionary*>(root->objectForKey("metadata"));
        EXPECT_EQ(text(meta, "format"), "2");
        EXPECT_EQ(text(meta, "textureFileName"), sheet.texture);

        frames()->addSpriteFramesWithFile(sheet.plist.c_str());
        WKTexture2D* texture = textures()->addImage(sheet.texture.c_str());
        ASSERT_NE(texture, nullptr);
        EXPECT_LE(texture->getPixelsWide(), 2048u);
        EXPECT_LE(texture->getPixelsHigh(), 2048u);
        for (const std::string& name : sheet.frames) {
            WKSpriteFrame* f = frames()->spriteFrameByName(name.c_str());
            ASSERT_NE(f, nullptr) << name;
            // Compared by pointer, which relies on the texture cache handing out one object for
            // one file.
            EXPECT_EQ(f->getTexture(), texture) << name;
            const WKRect r = f->getRectInPixels();
            // The rectangle keeps the upright width and height even when the frame is stored
            // turned, so the area it covers on the sheet has them swapped: a rotated 30 by 50
            // rectangle takes 50 pixels across and 30 down. The bounds checks need the swapped
            // pair, the comparison with the source size the upright one.
            const float w = f->isRotated() ? r.size.height : r.size.width;
            const float h = f->isRotated() ? r.size.width : r.size.height;
            EXPECT_LE(r.origin.x + w, texture->getPixelsWide()) << name;
            EXPECT_LE(r.origin.y + h, texture->getPixelsHigh()) << name;
            EXPECT_LE(r.size.width, sourceSize(f).width) << name;
            EXPECT_LE(r.size.height, sourceSize(f).height) << name;
        }
    }
}

TEST_F(AssetInventory, NoFrameNameIsInTwoSheets) {
    std::map<std::string, std::string> owner;
    for (const assettable::Sheet& sheet : assettable::sheets()) {
        for (const std::string& name : declaredFrames(sheet.plist)) {
            // emplace leaves an existing entry alone and returns it, so on a clash inserted.first
            // still holds the earlier sheet and the message can name both.
            auto inserted = owner.emplace(name, sheet.plist);
            EXPECT_TRUE(inserted.second) << name << " is in " << inserted.first->second << " and " << sheet.plist;
        }
    }
}

TEST_F(AssetInventory, ImageFilesLoadWithTheSizesTheScreensNeed) {
    for (const assettable::Image& image : assettable::images()) {
        SCOPED_TRACE(image.name);
        WKTexture2D* t = textures()->addImage(image.name.c_str());
        ASSERT_NE(t, nullptr);
        // Zero means no demand: without w the exact size is not checked, h included, and maxW and
        // maxH each drop out on their own.
        if (image.w > 0) {
            EXPECT_EQ(t->getPixelsWide(), static_cast<unsigned>(image.w));
            EXPECT_EQ(t->getPixelsHigh(), static_cast<unsigned>(image.h));
        }
        if (image.maxW > 0) {
            EXPECT_LE(t->getPixelsWide(), static_cast<unsigned>(image.maxW));
        }
        if (image.maxH > 0) {
            EXPECT_LE(t->getPixelsHigh(), static_cast<unsigned>(image.maxH));
        }
    }
}

// Names the game registers from whole image files are no sheet's frames
// (a sheet would win the name), and the images hold the rectangle cut.
TEST_F(AssetInventory, WholeImageFramesFitTheirImages) {
    std::set<std::string> sheetFrames;
    for (const assettable::Sheet& sheet : assettable::sheets()) {
        for (const std::string& name : declaredFrames(sheet.plist)) {
            sheetFrames.insert(name);
        }
    }
    for (const assettable::WholeImageFrame& f : assettable::wholeImageFrames()) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(sheetFrames.count(f.name), 0u);
        WKTexture2D* t = textures()->addImage(f.name.c_str());
        ASSERT_NE(t, nullptr);
        EXPECT_GE(t->getPixelsWide(), static_cast<unsigned>(f.w));
        EXPECT_GE(t->getPixelsHigh(), static_cast<unsigned>(f.h));
    }
}

// Original sizes that make the run's fixed offsets meet, one size per actor
// so its box does not change while it animates, and the worm on the
// bubble's size.
TEST_F(AssetInventory, FrameSizesFitTheLayouts) {
    const std::vector<assettable::Sheet> sheets = assettable::sheets();
    // The lookups below go by name alone, so these sheets are added together before the first of
    // them.
    for (const char* plist : {"PlatformsNew.plist", "AirElementNew.plist", "NewBg.plist", "Hobbit.plist",
                              "EnemyObjects.plist", "Orc.plist"}) {
        frames()->addSpriteFramesWithFile(plist);
    }
    const struct {
        const char* name;
        float w, h;
    } fixed[] = {{"Ground.png", 256, 60},   {"UpGround.png", 256, 120},      {"DownGround.png", 256, 120},
                 {"CentrGround.png", 256, 64}, {"LeftTopEndPlatform.png", 40, 60}, {"LeftMiddleEndPlatform.png", 40, 60},
                 {"LeftBottomEndPlatform.png", 40, 60}, {"RightTopEndPlatform.png", 40, 60},
                 {"RightMiffleEndPlatform.png", 40, 60}, {"RightBottomEndPlatform.png", 40, 60},
                 {"2.png", 200, 70},    {"4.png", 200, 130},             {"5.png", 200, 130},
                 {"7.png", 200, 114},   {"6.png", 200, 114},             {"1.png", 40, 70},
                 {"9.png", 40, 70},     {"8.png", 40, 70},               {"3.png", 40, 64}};
    for (const auto& f : fixed) {
        WKSpriteFrame* frame = frames()->spriteFrameByName(f.name);
        ASSERT_NE(frame, nullptr) << f.name;
        // Exact comparison of floats is fine here, since whole pixel sizes of this magnitude are
        // represented exactly.
        EXPECT_EQ(sourceSize(frame).width, f.w) << f.name;
        EXPECT_EQ(sourceSize(frame).height, f.h) << f.name;
    }
    for (const std::string& name : sheetNamed(sheets, "Hobbit.plist")->frames) {
        WKSpriteFrame* frame = frames()->spriteFrameByName(name.c_str());
        ASSERT_NE(frame, nullptr) << name;
        EXPECT_EQ(sourceSize(frame).width, 96) << name;
        EXPECT_EQ(sourceSize(frame).height, 112) << name;
    }
    // Each inner list is one group that must share a single size, set by frame 1 of its first
    // prefix. Worm and bubble prefixes stand in one list, which is what ties the two actors to the
    // same size.
    const std::vector<std::vector<std::string>> actors = {
        {"MayBug_Move", "MayBug_Die"}, {"Worm_Move", "Worm_Die", "Bubble_move", "Bubble_Die"}, {"Orc_move_right", "Orc_die"}};
    for (const auto& prefixes : actors) {
        const WKSize first = sourceSize(frames()->spriteFrameByName(assettable::numbered(prefixes[0], 1).c_str()));
        for (const assettable::Animation& a : assettable::animations()) {
            // The table is walked once per group, and rows whose prefix belongs to another group
            // are passed over.
            if (std::find(prefixes.begin(), prefixes.end(), a.prefix) == prefixes.end()) {
                continue;
            }
            for (int n = 1; n <= a.frames; ++n) {
                WKSpriteFrame* frame = frames()->spriteFrameByName(assettable::numbered(a.prefix, n).c_str());
                ASSERT_NE(frame, nullptr);
                EXPECT_TRUE(sourceSize(frame).equals(first)) << a.prefix << " " << n;
            }
        }
    }
    for (const char* rock : {"Ocstacle1.png", "Ocstacle2.png", "Ocstacle3.png"}) {
        const WKSize s = sourceSize(frames()->spriteFrameByName(rock));
        // A rock must be wider than half its height: one 100 pixels tall needs a width above 50.
        EXPECT_GT(s.width, s.height / 2) << rock;
    }
}

// Frames are packed for real: turned frames in a plain-sprite sheet and in a
// batch-drawn one, and characters, gems and effects cut to their pictures
// (every trimmed frame has paint within a pixel of each of its edges).
TEST_F(AssetInventory, SheetsHoldRotatedAndTrimmedFrames) {
    const std::vector<assettable::Sheet> sheets = assettable::sheets();
    std::map<std::string, int> rotated;
    for (const assettable::Sheet& sheet : sheets) {
        frames()->addSpriteFramesWithFile(sheet.plist.c_str());
        for (const std::string& name : sheet.frames) {
            // operator[] starts a sheet's count at 0, so a sheet without turned frames still gets
            // an entry.
            rotated[sheet.plist] += frames()->spriteFrameByName(name.c_str())->isRotated() ? 1 : 0;
        }
    }
    EXPECT_GT(rotated["Hobbit.plist"], 0);
    // The two platform sheets are counted together, so one turned frame in either is enough.
    EXPECT_GT(rotated["PlatformsNew.plist"] + rotated["AirElementNew.plist"], 0);

    for (const char* plist : {"Hobbit.plist", "EnemyObjects.plist", "Orc.plist", "Jewels.plist", "StarsEffect.plist"}) {
        const assettable::Sheet* sheet = sheetNamed(sheets, plist);
        const assettest::Picture texture = assettest::readPng(path(sheet->texture));
        // Stops before the scan below asks for pixels of a picture that has none.
        ASSERT_GT(texture.w, 0) << sheet->texture;
        int trimmed = 0;
        for (const std::string& name : sheet->frames) {
            WKSpriteFrame* f = frames()->spriteFrameByName(name.c_str());
            const WKRect r = f->getRectInPixels();
            const int x0 = static_cast<int>(r.origin.x), y0 = static_cast<int>(r.origin.y);
            // The scan runs over the area as it lies on the sheet, without turning it back; all
            // four edges get the same test, so the orientation does not matter.
            const int w = static_cast<int>(f->isRotated() ? r.size.height : r.size.width);
            const int h = static_cast<int>(f->isRotated() ? r.size.width : r.size.height);
            // The bounds start inside out, so the first painted pixel sets all four, and right
            // stays at -1 when there is none.
            int left = w, right = -1, top = h, bottom = -1;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // Index 3 is alpha; even the faintest nonzero value counts as paint.
                    if (texture.at(x0 + x, y0 + y)[3] != 0) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            }
            const bool faded = right < 0;  // the very last frame of a fade may be empty
            if (!faded) {
                // With w at 40 the columns run from 0 to 39, so left may be 0 or 1 and right 38 or
                // 39.
                EXPECT_LE(left, 1) << name;
                EXPECT_LE(top, 1) << name;
                EXPECT_GE(right, w - 2) << name;
                EXPECT_GE(bottom, h - 2) << name;
            }
            // Upright sizes on both sides; losing a pixel in one direction is enough to count as
            // trimmed.
            if (r.size.width < sourceSize(f).width || r.size.height < sourceSize(f).height) {
                ++trimmed;
            }
        }
        EXPECT_GT(trimmed, 0) << plist;
    }
}

// Every name the animation table makes (with its repeat rule) is a frame of
// its actor's sheet; the hero has all six animations, every enemy walks and
// dies, and the hero's death runs 37 frames.
TEST_F(AssetInventory, AnimationTableNamesResolve) {
    WKDictionary* table = WKDictionary::createWithContentsOfFile("animations.plist");
    ASSERT_NE(table, nullptr);
    for (const assettable::Animation& a : assettable::animations()) {
        SCOPED_TRACE(a.actor + " " + a.name);
        WKDictionary* actor = dynamic_cast<WKDictionary*>(table->objectForKey(a.actor));
        ASSERT_NE(actor, nullptr);
        WKDictionary* anim = dynamic_cast<WKDictionary*>(actor->objectForKey(a.name));
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(text(anim, "filePrefix"), a.prefix);
        // The table's numbers are read as strings and converted by WKString.
        const int start = WKString(text(anim, "startFrame").c_str()).intValue();
        const int count = WKString(text(anim, "numFrames").c_str()).intValue();
        const int repeat = WKString(text(anim, "repeat").c_str()).intValue();
        const float fps = WKString(text(anim, "fps").c_str()).floatValue();
        EXPECT_EQ(start, 1);
        EXPECT_EQ(count, a.frames);
        EXPECT_EQ(repeat, a.repeat);
        EXPECT_GT(fps, 0.0f);
        // Must come before the lookups below, which find only frames already in the cache.
        frames()->addSpriteFramesWithFile(a.sheet.c_str());
        const std::vector<std::string> played = assettable::playedFrames(a.prefix, start, count, repeat);
        for (const std::string& name : played) {
            EXPECT_NE(frames()->spriteFrameByName(name.c_str()), nullptr) << name;
        }
        if (a.name == "Dying" && a.actor == "Hobbit") {
            EXPECT_EQ(played.size(), 37u);
        }
        if (a.name == "Firing") {
            // Frames played divided by frames per second gives seconds: 6 frames at 12 fps last
            // exactly 0.5 and still pass.
            EXPECT_LE(played.size() / fps, 0.5f) << "the world stands still while he fires";
        }
    }
    WKDictionary* hero = dynamic_cast<WKDictionary*>(table->objectForKey("Hobbit"));
    ASSERT_NE(hero, nullptr);
    // An exact count, so an extra animation fails here just as a missing one does.
    EXPECT_EQ(hero->count(), 6u);
    for (const char* enemy : {"Bug", "Worm", "Bubble", "Orc"}) {
        WKDictionary* d = dynamic_cast<WKDictionary*>(table->objectForKey(enemy));
        ASSERT_NE(d, nullptr) << enemy;
        EXPECT_EQ(d->count(), 2u) << enemy;
    }
}

// The folder holds the inventory, nothing missing and nothing unknown:
// sheet textures, font pages and the hand-written files included.
TEST_F(AssetInventory, FolderHoldsExactlyTheInventory) {
    std::set<std::string> expected;
    for (const assettable::Sheet& s : assettable::sheets()) {
        expected.insert(s.plist);
        expected.insert(s.texture);
    }
    for (const assettable::Image& i : assettable::images()) {
        expected.insert(i.name);
    }
    for (const std::string& f : assettable::otherFiles()) {
        expected.insert(f);
    }
    const std::string statics = TUMBLEWICK_STATIC_FILES;
    // Splits the list at semicolons. For "a.plist;b.fnt" the first round takes 0 to 7 and moves to
    // 8; the second finds no separator, takes the rest up to 13 and moves to 14, which ends the
    // loop. A trailing semicolon adds no empty name.
    for (size_t from = 0; from < statics.size();) {
        size_t to = statics.find(';', from);
        to = to == std::string::npos ? statics.size() : to;
        expected.insert(statics.substr(from, to - from));
        from = to + 1;
    }
    std::set<std::string> found;
    DIR* dir = opendir(m_root.c_str());
    ASSERT_NE(dir, nullptr) << m_root;
    while (dirent* e = readdir(dir)) {
        // Copied at once, because the next readdir may overwrite the entry. The entry's type is
        // not looked at, so a subfolder counts as a name too.
        const std::string name = e->d_name;
        if (name != "." && name != "..") {
            found.insert(name);
        }
    }
    closedir(dir);
    // Two passes instead of one set comparison, so that each missing or unknown file is reported
    // by name.
    for (const std::string& name : expected) {
        EXPECT_EQ(found.count(name), 1u) << "missing: " << name;
    }
    for (const std::string& name : found) {
        EXPECT_EQ(expected.count(name), 1u) << "not in the inventory: " << name;
    }
}
