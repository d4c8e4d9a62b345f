#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extensions/gui/base/LinearLayoutParameter.h"
#include "extensions/gui/base/RelativeLayoutParameter.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/gui/layout/Layout.h"
#include "tests/extensions/gui/GuiTestEnv.h"
#include "tests/support/LogCapture.h"

using namespace wick;
using namespace wick::ui;

namespace {

using LayoutPassTest = GuiTestEnv;

Layout* layoutOf(int mode, float w, float h) {
    Layout* layout = Layout::create();
    layout->setLayoutType(mode);
    layout->setSize(WKSize(w, h));
    return layout;
}

Widget* child(Layout* layout, float w, float h, const WKPoint& anchor) {
    Widget* widget = Widget::create();
    widget->ignoreContentAdaptWithSize(false);
    widget->setSize(WKSize(w, h));
    widget->setAnchorPoint(anchor);
    layout->addChild(widget);
    return widget;
}

LinearLayoutParameter* linearOf(Widget* widget) {
    return static_cast<LinearLayoutParameter*>(widget->getLayoutParameter(kLayoutParameterLinear));
}

RelativeLayoutParameter* relativeOf(Widget* widget) {
    return static_cast<RelativeLayoutParameter*>(widget->getLayoutParameter(kLayoutParameterRelative));
}

void expectAt(Widget* widget, float x, float y) {
    EXPECT_FLOAT_EQ(widget->getPosition().x, x);
    EXPECT_FLOAT_EQ(widget->getPosition().y, y);
}

}  // namespace

TEST_F(LayoutPassTest, VerticalLayoutStacksDownwardsByGravityAndMargins) {
    struct Case {
        const char* name;
        int gravity;
        bool margins;  // top 10 and bottom 5 on the second child
        float x, y0, y1, y2;
    };
    const Case cases[] = {
        {"none", kLinearGravityNone, false, 50, 280, 240, 200},
        {"top counts as left", kLinearGravityTop, false, 50, 280, 240, 200},
        {"centre horizontal", kLinearGravityCenterHorizontal, false, 100, 280, 240, 200},
        {"right", kLinearGravityRight, false, 150, 280, 240, 200},
        {"margins", kLinearGravityNone, true, 50, 280, 230, 185},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layout* layout = layoutOf(kLayoutLinearVertical, 200, 300);
        Widget* kids[3];
        for (Widget*& kid : kids) {
            kid = child(layout, 100, 40, WKPoint(0.5f, 0.5f));
            linearOf(kid)->setGravity(c.gravity);
        }
        if (c.margins) {
            linearOf(kids[1])->setMargin(Margin(0, 10, 0, 5));
        }
        layout->doLayout();
        expectAt(kids[0], c.x, c.y0);
        expectAt(kids[1], c.x, c.y1);
        expectAt(kids[2], c.x, c.y2);
        EXPECT_FALSE(layout->isLayoutDirty());
    }
}

TEST_F(LayoutPassTest, HorizontalLayoutLinesUpRightwardsByGravity) {
    struct Case {
        int gravity;
        float y;
    };
    for (const Case& c : {Case{kLinearGravityNone, 50}, Case{kLinearGravityBottom, 0},
                          Case{kLinearGravityCenterVertical, 25}, Case{kLinearGravityRight, 50}}) {
        SCOPED_TRACE(c.gravity);
        Layout* layout = layoutOf(kLayoutLinearHorizontal, 300, 100);
        std::vector<Widget*> kids;
        for (int i = 0; i < 3; ++i) {
            kids.push_back(child(layout, 50, 50, WKPointZero));
            linearOf(kids.back())->setGravity(c.gravity);
        }
        layout->doLayout();
        expectAt(kids[0], 0, c.y);
        expectAt(kids[1], 50, c.y);
        expectAt(kids[2], 100, c.y);
    }
}

TEST_F(LayoutPassTest, LinearChildrenWithoutAParameterStayAndDoNotMoveTheEdge) {
    Layout* layout = layoutOf(kLayoutLinearHorizontal, 300, 100);
    Widget* a = child(layout, 50, 50, WKPointZero);
    Widget* bare = Widget::create();
    bare->ignoreContentAdaptWithSize(false);
    bare->setSize(WKSize(50, 50));
    bare->setPosition(WKPoint(7, 8));
    // Added past the layout's own add, which would have supplied a parameter.
    layout->Widget::addChildWithZTag(bare, 0, 0);
    Widget* b = child(layout, 50, 50, WKPointZero);
    ASSERT_EQ(bare->getLayoutParameter(kLayoutParameterLinear), nullptr);
    layout->doLayout();
    expectAt(a, 0, 50);
    expectAt(bare, 7, 8);
    expectAt(b, 50, 50);
}

// Every alignment, against the layout (0 to 9) and against a sibling
// (10 to 21), with margins left 1, top 2, right 3, bottom 4 and an
// asymmetric anchor. The child is listed before its sibling, so the
// sibling alignments wait one sweep.
TEST_F(LayoutPassTest, RelativeAlignmentsPlaceAgainstTheLayoutOrTheSibling) {
    struct Case {
        int align;
        float x, y;
    };
    const Case cases[] = {
        {0, 6, 195.5f},    {1, 6, 195.5f},     {2, 95, 195.5f},     {3, 182, 195.5f},   {4, 6, 102.5f},
        {5, 95, 102.5f},   {6, 182, 102.5f},   {7, 6, 11.5f},       {8, 95, 11.5f},     {9, 182, 11.5f},
        {10, 86, 121.5f},  {11, 95, 121.5f},   {12, 102, 121.5f},   {13, 62, 105.5f},   {14, 62, 102.5f},
        {15, 62, 101.5f},  {16, 126, 105.5f},  {17, 126, 102.5f},   {18, 126, 101.5f},  {19, 86, 85.5f},
        {20, 95, 85.5f},   {21, 102, 85.5f},   {22, 0, 0},          {-1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        Layout* layout = layoutOf(kLayoutRelative, 200, 200);
        Widget* placed = child(layout, 20, 10, WKPoint(0.25f, 0.75f));
        Widget* sibling = child(layout, 40, 20, WKPoint(0.5f, 0.5f));
        relativeOf(sibling)->setAlign(kRelativeAlignParentCenter);
        relativeOf(sibling)->setRelativeName("s");
        relativeOf(placed)->setAlign(c.align);
        relativeOf(placed)->setRelativeToWidgetName("s");
        relativeOf(placed)->setMargin(Margin(1, 2, 3, 4));
        layout->doLayout();
        expectAt(sibling, 100, 100);
        expectAt(placed, c.x, c.y);
        EXPECT_TRUE(relativeOf(placed)->isPlaced());
    }
}

TEST_F(LayoutPassTest, RelativeSiblingPlacedInALaterSweepIsSeenAtItsNewPlace) {
    Layout* layout = layoutOf(kLayoutRelative, 200, 200);
    Widget* b = child(layout, 40, 10, WKPoint(0.5f, 0.5f));
    Widget* a = child(layout, 20, 20, WKPoint(0.5f, 0.5f));
    relativeOf(a)->setAlign(kRelativeAlignParentCenter);
    relativeOf(a)->setRelativeName("a");
    relativeOf(b)->setAlign(kRelativeLocationAboveLeftAlign);
    relativeOf(b)->setRelativeToWidgetName("a");
    layout->doLayout();
    expectAt(a, 100, 100);
    expectAt(b, 110, 115);
}

TEST_F(LayoutPassTest, ASiblingAlignmentWithoutSiblingGoesToTheOriginMovedByItsMargins) {
    for (const WKPoint& anchor : {WKPoint(0, 0), WKPoint(0.5f, 0.5f), WKPoint(1, 1)}) {
        SCOPED_TRACE(anchor.x);
        Layout* layout = layoutOf(kLayoutRelative, 200, 200);
        Widget* w = child(layout, 30, 30, anchor);
        relativeOf(w)->setAlign(kRelativeLocationAboveLeftAlign);
        relativeOf(w)->setRelativeToWidgetName("nobody");
        relativeOf(w)->setMargin(Margin(4, 0, 0, 6));
        layout->doLayout();
        expectAt(w, 4, 6);
    }
    Layout* layout = layoutOf(kLayoutRelative, 200, 200);
    Widget* corner = child(layout, 30, 30, WKPoint(1, 0));
    relativeOf(corner)->setAlign(kRelativeAlignParentRightBottom);
    layout->doLayout();
    expectAt(corner, 200, 0);
}

// Names that form a cycle or name themselves can never be placed: the pass
// returns after the sweep that placed nothing, leaves those children where
// they were, clears its dirty flag and says so once.
TEST_F(LayoutPassTest, UnplaceableRelativeChildrenEndThePassWithOneLogLine) {
    Layout* layout = layoutOf(kLayoutRelative, 200, 200);
    layout->setName("looped");
    Widget* free = child(layout, 10, 10, WKPointZero);
    Widget* a = child(layout, 10, 10, WKPointZero);
    Widget* b = child(layout, 10, 10, WKPointZero);
    Widget* self = child(layout, 10, 10, WKPointZero);
    relativeOf(free)->setAlign(kRelativeAlignParentLeftBottom);
    relativeOf(a)->setRelativeName("a");
    relativeOf(a)->setRelativeToWidgetName("b");
    relativeOf(a)->setAlign(kRelativeLocationAboveCenter);
    relativeOf(b)->setRelativeName("b");
    relativeOf(b)->setRelativeToWidgetName("a");
    relativeOf(b)->setAlign(kRelativeLocationBelowCenter);
    relativeOf(self)->setRelativeName("me");
    relativeOf(self)->setRelativeToWidgetName("me");
    relativeOf(self)->setAlign(kRelativeLocationLeftOfCenter);
    for (Widget* w : {a, b, self}) {
        w->setPosition(WKPoint(33, 44));
    }
    testing::internal::CaptureStdout();
    layout->doLayout();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(layout->isLayoutDirty());
    expectAt(free, 0, 0);
    for (Widget* w : {a, b, self}) {
        expectAt(w, 33, 44);
        EXPECT_FALSE(relativeOf(w)->isPlaced());
    }
    size_t lines = 0;
    for (size_t at = out.find("\"looped\""); at != std::string::npos; at = out.find("\"looped\"", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 1u) << out;
}

// A chain of four children, each placed against the one before it (the
// first against the layout's centre), sizes and anchors all different and
// margins left 1, top 2, right 3, bottom 4. Listed against the order of
// their references, every child waits on the one after it in the list: the
// placements must not depend on the listing.
TEST_F(LayoutPassTest, RelativeChainListedInReversePlacesAsListedForward) {
    struct Case {
        int align;
        float at[4][2];
    };
    const Case cases[] = {
        {kRelativeLocationAboveCenter, {{197.5f, 202}, {200, 214}, {189, 240}, {214, 244}}},
        {kRelativeLocationLeftOfTopAlign, {{197.5f, 202}, {184, 196}, {151, 200}, {148, 178}}},
        {kRelativeLocationRightOfBottomAlign, {{197.5f, 202}, {214, 206}, {223, 220}, {274, 208}}},
        {kRelativeLocationBelowRightAlign, {{197.5f, 202}, {194, 188}, {177, 180}, {196, 142}}},
    };
    const WKPoint anchors[4] = {WKPoint(0.25f, 0.75f), WKPoint(0.5f, 0.5f), WKPoint(0, 1), WKPoint(1, 0)};
    for (const Case& c : cases) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "align " << c.align << (reversed ? " reversed" : " forward"));
            Layout* layout = layoutOf(kLayoutRelative, 400, 400);
            Widget* kids[4] = {};
            for (int n = 0; n < 4; ++n) {
                const int i = reversed ? 3 - n : n;
                kids[i] = child(layout, 10.0f + 6.0f * static_cast<float>(i), 8.0f + 4.0f * static_cast<float>(i),
                                anchors[i]);
                RelativeLayoutParameter* parameter = relativeOf(kids[i]);
                parameter->setRelativeName(("c" + std::to_string(i)).c_str());
                parameter->setMargin(Margin(1, 2, 3, 4));
                if (i == 0) {
                    parameter->setAlign(kRelativeAlignParentCenter);
                } else {
                    parameter->setAlign(c.align);
                    parameter->setRelativeToWidgetName(("c" + std::to_string(i - 1)).c_str());
                }
            }
            layout->doLayout();
            for (int i = 0; i < 4; ++i) {
                expectAt(kids[i], c.at[i][0], c.at[i][1]);
                EXPECT_TRUE(relativeOf(kids[i])->isPlaced());
            }
        }
    }
}

// Names that cannot all be resolved, in one layout, listed so that children
// wait on children after them: a cycle with a child waiting on it, a child
// naming itself, a name two children carry (the first listed is the one
// named), a name nobody carries, a child waiting on the one placed for that
// missing name, and a child aligned to the layout whose relative-to name
// points into the cycle (it does not wait). Only the cycle, its follower and
// the self-named child stay where they were, and one log line counts them.
TEST_F(LayoutPassTest, TangledRelativeNamesPlaceWhatCanBePlacedAndEnd) {
    Layout* layout = layoutOf(kLayoutRelative, 200, 200);
    layout->setName("tangled");
    struct Entry {
        const char* name;
        const char* relativeTo;
        int align;
        WKPoint anchor;
        float x, y;
        bool placed;
    };
    const WKPoint centre(0.5f, 0.5f);
    const Entry entries[] = {
        {"", "a", kRelativeLocationBelowCenter, centre, 33, 44, false},            // waits on the cycle
        {"a", "b", kRelativeLocationAboveCenter, centre, 33, 44, false},           // the cycle
        {"b", "a", kRelativeLocationBelowCenter, centre, 33, 44, false},           // the cycle
        {"me", "me", kRelativeLocationLeftOfCenter, centre, 33, 44, false},        // names itself
        {"", "dup", kRelativeLocationRightOfTopAlign, WKPoint(0.25f, 0.75f), 116, 100.5f, true},
        {"dup", "", kRelativeAlignParentCenter, centre, 100, 100, true},           // the first "dup"
        {"dup", "", kRelativeAlignParentLeftBottom, WKPointZero, 1, 4, true},      // the second "dup"
        {"", "ghost", kRelativeLocationBelowLeftAlign, centre, 2, -8, true},
        {"ghost", "nobody", kRelativeLocationAboveLeftAlign, centre, 1, 4, true},  // no such sibling
        {"", "a", kRelativeAlignParentRightBottom, WKPoint(1, 0), 197, 4, true},   // against the layout
    };
    std::vector<Widget*> kids;
    for (const Entry& e : entries) {
        Widget* w = child(layout, 20, 10, e.anchor);
        RelativeLayoutParameter* parameter = relativeOf(w);
        parameter->setRelativeName(e.name);
        parameter->setRelativeToWidgetName(e.relativeTo);
        parameter->setAlign(e.align);
        parameter->setMargin(Margin(1, 2, 3, 4));
        w->setPosition(WKPoint(33, 44));
        kids.push_back(w);
    }
    LogCapture log;
    layout->doLayout();
    for (size_t i = 0; i < kids.size(); ++i) {
        SCOPED_TRACE(i);
        expectAt(kids[i], entries[i].x, entries[i].y);
        EXPECT_EQ(relativeOf(kids[i])->isPlaced(), entries[i].placed);
    }
    EXPECT_EQ(log.countExactly("Layout \"tangled\": 4 child(ren) could not be placed relative to each other"), 1)
        << testing::PrintToString(log.lines());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_FALSE(layout->isLayoutDirty());
}

TEST_F(LayoutPassTest, AbsoluteModeMovesNothingAndTheLayoutPlacesOnlyWhenDirty) {
    Layout* absolute = layoutOf(kLayoutAbsolute, 200, 200);
    Widget* still = child(absolute, 10, 10, WKPointZero);
    still->setPosition(WKPoint(12, 34));
    absolute->doLayout();
    expectAt(still, 12, 34);
    EXPECT_FALSE(absolute->isLayoutDirty());

    // In the scene, the placement runs at the next draw after a change.
    Layout* column = layoutOf(kLayoutLinearVertical, 100, 100);
    Widget* w = child(column, 20, 20, WKPointZero);
    group->addWidget(column);
    EXPECT_TRUE(column->isLayoutDirty());
    frame();
    EXPECT_FALSE(column->isLayoutDirty());
    expectAt(w, 0, 80);
    linearOf(w)->setMargin(Margin(5, 5, 0, 0));
    w->setSize(WKSize(20, 40));
    frame();
    expectAt(w, 0, 80);
    column->setSize(WKSize(100, 120));
    frame();
    expectAt(w, 5, 75);
}

TEST_F(LayoutPassTest, ChangingTheModeSuppliesTheNewKindAndKeepsTheOld) {
    Layout* layout = layoutOf(kLayoutLinearVertical, 100, 100);
    Widget* w = child(layout, 20, 20, WKPointZero);
    LayoutParameter* linear = w->getLayoutParameter(kLayoutParameterLinear);
    ASSERT_NE(linear, nullptr);
    EXPECT_EQ(w->getLayoutParameter(kLayoutParameterRelative), nullptr);
    layout->setLayoutType(kLayoutRelative);
    EXPECT_EQ(w->getLayoutParameter(kLayoutParameterLinear), linear);
    ASSERT_NE(relativeOf(w), nullptr);
    EXPECT_EQ(relativeOf(w)->getAlign(), kRelativeAlignNone);
    // A parameter the child already has stays, whatever its values.
    RelativeLayoutParameter* own = RelativeLayoutParameter::create();
    own->setAlign(kRelativeAlignParentCenter);
    Widget* other = Widget::create();
    other->setLayoutParameter(own);
    layout->addChild(other);
    EXPECT_EQ(other->getLayoutParameter(kLayoutParameterRelative), own);
}
