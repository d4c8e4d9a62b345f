/*
 * Checks how a paged view lays out its pages, turns them by dragging and clones them, using
 * synthetic touches, a stepped clock and pixels read back from the drawn frame. The dragging tests
 * start from the fixture's coloured view, whose listener logs the current page index at each
 * event. A drag moves the row at once, but the snap after release advances only as frames pass, so
 * those tests step the clock before checking where the row rests. The layout and clone tests never
 * put their view in the scene and rely on calls that take effect immediately.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/WKArray.h"
#include "engine/nodes/WKLayerColor.h"
#include "extensions/gui/layout/Layout.h"
#include "extensions/gui/scroll/PageView.h"
#include "extensions/gui/widgets/Button.h"
#include "tests/extensions/gui/GuiTestEnv.h"

using namespace wick;
using namespace wick::ui;

namespace {

class PageEvents : public WKObject {
public:
    // The index is read while the event is being delivered, so each entry is the page current at
    // that moment. The cast is unchecked: only a PageView may have this as its listener.
    void onPage(WKObject* sender, int type) { turns.push_back(static_cast<PageView*>(sender)->getCurPageIndex()); }
    std::vector<int> turns;
};

// No size is set here, because the view gives each page its own size.
Layout* page(const wkColor3B& colour) {
    Layout* layout = Layout::create();
    layout->setBackGroundColorType(kLayoutColorSolid);
    layout->setBackGroundColor(colour);
    return layout;
}

// A 200 x 200 view at (28, 28) with red, green and blue pages.
class PageViewTest : public GuiTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GuiTestEnv::SetUp());
        director->setProjection(kWKDirectorProjection2D);
        // Created with new and not autoreleased, so the fixture holds this reference until
        // TearDown gives it up, after the base teardown.
        events = new PageEvents();
    }
    void TearDown() override {
        GuiTestEnv::TearDown();
        events->release();
    }

    PageView* placed() {
        PageView* view = PageView::create();
        view->setSize(WKSize(200, 200));
        view->setPosition(WKPoint(28, 28));
        view->addPage(page(wkc3(255, 0, 0)));
        view->addPage(page(wkc3(0, 255, 0)));
        view->addPage(page(wkc3(0, 0, 255)));
        view->setPageViewEventListener(events, widgetevent_selector(PageEvents::onPage));
        group->addWidget(view);
        frame();
        return view;
    }

    // The page's x inside the view: 0 means it fills the view, and adding 28 gives its window x in
    // a placed view.
    static float pageX(PageView* view, unsigned int i) {
        return static_cast<Widget*>(view->getPages()->objectAtIndex(i))->getPosition().x;
    }

    // A sideways drag by dx from x0 (window), released.
    void drag(float x0, float dx, float y = 128) {
        touch('b', x0, y);
        touch('m', x0 + dx, y);
        touch('e', x0 + dx, y);
    }

    PageEvents* events = nullptr;
};

}  // namespace

TEST_F(PageViewTest, PagesTakeTheViewsSizeSideBySide) {
    PageView* view = PageView::create();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getDescription(), "PageView");
    EXPECT_TRUE(view->isClippingEnabled());
    EXPECT_TRUE(view->isTouchEnabled());
    for (int i = 0; i < 3; ++i) {
        view->addPage(Layout::create());
    }
    // The pages were added before this size was set, so setSize itself must resize and place them:
    // x = 0, 400 and 800.
    view->setSize(WKSize(400, 300));
    for (unsigned int i = 0; i < 3; ++i) {
        Widget* p = static_cast<Widget*>(view->getPages()->objectAtIndex(i));
        EXPECT_TRUE(p->getSize().equals(WKSize(400, 300))) << i;
        EXPECT_FLOAT_EQ(p->getPosition().x, 400.0f * i) << i;
    }
    EXPECT_EQ(view->getCurPageIndex(), 0);

    // Null, a page already there, or a page of another view: ignored.
    view->addPage(nullptr);
    view->addPage(static_cast<Layout*>(view->getPages()->objectAtIndex(0)));
    PageView* other = PageView::create();
    Layout* theirs = Layout::create();
    other->addPage(theirs);
    view->addPage(theirs);
    EXPECT_EQ(view->getPages()->count(), 3u);
    EXPECT_EQ(theirs->getParent(), other);
    EXPECT_EQ(other->getPages()->count(), 1u);
    view->setLayoutType(kLayoutLinearVertical);
    EXPECT_EQ(view->getLayoutType(), kLayoutAbsolute);
    // Valid indexes are 0 to 2; the values just outside either end start no snap.
    view->scrollToPage(-1);
    view->scrollToPage(3);
    EXPECT_FALSE(view->isAutoScrolling());

    // A removed page leaves the pages; the others stay where they are.
    view->removeChild(static_cast<Widget*>(view->getPages()->objectAtIndex(1)));
    EXPECT_EQ(view->getPages()->count(), 2u);
    // The former page 2 is now at index 1 but keeps x = 2 * 400 = 800.
    EXPECT_FLOAT_EQ(static_cast<Widget*>(view->getPages()->objectAtIndex(1))->getPosition().x, 800);
    view->removeAllChildren();
    EXPECT_EQ(view->getPages()->count(), 0u);
    EXPECT_FALSE(view->scrollPages(-10));
}

// Dragged past half its width the row snaps to the next page in 0.2 s at
// constant speed, and the turn is reported when the snap ends.
TEST_F(PageViewTest, DraggedPastHalfItSnapsToTheNextPage) {
    PageView* view = placed();
    EXPECT_EQ(pixel(128, 128), guitest::kRed);
    touch('b', 200, 128);
    touch('m', 70, 128);  // left by 130
    frame();
    // Green's left edge is now at 28 + 200 - 130 = 98, so x = 60 still shows red and x = 110 shows
    // green.
    EXPECT_EQ(pixel(60, 128), guitest::kRed);
    EXPECT_EQ(pixel(110, 128), guitest::kGreen);
    touch('e', 70, 128);
    EXPECT_EQ(view->getCurPageIndex(), 1) << "the index changes at once";
    EXPECT_FLOAT_EQ(pageX(view, 1), 70);

    frame(0.1);  // 70 points in 0.2 s: half of it
    EXPECT_NEAR(pageX(view, 1), 35, 1e-3);
    EXPECT_TRUE(events->turns.empty());
    frame(0.1);
    EXPECT_FLOAT_EQ(pageX(view, 1), 0);
    EXPECT_FLOAT_EQ(pageX(view, 0), -200);
    EXPECT_FLOAT_EQ(pageX(view, 2), 200);
    EXPECT_EQ(events->turns, (std::vector<int>{1}));
    EXPECT_EQ(pixel(30, 128), guitest::kGreen);
    frame();
    EXPECT_EQ(pixel(30, 128), guitest::kGreen);
    // The view spans x = 28 to 228, so green near both edges means that one page fills it.
    EXPECT_EQ(pixel(226, 128), guitest::kGreen);
}

struct DragCase {
    const char* name;
    int startPage;
    float dx;
    int endPage;
    float pageXAfterDrag;  // the start page, before the release
};

// Within half the width the row snaps back; the outer pages do not move
// past the view's edges.
TEST_F(PageViewTest, ShortDragsSnapBackAndTheOuterPagesStayInside) {
    // Half the width is 100: -120 and 110 turn the page, while 90 either way snaps back. The
    // outward drags of 80 on the first and last page leave the row at 0.
    const DragCase cases[] = {
        {"next", 0, -120, 1, -120},
        {"back from the left", 1, -90, 1, -90},
        {"back from the right", 1, 90, 1, 90},
        {"previous", 1, 110, 0, 110},
        {"first page right", 0, 80, 0, 0},
        {"last page left", 2, -80, 2, 0},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        group->clear();
        events->turns.clear();
        PageView* view = placed();
        if (c.startPage > 0) {
            view->scrollToPage(c.startPage);
            // Longer than the 0.2 s snap, so the start page is at rest before the drag begins.
            frame(0.25);
        }
        // Drops the turn reported by scrollToPage, leaving only what the drag causes.
        events->turns.clear();
        touch('b', 128, 128);
        touch('m', 128 + c.dx, 128);
        EXPECT_FLOAT_EQ(pageX(view, static_cast<unsigned int>(c.startPage)), c.pageXAfterDrag);
        touch('e', 128 + c.dx, 128);
        frame(0.1);
        // 0.1 + 0.11 = 0.21 s, just past the end of the snap.
        frame(0.11);
        EXPECT_EQ(view->getCurPageIndex(), c.endPage);
        EXPECT_FLOAT_EQ(pageX(view, static_cast<unsigned int>(c.endPage)), 0);
        // One event is expected even when the page stays the same, so a snap back reports its own
        // index.
        EXPECT_EQ(events->turns, (std::vector<int>{c.endPage}));
    }
}

// A widget inside a page keeps the touch until it has travelled more than
// 5 points sideways; vertical travel never turns pages.
TEST_F(PageViewTest, AButtonInAPageKeepsSmallAndVerticalMoves) {
    PageView* view = placed();
    Button* button = Button::create();
    button->ignoreContentAdaptWithSize(false);
    button->setSize(WKSize(100, 100));
    button->setPosition(WKPoint(100, 100));  // window (128, 128)
    static_cast<Layout*>(view->getPages()->objectAtIndex(0))->addChild(button);
    frame();
    touch('b', 128, 128);
    // Exactly 5 points sideways, which is not yet more than the limit.
    touch('m', 123, 128);
    EXPECT_TRUE(button->isFocused());
    EXPECT_FLOAT_EQ(pageX(view, 0), 0);
    // 42 points up but back at the starting x, so the sideways travel is 0.
    touch('m', 128, 170);
    EXPECT_TRUE(button->isFocused());
    EXPECT_FLOAT_EQ(pageX(view, 0), 0);
    touch('m', 122, 128);
    EXPECT_FALSE(button->isFocused());
    // The row moves by the whole 6 points since the press, not just the part beyond 5.
    EXPECT_FLOAT_EQ(pageX(view, 0), -6);
    touch('e', 122, 128);
}

// A cancelled touch of a widget inside a page ends like a release: the row
// comes to rest on a page instead of staying between two.
TEST_F(PageViewTest, ACancelledTouchLeavesThePagesOnAPage) {
    PageView* view = placed();
    Button* button = Button::create();
    button->ignoreContentAdaptWithSize(false);
    button->setSize(WKSize(100, 100));
    button->setPosition(WKPoint(100, 100));
    static_cast<Layout*>(view->getPages()->objectAtIndex(0))->addChild(button);
    frame();
    touch('b', 128, 128);
    touch('m', 60, 128);
    // 68 is less than half of 200, so page 0 is the one to come back to.
    EXPECT_FLOAT_EQ(pageX(view, 0), -68);
    touch('c', 60, 128);
    frame(0.1);
    frame(0.11);
    EXPECT_EQ(view->getCurPageIndex(), 0);
    EXPECT_FLOAT_EQ(pageX(view, 0), 0);
    EXPECT_EQ(events->turns, (std::vector<int>{0}));
    frame();
    // Had the row stayed at -68, red would end at x = 160 and this pixel would be green.
    EXPECT_EQ(pixel(226, 128), guitest::kRed);
}

TEST_F(PageViewTest, ACloneHasClonesOfThePagesInOrder) {
    PageView* view = PageView::create();
    view->setSize(WKSize(200, 100));
    view->addPage(page(wkc3(255, 0, 0)));
    view->addPage(page(wkc3(0, 255, 0)));
    view->scrollToPage(1);
    view->setPageViewEventListener(events, widgetevent_selector(PageEvents::onPage));
    PageView* copy = dynamic_cast<PageView*>(view->clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->getPages()->count(), 2u);
    // The source was sent to page 1, yet the copy starts at page 0.
    EXPECT_EQ(copy->getCurPageIndex(), 0);
    for (unsigned int i = 0; i < 2; ++i) {
        Layout* source = static_cast<Layout*>(view->getPages()->objectAtIndex(i));
        Layout* cloned = static_cast<Layout*>(copy->getPages()->objectAtIndex(i));
        EXPECT_NE(cloned, source);
        EXPECT_TRUE(cloned->getSize().equals(WKSize(200, 100)));
        EXPECT_EQ(cloned->getParent(), copy);
    }
    // Only the second page has green at 255, so this shows the order was kept.
    EXPECT_EQ(static_cast<Layout*>(copy->getPages()->objectAtIndex(1))->getColorLayer()->getColor().g, 255);
    copy->scrollToPage(1);
    // The copy is in no scene, so it is updated by hand; 0.3 s outlasts the snap, by whose end a
    // listener would have been told of the turn.
    copy->update(0.3f);
    EXPECT_TRUE(events->turns.empty()) << "no listener on the copy";
}
