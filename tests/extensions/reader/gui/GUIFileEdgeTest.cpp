/*
 * Builds small GUI documents as value trees, has the fixture write and read each one, then checks
 * the widgets that come out. node() makes one widget entry, withChildren() nests entries and
 * file() wraps the tree with a version and a design size, so a case states just what differs from
 * a plain document. Most cases run through both the JSON and the binary reader. The reader and the
 * action manager are singletons that keep what a read recorded per file name, so the cases that
 * look up such records give their files names of their own.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/base/WKArray.h"
#include "engine/director/WKDirector.h"
#include "extensions/gui/layout/Layout.h"
#include "extensions/gui/scroll/ListView.h"
#include "extensions/gui/scroll/PageView.h"
#include "extensions/gui/widgets/Button.h"
#include "extensions/gui/widgets/ImageView.h"
#include "extensions/gui/widgets/Label.h"
#include "extensions/gui/widgets/LabelAtlas.h"
#include "extensions/gui/widgets/Slider.h"
#include "extensions/reader/actions/ActionManager.h"
#include "extensions/reader/gui/GUIReader.h"
#include "tests/extensions/reader/gui/GuiFileTestEnv.h"

using namespace wick;
using editorfixtures::FixtureValue;
using editorfixtures::GuiSample;
using editorfixtures::num;
using editorfixtures::str;

namespace {

using GUIFileEdgeTest = GuiFileTestEnv;

// The default gives an empty options object, which is not the same input as a node without the
// "options" key; BinaryTreeShapes builds that second shape by hand.
FixtureValue node(const std::string& className, const FixtureValue& options = FixtureValue::object()) {
    return FixtureValue::object().set("classname", str(className)).set("options", options);
}

// The parent comes by value, so the caller's node stays as it was and can be used again. The order
// of the vector is the order of the array, and the tests index the resulting widgets by it.
FixtureValue withChildren(FixtureValue parent, const std::vector<FixtureValue>& children) {
    FixtureValue array = FixtureValue::array();
    for (const FixtureValue& child : children) {
        array.add(child);
    }
    return parent.set("children", array);
}

// A null version leaves the key out altogether, which makes the reader take the file as the older
// generation. The height is fixed at 100; the width can vary so that two reads of one file name
// can be told apart.
FixtureValue file(const FixtureValue& tree, const char* version = "1.2.0.0", double width = 200) {
    FixtureValue document = FixtureValue::object();
    if (version) {
        document.set("version", str(version));
    }
    return document.set("designWidth", num(width)).set("designHeight", num(100)).set("widgetTree", tree);
}

const GuiSample::Form kForms[] = {GuiSample::kJson, GuiSample::kBinary};

const char* formName(GuiSample::Form form) { return form == GuiSample::kJson ? "json" : "binary"; }

// The kind of the parent decides what a child becomes. A page view takes the Layout as a page and
// drops the Button, a list view takes both of its children as items, and a button keeps its two
// labels as plain children. The panel has six child nodes and ends with five, and the indexes
// below count the widgets that were made, not the nodes in the file.
TEST_F(GUIFileEdgeTest, ChildrenBecomePagesItemsOrPlainChildren) {
    const FixtureValue tree = withChildren(
        node("Panel"),
        {withChildren(node("PageView"), {node("Layout", FixtureValue::object().set("name", str("page"))),
                                         node("Button", FixtureValue::object().set("name", str("not a page")))}),
         withChildren(node("ListView"), {node("Button"), node("ImageView")}),
         withChildren(node("Button"), {node("Label"), node("NoSuchClass"), node("Label")}),
         node("TextArea"), node("TextButton"), node("Widget")});
    for (GuiSample::Form form : kForms) {
        SCOPED_TRACE(formName(form));
        ui::Widget* root = read(file(tree), form);
        ASSERT_NE(dynamic_cast<ui::Layout*>(root), nullptr);
        WKArray* children = root->getChildren();
        // "Widget" is no class of the factory: skipped.
        ASSERT_EQ(children->count(), 5u);
        ui::PageView* pages = dynamic_cast<ui::PageView*>(children->objectAtIndex(0));
        ASSERT_NE(pages, nullptr);
        ASSERT_EQ(pages->getPages()->count(), 1u);
        EXPECT_STREQ(static_cast<ui::Widget*>(pages->getPages()->objectAtIndex(0))->getName(), "page");
        ui::ListView* list = dynamic_cast<ui::ListView*>(children->objectAtIndex(1));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getItems()->count(), 2u);
        ui::Widget* button = static_cast<ui::Widget*>(children->objectAtIndex(2));
        EXPECT_EQ(button->getChildren()->count(), 2u);  // the unknown class is skipped
        EXPECT_NE(dynamic_cast<ui::Label*>(children->objectAtIndex(3)), nullptr);
        EXPECT_NE(dynamic_cast<ui::Button*>(children->objectAtIndex(4)), nullptr);
        survive(root);
    }
}

TEST_F(GUIFileEdgeTest, DesignSizesAndRootSizing) {
    extension::GUIReader* reader = extension::GUIReader::getInstance();
    const WKSize window = WKDirector::sharedDirector()->getWinSize();
    char windowText[64];
    // The recorded size is text, so the comparison depends on this format: %f prints six decimals,
    // and 200 by 100 becomes "{200.000000,100.000000}".
    std::snprintf(windowText, sizeof(windowText), "{%f,%f}", window.width, window.height);

    // JSON: a missing width prints the message once, records the window
    // size and sizes a zero-sized root to the raw values.
    FixtureValue noWidth = file(node("Panel"));
    // Just the width goes, and the height of 100 stays. The recorded text falls back to the window
    // size, while the root is sized from what the file gave: 0 by 100.
    noWidth.erase("designWidth");
    // The capture has to start before the read. Comparing the whole captured text, rather than
    // searching it, also fails if the message comes twice or if anything else is printed.
    testing::internal::CaptureStdout();
    ui::Widget* root = read(noWidth, GuiSample::kJson, "nowidth");
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Wick: Read design size error!\n");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(reader->getFileDesignSize("gui/nowidth.json"), windowText);
    EXPECT_FLOAT_EQ(root->getSize().width, 0.0f);
    EXPECT_FLOAT_EQ(root->getSize().height, 100.0f);

    // Both forms record the file's own size, and a second read replaces it.
    for (GuiSample::Form form : kForms) {
        SCOPED_TRACE(formName(form));
        const std::string name = std::string("gui/sized") + (form == GuiSample::kJson ? ".json" : ".csb");
        root = read(file(node("Panel")), form, "sized");
        ASSERT_NE(root, nullptr);
        EXPECT_FLOAT_EQ(root->getSize().width, 200.0f);
        EXPECT_STREQ(reader->getFileDesignSize(name.c_str()), "{200.000000,100.000000}");
        // The same base name is used again on purpose: the record is kept per file name, so the
        // width of 300 must take the place of the earlier 200.
        read(file(node("Panel"), "1.2.0.0", 300), form, "sized");
        EXPECT_STREQ(reader->getFileDesignSize(name.c_str()), "{300.000000,100.000000}");
    }

    // Binary: the design size counts only before "widgetTree"; a root that
    // is no layout is never resized.
    FixtureValue late = FixtureValue::object()
                            .set("version", str("1.2.0.0"))
                            .set("widgetTree", node("Panel"))
                            .set("designWidth", num(200))
                            .set("designHeight", num(100));
    // The keys are the same as in an ordinary file and just their order differs. When the tree is
    // built the design size has not been met yet, so the panel stays at 0 by 0 and the window size
    // is recorded.
    root = read(late, GuiSample::kBinary, "late");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->getSize().equals(WKSize(0, 0)));
    EXPECT_STREQ(reader->getFileDesignSize("gui/late.csb"), windowText);
    root = read(file(node("Button")), GuiSample::kBinary, "button");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->getSize().equals(WKSize(0, 0)));
}

TEST_F(GUIFileEdgeTest, BinaryTreeShapes) {
    struct Case {
        const char* what;
        FixtureValue tree;
        int children;  // -1: no widget
    };
    // An object under "children" gives no child even though it holds a valid Button, and a string
    // in the array is passed over while the Button after it is kept. A root whose class name makes
    // no widget gives null for the whole file: its Button child is not moved up in its place.
    const Case cases[] = {
        {"children as an object", node("Panel").set("children", FixtureValue::object().set("a", node("Button"))), 0},
        {"a string among the children",
         node("Panel").set("children", FixtureValue::array().add(str("Button")).add(node("Button"))), 1},
        {"class name stored as null text", node("null"), -1},
        {"empty class name", withChildren(node(""), {node("Button")}), -1},
        {"no options", withChildren(FixtureValue::object().set("classname", str("Panel")), {node("Button")}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::Widget* root = read(file(c.tree), GuiSample::kBinary);
        // The negative marker has to be handled before the cast below, because -1 as an unsigned
        // int would be 4294967295.
        if (c.children < 0) {
            EXPECT_EQ(root, nullptr);
        } else {
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(root->getChildren()->count(), static_cast<unsigned int>(c.children));
        }
    }
    // No tree at all: null, but the animation section is still filed.
    FixtureValue noTree = FixtureValue::object()
                              .set("version", str("0.2.5.0"))
                              .set("animation", editorfixtures::AnimationSection::section(
                                                    GuiSample::animations(), editorfixtures::AnimationSection::kBinary));
    EXPECT_EQ(read(noTree, GuiSample::kBinary, "notree"), nullptr);
    // The actions are filed under the bare file name, without the "gui/" folder that the design
    // size lookups above include.
    WKArray* objects = extension::ActionManager::getInstance()->getActionObjects("notree.csb");
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(objects->count(), 1u);
}

TEST_F(GUIFileEdgeTest, OlderGenerationRules) {
    const FixtureValue tree = withChildren(
        node("Panel"),
        {node("Button"), node("ListView"), node("PageView"), node("Layout"),
         node("ImageView", FixtureValue::object()
                               .set("useMergedTexture", FixtureValue::boolean(true))
                               .set("fileName", str("gui_green.png"))),
         node("LabelAtlas", FixtureValue::object()
                                .set("stringValue", str("12"))
                                .set("charMapFile", str("gui_images/digits.png"))
                                .set("itemWidth", num(32))
                                .set("itemHeight", num(48))
                                .set("startCharMap", str("0"))),
         node("Slider", FixtureValue::object().set("barTextureScale9Enable", FixtureValue::boolean(true)))});
    ui::Widget* root = read(file(tree, nullptr), GuiSample::kJson);
    ASSERT_NE(root, nullptr);
    // The newer containers are no classes of this generation.
    ASSERT_EQ(root->getChildren()->count(), 4u);
    EXPECT_TRUE(root->getAnchorPoint().equals(WKPoint(0, 0)));
    ui::Button* button = dynamic_cast<ui::Button*>(root->getChildren()->objectAtIndex(0));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->getAnchorPoint().equals(WKPoint(0.5f, 0.5f)));
    // The node sets no colour, so these values are the defaults of a title without colour keys.
    EXPECT_EQ(button->getTitleColor().r, 255);
    EXPECT_EQ(button->getTitleColor().b, 255);
    // A merged texture name is a sprite-frame name, unchanged.
    ui::ImageView* image = dynamic_cast<ui::ImageView*>(root->getChildren()->objectAtIndex(1));
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(image->getTextureFile(), "gui_green.png");
    ui::LabelAtlas* atlas = dynamic_cast<ui::LabelAtlas*>(root->getChildren()->objectAtIndex(2));
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getStringValue(), "12");
    const std::string charMap = atlas->getCharMapFile();
    const std::string expected = "gui/gui_images/digits.png";
    // The front of the path depends on where the fixture keeps its files, so just the end is
    // compared. It shows that the name was resolved against the GUI file's own folder. The size
    // test must come first: with a shorter path the unsigned subtraction would wrap and compare()
    // would throw.
    EXPECT_TRUE(charMap.size() > expected.size() &&
                charMap.compare(charMap.size() - expected.size(), expected.size(), expected) == 0)
        << charMap;
    EXPECT_EQ(atlas->getItemWidth(), 32);  // divided by the content scale factor, 1 here
    EXPECT_EQ(atlas->getItemHeight(), 48);
    // A slider without a bar image keeps its constructed size.
    ui::Slider* slider = dynamic_cast<ui::Slider*>(root->getChildren()->objectAtIndex(3));
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(slider->getSize().equals(WKSize(0, 0)));
    survive(root);
}

}  // namespace
