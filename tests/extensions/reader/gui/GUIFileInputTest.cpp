/*
 * Damages GUI documents in a controlled way and checks that reading them ends in null, in defaults
 * or in the part of the tree that is still usable. A test starts from a sample model or a document
 * built in place, changes the model, the value tree, the JSON text or the binary bytes, and reads
 * the result through the fixture. Where damage could hide a test that checks nothing, an undamaged
 * file or an untouched sibling widget is checked as well. The random changes start from fixed
 * seeds, so a failure repeats on the next run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/base/WKArray.h"
#include "extensions/gui/layout/Layout.h"
#include "extensions/gui/scroll/ListView.h"
#include "engine/labels/WKLabelTTF.h"
#include "extensions/gui/widgets/Button.h"
#include "extensions/gui/widgets/ImageView.h"
#include "extensions/gui/widgets/Label.h"
#include "extensions/gui/widgets/LoadingBar.h"
#include "extensions/reader/factory/ObjectFactory.h"
#include "extensions/reader/gui/GUIReader.h"
#include "extensions/reader/gui/WidgetPropertiesReader.h"
#include "tests/extensions/reader/gui/GuiFileTestEnv.h"
#include "tests/support/LogCapture.h"
#include "tools/editor-fixtures/CsbWriter.h"
#include "tools/editor-fixtures/GuiSample.h"
#include "tools/editor-fixtures/JsonTextWriter.h"
#include "tools/editor-fixtures/MalformedCsb.h"
#include "tools/editor-fixtures/SpriteSheetWriter.h"

using namespace wick;
using editorfixtures::CsbWriter;
using editorfixtures::FixtureValue;
using editorfixtures::GuiSample;
using editorfixtures::JsonTextWriter;
using editorfixtures::MalformedCsb;
using editorfixtures::num;
using editorfixtures::str;

namespace {

// A game's own widget class without a reader of its own: read by the list
// view's reader, then given the custom step.
class CustomList : public ui::ListView {
public:
    // Has the signature the object factory expects of a maker. A list that initialises is handed
    // to the autorelease pool, so the caller gets a pointer it does not own; one that fails is
    // deleted here, before the pool knows of it, and null is returned.
    static WKObject* createInstance() {
        CustomList* list = new CustomList();
        if (list->init()) {
            list->autorelease();
            return list;
        }
        delete list;
        return nullptr;
    }
};

// GUI files that are broken, hostile or odd. Each must end in null,
// defaults or a partial tree, never in a crash or a hang.
class GUIFileInputTest : public GuiFileTestEnv {
protected:
    // Follows the first child at each level, so it gives the true depth just for trees that are a
    // single chain, as the nesting test builds them. Null gives 0 and a panel holding one panel
    // gives 2. It loops rather than recurses, so a deep tree costs no stack.
    static int depthOf(ui::Widget* widget) {
        int depth = 0;
        while (widget) {
            ++depth;
            WKArray* children = widget->getChildren();
            widget = children && children->count() > 0 ? dynamic_cast<ui::Widget*>(children->objectAtIndex(0))
                                                        : nullptr;
        }
        return depth;
    }
};

// Every key of every widget's options in the model.
void collectKeys(const GuiSample::Widget& widget, const FixtureValue& options, std::set<std::string>* keys) {
    // Takes the top-level keys alone: a key inside a nested value, such as "path" in
    // "fileNameData", is not collected. The set keeps a key shared by many widgets once.
    for (const auto& member : options.members()) {
        keys->insert(member.first);
    }
    for (const GuiSample::Widget& child : widget.children) {
        // The child's options are taken from its built JSON node, not from the model's own options
        // field, so that keys added while building the node are collected too.
        collectKeys(child, *GuiSample::node(child, GuiSample::kJson).find("options"), keys);
    }
}

// The node with `key` of every widget's options replaced by `value`.
FixtureValue withKeyEverywhere(const FixtureValue& node, const std::string& key, const FixtureValue& value) {
    // Rebuilds the node member by member, which keeps the order of the keys, and recurses through
    // "children". The caller's document is not changed, so each round starts from an undamaged
    // one.
    FixtureValue copy = FixtureValue::object();
    for (const auto& member : node.members()) {
        if (member.first == "options") {
            FixtureValue options = FixtureValue::object();
            for (const auto& option : member.second.members()) {
                // Replaces the key where it already stands and adds it nowhere: a widget without
                // the key keeps its options as they were.
                options.set(option.first, option.first == key ? value : option.second);
            }
            copy.set("options", options);
        } else if (member.first == "children") {
            FixtureValue children = FixtureValue::array();
            for (const FixtureValue& child : member.second.elements()) {
                children.add(withKeyEverywhere(child, key, value));
            }
            copy.set("children", children);
        } else {
            copy.set(member.first, member.second);
        }
    }
    return copy;
}

FixtureValue smallDocument(const GuiSample::Widget& root, GuiSample::Form form) {
    return GuiSample::document(root, form);
}

// The two forms promise different things. A cut JSON text must merely be survived, whatever it
// gives, while each cut binary file must give null.
TEST_F(GUIFileInputTest, EveryTruncationOfBothFormsIsSurvived) {
    const std::string json = JsonTextWriter::write(smallDocument(smallTree(), GuiSample::kJson));
    for (size_t length = 0; length < json.size(); ++length) {
        survive(readJson(json.substr(0, length)), false);
    }
    const std::vector<unsigned char> binary = CsbWriter::write(smallDocument(smallTree(), GuiSample::kBinary), false);
    for (const MalformedCsb::Variant& variant : MalformedCsb::truncations(binary)) {
        EXPECT_EQ(readBinary(variant.bytes), nullptr) << variant.label;
    }
    // The whole files still read.
    EXPECT_NE(readJson(json), nullptr);
    // Without these two reads the test would also pass if the reader refused the sample itself.
    EXPECT_NE(readBinary(binary), nullptr);
}

// A flipped byte may leave a file that still reads, so neither null nor a widget is demanded here,
// just an orderly end.
TEST_F(GUIFileInputTest, SeededByteFlipsOfBothFormsAreSurvived) {
    const std::vector<unsigned char> binary = CsbWriter::write(smallDocument(smallTree(), GuiSample::kBinary), false);
    for (const MalformedCsb::Variant& variant : MalformedCsb::byteFlips(binary, 2000, 25)) {
        survive(readBinary(variant.bytes));
    }
    // Damage to the compressed form reaches the unpacking step first, which the uncompressed files
    // above do not exercise.
    const std::vector<unsigned char> compressed =
        CsbWriter::write(smallDocument(smallTree(), GuiSample::kBinary), true);
    for (const MalformedCsb::Variant& variant : MalformedCsb::byteFlips(compressed, 500, 26)) {
        survive(readBinary(variant.bytes));
    }
    const std::string json = JsonTextWriter::write(smallDocument(smallTree(), GuiSample::kJson));
    // A linear congruential generator in 32-bit unsigned arithmetic, where overflow wraps by
    // definition. The shift drops the low bits, which repeat with short periods in such a
    // generator. From 2025 the first state is 4384567348, wrapped to 89600052, and the first value
    // returned is 350000.
    uint32_t state = 2025;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int i = 0; i < 2000; ++i) {
        std::string flipped = json;
        // Gives one to four changes a round. The first draw, 350000, leaves 0 when divided by 4,
        // so the first round makes one change.
        const int flips = 1 + static_cast<int>(next() % 4);
        for (int f = 0; f < flips; ++f) {
            // The new byte may equal the old one, and two changes may hit the same place, so a
            // round can alter fewer bytes than it counts.
            flipped[next() % flipped.size()] = static_cast<char>(next() & 0xFF);
        }
        survive(readJson(flipped));
    }
}

// Each key in turn gets each wrong value in all widgets that have it, with one key broken per
// read, so a failure names the key and the value in its trace.
TEST_F(GUIFileInputTest, EveryOptionsKeyOfEachWrongTypeReadsAsMissing) {
    const GuiSample::Widget tree = GuiSample::tree();
    std::set<std::string> keys;
    collectKeys(tree, *GuiSample::node(tree, GuiSample::kJson).find("options"), &keys);
    // Guards the loops below: if the collector found few keys or none, they would pass while
    // checking next to nothing.
    ASSERT_GT(keys.size(), 50u);
    // One value for each JSON type. For some keys one of these is the right type, and then the
    // value is merely an odd one; -1e308 fits a double but lies far outside the range of a float
    // or an int.
    const FixtureValue wrongValues[] = {
        FixtureValue::null(),  FixtureValue::boolean(true), str("text"),       FixtureValue::numberText("-1e308"),
        FixtureValue::array().add(num(1)), FixtureValue::object().set("x", num(1))
    };
    const FixtureValue document = GuiSample::document(GuiSample::kJson);
    for (const std::string& key : keys) {
        for (const FixtureValue& value : wrongValues) {
            SCOPED_TRACE(key + " = " + value.text());
            FixtureValue broken = FixtureValue::object();
            for (const auto& member : document.members()) {
                broken.set(member.first, member.first == "widgetTree"
                                             ? withKeyEverywhere(member.second, key, value)
                                             : member.second);
            }
            ui::Widget* root = readJson(JsonTextWriter::write(broken));
            // Only a broken class name may cost the tree; any other key
            // keeps the root and its children.
            EXPECT_NE(root, nullptr);
            // A plain check and not an assertion, so that one bad pair does not end the run over
            // the remaining keys. The child count is compared with the model, which shows that a
            // broken option drops no direct child of the root.
            if (root) {
                EXPECT_EQ(root->getChildren()->count(), tree.children.size());
            }
            survive(root);
        }
    }
    // Options that are no object read as empty options.
    FixtureValue broken = FixtureValue::object();
    for (const auto& member : document.members()) {
        broken.set(member.first, member.first == "widgetTree"
                                     ? FixtureValue::object()
                                           .set("classname", str("ImageView"))
                                           .set("options", str("not options"))
                                     : member.second);
    }
    ui::Widget* image = readJson(JsonTextWriter::write(broken));
    ASSERT_NE(dynamic_cast<ui::ImageView*>(image), nullptr);
    // The name "default" is what a widget gets when its options hold no name.
    EXPECT_STREQ(image->getName(), "default");
}

TEST_F(GUIFileInputTest, DeepNestingKeepsTheUpperLevelsOnly) {
    // 100,000 levels of arrays: parsed without recursion, no widget.
    EXPECT_EQ(readJson("{\"version\":\"1.2.0.0\",\"widgetTree\":" + JsonTextWriter::deepArrays(100000) + "}"),
              nullptr);
    // 100,000 levels of panels: the builder stops at its depth limit.
    const std::string open = "{\"classname\":\"Panel\",\"children\":[";
    // The text is put together by hand, because nesting 100,000 values would need a value tree of
    // that depth first. One level costs 33 bytes to open and 2 to close, so 3.5 million bytes are
    // reserved, and the extra 64 cover the 35 bytes around the levels.
    std::string text = "{\"version\":\"1.2.0.0\",\"widgetTree\":";
    const int levels = 100000;
    text.reserve(levels * (open.size() + 2) + 64);
    for (int i = 0; i < levels; ++i) {
        text += open;
    }
    for (int i = 0; i < levels; ++i) {
        text += "]}";
    }
    text += "}";
    for (const char* version : {"1.2.0.0", "0.2.4.0"}) {
        SCOPED_TRACE(version);
        std::string versioned = text;
        // The version stands ahead of the tree, so find() hits it first, and both texts have seven
        // characters. The two versions pick the current and the older generation, and the depth
        // limit must hold in both.
        versioned.replace(versioned.find("1.2.0.0"), 7, version);
        ui::Widget* root = readJson(versioned);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(depthOf(root), extension::WidgetPropertiesReader::kMaxTreeDepth);
        survive(root);
    }
    // Binary: each widget level is two levels of the node tree, so the
    // loader's own depth check refuses a file before the builder's limit
    // is reached; a tree within it is read whole.
    for (int levels : {100, 200}) {
        FixtureValue node = FixtureValue::object().set("classname", str("Panel"));
        // Built from the innermost panel outwards. Counting starts at 1 because that panel is
        // already a level, so the finished chain has exactly `levels` panels.
        for (int i = 1; i < levels; ++i) {
            node = FixtureValue::object()
                       .set("classname", str("Panel"))
                       .set("children", FixtureValue::array().add(node));
        }
        ui::Widget* root = readBinary(CsbWriter::write(
            FixtureValue::object().set("version", str("1.2.0.0")).set("widgetTree", node), false));
        // 100 panels are read whole and 200 are refused outright: the binary form gives no
        // shortened tree, unlike JSON above.
        EXPECT_EQ(root ? depthOf(root) : 0, levels == 100 ? 100 : 0);
    }
    EXPECT_EQ(readBinary(MalformedCsb::deepChain(100000).bytes), nullptr);
}

TEST_F(GUIFileInputTest, TextSizesBeyondAScreenAreHeldToDrawableOnesAndClone) {
    const FixtureValue intLimit = num(2147483647);
    // Forty nines are about 1e40, beyond the range of an int, a 64-bit integer and a float, so any
    // conversion on the way has to limit the value and not just the last one.
    const FixtureValue longDigits = FixtureValue::numberText(std::string(40, '9'));
    const FixtureValue huge = num(8000);
    struct Case {
        const char* what;
        const char* className;
        double side;  // the widget's width and height
        FixtureValue options;
    };
    const std::vector<Case> cases = {
        {"label font size at the int limit", "Label", 40, FixtureValue::object().set("fontSize", intLimit)},
        {"label font size of forty digits", "Label", 40, FixtureValue::object().set("fontSize", longDigits)},
        {"label font size 2000", "Label", 40, FixtureValue::object().set("fontSize", num(2000))},
        {"label text area 8000 x 8000", "Label", 40,
         FixtureValue::object().set("areaWidth", huge).set("areaHeight", huge)},
        {"label of 8000 x 8000", "Label", 8000, FixtureValue::object()},
        {"button title at the int limit", "Button", 40,
         FixtureValue::object().set("text", str("Go")).set("fontSize", intLimit)},
        {"text field at the int limit in an 8000 x 8000 area", "TextField", 40,
         FixtureValue::object().set("fontSize", intLimit).set("areaWidth", huge).set("areaHeight", huge)},
    };
    for (const Case& c : cases) {
        for (GuiSample::Form form : {GuiSample::kJson, GuiSample::kBinary}) {
            SCOPED_TRACE(std::string(c.what) + (form == GuiSample::kJson ? " (json)" : " (binary)"));
            GuiSample::Widget model;
            model.className = c.className;
            model.name = "text";
            model.width = model.height = c.side;
            model.options = c.options;
            ui::Widget* widget = read(GuiSample::document(model, form), form);
            ASSERT_NE(widget, nullptr);
            // The clone is made from the widget and not from the file, so it shows whether the
            // limits still hold once the reader is out of the way.
            ui::Widget* clone = widget->clone();
            for (ui::Widget* each : {widget, clone}) {
                ui::Button* button = dynamic_cast<ui::Button*>(each);
                // A button keeps its text in a title renderer of its own; for the label and the
                // text field the virtual renderer is the text. A renderer of another type casts to
                // null and fails the assertion.
                WKLabelTTF* text = button ? button->getTitleRenderer()
                                          : dynamic_cast<WKLabelTTF*>(each->getVirtualRenderer());
                ASSERT_NE(text, nullptr);
                EXPECT_LE(text->getFontSize(), static_cast<float>(ui::Label::kMaxFontSize));
                EXPECT_LE(text->getDimensions().width, ui::Label::kMaxTextSide);
                EXPECT_LE(text->getDimensions().height, ui::Label::kMaxTextSide);
                if (ui::Label* label = dynamic_cast<ui::Label*>(each)) {
                    EXPECT_LE(label->getFontSize(), ui::Label::kMaxFontSize);
                }
            }
            // A label's clone shows the same text at the same size; both are
            // drawn. A label of the bound's full size is past a file's text
            // budget: read from the file it shows nothing, and so does its
            // clone, which keeps the text.
            if (ui::Label* label = dynamic_cast<ui::Label*>(widget)) {
                EXPECT_TRUE(clone->getContentSize().equals(widget->getContentSize()));
                EXPECT_STREQ(static_cast<ui::Label*>(clone)->getText(), label->getText());
                if (c.side > ui::Label::kMaxTextSide) {
                    EXPECT_TRUE(widget->getContentSize().equals(WKSizeZero));
                }
            }
            // The group is emptied first so that the frame draws this case's two widgets and none
            // from the round before.
            group->clear();
            group->addWidget(widget);
            group->addWidget(clone);
            frame();
            survive(nullptr);
        }
    }
}

// Covers files the readers must turn down as a whole: node graphs with cycles or shared children,
// empty and absent files, a leading zero byte, plain text, a root that is no object and a version
// too old for the binary form.
TEST_F(GUIFileInputTest, BinaryCyclesAndRefusedFilesGiveNull) {
    EXPECT_EQ(readBinary(MalformedCsb::ancestorCycle().bytes), nullptr);
    EXPECT_EQ(readBinary(MalformedCsb::selfCycle().bytes), nullptr);
    EXPECT_EQ(readBinary(MalformedCsb::exponentialSharedChildren(40).bytes), nullptr);
    EXPECT_EQ(readBinary({}), nullptr);
    EXPECT_EQ(extension::GUIReader::getInstance()->widgetFromBinaryFile("gui/absent.csb"), nullptr);
    EXPECT_EQ(extension::GUIReader::getInstance()->widgetFromJsonFile("gui/absent.json"), nullptr);
    // The length is passed because a string built from the bare literal would stop at the zero
    // byte and come out empty, which is a different case.
    EXPECT_EQ(readJson(std::string("\0{}", 3)), nullptr);
    EXPECT_EQ(readJson("not json at all"), nullptr);
    // A root of a scalar type, and a binary file before version 250.
    EXPECT_EQ(readBinary(CsbWriter::write(str("text"), false)), nullptr);
    FixtureValue older = GuiSample::document(smallTree(), GuiSample::kBinary);
    // The same version is accepted in JSON, where it picks the older generation; the binary form
    // has no such fallback.
    older.erase("version").set("version", str("0.2.4.0"));
    EXPECT_EQ(readBinary(CsbWriter::write(older, false)), nullptr);
}

// The files named really exist outside the root, so an empty texture name shows that the name was
// refused and not that nothing was found.
TEST_F(GUIFileInputTest, NamesLeavingTheResourceFoldersLoadNothingAndTheRestIsRead) {
    // Real files where the names lead, outside the resource root.
    const std::string outside = m_root + "../";
    editorfixtures::writeBytes(outside + "outside.png",
                               editorfixtures::encodePng(std::vector<unsigned char>(16 * 16 * 4, 0xFF), 16, 16));
    editorfixtures::SpriteSheetWriter({{"outside_frame.png", 8, 8, 0xFFFFFFFFu}}).writeFiles(outside + "outside");
    // The GUI file lies in "gui/", so two steps up from there lead exactly to the outside file.
    // The second name climbs two folders further, and the third starts from the root's own path.
    const std::string escaping[] = {"../../outside.png", "../../../../outside.png", outside + "outside.png"};
    for (const std::string& name : escaping) {
        SCOPED_TRACE(name);
        GuiSample::Widget tree = smallTree();
        for (GuiSample::Widget& child : tree.children) {
            // Just the image is redirected. The bar keeps its proper texture and shows below that
            // one refused name does not cost the rest of the tree.
            if (child.name == "image") {
                child.options.erase("fileNameData")
                    .set("fileNameData", FixtureValue::object()
                                             .set("path", str(name))
                                             .set("plistFile", str(""))
                                             .set("resourceType", num(0)));
            }
        }
        for (GuiSample::Form form : {GuiSample::kJson, GuiSample::kBinary}) {
            FixtureValue document = GuiSample::document(tree, form);
            // The sheet list is a second way for a name to leave the root. Its frame is looked for
            // in the shared cache below, since loading the sheet would leave it there.
            document.erase("textures").set("textures", FixtureValue::array().add(str("../../outside.plist")));
            ui::Widget* root = form == GuiSample::kJson ? readJson(JsonTextWriter::write(document))
                                                        : readBinary(CsbWriter::write(document, false));
            ASSERT_NE(root, nullptr);
            ui::ImageView* image = dynamic_cast<ui::ImageView*>(root->getChildByName("image"));
            ASSERT_NE(image, nullptr);
            EXPECT_STREQ(image->getTextureFile(), "");
            // The rest of the file is read.
            ui::LoadingBar* bar = dynamic_cast<ui::LoadingBar*>(root->getChildByName("bar"));
            ASSERT_NE(bar, nullptr);
            EXPECT_NE(std::string(bar->getTextureFile()), "");
            EXPECT_EQ(WKSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("outside_frame.png"), nullptr);
            survive(root);
        }
    }
    // The older generation's plain image names follow the same rule.
    FixtureValue older = GuiSample::olderDocument();
    std::string text = JsonTextWriter::write(older);
    // The name is exchanged in the written text, at its first occurrence, because this generation
    // gives the image as a plain string and not as an object with a path.
    text.replace(text.find("gui_images/blue.png"), std::string("gui_images/blue.png").size(), "../../outside.png");
    ui::Widget* root = readJson(text);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(dynamic_cast<ui::ImageView*>(root->getChildByName("image"))->getTextureFile(), "");
}

// A sprite sheet that cannot be read is tried once per file read, however
// often the file names it (here: itself, and a sheet that is not there).
TEST_F(GUIFileInputTest, ASheetNamedManyTimesIsReadOncePerFile) {
    for (GuiSample::Form form : {GuiSample::kJson, GuiSample::kBinary}) {
        SCOPED_TRACE(form == GuiSample::kJson ? "json" : "binary");
        const std::string self = form == GuiSample::kJson ? "self.json" : "self.csb";
        // Makes 150 entries from three spellings of two files: "./absent.plist" must count as the
        // same file as "absent.plist". The third name is the GUI file itself, which exists but is
        // no sprite sheet, so it has to match the base name "self" passed to read().
        FixtureValue names = FixtureValue::array();
        for (int i = 0; i < 50; ++i) {
            names.add(str(self)).add(str("absent.plist")).add(str("./absent.plist"));
        }
        FixtureValue document = GuiSample::document(smallTree(), form);
        document.erase("textures").set("textures", names);
        LogCapture log;
        ui::Widget* root = read(document, form, "self");
        ASSERT_NE(root, nullptr);
        // Two lines in all, one for each file; a reader that compared the bare spellings would log
        // three. The searches below include the closing quote, so they match a name at its end.
        EXPECT_EQ(log.count("cannot read the sprite sheet"), 2u);
        EXPECT_EQ(log.count(self + "\""), 1u);
        EXPECT_EQ(log.count("absent.plist\""), 1u);
        survive(root);
    }
}

TEST_F(GUIFileInputTest, VersionTextsPickTheGeneration) {
    struct Case {
        const char* version;
        bool current;  // read by the current generation (list views exist)
    };
    const Case cases[] = {{"1.0", false}, {"9999999.0.0.0", true}, {"a.b.c.d", false}, {"0.2.5.0", true},
                          {"0.2.4.9", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        FixtureValue document = GuiSample::document(smallTree(), GuiSample::kJson);
        document.erase("version").set("version", str(c.version));
        ui::Widget* root = readJson(JsonTextWriter::write(document));
        ASSERT_NE(root, nullptr);
        // The list view tells the generations apart, since the older one does not know the class.
        // The image is known to both and shows that the rest of the tree was read.
        EXPECT_EQ(root->getChildByName("list") != nullptr, c.current);
        EXPECT_NE(root->getChildByName("image"), nullptr);
    }
}

TEST_F(GUIFileInputTest, ACustomWidgetIsReadByItsNearestKnownClass) {
    // Constructing the record enters the name in the factory's table, so this has to run before
    // the first read. The table belongs to the whole process and keeps the first entry of a name,
    // hence a name no other widget uses.
    static const extension::ObjectFactory::TInfo s_custom("GuiInputCustomList", &CustomList::createInstance);
    for (const char* custom : {"", "{\"speed\": 3}", "{broken"}) {
        SCOPED_TRACE(custom);
        FixtureValue options = FixtureValue::object().set("name", str("custom")).set("itemMargin", num(7));
        // The empty text stands for a file without the key. The other two give valid custom JSON
        // and custom JSON that does not parse, and the ordinary options must be read the same way
        // in all three.
        if (custom[0] != '\0') {
            options.set("customProperty", str(custom));
        }
        const FixtureValue tree = FixtureValue::object()
                                      .set("classname", str("GuiInputCustomList"))
                                      .set("options", options)
                                      .set("children", FixtureValue::array().add(
                                                           FixtureValue::object().set("classname", str("Button"))));
        for (GuiSample::Form form : {GuiSample::kJson, GuiSample::kBinary}) {
            const FixtureValue document =
                FixtureValue::object().set("version", str("1.2.0.0")).set("widgetTree", tree);
            ui::Widget* root = form == GuiSample::kJson ? readJson(JsonTextWriter::write(document))
                                                        : readBinary(CsbWriter::write(document, false));
            CustomList* list = dynamic_cast<CustomList*>(root);
            // The cast shows that the registered maker was used and not a plain ListView. The
            // margin of 7 and the single item show that the list view's reader handled both the
            // options and the child.
            ASSERT_NE(list, nullptr);
            EXPECT_STREQ(list->getName(), "custom");
            EXPECT_FLOAT_EQ(list->getItemMargin(), 7.0f);
            EXPECT_EQ(list->getItems()->count(), 1u);
        }
    }
}

}  // namespace
