#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/base/WKPoolManager.h"
#include "extensions/reader/gui/GUIReader.h"
#include "tests/extensions/gui/GuiTestEnv.h"
#include "tools/editor-fixtures/CsbWriter.h"
#include "tools/editor-fixtures/GuiSample.h"
#include "tools/editor-fixtures/JsonTextWriter.h"
#include "tools/editor-fixtures/SpriteSheetWriter.h"

// A running 256 x 256 scene with the GUI sample's sheet and images in gui/
// under the resource root; GUI files are written there and read by the
// shared GUI reader.
class GuiFileTestEnv : public GuiTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GuiTestEnv::SetUp());
        ::mkdir((m_root + "gui").c_str(), 0755);
        editorfixtures::GuiSample::writeImages(m_root + "gui");
    }

    void TearDown() override {
        // A read leaves its directory published; a name without a folder
        // gives the empty directory a fresh process has, which other suites'
        // plain resource names expect.
        wick::extension::GUIReader::getInstance()->widgetFromBinaryFile("no-such-gui-file.csb");
        GuiTestEnv::TearDown();
    }

    // A small tree of the sample: the root panel with its image, button,
    // loading bar and list view.
    static editorfixtures::GuiSample::Widget smallTree() {
        editorfixtures::GuiSample::Widget root = editorfixtures::GuiSample::tree();
        std::vector<editorfixtures::GuiSample::Widget> kept;
        for (const editorfixtures::GuiSample::Widget& child : root.children) {
            if (child.name == "image" || child.name == "button" || child.name == "bar" || child.name == "list") {
                kept.push_back(child);
            }
        }
        root.children = kept;
        return root;
    }

    wick::ui::Widget* readJson(const std::string& text, const char* name = "input.json") {
        editorfixtures::writeText(m_root + "gui/" + name, text);
        return wick::extension::GUIReader::getInstance()->widgetFromJsonFile((std::string("gui/") + name).c_str());
    }
    wick::ui::Widget* readBinary(const std::vector<unsigned char>& bytes, const char* name = "input.csb") {
        editorfixtures::writeBytes(m_root + "gui/" + name, bytes);
        return wick::extension::GUIReader::getInstance()->widgetFromBinaryFile((std::string("gui/") + name).c_str());
    }
    // The document in the form asked for.
    wick::ui::Widget* read(const editorfixtures::FixtureValue& document, editorfixtures::GuiSample::Form form,
                           const char* stem = "input") {
        return form == editorfixtures::GuiSample::kJson
                   ? readJson(editorfixtures::JsonTextWriter::write(document), (std::string(stem) + ".json").c_str())
                   : readBinary(editorfixtures::CsbWriter::write(document, false),
                                (std::string(stem) + ".csb").c_str());
    }

    // Draws one frame of what was read (when asked), lets it go.
    void survive(wick::ui::Widget* root, bool draw = true) {
        if (root && draw) {
            group->clear();
            group->addWidget(root);
            frame();
            group->clear();
        }
        wick::WKPoolManager::sharedPoolManager()->pop();
        wick::WKPoolManager::sharedPoolManager()->push();
    }
};
