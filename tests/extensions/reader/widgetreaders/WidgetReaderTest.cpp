/*
 * Checks how the shared WidgetReader carries the options common to all widgets from a GUI file to
 * a widget. Options writes one model as JSON and as binary, so a test can feed either form. JSON
 * goes through setPropsFromJsonDictionary and the colour call after it; binary goes through
 * setPropsFromBinary in one call, or through walkBinary, which steps over the keys between a begin
 * and an end call. The reader is a single instance that keeps values between widgets, so one test
 * reads two widgets in a row. The last tests cover resource paths and numbers stored as text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/director/WKDirector.h"
#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/JsonParse.h"
#include "extensions/gui/base/LinearLayoutParameter.h"
#include "extensions/gui/base/RelativeLayoutParameter.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/gui/layout/Layout.h"
#include "extensions/reader/gui/GUIReader.h"
#include "extensions/reader/timeline/TimelineActionData.h"
#include "extensions/reader/widgetreaders/WidgetReader.h"
#include "tests/support/DirectorTestEnv.h"
#include "tools/editor-fixtures/CsbWriter.h"
#include "tools/editor-fixtures/FixtureValue.h"
#include "tools/editor-fixtures/JsonTextWriter.h"

using namespace wick;
using editorfixtures::FixtureValue;
using editorfixtures::num;
using editorfixtures::str;
using wick::extension::WidgetReader;

namespace {

// Each argument is evaluated once and copied, so a getter call can be passed. The do-while makes
// the macro one statement, and with EXPECT both coordinates are reported even when x differs.
#define EXPECT_POINT(expected, actual)               \
    do {                                             \
        const WKPoint e_ = (expected);               \
        const WKPoint a_ = (actual);                 \
        EXPECT_FLOAT_EQ(e_.x, a_.x);                 \
        EXPECT_FLOAT_EQ(e_.y, a_.y);                 \
    } while (0)

using WidgetReaderTest = DirectorTestEnv;

// The options of one widget in both forms of GUI file, written from one
// model: the JSON document and the binary file with its options node.
class Options {
public:
    // Both forms are built at once, so a test may use either without further set-up. A failed
    // binary load shows only later, as a null node().
    explicit Options(const FixtureValue& model) {
        const std::string text = editorfixtures::JsonTextWriter::write(model);
        extension::parseJsonText(m_document, text.data(), text.size());
        m_bytes = editorfixtures::CsbWriter::write(model, false);
        m_loaded = m_loader.ReadBinaryBuffer(reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size());
    }
    const rapidjson::Value& json() const { return m_document; }
    extension::CsbLoader* loader() { return &m_loader; }
    // Null when the buffer did not load; callers that walk the children must check it first.
    const extension::CsbNode* node() const { return m_loaded ? m_loader.GetRootCsbNode() : nullptr; }

private:
    rapidjson::Document m_document;
    // Declared before m_loader and therefore destroyed after it, so the buffer outlives the loader
    // that read it.
    std::vector<unsigned char> m_bytes;
    extension::CsbLoader m_loader;
    bool m_loaded = false;
};

// A binary read the way a per-widget reader walks its options.
void walkBinary(ui::Widget* widget, Options& options) {
    // The order is fixed: begin with the widget, then one call per child node, then end with the
    // same widget. The reader is shared, so two widgets must not be walked at the same time.
    WidgetReader* reader = WidgetReader::getInstance();
    reader->beginSetBasicProperties(widget);
    const extension::CsbNode* node = options.node();
    // ASSERT_NE returns from this helper only, which has to be void for that; the calling test
    // goes on with its own checks.
    ASSERT_NE(nullptr, node);
    for (int i = 0; i < node->GetChildNum(); ++i) {
        reader->setBasicPropertyFromBinary(widget, options.loader(), node->GetChild(options.loader(), i));
    }
    reader->endSetBasicProperties(widget);
}

TEST_F(WidgetReaderTest, JsonCommonKeysReachTheWidget) {
    FixtureValue model = FixtureValue::object();
    // "actiontag" and "actionTag" are two different keys. The first goes to the widget's own
    // action tag (5), the second to the timeline data attached as its user object (77). scaleY,
    // anchorPointY and flipY are left out on purpose, to show that one half of a pair can be
    // stored alone.
    model.set("width", num(40)).set("height", num(30)).set("tag", num(12)).set("actiontag", num(5))
        .set("actionTag", num(77)).set("touchAble", FixtureValue::boolean(true)).set("name", str("hero"))
        .set("x", num(7)).set("y", num(9)).set("scaleX", num(2)).set("rotation", num(45))
        .set("visible", FixtureValue::boolean(false)).set("ZOrder", num(3))
        .set("opacity", num(128)).set("colorR", num(256)).set("colorG", num(10)).set("colorB", num(20))
        .set("anchorPointX", num(0.25)).set("flipX", FixtureValue::boolean(true));
    Options options(model);
    ui::Widget* widget = ui::Widget::create();
    WidgetReader* reader = WidgetReader::getInstance();
    reader->setPropsFromJsonDictionary(widget, options.json());
    // The colour call is separate and comes second. The checks below run after both, so they do
    // not tell which of the two applied a key.
    reader->setColorPropsFromJsonDictionary(widget, options.json());

    EXPECT_EQ(40, widget->getCustomSize().width);
    EXPECT_EQ(30, widget->getCustomSize().height);
    EXPECT_EQ(12, widget->getTag());
    EXPECT_EQ(5, widget->getActionTag());
    // The cast gives null for a missing or different user object, so the assertion must come
    // before the tag is read.
    auto* timeline = dynamic_cast<wickstudio::timeline::TimelineActionData*>(widget->getUserObject());
    ASSERT_NE(nullptr, timeline);
    EXPECT_EQ(77, timeline->getActionTag());
    EXPECT_TRUE(widget->isTouchEnabled());
    EXPECT_EQ("hero", std::string(widget->getName()));
    EXPECT_POINT(WKPoint(7, 9), widget->getPosition());
    EXPECT_EQ(2.0f, widget->getScaleX());
    // With scaleX stored as 2 and no scaleY, the vertical scale stays 1 and does not follow the
    // horizontal one.
    EXPECT_EQ(1.0f, widget->getScaleY());
    EXPECT_EQ(45.0f, widget->getRotation());
    EXPECT_FALSE(widget->isVisible());
    EXPECT_EQ(3, widget->getZOrder());
    EXPECT_EQ(128, widget->getOpacity());
    // Colour components keep their low 8 bits: 256 gives 0.
    EXPECT_EQ(0, widget->getColor().r);
    EXPECT_EQ(10, widget->getColor().g);
    EXPECT_EQ(20, widget->getColor().b);
    // The missing anchor y of a plain widget is 0.5.
    EXPECT_POINT(WKPoint(0.25f, 0.5f), widget->getAnchorPoint());
    EXPECT_TRUE(widget->isFlipX());
    EXPECT_FALSE(widget->isFlipY());
}

TEST_F(WidgetReaderTest, JsonDefaultsForMissingNullAndMistypedKeys) {
    struct Case {
        const char* what;
        FixtureValue model;
        bool container;
        WKPoint anchor;
        const char* name;
        bool colourChanged;
    };
    // Null and missing are not the same for anchors: a null reads as 0, while a missing or
    // mistyped one gives the default, 0.5 for a plain widget and 0 for a container. A null,
    // missing or mistyped name becomes "default". Colour is applied only when all three components
    // are there as numbers.
    const std::vector<Case> cases = {
        {"empty plain widget", FixtureValue::object(), false, WKPoint(0.5f, 0.5f), "default", false},
        {"empty container", FixtureValue::object(), true, WKPoint(0, 0), "default", false},
        {"null anchors and name",
         FixtureValue::object().set("anchorPointX", FixtureValue::null())
             .set("anchorPointY", FixtureValue::null()).set("name", FixtureValue::null()),
         false, WKPoint(0, 0), "default", false},
        {"mistyped anchors count as missing",
         FixtureValue::object().set("anchorPointX", str("0.1")).set("anchorPointY", FixtureValue::array()),
         false, WKPoint(0.5f, 0.5f), "default", false},
        {"two of three colour keys",
         FixtureValue::object().set("colorR", num(1)).set("colorG", num(2)), false, WKPoint(0.5f, 0.5f),
         "default", false},
        {"a colour key of another type",
         FixtureValue::object().set("colorR", num(1)).set("colorG", num(2)).set("colorB", str("3")), false,
         WKPoint(0.5f, 0.5f), "default", false},
        {"mistyped name", FixtureValue::object().set("name", num(4)), false, WKPoint(0.5f, 0.5f), "default",
         false},
        {"options that are no object", FixtureValue::array().add(num(1)), false, WKPoint(0.5f, 0.5f),
         "default", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Options holds the document that json() refers to, so it has to live until both reads are
        // done.
        Options options(c.model);
        ui::Widget* widget = c.container ? static_cast<ui::Widget*>(ui::Layout::create()) : ui::Widget::create();
        // Set before the read, so that an untouched colour can be told from one filled in by the
        // reader.
        widget->setColor(wkc3(1, 2, 3));
        WidgetReader* reader = WidgetReader::getInstance();
        reader->setPropsFromJsonDictionary(widget, options.json());
        reader->setColorPropsFromJsonDictionary(widget, options.json());
        EXPECT_POINT(c.anchor, widget->getAnchorPoint());
        EXPECT_EQ(std::string(c.name), widget->getName());
        // Blue is the component to look at: the two-of-three case stores red 1 and green 2, equal
        // to the starting colour, so only blue could show a partly applied colour.
        EXPECT_EQ(3, widget->getColor().b);
        EXPECT_EQ(255, widget->getOpacity());
        EXPECT_EQ(1.0f, widget->getScaleX());
        auto* timeline = dynamic_cast<wickstudio::timeline::TimelineActionData*>(widget->getUserObject());
        // Timeline data is attached even for empty options and for options that are no object; its
        // tag is then 0.
        ASSERT_NE(nullptr, timeline);
        EXPECT_EQ(0, timeline->getActionTag());
    }
}

TEST_F(WidgetReaderTest, LayoutParametersByTypeInBothForms) {
    // The last field is compared with the gravity for type 1 and with the align for type 2; for
    // type 0 it is not used.
    struct Case {
        const char* what;
        FixtureValue parameter;
        int expectedType;  // 0 none, 1 linear, 2 relative
        int gravityOrAlign;
    };
    // The type key decides which other keys count. Type 1 with align 5 gives a linear parameter
    // whose gravity is 0, as no gravity is stored and align is not taken in its place. Type 7
    // creates no parameter, although a margin is present.
    const std::vector<Case> cases = {
        {"linear", FixtureValue::object().set("type", num(1)).set("gravity", num(2)).set("marginLeft", num(4)),
         1, 2},
        {"linear drops align",
         FixtureValue::object().set("type", num(1)).set("align", num(5)).set("marginLeft", num(4)), 1, 0},
        {"relative",
         FixtureValue::object().set("type", num(2)).set("relativeName", str("a")).set("align", num(5))
             .set("marginLeft", num(4)),
         2, 5},
        {"unknown type", FixtureValue::object().set("type", num(7)).set("marginLeft", num(4)), 0, 0},
    };
    for (const Case& c : cases) {
        for (int binary = 0; binary < 2; ++binary) {
            SCOPED_TRACE(std::string(c.what) + (binary ? " binary" : " json"));
            Options options(FixtureValue::object().set("layoutParameter", c.parameter));
            ui::Widget* widget = ui::Widget::create();
            if (binary) {
                WidgetReader::getInstance()->setPropsFromBinary(widget, options.loader(), options.node());
            } else {
                WidgetReader::getInstance()->setPropsFromJsonDictionary(widget, options.json());
            }
            // The widget keeps parameters by type, so the lookup needs the expected one: 2 for
            // relative, otherwise 1. When none is expected this result is not used and both slots
            // are checked.
            ui::LayoutParameter* parameter = widget->getLayoutParameter(c.expectedType == 2 ? 2 : 1);
            if (c.expectedType == 0) {
                EXPECT_EQ(nullptr, widget->getLayoutParameter(1));
                EXPECT_EQ(nullptr, widget->getLayoutParameter(2));
                // Skips the checks below, which need a parameter to exist.
                continue;
            }
            ASSERT_NE(nullptr, parameter);
            // The margin is common to both kinds, and each case that creates a parameter stores 4
            // for it.
            EXPECT_EQ(4.0f, parameter->getMargin().left);
            if (c.expectedType == 1) {
                auto* linear = dynamic_cast<ui::LinearLayoutParameter*>(parameter);
                ASSERT_NE(nullptr, linear);
                EXPECT_EQ(c.gravityOrAlign, linear->getGravity());
            } else {
                auto* relative = dynamic_cast<ui::RelativeLayoutParameter*>(parameter);
                ASSERT_NE(nullptr, relative);
                EXPECT_EQ(c.gravityOrAlign, relative->getAlign());
                EXPECT_EQ("a", std::string(relative->getRelativeName()));
            }
        }
    }
}

TEST_F(WidgetReaderTest, BinaryKeysAppliedAtOnce) {
    // The name is stored but empty, and touchAble is stored as the text "true" instead of a
    // number: both keys are present with values the reader does not take as they are.
    Options options(FixtureValue::object()
                        .set("sizePercentX", num(0.5)).set("sizePercentY", num(0.25))
                        .set("width", num(40)).set("height", num(30)).set("name", str(""))
                        .set("touchAble", str("true")).set("x", num(3)).set("y", num(4)));
    ui::Widget* widget = ui::Widget::create();
    // Switched on first, so that the later false shows the key was applied and not merely left
    // alone.
    widget->setTouchEnabled(true);
    WidgetReader::getInstance()->setPropsFromBinary(widget, options.loader(), options.node());
    // With no adaptScreen key, the percentages and the fixed 40 by 30 size are both kept on the
    // widget.
    EXPECT_POINT(WKPoint(0.5f, 0.25f), widget->getSizePercent());
    EXPECT_EQ(40, widget->getCustomSize().width);
    EXPECT_EQ(30, widget->getCustomSize().height);
    EXPECT_EQ("default", std::string(widget->getName()));
    // Only the integer value 1 is true.
    EXPECT_FALSE(widget->isTouchEnabled());
    EXPECT_POINT(WKPoint(3, 4), widget->getPosition());
}

TEST_F(WidgetReaderTest, BinaryWalkKeepsTheWidgetsOwnValuesForMissingKeys) {
    // A first widget leaves its values in the reader; the second, which
    // lacks those keys, keeps its own.
    Options first(FixtureValue::object()
                      .set("sizePercentX", num(0.5)).set("positionPercentX", num(0.75))
                      .set("width", num(40)).set("height", num(30)).set("adaptScreen", FixtureValue::boolean(true))
                      .set("anchorPointX", num(0.1)).set("opacity", num(300)).set("colorR", num(9)));
    ui::Widget* a = ui::Widget::create();
    walkBinary(a, first);
    // A pair with one key stored gets 0 for the other half: sizePercentX 0.5 alone gives (0.5, 0).
    EXPECT_POINT(WKPoint(0.5f, 0.0f), a->getSizePercent());
    EXPECT_POINT(WKPoint(0.75f, 0.0f), a->getPositionPercent());
    // Adapt screen takes the window size.
    const WKSize win = WKDirector::sharedDirector()->getWinSize();
    // The stored 40 by 30 loses to adaptScreen, although both are in the same options.
    EXPECT_EQ(win.width, a->getCustomSize().width);
    EXPECT_EQ(win.height, a->getCustomSize().height);
    // Opacity keeps its low 8 bits like the colour components: 300 - 256 = 44.
    EXPECT_EQ(44, a->getOpacity());
    EXPECT_EQ(9, a->getColor().r);
    // Green has no key and ends at 255, so a binary read accepts a single colour component where
    // JSON needs all three.
    EXPECT_EQ(255, a->getColor().g);

    Options second(FixtureValue::object().set("tag", num(2)));
    ui::Widget* b = ui::Widget::create();
    // Size, colour and opacity are given values that differ from those of the first widget, so a
    // value left over in the reader can be told from the widget's own.
    b->setSize(WKSize(11, 12));
    b->setColor(wkc3(1, 2, 3));
    b->setOpacity(99);
    walkBinary(b, second);
    EXPECT_EQ(2, b->getTag());
    // Leftovers from the first widget would show here as 0.5 and 0.75, and as 0.1 in the anchor
    // below.
    EXPECT_POINT(WKPoint(0, 0), b->getSizePercent());
    EXPECT_POINT(WKPoint(0, 0), b->getPositionPercent());
    EXPECT_EQ(11, b->getCustomSize().width);
    EXPECT_EQ(12, b->getCustomSize().height);
    EXPECT_POINT(WKPoint(0.5f, 0.5f), b->getAnchorPoint());
    // Opacity is kept while the colour is not: 99 survives, yet the colour 1, 2, 3 set above is
    // replaced.
    EXPECT_EQ(99, b->getOpacity());
    // Without colour keys a binary widget ends white.
    EXPECT_EQ(255, b->getColor().r);
    EXPECT_EQ(255, b->getColor().b);
}

TEST_F(WidgetReaderTest, ResourcePathsOfBinaryRecords) {
    struct Case {
        const char* path;
        int type;
        bool expectFilePath;  // type 0: the directory in front
        const char* expected;
    };
    // Type 0 is a file path and gets the reader's directory in front; type 1 is a frame name and
    // comes back unchanged, so the "../" that empties a type 0 path is kept there. Type 2 gives an
    // empty path even for a name that type 0 accepts.
    const Case cases[] = {
        {"ab", 0, false, ""},            // shorter than 3 characters
        {"img.png", 0, true, "img.png"},
        {"frame.png", 1, false, "frame.png"},
        {"img.png", 2, false, ""},
        {"../secret.png", 0, false, ""},  // leaves the resource folder
        {"/etc/passwd", 0, false, ""},
        {"../sheet_frame", 1, false, "../sheet_frame"},  // a frame name, not a path
    };
    // Asked from the GUI reader and not written out, so the expectation holds for whatever
    // directory is set at that time.
    const std::string dir = extension::GUIReader::getInstance()->getFilePath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Options options(FixtureValue::object()
                            .set("path", str(c.path)).set("plistFile", str("")).set("resourceType", num(c.type)));
        const std::string expected = c.expectFilePath ? dir + c.expected : std::string(c.expected);
        EXPECT_EQ(expected, WidgetReader::getInstance()->getResourcePath(options.loader(), options.node(), c.type));
    }
    // A record without children loads nothing.
    Options empty(FixtureValue::object());
    // An empty record and a null node both answer an empty string, so a caller can pass on a node
    // it did not find.
    EXPECT_EQ("", WidgetReader::getInstance()->getResourcePath(empty.loader(), empty.node(), 0));
    EXPECT_EQ("", WidgetReader::getInstance()->getResourcePath(empty.loader(), nullptr, 0));
}

TEST(WidgetReaderValues, NumbersStoredAsText) {
    // The number is read from the start of the text and stops at the first character that does not
    // fit: "12abc" gives 12, and "x", with no digits, gives 0. A value too large for an int is
    // held at the largest one.
    EXPECT_EQ(12, WidgetReader::valueToInt("12abc"));
    EXPECT_EQ(0, WidgetReader::valueToInt("x"));
    EXPECT_EQ(2147483647, WidgetReader::valueToInt("99999999999"));
    EXPECT_TRUE(WidgetReader::valueToBool("1"));
    // "1" is true; the word "true", "0" and an empty text are all false, so a flag stored as a
    // word reads as off.
    EXPECT_FALSE(WidgetReader::valueToBool("true"));
    EXPECT_FALSE(WidgetReader::valueToBool(""));
    EXPECT_FALSE(WidgetReader::valueToBool("0"));
    EXPECT_EQ(0.5f, WidgetReader::valueToFloat("0.5"));
    // A number beyond the float range gives 0, not infinity.
    EXPECT_EQ(0.0f, WidgetReader::valueToFloat("1e999"));
}

}  // namespace
