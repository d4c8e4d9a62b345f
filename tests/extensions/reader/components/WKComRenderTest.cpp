/*
 * Checks how the render component turns an entry into a node: class name, resource type and file
 * together yield a sprite, tile map, particle system or armature, or the read fails and leaves no
 * node. A table covers the combinations, and later tests look at names, selected movements, log
 * lines for refused files, and the pixels drawn once the component is attached to a node. Most
 * work goes through a helper that reads an entry in its JSON or binary form and another that puts
 * the component on a node of the running scene. Loaded data stays in shared caches, so loops that
 * load the same files again purge it between rounds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/nodes/WKComponentContainer.h"
#include "engine/nodes/WKNode.h"
#include "engine/particles/WKParticleSystemQuad.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "engine/tilemaps/WKTMXTiledMap.h"
#include "extensions/editor/Armature/WKArmature.h"
#include "extensions/editor/Armature/animation/WKArmatureAnimation.h"
#include "extensions/reader/components/WKComRender.h"
#include "extensions/reader/factory/ObjectFactory.h"
#include "tests/support/LogCapture.h"
#include "tests/extensions/reader/components/ComponentTestEnv.h"
#include "tools/editor-fixtures/SpriteSheetWriter.h"

using namespace wick;
using namespace wick::extension;
using comptest::EntryForms;
using editorfixtures::ComponentEntries;
using editorfixtures::ComponentResources;
using editorfixtures::FixtureValue;

namespace {

// Takes the plist after the resource type, while the file data call wants it before. The selected
// text names the movement an armature is to play.
FixtureValue renderEntry(const std::string& className, const std::string& path, int resourceType,
                         const std::string& plist = "", const std::string& selected = "",
                         const std::string& name = "") {
    return ComponentEntries::entry(ComponentEntries::kRender, className, name,
                                   ComponentEntries::fileData(path, plist, resourceType), 0, selected);
}

// Adds two short cuts to the shared component environment, one for reading an entry and one for
// attaching the result.
class RenderComponent : public ComponentTestEnv {
protected:
    // A fresh component read from the entry in the form; null when the read
    // failed.
    WKComRender* read(EntryForms& forms, const std::string& form) {
        WKComRender* component = WKComRender::create();
        return component->serialize(forms.form(form)) ? component : nullptr;
    }

    // A node of the scene at the position, with the component attached.
    WKNode* owner(WKComponent* component, const WKPoint& position) {
        WKNode* node = WKNode::create();
        node->setPosition(position);
        scene->addChild(node);
        // An EXPECT and not an ASSERT, because gtest's ASSERT macros return without a value and
        // cannot stand in a function that returns one.
        EXPECT_TRUE(node->addComponent(component));
        return node;
    }
};

// What a case should yield; kNothing means that the read returns false and the component has no
// node.
enum Built { kNothing, kSprite, kTileMap, kParticles, kArmature };

struct BuildCase {
    const char* what;
    FixtureValue entry;
    Built built;
};

// With resource type 0 the path is the file to load. With type 1 the plist is a sprite sheet and
// the path is the name of a frame in it, so "dot.png" with "comp/sheet.plist" asks for the frame
// dot.png.
std::vector<BuildCase> buildCases() {
    // Many failing rows name a file that other rows load with success, such as comp/sprite.png
    // under the class "wksprite". There the class, the type or the pairing must be what fails, not
    // a missing file.
    return {
        {"sprite from a png", renderEntry("WKSprite", "comp/sprite.png", 0), kSprite},
        {"png written in capitals", renderEntry("WKSprite", "comp/SHOUT.PNG", 0), kNothing},
        {"tile map", renderEntry("WKTMXTiledMap", "comp/map.tmx", 0), kTileMap},
        {"particle system", renderEntry("WKParticleSystemQuad", "comp/fire.plist", 0), kParticles},
        {"sprite from a sheet frame", renderEntry("WKSprite", "dot.png", 1, "comp/sheet.plist"), kSprite},
        {"JSON armature", renderEntry("WKArmature", "pose.ExportJson", 0), kArmature},
        {"binary armature", renderEntry("WKArmature", "pose.csb", 0), kArmature},
        {"armature export of another kind", renderEntry("WKArmature", "comp/sprite.png", 0), kNothing},
        {"class names are case-sensitive", renderEntry("wksprite", "comp/sprite.png", 0), kNothing},
        {"tile map class with a png", renderEntry("WKTMXTiledMap", "comp/sprite.png", 0), kNothing},
        {"particle class with a tmx", renderEntry("WKParticleSystemQuad", "comp/map.tmx", 0), kNothing},
        {"unknown class", renderEntry("WKLabel", "comp/sprite.png", 0), kNothing},
        {"no resource type", renderEntry("WKSprite", "comp/sprite.png", ComponentEntries::kNoType), kNothing},
        {"resource type 2", renderEntry("WKSprite", "comp/sprite.png", 2), kNothing},
        {"type 1 for a tile map", renderEntry("WKTMXTiledMap", "comp/map.tmx", 1, "comp/sheet.plist"), kNothing},
        {"type 1 without a plist", renderEntry("WKSprite", "dot.png", 1, "comp/map.tmx"), kNothing},
        {"type 1 frame not in the sheet", renderEntry("WKSprite", "none.png", 1, "comp/sheet.plist"), kNothing},
        {"missing file", renderEntry("WKSprite", "comp/none.png", 0), kNothing},
        {"no path and no plist", renderEntry("WKSprite", "", 0), kNothing},
        {"path escaping the root", renderEntry("WKSprite", "../../../../comp/sprite.png", 0), kNothing},
        {"plist escaping the root", renderEntry("WKSprite", "dot.png", 1, "../../../../comp/sheet.plist"), kNothing},
        {"absolute path", renderEntry("WKSprite", "/etc/hostname.png", 0), kNothing},
    };
}

}  // namespace

TEST_F(RenderComponent, EachEntryBuildsItsNodeInBothForms) {
    for (const BuildCase& c : buildCases()) {
        EntryForms forms(c.entry);
        ASSERT_TRUE(forms.ready()) << c.what;
        for (const char* form : comptest::kForms) {
            // Made here and not through read(), which hides a failed component behind null, since
            // the node has to be checked after a failure too.
            WKComRender* component = WKComRender::create();
            const bool read = component->serialize(forms.form(form));
            WKNode* node = component->getNode();
            EXPECT_EQ(read, c.built != kNothing) << c.what << " (" << form << ")";
            // The node must be there exactly when the read succeeded, so a failed read may not
            // leave a half-built one.
            EXPECT_EQ(node != nullptr, read) << c.what << " (" << form << ")";
            // A cast of a null node gives null, so a failed build is reported as a failed
            // expectation and does not crash the loop.
            switch (c.built) {
                case kSprite: EXPECT_NE(dynamic_cast<WKSprite*>(node), nullptr) << c.what; break;
                case kTileMap: EXPECT_NE(dynamic_cast<WKTMXTiledMap*>(node), nullptr) << c.what; break;
                case kParticles: EXPECT_NE(dynamic_cast<WKParticleSystemQuad*>(node), nullptr) << c.what; break;
                case kArmature: EXPECT_NE(dynamic_cast<WKArmature*>(node), nullptr) << c.what; break;
                case kNothing: break;
            }
            // Makes the second form load its files itself instead of finding what the first one
            // left in the caches.
            purgeData();
        }
    }
}

TEST_F(RenderComponent, BuiltNodesCarryWhatTheirFilesSay) {
    EntryForms sheet(renderEntry("WKSprite", "dot.png", 1, "comp/sheet.plist"));
    // This local hides the fixture's frame() for the rest of the test, so no frame can be run here
    // by that name.
    WKComRender* frame = read(sheet, "binary");
    ASSERT_NE(frame, nullptr);
    // The sheet's frames stay in the shared cache after the read, which gives the test the very
    // frame the sprite should be showing.
    WKSpriteFrame* dot = WKSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("dot.png");
    ASSERT_NE(dot, nullptr);
    EXPECT_TRUE(static_cast<WKSprite*>(frame->getNode())->isFrameDisplayed(dot));

    EntryForms map(renderEntry("WKTMXTiledMap", "comp/map.tmx", 0));
    WKComRender* tiles = read(map, "json");
    ASSERT_NE(tiles, nullptr);
    // The size is counted in tiles, 3 across and 2 up, not in points.
    EXPECT_TRUE(static_cast<WKTMXTiledMap*>(tiles->getNode())->getMapSize().equals(WKSize(3, 2)));

    for (const char* form : comptest::kForms) {
        EntryForms fire(renderEntry("WKParticleSystemQuad", "comp/fire.plist", 0));
        WKComRender* particles = read(fire, form);
        ASSERT_NE(particles, nullptr);
        // The position is relative to the owner, so zero puts the emitter at the owner's own place
        // once it is attached.
        EXPECT_TRUE(particles->getNode()->getPosition().equals(WKPoint(0, 0))) << form;
    }
}

TEST_F(RenderComponent, NameIsTheEntrysOrElseTheClassName) {
    for (const char* form : comptest::kForms) {
        EntryForms named(renderEntry("WKSprite", "comp/sprite.png", 0, "", "", "hero"));
        EntryForms unnamed(renderEntry("WKSprite", "comp/sprite.png", 0));
        EXPECT_STREQ(read(named, form)->getName(), "hero") << form;
        // Falls back to the entry's class name, the kind of node that was built, and not to the
        // component's own default name checked at the end.
        EXPECT_STREQ(read(unnamed, form)->getName(), "WKSprite") << form;
        // The name is set even when the build then fails.
        EntryForms failing(renderEntry("WKSprite", "comp/none.png", 0, "", "", "ghost"));
        // Kept in a variable because the name has to be read from a component whose read failed,
        // for which read() would return null.
        WKComRender* component = WKComRender::create();
        EXPECT_FALSE(component->serialize(failing.form(form)));
        EXPECT_STREQ(component->getName(), "ghost") << form;
    }
    EXPECT_STREQ(WKComRender::create()->getName(), "WKComRender");
}

TEST_F(RenderComponent, SelectedMovementPlaysAtOnceAndOnlyWhenNamed) {
    for (const char* file : {"pose.ExportJson", "pose.csb"}) {
        for (const char* form : comptest::kForms) {
            // Names a movement in the entry; nothing in the test starts it, so a playing animation
            // comes from the read itself.
            EntryForms playing(renderEntry("WKArmature", file, 0, "", "wave"));
            WKComRender* component = read(playing, form);
            ASSERT_NE(component, nullptr) << file << " " << form;
            WKArmatureAnimation* animation = static_cast<WKArmature*>(component->getNode())->getAnimation();
            EXPECT_EQ(animation->getCurrentMovementID(), "wave") << file << " " << form;
            EXPECT_TRUE(animation->isPlaying()) << file << " " << form;

            // The same file without a selected movement: the armature is still built, but no
            // movement has been started and the id stays empty.
            EntryForms still(renderEntry("WKArmature", file, 0));
            WKComRender* unplayed = read(still, form);
            ASSERT_NE(unplayed, nullptr);
            EXPECT_EQ(static_cast<WKArmature*>(unplayed->getNode())->getAnimation()->getCurrentMovementID(), "")
                << file << " " << form;
            // The next round may read the same armature file through the other entry form, and
            // must not find it already loaded.
            purgeData();
        }
    }
}

// Exports whose first armature has no usable name build nothing, and never
// make the empty armature an unnamed create would register.
TEST_F(RenderComponent, ArmatureExportWithoutAUsableNameFails) {
    // Each value is well formed, so it can be written as JSON and as binary, and the failure comes
    // from the name that is absent, empty or of the wrong type, not from broken syntax.
    const std::vector<std::pair<const char*, FixtureValue>> exports = {
        {"no armature_data", FixtureValue::object()},
        {"empty armature_data", FixtureValue::object().set("armature_data", FixtureValue::array())},
        {"element without name",
         FixtureValue::object().set("armature_data", FixtureValue::array().add(FixtureValue::object()))},
        {"name not a string",
         FixtureValue::object().set("armature_data",
                                    FixtureValue::array().add(FixtureValue::object().set("name", editorfixtures::num(5))))},
        {"empty name",
         FixtureValue::object().set("armature_data",
                                    FixtureValue::array().add(FixtureValue::object().set("name", editorfixtures::str(""))))},
        {"armature_data not an array", FixtureValue::object().set("armature_data", editorfixtures::str("hero"))},
    };
    for (const auto& e : exports) {
        put(std::string("bad/") + "a.json", editorfixtures::JsonTextWriter::write(e.second));
        put(std::string("bad/") + "a.csb", editorfixtures::CsbWriter::write(e.second, false));
        for (const char* file : {"bad/a.json", "bad/a.csb"}) {
            for (const char* form : comptest::kForms) {
                // Also names a movement, so a read that went on without an armature name would
                // have something to play.
                EntryForms forms(renderEntry("WKArmature", file, 0, "", "wave"));
                EXPECT_EQ(read(forms, form), nullptr) << e.first << " " << file << " " << form;
                // An empty armature would be registered under this name, so finding nothing there
                // shows that creation was not even begun.
                EXPECT_EQ(manager()->getArmatureData("new_armature"), nullptr) << e.first << " " << file;
            }
            // The next export is written over the same two files, so whatever was loaded under
            // their names is dropped first.
            purgeData();
        }
    }
}

TEST_F(RenderComponent, UnreadableJsonArmatureExportIsLogged) {
    // Cut off after the name, with the braces and the bracket still open; the second file has no
    // content at all.
    put("bad/broken.ExportJson", std::string("{\"armature_data\": [{\"name\": \"pose\""));
    put("bad/empty.json", std::string());
    for (const char* file : {"bad/broken.ExportJson", "bad/empty.json"}) {
        EntryForms forms(renderEntry("WKArmature", file, 0));
        // Starts capturing after the entry is prepared and anew for each file, so the lines seen
        // are those of this one read.
        LogCapture log;
        EXPECT_EQ(read(forms, "json"), nullptr) << file;
        // Stops unless there is exactly one line, which also keeps the index below in range.
        ASSERT_EQ(log.lines().size(), 1u) << file;
        EXPECT_EQ(log.lines()[0], "Wick: \"" + m_root + file + "\": cannot be read as JSON") << file;
    }
}

// Names that leave the resource root, or are absolute, fail with a log line
// and reach no file, even one that exists there.
TEST_F(RenderComponent, EscapingAndAbsoluteNamesFailWithALogLine) {
    const std::string outside = m_dir.path() + "outside.png";
    // A real image of 16 x 16 pixels at 4 bytes each, placed beside the resource root. Two of the
    // entries below name it, one by a relative and one by an absolute path, so they would load if
    // such names were let through.
    put("../outside.png", editorfixtures::encodePng(std::vector<unsigned char>(16 * 16 * 4, 0xFF), 16, 16));
    // The last entry gives the absolute path of a sheet that lies inside the root: it is refused
    // as well, because the form of the name counts and not where it leads.
    const std::vector<FixtureValue> entries = {
        renderEntry("WKSprite", "../../../../tmp/x.png", 0),
        renderEntry("WKSprite", "../outside.png", 0),
        renderEntry("WKSprite", outside, 0),
        renderEntry("WKTMXTiledMap", "comp/../../../../../map.tmx", 0),
        renderEntry("WKArmature", "/etc/pose.ExportJson", 0),
        renderEntry("WKSprite", "dot.png", 1, "../../../../comp/sheet.plist"),
        renderEntry("WKSprite", "dot.png", 1, m_root + "comp/sheet.plist"),
    };
    for (const FixtureValue& entry : entries) {
        EntryForms forms(entry);
        for (const char* form : comptest::kForms) {
            LogCapture log;
            WKComRender* component = WKComRender::create();
            EXPECT_FALSE(component->serialize(forms.form(form)));
            EXPECT_EQ(component->getNode(), nullptr);
            // Asks for at least one line, leaving open how many the different loading paths write.
            EXPECT_GE(log.lines().size(), 1u) << editorfixtures::JsonTextWriter::write(entry) << " " << form;
        }
    }
}

TEST_F(RenderComponent, NoReaderDataOrNoEntryFails) {
    WKComRender* component = WKComRender::create();
    // Null data and data without an entry are separate cases, and both must return false without a
    // crash.
    EXPECT_FALSE(component->serialize(nullptr));
    ComponentSerializeData empty;
    EXPECT_FALSE(component->serialize(&empty));
    EXPECT_EQ(component->getNode(), nullptr);
    // Enter and exit without a render node change nothing.
    WKNode* node = owner(component, WKPoint(10, 10));
    EXPECT_EQ(node->getChildrenCount(), 0u);
    // Removal has no render node to take out of the owner, and must still succeed.
    EXPECT_TRUE(node->removeComponentObject(component));
}

TEST_F(RenderComponent, MadeByTheObjectFactory) {
    WKObject* made = ObjectFactory::getInstance()->createObject("WKComRender");
    ASSERT_NE(dynamic_cast<WKComRender*>(made), nullptr);
    // Two calls give two objects, so components made by name do not share state.
    EXPECT_NE(made, ObjectFactory::getInstance()->createObject("WKComRender"));
}

// The sprite shows at its owner's position while the component is attached
// and goes with it.
TEST_F(RenderComponent, SpriteDrawsAtTheOwnersPositionUntilRemoved) {
    for (const char* form : comptest::kForms) {
        EntryForms forms(renderEntry("WKSprite", "comp/sprite.png", 0));
        WKComRender* component = read(forms, form);
        ASSERT_NE(component, nullptr);
        WKNode* node = owner(component, WKPoint(100, 80));
        frame();
        // Sampled near a corner, away from the sprite, so the test needs no fixed value for the
        // clear colour.
        const uint32_t background = pixel(2, 2);
        EXPECT_EQ(node->getChildrenCount(), 1u);
        EXPECT_EQ(pixel(100, 80), ComponentResources::kSpriteColour) << form;
        // The sprite is centred on its owner: it still covers the point 7 less in both directions,
        // but not the one 10 further right.
        EXPECT_EQ(pixel(93, 73), ComponentResources::kSpriteColour) << form;
        EXPECT_EQ(pixel(110, 80), background) << form;

        EXPECT_TRUE(node->removeComponentObject(component));
        EXPECT_EQ(node->getChildrenCount(), 0u);
        frame();
        EXPECT_EQ(pixel(100, 80), background) << form;
        // Takes the owner out too, so the next form starts with an empty scene.
        node->removeFromParentWithCleanup(true);
    }
}

TEST_F(RenderComponent, TileMapAndParticlesDrawUnderTheirOwner) {
    EntryForms map(renderEntry("WKTMXTiledMap", "comp/map.tmx", 0));
    WKComRender* tiles = read(map, "binary");
    ASSERT_NE(tiles, nullptr);
    owner(tiles, WKPoint(40, 40));
    frame();
    const uint32_t background = pixel(2, 2);
    // 3 x 2 tiles of 8 points from the owner's position.
    EXPECT_EQ(pixel(44, 44), ComponentResources::kTileColour);
    // The map spans 3 * 8 = 24 points from x = 40 to 64 and 2 * 8 = 16 from y = 40 to 56. So (62,
    // 54) is just inside the far corner, while x = 66 and y = 58 are just outside.
    EXPECT_EQ(pixel(62, 54), ComponentResources::kTileColour);
    EXPECT_EQ(pixel(66, 44), background);
    EXPECT_EQ(pixel(44, 58), background);

    EntryForms fire(renderEntry("WKParticleSystemQuad", "comp/fire.plist", 0));
    WKComRender* particles = read(fire, "json");
    ASSERT_NE(particles, nullptr);
    owner(particles, WKPoint(150, 150));
    // Gives the emitter time to send out particles; the test asks for some, not for a number, as
    // the count depends on timing.
    for (int i = 0; i < 20; ++i) {
        frame();
    }
    EXPECT_GT(static_cast<WKParticleSystemQuad*>(particles->getNode())->getParticleCount(), 0u);
}

// The selected movement runs from the read on: the drawn pose changes from
// frame to frame, from the JSON and from the binary export alike.
TEST_F(RenderComponent, ArmaturePoseChangesBetweenFrames) {
    for (const char* file : {"pose.ExportJson", "pose.csb"}) {
        for (const char* form : comptest::kForms) {
            EntryForms forms(renderEntry("WKArmature", file, 0, "", "wave"));
            WKComRender* component = read(forms, form);
            ASSERT_NE(component, nullptr) << file << " " << form;
            // With the owner at the origin, the armature's own coordinates are those of the
            // window.
            WKNode* node = owner(component, WKPoint(0, 0));
            frame();
            // A copy of the whole picture after the first frame, to compare with the one taken ten
            // frames later.
            const std::vector<uint8_t> early = pixels();
            const uint32_t background = pixel(2, 2);
            for (int i = 0; i < 10; ++i) {
                frame();
            }
            const std::vector<uint8_t> later = pixels();
            EXPECT_NE(early, later) << file << " " << form;
            // After 11 frames the root (red) is near x = 82, upper (green)
            // beside it.
            int red = 0;
            // Scans 50 pixels, x = 60 to 109, along the row y = 100 and adds one for each that is
            // exactly opaque red. Asking for more than 10 leaves room for the bone's exact place,
            // which moves with the animation.
            for (int x = 60; x < 110; ++x) {
                red += pixel(x, 100) == 0xFF0000FFu;
            }
            EXPECT_GT(red, 10) << file << " " << form;

            EXPECT_TRUE(node->removeComponentObject(component));
            frame();
            // Near the middle of where the red bone was, so the background there shows that the
            // armature went with its component.
            EXPECT_EQ(pixel(82, 100), background) << file << " " << form;
            node->removeFromParentWithCleanup(true);
            // The following round must load the armature from its own file and form, not from the
            // data manager.
            purgeData();
        }
    }
}
