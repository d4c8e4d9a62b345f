/*
 * Checks the readers for the container widgets (plain layout, scroll, list and page view) with
 * JSON and binary input. Table tests pick a widget and its matching reader by Kind, read a model
 * into the widget and compare size, background, clipping, mode and scroll settings. Many rows come
 * in pairs because the forms treat missing keys differently: JSON supplies defaults, binary mostly
 * leaves a bare widget. Other tests check gradient defaults, drawn pixels and what happens when a
 * reader gets a widget of another class.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/nodes/WKLayerColor.h"
#include "engine/nodes/WKLayerGradient.h"
#include "extensions/gui/layout/Layout.h"
#include "extensions/gui/scroll/ListView.h"
#include "extensions/gui/scroll/PageView.h"
#include "extensions/gui/scroll/ScrollView.h"
#include "extensions/gui/widgets/ImageView.h"
#include "extensions/reader/widgetreaders/LayoutReader.h"
#include "extensions/reader/widgetreaders/ListViewReader.h"
#include "extensions/reader/widgetreaders/PageViewReader.h"
#include "extensions/reader/widgetreaders/ScrollViewReader.h"
#include "tests/extensions/gui/GuiTestEnv.h"
#include "tests/extensions/reader/widgetreaders/ReaderTestSupport.h"

using namespace wick;
using editorfixtures::num;
using editorfixtures::str;
using readertest::FixtureValue;
using readertest::flag;
using readertest::resource;
using wick::extension::LayoutReader;
using wick::extension::ListViewReader;
using wick::extension::PageViewReader;
using wick::extension::ScrollViewReader;

namespace {

using LayoutReaderTest = GuiTestEnv;

// Chooses both the widget and its reader; make and readerFor must agree on each value, or a row
// would test a reader against a widget of the wrong class.
enum Kind { kPlain, kScroll, kList, kPage };

// Returns the common base type, so callers that need scroll or list methods have to cast back
// according to the same kind.
ui::Layout* make(Kind kind) {
    switch (kind) {
        case kScroll: return ui::ScrollView::create();
        case kList: return ui::ListView::create();
        case kPage: return ui::PageView::create();
        default: return ui::Layout::create();
    }
}

// Hands out the shared reader instance for the kind; kPlain takes the default branch, as it does
// in make.
extension::WidgetReaderProtocol* readerFor(Kind kind) {
    switch (kind) {
        case kScroll: return ScrollViewReader::getInstance();
        case kList: return ListViewReader::getInstance();
        case kPage: return PageViewReader::getInstance();
        default: return LayoutReader::getInstance();
    }
}

// Packs a colour as 0xRRGGBB so that a mismatch shows as one number: (150, 200, 255) becomes
// 0x96C8FF.
uint32_t rgb(const wkColor3B& c) { return static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b; }

// Covers the keys that all four containers share: size, clipping, background fill, background
// image and layout mode.
TEST_F(LayoutReaderTest, BackgroundAndModeInBothForms) {
    readertest::GUIFilePath directory("ui/");
    // The size that adaptScreen must produce; those rows also give a width of 10, to show that the
    // window size wins over it.
    const WKSize win = director->getWinSize();
    struct Case {
        const char* what;
        Kind kind;
        FixtureValue model;
        bool binary;
        WKSize size;
        bool clipping;
        int colorType;
        uint32_t color;  // of the solid fill
        int colorOpacity;
        const char* image;
        WKRect capInsets;
        int layoutType;
    };
    const FixtureValue none = FixtureValue::object();
    const FixtureValue solid = FixtureValue::object().set("colorType", num(1));
    // Without keys, JSON expects a solid fill of opacity 100 in a colour that depends on the kind,
    // and binary expects no fill (type 0). Components wrap to 8 bits: 256 gives 0, 257 gives 1 and
    // 300 gives 44. So the JSON row ends as 0x0001FF, with the default blue of 255, and the binary
    // row as 0x000100, with blue missing. Cap insets count only with scale9 enabled: JSON then
    // defaults to (0, 0, 1, 1), while binary leaves unread parts at 0, as in (4, 0, 0, 2).
    const std::vector<Case> cases = {
        {"no keys", kPlain, none, false, WKSize(0, 0), false, 1, 0x96C8FF, 100, "", WKRect(), 0},
        {"no keys on a page view", kPage, none, false, WKSize(0, 0), false, 1, 0x969664, 100, "", WKRect(), 0},
        {"no keys on a list view", kList, none, false, WKSize(0, 0), false, 1, 0x9696FF, 100, "", WKRect(), 2},
        {"no keys on a scroll view", kScroll, none, false, WKSize(0, 0), false, 1, 0xFF9664, 100, "", WKRect(), 0},
        {"no keys", kPlain, none, true, WKSize(0, 0), false, 0, 0, 0, "", WKRect(), 0},
        {"solid fill without colours", kPlain, solid, true, WKSize(0, 0), false, 1, 0x000000, 0, "", WKRect(), 0},
        {"colour components keep their low 8 bits",
         kPlain, FixtureValue::object().set("bgColorR", num(256)).set("bgColorG", num(257)).set("bgColorOpacity", num(300)),
         false, WKSize(0, 0), false, 1, 0x0001FF, 44, "", WKRect(), 0},
        {"colour components keep their low 8 bits",
         kPlain, FixtureValue::object().set("colorType", num(1)).set("bgColorR", num(256)).set("bgColorG", num(257))
                     .set("bgColorOpacity", num(300)),
         true, WKSize(0, 0), false, 1, 0x000100, 44, "", WKRect(), 0},
        {"adapt screen", kPlain, FixtureValue::object().set("adaptScreen", flag(true)).set("width", num(10)), false,
         win, false, 1, 0x96C8FF, 100, "", WKRect(), 0},
        {"adapt screen", kPlain, FixtureValue::object().set("adaptScreen", flag(true)).set("width", num(10)), true,
         win, false, 0, 0, 0, "", WKRect(), 0},
        {"insets unread without scale9", kPlain, FixtureValue::object().set("capInsetsX", num(4)), false,
         WKSize(0, 0), false, 1, 0x96C8FF, 100, "", WKRect(), 0},
        {"scale9 insets default", kPlain, FixtureValue::object().set("backGroundScale9Enable", flag(true)), false,
         WKSize(0, 0), false, 1, 0x96C8FF, 100, "", WKRect(0, 0, 1, 1), 0},
        {"scale9 insets", kPlain, FixtureValue::object().set("backGroundScale9Enable", flag(true))
                                      .set("capInsetsX", num(4)).set("capInsetsHeight", num(2)),
         true, WKSize(0, 0), false, 0, 0, 0, "", WKRect(4, 0, 0, 2), 0},
        {"image beside the GUI file", kPlain, FixtureValue::object().set("backGroundImageData", resource("bg.png", 0)),
         false, WKSize(0, 0), false, 1, 0x96C8FF, 100, "ui/bg.png", WKRect(), 0},
        {"image beside the GUI file", kPlain, FixtureValue::object().set("backGroundImageData", resource("bg.png", 0)),
         true, WKSize(0, 0), false, 0, 0, 0, "ui/bg.png", WKRect(), 0},
        {"sprite-frame image", kPlain, FixtureValue::object().set("backGroundImageData", resource("bg.png", 1)), false,
         WKSize(0, 0), false, 1, 0x96C8FF, 100, "bg.png", WKRect(), 0},
        {"empty image path", kPlain, FixtureValue::object().set("backGroundImageData", resource("", 0)), false,
         WKSize(0, 0), false, 1, 0x96C8FF, 100, "", WKRect(), 0},
        {"image leaving the resources", kPlain,
         FixtureValue::object().set("backGroundImageData", resource("../../../../bg.png", 0)), false, WKSize(0, 0),
         false, 1, 0x96C8FF, 100, "", WKRect(), 0},
        {"absolute image", kPlain, FixtureValue::object().set("backGroundImageData", resource("/tmp/bg.png", 0)), true,
         WKSize(0, 0), false, 0, 0, 0, "", WKRect(), 0},
        {"clipping, size and mode",
         kPlain, FixtureValue::object().set("clipAble", flag(true)).set("width", num(30)).set("height", num(20))
                     .set("layoutType", num(2)),
         false, WKSize(30, 20), true, 1, 0x96C8FF, 100, "", WKRect(), 2},
        {"clipping, size and mode",
         kPlain, FixtureValue::object().set("clipAble", flag(true)).set("width", num(30)).set("height", num(20))
                     .set("layoutType", num(2)),
         true, WKSize(30, 20), true, 0, 0, 0, "", WKRect(), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + readertest::formName(c.binary));
        ui::Layout* layout = make(c.kind);
        readertest::readInto(readerFor(c.kind), layout, c.model, c.binary);
        EXPECT_FLOAT_EQ(c.size.width, layout->getSize().width);
        EXPECT_FLOAT_EQ(c.size.height, layout->getSize().height);
        EXPECT_EQ(c.clipping, layout->isClippingEnabled());
        EXPECT_EQ(c.colorType, layout->getBackGroundColorType());
        // Colour and opacity are compared only for a solid fill; in rows with type 0 those two
        // columns are just fillers.
        if (c.colorType == 1) {
            // Stops the whole test when the layer is missing, because the next lines dereference
            // it; the trace names the row that failed.
            ASSERT_NE(nullptr, layout->getColorLayer());
            EXPECT_EQ(c.color, rgb(layout->getColorLayer()->getColor()));
            EXPECT_EQ(c.colorOpacity, layout->getColorLayer()->getOpacity());
        }
        // Only the recorded file name is compared. This test creates no bg.png, so these rows say
        // nothing about drawing. A refused path, whether absolute or climbing out of the
        // resources, leaves the name empty.
        EXPECT_EQ(std::string(c.image), layout->getBackGroundImageFile());
        EXPECT_TRUE(layout->getBackGroundImageCapInsets().equals(c.capInsets));
        // Scroll and list views keep their children in an inner container, so the mode is read
        // from there; plain layouts and page views are asked directly. That is how a list view
        // without keys shows mode 2 in its row.
        EXPECT_EQ(c.layoutType, c.kind == kList || c.kind == kScroll
                                    ? static_cast<ui::ScrollView*>(layout)->getInnerContainer()->getLayoutType()
                                    : layout->getLayoutType());
    }
}

// With only colorType 2 given, the JSON form has to supply the rest of the gradient: white at the
// start, 0x96C8FF at the end and the direction vector (0, -0.5).
TEST_F(LayoutReaderTest, GradientDefaultsInJson) {
    ui::Layout* layout = ui::Layout::create();
    readertest::readInto(LayoutReader::getInstance(), layout, FixtureValue::object().set("colorType", num(2)), false);
    // Guards the dereferences below, as the gradient layer has to exist before its colours can be
    // read.
    ASSERT_NE(nullptr, layout->getGradientLayer());
    EXPECT_EQ(0xFFFFFFu, rgb(layout->getGradientLayer()->getStartColor()));
    EXPECT_EQ(0x96C8FFu, rgb(layout->getGradientLayer()->getEndColor()));
    EXPECT_FLOAT_EQ(0.0f, layout->getGradientLayer()->getVector().x);
    EXPECT_FLOAT_EQ(-0.5f, layout->getGradientLayer()->getVector().y);
}

// A red fill with a green image centred on it, from either form.
TEST_F(LayoutReaderTest, FillAndImageDrawFromBothForms) {
    // No GUI file directory is set in this test, so the model's "green.png" has to be found under
    // the same name it is stored with here.
    putPNG("green.png", 10, 10, guitest::solid(10, 10, guitest::kGreen));
    // The layout covers 20 to 70 on both axes, which puts its centre at 45. The 10 x 10 image
    // therefore covers about 40 to 50.
    const FixtureValue model = FixtureValue::object()
                                   .set("width", num(50)).set("height", num(50)).set("x", num(20)).set("y", num(20))
                                   .set("colorType", num(1)).set("bgColorR", num(255)).set("bgColorG", num(0))
                                   .set("bgColorB", num(0)).set("bgColorOpacity", num(255))
                                   .set("backGroundImageData", resource("green.png", 0));
    for (int binary = 0; binary < 2; ++binary) {
        SCOPED_TRACE(readertest::formName(binary));
        // Takes the first pass's layout off the screen, so the binary pass is judged by its own
        // drawing.
        group->clear();
        ui::Layout* layout = ui::Layout::create();
        readertest::readInto(LayoutReader::getInstance(), layout, model, binary);
        group->addWidget(layout);
        frame();
        // Near the corner, inside the fill but well away from the image. The next two checks take
        // the centre, where the image covers the fill, and x = 75, just beyond the right edge at
        // 70.
        EXPECT_EQ(guitest::kRed, pixel(25, 25));
        EXPECT_EQ(guitest::kGreen, pixel(45, 45));
        EXPECT_EQ(guitest::kBlack, pixel(75, 45));
    }
}

// Covers what scroll and list views read on top of the layout keys: inner size, direction, bounce,
// gravity and item margin.
TEST_F(LayoutReaderTest, ScrollAndListViewKeysInBothForms) {
    struct Case {
        const char* what;
        Kind kind;
        FixtureValue model;
        bool binary;
        WKSize inner;
        int direction;
        bool bounce;
        int gravity;  // list views; -1: the list's own
        float itemMargin;
    };
    const FixtureValue view = FixtureValue::object().set("width", num(480)).set("height", num(320));
    // Gravity of an untouched list, expected where a row says -1, that is, where the reader must
    // leave the value alone.
    const int ownGravity = ui::ListView::create()->getGravity();
    // The inner container is never smaller than the view, axis by axis: 600 x 100 in a 480 x 320
    // view becomes 600 x 320. Without inner keys JSON starts from 200 x 200 and binary from 0 x 0.
    // Numbers are cut to int, so 2.9 gives 2, and 1e30 is held at INT_MAX. For lists, JSON turns a
    // missing direction into 2, binary keeps the list's own 1, and a direction of 3 changes
    // nothing.
    const std::vector<Case> cases = {
        {"inner size raised to the view", kScroll, view, false, WKSize(480, 320), 1, false, 0, 0},
        {"inner size raised to the view", kScroll, view, true, WKSize(480, 320), 1, false, 0, 0},
        {"inner size", kScroll,
         FixtureValue::object().set("width", num(480)).set("height", num(320)).set("innerWidth", num(600))
             .set("innerHeight", num(100)),
         true, WKSize(600, 320), 1, false, 0, 0},
        {"direction truncated", kScroll, FixtureValue::object().set("direction", num(2.9)), false, WKSize(200, 200),
         2, false, 0, 0},
        {"direction beyond the int range", kScroll, FixtureValue::object().set("direction", num(1e30)), false,
         WKSize(200, 200), INT_MAX, false, 0, 0},
        {"bounce", kScroll, FixtureValue::object().set("bounceEnable", flag(true)).set("direction", num(2)), true,
         WKSize(0, 0), 2, true, 0, 0},
        {"list without direction is horizontal", kList, FixtureValue::object(), false, WKSize(200, 200), 2, false, 3,
         0},
        {"list keeps its direction in binary", kList, FixtureValue::object(), true, WKSize(0, 0), 1, false, -1, 0},
        {"vertical list", kList, FixtureValue::object().set("direction", num(1)), false, WKSize(200, 200), 1, false,
         3, 0},
        {"list ignores direction 3", kList, FixtureValue::object().set("direction", num(3)), false, WKSize(200, 200),
         1, false, 3, 0},
        {"list keys", kList, FixtureValue::object().set("direction", num(2)).set("gravity", num(1))
                                 .set("itemMargin", num(5)),
         false, WKSize(200, 200), 2, false, 1, 5},
        {"list keys", kList, FixtureValue::object().set("direction", num(2)).set("gravity", num(1))
                                 .set("itemMargin", num(5)),
         true, WKSize(0, 0), 2, false, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + readertest::formName(c.binary));
        // The downcast holds because the table uses only kScroll and kList; a row with kPlain
        // would make it invalid.
        ui::ScrollView* scrollView = static_cast<ui::ScrollView*>(make(c.kind));
        readertest::readInto(readerFor(c.kind), scrollView, c.model, c.binary);
        EXPECT_FLOAT_EQ(c.inner.width, scrollView->getInnerContainerSize().width);
        EXPECT_FLOAT_EQ(c.inner.height, scrollView->getInnerContainerSize().height);
        EXPECT_EQ(c.direction, scrollView->getDirection());
        EXPECT_EQ(c.bounce, scrollView->isBounceEnabled());
        // Gravity and item margin exist only on lists, so the values in the scroll view rows are
        // never compared.
        if (c.kind == kList) {
            ui::ListView* list = static_cast<ui::ListView*>(scrollView);
            EXPECT_EQ(c.gravity >= 0 ? c.gravity : ownGravity, list->getGravity());
            EXPECT_FLOAT_EQ(c.itemMargin, list->getItemMargin());
        }
    }
}

// Gives a page view a layout key and a scroll key together: clipAble must take effect, and the
// page index must still be 0 afterwards.
TEST_F(LayoutReaderTest, PageViewsReadLayoutKeysOnly) {
    for (int binary = 0; binary < 2; ++binary) {
        SCOPED_TRACE(readertest::formName(binary));
        ui::PageView* pageView = ui::PageView::create();
        readertest::readInto(PageViewReader::getInstance(), pageView,
                             FixtureValue::object().set("clipAble", flag(true)).set("direction", num(2)), binary);
        EXPECT_TRUE(pageView->isClippingEnabled());
        EXPECT_EQ(0, pageView->getCurPageIndex());
    }
}

// A container reader given a widget of another class (a plain layout to a
// scroll view reader, an image view to the layout reader) reads the common
// keys only.
TEST_F(LayoutReaderTest, AWidgetOfAnotherClassGetsTheCommonKeysOnly) {
    // The tag proves that the common part ran. colorType 2 would show up as a gradient background
    // if the container part ran as well.
    const FixtureValue model = FixtureValue::object().set("tag", num(7)).set("colorType", num(2));
    for (int binary = 0; binary < 2; ++binary) {
        SCOPED_TRACE(readertest::formName(binary));
        ui::Layout* layout = ui::Layout::create();
        // Read from the new layout before any reader touches it, and reused below for the scroll
        // view, which relies on both classes starting with the same colour type.
        const int ownColorType = layout->getBackGroundColorType();
        readertest::readInto(ScrollViewReader::getInstance(), layout, model, binary);
        EXPECT_EQ(7, layout->getTag());
        EXPECT_EQ(ownColorType, layout->getBackGroundColorType());
        ui::ScrollView* scrollView = ui::ScrollView::create();
        // A scroll view is a base of the list view, not a list view itself, so the list reader
        // must hold back even its layout keys here.
        readertest::readInto(ListViewReader::getInstance(), scrollView, model, binary);
        EXPECT_EQ(7, scrollView->getTag());
        EXPECT_EQ(ownColorType, scrollView->getBackGroundColorType());
        ui::ImageView* imageView = ui::ImageView::create();
        readertest::readInto(LayoutReader::getInstance(), imageView, model, binary);
        // Only the tag is checked, since this widget is an image view and the colour type getter
        // used above is called on layouts.
        EXPECT_EQ(7, imageView->getTag());
    }
}

}  // namespace
