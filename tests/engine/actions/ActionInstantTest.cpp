// Instant and call-func actions: when they run, what they retain, copies,
// reverses and the call-func class's type id.

#include <gtest/gtest.h>

#include "engine/actions/WKActionInstant.h"
#include "engine/actions/WKActionInterval.h"
#include "engine/base/WKPoolManager.h"
#include "engine/base/WKScriptEngineManager.h"
#include "engine/nodes/WKNode.h"

using namespace wick;

namespace {

// A callback target that counts its calls and can report its own destruction. The flag lives in
// the test, so it can still be read once the object is gone.
class Receiver : public WKObject {
public:
    explicit Receiver(bool* freed = nullptr) : m_freed(freed) {}
    ~Receiver() override {
        if (m_freed) {
            *m_freed = true;
        }
    }
    void ping() { ++calls; }
    void pingNode(WKNode* node) {
        ++calls;
        lastNode = node;
    }
    int calls = 0;
    WKNode* lastNode = nullptr;

private:
    // Not owned, and null when the test does not care; it must outlive the receiver.
    bool* m_freed;
};

// A script engine that counts the call-func events and handler traffic.
class CountingScriptEngine : public WKScriptEngineProtocol {
public:
    void removeScriptObject(WKObject*) override {}
    void removeScriptHandler(int nHandler) override { removed.push_back(nHandler); }
    // The offset makes a reallocated handler distinct from its original: 5 becomes 105.
    int reallocateScriptHandler(int nHandler) override { return nHandler + 100; }
    int executeNodeEvent(WKNode*, int) override { return 0; }
    int executeMenuItemEvent(WKMenuItem*) override { return 0; }
    int executeCallFuncEvent(WKAction* pAction, WKObject* pTarget) override {
        // Keeps the bare pointer without retaining it, enough to compare identity while the node
        // lives.
        events.push_back(pTarget);
        return 0;
    }
    int executeSchedule(int, float, WKNode*) override { return 0; }
    int executeLayerTouchesEvent(WKLayer*, int, WKSet*) override { return 0; }
    int executeLayerTouchEvent(WKLayer*, int, WKTouch*) override { return 0; }
    int executeLayerKeypadEvent(WKLayer*, int) override { return 0; }
    int executeAccelerometerEvent(WKLayer*, WKAcceleration*) override { return 0; }
    std::vector<int> removed;
    std::vector<WKObject*> events;
};

// Lets a test give a call-func a script handler (nothing in the engine sets one).
class ScriptedCallFunc : public WKCallFuncN {
public:
    void setHandler(int h) { m_nScriptHandler = h; }
};

class ActionInstantTest : public ::testing::Test {
protected:
    void SetUp() override { target = new WKNode(); }
    void TearDown() override {
        WKPoolManager::sharedPoolManager()->pop();
        target->release();
    }
    WKNode* target = nullptr;
};

TEST_F(ActionInstantTest, CallFuncRunsOnEveryUpdateAndIsAlwaysDone) {
    Receiver* r = new Receiver();
    WKCallFunc* f = WKCallFunc::create(r, callfunc_selector(Receiver::ping));
    f->startWithTarget(target);
    EXPECT_TRUE(f->isDone());
    // The size of the delta does not matter: one step makes one call.
    f->step(123.0f);
    EXPECT_EQ(r->calls, 1);
    // Being done does not block further updates, so these two raise the count from 1 to 3.
    f->update(0.0f);
    f->update(0.5f);
    EXPECT_EQ(r->calls, 3);
    EXPECT_EQ(f->getDuration(), 0.0f);
    // Drops only the test's reference; the action holds another until the pool is popped.
    r->release();
}

TEST_F(ActionInstantTest, SelectorTargetLivesAsLongAsTheAction) {
    bool freed = false;
    Receiver* r = new Receiver(&freed);
    WKCallFunc* f = WKCallFunc::create(r, callfunc_selector(Receiver::ping));
    // Keeps the action alive through the pop that follows. After that pop and the release of r,
    // the action's reference is the only one left on the receiver.
    f->retain();
    WKPoolManager::sharedPoolManager()->pop();
    r->release();
    f->step(0);
    EXPECT_FALSE(freed);
    EXPECT_EQ(r->calls, 1);

    // The copy and the reverse hold it too and call the same function.
    WKCallFunc* c = static_cast<WKCallFunc*>(f->copy());
    WKCallFunc* rev = dynamic_cast<WKCallFunc*>(f->reverse());
    ASSERT_NE(rev, nullptr);
    EXPECT_EQ(c->getTargetCallback(), r);
    // One call each from the reverse and the copy, on top of the one from the step: 3.
    rev->update(1);
    c->update(1);
    EXPECT_EQ(r->calls, 3);
    // The receiver now has three holders: the action, its copy and its reverse. It must survive
    // the first two going and be freed only when the pool drops the reverse.
    f->release();
    c->release();
    EXPECT_FALSE(freed);
    WKPoolManager::sharedPoolManager()->pop();  // the reverse
    EXPECT_TRUE(freed);
}

TEST_F(ActionInstantTest, SetTargetCallbackSwapsTheRetainedObject) {
    Receiver* a = new Receiver();
    Receiver* b = new Receiver();
    WKCallFunc* f = WKCallFunc::create(a, callfunc_selector(Receiver::ping));
    // One reference from new and one from the action.
    EXPECT_EQ(a->retainCount(), 2u);
    EXPECT_TRUE(f->setTargetCallback(b));
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(b->retainCount(), 2u);
    // Setting the object already held must leave its count at 2, with no extra retain and no lost
    // one.
    EXPECT_TRUE(f->setTargetCallback(b));
    EXPECT_EQ(b->retainCount(), 2u);
    f->update(1);
    EXPECT_EQ(b->calls, 1);
    // Null is accepted and gives up the reference held on b.
    EXPECT_TRUE(f->setTargetCallback(nullptr));
    EXPECT_EQ(b->retainCount(), 1u);
    f->update(1);  // nobody to call: nothing happens
    a->release();
    b->release();
}

TEST_F(ActionInstantTest, CallFuncNPassesTheNodeItRunsOn) {
    Receiver* r = new Receiver();
    WKCallFuncN* f = WKCallFuncN::create(r, callfuncN_selector(Receiver::pingNode));
    f->startWithTarget(target);
    f->step(0);
    EXPECT_EQ(r->lastNode, target);
    WKCallFuncN* c = static_cast<WKCallFuncN*>(f->copy());
    WKNode* other = new WKNode();
    // The copy has a target of its own, so its callback gets this node while the original stays on
    // the fixture's.
    c->startWithTarget(other);
    c->update(1);
    EXPECT_EQ(r->lastNode, other);
    EXPECT_EQ(r->calls, 2);
    // The copy goes before the node it ran on.
    c->release();
    other->release();
    r->release();
}

TEST_F(ActionInstantTest, CallFuncWithoutCallbackRunsNothing) {
    // A missing target and selector still give an action, unlike the eases, whose create() returns
    // null without an inner action.
    WKCallFunc* f = WKCallFunc::create(nullptr, nullptr);
    ASSERT_NE(f, nullptr);
    f->step(0);
    WKCallFuncN::create(nullptr, nullptr)->update(1);
}

TEST_F(ActionInstantTest, TypeIdIsTheHashOfTheBaseTypeName) {
    Receiver* r = new Receiver();
    WKCallFuncN* f = WKCallFuncN::create(r, callfuncN_selector(Receiver::pingNode));
    EXPECT_EQ(f->getClassTypeInfo(), 880037388L);
    // Asked a second time because the id must stay the same from call to call.
    EXPECT_EQ(f->getClassTypeInfo(), 880037388L);
    r->release();
}

TEST_F(ActionInstantTest, ScriptHandlerGetsTheEventAndIsReallocatedAndRemoved) {
    CountingScriptEngine engine;
    // The manager is given the address of a local, so the engine has to be taken out again before
    // this test returns.
    WKScriptEngineManager::sharedManager()->setScriptEngine(&engine);
    {
        ScriptedCallFunc* f = new ScriptedCallFunc();
        // With no target and no selector, the script handler is the only thing left to run.
        f->initWithTarget(nullptr, nullptr);
        f->setHandler(5);
        f->startWithTarget(target);
        f->step(0);
        ASSERT_EQ(engine.events.size(), 1u);
        EXPECT_EQ(engine.events[0], target);
        WKCallFuncN* c = static_cast<WKCallFuncN*>(f->copy());
        EXPECT_EQ(c->getScriptHandler(), 105);
        c->release();
        f->release();
        // Each action removes its own handler when it is destroyed, so the copy's 105 comes before
        // the original's 5. Both releases sit inside the block because the engine must still be
        // registered to hear of them.
        EXPECT_EQ(engine.removed, (std::vector<int>{105, 5}));
    }
    WKScriptEngineManager::sharedManager()->removeScriptEngine();
}

TEST_F(ActionInstantTest, InstantActionStepsAsUpdateOne) {
    WKActionInstant* a = new WKActionInstant();
    a->setTag(4);
    // Works without startWithTarget(), so a bare instant action needs no node to be stepped.
    a->step(0.3f);
    EXPECT_TRUE(a->isDone());
    WKActionInstant* c = static_cast<WKActionInstant*>(a->copy());
    // The base class copy keeps the tag.
    EXPECT_EQ(c->getTag(), 4);
    c->release();
    a->release();
}

}  // namespace
