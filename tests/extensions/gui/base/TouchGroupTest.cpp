/*
 * Checks how a touch group hands window touches to its widgets. Touches go in through the
 * fixture's view, and three logs show where they went: the listener shared by the widgets, a
 * container that records what its descendants report, and a layer behind the group that gets what
 * the group does not claim. Since the listener is shared, its log also gives the order of events
 * across widgets; a test with several parts clears it between them. Every finger put down must be
 * lifted or cancelled within its test, which the fixture checks at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/WKTouch.h"
#include "engine/nodes/WKLayer.h"
#include "extensions/gui/base/TouchGroup.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/gui/layout/Layout.h"
#include "tests/extensions/gui/GuiTestEnv.h"

using namespace wick;
using namespace wick::ui;

namespace {

typedef std::vector<std::string> Log;

// Indexed directly by the listener's event type and by the phase given to handleChildTouch, so the
// order must follow those values, from 0 for began to 3 for cancelled.
const char* const kEventNames[] = {"began", "moved", "ended", "cancelled"};

// The listener of every widget of a test: "<name> <event>".
class Events : public WKObject {
public:
    // The cast relies on this listener being set on widgets only, as box() does. An entry is the
    // widget's name, a space and the event, such as "a began".
    void onTouch(WKObject* sender, int type) {
        log.push_back(std::string(static_cast<Widget*>(sender)->getName()) + " " + kEventNames[type]);
    }
    Log log;
};

// A container that records the phases its descendants report.
class PhaseLog : public Layout {
public:
    // Construction and init are separate steps, and the object is handed to the autorelease pool:
    // the caller owns nothing and must add it to a parent to keep it.
    static PhaseLog* create() {
        PhaseLog* layout = new PhaseLog();
        layout->init();
        layout->autorelease();
        return layout;
    }
    // Records first, then passes the phase on to Layout, so that recording does not take the place
    // of the normal handling.
    void handleChildTouch(int phase, Widget* sender, const WKPoint& point) override {
        phases.push_back(std::string(sender->getName()) + " " + kEventNames[phase]);
        Layout::handleChildTouch(phase, sender, point);
    }
    Log phases;
};

// A window-sized layer behind the group that takes what the group leaves.
class Behind : public WKLayer {
public:
    static Behind* create() {
        Behind* layer = new Behind();
        layer->init();
        // Without this the layer would get no touches, and its empty log would look as if the
        // group had claimed them all.
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    // The touch set is ignored: one call makes one entry, so the log counts deliveries and does
    // not tell which finger came.
    void touchesBegan(WKSet*, WKEvent*) override { log.push_back("began"); }
    void touchesMoved(WKSet*, WKEvent*) override { log.push_back("moved"); }
    void touchesEnded(WKSet*, WKEvent*) override { log.push_back("ended"); }
    void touchesCancelled(WKSet*, WKEvent*) override { log.push_back("cancelled"); }
    Log log;
};

class TouchGroupTest : public GuiTestEnv {
protected:
    void SetUp() override {
        // If the base setup fails, scene may still be null, so the rest must not run.
        ASSERT_NO_FATAL_FAILURE(GuiTestEnv::SetUp());
        events = new Events();
        behind = Behind::create();
        // The negative z puts the layer below the group, so the group is offered each touch first.
        scene->addChildWithZ(behind, -1);
    }
    void TearDown() override {
        // The widgets of the scene were given the listener as their target, so the scene is taken
        // down first and the fixture's own reference to the listener is dropped last.
        GuiTestEnv::TearDown();
        events->release();
    }

    // A touch-enabled widget anchored at its lower left corner.
    template <class W = Widget>
    W* box(W* widget, const char* name, float x, float y, float w, float h) {
        widget->setName(name);
        widget->ignoreContentAdaptWithSize(false);
        widget->setSize(WKSize(w, h));
        widget->setAnchorPoint(WKPointZero);
        widget->setPosition(WKPoint(x, y));
        widget->setTouchEnabled(true);
        widget->setTouchEventListener(events, widgetevent_selector(Events::onTouch));
        return widget;
    }
    Widget* box(const char* name, float x, float y, float w, float h) {
        return box<Widget>(Widget::create(), name, x, y, w, h);
    }

    Events* events = nullptr;
    Behind* behind = nullptr;
};

}  // namespace

TEST_F(TouchGroupTest, TheTopmostWidgetTakesTheTouch) {
    Widget* a = box("a", 50, 50, 100, 100);
    Widget* b = box("b", 100, 100, 100, 100);
    group->addWidget(a);
    group->addWidget(b);
    frame();
    // The point lies in both widgets, as a covers 50 to 150 and b 100 to 200. b was added later
    // and wins.
    touch('b', 120, 120);
    touch('e', 120, 120);
    EXPECT_EQ(events->log, (Log{"b began", "b ended"}));

    // Raised above b, a is sorted after it at the next frame and wins.
    events->log.clear();
    a->setZOrder(1);
    frame();
    touch('b', 120, 120);
    touch('e', 120, 120);
    EXPECT_EQ(events->log, (Log{"a began", "a ended"}));
    // Both touches were claimed by the group, so none of their phases came through to the layer.
    EXPECT_TRUE(behind->log.empty());
}

TEST_F(TouchGroupTest, AChildTakesTheTouchBeforeItsContainerAndReportsToIt) {
    PhaseLog* panel = box<PhaseLog>(PhaseLog::create(), "panel", 20, 20, 200, 200);
    Widget* button = box("button", 40, 40, 50, 50);  // in the panel's space: window (60..110)
    panel->addChild(button);
    group->addWidget(panel);
    frame();
    touch('b', 70, 70);
    touch('e', 70, 70);
    // The panel has the same listener, yet no "panel" entry appears: a touch taken by the child
    // reaches its container through handleChildTouch and not as an event of the container's own.
    EXPECT_EQ(events->log, (Log{"button began", "button ended"}));
    EXPECT_EQ(panel->phases, (Log{"button began", "button ended"}));

    // Outside the button the panel itself takes it.
    events->log.clear();
    touch('b', 200, 200);
    touch('e', 200, 200);
    EXPECT_EQ(events->log, (Log{"panel began", "panel ended"}));
}

// What the listener hears, and the widget's focus, for the ways a touch can go.
TEST_F(TouchGroupTest, ListenerHearsEachPhaseAsTheFingerGoes) {
    // One step of a finger: the phase letter that touch() takes, the design point, and whether the
    // widget must have focus right after that step.
    struct Move {
        char phase;
        float x, y;
        bool focusAfter;
    };
    // The expected events are what the widget's listener hears and the phases what its container
    // is told. The two can differ for the same touch.
    struct Case {
        const char* name;
        std::vector<Move> moves;
        Log events;
        Log phases;
    };
    // The widget covers 50 to 100 both ways, so 60, 60 and 70, 70 are inside and x = 200 is
    // outside. When the finger is lifted outside, the listener hears "cancelled" but the container
    // is still told "ended". Coming back inside restores the focus, and the touch then ends as a
    // normal one.
    const Case cases[] = {
        {"tap", {{'b', 60, 60, true}, {'e', 60, 60, false}}, {"w began", "w ended"}, {"w began", "w ended"}},
        {"lifted outside",
         {{'b', 60, 60, true}, {'m', 200, 200, false}, {'e', 200, 200, false}},
         {"w began", "w moved", "w cancelled"},
         {"w began", "w moved", "w ended"}},
        {"out and back",
         {{'b', 60, 60, true}, {'m', 200, 60, false}, {'m', 70, 70, true}, {'e', 70, 70, false}},
         {"w began", "w moved", "w moved", "w ended"},
         {"w began", "w moved", "w moved", "w ended"}},
        {"cancelled",
         {{'b', 60, 60, true}, {'c', 60, 60, false}},
         {"w began", "w cancelled"},
         {"w began", "w cancelled"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new panel and widget for each row, so focus and phases start empty. The panel gets no
        // size and no touch of its own; it is there only to record. The listener is shared by the
        // rows, so its log has to be cleared.
        PhaseLog* panel = PhaseLog::create();
        Widget* w = box("w", 50, 50, 50, 50);
        panel->addChild(w);
        group->addWidget(panel);
        events->log.clear();
        for (const Move& m : c.moves) {
            touch(m.phase, m.x, m.y);
            EXPECT_EQ(w->isFocused(), m.focusAfter) << m.phase << " at " << m.x << "," << m.y;
        }
        EXPECT_EQ(events->log, c.events);
        EXPECT_EQ(panel->phases, c.phases);
        EXPECT_TRUE(behind->log.empty());
        // Without this the widgets of earlier rows would stay in the group at the same place.
        group->clear();
    }
}

// Both edges count as inside, for a plain widget (its rectangle around its
// anchor point) and for a layout (from its node-space origin). Tested on the
// hit test itself: touch points pass through the projection and need not
// land exactly on an edge.
TEST_F(TouchGroupTest, TheRectangleIncludesItsEdges) {
    Widget* w = box("w", 10, 10, 100, 40);
    Layout* layout = box<Layout>(Layout::create(), "layout", 10, 10, 100, 40);
    Widget* centred = box("centred", 60, 30, 100, 40);
    // With its anchor in the middle at 60, 30, a size of 100 x 40 covers x 10 to 110 and y 10 to
    // 50. That is the rectangle of the other two, so one set of points serves all three.
    centred->setAnchorPoint(WKPoint(0.5f, 0.5f));
    group->addWidget(w);
    group->addWidget(layout);
    group->addWidget(centred);
    struct Probe {
        float x, y;
        bool hit;
    };
    // The cast gives all the list's elements the one type Widget*, which the compiler needs to
    // deduce the list.
    for (Widget* widget : {w, static_cast<Widget*>(layout), centred}) {
        SCOPED_TRACE(widget->getName());
        // The points 10, 10 and 110, 50 are opposite corners and must hit; the misses lie a whole
        // or half a point beyond the right, top and left edges.
        for (const Probe& p : {Probe{10, 10, true}, Probe{110, 50, true}, Probe{111, 30, false},
                               Probe{60, 50.5f, false}, Probe{9.5f, 30, false}, Probe{60, 30, true}}) {
            EXPECT_EQ(widget->hitTest(WKPoint(p.x, p.y)), p.hit) << p.x << "," << p.y;
        }
    }
    // All three widgets cover this point, and the one added last takes the touch.
    touch('b', 60, 30);
    touch('e', 60, 30);
    EXPECT_EQ(events->log, (Log{"centred began", "centred ended"}));
}

TEST_F(TouchGroupTest, HiddenWidgetsAreHitButDisabledOnesAreNot) {
    Widget* hidden = box("hidden", 0, 0, 50, 50);
    hidden->setVisible(false);
    Widget* disabled = box("disabled", 100, 0, 50, 50);
    disabled->setEnabled(false);
    Widget* untouchable = box("untouchable", 200, 0, 50, 50);
    untouchable->setTouchEnabled(false);
    group->addWidget(hidden);
    group->addWidget(disabled);
    group->addWidget(untouchable);
    // The middle of each of the three boxes, from left to right.
    for (float x : {25.0f, 125.0f, 225.0f}) {
        touch('b', x, 25);
        touch('e', x, 25);
    }
    EXPECT_EQ(events->log, (Log{"hidden began", "hidden ended"}));
    // The hidden widget claimed its touch. The disabled and the untouchable one let theirs
    // through, hence two pairs on the layer.
    EXPECT_EQ(behind->log, (Log{"began", "ended", "began", "ended"}));
}

// Clipping layouts above a widget cut its hit area to their rectangles.
TEST_F(TouchGroupTest, ClippingAncestorsCutHits) {
    struct Case {
        const char* name;
        float x, y;
        bool hit;
    };
    // Both ways of clipping must cut the hits alike, although they clip the drawing by different
    // means. No frame is run between building the tree and touching it, so the cut must not depend
    // on an earlier draw.
    for (int mode : {kLayoutClippingStencil, kLayoutClippingScissor}) {
        SCOPED_TRACE(mode);
        Layout* outer = Layout::create();
        outer->setSize(WKSize(150, 150));  // window 0..150
        outer->setClippingType(mode);
        outer->setClippingEnabled(true);
        Layout* inner = Layout::create();
        inner->setSize(WKSize(100, 100));
        inner->setPosition(WKPoint(100, 100));  // window 100..200
        inner->setClippingType(mode);
        inner->setClippingEnabled(true);
        Widget* w = box("w", -50, -50, 200, 200);  // window 50..250
        inner->addChild(w);
        outer->addChild(inner);
        group->addWidget(outer);
        // The widget is open to touches only where the two layouts overlap, from 100 to 150 both
        // ways. 60, 60 is in the outer but not the inner, 180, 180 in the inner but past the
        // outer's 150, and 149, 101 is one point inside the edge of each.
        for (const Case& c : {Case{"inside both", 120, 120, true}, Case{"outside the inner", 60, 60, false},
                              Case{"inside the inner, outside the outer", 180, 180, false},
                              Case{"inside both, near their edges", 149, 101, true}}) {
            SCOPED_TRACE(c.name);
            events->log.clear();
            touch('b', c.x, c.y);
            touch('e', c.x, c.y);
            // A hit logs began and ended; a miss logs nothing at all.
            EXPECT_EQ(events->log.size(), c.hit ? 2u : 0u);
        }
        // Without clipping the whole widget counts.
        inner->setClippingEnabled(false);
        outer->setClippingEnabled(false);
        events->log.clear();
        // This point is inside the widget's 50 to 250 but outside both layouts, so it hits only
        // because nothing clips any more.
        touch('b', 240, 240);
        touch('e', 240, 240);
        EXPECT_EQ(events->log.size(), 2u);
        group->clear();
    }
}

// Each finger keeps its own widgets: a second finger on empty space is not
// claimed, its moves do not reach the first finger's widget, and lifting
// it ends nothing of the first.
TEST_F(TouchGroupTest, TwoFingersKeepTheirOwnWidgets) {
    Widget* a = box("a", 0, 0, 100, 100);
    Widget* b = box("b", 150, 0, 100, 100);
    group->addWidget(a);
    group->addWidget(b);
    touch('b', 50, 50, 1);
    touch('b', 120, 200, 2);  // nothing there
    touch('m', 121, 201, 2);
    touch('e', 121, 201, 2);
    // Finger 2 has moved and been lifted by now, but a has heard only its own began and keeps its
    // focus.
    EXPECT_EQ(events->log, (Log{"a began"}));
    EXPECT_TRUE(a->isFocused());
    EXPECT_EQ(behind->log, (Log{"began", "moved", "ended"}));

    touch('b', 200, 50, 3);  // a second finger on b
    // Finger 1 moves while finger 3 is down on b. The mixed order of the log below shows that each
    // phase is routed by the finger's id and not to the widget touched last.
    touch('m', 60, 60, 1);
    touch('e', 200, 50, 3);
    EXPECT_EQ(events->log, (Log{"a began", "b began", "a moved", "b ended"}));
    EXPECT_TRUE(a->isFocused());
    // Finger 1 is still down until here; only its own end takes the focus from a.
    touch('e', 60, 60, 1);
    EXPECT_EQ(events->log.back(), "a ended");
    EXPECT_FALSE(a->isFocused());
}

TEST_F(TouchGroupTest, AfterClearTouchesHitNothingAndTheRootStays) {
    Widget* root = group->getRootWidget();
    group->addWidget(box("a", 0, 0, 100, 100));
    group->clear();
    // clear() empties the root but neither replaces it nor detaches it from the group, so a
    // pointer to the root taken earlier stays good.
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(group->getRootWidget(), root);
    EXPECT_EQ(root->getParent(), group);
    touch('b', 50, 50);
    touch('e', 50, 50);
    EXPECT_TRUE(events->log.empty());
    EXPECT_EQ(behind->log, (Log{"began", "ended"}));
}

// A widget the listener removes at began stays alive to the end of its touch.
TEST_F(TouchGroupTest, AWidgetRemovedByItsListenerFinishesItsTouch) {
    class Remover : public WKObject {
    public:
        void onTouch(WKObject* sender, int type) {
            ++calls;
            if (type == kWidgetTouchBegan) {
                // The widget leaves the tree inside its own began callback, while the group is
                // still handing out the touch. Nothing in this test retains it.
                static_cast<Widget*>(sender)->removeFromParent();
            }
        }
        int calls = 0;
    };
    Remover* remover = new Remover();
    Widget* a = box("a", 0, 0, 100, 100);
    // Replaces the shared listener that box() has set.
    a->setTouchEventListener(remover, widgetevent_selector(Remover::onTouch));
    group->addWidget(a);
    touch('b', 50, 50);
    touch('m', 55, 55);
    touch('e', 55, 55);
    // Began, moved and ended all arrive, though the widget has had no parent since the first of
    // them.
    EXPECT_EQ(remover->calls, 3);
    EXPECT_EQ(group->getRootWidget()->getChildrenCount(), 0u);
    // Released only after the touch has ended, since each phase calls this object.
    remover->release();
}

TEST_F(TouchGroupTest, AGroupOutOfTheSceneTakesNoTouches) {
    group->addWidget(box("a", 0, 0, 100, 100));
    // Leaving the scene drops the parent's reference, so the test holds one of its own to keep the
    // group and its widget alive while the touches go in. The release at the end balances it.
    group->retain();
    group->removeFromParent();
    touch('b', 50, 50);
    touch('e', 50, 50);
    EXPECT_TRUE(events->log.empty());
    // The widget would be hit at this point if the group were still in the scene; now the whole
    // touch goes to the layer.
    EXPECT_EQ(behind->log, (Log{"began", "ended"}));
    group->release();
}
