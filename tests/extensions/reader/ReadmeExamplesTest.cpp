#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "engine/director/WKDirector.h"
#include "engine/nodes/WKScene.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "extensions/editor/Armature/WKArmature.h"
#include "extensions/editor/Armature/animation/WKArmatureAnimation.h"
#include "extensions/editor/Armature/utils/WKArmatureDataManager.h"
#include "extensions/gui/base/TouchGroup.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/reader/gui/GUIReader.h"
#include "tests/extensions/gui/GuiTestEnv.h"
#include "tools/editor-fixtures/GuiSample.h"
#include "tools/editor-fixtures/PoseSample.h"
#include "tools/editor-fixtures/SpriteSheetWriter.h"

// The code the README shows an engine user, run as written. The lines
// between a "README:" marker and "README: end" must be the README's code
// block of that name, word for word: the readme_examples test compares them.

using namespace wick;
using namespace wick::extension;
using editorfixtures::GuiSample;
using editorfixtures::PoseSample;

namespace {

class ReadmeExamples : public GuiTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GuiTestEnv::SetUp());
        director->setProjection(kWKDirectorProjection2D);
        WKArmatureDataManager::purgeArmatureDataManager();
        frame();
    }
    void TearDown() override {
        // A read leaves its directory published, for every later read.
        GUIReader::getInstance()->widgetFromBinaryFile("no-such-gui-file.csb");
        WKArmatureDataManager::purgeArmatureDataManager();
        GuiTestEnv::TearDown();
    }
};

}  // namespace

TEST_F(ReadmeExamples, AGuiFileIsReadAndShown) {
    ::mkdir((m_root + "ui").c_str(), 0755);
    GuiSample::writeImages(m_root + "ui");
    editorfixtures::writeText(m_root + "ui/menu.json", GuiSample::jsonText());

    // README: gui-file
    ui::Widget* root = GUIReader::getInstance()->widgetFromJsonFile("ui/menu.json");
    ui::TouchGroup* layer = ui::TouchGroup::create();
    layer->addWidget(root);
    scene->addChild(layer);
    // README: end

    ASSERT_NE(root, nullptr);
    frame();
    // The file's first image where the file puts it, over its background.
    EXPECT_EQ(pixel(30, 40), GuiSample::kBlue);
    EXPECT_EQ(pixel(5, 5), GuiSample::kBackground);
}

TEST_F(ReadmeExamples, AnArmatureExportIsLoadedAndPlaysAMovement) {
    PoseSample::writeFiles(m_root);

    // README: armature
    WKArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo("pose.ExportJson");
    WKArmature* armature = WKArmature::create("pose");
    armature->setPosition(WKPoint(100, 50));
    scene->addChild(armature);
    armature->getAnimation()->play("wave");
    // README: end

    ASSERT_NE(armature, nullptr);
    for (int i = 0; i < 15; ++i) {
        frame();
    }
    // Fifteen frames into "wave": the root's red skin and, turned 45
    // degrees, the blue end of the chain, moved by the position.
    EXPECT_EQ(pixel(180, 150), 0xFF0000FFu);
    EXPECT_EQ(pixel(241, 181), 0x0000FFFFu);
}
