/*
 * Checks the GUI reader's lookups for versions, class names and design sizes, and two small data
 * holders used beside it. Static lookups and plain byte data run under TEST, while whatever
 * creates widgets or goes through GUIReader::getInstance() runs on the DirectorTestEnv fixture.
 * The version and name lookups are driven by tables of input and expected result, and the input is
 * printed when a row fails.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "extensions/gui/base/Widget.h"
#include "extensions/gui/scroll/ListView.h"
#include "extensions/gui/scroll/PageView.h"
#include "extensions/gui/widgets/Button.h"
#include "extensions/gui/widgets/LabelAtlas.h"
#include "extensions/reader/gui/GUIReader.h"
#include "extensions/reader/gui/WKData.h"
#include "extensions/reader/timeline/TimelineActionData.h"
#include "tests/support/DirectorTestEnv.h"

using namespace wick;
using wick::extension::GUIReader;

namespace {

using GUIReaderNamesTest = DirectorTestEnv;

TEST(GUIReaderVersion, VersionTextsGiveTheirNumbers) {
    struct Case {
        const char* text;
        // INT_MAX is the ceiling: 9999999 * 1000 does not fit an int and is clamped, whereas
        // 1234567 * 1000 still fits and comes out unchanged.
        int number;
    };
    const Case cases[] = {
        {"1.2.0.1", 1201},
        {"0.2.5.0", 250},
        {"0.2.4.9", 249},
        {"10.0.0.0", 10000},
        {"1.0", 0},                  // shorter than seven characters
        {"", 0},
        {"a.b.c.d", 0},              // no digits anywhere
        {"1.2.3.45", 1275},          // no part is limited to one digit
        {"1234567", 1234567000},     // no dots: the missing parts read as 0
        {"12.3456", 12000 + 345600}, // one dot: the two missing parts read as 0
        {"9999999.0.0.0", INT_MAX},  // saturates instead of overflowing
        {"2147483647.9.9.9", INT_MAX},
        {"0.0.0.2147483647", INT_MAX},
        {"1.2.3.4.5", 1234},         // the fourth part ends at the next dot
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.number, GUIReader::getVersionInteger(c.text)) << c.text;
    }
    EXPECT_EQ(0, GUIReader::getVersionInteger(nullptr));
}

// The two lookups treat the same older name differently, so one cannot stand in for the other.
// "TextArea" becomes the widget class "Label" yet has its own "TextAreaReader"; "LabelArea" stays
// as it is for widgets but leads to "LabelReader". A name without a newer form passes through, the
// empty one included.
TEST(GUIReaderNames, OlderClassNamesReadAsTodays) {
    const std::pair<const char*, const char*> guiNames[] = {
        {"Panel", "Layout"}, {"TextArea", "Label"}, {"TextButton", "Button"},
        {"LabelArea", "LabelArea"}, {"ImageView", "ImageView"}, {"", ""},
    };
    for (const auto& c : guiNames) {
        EXPECT_EQ(c.second, GUIReader::getGUIClassName(c.first)) << c.first;
    }
    const std::pair<const char*, const char*> readerNames[] = {
        {"Panel", "LayoutReader"}, {"LabelArea", "LabelReader"},
        {"TextButton", "ButtonReader"}, {"TextArea", "TextAreaReader"},
        {"Button", "ButtonReader"}, {"Widget", "WidgetReader"},
    };
    for (const auto& c : readerNames) {
        EXPECT_EQ(c.second, GUIReader::getWidgetReaderClassName(c.first)) << c.first;
    }
}

// These objects are widgets too, so a lookup that tested for the base class first would answer
// "WidgetReader" for the whole list. A null widget gives an empty name.
TEST_F(GUIReaderNamesTest, ReaderNameFollowsTheMostDerivedClass) {
    EXPECT_EQ("ListViewReader", GUIReader::getWidgetReaderClassNameFromWidget(ui::ListView::create()));
    EXPECT_EQ("PageViewReader", GUIReader::getWidgetReaderClassNameFromWidget(ui::PageView::create()));
    EXPECT_EQ("ButtonReader", GUIReader::getWidgetReaderClassNameFromWidget(ui::Button::create()));
    EXPECT_EQ("LabelAtlasReader", GUIReader::getWidgetReaderClassNameFromWidget(ui::LabelAtlas::create()));
    EXPECT_EQ("WidgetReader", GUIReader::getWidgetReaderClassNameFromWidget(ui::Widget::create()));
    EXPECT_EQ("", GUIReader::getWidgetReaderClassNameFromWidget(nullptr));
}

// The created object is identified through its reader name, which shows that "TextButton" really
// made a button and "Panel" a layout.
TEST_F(GUIReaderNamesTest, WidgetsAreMadeByTheirOlderAndNewerNames) {
    GUIReader* reader = GUIReader::getInstance();
    EXPECT_EQ("ButtonReader",
              GUIReader::getWidgetReaderClassNameFromWidget(reader->createWidgetByClassName("TextButton")));
    EXPECT_EQ("LayoutReader",
              GUIReader::getWidgetReaderClassNameFromWidget(reader->createWidgetByClassName("Panel")));
    // Unknown and null names give a null pointer, so callers have to test the result before using
    // it.
    EXPECT_EQ(nullptr, reader->createWidgetByClassName("NoSuchWidget"));
    EXPECT_EQ(nullptr, reader->createWidgetByClassName(nullptr));
    EXPECT_EQ(nullptr, reader->createReaderByClassName("NoSuchReader"));
    // A widget name does not make a reader.
    EXPECT_EQ(nullptr, reader->createReaderByClassName("Button"));
}

TEST_F(GUIReaderNamesTest, DesignSizeOfARepeatedFileReplacesTheOlderOne) {
    GUIReader* reader = GUIReader::getInstance();
    reader->storeFileDesignSize("ui/design.json", WKSize(480, 320));
    EXPECT_STREQ("{480.000000,320.000000}", reader->getFileDesignSize("ui/design.json"));
    // Storing under a file name already present must overwrite the entry; if the first were kept,
    // the next lookup would still give 480 x 320.
    reader->storeFileDesignSize("ui/design.json", WKSize(960, 640));
    EXPECT_STREQ("{960.000000,640.000000}", reader->getFileDesignSize("ui/design.json"));
    EXPECT_EQ(nullptr, reader->getFileDesignSize("ui/other.json"));
}

TEST(GUIReaderData, DataKeepsItsOwnCopyOfTheBytes) {
    unsigned char source[5] = {1, 2, 3, 4, 5};
    extension::WKData data(source, 5);
    // Changing the source after construction exposes a shared buffer: the first byte must still
    // read 1, not 9.
    source[0] = 9;
    ASSERT_EQ(5u, data.getSize());
    const unsigned char expected[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(0, std::memcmp(expected, data.getBytes(), 5));
    // Zero bytes from a null source leave a null buffer.
    extension::WKData empty(nullptr, 0);
    EXPECT_EQ(nullptr, empty.getBytes());
}

TEST_F(GUIReaderNamesTest, TimelineRecordHoldsItsTag) {
    using wickstudio::timeline::TimelineActionData;
    TimelineActionData* data = TimelineActionData::create(7);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(7, data->getActionTag());
    data->setActionTag(9);
    EXPECT_EQ(9, data->getActionTag());
}

}  // namespace
