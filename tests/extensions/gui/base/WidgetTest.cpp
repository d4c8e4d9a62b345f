/*
 * Exercises a widget's size, position, look, child lists, layout parameters, lookups and edges, by
 * building small trees and reading back the state that results. A widget keeps its widget children
 * and its plain nodes in separate lists while the node beneath holds both, so many tests compare
 * what the lists say with what a child's parent says. Percent sizes and positions are resolved
 * when a widget enters, so tests that need them put the tree into the shared group first. Tests
 * that provoke refusals stop failed engine asserts from aborting, count them, and switch aborting
 * on again.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/base/WKLog.h"
#include "engine/nodes/WKNode.h"
#include "extensions/gui/base/LinearLayoutParameter.h"
#include "extensions/gui/base/RelativeLayoutParameter.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/gui/layout/Layout.h"
#include "tests/extensions/gui/GuiTestEnv.h"
#include "tests/support/ChildOrder.h"

using namespace wick;
using namespace wick::ui;

namespace {

typedef std::vector<std::string> Log;

// A widget that records which look it is asked to show.
class LookLog : public Widget {
public:
    static LookLog* create() {
        LookLog* widget = new LookLog();
        widget->init();
        widget->autorelease();
        // Drops whatever init() logged, so a test sees only the looks its own calls caused.
        widget->log.clear();
        return widget;
    }
    // The three overrides record and do not call the base, so the log holds the bare sequence of
    // requests.
    void onPressStateChangedToNormal() override { log.push_back("normal"); }
    void onPressStateChangedToPressed() override { log.push_back("pressed"); }
    void onPressStateChangedToDisabled() override { log.push_back("disabled"); }
    Log log;
};

// A widget of a fixed size that ignores nothing.
Widget* sized(float w, float h) {
    Widget* widget = Widget::create();
    // A new widget ignores its custom size, and getSize() would stay 0 by 0 whatever setSize() was
    // given. Tests that need a parent with area depend on this switch.
    widget->ignoreContentAdaptWithSize(false);
    widget->setSize(WKSize(w, h));
    return widget;
}

// Uses EXPECT, so a wrong width does not hide a wrong height. A failure is reported at these lines
// and not at the caller's, which is why looping tests add a SCOPED_TRACE.
void expectSize(const WKSize& got, float w, float h) {
    EXPECT_FLOAT_EQ(got.width, w);
    EXPECT_FLOAT_EQ(got.height, h);
}

void expectPoint(const WKPoint& got, float x, float y) {
    EXPECT_FLOAT_EQ(got.x, x);
    EXPECT_FLOAT_EQ(got.y, y);
}

// A widget that, the first time it enters, takes itself out of its parent
// and is added to it again.
class Rejoining : public Widget {
public:
    static Rejoining* create() {
        Rejoining* widget = new Rejoining();
        widget->init();
        widget->autorelease();
        return widget;
    }
    void onEnter() override {
        Widget::onEnter();
        if (m_first) {
            // Cleared before the widget is added again: under a running parent addChild() calls
            // onEnter() once more, and with the flag still set the two would recurse without end.
            m_first = false;
            // Fetched before the removal, since getParent() is null afterwards.
            WKNode* parent = getParent();
            // Keeps the widget alive between leaving and rejoining, when the parent's reference is
            // gone. The release() below balances it.
            retain();
            removeFromParentWithCleanup(false);
            parent->addChild(this);
            release();
        }
    }

private:
    bool m_first = true;
};

// A plain node that, the first time it enters, takes itself out of its
// widget and is added to it again as a node.
class RejoiningNode : public WKNode {
public:
    static RejoiningNode* create() {
        RejoiningNode* node = new RejoiningNode();
        node->init();
        node->autorelease();
        return node;
    }
    void onEnter() override {
        WKNode::onEnter();
        if (m_first) {
            // The same guard as in Rejoining: addNode() enters the node again while this call is
            // still on the stack.
            m_first = false;
            // The cast is valid only under a Widget, so this node must not be added to a plain
            // WKNode parent.
            Widget* parent = static_cast<Widget*>(getParent());
            retain();
            // Goes through the node calls and not the child calls, because a plain node belongs to
            // the widget's node list and the child calls refuse it.
            parent->removeNode(this);
            parent->addNode(this);
            release();
        }
    }

private:
    bool m_first = true;
};

using WidgetTest = GuiTestEnv;

}  // namespace

// Other tests lean on these values: the default action tag of 0 is what lets a search for 0 find
// the root, and ignoring the custom size is why sized() has to switch that off.
TEST_F(WidgetTest, NewWidgetHasTheDocumentedDefaults) {
    Widget* widget = Widget::create();
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isEnabled());
    EXPECT_TRUE(widget->isBright());
    EXPECT_FALSE(widget->isTouchEnabled());
    EXPECT_FALSE(widget->isFocused());
    EXPECT_TRUE(widget->isIgnoreContentAdaptWithSize());
    expectSize(widget->getSize(), 0, 0);
    expectPoint(widget->getAnchorPoint(), 0.5f, 0.5f);
    EXPECT_STREQ(widget->getName(), "default");
    EXPECT_EQ(widget->getWidgetType(), kWidgetKindPlain);
    EXPECT_EQ(widget->getActionTag(), 0);
    EXPECT_TRUE(wkc3BEqual(widget->getColor(), wkWHITE));
    EXPECT_EQ(widget->getOpacity(), 255);
    EXPECT_FALSE(widget->isFlipX());
    EXPECT_FALSE(widget->isFlipY());
    EXPECT_EQ(widget->getVirtualRenderer(), widget);
    EXPECT_EQ(widget->getDescription(), "Widget");
    EXPECT_EQ(widget->getChildrenCount(), 0u);
    EXPECT_EQ(widget->getLayoutParameter(kLayoutParameterLinear), nullptr);
    // The node's content size is never the widget's: the anchor stays at the origin.
    expectPoint(widget->getAnchorPointInPoints(), 0, 0);
}

TEST_F(WidgetTest, IgnoreSizeKeepsTheContentSizeAndRemembersTheCustomSize) {
    Widget* widget = Widget::create();
    widget->setSize(WKSize(100, 50));
    // While the size is ignored, a plain widget reports its own content's extent, which is
    // nothing. The 100 by 50 is only stored, and takes effect once ignoring is switched off.
    expectSize(widget->getSize(), 0, 0);
    expectSize(widget->getCustomSize(), 100, 50);
    widget->ignoreContentAdaptWithSize(false);
    expectSize(widget->getSize(), 100, 50);
}

// A percent-sized child follows its parent's size on entering and on every
// later change of the parent's size; ignoring the size it only records it.
TEST_F(WidgetTest, PercentSizeFollowsTheParent) {
    struct Case {
        bool ignore;
        float w1, h1, w2, h2;      // size on entering, after the parent's resize
        float cw1, ch1, cw2, ch2;  // custom size likewise
    };
    // The parent is 200 by 400, so percents of 0.5 and 0.25 give 100 by 100. Widening the parent
    // to 300 gives 150 by 100. In the ignoring case the same numbers reach the custom size only,
    // and getSize() stays at zero.
    for (const Case& c : {Case{false, 100, 100, 150, 100, 100, 100, 150, 100},
                          Case{true, 0, 0, 0, 0, 100, 100, 150, 100}}) {
        SCOPED_TRACE(c.ignore ? "ignoring the size" : "sized");
        Widget* parent = sized(200, 400);
        Widget* child = Widget::create();
        child->ignoreContentAdaptWithSize(c.ignore);
        child->setSizeType(kWidgetSizePercent);
        child->setSizePercent(WKPoint(0.5f, 0.25f));
        parent->addChild(child);
        // The child is already in place, so this is the moment it enters and its percent is first
        // turned into a size.
        group->addWidget(parent);
        expectSize(child->getSize(), c.w1, c.h1);
        expectSize(child->getCustomSize(), c.cw1, c.ch1);
        parent->setSize(WKSize(300, 400));
        expectSize(child->getSize(), c.w2, c.h2);
        expectSize(child->getCustomSize(), c.cw2, c.ch2);
        // Empties the group so that the next case starts without this parent.
        group->clear();
    }
}

TEST_F(WidgetTest, AbsolutePositionRecordsItsPercentOnlyAgainstAParentWithArea) {
    struct Case {
        float parentW, parentH, px, py;
    };
    // The percent is position over parent size: 50 / 200 = 0.25 and 20 / 100 = 0.2. If either side
    // of the parent is zero both percents are 0, even the one that could be divided: at 0 by 100
    // the y percent is 0 and not 0.2.
    for (const Case& c : {Case{200, 100, 0.25f, 0.2f}, Case{0, 100, 0, 0}, Case{200, 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.parentW << "x" << c.parentH);
        Widget* parent = sized(c.parentW, c.parentH);
        Widget* child = Widget::create();
        child->setPosition(WKPoint(50, 20));
        parent->addChild(child);
        group->addWidget(parent);
        expectPoint(child->getPositionPercent(), c.px, c.py);
        // The absolute position is the source here and must come through unchanged, whatever
        // became of the percent.
        expectPoint(child->getPosition(), 50, 20);
        group->clear();
    }
}

TEST_F(WidgetTest, PositionPercentWaitsForTheEnterAndFollowsTheType) {
    Widget* parent = sized(200, 100);
    Widget* percent = Widget::create();
    percent->setPositionType(kWidgetPositionPercent);
    percent->setPositionPercent(WKPoint(0.5f, 0.5f));
    // With no parent there is nothing to take a percent of, so the value is stored and the
    // position stays at the origin.
    expectPoint(percent->getPosition(), 0, 0);
    Widget* absolute = Widget::create();
    absolute->setPosition(WKPoint(20, 10));
    absolute->setPositionPercent(WKPoint(0.5f, 0.5f));
    parent->addChild(percent);
    parent->addChild(absolute);
    group->addWidget(parent);
    // Half of 200 by 100.
    expectPoint(percent->getPosition(), 100, 50);
    expectPoint(absolute->getPosition(), 20, 10);
    // For an absolute widget the position wins: the 0.5 set by hand is overwritten on entering
    // with 20 / 200 and 10 / 100, both 0.1.
    expectPoint(absolute->getPositionPercent(), 0.1f, 0.1f);
    // Running under a widget parent, the percent places the widget at once.
    percent->setPositionPercent(WKPoint(0.25f, 1.0f));
    // 0.25 of 200 and 1.0 of 100.
    expectPoint(percent->getPosition(), 50, 100);
}

// Dark shows the disabled look, bright and focused the pressed one, bright
// and not focused the normal one; setting bright always shows a look again.
TEST_F(WidgetTest, BrightAndFocusDriveTheLook) {
    struct Step {
        const char* op;
        Log expected;
    };
    LookLog* widget = LookLog::create();
    // The steps share one widget, so each starts from the state the last one left and their order
    // matters. A repeated "bright" logs again, while a repeated "focus" does not, because the
    // style is already the pressed one. "style1" is silent for the same reason. "style7" matches
    // no look and logs nothing, yet it replaces the stored style, so the "style0" after it logs
    // "normal" where the one before it was silent.
    const std::vector<Step> steps = {
        {"dark", {"disabled"}},    {"focus", {"disabled"}},   {"unfocus", {"disabled"}},
        {"bright", {"normal"}},    {"bright", {"normal"}},    {"focus", {"pressed"}},
        {"focus", {}},             {"style1", {}},            {"unfocus", {"normal"}},
        {"style0", {}},            {"style7", {}},            {"style0", {"normal"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.op);
        widget->log.clear();
        const std::string op = step.op;
        if (op == "dark") widget->setBright(false);
        if (op == "bright") widget->setBright(true);
        if (op == "focus") widget->setFocused(true);
        if (op == "unfocus") widget->setFocused(false);
        if (op == "style0") widget->setBrightStyle(kWidgetBrightNormal);
        if (op == "style1") widget->setBrightStyle(kWidgetBrightHighlight);
        if (op == "style7") widget->setBrightStyle(7);
        // Compares the whole log, so a look shown twice or one too many fails as well as a missing
        // one.
        EXPECT_EQ(widget->log, step.expected);
    }
}

TEST_F(WidgetTest, EnabledReachesEveryDescendant) {
    Widget* root = Widget::create();
    Widget* child = Widget::create();
    Widget* grandchild = Widget::create();
    child->addChild(grandchild);
    root->addChild(child);
    // The grandchild is reachable only through the child, so its change shows that the call goes
    // down more than one level.
    root->setEnabled(false);
    EXPECT_FALSE(child->isEnabled());
    EXPECT_FALSE(grandchild->isEnabled());
    root->setEnabled(true);
    EXPECT_TRUE(grandchild->isEnabled());
}

// Renderers and plain nodes are node children, never widget children.
TEST_F(WidgetTest, WidgetChildrenAndPlainNodesAreKeptApart) {
    Widget* widget = Widget::create();
    Widget* a = Widget::create();
    Widget* b = Widget::create();
    WKNode* plain = WKNode::create();
    widget->addChild(a);
    // The tag 9 is used below to ask both lookups: the node lookup finds it and the widget lookup
    // must not.
    widget->addNodeWithZTag(plain, -3, 9);
    widget->addChildWithZTag(b, 2, 5);
    ASSERT_EQ(widget->getChildrenCount(), 2u);
    EXPECT_EQ(widget->getChildren()->objectAtIndex(0), a);
    EXPECT_EQ(widget->getChildren()->objectAtIndex(1), b);
    EXPECT_EQ(widget->getNodes()->count(), 1u);
    EXPECT_EQ(widget->getNodeByTag(9), plain);
    EXPECT_EQ(widget->getChildByTag(9), nullptr);
    EXPECT_EQ(widget->getChildByTag(5), b);
    EXPECT_EQ(b->getZOrder(), 2);

    widget->removeAllChildren();
    EXPECT_EQ(widget->getChildrenCount(), 0u);
    EXPECT_EQ(a->getParent(), nullptr);
    // Removing all children empties the widget list only. The plain node keeps its parent and its
    // place in the node list until it is removed by a node call.
    EXPECT_EQ(plain->getParent(), widget);
    EXPECT_EQ(widget->getNodes()->count(), 1u);

    widget->removeNodeByTag(9);
    EXPECT_EQ(plain->getParent(), nullptr);
    EXPECT_EQ(widget->getNodes()->count(), 0u);
}

TEST_F(WidgetTest, RemovingAChildByAnyRouteUpdatesTheWidgetChildren) {
    struct Case {
        const char* name;
        void (*remove)(Widget* parent, Widget* child);
    };
    // Lambdas that capture nothing convert to plain function pointers, so a further route needs
    // only one more row.
    const Case cases[] = {
        {"removeChild", [](Widget* p, Widget* c) { p->removeChild(c); }},
        {"removeChildByTag", [](Widget* p, Widget* c) { p->removeChildByTag(c->getTag()); }},
        {"removeFromParent", [](Widget* p, Widget* c) { c->removeFromParent(); }},
        {"removeFromParentWithCleanup", [](Widget* p, Widget* c) { c->removeFromParentWithCleanup(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Widget* parent = Widget::create();
        Widget* keep = Widget::create();
        Widget* child = Widget::create();
        // Only the removal by tag needs this. The sibling is left without the tag, so that route
        // can match the right child alone.
        child->setTag(4);
        parent->addChild(keep);
        parent->addChild(child);
        c.remove(parent, child);
        EXPECT_EQ(child->getParent(), nullptr);
        ASSERT_EQ(parent->getChildrenCount(), 1u);
        // The sibling must be the one left over, which a count of one would not prove by itself.
        EXPECT_EQ(parent->getChildren()->objectAtIndex(0), keep);
    }
}

TEST_F(WidgetTest, APlainNodeGivenAsWidgetChildIsRefused) {
    // The cast gives both list entries the same type, which a braced list in a range for needs.
    // The Layout runs the same checks through a derived class.
    for (Widget* widget : {Widget::create(), static_cast<Widget*>(Layout::create())}) {
        SCOPED_TRACE(widget->getDescription());
        WKNode* plain = WKNode::create();
        // Lets a failed engine assert be counted and the call return. With aborting on, the first
        // refusal would end the test program.
        wkSetAssertAborts(false);
        const unsigned int asserts = wkAssertFailureCount();
        testing::internal::CaptureStdout();
        widget->addChild(plain);
        widget->addChildWithZ(plain, 1);
        widget->addChildWithZTag(plain, 1, 2);
        widget->addChild(nullptr);
        // Ends the capture inside the round, since gtest allows one stdout capture at a time and
        // the next round starts another.
        const std::string out = testing::internal::GetCapturedStdout();
        // One failed assert for each of the four calls, the null child included.
        EXPECT_EQ(wkAssertFailureCount(), asserts + 4);
        wkSetAssertAborts(true);
        EXPECT_NE(out.find("not a widget"), std::string::npos) << out;
        EXPECT_EQ(plain->getParent(), nullptr);
        EXPECT_EQ(widget->getChildrenCount(), 0u);
    }
}

// A child joins the widget children once, by whatever route it comes; one
// that has a parent already is refused.
TEST_F(WidgetTest, AChildJoinsTheWidgetChildrenOnceWhateverTheRoute) {
    struct Case {
        const char* what;
        Widget* (*make)();
        void (*add)(Widget* parent, Widget* child, Widget* other);
        unsigned int asserts;  // refusals the node reports
        bool childOfParent;
    };
    // Stored as a function pointer so that several rows can share it. Each run calls it again and
    // gets a fresh child.
    Widget* (*plain)() = [] { return Widget::create(); };
    const Case cases[] = {
        {"added once", plain, [](Widget* p, Widget* c, Widget*) { p->addChild(c); }, 0, true},
        {"added twice", plain,
         [](Widget* p, Widget* c, Widget*) {
             p->addChild(c);
             // Refused as a whole: the child stays listed once.
             p->addChildWithZTag(c, 3, 4);
         },
         1, true},
        {"a child of another widget", plain,
         [](Widget* p, Widget* c, Widget* o) {
             o->addChild(c);
             p->addChild(c);
         },
         1, false},
        {"added again by its own enter", [] { return static_cast<Widget*>(Rejoining::create()); },
         [](Widget* p, Widget* c, Widget*) { p->addChild(c); }, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (Widget* parent : {Widget::create(), static_cast<Widget*>(Layout::create())}) {
            group->clear();
            group->addWidget(parent);  // running: children enter as they are added
            Widget* other = Widget::create();
            Widget* child = c.make();
            // A sibling goes in first, so the checks below can tell whether the child landed last
            // and whether the sibling kept its place.
            parent->addChild(Widget::create());
            wkSetAssertAborts(false);
            const unsigned int asserts = wkAssertFailureCount();
            c.add(parent, child, other);
            EXPECT_EQ(wkAssertFailureCount(), asserts + c.asserts);
            wkSetAssertAborts(true);
            EXPECT_EQ(child->getParent(), c.childOfParent ? parent : other);
            // Two is the sibling and the child. One is the sibling alone, when the child stayed
            // with the other widget.
            ASSERT_EQ(parent->getChildrenCount(), c.childOfParent ? 2u : 1u);
            EXPECT_EQ(parent->getChildren()->lastObject() == child, c.childOfParent);
            EXPECT_EQ(static_cast<WKNode*>(parent->getChildren()->objectAtIndex(0))->getParent(), parent);
        }
    }
    group->clear();
}

// Both lists a widget keeps, its widget children and its plain nodes, take
// in what the node took in, once: a child added again behind a sibling, or
// one of another widget, is refused by the node and listed no second time.
TEST_F(WidgetTest, WhatTheNodeRefusesJoinsNeitherTheChildrenNorTheNodes) {
    struct Route {
        const char* what;
        WKNode* (*make)();
        WKNode* (*makeRejoining)();
        void (*add)(Widget* parent, WKNode* child);
        WKArray* (*list)(Widget* parent);
    };
    // Each row pairs an add call with the list it should fill, so the same steps below test both
    // lists.
    const Route routes[] = {
        {"widget child", [] { return static_cast<WKNode*>(Widget::create()); },
         [] { return static_cast<WKNode*>(Rejoining::create()); },
         [](Widget* p, WKNode* c) { p->addChildWithZTag(c, 0, 1); }, [](Widget* p) { return p->getChildren(); }},
        {"plain node", [] { return WKNode::create(); }, [] { return static_cast<WKNode*>(RejoiningNode::create()); },
         [](Widget* p, WKNode* c) { p->addNodeWithZTag(c, 0, 1); }, [](Widget* p) { return p->getNodes(); }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        group->clear();
        Widget* parent = Widget::create();
        group->addWidget(parent);  // running: what is added enters at once
        WKNode* child = route.make();
        WKNode* sibling = route.make();
        Widget* other = Widget::create();
        WKNode* theirs = route.make();
        // Gives this one a parent first, so that offering it to the second widget is a genuine
        // conflict.
        route.add(other, theirs);

        wkSetAssertAborts(false);
        const unsigned int asserts = wkAssertFailureCount();
        route.add(parent, child);
        route.add(parent, sibling);
        // By now the sibling is last in the list, so a check that looked only at the last entry
        // would miss this duplicate.
        route.add(parent, child);   // refused: a child already
        route.add(parent, theirs);  // refused: another widget's
        EXPECT_EQ(wkAssertFailureCount(), asserts + 2);
        wkSetAssertAborts(true);
        // This is the widget's own array and not a copy: the count of three further down is read
        // from it without fetching it again.
        WKArray* listed = route.list(parent);
        ASSERT_EQ(listed->count(), 2u);
        EXPECT_EQ(listed->objectAtIndex(0), child);
        EXPECT_EQ(listed->objectAtIndex(1), sibling);
        EXPECT_EQ(theirs->getParent(), other);
        EXPECT_EQ(route.list(other)->count(), 1u);

        // One that takes itself out and comes back as it enters is listed
        // once, last.
        WKNode* rejoining = route.makeRejoining();
        // The node leaves and rejoins inside this call, so the inner add has finished before the
        // outer one returns. The outer one must not list it a second time.
        route.add(parent, rejoining);
        EXPECT_EQ(rejoining->getParent(), parent);
        ASSERT_EQ(listed->count(), 3u);
        EXPECT_EQ(listed->lastObject(), rejoining);
    }
    group->clear();
}

TEST_F(WidgetTest, SortingOrdersTheWidgetChildrenByZThenArrival) {
    Widget* widget = Widget::create();
    Widget* a = Widget::create();
    Widget* b = Widget::create();
    Widget* c = Widget::create();
    widget->addChild(a);
    widget->addChild(b);
    widget->addChild(c);
    a->setZOrder(2);
    c->setZOrder(-1);
    // By z the order is c at -1, b at the default 0, then a at 2, the reverse of the order they
    // were added in.
    widget->sortAllChildren();
    WKArray* children = widget->getChildren();
    EXPECT_EQ(children->objectAtIndex(0), c);
    EXPECT_EQ(children->objectAtIndex(1), b);
    EXPECT_EQ(children->objectAtIndex(2), a);
}

TEST_F(WidgetTest, ASecondParameterOfOneKindReplacesTheFirst) {
    Widget* widget = Widget::create();
    LinearLayoutParameter* first = LinearLayoutParameter::create();
    LinearLayoutParameter* second = LinearLayoutParameter::create();
    RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
    widget->setLayoutParameter(first);
    widget->setLayoutParameter(relative);
    widget->setLayoutParameter(second);
    // Null is ignored and clears neither slot, as the next two checks show.
    widget->setLayoutParameter(nullptr);
    EXPECT_EQ(widget->getLayoutParameter(kLayoutParameterLinear), second);
    EXPECT_EQ(widget->getLayoutParameter(kLayoutParameterRelative), relative);
    EXPECT_EQ(widget->getLayoutParameter(kLayoutParameterNone), nullptr);
}

TEST_F(WidgetTest, LookupsByNameTagAndActionTag) {
    Widget* root = Widget::create();
    Widget* a = Widget::create();
    Widget* a1 = Widget::create();
    Widget* b = Widget::create();
    a->setName("a");
    a1->setName("deep");
    b->setName("b");
    a1->setActionTag(7);
    b->setActionTag(7);
    a->addChild(a1);
    root->addChild(a);
    root->addChild(b);
    EXPECT_EQ(root->getChildByName("b"), b);
    // Only direct children are searched, so the grandchild is not found. The match is also
    // case-sensitive, and a null name finds nothing.
    EXPECT_EQ(root->getChildByName("deep"), nullptr);
    EXPECT_EQ(root->getChildByName("B"), nullptr);
    EXPECT_EQ(root->getChildByName(nullptr), nullptr);
    // Pre-order: a's subtree is searched before b.
    EXPECT_EQ(seekWidgetByActionTag(root, 7), a1);
    // The search tests the root itself before its children, and the root still has the default tag
    // of 0.
    EXPECT_EQ(seekWidgetByActionTag(root, 0), root);
    EXPECT_EQ(seekWidgetByActionTag(root, 8), nullptr);
    EXPECT_EQ(seekWidgetByActionTag(nullptr, 0), nullptr);
}

TEST_F(WidgetTest, AttachedObjectIsRetainedWhileSet) {
    Widget* widget = Widget::create();
    WKNode* object = WKNode::create();
    const unsigned int count = object->retainCount();
    widget->setAttachedObject(object);
    EXPECT_EQ(object->retainCount(), count + 1);
    // Setting the same object again must leave the count balanced, neither adding a second
    // reference nor dropping the one held.
    widget->setAttachedObject(object);
    EXPECT_EQ(object->retainCount(), count + 1);
    widget->setAttachedObject(nullptr);
    EXPECT_EQ(object->retainCount(), count);
    EXPECT_EQ(widget->getAttachedObject(), nullptr);
}

TEST_F(WidgetTest, EdgesInParentFollowPositionAnchorAndSize) {
    Widget* widget = sized(100, 40);
    widget->setAnchorPoint(WKPoint(0.25f, 0.5f));
    widget->setPosition(WKPoint(50, 60));
    // Left is 50 - 0.25 * 100 = 25 and right is 25 + 100 = 125. Bottom is 60 - 0.5 * 40 = 40 and
    // top is 40 + 40 = 80.
    EXPECT_FLOAT_EQ(widget->getLeftInParent(), 25);
    EXPECT_FLOAT_EQ(widget->getRightInParent(), 125);
    EXPECT_FLOAT_EQ(widget->getBottomInParent(), 40);
    EXPECT_FLOAT_EQ(widget->getTopInParent(), 80);
}

using wktest::insertionSorted;
using wktest::nodesOf;

TEST_F(WidgetTest, SortingChildrenGivesTheInsertionSortsOrderForEveryInput) {
    // Both arrays, the widgets' and the node's (which holds plain nodes
    // too); ties in z or in both keys are common, and the last rounds add
    // children in falling z.
    std::mt19937 random(51);
    // The seed is fixed, so a failing round can be run again. The first 30 rounds have 0 to 99
    // children with z from -3 to 3, and the empty parent is a possible case. The last 10 have 300
    // children with z falling from 300 to 1, an input in fully reversed order.
    for (int round = 0; round < 40; ++round) {
        const int count = round < 30 ? static_cast<int>(random() % 100) : 300;
        Widget* parent = Widget::create();
        for (int i = 0; i < count; ++i) {
            const int z = round < 30 ? static_cast<int>(random() % 7) - 3 : count - i;
            WKNode* child = nullptr;
            // About one child in four is a plain node, so the two arrays differ in length and
            // content.
            if (random() % 4 == 0) {
                child = WKNode::create();
                parent->addNodeWithZ(child, z);
            } else {
                child = Widget::create();
                parent->addChildWithZ(child, z);
            }
            // Even rounds overwrite the arrival with 0 to 4, which makes children equal in both
            // keys. These must keep their present order, so a sort that is not stable fails here.
            if (round % 2 == 0) {
                child->setOrderOfArrival(random() % 5);
            }
        }
        // Both expected orders are worked out before the sort, because sortAllChildren() reorders
        // the arrays themselves.
        const std::vector<WKNode*> widgets = insertionSorted(nodesOf(parent->getChildren()));
        // The qualified call goes past the widget's own getChildren() to the node's array, which
        // holds widgets and plain nodes together.
        const std::vector<WKNode*> nodes = insertionSorted(nodesOf(parent->WKNode::getChildren()));
        parent->sortAllChildren();
        ASSERT_EQ(nodesOf(parent->getChildren()), widgets) << "round " << round;
        ASSERT_EQ(nodesOf(parent->WKNode::getChildren()), nodes) << "round " << round;
    }
}
