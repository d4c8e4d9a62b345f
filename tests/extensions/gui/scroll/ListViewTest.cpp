#include <gtest/gtest.h>

#include <vector>

#include "engine/base/WKArray.h"
#include "extensions/gui/base/LinearLayoutParameter.h"
#include "extensions/gui/layout/Layout.h"
#include "extensions/gui/scroll/ListView.h"
#include "tests/extensions/gui/GuiTestEnv.h"

using namespace wick;
using namespace wick::ui;

namespace {

class ListEvents : public WKObject {
public:
    void onSelect(WKObject* sender, int type) {
        codes.push_back(type);
        indexes.push_back(static_cast<ListView*>(sender)->getSelectedIndex());
    }
    std::vector<int> codes;
    std::vector<int> indexes;
};

// A solid item of w x h.
Layout* item(float w, float h, const wkColor3B& colour) {
    Layout* layout = Layout::create();
    layout->setSize(WKSize(w, h));
    layout->setBackGroundColorType(kLayoutColorSolid);
    layout->setBackGroundColor(colour);
    return layout;
}

LinearLayoutParameter* parameterOf(Widget* widget) {
    return dynamic_cast<LinearLayoutParameter*>(widget->getLayoutParameter(kLayoutParameterLinear));
}

class ListViewTest : public GuiTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GuiTestEnv::SetUp());
        director->setProjection(kWKDirectorProjection2D);
    }

    // Items 40, 50 and 60 high (red, green, blue), 100 wide, margin 10.
    ListView* listOfThree(float width, float height) {
        ListView* list = ListView::create();
        list->setSize(WKSize(width, height));
        list->setItemMargin(10);
        list->pushBackItem(item(100, 40, wkc3(255, 0, 0)));
        list->pushBackItem(item(100, 50, wkc3(0, 255, 0)));
        list->pushBackItem(item(100, 60, wkc3(0, 0, 255)));
        return list;
    }

    static Widget* itemAt(ListView* list, unsigned int i) {
        return static_cast<Widget*>(list->getItems()->objectAtIndex(i));
    }
};

}  // namespace

// Items stack from the top of the content area down, in list order, the
// margin between neighbours, centred across the list.
TEST_F(ListViewTest, ItemsStandStackedWithTheirMargins) {
    ListView* list = listOfThree(200, 200);
    EXPECT_EQ(list->getDescription(), "ListView");
    EXPECT_EQ(list->getLayoutType(), kLayoutLinearVertical);
    list->setPosition(WKPoint(28, 28));
    group->addWidget(list);
    frame();
    EXPECT_TRUE(list->getInnerContainerSize().equals(WKSize(200, 200)));
    const float tops[] = {200, 150, 90};
    const float margins[] = {0, 10, 10};
    for (unsigned int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(itemAt(list, i)->getTopInParent(), tops[i]) << i;
        EXPECT_FLOAT_EQ(itemAt(list, i)->getLeftInParent(), 50) << i;
        EXPECT_FLOAT_EQ(parameterOf(itemAt(list, i))->getMargin().top, margins[i]) << i;
        EXPECT_EQ(parameterOf(itemAt(list, i))->getGravity(), kLinearGravityCenterHorizontal);
    }
    // Drawn: red, a gap, green, a gap, blue, from the top of the window.
    struct Row {
        int y;
        uint32_t colour;
    };
    const Row rows[] = {{227, guitest::kRed},   {189, guitest::kRed},   {183, guitest::kBlack},
                        {177, guitest::kGreen}, {129, guitest::kGreen}, {123, guitest::kBlack},
                        {117, guitest::kBlue},  {58, guitest::kBlue},   {56, guitest::kBlack}};
    for (const Row& row : rows) {
        EXPECT_EQ(pixel(128, row.y), row.colour) << row.y;
    }
    EXPECT_EQ(pixel(70, 200), guitest::kBlack) << "left of the centred items";

    // Reordered by z: the same margin again refreshes nothing; a new one
    // refreshes, and the list order wins.
    itemAt(list, 0)->setZOrder(9);
    list->setItemMargin(10);
    frame();
    EXPECT_EQ(itemAt(list, 0)->getZOrder(), 9);
    list->setItemMargin(20);
    frame();
    EXPECT_FLOAT_EQ(itemAt(list, 0)->getTopInParent(), 200);
    EXPECT_EQ(itemAt(list, 0)->getZOrder(), 0);
}

TEST_F(ListViewTest, TheContentAreaIsAsLongAsTheItemsButNotShorterThanTheView) {
    ListView* list = listOfThree(300, 100);
    list->refreshItems();
    EXPECT_TRUE(list->getInnerContainerSize().equals(WKSize(300, 170)));
    ListView* tall = listOfThree(300, 200);
    tall->refreshItems();
    EXPECT_TRUE(tall->getInnerContainerSize().equals(WKSize(300, 200)));
    // Empty: a length of minus one margin, raised to the view.
    ListView* empty = ListView::create();
    empty->setSize(WKSize(300, 100));
    empty->setItemMargin(10);
    empty->refreshItems();
    EXPECT_TRUE(empty->getInnerContainerSize().equals(WKSize(300, 100)));

    // Horizontal: left to right, the margin to the left of each later item.
    ListView* row = listOfThree(100, 100);
    row->setDirection(kScrollViewDirectionHorizontal);
    EXPECT_EQ(row->getLayoutType(), kLayoutLinearHorizontal);
    row->refreshItems();
    EXPECT_TRUE(row->getInnerContainerSize().equals(WKSize(320, 100)));
    EXPECT_FLOAT_EQ(parameterOf(itemAt(row, 2))->getMargin().left, 10);
    EXPECT_FLOAT_EQ(parameterOf(itemAt(row, 2))->getMargin().top, 0);
    // Both and none are not list directions.
    row->setDirection(kScrollViewDirectionBoth);
    row->setDirection(kScrollViewDirectionNone);
    EXPECT_EQ(row->getDirection(), kScrollViewDirectionHorizontal);
}

struct GravityCase {
    int direction;
    int gravity;
    int linear;
};

// The list's gravity in each direction; one that does not apply leaves the
// item's gravity as it was (none for a new parameter).
TEST_F(ListViewTest, GravityMapsToTheItemsLinearGravity) {
    const GravityCase cases[] = {
        {kScrollViewDirectionVertical, kListViewGravityLeft, kLinearGravityLeft},
        {kScrollViewDirectionVertical, kListViewGravityRight, kLinearGravityRight},
        {kScrollViewDirectionVertical, kListViewGravityCenterHorizontal, kLinearGravityCenterHorizontal},
        {kScrollViewDirectionVertical, kListViewGravityCenterVertical, kLinearGravityNone},
        {kScrollViewDirectionHorizontal, kListViewGravityTop, kLinearGravityTop},
        {kScrollViewDirectionHorizontal, kListViewGravityBottom, kLinearGravityBottom},
        {kScrollViewDirectionHorizontal, kListViewGravityCenterVertical, kLinearGravityCenterVertical},
        {kScrollViewDirectionHorizontal, kListViewGravityLeft, kLinearGravityNone},
    };
    for (const GravityCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.gravity);
        ListView* list = ListView::create();
        list->setDirection(c.direction);
        list->setGravity(c.gravity);
        Widget* widget = item(10, 10, wkc3(0, 0, 0));
        list->pushBackItem(widget);
        EXPECT_EQ(parameterOf(widget)->getGravity(), c.linear);
    }
    EXPECT_EQ(ListView::create()->getItemIndex(nullptr), -1);
}

// A touch that begins on (a widget inside) an item selects it; its end
// tells the listener too; moves in between tell nothing.
TEST_F(ListViewTest, ATouchOnAnItemSelectsIt) {
    ListView* list = listOfThree(200, 200);
    list->setPosition(WKPoint(28, 28));
    Widget* button = Widget::create();
    button->setTouchEnabled(true);
    button->ignoreContentAdaptWithSize(false);
    button->setSize(WKSize(20, 20));
    button->setPosition(WKPoint(50, 25));
    itemAt(list, 1)->addChild(button);  // the second item: window y 128 .. 178
    ListEvents* events = new ListEvents();
    list->setListViewEventListener(events, widgetevent_selector(ListEvents::onSelect));
    group->addWidget(list);
    frame();
    touch('b', 128, 153);
    touch('m', 128, 154);
    touch('e', 128, 154);
    EXPECT_EQ(events->codes, (std::vector<int>{kListViewOnSelectedItemBegan, kListViewOnSelectedItemEnded}));
    EXPECT_EQ(events->indexes, (std::vector<int>{1, 1}));
    // On the list itself: no selection.
    touch('b', 40, 40);
    touch('e', 40, 40);
    EXPECT_EQ(events->codes.size(), 2u);
    list->setListViewEventListener(nullptr, nullptr);
    events->release();
}

TEST_F(ListViewTest, ACloneHasClonesOfTheItemsInOrder) {
    ListView* list = listOfThree(200, 100);
    list->setGravity(kListViewGravityRight);
    list->setBounceEnabled(true);
    Widget* model = Widget::create();
    list->setItemModel(model);
    ListView* copy = dynamic_cast<ListView*>(list->clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->getItems()->count(), 3u);
    EXPECT_EQ(copy->getChildrenCount(), 3u);
    const float heights[] = {40, 50, 60};
    for (unsigned int i = 0; i < 3; ++i) {
        EXPECT_NE(itemAt(copy, i), itemAt(list, i));
        EXPECT_FLOAT_EQ(itemAt(copy, i)->getSize().height, heights[i]);
    }
    EXPECT_FLOAT_EQ(copy->getItemMargin(), 10);
    EXPECT_EQ(copy->getGravity(), kListViewGravityRight);
    EXPECT_EQ(copy->getItemModel(), model);
    EXPECT_TRUE(copy->isBounceEnabled());
    copy->refreshItems();
    EXPECT_TRUE(copy->getInnerContainerSize().equals(WKSize(200, 170)));
}
