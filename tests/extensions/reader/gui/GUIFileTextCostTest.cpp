#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/labels/WKLabelTTF.h"
#include "engine/nodes/WKNode.h"
#include "engine/textures/WKTextBudget.h"
#include "engine/textures/WKTexture2D.h"
#include "extensions/gui/layout/Layout.h"
#include "extensions/gui/scroll/ListView.h"
#include "extensions/gui/widgets/Button.h"
#include "extensions/gui/widgets/Label.h"
#include "extensions/gui/widgets/TextField.h"
#include "extensions/gui/widgets/UIWKTextField.h"
#include "extensions/reader/gui/GUIReader.h"
#include "tests/extensions/reader/gui/GuiFileTestEnv.h"
#include "tests/support/CpuTime.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFonts.h"
#include "tools/editor-fixtures/CsbWriter.h"
#include "tools/editor-fixtures/FixtureValue.h"
#include "tools/editor-fixtures/JsonTextWriter.h"

using namespace wick;
using editorfixtures::CsbWriter;
using editorfixtures::FixtureValue;
using editorfixtures::JsonTextWriter;

namespace {

// What a few hundred bytes of a GUI file may ask of the text engine: the
// shapes of files that once cost seconds and gigabytes to load.
FixtureValue widgetNode(const std::string& className, const FixtureValue& options) {
    return FixtureValue::object()
        .set("classname", FixtureValue::string(className))
        .set("options", options)
        .set("children", FixtureValue::array());
}

FixtureValue file(const FixtureValue& tree, bool versioned = true) {
    FixtureValue document = FixtureValue::object();
    if (versioned) {
        document.set("version", FixtureValue::string("1.2.0.0"));
    }
    return document.set("designWidth", FixtureValue::integer(256))
        .set("designHeight", FixtureValue::integer(256))
        .set("widgetTree", tree);
}

// 13 lines of 16 "W": at font size 512 about 7700 x 8000 pixels laid out.
std::string wideLines() {
    std::string text;
    for (int i = 0; i < 13; ++i) {
        text += (i ? "\n" : "") + std::string(16, 'W');
    }
    return text;
}

FixtureValue hugeTextField() {
    return widgetNode("TextField", FixtureValue::object()
                                       .set("name", FixtureValue::string("field"))
                                       .set("ignoreSize", FixtureValue::boolean(false))
                                       .set("width", FixtureValue::integer(8000))
                                       .set("height", FixtureValue::integer(8000)));
}

FixtureValue wideText(const std::string& className, const std::string& name) {
    return widgetNode(className, FixtureValue::object()
                                     .set("name", FixtureValue::string(name))
                                     .set("fontSize", FixtureValue::integer(512))
                                     .set("text", FixtureValue::string(wideLines())));
}

// A panel of `count` labels, each of a side x side texture of its own.
FixtureValue fullTextureLabels(int count, int side = 2048) {
    FixtureValue children = FixtureValue::array();
    for (int i = 0; i < count; ++i) {
        children.add(widgetNode("Label", FixtureValue::object()
                                             .set("name", FixtureValue::string("label" + std::to_string(i)))
                                             .set("ignoreSize", FixtureValue::boolean(false))
                                             .set("width", FixtureValue::integer(side))
                                             .set("height", FixtureValue::integer(side))
                                             .set("text", FixtureValue::string("W"))));
    }
    return FixtureValue::object()
        .set("classname", FixtureValue::string("Panel"))
        .set("options", FixtureValue::object().set("name", FixtureValue::string("root")))
        .set("children", children);
}

// A container of `count` children, each made by `child`: a list view's
// items, a page view's pages.
FixtureValue containerOf(const std::string& className, int count, const std::function<FixtureValue(int)>& child) {
    FixtureValue children = FixtureValue::array();
    for (int i = 0; i < count; ++i) {
        children.add(child(i));
    }
    return FixtureValue::object()
        .set("classname", FixtureValue::string(className))
        .set("options", FixtureValue::object()
                            .set("name", FixtureValue::string("root"))
                            .set("width", FixtureValue::integer(256))
                            .set("height", FixtureValue::integer(256)))
        .set("children", children);
}

FixtureValue fullTextureLabel(int i, int side = 2048) {
    return widgetNode("Label", FixtureValue::object()
                                   .set("name", FixtureValue::string("label" + std::to_string(i)))
                                   .set("ignoreSize", FixtureValue::boolean(false))
                                   .set("width", FixtureValue::integer(side))
                                   .set("height", FixtureValue::integer(side))
                                   .set("text", FixtureValue::string("W")));
}

// A panel of side x side holding `count` widgets of the class, each sized
// by percent to the whole panel (or, with `layout`, a relative layout of
// the same size that holds them): nothing of their size is known at the
// read, and all of it once the tree enters the scene.
FixtureValue percentSized(const std::string& className, int count, int side, bool layout = false) {
    FixtureValue children = FixtureValue::array();
    for (int i = 0; i < count; ++i) {
        children.add(widgetNode(className, FixtureValue::object()
                                               .set("name", FixtureValue::string("text" + std::to_string(i)))
                                               .set("ignoreSize", FixtureValue::boolean(false))
                                               .set("sizeType", FixtureValue::integer(1))
                                               .set("sizePercentX", FixtureValue::integer(1))
                                               .set("sizePercentY", FixtureValue::integer(1))
                                               .set("text", FixtureValue::string("W"))));
    }
    FixtureValue options = FixtureValue::object()
                               .set("name", FixtureValue::string("root"))
                               .set("width", FixtureValue::integer(side))
                               .set("height", FixtureValue::integer(side));
    if (layout) {
        options.set("layoutType", FixtureValue::integer(3));
    }
    return FixtureValue::object()
        .set("classname", FixtureValue::string("Panel"))
        .set("options", options)
        .set("children", children);
}

// Every text renderer below the widget, the widget's own first.
void collectText(ui::Widget* widget, std::vector<WKLabelTTF*>* out) {
    if (ui::Button* button = dynamic_cast<ui::Button*>(widget)) {
        out->push_back(button->getTitleRenderer());
    } else if (WKLabelTTF* text = dynamic_cast<WKLabelTTF*>(widget->getVirtualRenderer())) {
        out->push_back(text);
    }
    WKArray* children = widget->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        if (ui::Widget* child = dynamic_cast<ui::Widget*>(children->objectAtIndex(i))) {
            collectText(child, out);
        }
    }
}

// Moves the widget's children, in order, under another node, as a program
// that takes a file's widgets into a container of its own.
void moveWidgetChildren(ui::Widget* from, WKNode* to) {
    std::vector<WKNode*> children;
    for (unsigned int i = 0; i < from->getChildren()->count(); ++i) {
        children.push_back(static_cast<WKNode*>(from->getChildren()->objectAtIndex(i)));
    }
    for (WKNode* child : children) {
        child->retain();
        child->removeFromParent();
        to->addChild(child);
        child->release();
    }
}

// The first `fitting` texts are rendered at full size; the rest are held
// back and show nothing.
void expectFirstShown(const std::vector<WKLabelTTF*>& texts, int fitting, int side) {
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        const bool fits = i < static_cast<size_t>(fitting);
        EXPECT_EQ(texts[i]->getContentSize().width, fits ? static_cast<float>(side) : 0.0f);
        EXPECT_EQ(texts[i]->isTextHeldBack(), !fits);
    }
}

class GUIFileTextCostTest : public GuiFileTestEnv {
protected:
    // The text pixels rendered while the tree enters the scene and `frames`
    // frames run, counted by an outer budget without a limit.
    long long textPixelsEntering(ui::Widget* root, int frames = 1) {
        WKTextBudget counter(1LL << 50);
        group->addWidget(root);
        for (int i = 0; i < frames; ++i) {
            frame();
        }
        return counter.used();
    }
};

}  // namespace

// Each kind of costly file, in both forms where it has both: whatever it
// asks for, no text bitmap has a side past the limit, the file's text as a
// whole stays within the budget, and a text refused for its size is logged
// once, naming its widget.
TEST_F(GUIFileTextCostTest, NoTextBitmapPassesTheLimitAndTheFileStaysWithinItsBudget) {
    const int side = WKTexture2D::maxTextSide();
    ASSERT_LE(side, static_cast<int>(ui::Label::kMaxTextSide));
    struct Case {
        const char* what;
        FixtureValue document;
        bool binaryToo;
        const char* tooLarge;  // the widget named in the one "past the limit" line, or null
        bool overBudget;       // the file's one budget line
    };
    const std::vector<Case> cases = {
        {"text field of 8000 x 8000, no version", file(hugeTextField(), false), false, nullptr, true},
        {"text field of 8000 x 8000", file(hugeTextField()), true, nullptr, true},
        {"label of wide lines at 512", file(wideText("Label", "wide")), true, "Label \"wide\"", false},
        {"button title of wide lines at 512", file(wideText("Button", "go")), true, "Button \"go\" title", false},
        {"150 labels of 2048 x 2048", file(fullTextureLabels(150)), false, nullptr, true},
    };
    for (const Case& c : cases) {
        for (bool binary : {false, true}) {
            if (binary && !c.binaryToo) {
                continue;
            }
            SCOPED_TRACE(std::string(c.what) + (binary ? " (binary)" : " (json)"));
            const std::string name = binary ? "gui/cost.csb" : "gui/cost.json";
            // An outer budget without a limit counts what the read rendered.
            WKTextBudget counter(1LL << 50);
            LogCapture log;
            ui::Widget* root = binary ? readBinary(CsbWriter::write(c.document, false), "cost.csb")
                                      : readJson(JsonTextWriter::write(c.document), "cost.json");
            ASSERT_NE(root, nullptr);
            EXPECT_LE(counter.used(), extension::GUIReader::kTextPixelBudget);
            std::vector<WKLabelTTF*> texts;
            collectText(root, &texts);
            ASSERT_FALSE(texts.empty());
            for (WKLabelTTF* text : texts) {
                if (WKTexture2D* texture = text->getTexture()) {
                    EXPECT_LE(texture->getPixelsWide(), static_cast<unsigned int>(side));
                    EXPECT_LE(texture->getPixelsHigh(), static_cast<unsigned int>(side));
                }
            }
            EXPECT_EQ(log.count("-pixel limit of a text bitmap"), c.tooLarge ? 1u : 0u);
            if (c.tooLarge) {
                EXPECT_EQ(log.count(std::string(c.tooLarge) + ": text of "), 1u);
                // The refused text shows nothing and takes no room.
                EXPECT_TRUE(texts[0]->getContentSize().equals(WKSizeZero));
                EXPECT_TRUE(texts[0]->isTextTooLarge());
            }
            EXPECT_EQ(log.count("GUI file \"" + name + "\": its text is past the budget of"), c.overBudget ? 1u : 0u);
            survive(root);
        }
    }
}

// Past the budget the rest of the file's text is not rendered: the labels
// read first show their text, the later ones keep their text and show
// nothing, as a label whose text could not be made; the file is named once.
TEST_F(GUIFileTextCostTest, PastTheBudgetTheRestOfTheFilesTextShowsNothing) {
    const int side = 1024;
    const long long perLabel = static_cast<long long>(side) * side;
    const int fitting = static_cast<int>(extension::GUIReader::kTextPixelBudget / perLabel);
    ASSERT_GE(fitting, 2);
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "json");
        const FixtureValue document = file(fullTextureLabels(fitting + 3, side));
        LogCapture log;
        ui::Widget* root = binary ? readBinary(CsbWriter::write(document, false), "many.csb")
                                  : readJson(JsonTextWriter::write(document), "many.json");
        ASSERT_NE(root, nullptr);
        std::vector<WKLabelTTF*> texts;
        collectText(root, &texts);
        ASSERT_EQ(texts.size(), static_cast<size_t>(fitting + 3));
        for (size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_STREQ(texts[i]->getString(), "W");
            EXPECT_EQ(texts[i]->getContentSize().width, i < static_cast<size_t>(fitting) ? static_cast<float>(side) : 0.0f);
        }
        EXPECT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.lines());
        EXPECT_EQ(log.count(std::string("GUI file \"gui/many.") + (binary ? "csb" : "json") +
                            "\": its text is past the budget of"),
                  1u);
        // The next file has a budget of its own.
        ui::Widget* next = readJson(JsonTextWriter::write(file(fullTextureLabels(1, side))), "next.json");
        ASSERT_NE(next, nullptr);
        std::vector<WKLabelTTF*> nextTexts;
        collectText(next, &nextTexts);
        ASSERT_EQ(nextTexts.size(), 1u);
        EXPECT_EQ(nextTexts[0]->getContentSize().width, static_cast<float>(side));
        survive(nullptr);
    }
}

// What is made from a file's widgets renders its text within a budget of
// the file's size: a clone of the tree (a list view's items and a page
// view's pages cloned with it) or of one widget of it. A text the file's
// budget held back shows nothing in the clone either, which keeps the
// text; what the read showed, the clone shows.
TEST_F(GUIFileTextCostTest, ACloneOfAFilesTreeRendersItsTextWithinTheFilesBudget) {
    const long long budget = extension::GUIReader::kTextPixelBudget;
    const int side = 1024;
    const int fitting = static_cast<int>(budget / (static_cast<long long>(side) * side));
    struct Case {
        const char* what;
        FixtureValue document;
    };
    const std::vector<Case> cases = {
        {"10 labels of 2048 x 2048", file(fullTextureLabels(10))},
        {"labels of 1024 x 1024, the last ones past the budget", file(fullTextureLabels(fitting + 3, side))},
        {"text field of 8000 x 8000", file(hugeTextField())},
        {"buttons whose titles go past the budget", file(containerOf("Panel", 12, [](int i) {
             return widgetNode("Button", FixtureValue::object()
                                             .set("name", FixtureValue::string("button" + std::to_string(i)))
                                             .set("fontSize", FixtureValue::integer(64))
                                             .set("text", FixtureValue::string(wideLines())));
         }))},
        {"list view of 10 labels of 2048 x 2048", file(containerOf("ListView", 10, [](int i) {
             return fullTextureLabel(i);
         }))},
        {"page view of 10 pages of a label of 2048 x 2048", file(containerOf("PageView", 10, [](int i) {
             return FixtureValue::object()
                 .set("classname", FixtureValue::string("Panel"))
                 .set("options", FixtureValue::object().set("name", FixtureValue::string("page")))
                 .set("children", FixtureValue::array().add(fullTextureLabel(i)));
         }))},
    };
    for (const Case& c : cases) {
        for (bool binary : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (binary ? " (binary)" : " (json)"));
            ui::Widget* root = binary ? readBinary(CsbWriter::write(c.document, false), "clone.csb")
                                      : readJson(JsonTextWriter::write(c.document), "clone.json");
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(root->getTextBudget(), budget);
            std::vector<WKLabelTTF*> texts;
            collectText(root, &texts);
            ASSERT_FALSE(texts.empty());
            // One widget of the tree, as a program takes an item or a page
            // to make more of it.
            ui::Widget* part = root->getChildrenCount() > 0
                                   ? static_cast<ui::Widget*>(root->getChildren()->lastObject())
                                   : root;
            // An outer budget without a limit counts what each clone renders.
            LogCapture log;
            for (ui::Widget* model : {root, part}) {
                WKTextBudget counter(1LL << 50);
                ui::Widget* clone = model->clone();
                ASSERT_NE(clone, nullptr);
                EXPECT_LE(counter.used(), budget);
                EXPECT_EQ(clone->getTextBudget(), budget);
                std::vector<WKLabelTTF*> modelTexts;
                std::vector<WKLabelTTF*> clonedTexts;
                collectText(model, &modelTexts);
                collectText(clone, &clonedTexts);
                ASSERT_EQ(clonedTexts.size(), modelTexts.size());
                for (size_t i = 0; i < modelTexts.size(); ++i) {
                    SCOPED_TRACE(i);
                    EXPECT_STREQ(clonedTexts[i]->getString(), modelTexts[i]->getString());
                    EXPECT_TRUE(clonedTexts[i]->getContentSize().equals(modelTexts[i]->getContentSize()));
                    EXPECT_EQ(clonedTexts[i]->isTextHeldBack(), modelTexts[i]->isTextHeldBack());
                }
            }
            EXPECT_EQ(log.count("its clone's text is past the budget"), 0u);
            survive(root);
        }
    }
}

// A clone whose text comes to more than its budget (text the program set
// after the read) stops rendering at the budget and names the widget once.
TEST_F(GUIFileTextCostTest, ACloneThatSpendsItsBudgetShowsNothingPastIt) {
    const long long budget = extension::GUIReader::kTextPixelBudget;
    const int side = 1024;
    const int fitting = static_cast<int>(budget / (static_cast<long long>(side) * side));
    FixtureValue document = file(fullTextureLabels(fitting + 1, side));
    ui::Widget* root = readJson(JsonTextWriter::write(document), "later.json");
    ASSERT_NE(root, nullptr);
    std::vector<WKLabelTTF*> texts;
    collectText(root, &texts);
    ASSERT_EQ(texts.size(), static_cast<size_t>(fitting + 1));
    // The last label, past the file's budget, gets its text again in code.
    static_cast<ui::Label*>(root->getChildren()->lastObject())->setText("V");
    ASSERT_EQ(texts.back()->getContentSize().width, static_cast<float>(side));

    LogCapture log;
    WKTextBudget counter(1LL << 50);
    ui::Widget* clone = root->clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_LE(counter.used(), budget);
    std::vector<WKLabelTTF*> cloned;
    collectText(clone, &cloned);
    ASSERT_EQ(cloned.size(), texts.size());
    for (size_t i = 0; i < cloned.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cloned[i]->getContentSize().width, i < static_cast<size_t>(fitting) ? static_cast<float>(side) : 0.0f);
    }
    EXPECT_STREQ(cloned.back()->getString(), "V");
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count("GUI file \"gui/later.json\": its clone's text is past the budget of 2908160 pixels"), 1u);
    survive(root);
}

// A widget made in code carries no budget: its clone renders what its text
// needs, held only by the bound on one text bitmap.
TEST_F(GUIFileTextCostTest, AWidgetMadeInCodeClonesWithTheBitmapBoundOnly) {
    ui::Label* label = ui::Label::create();
    label->ignoreContentAdaptWithSize(false);
    label->setSize(WKSize(2048, 2048));
    label->setText("W");
    EXPECT_EQ(label->getTextBudget(), 0);
    WKTextBudget counter(1LL << 50);
    ui::Widget* clone = label->clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getTextBudget(), 0);
    EXPECT_GE(counter.used(), 2048LL * 2048);
    EXPECT_EQ(clone->getContentSize().width, 2048.0f);
    EXPECT_EQ(static_cast<ui::Label*>(clone)->getVirtualRenderer()->getContentSize().width, 2048.0f);
}

// Text whose size follows its parent is rendered again when the tree enters
// the scene and is laid out: within a budget of the file's size, as at the
// read. Past it the text shows nothing, one line names the root, and the
// held-back text stays held back when the tree enters again or is
// re-sized; a text the program sets renders with the bitmap bound only.
TEST_F(GUIFileTextCostTest, TextSizedByItsParentRendersWithinTheFilesBudgetWhenLaidOut) {
    const long long budget = extension::GUIReader::kTextPixelBudget;
    struct Case {
        const char* what;
        FixtureValue document;
    };
    const std::vector<Case> cases = {
        {"20 labels at 100 % of 2048 x 2048", file(percentSized("Label", 20, 2048))},
        {"20 text fields at 100 % of 2048 x 2048", file(percentSized("TextField", 20, 2048))},
        {"relative layout of 20 labels at 100 % of 2048 x 2048", file(percentSized("Label", 20, 2048, true))},
    };
    for (const Case& c : cases) {
        for (bool binary : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (binary ? " (binary)" : " (json)"));
            ui::Widget* root = binary ? readBinary(CsbWriter::write(c.document, false), "percent.csb")
                                      : readJson(JsonTextWriter::write(c.document), "percent.json");
            ASSERT_NE(root, nullptr);
            ASSERT_EQ(root->getChildrenCount(), 20u);
            std::vector<WKLabelTTF*> texts;
            collectText(root, &texts);
            ASSERT_EQ(texts.size(), 20u);
            root->retain();

            LogCapture log;
            const long long used = textPixelsEntering(root);
            EXPECT_EQ(log.count(std::string("GUI file \"gui/percent.") + (binary ? "csb" : "json") +
                                "\": its text laid out is past the budget of 2908160 pixels"),
                      1u);
            EXPECT_LE(used, budget);
            for (size_t i = 0; i < texts.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_STREQ(texts[i]->getString(), "W");
                EXPECT_TRUE(texts[i]->isTextHeldBack());
                EXPECT_TRUE(texts[i]->getContentSize().equals(WKSizeZero));
            }
            // Entering again, and a new size, render none of it again.
            {
                WKTextBudget counter(1LL << 50);
                group->clear();
                group->addWidget(root);
                frame();
                root->setSize(WKSize(1024, 1024));
                frame();
                EXPECT_EQ(counter.used(), 0);
            }
            EXPECT_EQ(log.lines().size(), 1u);
            EXPECT_TRUE(texts[0]->isTextHeldBack());
            // A text the program sets is shown, past the file's budget too.
            root->setSize(WKSize(2048, 2048));
            ui::Widget* first = static_cast<ui::Widget*>(root->getChildren()->objectAtIndex(0));
            if (ui::Label* label = dynamic_cast<ui::Label*>(first)) {
                label->setText("V");
            } else {
                static_cast<ui::TextField*>(first)->setText("V");
            }
            EXPECT_FALSE(texts[0]->isTextHeldBack());
            EXPECT_EQ(texts[0]->getContentSize().width, 2048.0f);
            group->clear();
            root->release();
            survive(nullptr);
        }
    }
}

// The whole tree enters within one budget of the file's size, the text
// that is laid out only as its own widget enters included: labels that a
// program moved under a plain node of the tree are sized by that node when
// they enter, not by the tree's pass over its widget children.
TEST_F(GUIFileTextCostTest, TextLaidOutAsItsWidgetEntersRendersWithinTheTreesBudget) {
    const long long budget = extension::GUIReader::kTextPixelBudget;
    const int side = 1024;
    const int fitting = static_cast<int>(budget / (static_cast<long long>(side) * side));
    ui::Widget* root = readJson(JsonTextWriter::write(file(percentSized("Label", fitting + 2, side))), "plain.json");
    ASSERT_NE(root, nullptr);
    std::vector<WKLabelTTF*> texts;
    collectText(root, &texts);
    ASSERT_EQ(texts.size(), static_cast<size_t>(fitting + 2));
    WKNode* holder = WKNode::create();
    holder->setContentSize(WKSize(side, side));
    moveWidgetChildren(root, holder);
    root->addNode(holder);

    LogCapture log;
    const long long used = textPixelsEntering(root);
    EXPECT_LE(used, budget);
    EXPECT_EQ(log.count("GUI file \"gui/plain.json\": its text laid out is past the budget of 2908160 pixels"), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
    expectFirstShown(texts, fitting, side);
    group->clear();
    survive(nullptr);
}

// Within the budget what a pass renders is shown: a tree whose laid-out
// text fits it draws all of it, and past it only the text beyond.
TEST_F(GUIFileTextCostTest, TheTextALayoutPassFitsInTheBudgetIsShown) {
    const long long budget = extension::GUIReader::kTextPixelBudget;
    const int side = 1024;
    const int fitting = static_cast<int>(budget / (static_cast<long long>(side) * side));
    ASSERT_GE(fitting, 2);
    ui::Widget* root = readJson(JsonTextWriter::write(file(percentSized("Label", fitting + 2, side))), "fit.json");
    ASSERT_NE(root, nullptr);
    std::vector<WKLabelTTF*> texts;
    collectText(root, &texts);
    ASSERT_EQ(texts.size(), static_cast<size_t>(fitting + 2));
    LogCapture log;
    group->addWidget(root);
    frame();
    EXPECT_EQ(log.count("GUI file \"gui/fit.json\": its text laid out is past the budget of"), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
    expectFirstShown(texts, fitting, side);
    group->clear();
    survive(nullptr);
}

// A button's title renders once per read, with its own font, whatever the
// order of the keys.
TEST_F(GUIFileTextCostTest, TheButtonReaderRendersTheTitleOnce) {
    const FixtureValue options = FixtureValue::object()
                                     .set("name", FixtureValue::string("go"))
                                     .set("text", FixtureValue::string("Go on"))
                                     .set("fontSize", FixtureValue::integer(30))
                                     .set("fontName", FixtureValue::string("Nimbus Sans"));
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "json");
        const FixtureValue document = file(widgetNode("Button", options));
        WKTextBudget counter(1LL << 50);
        ui::Widget* root = binary ? readBinary(CsbWriter::write(document, false), "button.csb")
                                  : readJson(JsonTextWriter::write(document), "button.json");
        ui::Button* button = dynamic_cast<ui::Button*>(root);
        ASSERT_NE(button, nullptr);
        WKTexture2D* texture = button->getTitleRenderer()->getTexture();
        ASSERT_NE(texture, nullptr);
        EXPECT_GT(texture->getPixelsWide(), 0u);
        // Once: one text's charge, the least a text is charged or its pixels.
        EXPECT_EQ(counter.used(), std::max(WKTextBudget::kTextFloor, static_cast<long long>(texture->getPixelsWide()) *
                                                                         texture->getPixelsHigh()));
        EXPECT_EQ(button->getTitleFontSize(), 30.0f);
        EXPECT_STREQ(button->getTitleFontName(), "Nimbus Sans");
        survive(root);
    }
}

// What the GUI reader says goes through the engine's log, prefixed.
TEST_F(GUIFileTextCostTest, TheReadersMessagesCarryTheLogPrefix) {
    LogCapture log;
    EXPECT_EQ(extension::GUIReader::getInstance()->widgetFromJsonFile("gui/absent.json"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("Wick: read json file[\"gui/absent.json\"] error!", 0), 0u) << log.lines()[0];
}

// The holes a pass once left in the budget: a file's widgets moved under a
// container made in code, re-sized by it; a list view's refresh re-sizing
// items under its inner container (made in code). Each file renders within
// one budget of its own, with one line naming the file: two files that
// each fit theirs keep all their text, side by side under one container or
// one file's widgets under the other's; a file past its budget holds the
// rest back.
TEST_F(GUIFileTextCostTest, AFilesWidgetsUnderAContainerMadeInCodeRenderWithinOneBudget) {
    const long long budget = extension::GUIReader::kTextPixelBudget;
    const int side = 1024;
    const int fitting = static_cast<int>(budget / (static_cast<long long>(side) * side));
    ASSERT_EQ(fitting, 2);
    struct Case {
        const char* what;
        int labelsPerFile;
        bool underAFileWidget;  // the second file's labels under the first file's root
    };
    const std::vector<Case> cases = {
        {"two files of two labels, under a container made in code", 2, false},
        {"two files of two labels, the second's under the first's root", 2, true},
        {"two files of ten labels, under a container made in code", 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::Widget* first = readJson(JsonTextWriter::write(file(percentSized("Label", c.labelsPerFile, side))), "a.json");
        ui::Widget* second = readJson(JsonTextWriter::write(file(percentSized("Label", c.labelsPerFile, side))), "b.json");
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        std::vector<WKLabelTTF*> firstTexts;
        std::vector<WKLabelTTF*> secondTexts;
        collectText(first, &firstTexts);
        collectText(second, &secondTexts);
        ui::Layout* holder = ui::Layout::create();
        first->retain();
        if (c.underAFileWidget) {
            // The first file's root, emptied of its size, takes both files' labels.
            moveWidgetChildren(second, first);
            first->setSize(WKSizeZero);
            holder->addChild(first);
        } else {
            moveWidgetChildren(first, holder);
            moveWidgetChildren(second, holder);
        }
        LogCapture log;
        WKTextBudget counter(1LL << 50);
        (c.underAFileWidget ? static_cast<ui::Widget*>(first) : holder)->setSize(WKSize(side, side));
        const int shown = std::min(c.labelsPerFile, fitting);
        EXPECT_EQ(counter.used(), 2LL * shown * side * side);
        expectFirstShown(firstTexts, shown, side);
        expectFirstShown(secondTexts, shown, side);
        const bool past = c.labelsPerFile > fitting;
        EXPECT_EQ(log.count("GUI file \"gui/a.json\": its text laid out is past the budget of 2908160 pixels"),
                  past ? 1u : 0u);
        EXPECT_EQ(log.count("GUI file \"gui/b.json\": its text laid out is past the budget of 2908160 pixels"),
                  past ? 1u : 0u);
        EXPECT_EQ(log.lines().size(), past ? 2u : 0u);
        first->release();
    }

    // A list view's items, 100 % of the view, laid out first by its refresh:
    // the items of one file, past its budget, within one budget.
    ui::Widget* items = readJson(JsonTextWriter::write(file(percentSized("Label", fitting + 3, side))), "items.json");
    ASSERT_NE(items, nullptr);
    std::vector<WKLabelTTF*> texts;
    collectText(items, &texts);
    ui::ListView* list = ui::ListView::create();
    list->setSize(WKSize(side, side));
    std::vector<WKNode*> labels;
    for (unsigned int i = 0; i < items->getChildrenCount(); ++i) {
        labels.push_back(static_cast<WKNode*>(items->getChildren()->objectAtIndex(i)));
    }
    for (WKNode* label : labels) {
        label->retain();
        label->removeFromParent();
        list->pushBackItem(static_cast<ui::Widget*>(label));
        label->release();
    }
    LogCapture log;
    WKTextBudget counter(1LL << 50);
    list->refreshItems();
    EXPECT_EQ(counter.used(), static_cast<long long>(fitting) * side * side);
    expectFirstShown(texts, fitting, side);
    EXPECT_EQ(log.count("GUI file \"gui/items.json\": its items' text laid out is past the budget of 2908160 pixels"),
              1u);
    EXPECT_EQ(log.lines().size(), 1u);
    survive(nullptr);
}

// A bitmap-font label's glyphs count against its file's budget as a
// system font's pixels do: 64,000 characters of a 10 x 10 glyph make the
// budget's 2,840 glyph sprites (each charged the glyph floor), one line
// names the file, and the rest of the file's text is held back.
TEST_F(GUIFileTextCostTest, ABitmapFontLabelsGlyphsCountAgainstTheFilesBudget) {
    wick::HostPaths::makeDirectories(m_root + "gui/fonts");
    pngTexture("gui/fonts/page.png", 16, 16, std::vector<uint32_t>(16 * 16, 0xFFFFFFFFu));
    editorfixtures::writeText(m_root + "gui/fonts/score.fnt",
                              "info face=\"Score\" size=10 padding=0,0,0,0 spacing=1,1\n"
                              "common lineHeight=10 base=10 scaleW=16 scaleH=16 pages=1 packed=0\n"
                              "page id=0 file=\"page.png\"\n"
                              "chars count=1\n"
                              "char id=65 x=0 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=10 page=0 "
                              "chnl=15\n");
    FixtureValue children = FixtureValue::array();
    children.add(widgetNode("LabelBMFont", FixtureValue::object()
                                               .set("name", FixtureValue::string("score"))
                                               .set("fileNameData", FixtureValue::object()
                                                                        .set("path", FixtureValue::string("fonts/score.fnt"))
                                                                        .set("plistFile", FixtureValue::string(""))
                                                                        .set("resourceType", FixtureValue::integer(0)))
                                               .set("text", FixtureValue::string(std::string(64000, 'A')))));
    children.add(fullTextureLabel(0, 256));
    const FixtureValue document = file(FixtureValue::object()
                                           .set("classname", FixtureValue::string("Panel"))
                                           .set("options", FixtureValue::object().set("name", FixtureValue::string("root")))
                                           .set("children", children));
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "json");
        const std::string name = binary ? "gui/glyphs.csb" : "gui/glyphs.json";
        LogCapture log;
        ui::Widget* root = binary ? readBinary(CsbWriter::write(document, false), "glyphs.csb")
                                  : readJson(JsonTextWriter::write(document), "glyphs.json");
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->getChildrenCount(), 2u);
        WKNode* glyphs = static_cast<ui::Widget*>(root->getChildren()->objectAtIndex(0))->getVirtualRenderer();
        EXPECT_EQ(glyphs->getChildrenCount(), static_cast<unsigned int>(extension::GUIReader::kTextPixelBudget /
                                                                         WKTextBudget::kGlyphFloor));
        std::vector<WKLabelTTF*> texts;
        collectText(root, &texts);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_TRUE(texts[0]->isTextHeldBack());
        EXPECT_EQ(log.count("GUI file \"" + name + "\": its text is past the budget of 2908160 pixels"), 1u);
        EXPECT_EQ(log.lines().size(), 1u);
        survive(root);
    }
}

// A font or layout setter on a text its file's budget held back renders
// nothing and keeps it held back; setting a text (the same one too)
// renders it.
TEST_F(GUIFileTextCostTest, ASetterOnAHeldBackTextKeepsItHeldUntilATextIsSet) {
    const long long budget = extension::GUIReader::kTextPixelBudget;
    const int side = 1024;
    const int fitting = static_cast<int>(budget / (static_cast<long long>(side) * side));
    ui::Widget* root = readJson(JsonTextWriter::write(file(percentSized("Label", fitting + 1, side))), "held.json");
    ASSERT_NE(root, nullptr);
    LogCapture log;
    group->addWidget(root);
    frame();
    ui::Label* held = static_cast<ui::Label*>(root->getChildren()->objectAtIndex(static_cast<unsigned int>(fitting)));
    WKLabelTTF* text = static_cast<WKLabelTTF*>(held->getVirtualRenderer());
    ASSERT_TRUE(text->isTextHeldBack());
    const std::vector<std::pair<const char*, std::function<void()>>> setters = {
        {"font size", [held] { held->setFontSize(30); }},
        {"font name", [held] { held->setFontName(wktest::kDejaVuSansFile); }},
        {"horizontal alignment", [held] { held->setTextHorizontalAlignment(1); }},
        {"vertical alignment", [held] { held->setTextVerticalAlignment(1); }},
        {"area size", [held] { held->setTextAreaSize(WKSize(300, 200)); }},
    };
    for (const auto& setter : setters) {
        SCOPED_TRACE(setter.first);
        WKTextBudget counter(1LL << 50);
        setter.second();
        EXPECT_EQ(counter.used(), 0);
        EXPECT_TRUE(text->isTextHeldBack());
        EXPECT_TRUE(text->getContentSize().equals(WKSizeZero));
    }
    held->setText("W");
    EXPECT_FALSE(text->isTextHeldBack());
    EXPECT_GT(text->getContentSize().width, 0.0f);
    group->clear();
    survive(nullptr);
}

// A file of 8,000 labels as the editor leaves them (176 KB) is read, shown
// for three frames and cloned within the CPU time a reader is held to, 3 s
// and 8 s a MB of the file, in the sanitized build: each label costs what
// a node costs, with nothing more per node for the scheduler's fixed steps
// or uniform values that the labels do not use.
TEST_F(GUIFileTextCostTest, EightThousandLabelsAreReadShownAndClonedWithinTheirCpuBound) {
    std::string json = "{\"designWidth\":480,\"designHeight\":320,\"widgetTree\":{\"classname\":\"Panel\",\"children\":[";
    for (int i = 0; i < 8000; ++i) {
        json += i ? ",{\"classname\":\"Label\"}" : "{\"classname\":\"Label\"}";
    }
    json += "]}}";
    ASSERT_EQ(json.size(), 176086u);
    const double start = CpuTime::seconds();
    ui::Widget* root = readJson(json, "labels.json");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildren()->count(), 8000u);
    group->addWidget(root);
    for (int i = 0; i < 3; ++i) {
        frame();
    }
    ui::Widget* clone = root->clone();
    ASSERT_NE(clone, nullptr);
    group->addWidget(clone);
    frame();
    group->clear();
    survive(nullptr);
    const double spent = CpuTime::seconds() - start;
    EXPECT_LT(spent, 3.0 + 8.0 * static_cast<double>(json.size()) / (1 << 20)) << "seconds of CPU";
}
