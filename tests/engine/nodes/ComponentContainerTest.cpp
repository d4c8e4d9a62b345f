/*
 * Checks how components attach to a node, receive its updates and detach again, mostly through the
 * node's own calls. A logging component writes each callback into a journal owned by the fixture,
 * so a test clears the journal, performs one action and compares the exact sequence of entries.
 * Ownership is checked through retain counts and destruction entries: a created component has one
 * reference, due to the autorelease pool, and a successful add brings a second from the node. Some
 * tests pop the pool early, so that the node holds the last references.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/WKPoolManager.h"
#include "engine/director/WKScheduler.h"
#include "engine/nodes/WKComponent.h"
#include "engine/nodes/WKComponentContainer.h"
#include "engine/nodes/WKNode.h"

using namespace wick;

namespace {

// Writes its attach, detach, update and destruction into a shared journal.
class LoggingComponent : public WKComponent {
public:
    // The reference from new passes to the autorelease pool, so the caller owns nothing and must
    // retain a component that has to outlive the next pop.
    static LoggingComponent* create(std::vector<std::string>* journal, const char* name) {
        LoggingComponent* c = new LoggingComponent();
        c->m_journal = journal;
        c->setName(name);
        c->init();
        c->autorelease();
        return c;
    }
    // The journal has to outlive the component, because even destruction writes to it.
    ~LoggingComponent() override { m_journal->push_back(std::string("gone ") + getName()); }
    void onEnter() override {
        m_journal->push_back(std::string("enter ") + getName());
        // Keeps the owner as seen inside the callback, which shows that it is set before onEnter
        // runs.
        ownerAtEnter = getOwner();
    }
    void onExit() override {
        m_journal->push_back(std::string("exit ") + getName());
        runHook();
    }
    void update(float dt) override {
        m_journal->push_back(std::string("update ") + getName());
        lastDelta = dt;
        runHook();
    }

    WKNode* ownerAtEnter = nullptr;
    float lastDelta = 0;
    // Runs once, inside the next update or exit.
    std::function<void()> hook;

private:
    void runHook() {
        if (hook) {
            // The hook is moved to a local and cleared before the call, because it may detach this
            // same component, whose onExit comes back here. With the member still set, that would
            // recurse. The local also keeps the callable alive whatever happens to the component,
            // and no member is touched after the call.
            std::function<void()> h = hook;
            hook = nullptr;
            h();
        }
    }
    std::vector<std::string>* m_journal = nullptr;
};

class ComponentContainerTest : public ::testing::Test {
protected:
    // Pops while the journal still exists, since fixture members are destroyed only after
    // TearDown; late "gone" entries thus have somewhere to go.
    void TearDown() override { WKPoolManager::sharedPoolManager()->pop(); }
    std::vector<std::string> journal;
};

}  // namespace

TEST_F(ComponentContainerTest, AddsByNameAndUpdatesInOrderOfAdding) {
    WKNode* node = WKNode::create();
    LoggingComponent* a = LoggingComponent::create(&journal, "A");
    LoggingComponent* b = LoggingComponent::create(&journal, "B");
    LoggingComponent* a2 = LoggingComponent::create(&journal, "A");
    EXPECT_TRUE(node->addComponent(a));
    EXPECT_TRUE(node->addComponent(b));
    // A second component under a name already in use is refused and left untouched: no owner, and
    // only the pool's reference.
    EXPECT_FALSE(node->addComponent(a2));
    EXPECT_EQ(a->ownerAtEnter, node);
    EXPECT_EQ(a2->getOwner(), nullptr);
    // One reference from the pool and one from the node.
    EXPECT_EQ(a->retainCount(), 2u);
    EXPECT_EQ(a2->retainCount(), 1u);

    // A separately built container for the same node starts empty; it does not see what was added
    // through the node.
    WKComponentContainer container(node);
    EXPECT_TRUE(container.isEmpty());
    EXPECT_EQ(container.get("A"), nullptr);

    b->setEnabled(false);  // disabled components are updated too
    journal.clear();
    node->update(0.25f);
    EXPECT_EQ(journal, (std::vector<std::string>{"update A", "update B"}));
    EXPECT_EQ(b->lastDelta, 0.25f);
}

TEST_F(ComponentContainerTest, RemovalReportsWhetherTheComponentWasThere) {
    WKNode* node = WKNode::create();
    WKNode* other = WKNode::create();
    LoggingComponent* a = LoggingComponent::create(&journal, "A");
    LoggingComponent* b = LoggingComponent::create(&journal, "B");
    LoggingComponent* stranger = LoggingComponent::create(&journal, "S");
    // Nothing added yet: nothing to remove.
    EXPECT_FALSE(node->removeComponent("A"));
    EXPECT_FALSE(node->removeComponentObject(a));
    node->addComponent(a);
    node->addComponent(b);
    other->addComponent(stranger);

    journal.clear();
    EXPECT_TRUE(node->removeComponent("B"));
    EXPECT_EQ(journal, (std::vector<std::string>{"exit B"}));
    EXPECT_EQ(b->getOwner(), nullptr);
    // Back to the pool's single reference, so B is detached but still alive and the journal has no
    // "gone B".
    EXPECT_EQ(b->retainCount(), 1u);
    EXPECT_FALSE(node->removeComponent("B"));
    EXPECT_FALSE(node->removeComponent(nullptr));

    // Removal by object succeeds only on the node that holds the component; a refused call must
    // leave the other node's ownership intact.
    EXPECT_FALSE(node->removeComponentObject(stranger));
    EXPECT_FALSE(node->removeComponentObject(b));
    EXPECT_FALSE(node->removeComponentObject(nullptr));
    EXPECT_EQ(stranger->getOwner(), other);

    journal.clear();
    EXPECT_TRUE(node->removeComponentObject(a));
    EXPECT_EQ(journal, (std::vector<std::string>{"exit A"}));
    EXPECT_EQ(a->getOwner(), nullptr);
    EXPECT_EQ(a->retainCount(), 1u);
}

TEST_F(ComponentContainerTest, RefusesNullAndComponentsAttachedElsewhere) {
    WKNode* node = WKNode::create();
    WKNode* other = WKNode::create();
    LoggingComponent* c = LoggingComponent::create(&journal, "C");
    EXPECT_FALSE(node->addComponent(nullptr));
    EXPECT_TRUE(other->addComponent(c));
    journal.clear();
    // The refusal comes before any callback, hence the empty journal and the unchanged owner.
    EXPECT_FALSE(node->addComponent(c));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(c->getOwner(), other);
    // Renaming an attached component leaves the key it is held under.
    c->setName("renamed");
    EXPECT_TRUE(other->removeComponent("C"));
}

TEST_F(ComponentContainerTest, ComponentsUpdateOnlyWhileTheNodeIsScheduled) {
    // Counts the node's own updates and passes them on to its components.
    class CountingNode : public WKNode {
    public:
        void update(float dt) override {
            ++updates;
            WKNode::update(dt);
        }
        int updates = 0;
    };
    // Scheduler and nodes are made with new, so the test owns these references and releases them
    // itself at the end.
    WKScheduler* scheduler = new WKScheduler();
    CountingNode* node = new CountingNode();
    node->setScheduler(scheduler);
    // Entered by hand, as no director runs a scene here.
    node->onEnter();
    node->addComponent(LoggingComponent::create(&journal, "A"));

    journal.clear();
    // Adding a component does not schedule the node, so this tick reaches neither the node nor A.
    scheduler->update(0.1f);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(node->updates, 0);

    node->scheduleUpdate();
    scheduler->update(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"update A"}));
    EXPECT_EQ(node->updates, 1);

    // Removing all detaches each component and unschedules the node's update.
    journal.clear();
    node->removeAllComponents();
    EXPECT_EQ(journal, (std::vector<std::string>{"exit A"}));
    scheduler->update(0.1f);
    EXPECT_EQ(node->updates, 1);

    // Also when no component is left.
    node->addComponent(LoggingComponent::create(&journal, "B"));
    EXPECT_TRUE(node->removeComponent("B"));
    // The node has held a component before but is empty now. The tick raises the count from 1 to
    // 2, and remove-all must still unschedule it, so the next tick leaves it at 2.
    node->scheduleUpdate();
    scheduler->update(0.1f);
    EXPECT_EQ(node->updates, 2);
    node->removeAllComponents();
    scheduler->update(0.1f);
    EXPECT_EQ(node->updates, 2);

    // A node that never had a component: nothing to do, and its update stays.
    CountingNode* bare = new CountingNode();
    bare->setScheduler(scheduler);
    bare->onEnter();
    bare->scheduleUpdate();
    bare->removeAllComponents();
    scheduler->update(0.1f);
    EXPECT_EQ(bare->updates, 1);

    // The nodes leave the scheduler and drop their pointer to it before the scheduler itself is
    // released.
    for (CountingNode* n : {node, bare}) {
        n->onExit();
        n->cleanup();
        n->setScheduler(nullptr);
        n->release();
    }
    scheduler->release();
}

TEST_F(ComponentContainerTest, NodeDestructionDetachesItsComponents) {
    WKNode* node = new WKNode();
    LoggingComponent* kept = LoggingComponent::create(&journal, "kept");
    // This extra reference lets the component survive its node, so its state can be inspected
    // afterwards.
    kept->retain();
    node->addComponent(kept);
    node->addComponent(LoggingComponent::create(&journal, "dropped"));
    WKPoolManager::sharedPoolManager()->pop();
    journal.clear();
    node->release();
    // Both components exit before either is destroyed. Only the one without an outside reference
    // goes with the node.
    EXPECT_EQ(journal, (std::vector<std::string>{"exit kept", "exit dropped", "gone dropped"}));
    EXPECT_EQ(kept->getOwner(), nullptr);
    kept->release();
}

TEST_F(ComponentContainerTest, ComponentsMayRemoveOthersFromTheirOwnCallbacks) {
    typedef std::vector<std::string> Journal;
    enum Trigger { kUpdate, kRemoveAll, kRemoveA };
    struct Case {
        const char* what;
        const char* removedByA;  // in A's next update or exit; NULL: all of them
        Trigger trigger;
        Journal expected;
    };
    // In the first case B exits during A's update, C is still updated, and B is destroyed only
    // after the walk. In the third, remove-all calls A's exit, which removes B; B is gone before
    // A, and the walk goes on to C. In the last, A is still held while its exit runs, so removing
    // it by name logs a second exit, yet it is destroyed once.
    const Case cases[] = {
        {"update removes the next", "B", kUpdate, {"update A", "exit B", "update C", "gone B"}},
        {"update removes them all", nullptr, kUpdate,
         {"update A", "exit A", "exit B", "exit C", "gone A", "gone B", "gone C"}},
        {"exit during remove-all removes the next", "B", kRemoveAll,
         {"exit A", "exit B", "gone B", "gone A", "exit C", "gone C"}},
        {"exit removes itself by name", "A", kRemoveA, {"exit A", "exit A", "gone A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WKNode* node = WKNode::create();
        LoggingComponent* a = LoggingComponent::create(&journal, "A");
        node->addComponent(a);
        node->addComponent(LoggingComponent::create(&journal, "B"));
        node->addComponent(LoggingComponent::create(&journal, "C"));
        const char* victim = c.removedByA;
        a->hook = [node, victim] {
            if (victim) {
                node->removeComponent(victim);
            } else {
                node->removeAllComponents();
            }
        };
        // Keeps the node alive through the pop, which also drops the pool's reference to it.
        node->retain();
        WKPoolManager::sharedPoolManager()->pop();  // the node holds the only references
        journal.clear();
        switch (c.trigger) {
            case kUpdate: node->update(0.1f); break;
            case kRemoveAll: node->removeAllComponents(); break;
            case kRemoveA: EXPECT_TRUE(node->removeComponentObject(a)); break;
        }
        EXPECT_EQ(journal, c.expected);
        // Destroying the node logs its remaining components after the comparison; the next case
        // clears the journal before its own trigger.
        node->release();
    }
}
