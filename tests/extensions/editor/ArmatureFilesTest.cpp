/*
 * Runs the armature data manager on whole files: tests write generated exports and sprite sheets
 * under the environment's root, load them by path, and check which records, textures and sprite
 * frames appear and which go again. JSON and binary files are written from one and the same tree,
 * so the decoders can be held to equal results. What a load registers stays until its file is
 * removed, and the exports share the armature name "hero", so loops unload one file before they
 * load the next. A log capture is opened around a load when the test must know what was refused or
 * missed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sprites/WKSpriteFrameCache.h"
#include "extensions/editor/Armature/datas/WKArmatureData.h"
#include "extensions/editor/Armature/datas/WKBoneData.h"
#include "extensions/editor/Armature/datas/WKDisplayData.h"
#include "extensions/editor/Armature/utils/WKDataReaderHelper.h"
#include "tests/extensions/editor/EditorFilesEnv.h"
#include "tests/support/LogCapture.h"
#include "tools/editor-fixtures/ArmatureSample.h"
#include "tools/editor-fixtures/CsbWriter.h"
#include "tools/editor-fixtures/JsonTextWriter.h"
#include "tools/editor-fixtures/SpriteSheetWriter.h"

using namespace wick;
using namespace wick::extension;
using editorfixtures::ArmatureSample;
using editorfixtures::CsbWriter;
using editorfixtures::FixtureValue;
using editorfixtures::JsonTextWriter;
using editorfixtures::SpriteSheetWriter;
using editorfixtures::str;

namespace {

class ArmatureFiles : public EditorFilesEnv {
protected:
    // The version ends up in the record's dataVersion, which lets RegistryEdgeCases tell two
    // otherwise equal exports apart by passing 0.5 for one of them.
    std::string sampleJson(double version = 1.1) { return JsonTextWriter::write(ArmatureSample::exportTree(version)); }

    // Writes a sheet of one 2 by 2 frame as an image and a plist side by side. The stem may hold
    // folders, but the plist is given only the last part as its image name: "exports/good" gives
    // exports/good.png and exports/good.plist, and the plist refers to good.png.
    void putSheet(const std::string& stem, const std::string& frame, uint32_t rgba) {
        const SpriteSheetWriter sheet({{frame, 2, 2, rgba}});
        put(stem + ".png", sheet.png());
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so "evil" is kept whole. In
        // "exports/good" the slash is at 7, so the base starts at 8.
        const std::string base = stem.substr(stem.rfind('/') + 1);
        put(stem + ".plist", sheet.plist(base + ".png"));
    }

    // Asks the shared cache by frame name alone. A frame left over from an earlier load would
    // count as loaded, so callers that repeat a load must unload first.
    static bool frameLoaded(const char* name) {
        return WKSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name) != nullptr;
    }

    // Matches a substring in one line at a time. A hit shows that the text was logged somewhere,
    // not which message held it or how often.
    static bool logMentions(LogCapture& log, const std::string& text) {
        for (const std::string& line : log.lines()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

}  // namespace

TEST_F(ArmatureFiles, AFileIsReadOnceUntilItIsRemoved) {
    put("arm/hero.ExportJson", sampleJson());
    manager()->addArmatureFileInfo("arm/hero.ExportJson");
    ASSERT_NE(manager()->getArmatureData("hero"), nullptr);
    // Loading sprite sheets along with a file is on after a plain add, without any call here
    // asking for it.
    EXPECT_TRUE(manager()->isAutoLoadSpriteFile());

    // Dropping one record does not make the file read again...
    manager()->removeArmatureData("hero");
    manager()->addArmatureFileInfo("arm/hero.ExportJson");
    EXPECT_EQ(manager()->getArmatureData("hero"), nullptr);
    // ...and the file keeps listing the name.
    EXPECT_EQ(manager()->getRelativeData("arm/hero.ExportJson")->armatures, std::vector<std::string>{"hero"});

    // Removing the file does.
    manager()->removeArmatureFileInfo("arm/hero.ExportJson");
    // The test never removes the animation record by name, so it can only have gone with the file.
    EXPECT_EQ(manager()->getAnimationData("hero"), nullptr);
    manager()->addArmatureFileInfo("arm/hero.ExportJson");
    EXPECT_NE(manager()->getArmatureData("hero"), nullptr);
    // Comparing the whole vector also shows that the reload did not leave the name listed twice.
    EXPECT_EQ(manager()->getRelativeData("arm/hero.ExportJson")->armatures, std::vector<std::string>{"hero"});
}

// Decodes one sample under many names. The rows that must fail receive valid JSON as well, so a
// refusal can only come from the path.
TEST_F(ArmatureFiles, TheExtensionChoosesTheDecoder) {
    const std::string json = sampleJson();
    const std::vector<unsigned char> binary = CsbWriter::write(ArmatureSample::exportTree(1.1), true);
    const std::string xml = ArmatureSample::exportXml(2.0).document();
    // The expected particle name is the export's own folder joined with the plist in the tree:
    // fx/gem.plist becomes dir/fx/gem.plist for a file in dir/ and stays as it is for top.json,
    // which has no folder. The refused rows show that the extension is matched with its case, and
    // that the dot in "dir.d/hero" belongs to the folder and does not count as an extension.
    const struct {
        const char* path;
        bool decoded;
        std::string particle;  // the particle display's name, when decoded from JSON or binary
    } cases[] = {
        {"dir/hero.ExportJson", true, "dir/fx/gem.plist"},
        {"dir/sub/hero.json", true, "dir/sub/fx/gem.plist"},
        {"top.json", true, "fx/gem.plist"},
        {"dir/hero.csb", true, "dir/fx/gem.plist"},
        {"dir/hero.xml", true, ""},
        {"dir/hero.EXPORTJSON", false, ""},
        {"dir/hero.Json", false, ""},
        {"dir/hero", false, ""},
        {"dir.d/hero", false, ""},
    };
    for (const auto& c : cases) {
        const std::string path = c.path;
        // The length is tested first because size() - 4 would wrap around for a shorter path, and
        // compare throws when its position lies past the end.
        const bool isXml = path.size() > 4 && path.compare(path.size() - 4, 4, ".xml") == 0;
        const bool isBinary = path.size() > 4 && path.compare(path.size() - 4, 4, ".csb") == 0;
        if (isBinary) {
            put(path, binary);
        } else {
            put(path, isXml ? xml : json);
        }
        LogCapture log;
        manager()->addArmatureFileInfo(c.path);
        // The sample's sprite sheets are not written here: only they may be
        // missed.
        for (const std::string& line : log.lines()) {
            // Refused names go through this loop too, so they must not log a complaint of their
            // own.
            EXPECT_NE(line.find("WKSpriteFrameCache"), std::string::npos) << c.path << ": " << line;
        }
        WKArmatureData* armature = manager()->getArmatureData("hero");
        EXPECT_EQ(armature != nullptr, c.decoded) << c.path;
        if (armature && !isXml) {
            WKBoneData* gem = armature->getBoneData("gem");
            // Has to stop the test, since the next check follows the pointer.
            ASSERT_NE(gem, nullptr) << c.path;
            EXPECT_EQ(static_cast<WKDisplayData*>(gem->displayDataList.objectAtIndex(0))->displayName, c.particle)
                << c.path;
        }
        // Rows that decode register the same name. Without this, a refused row would find the
        // "hero" of the row before it and look decoded.
        manager()->removeArmatureFileInfo(c.path);
    }
}

TEST_F(ArmatureFiles, UnreadableFilesRegisterNothingAndSaySo) {
    // A binary file that is well formed but has an array as its root where an export has an
    // object, so it is the root's kind that gets it refused.
    const std::vector<unsigned char> arrayRoot = CsbWriter::write(FixtureValue::array().add(str("x")), false);
    const std::vector<unsigned char> garbage = {'n', 'o', 't', ' ', 'c', 's', 'b'};
    // The causes differ: no file at all, JSON that stops after a key, a file of no bytes, an XML
    // element that is never closed, and two kinds of unusable binary. The write flag is what tells
    // the missing file from the empty one, as both have no bytes.
    const struct {
        const char* path;
        std::vector<unsigned char> bytes;
        bool write;
    } cases[] = {
        {"missing/hero.ExportJson", {}, false}, {"bad/hero.json", {'{', '"', 'a', '"'}, true},
        {"bad/empty.json", {}, true},           {"bad/hero.xml", {'<', 'a', '>'}, true},
        {"bad/hero.csb", garbage, true},        {"bad/array.csb", arrayRoot, true},
    };
    for (const auto& c : cases) {
        if (c.write) {
            put(c.path, c.bytes);
        }
        LogCapture log;
        manager()->addArmatureFileInfo(c.path);
        EXPECT_TRUE(logMentions(log, c.path)) << c.path;
        // The file keeps an empty entry and stays listed as loaded.
        const WKRelativeData* relative = manager()->getRelativeData(c.path);
        EXPECT_TRUE(relative->armatures.empty() && relative->animations.empty() && relative->textures.empty() &&
                    relative->plistFiles.empty())
            << c.path;
        // The second add must be silent. If a failed file were not remembered as loaded, it would
        // be tried again and its failure logged again.
        LogCapture again;
        manager()->addArmatureFileInfo(c.path);
        EXPECT_TRUE(again.lines().empty()) << c.path;
    }
}

// The sheet named in the export is loaded with it, from a path relative to the export's folder,
// and its frames and textures leave with it.
TEST_F(ArmatureFiles, SpriteSheetsComeAndGoWithTheirFile) {
    put("exports/hero.ExportJson", sampleJson());
    const SpriteSheetWriter sheet = ArmatureSample::sheet();
    put("exports/sheets/hero.png", sheet.png());
    put("exports/sheets/hero.plist", sheet.plist("hero.png"));

    // The second round starts from what the first unload left behind. If that unload had kept the
    // file listed as read, the add would do nothing and the frames would stay missing.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        manager()->addArmatureFileInfo("exports/hero.ExportJson");
        for (const char* frame : {"arm.png", "body.png", "tail.png"}) {
            EXPECT_TRUE(frameLoaded(frame)) << frame;
        }
        // The recorded path already has the export's folder in front of it.
        EXPECT_EQ(manager()->getRelativeData("exports/hero.ExportJson")->plistFiles,
                  std::vector<std::string>{"exports/sheets/hero.plist"});
        manager()->removeArmatureFileInfo("exports/hero.ExportJson");
        for (const char* frame : {"arm.png", "body.png", "tail.png"}) {
            EXPECT_FALSE(frameLoaded(frame)) << frame;
        }
        EXPECT_EQ(manager()->getTextureData("arm"), nullptr);
    }
}

TEST_F(ArmatureFiles, NamesLeavingTheExportFolderAreSkipped) {
    // Sheets that a joined "../" or absolute name would reach. A "../" that
    // stays among the resources is allowed; these leave them.
    putSheet("evil", "evil.png", 0xFF00FFFFu);
    putSheet("exports/good", "good.png", 0x00FF00FFu);
    // Points at the sheet written just above. The file exists, so when its frame stays missing the
    // name was refused and not merely not found.
    const std::string absolute = m_root + "evil.png";
    FixtureValue tree = ArmatureSample::exportTree(1.1);
    // The sample's own list goes first, so that the tree holds one member of this name.
    tree.erase("config_file_path");
    // The third name enters sub, then climbs five levels, which ends four above the export's
    // folder, just like the first; looking only at how a name begins would let it through. The
    // valid name comes last to show that a refused entry is skipped and does not end the list.
    tree.set("config_file_path", FixtureValue::array()
                                     .add(str("../../../../evil.png"))
                                     .add(str(absolute))
                                     .add(str("sub/../../../../../evil.png"))
                                     .add(str("good.png")));
    // A second armature whose only display is a particle with a plist outside the folder, so that
    // particle names are held to the same rule as sheet names.
    FixtureValue gem =
        FixtureValue::object()
            .set("label", str(""))
            .set("version", editorfixtures::num(1.1))
            .set("name", str("gems"))
            .set("bone_data",
                 FixtureValue::array().add(
                     FixtureValue::object()
                         .set("name", str("g"))
                         .set("display_data", FixtureValue::array().add(FixtureValue::object()
                                                                            .set("name", str(""))
                                                                            .set("displayType", editorfixtures::num(2))
                                                                            .set("plist", str("../../../../fx.plist"))))));
    // Keeps the sample's first armature beside the new one, so the checks can show that its
    // neighbour's refused name does not harm it.
    FixtureValue armatures = FixtureValue::array().add(*tree.find("armature_data")->elements().begin()).add(gem);
    // Rebuilt member by member, so armature_data is replaced in its old place and the other
    // members are carried over as they were.
    FixtureValue withGem = FixtureValue::object();
    for (const auto& member : tree.members()) {
        withGem.set(member.first, member.first == "armature_data" ? armatures : member.second);
    }

    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "json");
        const std::string path = binary ? "exports/hero.csb" : "exports/hero.ExportJson";
        if (binary) {
            put(path, CsbWriter::write(withGem, false));
        } else {
            put(path, JsonTextWriter::write(withGem));
        }
        LogCapture log;
        manager()->addArmatureFileInfo(path.c_str());
        // Three sheet names and one particle name. The count is needed because
        // "../../../../evil.png" is also a substring of the name that starts with sub/, so the
        // search below cannot tell those two apart.
        EXPECT_EQ(log.lines().size(), 4u);
        EXPECT_TRUE(logMentions(log, "../../../../evil.png"));
        EXPECT_TRUE(logMentions(log, absolute));
        EXPECT_TRUE(logMentions(log, "../../../../fx.plist"));
        EXPECT_FALSE(frameLoaded("evil.png"));
        EXPECT_TRUE(frameLoaded("good.png"));
        // The rest of the export still loads; the unsafe particle has no file.
        EXPECT_NE(manager()->getArmatureData("hero"), nullptr);
        EXPECT_NE(manager()->getTextureData("arm"), nullptr);
        WKArmatureData* gems = manager()->getArmatureData("gems");
        ASSERT_NE(gems, nullptr);
        auto* particle = static_cast<WKDisplayData*>(gems->getBoneData("g")->displayDataList.objectAtIndex(0));
        EXPECT_EQ(particle->displayType, 2);
        EXPECT_EQ(particle->displayName, "");
        // Without the unload, the binary round would find the frames and records of the JSON round
        // and prove nothing.
        manager()->removeArmatureFileInfo(path.c_str());
    }
}

TEST_F(ArmatureFiles, ANonStringEntryEndsTheSheetList) {
    putSheet("exports/one", "one.png", 0xFF0000FFu);
    putSheet("exports/two", "two.png", 0x0000FFFFu);
    // The tree holds no armature data, so the sheet list is handled without it. Both sheets exist
    // on disk, so a missing two.png means that reading stopped at the number 3.
    const FixtureValue tree = FixtureValue::object().set(
        "config_file_path", FixtureValue::array().add(str("one.png")).add(editorfixtures::num(3)).add(str("two.png")));
    put("exports/list.json", JsonTextWriter::write(tree));
    manager()->addArmatureFileInfo("exports/list.json");
    EXPECT_TRUE(frameLoaded("one.png"));
    EXPECT_FALSE(frameLoaded("two.png"));
}

TEST_F(ArmatureFiles, RegistryEdgeCases) {
    // Unloading a file never loaded changes nothing visible.
    put("a/hero.ExportJson", sampleJson());
    manager()->addArmatureFileInfo("a/hero.ExportJson");
    WKArmatureData* first = manager()->getArmatureData("hero");
    ASSERT_NE(first, nullptr);
    manager()->removeArmatureFileInfo("never/loaded.json");
    // The same pointer, not just some record: the unknown path neither dropped nor replaced it.
    EXPECT_EQ(manager()->getArmatureData("hero"), first);

    // Two files with an armature of one name: the later one is registered,
    // both list the name, and unloading either removes it.
    put("b/hero.ExportJson", sampleJson(0.5));
    manager()->addArmatureFileInfo("b/hero.ExportJson");
    WKArmatureData* second = manager()->getArmatureData("hero");
    ASSERT_NE(second, nullptr);
    // The registry may have let go of the first record by now, so its address is only compared
    // here and not followed.
    EXPECT_NE(second, first);
    EXPECT_FLOAT_EQ(second->dataVersion, 0.5f);
    EXPECT_EQ(manager()->getRelativeData("a/hero.ExportJson")->armatures, std::vector<std::string>{"hero"});
    EXPECT_EQ(manager()->getRelativeData("b/hero.ExportJson")->armatures, std::vector<std::string>{"hero"});
    // Keeps the record alive through the unload below, so that its count can still be read once
    // the registry has dropped it.
    second->retain();
    manager()->removeArmatureFileInfo("a/hero.ExportJson");
    EXPECT_EQ(manager()->getArmatureData("hero"), nullptr);
    // The registry let go of it; only the test's reference is left.
    EXPECT_EQ(second->retainCount(), 1u);
    second->release();
    // This file's armature is already gone, so its unload meets a listed name without a record and
    // must still take its textures away.
    manager()->removeArmatureFileInfo("b/hero.ExportJson");
    EXPECT_EQ(manager()->getTextureData("arm"), nullptr);

    // Records added straight to the registry, without a file.
    WKArmatureData* loose = WKArmatureData::create();
    manager()->addArmatureData("loose", loose);
    EXPECT_EQ(manager()->getArmatureData("loose"), loose);
    // A null name is tolerated, and a null record leaves its name unregistered, as the lookup
    // below shows.
    manager()->addArmatureData(nullptr, loose);
    manager()->addArmatureData("none", nullptr);
    EXPECT_EQ(manager()->getArmatureData("none"), nullptr);
    EXPECT_EQ(manager()->getArmatureData(nullptr), nullptr);
    manager()->removeArmatureData("not there");
    manager()->removeArmatureData("loose");
    EXPECT_EQ(manager()->getArmatureData("loose"), nullptr);
}

// Calls the reader directly, without the manager's add, to show that the reader itself remembers
// which paths it has read.
TEST_F(ArmatureFiles, ForgettingAFileLetsTheReaderReadItAgain) {
    put("r/hero.ExportJson", sampleJson());
    WKDataReaderHelper::addDataFromFile("r/hero.ExportJson");
    ASSERT_NE(manager()->getArmatureData("hero"), nullptr);
    manager()->removeArmatureData("hero");
    WKDataReaderHelper::addDataFromFile("r/hero.ExportJson");
    EXPECT_EQ(manager()->getArmatureData("hero"), nullptr);
    WKDataReaderHelper::removeConfigFile("r/hero.ExportJson");
    // The path is no longer listed at this point; forgetting it twice must do no harm.
    WKDataReaderHelper::removeConfigFile("r/hero.ExportJson");
    WKDataReaderHelper::addDataFromFile("r/hero.ExportJson");
    EXPECT_NE(manager()->getArmatureData("hero"), nullptr);
    EXPECT_EQ(WKDataReaderHelper::sharedDataReaderHelper(), WKDataReaderHelper::sharedDataReaderHelper());
    manager()->removeArmatureFileInfo("r/hero.ExportJson");
}

// The fixture command's sample set loads as the tests' own files do.
TEST_F(ArmatureFiles, TheSampleSetLoads) {
    wick::HostPaths::makeDirectories(m_root + "set/");
    ArmatureSample::writeSet(m_root + "set/");
    for (const char* file : {"set/hero-0.2.ExportJson", "set/hero-0.5.csb", "set/hero-1.1-stored.csb",
                             "set/hero-1.0.xml", "set/hero-2.0.xml"}) {
        // Each file is unloaded before the next one, so both lookups can only be answered by the
        // file just added.
        manager()->addArmatureFileInfo(file);
        EXPECT_NE(manager()->getArmatureData("hero"), nullptr) << file;
        EXPECT_NE(manager()->getTextureData("arm"), nullptr) << file;
        manager()->removeArmatureFileInfo(file);
    }
    manager()->addArmatureFileInfo("set/hero-1.1.csb");
    EXPECT_TRUE(frameLoaded("body.png"));
    // Opened after the good file is in, so the two lines counted come from the malformed file
    // alone.
    LogCapture log;
    manager()->addArmatureFileInfo("set/malformed/000.csb");
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(manager()->getRelativeData("set/malformed/000.csb")->armatures.empty());
}
