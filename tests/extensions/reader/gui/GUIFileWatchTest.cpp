/*
 * Checks what the GUI reader returns when a GUI file is replaced on disk while the resource
 * watcher runs. The fixture builds a one-label document, writes it in the JSON or the binary form
 * and reads the label's text back. The test loads a first version, then saves a changed one, a
 * broken one and a mended one, calling frame() after each of these saves and before the next load.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/files/WKResourceWatcher.h"
#include "extensions/gui/widgets/Label.h"
#include "extensions/reader/gui/GUIReader.h"
#include "tests/extensions/reader/gui/GuiFileTestEnv.h"
#include "tests/support/LogCapture.h"
#include "tools/editor-fixtures/GuiSample.h"

using namespace wick;
using editorfixtures::FixtureValue;
using editorfixtures::GuiSample;

namespace {

class GUIFileWatch : public GuiFileTestEnv {
protected:
    void TearDown() override {
        // Runs after a failed ASSERT too, so the watcher is stopped on that path as well, before
        // the base fixture is torn down.
        WKResourceWatcher::stop();
        GuiFileTestEnv::TearDown();
    }

    // A file of one label saying `text`.
    static FixtureValue document(const char* text) {
        const FixtureValue label =
            FixtureValue::object()
                .set("classname", FixtureValue::string("Label"))
                .set("options", FixtureValue::object()
                                    .set("name", FixtureValue::string("caption"))
                                    .set("fontSize", FixtureValue::integer(12))
                                    .set("text", FixtureValue::string(text)))
                .set("children", FixtureValue::array());
        return FixtureValue::object()
            .set("version", FixtureValue::string("1.2.0.0"))
            .set("designWidth", FixtureValue::integer(256))
            .set("designHeight", FixtureValue::integer(256))
            .set("widgetTree", label);
    }

    // Written beside it and renamed into place, as an editor saves.
    void save(const std::string& name, const std::vector<unsigned char>& bytes) {
        // The rename swaps the whole file at once, so the final name never shows half-written
        // bytes. The ASSERT returns from this helper only; the caller goes on.
        editorfixtures::writeBytes(m_root + "gui/" + name + ".part", bytes);
        ASSERT_EQ(std::rename((m_root + "gui/" + name + ".part").c_str(), (m_root + "gui/" + name).c_str()), 0);
    }
    void save(const std::string& name, GuiSample::Form form, const char* text) {
        if (form == GuiSample::kJson) {
            const std::string json = editorfixtures::JsonTextWriter::write(document(text));
            save(name, std::vector<unsigned char>(json.begin(), json.end()));
        } else {
            save(name, editorfixtures::CsbWriter::write(document(text), false));
        }
    }
    static std::string textOf(ui::Widget* root) {
        ui::Label* label = dynamic_cast<ui::Label*>(root);
        return label ? label->getText() : std::string("(no label)");
    }
};

// A GUI file is not rebuilt in place (the program holds its widgets); the
// next read of a changed file reads the new one, and of a file that no
// longer reads, the last one that did, named in one line when it broke and
// in one when it reads again.
TEST_F(GUIFileWatch, TheNextReadTakesAChangedFileAndABrokenOneAsItLastRead) {
    WKResourceWatcher::start();
    extension::GUIReader* reader = extension::GUIReader::getInstance();
    for (GuiSample::Form form : {GuiSample::kJson, GuiSample::kBinary}) {
        const bool json = form == GuiSample::kJson;
        SCOPED_TRACE(json ? "json" : "binary");
        const std::string name = json ? "watched.json" : "watched.csb";
        auto load = [&] {
            const std::string path = "gui/" + name;
            return json ? reader->widgetFromJsonFile(path.c_str()) : reader->widgetFromBinaryFile(path.c_str());
        };
        save(name, form, "first");
        ui::Widget* shown = load();
        ASSERT_NE(shown, nullptr);
        // The widget is read again after a later frame(), so the test holds its own reference
        // until the release() that ends this pass.
        shown->retain();
        EXPECT_EQ(textOf(shown), "first");

        save(name, form, "second");
        frame();
        EXPECT_EQ(textOf(shown), "first");
        EXPECT_EQ(textOf(load()), "second");

        LogCapture log;
        // An object cut off inside its first key, used as the broken content for both forms.
        save(name, std::vector<unsigned char>{'{', '"', 'x'});
        frame();
        frame();
        EXPECT_EQ(textOf(load()), "second");
        // Two frames and a load have passed, yet one line is expected. The second count takes the
        // bare name, so no other line may mention the file.
        EXPECT_EQ(log.count(name + "\" no longer reads"), 1u);
        EXPECT_EQ(log.count(name), 1u);

        // A fresh capture, so the size check below counts only what is logged from the mending
        // save on.
        LogCapture fixed;
        save(name, form, "third");
        frame();
        EXPECT_EQ(textOf(load()), "third");
        EXPECT_EQ(fixed.count(name + "\" reads again"), 1u);
        EXPECT_EQ(fixed.lines().size(), 1u);
        shown->release();
    }
}

}  // namespace
