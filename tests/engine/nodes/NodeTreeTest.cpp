/*
 * Checks a node's life in a tree: being added or refused, sorted, drawn, entered, removed and
 * orphaned, and what happens to its timers and actions on the way. Helper nodes count the engine's
 * calls or write them into a journal owned by the test, whose order is then compared with the
 * expected one. Timers and actions run on managers made by the test and advanced by hand, so step
 * counts are exact. Most nodes belong to the autorelease pool, popped after each test, and nodes
 * that were entered are exited and cleaned up before that.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/actions/WKAction.h"
#include "engine/actions/WKActionManager.h"
#include "engine/base/WKArray.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKPoolManager.h"
#include "engine/director/WKScheduler.h"
#include "engine/nodes/WKLayer.h"
#include "engine/nodes/WKMenu.h"
#include "engine/nodes/WKMenuItem.h"
#include "engine/nodes/WKNode.h"
#include "engine/wickmath/wickmath.h"
#include "tests/support/ChildOrder.h"
#include "tests/support/LogCapture.h"

using namespace wick;

namespace {

// Records draws and life-cycle calls into a shared journal.
class JournalNode : public WKNode {
public:
    // The node keeps a plain pointer to the journal, so the journal has to outlive it. Journal and
    // name are set before init(), which leaves no moment when a callback could find them empty.
    static JournalNode* create(std::vector<std::string>* journal, const std::string& name) {
        JournalNode* node = new JournalNode();
        node->m_journal = journal;
        node->m_name = name;
        node->init();
        node->autorelease();
        return node;
    }

    void draw() override { m_journal->push_back(m_name); }
    void onEnter() override {
        ++enters;
        WKNode::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        ++enterFinished;
        WKNode::onEnterTransitionDidFinish();
    }
    void onExit() override {
        ++exits;
        // Written before the base call, which passes the exit on to the children, so a parent's
        // entry comes ahead of its children's.
        m_journal->push_back("exit " + m_name);
        WKNode::onExit();
    }
    void onExitTransitionDidStart() override {
        m_journal->push_back("exitStart " + m_name);
        WKNode::onExitTransitionDidStart();
    }
    void cleanup() override {
        ++cleanups;
        m_journal->push_back("cleanup " + m_name);
        WKNode::cleanup();
    }

    void tick(float) { ++ticks; }

    int enters = 0;
    int enterFinished = 0;
    int exits = 0;
    int cleanups = 0;
    int ticks = 0;

private:
    std::vector<std::string>* m_journal = nullptr;
    std::string m_name;
};

// Counts the calls the parent makes on its child through the virtual table.
class OverridingNode : public WKNode {
public:
    static OverridingNode* create() {
        OverridingNode* node = new OverridingNode();
        node->init();
        node->autorelease();
        return node;
    }
    void setParent(WKNode* parent) override {
        ++setParentCalls;
        WKNode::setParent(parent);
    }
    void setZOrderInternal(int z) override {
        ++setZOrderInternalCalls;
        WKNode::setZOrderInternal(z);
    }
    // The tag is dropped on purpose of the count: getTag() can return the right value after an add
    // only if the parent stored the tag without coming through here.
    void setTag(int) override { ++setTagCalls; }

    int setParentCalls = 0;
    int setZOrderInternalCalls = 0;
    int setTagCalls = 0;
};

// Never done: counts its steps.
class CountingAction : public WKAction {
public:
    static CountingAction* create() {
        CountingAction* action = new CountingAction();
        action->autorelease();
        return action;
    }
    // An action that reports itself done is taken off by its manager, so this one stays until it
    // is stopped.
    bool isDone() override { return false; }
    void step(float) override { ++steps; }
    int steps = 0;
};

class NodeTreeTest : public ::testing::Test {
protected:
    // Runs while the journal member still exists, so the nodes pointing to it are let go first.
    void TearDown() override { WKPoolManager::sharedPoolManager()->pop(); }

    std::vector<std::string> journal;
};

// Clears the journal before the visit, so that calls recorded while the tree was built do not mix
// with the draws, and returns a copy that later visits cannot change.
std::vector<std::string> drawOrder(WKNode* root, std::vector<std::string>& journal) {
    journal.clear();
    root->visit();
    return journal;
}

}  // namespace

TEST_F(NodeTreeTest, DrawOrderFollowsZThenArrival) {
    struct Case {
        std::vector<std::pair<std::string, int>> children;  // name, z, in order of adding
        std::vector<std::string> expected;
    };
    // Children with negative z are drawn before the parent and those from 0 up after it; equal z
    // falls back on the order of adding. With a at 0, m at -1 and b at 0, m comes first, then the
    // parent, then a and b.
    const Case cases[] = {
        {{{"c3", 3}, {"c0", 0}, {"m1", -1}, {"m2", -2}}, {"m2", "m1", "parent", "c0", "c3"}},
        {{{"a", 0}, {"m", -1}, {"b", 0}}, {"m", "parent", "a", "b"}},
        {{{"one", 1}, {"two", 2}}, {"parent", "one", "two"}},
        {{{"x", -1}, {"y", -1}, {"z", -1}}, {"x", "y", "z", "parent"}},
        {{}, {"parent"}},
    };
    for (const Case& c : cases) {
        JournalNode* parent = JournalNode::create(&journal, "parent");
        for (const auto& child : c.children) {
            parent->addChildWithZ(JournalNode::create(&journal, child.first), child.second);
        }
        EXPECT_EQ(drawOrder(parent, journal), c.expected);
        // A second frame draws in the same order: the sort is stable.
        EXPECT_EQ(drawOrder(parent, journal), c.expected);
    }
}

TEST_F(NodeTreeTest, ReorderedChildGoesBehindItsEqualSiblings) {
    JournalNode* parent = JournalNode::create(&journal, "parent");
    JournalNode* a = JournalNode::create(&journal, "a");
    JournalNode* b = JournalNode::create(&journal, "b");
    JournalNode* c = JournalNode::create(&journal, "c");
    parent->addChild(a);
    parent->addChild(b);
    parent->addChild(c);
    EXPECT_EQ(drawOrder(parent, journal), (std::vector<std::string>{"parent", "a", "b", "c"}));

    // Setting the z order it already has still moves it to the back of its z.
    a->setZOrder(0);
    // The call gives a a new order of arrival, later than those of b and c, and with all three at
    // z 0 the arrival decides.
    EXPECT_EQ(drawOrder(parent, journal), (std::vector<std::string>{"parent", "b", "c", "a"}));

    c->setZOrder(-5);
    // At -5, c now belongs to the children drawn ahead of the parent, while b and a keep their
    // places.
    EXPECT_EQ(drawOrder(parent, journal), (std::vector<std::string>{"c", "parent", "b", "a"}));
    EXPECT_EQ(c->getZOrder(), -5);

    // Orders of arrival are reset by the visit; a new child sorts behind.
    JournalNode* d = JournalNode::create(&journal, "d");
    parent->addChild(d);
    EXPECT_EQ(drawOrder(parent, journal), (std::vector<std::string>{"c", "parent", "b", "a", "d"}));
}

TEST_F(NodeTreeTest, InvisibleNodeSkipsItsSubtreeAndKeepsTheStackBalanced) {
    JournalNode* root = JournalNode::create(&journal, "root");
    JournalNode* hidden = JournalNode::create(&journal, "hidden");
    JournalNode* grandchild = JournalNode::create(&journal, "grandchild");
    JournalNode* sibling = JournalNode::create(&journal, "sibling");
    root->addChild(hidden);
    root->addChild(sibling);
    hidden->addChild(grandchild);
    hidden->setVisible(false);

    // A visit pushes a matrix and pops it again; the early way out for an invisible node has to
    // leave the depth as it was, or the stack would grow with each frame.
    const int depthBefore = wmGLGetStack(WM_GL_MODELVIEW)->item_count;
    EXPECT_EQ(drawOrder(root, journal), (std::vector<std::string>{"root", "sibling"}));
    EXPECT_EQ(wmGLGetStack(WM_GL_MODELVIEW)->item_count, depthBefore);
    // Not visited, so their orders of arrival were not reset.
    EXPECT_NE(hidden->getOrderOfArrival(), 0u);
    EXPECT_NE(grandchild->getOrderOfArrival(), 0u);
    EXPECT_EQ(sibling->getOrderOfArrival(), 0u);

    hidden->setVisible(true);
    // Showing a node again does not sort the children. hidden still has its nonzero order of
    // arrival and sibling now has 0, so a new sort would put sibling first.
    EXPECT_EQ(drawOrder(root, journal),
              (std::vector<std::string>{"root", "hidden", "grandchild", "sibling"}));
}

TEST_F(NodeTreeTest, ChildAddedDuringTheVisitIsVisitedInTheSameFrame) {
    class Spawner : public WKNode {
    public:
        void draw() override {
            if (parent && !spawned) {
                // The flag is raised before the add, so that a later draw does not try to add a
                // child that already has a parent.
                spawned = true;
                parent->addChild(late);
            }
        }
        WKNode* parent = nullptr;
        WKNode* late = nullptr;
        bool spawned = false;
    };
    JournalNode* root = JournalNode::create(&journal, "root");
    Spawner* spawner = new Spawner();
    spawner->autorelease();
    spawner->parent = root;
    spawner->late = JournalNode::create(&journal, "late");
    root->addChild(spawner);
    // Enough siblings to make the children array grow during the visit.
    for (int i = 0; i < 3; ++i) {
        root->addChild(WKNode::create());
    }
    // late joins the very list that root is walking, so the walk has to take in a changed count
    // and moved storage after each child. The spawner and the plain siblings write nothing, which
    // leaves two entries.
    EXPECT_EQ(drawOrder(root, journal), (std::vector<std::string>{"root", "late"}));
}

TEST_F(NodeTreeTest, AddChildUsesTheVirtualTableAndStoresTheTagDirectly) {
    WKNode* parent = WKNode::create();
    OverridingNode* child = OverridingNode::create();
    parent->addChildWithZTag(child, 7, 42);
    // One call each shows that the add goes through the overrides, and does so once rather than
    // again in a nested overload.
    EXPECT_EQ(child->setParentCalls, 1);
    EXPECT_EQ(child->setZOrderInternalCalls, 1);
    EXPECT_EQ(child->setTagCalls, 0);
    EXPECT_EQ(child->getTag(), 42);
    EXPECT_EQ(child->getZOrder(), 7);
    EXPECT_EQ(parent->getChildByTag(42), child);
    // An unknown tag gives null, so callers have to check the result of a lookup.
    EXPECT_EQ(parent->getChildByTag(43), nullptr);

    // addChild keeps the child's own z and tag; addChildWithZ replaces the z only.
    WKNode* other = WKNode::create();
    other->setZOrder(-3);
    other->setTag(9);
    parent->addChild(other);
    EXPECT_EQ(other->getZOrder(), -3);
    EXPECT_EQ(other->getTag(), 9);
    WKNode* third = WKNode::create();
    third->setTag(11);
    parent->addChildWithZ(third, 5);
    EXPECT_EQ(third->getZOrder(), 5);
    EXPECT_EQ(third->getTag(), 11);

    parent->removeChildByTag(9);
    EXPECT_EQ(other->getParent(), nullptr);
    // other is gone; child and third remain.
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    parent->removeChildByTag(1234);  // no such tag: nothing happens
    EXPECT_EQ(parent->getChildrenCount(), 2u);
}

// addChild(child, z) and addChild(child, z, tag) are addChildWithZ and
// addChildWithZTag, through the virtual table, also on a class that
// overrides addChild(child) (a menu brings them in).
TEST_F(NodeTreeTest, AddChildWithAZAndATagIsAddChildWithZAndAddChildWithZTag) {
    WKNode* parent = WKNode::create();
    OverridingNode* child = OverridingNode::create();
    parent->addChild(child, 6);
    EXPECT_EQ(child->getZOrder(), 6);
    EXPECT_EQ(child->setZOrderInternalCalls, 1);
    WKNode* plain = WKNode::create();
    plain->setTag(3);
    parent->addChild(plain, 1);
    // The form with z alone must leave the child's tag as it was, so the lookup by 3 still finds
    // it.
    EXPECT_EQ(parent->getChildByTag(3), plain);
    WKNode* tagged = WKNode::create();
    parent->addChild(tagged, -2, 17);
    EXPECT_EQ(tagged->getZOrder(), -2);
    EXPECT_EQ(parent->getChildByTag(17), tagged);

    WKMenu* menu = WKMenu::create();
    WKMenuItem* item = WKMenuItem::create(nullptr, nullptr);
    // In C++ an override of addChild(child) hides the base class's other overloads of that name,
    // so this call compiles only while the menu brings them back into scope.
    menu->addChild(item, 4, 5);
    EXPECT_EQ(menu->getChildByTag(5), item);
    EXPECT_EQ(item->getZOrder(), 4);
}

TEST_F(NodeTreeTest, RefusedChildrenLeaveTheTreeIntact) {
    WKNode* root = WKNode::create();
    WKNode* a = WKNode::create();
    WKNode* b = WKNode::create();
    WKNode* other = WKNode::create();
    root->addChild(a);
    a->addChild(b);

    struct Case {
        const char* what;
        WKNode* parent;
        WKNode* child;
    };
    // The last two cases need checks of their own, since neither child has a parent that would
    // give it away. Adding other to itself takes a comparison with the node, and adding root to b
    // takes a walk up from b through a to root; accepting either would close the tree into a loop
    // that a visit never leaves.
    const Case cases[] = {
        {"NULL child", root, nullptr},
        {"child of this node", root, a},
        {"child of another node", other, b},
        {"the node itself", a, a},
        {"a parentless node itself", other, other},
        {"an ancestor", b, root},
    };
    // A failed assertion normally aborts the program. The setting is global, so it is switched
    // back on below, before the tree is inspected.
    wkSetAssertAborts(false);
    for (const Case& c : cases) {
        const unsigned int failures = wkAssertFailureCount();
        // A refused child must not be retained either, or it would never be destroyed; the null
        // case has no count to read.
        const unsigned int retains = c.child ? c.child->retainCount() : 0;
        c.parent->addChild(c.child);
        c.parent->addChildWithZ(c.child, 1);
        c.parent->addChildWithZTag(c.child, 1, 2);
        // Each of the three ways of adding has to refuse the child and report it once.
        EXPECT_EQ(wkAssertFailureCount(), failures + 3) << c.what;
        if (c.child) {
            EXPECT_EQ(c.child->retainCount(), retains) << c.what;
        }
    }
    wkSetAssertAborts(true);

    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(a->getParent(), root);
    EXPECT_EQ(b->getParent(), a);
    EXPECT_EQ(root->getChildrenCount(), 1u);
    EXPECT_EQ(a->getChildrenCount(), 1u);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    // A refused add does not even create the children array.
    EXPECT_EQ(other->getChildren(), nullptr);
}

// A child that has a parent, added to another node, is refused with a line
// naming the three nodes by class and object number: the child, the node it
// was added to and its parent.
TEST_F(NodeTreeTest, ASecondParentsLineNamesTheNodes) {
    WKNode* first = WKNode::create();
    WKLayer* second = WKLayer::create();
    WKNode* child = WKNode::create();
    first->addChild(child);
    // Builds the wording the log uses for a node, for example "a WKNode (object 12)", from the
    // class name and the object's number.
    auto named = [](const char* kind, WKObject* node) {
        return std::string("a ") + kind + " (object " + std::to_string(node->m_uID) + ")";
    };
    wkSetAssertAborts(false);
    LogCapture log;
    second->addChild(child);
    wkSetAssertAborts(true);
    EXPECT_EQ(log.countExactly("WKNode::addChild: refused " + named("WKNode", child) + " as a child of " +
                               named("WKLayer", second) + ": it already has a parent, " + named("WKNode", first) +
                               "; remove it from there first"),
              1)
        << ::testing::PrintToString(log.lines());
    EXPECT_EQ(child->getParent(), first);
}

TEST_F(NodeTreeTest, ChildrenArrayStaysAfterTheLastChildLeaves) {
    WKNode* parent = WKNode::create();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // The array is made by the first add, so a node without children can have a null array here
    // or, after a removal, an empty one. Code that reads it directly has to handle both.
    EXPECT_EQ(parent->getChildren(), nullptr);
    WKNode* child = WKNode::create();
    parent->addChild(child);
    child->removeFromParent();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    ASSERT_NE(parent->getChildren(), nullptr);
    // Removing what is not a child, or from no parent, does nothing.
    parent->removeChild(child);
    child->removeFromParent();
    parent->removeChild(nullptr);
}

TEST_F(NodeTreeTest, EnterCallbacksRunOnceAndExitRunsInOrder) {
    JournalNode* root = JournalNode::create(&journal, "root");
    JournalNode* child = JournalNode::create(&journal, "child");
    JournalNode* grandchild = JournalNode::create(&journal, "grandchild");
    // The subtree is joined before anything runs, so the enter calls on root have to travel down
    // two levels.
    child->addChild(grandchild);
    root->addChild(child);
    EXPECT_EQ(child->enters, 0);  // not running: no callbacks

    root->onEnter();
    root->onEnterTransitionDidFinish();
    for (JournalNode* n : {root, child, grandchild}) {
        EXPECT_EQ(n->enters, 1);
        EXPECT_EQ(n->enterFinished, 1);
        EXPECT_TRUE(n->isRunning());
    }

    // Added to a running parent: entered at once, exactly once.
    JournalNode* late = JournalNode::create(&journal, "late");
    root->addChild(late);
    // This time no one calls onEnter() by hand: the add itself does it, and also sends the call
    // that ends a transition, because root has already had both.
    EXPECT_EQ(late->enters, 1);
    EXPECT_EQ(late->enterFinished, 1);

    // A running child is not entered again when its parent re-enters.
    JournalNode* wrapper = JournalNode::create(&journal, "wrapper");
    JournalNode* runningAlone = JournalNode::create(&journal, "alone");
    // This node starts running with no parent, and joining the stopped wrapper leaves it running.
    runningAlone->onEnter();
    wrapper->addChild(runningAlone);
    wrapper->onEnter();
    EXPECT_EQ(runningAlone->enters, 1);
    wrapper->onExit();
    wrapper->cleanup();

    // Drops what the wrapper's exit and cleanup wrote above.
    journal.clear();
    // Removal goes over the subtree in three full passes, exit start, exit and cleanup, each from
    // parent to child. No node is cleaned up before all of them have left.
    root->removeChildWithCleanup(child, true);
    EXPECT_EQ(journal, (std::vector<std::string>{"exitStart child", "exitStart grandchild", "exit child",
                                                 "exit grandchild", "cleanup child", "cleanup grandchild"}));
    EXPECT_FALSE(child->isRunning());
    EXPECT_FALSE(grandchild->isRunning());

    journal.clear();
    root->removeAllChildrenWithCleanup(false);
    // Without cleanup the third pass is left out, so the node keeps its timers and actions for a
    // later return.
    EXPECT_EQ(journal, (std::vector<std::string>{"exitStart late", "exit late"}));
    EXPECT_EQ(late->getParent(), nullptr);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    root->onExit();
    root->cleanup();
}

TEST_F(NodeTreeTest, RemovalWithCleanupStopsTimersWithoutItPausesThem) {
    enum Removal { kRemoveChild, kRemoveFromParent, kRemoveByTag, kRemoveAll };
    // Four ways to remove, each with and without cleanup, have to behave alike; the eight rounds
    // each use a new scheduler and new nodes.
    for (Removal how : {kRemoveChild, kRemoveFromParent, kRemoveByTag, kRemoveAll}) {
        for (bool cleanup : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "removal " << how << " cleanup " << cleanup);
            WKScheduler* scheduler = new WKScheduler();
            JournalNode* root = JournalNode::create(&journal, "root");
            JournalNode* child = JournalNode::create(&journal, "child");
            child->retain();  // kept to look at after removal
            // The scheduler has to be in place before schedule() is called, because the timer is
            // registered with the one the node holds at that moment.
            child->setScheduler(scheduler);
            root->onEnter();
            root->addChildWithZTag(child, 0, 5);
            child->schedule(schedule_selector(JournalNode::tick), 0.0f);

            scheduler->update(0.1f);  // a timer's first update only starts its count
            scheduler->update(0.1f);
            EXPECT_EQ(child->ticks, 1);

            switch (how) {
                case kRemoveChild: root->removeChildWithCleanup(child, cleanup); break;
                case kRemoveFromParent: child->removeFromParentWithCleanup(cleanup); break;
                case kRemoveByTag: root->removeChildByTagWithCleanup(5, cleanup); break;
                case kRemoveAll: root->removeAllChildrenWithCleanup(cleanup); break;
            }
            scheduler->update(0.1f);
            // Stopped or only paused, the timer must not fire while the child is out of the tree.
            EXPECT_EQ(child->ticks, 1);
            EXPECT_EQ(child->cleanups, cleanup ? 1 : 0);
            // After a cleanup the scheduler no longer knows the child and reports it as not
            // paused; without one the child is still listed, paused.
            EXPECT_EQ(scheduler->isTargetPaused(child), !cleanup);

            // Back in a running tree: a paused timer resumes, a stopped one stays gone.
            root->addChild(child);
            scheduler->update(0.1f);
            // The paused timer has already started its count, so the first update after the return
            // fires it and gives 2.
            EXPECT_EQ(child->ticks, cleanup ? 1 : 2);

            root->onExit();
            root->cleanup();
            child->release();
            scheduler->release();
            // Popped in each round, so that this round's nodes are let go before the next round
            // starts instead of piling up until the end.
            WKPoolManager::sharedPoolManager()->pop();
        }
    }
}

TEST_F(NodeTreeTest, WorkStartedOnAStoppedNodeWaitsForItToEnter) {
    WKScheduler* scheduler = new WKScheduler();
    WKActionManager* actions = new WKActionManager();
    JournalNode* node = JournalNode::create(&journal, "node");
    node->setScheduler(scheduler);
    node->setActionManager(actions);
    EXPECT_EQ(node->getScheduler(), scheduler);
    EXPECT_EQ(node->getActionManager(), actions);

    CountingAction* action = CountingAction::create();
    // runAction() hands back the action it was given, so a caller can keep it to stop it later.
    EXPECT_EQ(node->runAction(action), action);
    node->schedule(schedule_selector(JournalNode::tick), 0.0f);
    // The null selector is ignored.
    node->unschedule(nullptr);

    auto frame = [&] {
        scheduler->update(0.1f);
        actions->update(0.1f);
    };
    frame();
    // Both were accepted while the node was stopped, but are held paused, so this frame passes
    // them by.
    EXPECT_EQ(action->steps, 0);
    EXPECT_EQ(node->ticks, 0);

    node->onEnter();
    frame();  // a timer's first update only starts its count
    frame();
    // Actions step from the first frame on, but the timer spends that frame starting its count:
    // two frames make 2 steps and 1 tick.
    EXPECT_EQ(action->steps, 2);
    EXPECT_EQ(node->ticks, 1);

    // Exit then enter keeps both, paused in between.
    node->onExit();
    frame();
    EXPECT_EQ(action->steps, 2);
    EXPECT_EQ(node->ticks, 1);
    node->onEnter();
    frame();
    EXPECT_EQ(action->steps, 3);
    // Coming back does not start the timer's count afresh, or this frame would have been lost and
    // the ticks still 1.
    EXPECT_EQ(node->ticks, 2);

    node->unschedule(schedule_selector(JournalNode::tick));
    node->stopAction(action);
    frame();
    EXPECT_EQ(action->steps, 3);
    EXPECT_EQ(node->ticks, 2);
    EXPECT_EQ(actions->numberOfRunningActionsInTarget(node), 0u);

    // Changing the manager drops the actions held by the old one.
    node->runAction(CountingAction::create());
    EXPECT_EQ(actions->numberOfRunningActionsInTarget(node), 1u);
    WKActionManager* other = new WKActionManager();
    node->setActionManager(other);
    // The new manager knows nothing of the old one's actions, so they are dropped and not moved
    // across.
    EXPECT_EQ(actions->numberOfRunningActionsInTarget(node), 0u);

    node->onExit();
    node->cleanup();
    // The node lives on in the pool until after the test, so it is parted from both managers
    // before they are released here.
    node->setActionManager(nullptr);
    node->setScheduler(nullptr);
    other->release();
    actions->release();
    scheduler->release();
}

TEST_F(NodeTreeTest, ChildThatLeavesOnItsOwnDuringItsExitIsDetachedOnce) {
    // Leaves its parent from inside its own exit, and then joins another node.
    class Leaver : public WKNode {
    public:
        void onExit() override {
            // The base call comes first, so the node has stopped running before it leaves; the
            // children are then told of the exit only while it is still in place.
            WKNode::onExit();
            // The parent has to be checked because the removal below can bring control back here,
            // and the node may by then have none.
            if (getParent() && !leaving) {
                leaving = true;  // leaving calls onExit once more
                removeFromParentWithCleanup(false);
                if (refuge) {
                    refuge->addChild(this);
                }
            }
        }
        WKNode* refuge = nullptr;
        bool leaving = false;
    };
    for (bool moveElsewhere : {false, true}) {
        WKNode* parent = WKNode::create();
        WKNode* refuge = WKNode::create();
        // Only a running parent sends its child an exit on removal. The refuge is left stopped, so
        // joining it does not enter the child again.
        parent->onEnter();
        Leaver* child = new Leaver();
        child->refuge = moveElsewhere ? refuge : nullptr;
        parent->addChild(child);
        // From here on the parent's list keeps the child alive. The child takes itself off that
        // list in the middle of its own onExit(), so the removal in progress has to hold a
        // reference until that call returns.
        child->release();  // the parent holds the only reference
        parent->removeChild(child);
        // The inner removal has already taken the child out, and the outer one must not take it
        // out or release it a second time.
        EXPECT_EQ(parent->getChildrenCount(), 0u);
        // Without a refuge the child is destroyed by now and must not be touched, so it is looked
        // at only when it moved.
        if (moveElsewhere) {
            EXPECT_EQ(refuge->getChildrenCount(), 1u);
            // The outer removal, finishing last, must not clear the parent that the refuge has set
            // in the meantime.
            EXPECT_EQ(child->getParent(), refuge);
        }
        parent->onExit();
        parent->cleanup();
    }
}

TEST_F(NodeTreeTest, RetainingSettersTolerateTheValueTheyHold) {
    WKNode* node = WKNode::create();
    WKNode* payload = WKNode::create();
    const unsigned int base = payload->retainCount();
    node->setUserObject(payload);
    // Setting the held object again must not release it before retaining it, which could destroy
    // an object with no other owner; the count stays one above the base.
    node->setUserObject(payload);
    EXPECT_EQ(payload->retainCount(), base + 1);
    EXPECT_EQ(node->getUserObject(), payload);
    node->setUserObject(nullptr);
    EXPECT_EQ(payload->retainCount(), base);

    int data = 0;
    // User data is a bare pointer, here to a local variable, so the node can neither retain nor
    // free it.
    node->setUserData(&data);
    EXPECT_EQ(node->getUserData(), &data);
}

TEST_F(NodeTreeTest, ParentDestructionOrphansSurvivingChildren) {
    // Both nodes are made without the pool, so the release below destroys the parent at once.
    WKNode* parent = new WKNode();
    WKNode* child = new WKNode();
    parent->addChild(child);
    // One reference from new and one from the parent's list.
    EXPECT_EQ(child->retainCount(), 2u);
    parent->release();
    // The parent's end has to clear the child's pointer back to it, or the survivor would point to
    // freed memory.
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->retainCount(), 1u);
    child->release();
}

using wktest::insertionSorted;
using wktest::nodesOf;

TEST_F(NodeTreeTest, SortingChildrenGivesTheInsertionSortsOrderForEveryInput) {
    // Few z values and few arrival orders, so that ties in one key or both
    // are common; and children added in falling z, the sort's worst input.
    std::mt19937 random(51);
    // The seed is fixed, so each run sorts the same trees. The first 50 rounds have up to 119
    // children with z from -3 to 3; the last 10 have 400 with z falling from 400 to 1.
    for (int round = 0; round < 60; ++round) {
        const int count = round < 50 ? static_cast<int>(random() % 120) : 400;
        WKNode* parent = WKNode::create();
        for (int i = 0; i < count; ++i) {
            WKNode* child = WKNode::create();
            const int z = round < 50 ? static_cast<int>(random() % 7) - 3 : count - i;
            parent->addChildWithZ(child, z);
            // Even rounds overwrite the arrival orders with values from 0 to 4, so children can
            // tie in both keys and only their earlier places decide. Odd rounds keep the orders
            // given by the adds.
            if (round % 2 == 0) {
                child->setOrderOfArrival(random() % 5);
            }
        }
        // Worked out before the sort, which rearranges the same array in place. A count of 0 is
        // possible, and the array is then null.
        const std::vector<WKNode*> expected = insertionSorted(nodesOf(parent->getChildren()));
        parent->sortAllChildren();
        // The nodes themselves are compared, not their keys, so two equal children that changed
        // places are noticed as well.
        ASSERT_EQ(nodesOf(parent->getChildren()), expected) << "round " << round;
    }
}
