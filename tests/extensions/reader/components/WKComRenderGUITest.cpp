/*
 * Checks the render component with a GUI file: the file extension picks the JSON or the binary
 * reader, and the result is a touch group whose widgets draw and take taps. The fixture writes one
 * sample tree in both forms under a private resource root, and the tests read an entry naming a
 * file, attach the component to a node, then look at pixels and recorded touch events. The
 * environment variables have to be in place before the file utilities and the director are made
 * again, and the teardown undoes all of it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/files/WKFileUtils.h"
#include "engine/nodes/WKNode.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/host/files/HostPaths.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "engine/textures/WKTextureCache.h"
#include "extensions/editor/Armature/utils/WKArmatureDataManager.h"
#include "extensions/gui/base/TouchGroup.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/reader/components/WKComRender.h"
#include "tests/extensions/reader/components/ComponentTestEnv.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/TempDir.h"
#include "tools/editor-fixtures/GuiSample.h"

using namespace wick;
using namespace wick::extension;
using comptest::EntryForms;
using editorfixtures::ComponentEntries;
using editorfixtures::FixtureValue;
using editorfixtures::GuiSample;

namespace {

// Leaves the component name and the plist empty and uses resource type 0, so the path alone
// decides what is loaded.
FixtureValue guiEntry(const std::string& path) {
    return ComponentEntries::entry(ComponentEntries::kRender, "GUIComponent", "",
                                   ComponentEntries::fileData(path, "", 0));
}

// Records the touch events a widget sends its listener.
class TouchRecorder : public WKObject {
public:
    void onTouch(WKObject*, int eventType) { events.push_back(eventType); }
    std::vector<int> events;
};

// A running scene with a window-sized view whose touches reach the
// director's dispatcher, over a private resource root holding the sample
// GUI file in both forms, its button touch-enabled, and copies under
// extensions written in other letter cases.
class GuiComponent : public DirectorViewTestEnv {
protected:
    void SetUp() override {
        // An empty path would turn the root below into a plain "res/" relative to the working
        // directory, and the files would be written there.
        ASSERT_FALSE(m_dir.path().empty());
        m_root = m_dir.path() + "res/";
        HostPaths::makeDirectories(m_root + "gui/");
        setenv("WICK_RESOURCE_ROOT", m_root.c_str(), 1);
        setenv("WICK_DATA_DIR", (m_dir.path() + "data/").c_str(), 1);
        setenv("WICK_CACHE_DIR", (m_dir.path() + "cache/").c_str(), 1);
        // Drops the existing file utilities after the variables are set, so that the next instance
        // starts out with the private root.
        WKFileUtils::purgeFileUtils();
        ASSERT_NO_FATAL_FAILURE(DirectorViewTestEnv::SetUp());
        purgeCaches();

        GuiSample::Widget tree = GuiSample::tree();
        // Edits the tree in place through the reference, before either document is made from it,
        // so the JSON and the binary file both carry the touch flag.
        for (GuiSample::Widget& child : tree.children) {
            if (child.name == "button") {
                child.options.set("touchAble", FixtureValue::boolean(true));
            }
        }
        const std::string dir = m_root + "gui/";
        GuiSample::writeImages(dir);
        const std::string json = editorfixtures::JsonTextWriter::write(GuiSample::document(tree, GuiSample::kJson));
        const std::vector<unsigned char> binary =
            editorfixtures::CsbWriter::write(GuiSample::document(tree, GuiSample::kBinary), false);
        // No two of the file names here and below differ in letter case alone, so none overwrites
        // another on a file system that ignores case.
        for (const char* name : {"ui.json", "ui.ExportJson", "UI2.JSON", "ui3.exportJSON"}) {
            editorfixtures::writeText(dir + name, json);
        }
        for (const char* name : {"ui.csb", "UI2.CSB", "ui3.Csb"}) {
            editorfixtures::writeBytes(dir + name, binary);
        }
        // Holds the same valid JSON as the others, so a failure to load it comes from the
        // extension and not from the content.
        editorfixtures::writeText(dir + "ui.txt", json);

        scene = WKScene::create();
        director->runWithScene(scene);
        frame();
    }
    void TearDown() override {
        // Runs before the base class tears down, and the file utilities go before the variables
        // they were set up with.
        purgeCaches();
        DirectorViewTestEnv::TearDown();
        WKFileUtils::purgeFileUtils();
        unsetenv("WICK_RESOURCE_ROOT");
        unsetenv("WICK_DATA_DIR");
        unsetenv("WICK_CACHE_DIR");
    }
    // Goes from armature data to sprite frames to textures, so that frames, which hold textures,
    // are let go before the texture cache.
    static void purgeCaches() {
        WKArmatureDataManager::purgeArmatureDataManager();
        WKSpriteFrameCache::purgeSharedSpriteFrameCache();
        WKTextureCache::purgeSharedTextureCache();
    }

    // The entry's forms live for this call alone, so the returned component is used after its
    // reader data is gone. Null stands for a failed read.
    WKComRender* read(const std::string& path, const std::string& form) {
        EntryForms forms(guiEntry(path));
        WKComRender* component = WKComRender::create();
        return component->serialize(forms.form(form)) ? component : nullptr;
    }

    uint32_t pixel(int x, int y) const { return host->readPixel(x, y); }

    // A tap at a design point (the view's surface has y down).
    void tap(float x, float y) {
        static int id = 0;
        ++id;
        // With a surface 320 high, for example, a design y of 40 becomes 280.
        const float surfaceY = static_cast<float>(host->height()) - y;
        view.handleTouchesBegin(1, &id, &x, &surfaceY);
        view.handleTouchesEnd(1, &id, &x, &surfaceY);
    }

    TempDir m_dir;
    std::string m_root;
    WKScene* scene = nullptr;
};

}  // namespace

TEST_F(GuiComponent, FileExtensionChoosesTheReaderInAnyLetterCase) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"gui/ui.json", true},  {"gui/ui.ExportJson", true}, {"gui/UI2.JSON", true}, {"gui/ui3.exportJSON", true},
        {"gui/ui.csb", true},   {"gui/UI2.CSB", true},       {"gui/ui3.Csb", true},  {"gui/ui.txt", false},
        {"gui/none.json", false}, {"../../../../gui/ui.json", false}, {"/tmp/ui.csb", false},
    };
    for (const auto& c : cases) {
        for (const char* form : comptest::kForms) {
            WKComRender* component = read(c.first, form);
            // Compares presence with the expected flag, so a path that should fail but loads is
            // caught as well as the reverse.
            EXPECT_EQ(component != nullptr, c.second) << c.first << " " << form;
            if (component) {
                ui::TouchGroup* group = dynamic_cast<ui::TouchGroup*>(component->getNode());
                ASSERT_NE(group, nullptr) << c.first;
                // The group's root widget is a holder, and the file's own top widget, named
                // "root", is its child.
                ASSERT_NE(group->getRootWidget()->getChildByName("root"), nullptr) << c.first;
            }
        }
    }
}

// The widgets show at their places, a tap on the button reaches it through
// the touch group, and removing the component takes the tree out.
TEST_F(GuiComponent, WidgetsShowAndTheButtonTakesATap) {
    for (const char* file : {"gui/ui.json", "gui/ui.csb"}) {
        WKComRender* component = read(file, "binary");
        ASSERT_NE(component, nullptr) << file;
        WKNode* node = WKNode::create();
        scene->addChild(node);
        ASSERT_TRUE(node->addComponent(component));
        frame();
        // The three points lie on the background, on the button and on another widget, so each
        // colour shows that a different part is in place.
        EXPECT_EQ(pixel(5, 250), GuiSample::kBackground) << file;
        EXPECT_EQ(pixel(90, 40), GuiSample::kGreen) << file;
        EXPECT_EQ(pixel(30, 40), GuiSample::kBlue) << file;

        ui::Widget* root = static_cast<ui::TouchGroup*>(component->getNode())->getRootWidget()->getChildByName("root");
        ASSERT_NE(root, nullptr);
        ui::Widget* button = root->getChildByName("button");
        ASSERT_NE(button, nullptr);
        TouchRecorder* recorder = new TouchRecorder();
        button->setTouchEventListener(recorder, widgetevent_selector(TouchRecorder::onTouch));
        tap(90, 40);
        // The tap has no move in it, so the button reports just a beginning and an end, in that
        // order.
        EXPECT_EQ(recorder->events, (std::vector<int>{ui::kWidgetTouchBegan, ui::kWidgetTouchEnded})) << file;
        // Lands on the background beside the button, so the record stays at two events.
        tap(5, 250);
        EXPECT_EQ(recorder->events.size(), 2u) << file;

        // Kept alive past its removal, so that a tap could still reach the
        // button if the touch group had stayed registered.
        component->retain();
        EXPECT_TRUE(node->removeComponentObject(component));
        EXPECT_EQ(node->getChildrenCount(), 0u);
        frame();
        EXPECT_NE(pixel(5, 250), GuiSample::kBackground) << file;
        EXPECT_NE(pixel(90, 40), GuiSample::kGreen) << file;
        tap(90, 40);
        EXPECT_EQ(recorder->events.size(), 2u) << file;
        // Cleared while the retained component still keeps the button alive, and before the
        // recorder is released, so the button is not left pointing at a dead listener.
        button->setTouchEventListener(nullptr, nullptr);
        component->release();
        recorder->release();
        // Empties the scene so that the next file's pixels are not mixed with this owner.
        node->removeFromParentWithCleanup(true);
    }
}
