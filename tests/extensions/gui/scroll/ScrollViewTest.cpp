#include <gtest/gtest.h>

#include <vector>

#include "extensions/gui/layout/Layout.h"
#include "extensions/gui/scroll/ScrollView.h"
#include "tests/extensions/gui/GuiTestEnv.h"

using namespace wick;
using namespace wick::ui;

namespace {

class ScrollEvents : public WKObject {
public:
    void onScroll(WKObject*, int type) { codes.push_back(type); }
    // The codes other than "scrolling" (4), which comes with every step.
    std::vector<int> edges() const {
        std::vector<int> out;
        for (int code : codes) {
            if (code != kScrollViewScrolling) {
                out.push_back(code);
            }
        }
        return out;
    }
    std::vector<int> codes;
};

// A solid panel of w x h at (x, y), anchored at its lower left corner.
Layout* panel(float x, float y, float w, float h, const wkColor3B& colour) {
    Layout* layout = Layout::create();
    layout->setSize(WKSize(w, h));
    layout->setPosition(WKPoint(x, y));
    layout->setBackGroundColorType(kLayoutColorSolid);
    layout->setBackGroundColor(colour);
    return layout;
}

// A widget that takes touches and records its focus.
class Pressable : public Widget {
public:
    static Pressable* create() {
        Pressable* widget = new Pressable();
        widget->init();
        widget->autorelease();
        widget->ignoreContentAdaptWithSize(false);
        widget->setSize(WKSize(60, 60));
        widget->setTouchEnabled(true);
        return widget;
    }
};

// A 200 x 200 vertical view at (28, 28) over a 200 x 600 content area:
// red across the content's top 100 points, blue across its bottom 100.
class ScrollViewTest : public GuiTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GuiTestEnv::SetUp());
        // Touches land on exact points under the orthographic projection.
        director->setProjection(kWKDirectorProjection2D);
        events = new ScrollEvents();
    }
    void TearDown() override {
        GuiTestEnv::TearDown();
        events->release();
    }

    ScrollView* placed(bool bounce = false) {
        ScrollView* view = ScrollView::create();
        view->setSize(WKSize(200, 200));
        view->setPosition(WKPoint(28, 28));
        view->setInnerContainerSize(WKSize(200, 600));
        view->setBounceEnabled(bounce);
        view->addChild(panel(0, 500, 200, 100, wkc3(255, 0, 0)));
        view->addChild(panel(0, 0, 200, 100, wkc3(0, 0, 255)));
        view->setScrollEventListener(events, widgetevent_selector(ScrollEvents::onScroll));
        group->addWidget(view);
        frame();
        return view;
    }

    static float innerY(ScrollView* view) { return view->getInnerContainer()->getPosition().y; }

    ScrollEvents* events = nullptr;
};

}  // namespace

TEST_F(ScrollViewTest, TheContentAreaIsNeverSmallerThanTheView) {
    ScrollView* view = ScrollView::create();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getDescription(), "ScrollView");
    EXPECT_EQ(view->getDirection(), kScrollViewDirectionVertical);
    EXPECT_TRUE(view->isClippingEnabled());
    EXPECT_TRUE(view->isTouchEnabled());
    EXPECT_FALSE(view->getInnerContainer()->isTouchEnabled());
    view->setSize(WKSize(300, 200));
    view->setInnerContainerSize(WKSize(100, 100));
    EXPECT_TRUE(view->getInnerContainerSize().equals(WKSize(300, 200)));
    EXPECT_TRUE(view->getInnerContainer()->getPosition().equals(WKPointZero));

    // Children go into the content area.
    Widget* child = Widget::create();
    view->addChild(child);
    EXPECT_EQ(child->getParent(), view->getInnerContainer());
    EXPECT_EQ(view->getChildrenCount(), 1u);
    view->removeChild(child);
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 0u);

    // Percent sizes inside follow the visible window, not the content area.
    view->setInnerContainerSize(WKSize(300, 600));
    Widget* half = Widget::create();
    half->ignoreContentAdaptWithSize(false);
    half->setSizeType(kWidgetSizePercent);
    half->setSizePercent(WKPoint(0.5f, 0.5f));
    view->addChild(half);
    group->addWidget(view);
    frame();
    EXPECT_TRUE(half->getSize().equals(WKSize(150, 100)));
}

struct ClampCase {
    const char* name;
    bool bounce;
    float dy;
    float top;  // the content's top edge after the step
    bool whole;
    std::vector<int> edges;
};

// One step of a vertical 200 x 600 content area from its start (top edge at
// the view's top): every step reports "scrolling" first; a clamped step
// reports the edge it met.
TEST_F(ScrollViewTest, StepsAreClampedAtTheEdgesOrTheBounceLimits) {
    const float third = 200.0f / 3.0f;
    const ClampCase cases[] = {
        {"down past the top", false, -50, 200, false, {kScrollViewScrollToTop}},
        {"up within", false, 100, 300, true, {}},
        {"up past the bottom", false, 1000, 600, false, {kScrollViewScrollToBottom}},
        {"bounce: down to the limit", true, -100, 200 - third, false, {kScrollViewScrollToTop}},
        {"bounce: up to the limit", true, 1000, 600 + third, false, {kScrollViewScrollToBottom}},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.name);
        group->clear();
        ScrollView* view = placed(c.bounce);
        events->codes.clear();
        EXPECT_EQ(view->scrollChildren(0, c.dy), c.whole);
        EXPECT_NEAR(view->getInnerContainer()->getTopInParent(), c.top, 1e-3);
        ASSERT_FALSE(events->codes.empty());
        EXPECT_EQ(events->codes.front(), kScrollViewScrolling);
        EXPECT_EQ(events->edges(), c.edges);
    }
}

TEST_F(ScrollViewTest, BothDirectionsTestOnlyTheEdgesTheMoveDrivesTowards) {
    ScrollView* view = ScrollView::create();
    view->setSize(WKSize(200, 200));
    view->setDirection(kScrollViewDirectionBoth);
    view->setInnerContainerSize(WKSize(400, 400));
    view->setScrollEventListener(events, widgetevent_selector(ScrollEvents::onScroll));
    // At the start the left edge is at 0 and the top at 200: (+5, -5)
    // meets both, and no other edge is tested.
    EXPECT_FALSE(view->scrollChildren(5, -5));
    EXPECT_EQ(events->edges(), (std::vector<int>{kScrollViewScrollToLeft, kScrollViewScrollToTop}));
    events->codes.clear();
    EXPECT_TRUE(view->scrollChildren(-5, 5));
    EXPECT_TRUE(view->getInnerContainer()->getPosition().equals(WKPoint(-5, -195)));
}

// Dragged on the manual clock, the content follows the finger exactly; on
// release it slides on at the touch's average speed, decelerating.
TEST_F(ScrollViewTest, TheContentFollowsTheDragThenSlidesOn) {
    ScrollView* view = placed();
    EXPECT_EQ(pixel(128, 220), guitest::kRed);
    EXPECT_EQ(pixel(128, 110), guitest::kBlack);

    touch('b', 128, 100);
    frame(0.05);
    touch('m', 128, 150);  // up by 50
    EXPECT_FLOAT_EQ(innerY(view), -350);
    frame(0.05);
    EXPECT_EQ(pixel(128, 180), guitest::kRed);
    EXPECT_EQ(pixel(128, 170), guitest::kBlack) << "the red band moved up with the finger";
    touch('e', 128, 150);
    EXPECT_TRUE(view->isAutoScrolling());

    // 50 points in 0.1 s: 500 points per second, losing 1000 per second:
    // steps of 0.05 s move it 123.75 points more until the speed is spent.
    for (int i = 0; i < 12; ++i) {
        frame(0.05);
    }
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_NEAR(innerY(view), -350 + 123.75f, 0.01f);
    EXPECT_EQ(pixel(128, 60), guitest::kBlack);
    EXPECT_EQ(pixel(128, 227), guitest::kBlack);
}

struct SlideCase {
    const char* name;
    double pressed;  // seconds the touch is down
    float distance;
    bool inertia;
    bool slides;
};

// A touch too short, or with inertia off, starts no slide; a fast one is
// capped at 1000 points per second.
TEST_F(ScrollViewTest, OnlyLongerTouchesWithInertiaSlide) {
    const SlideCase cases[] = {
        {"too short", 0.016, 100, true, false},
        {"inertia off", 0.1, 100, false, false},
        {"capped", 0.1, 150, true, true},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(c.name);
        group->clear();
        ScrollView* view = placed();
        view->setInertiaScrollEnabled(c.inertia);
        touch('b', 128, 40);
        frame(c.pressed);
        touch('m', 128, 40 + c.distance);
        touch('e', 128, 40 + c.distance);
        EXPECT_EQ(view->isAutoScrolling(), c.slides);
        if (!c.slides) {
            continue;
        }
        // 1500 points per second asked, 1000 given: the first 0.05 s moves
        // at the mean speed 975.
        const float before = innerY(view);
        frame(0.05);
        EXPECT_NEAR(innerY(view) - before, 0.05f * 975, 0.01f);
    }
}

// With bounce on the content overshoots to a third of the view and springs
// back in 0.2 s, reporting the bounce when it arrives.
TEST_F(ScrollViewTest, BounceSpringsBackInAFifthOfASecond) {
    ScrollView* view = placed(true);
    touch('b', 128, 150);
    touch('m', 128, 50);
    const float third = 200.0f / 3.0f;
    EXPECT_NEAR(view->getInnerContainer()->getTopInParent(), 200 - third, 1e-3);
    frame();
    EXPECT_EQ(pixel(128, 200), guitest::kBlack) << "a gap above the content";
    EXPECT_EQ(pixel(128, 150), guitest::kRed);
    events->codes.clear();
    touch('e', 128, 50);
    EXPECT_TRUE(view->isBouncing());
    EXPECT_FALSE(view->isAutoScrolling());
    for (int i = 0; i < 3; ++i) {
        frame(0.05);
    }
    EXPECT_LT(view->getInnerContainer()->getTopInParent(), 200);
    frame(0.051);
    EXPECT_FALSE(view->isBouncing());
    EXPECT_FLOAT_EQ(view->getInnerContainer()->getTopInParent(), 200);
    EXPECT_EQ(events->edges(), (std::vector<int>{kScrollViewScrollToTop, kScrollViewBounceTop}));
    frame();
    EXPECT_EQ(pixel(128, 220), guitest::kRed);
}

// A touch on a content widget stays the widget's until the finger has moved
// more than 5 points; then the view takes its focus and scrolls.
TEST_F(ScrollViewTest, AContentWidgetKeepsSmallMovesAndLosesLargerOnes) {
    ScrollView* view = placed();
    Pressable* button = Pressable::create();
    button->setPosition(WKPoint(100, 500));  // view (100, 100): window (128, 128)
    view->addChild(button);
    frame();
    touch('b', 128, 128);
    EXPECT_TRUE(button->isFocused());
    touch('m', 128, 132);
    EXPECT_TRUE(button->isFocused());
    EXPECT_FLOAT_EQ(innerY(view), -400);
    touch('m', 128, 134);
    EXPECT_FALSE(button->isFocused());
    EXPECT_FLOAT_EQ(innerY(view), -394) << "the whole travel since the press";
    touch('e', 128, 134);

    // Where no content widget lies the view takes the touch itself.
    touch('b', 60, 60);
    touch('m', 60, 90);
    EXPECT_FLOAT_EQ(innerY(view), -364);
    touch('e', 60, 90);
}

TEST_F(ScrollViewTest, ACloneCopiesTheContentAndTheSwitches) {
    ScrollView* view = ScrollView::create();
    view->setSize(WKSize(200, 200));
    view->setDirection(kScrollViewDirectionHorizontal);
    view->setInnerContainerSize(WKSize(500, 200));
    view->setBounceEnabled(true);
    view->setInertiaScrollEnabled(false);
    view->setBackGroundColorType(kLayoutColorSolid);
    view->addChild(panel(0, 0, 50, 50, wkc3(255, 0, 0)));
    view->setScrollEventListener(events, widgetevent_selector(ScrollEvents::onScroll));
    ScrollView* copy = dynamic_cast<ScrollView*>(view->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->getInnerContainerSize().equals(WKSize(500, 200)));
    EXPECT_EQ(copy->getDirection(), kScrollViewDirectionHorizontal);
    EXPECT_TRUE(copy->isBounceEnabled());
    EXPECT_FALSE(copy->isInertiaScrollEnabled());
    EXPECT_TRUE(copy->isClippingEnabled());
    EXPECT_EQ(copy->getBackGroundColorType(), kLayoutColorSolid);
    ASSERT_EQ(copy->getChildrenCount(), 1u);
    EXPECT_EQ(static_cast<Widget*>(copy->getChildren()->objectAtIndex(0))->getParent(), copy->getInnerContainer());
    copy->scrollChildren(-10, 0);
    EXPECT_TRUE(events->codes.empty()) << "no listener on the copy";
}

// The wheel over the view scrolls it, 40 points a notch, towards the user
// showing what lies below; over a widget inside it the view still takes it;
// outside every view it moves nothing. The touchable widget under the mouse
// shows highlighted until the mouse leaves it.
TEST_F(ScrollViewTest, TheWheelOverTheViewScrollsItAndTheMouseHighlightsWhatItIsOver) {
    ScrollView* view = placed();
    Widget* inside = Widget::create();
    inside->ignoreContentAdaptWithSize(false);
    inside->setSize(WKSize(50, 50));
    inside->setAnchorPoint(WKPointZero);
    inside->setPosition(WKPoint(10, 450));
    inside->setTouchEnabled(true);
    view->addChild(inside);
    frame();
    const float top = innerY(view);
    // Pixels, y down; one design point each.
    auto moveTo = [this](float x, float y) {
        hostEvents.push(HostEvent::mouseMoved(x, static_cast<float>(kSize) - y));
        pumpHostEvents();
    };
    moveTo(100, 100);
    hostEvents.push(HostEvent::mouseWheel(0.0f, -1.0f));
    pumpHostEvents();
    EXPECT_FLOAT_EQ(innerY(view), top + ScrollView::kWheelStep);
    hostEvents.push(HostEvent::mouseWheel(0.0f, 0.5f));
    pumpHostEvents();
    EXPECT_FLOAT_EQ(innerY(view), top + ScrollView::kWheelStep / 2);

    // Over the widget inside (content y 450 shown at 28 + 450 + innerY).
    const float insideY = 28 + 450 + innerY(view) + 25;
    moveTo(60, insideY);
    EXPECT_EQ(group->getHoveredWidget(), inside);
    EXPECT_EQ(inside->getBrightStyle(), kWidgetBrightHighlight);
    hostEvents.push(HostEvent::mouseWheel(0.0f, 0.5f));
    pumpHostEvents();
    EXPECT_FLOAT_EQ(innerY(view), top);

    moveTo(5, 5);
    EXPECT_EQ(group->getHoveredWidget(), nullptr);
    EXPECT_EQ(inside->getBrightStyle(), kWidgetBrightNormal);
    hostEvents.push(HostEvent::mouseWheel(0.0f, -1.0f));
    pumpHostEvents();
    EXPECT_FLOAT_EQ(innerY(view), top);
}
