/*
 * Checks that GUI files read into widget trees match the model they were written from, in
 * structure, in drawn pixels and in motion. The fixture writes the sample files under the resource
 * root, readSample loads one form, and then either expectLikeModel walks the model and the widgets
 * side by side or shoot puts the tree on screen and copies its pixels. Comparisons between forms,
 * or between a tree and its clone, count differing pixels and allow none. The scene's widget group
 * is shared by all steps of a test, so showing a tree removes the one shown before it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/WKArray.h"
#include "extensions/gui/base/LinearLayoutParameter.h"
#include "extensions/gui/base/RelativeLayoutParameter.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/gui/layout/Layout.h"
#include "extensions/gui/scroll/ListView.h"
#include "extensions/gui/scroll/PageView.h"
#include "extensions/gui/scroll/ScrollView.h"
#include "extensions/gui/widgets/ImageView.h"
#include "extensions/gui/widgets/Label.h"
#include "extensions/gui/widgets/LoadingBar.h"
#include "extensions/gui/widgets/TextField.h"
#include "extensions/reader/actions/ActionManager.h"
#include "extensions/reader/actions/ActionNode.h"
#include "extensions/reader/actions/ActionObject.h"
#include "extensions/reader/gui/GUIReader.h"
#include "tests/extensions/reader/gui/GuiFileTestEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestFonts.h"
#include "tools/editor-fixtures/GuiSample.h"
#include "tools/editor-fixtures/SpriteSheetWriter.h"

using namespace wick;
using editorfixtures::GuiSample;

namespace {

// The size test comes first because text.size() - end.size() is unsigned: with a longer `end` it
// would wrap to a huge offset and compare would throw. For "abc" and "bc" the comparison starts at
// offset 1 and covers 2 characters.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The fixture writer's GUI files, with their sheet and images, in gui/
// under the resource root of a running 256 x 256 scene.
class GUIFileTest : public GuiFileTestEnv {
protected:
    // The base set-up has to succeed before anything is written, since the paths below build on
    // m_root. The macro returns from here on a fatal failure. m_root is joined without a
    // separator, so it must end in a slash.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GuiFileTestEnv::SetUp());
        editorfixtures::writeText(m_root + "gui/" + GuiSample::kJsonFile, GuiSample::jsonText());
        editorfixtures::writeBytes(m_root + "gui/" + GuiSample::kBinaryFile, GuiSample::binaryBytes());
        editorfixtures::writeText(m_root + "gui/" + GuiSample::kOlderFile, GuiSample::olderJsonText());
    }

    // The path is relative to the resource root, unlike the m_root paths used for writing. Any
    // form other than kJson takes the binary reader. The result may be null, which callers have to
    // check.
    ui::Widget* readSample(GuiSample::Form form) {
        extension::GUIReader* reader = extension::GUIReader::getInstance();
        return form == GuiSample::kJson
                   ? reader->widgetFromJsonFile((std::string("gui/") + GuiSample::kJsonFile).c_str())
                   : reader->widgetFromBinaryFile((std::string("gui/") + GuiSample::kBinaryFile).c_str());
    }

    // The widget children a model's children became: items of a list view,
    // pages of a page view, else the widget children.
    static WKArray* childrenOf(ui::Widget* widget) {
        // The two container types are tried before the fallback, because their items and pages are
        // compared through accessors of their own. The caller tests the returned array for null.
        if (ui::ListView* list = dynamic_cast<ui::ListView*>(widget)) {
            return list->getItems();
        }
        if (ui::PageView* pages = dynamic_cast<ui::PageView*>(widget)) {
            return pages->getPages();
        }
        return widget->getChildren();
    }

    // Compares one model node with one widget, then recurses into the children in order. An ASSERT
    // returns only from the current call, so a broken child ends its own subtree while its
    // siblings are still compared. The nested traces spell out the path of names from the root to
    // the failing widget.
    void expectLikeModel(const GuiSample::Widget& model, ui::Widget* widget, bool placedByParent = false) {
        SCOPED_TRACE(model.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(extension::GUIReader::getWidgetReaderClassNameFromWidget(widget),
                  extension::GUIReader::getWidgetReaderClassName(model.className));
        EXPECT_STREQ(widget->getName(), model.name.c_str());
        EXPECT_EQ(widget->getTag(), model.tag);
        EXPECT_EQ(widget->getActionTag(), model.actionTag);
        // With a sizeType key the width and height in the model are not the final size, so they
        // are not compared here; the test that shows the tree checks a resolved size instead.
        const bool percentSize = model.options.find("sizeType") != nullptr;
        if (!percentSize) {
            EXPECT_FLOAT_EQ(widget->getSize().width, static_cast<float>(model.width));
            EXPECT_FLOAT_EQ(widget->getSize().height, static_cast<float>(model.height));
        }
        // List items, pages and children placed by layout parameters are
        // placed by their containers.
        const bool placed = placedByParent || model.options.find("positionType") != nullptr ||
                            model.options.find("layoutParameter") != nullptr;
        if (!placed) {
            EXPECT_FLOAT_EQ(widget->getPosition().x, static_cast<float>(model.x));
            EXPECT_FLOAT_EQ(widget->getPosition().y, static_cast<float>(model.y));
        }
        EXPECT_FLOAT_EQ(widget->getAnchorPoint().x, static_cast<float>(model.anchorX));
        EXPECT_FLOAT_EQ(widget->getAnchorPoint().y, static_cast<float>(model.anchorY));
        const wkColor3B color = widget->getColor();
        EXPECT_EQ(color.r, model.color[0]);
        EXPECT_EQ(color.g, model.color[1]);
        EXPECT_EQ(color.b, model.color[2]);

        if (const editorfixtures::FixtureValue* data = model.options.find("fileNameData")) {
            ui::ImageView* image = dynamic_cast<ui::ImageView*>(widget);
            ASSERT_NE(image, nullptr);
            // Only the tail is compared, since the stored name may carry a directory in front of
            // the gui/ path.
            EXPECT_TRUE(endsWith(image->getTextureFile(), "gui/" + data->find("path")->text()))
                << image->getTextureFile();
            // The presence of the key is what counts, whatever its value, so the model has to
            // leave it out for an image that is not nine-sliced.
            EXPECT_EQ(image->isScale9Enabled(), model.options.find("scale9Enable") != nullptr);
        }
        if (const editorfixtures::FixtureValue* parameter = model.options.find("layoutParameter")) {
            // Option values are read back as text and converted. The type serves twice: as the key
            // under which the widget stores the parameter, and to choose the cast below, where
            // everything but the linear type is taken as relative.
            const int type = std::stoi(parameter->find("type")->text());
            ui::LayoutParameter* stored = widget->getLayoutParameter(type);
            ASSERT_NE(stored, nullptr);
            EXPECT_FLOAT_EQ(stored->getMargin().top, std::stof(parameter->find("marginTop")->text()));
            if (type == ui::kLayoutParameterLinear) {
                ui::LinearLayoutParameter* linear = dynamic_cast<ui::LinearLayoutParameter*>(stored);
                ASSERT_NE(linear, nullptr);
                EXPECT_EQ(linear->getGravity(), std::stoi(parameter->find("gravity")->text()));
            } else {
                ui::RelativeLayoutParameter* relative = dynamic_cast<ui::RelativeLayoutParameter*>(stored);
                ASSERT_NE(relative, nullptr);
                EXPECT_STREQ(relative->getRelativeName(), parameter->find("relativeName")->text().c_str());
                EXPECT_EQ(relative->getAlign(), std::stoi(parameter->find("align")->text()));
            }
        }

        WKArray* children = childrenOf(widget);
        ASSERT_NE(children, nullptr);
        // Equal counts are required before the loop, so that each index is valid on both sides.
        // Children are matched by position, not by name, which makes a changed order fail too.
        ASSERT_EQ(children->count(), model.children.size());
        for (size_t i = 0; i < model.children.size(); ++i) {
            // A child that is not a widget becomes null in the cast and is reported by the null
            // check of the recursive call. The last argument is true only for direct children of a
            // list or page view, whose positions are then skipped.
            expectLikeModel(model.children[i],
                            dynamic_cast<ui::Widget*>(children->objectAtIndex(static_cast<unsigned int>(i))),
                            dynamic_cast<ui::ListView*>(widget) || dynamic_cast<ui::PageView*>(widget));
        }
    }

    // Every label and text field under `node` set to the one font file all
    // test machines have.
    static void useOneFace(WKNode* node) {
        // A null node is harmless: both casts give null and the test before the loop stops the
        // walk. The recursion goes over plain nodes rather than widgets, so a node of another kind
        // in between does not hide the labels below it.
        if (ui::Label* label = dynamic_cast<ui::Label*>(node)) {
            label->setFontName(wktest::kDejaVuSansFile);
        }
        if (ui::TextField* field = dynamic_cast<ui::TextField*>(node)) {
            field->setFontName(wktest::kDejaVuSansFile);
        }
        if (node && node->getChildren()) {
            for (unsigned i = 0; i < node->getChildren()->count(); ++i) {
                useOneFace(dynamic_cast<WKNode*>(node->getChildren()->objectAtIndex(i)));
            }
        }
    }
    // Handing the root back lets the call be wrapped around a read inside the argument of shoot; a
    // null root passes through unchanged.
    static ui::Widget* inOneFace(ui::Widget* root) {
        useOneFace(root);
        return root;
    }

    std::vector<uint32_t> shoot(ui::Widget* root) {
        // Clearing first keeps the previous tree out of the picture. The pixels are taken after
        // the second frame with the new tree.
        group->clear();
        group->addWidget(root);
        frame();
        frame();
        std::vector<uint32_t> pixels;
        // Rows are stored one after another, so pixel (x, y) is found at y * kSize + x. With a
        // kSize of 256, the spot (30, 40) is entry 40 * 256 + 30 = 10270.
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                pixels.push_back(pixel(x, y));
            }
        }
        return pixels;
    }
};

TEST_F(GUIFileTest, BothFormsReadBackTheModelTree) {
    const GuiSample::Widget model = GuiSample::tree();
    for (GuiSample::Form form : {GuiSample::kJson, GuiSample::kBinary}) {
        SCOPED_TRACE(form == GuiSample::kJson ? "json" : "binary");
        ui::Widget* root = readSample(form);
        ASSERT_NE(root, nullptr);
        expectLikeModel(model, root);
        const char* file = form == GuiSample::kJson ? GuiSample::kJsonFile : GuiSample::kBinaryFile;
        // The design size is looked up by the same path that was given to the reader, gui/
        // included.
        ASSERT_NE(extension::GUIReader::getInstance()->getFileDesignSize((std::string("gui/") + file).c_str()),
                  nullptr);
        EXPECT_STREQ(extension::GUIReader::getInstance()->getFileDesignSize((std::string("gui/") + file).c_str()),
                     "{256.000000,256.000000}");

        // Percent sizes and positions take effect in the running tree.
        group->clear();
        group->addWidget(root);
        frame();
        // Set against the 256 x 256 design size, the expected size is 25% by 12.5% and the
        // expected position 75% by 50%. The frame before this is needed for the values to be
        // resolved.
        ui::Widget* column = root->getChildByName("column");
        ASSERT_NE(column, nullptr);
        EXPECT_FLOAT_EQ(column->getSize().width, 64.0f);
        EXPECT_FLOAT_EQ(column->getSize().height, 32.0f);
        EXPECT_FLOAT_EQ(column->getPosition().x, 192.0f);
        EXPECT_FLOAT_EQ(column->getPosition().y, 128.0f);
    }
}

// The two forms leave a text widget without a font of its own with
// different font names, which fontconfig may answer with different faces;
// both draw their text in one face here, so that the pixels tell whether the
// trees match.
TEST_F(GUIFileTest, BothFormsDrawTheSamePixelsWithEachImageWhereTheModelPutsIt) {
    const std::vector<uint32_t> fromJson = shoot(inOneFace(readSample(GuiSample::kJson)));
    struct Spot {
        const char* what;
        int x;
        int y;
        uint32_t colour;
    };
    // Spots use the same axes as widget positions. Some work in pairs: blue at x 15 and background
    // at x 10 pin the image's left edge between them, and the two nine-slice spots tell the border
    // from the stretched centre.
    const Spot spots[] = {
        {"background", 5, 5, GuiSample::kBackground},
        {"image file", 30, 40, GuiSample::kBlue},
        {"image file, corner", 15, 25, GuiSample::kBlue},
        {"beside the image", 10, 40, GuiSample::kBackground},
        {"button of a sprite frame", 90, 40, GuiSample::kGreen},
        {"loading bar", 160, 40, GuiSample::kYellow},
        {"nine-slice centre", 225, 40, GuiSample::kMagenta},
        {"nine-slice edge", 206, 40, GuiSample::kOrange},
        {"check box", 30, 110, GuiSample::kCyan},
        {"list item", 95, 240, GuiSample::kBlue},
    };
    for (const Spot& spot : spots) {
        EXPECT_EQ(fromJson[spot.y * kSize + spot.x], spot.colour) << spot.what << std::hex << " "
                                                                  << fromJson[spot.y * kSize + spot.x];
    }
    // The JSON pixels are already copied out, so showing the second tree cannot disturb them.
    const std::vector<uint32_t> fromBinary = shoot(inOneFace(readSample(GuiSample::kBinary)));
    int differing = 0;
    for (size_t i = 0; i < fromJson.size(); ++i) {
        differing += fromJson[i] != fromBinary[i];
    }
    EXPECT_EQ(differing, 0);
}

// A clone of what a file gave draws what the file's tree draws: the
// sample in both forms (list items and the scroll view's content cloned
// with the rest) and the first program's panel, whose caption is its text.
// The clone is made as a program makes it, after the tree was shown.
TEST_F(GUIFileTest, ATreeReadAndItsCloneDrawTheSamePixels) {
    // The panel is read from the source tree and copied under the test's own root, where the
    // reader can find it. The check for an empty text catches a file that could not be read.
    const std::string panel = slurp(std::string(WICK_SOURCE_DIR) + "/examples/first-program/Resources/ui/panel.json");
    ASSERT_FALSE(panel.empty());
    ::mkdir((m_root + "ui").c_str(), 0755);
    editorfixtures::writeText(m_root + "ui/panel.json", panel);
    extension::GUIReader* reader = extension::GUIReader::getInstance();
    // Each entry holds a function instead of a tree, so a tree is read only when its turn in the
    // loop comes.
    const struct {
        const char* what;
        std::function<ui::Widget*()> read;
    } files[] = {
        {"sample, json", [this] { return readSample(GuiSample::kJson); }},
        {"sample, binary", [this] { return readSample(GuiSample::kBinary); }},
        {"first program's panel", [reader] { return reader->widgetFromJsonFile("ui/panel.json"); }},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.what);
        // The face is set on the original alone. The clone gets no such call and has to take the
        // font over by itself, or its text would draw differently.
        ui::Widget* root = inOneFace(file.read());
        ASSERT_NE(root, nullptr);
        const std::vector<uint32_t> read = shoot(root);
        ui::Widget* clone = root->clone();
        ASSERT_NE(clone, nullptr);
        const std::vector<uint32_t> cloned = shoot(clone);
        int differing = 0;
        int drawn = 0;
        for (size_t i = 0; i < read.size(); ++i) {
            differing += read[i] != cloned[i];
            // Counts pixels unlike the first one. Two blank pictures would give 0 differences and
            // pass, but they also give 0 drawn pixels, which the second expectation rejects.
            drawn += read[i] != read[0];
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(drawn, 0);
    }
}

// A label of either form that names no font draws in the label's own
// default face, which its clone takes over: read and cloned draw alike,
// not one of them in the text renderer's default face.
TEST_F(GUIFileTest, ALabelWithoutAFontNameDrawsAsItsClone) {
    using editorfixtures::FixtureValue;
    // The options hold no font name, which is the case under test. For the same reason the tree is
    // not passed through inOneFace below, as that would give the label a font.
    const FixtureValue label = FixtureValue::object()
                                   .set("classname", FixtureValue::string("Label"))
                                   .set("options", FixtureValue::object()
                                                       .set("name", FixtureValue::string("caption"))
                                                       .set("x", FixtureValue::integer(128))
                                                       .set("y", FixtureValue::integer(128))
                                                       .set("fontSize", FixtureValue::integer(24))
                                                       .set("text", FixtureValue::string("Wick 91 Tumble")))
                                   .set("children", FixtureValue::array());
    const FixtureValue document = FixtureValue::object()
                                      .set("version", FixtureValue::string("1.2.0.0"))
                                      .set("designWidth", FixtureValue::integer(256))
                                      .set("designHeight", FixtureValue::integer(256))
                                      .set("widgetTree", label);
    using editorfixtures::GuiSample;
    for (GuiSample::Form form : {GuiSample::kJson, GuiSample::kBinary}) {
        SCOPED_TRACE(form == GuiSample::kJson ? "json" : "binary");
        ui::Widget* root = read(document, form, "unnamed-font");
        ASSERT_NE(root, nullptr);
        const std::vector<uint32_t> shown = shoot(root);
        // The argument is evaluated before shoot clears the group, so the clone is made while the
        // original is still on screen.
        const std::vector<uint32_t> cloned = shoot(root->clone());
        int differing = 0;
        int drawn = 0;
        for (size_t i = 0; i < shown.size(); ++i) {
            differing += shown[i] != cloned[i];
            drawn += shown[i] != shown[0];
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(drawn, 0);
    }
}

TEST_F(GUIFileTest, TheOlderGenerationReadsItsSubset) {
    ui::Widget* root =
        extension::GUIReader::getInstance()->widgetFromJsonFile((std::string("gui/") + GuiSample::kOlderFile).c_str());
    ASSERT_NE(root, nullptr);
    EXPECT_NE(dynamic_cast<ui::Layout*>(root), nullptr);
    EXPECT_STREQ(root->getName(), "root");
    EXPECT_FLOAT_EQ(root->getSize().width, 256.0f);
    struct Expected {
        const char* name;
        const char* reader;
        int tag;
        float x, y, w, h;
    };
    const Expected children[] = {
        {"image", "ImageViewReader", 2, 30, 40, 32, 32},     {"button", "ButtonReader", 3, 90, 40, 40, 20},
        {"bar", "LoadingBarReader", 4, 160, 40, 64, 16},     {"check", "CheckBoxReader", 6, 30, 110, 16, 16},
        {"label", "LabelReader", 8, 180, 110, 30, 16},       {"field", "TextFieldReader", 9, 230, 110, 40, 16},
        {"scroll", "ScrollViewReader", 13, 10, 190, 50, 50},
    };
    // The table has seven rows, and the count must match exactly: a child that the reader dropped
    // or added fails here, before any lookup by name.
    ASSERT_EQ(root->getChildren()->count(), sizeof(children) / sizeof(children[0]));
    for (const Expected& e : children) {
        SCOPED_TRACE(e.name);
        ui::Widget* child = root->getChildByName(e.name);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(extension::GUIReader::getWidgetReaderClassNameFromWidget(child), e.reader);
        EXPECT_EQ(child->getTag(), e.tag);
        EXPECT_FLOAT_EQ(child->getPosition().x, e.x);
        EXPECT_FLOAT_EQ(child->getPosition().y, e.y);
        EXPECT_FLOAT_EQ(child->getSize().width, e.w);
        EXPECT_FLOAT_EQ(child->getSize().height, e.h);
        // The scroll view is placed by its left edge, the others by their centre. The image at x
        // 30 with width 32 thus spans 14 to 46, while the scroll view at x 10 with width 50 spans
        // 10 to 60.
        EXPECT_FLOAT_EQ(child->getAnchorPoint().x, std::string(e.reader) == "ScrollViewReader" ? 0.0f : 0.5f);
    }
    ui::ImageView* image = dynamic_cast<ui::ImageView*>(root->getChildByName("image"));
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(endsWith(image->getTextureFile(), "gui/gui_images/blue.png")) << image->getTextureFile();
    // No null check is needed, since the loop above has already asserted a child of this name. Red
    // and blue have different expected values, so swapped channels would show.
    ui::Widget* label = root->getChildByName("label");
    EXPECT_EQ(label->getColor().r, 200);
    EXPECT_EQ(label->getColor().b, 50);
    // A drag panel is a scroll view whose child sits in its inner container
    // and whose clipping key has no effect.
    ui::ScrollView* scroll = dynamic_cast<ui::ScrollView*>(root->getChildByName("scroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_NE(scroll->getChildByName("scrolled"), nullptr);
    // The content is 100 high in a view of 50, so the inner size must come from the file and not
    // from the view's own size.
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, 100.0f);

    const std::vector<uint32_t> pixels = shoot(root);
    EXPECT_EQ(pixels[40 * kSize + 30], GuiSample::kBlue);
    // The button is centred on (90, 40) and measures 40 x 20, so it spans 70 to 110 by 30 to 50.
    // This spot lies 3 units in from two of its edges.
    EXPECT_EQ(pixels[33 * kSize + 73], GuiSample::kGreen);  // beside the title
    EXPECT_EQ(pixels[40 * kSize + 160], GuiSample::kYellow);
    EXPECT_EQ(pixels[5 * kSize + 5], GuiSample::kBackground);
}

TEST_F(GUIFileTest, TheAnimationSectionMovesItsWidget) {
    for (GuiSample::Form form : {GuiSample::kJson, GuiSample::kBinary}) {
        SCOPED_TRACE(form == GuiSample::kJson ? "json" : "binary");
        ui::Widget* root = readSample(form);
        ASSERT_NE(root, nullptr);
        group->clear();
        group->addWidget(root);
        frame();
        const char* file = form == GuiSample::kJson ? GuiSample::kJsonFile : GuiSample::kBinaryFile;
        // Actions are looked up by the bare file name, without the gui/ folder that the reader and
        // the design size lookup use.
        WKArray* objects = extension::ActionManager::getInstance()->getActionObjects(file);
        ASSERT_NE(objects, nullptr);
        ASSERT_EQ(objects->count(), 1u);
        // The static casts here and below check nothing at run time; the asserted counts only make
        // sure that index 0 exists.
        extension::ActionObject* move = static_cast<extension::ActionObject*>(objects->objectAtIndex(0));
        EXPECT_STREQ(move->getName(), "move");
        ASSERT_EQ(move->getActionNodeList()->count(), 1u);
        extension::ActionNode* track =
            static_cast<extension::ActionNode*>(move->getActionNodeList()->objectAtIndex(0));
        ui::Widget* image = root->getChildByName("image");
        // The track must be bound to the widget of the tree just read. Each pass of the loop reads
        // a new tree, so a binding to an earlier one would move the wrong image.
        EXPECT_EQ(track->getObject(), image);
        ASSERT_TRUE(track->playAction());
        // The move has to be finished within these 70 frames, because the position is then
        // compared with its end value to within 0.01.
        for (int i = 0; i < 70; ++i) {
            frame();
        }
        EXPECT_NEAR(image->getPosition().y, 100.0f, 0.01f);
        // The image must show at its new place and be gone from the old one, 60 units away, so a
        // second copy left behind would fail as well.
        EXPECT_EQ(pixel(30, 100), GuiSample::kBlue);
        EXPECT_EQ(pixel(30, 40), GuiSample::kBackground);
    }
}

}  // namespace
