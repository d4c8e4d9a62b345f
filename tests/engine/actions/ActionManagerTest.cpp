// The action manager's frame loop: what is stepped, when, how often, and
// that actions and nodes removed from inside a step are neither skipped,
// stepped twice nor touched after they are freed.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/WKActionInstant.h"
#include "engine/actions/WKActionInterval.h"
#include "engine/actions/WKActionManager.h"
#include "engine/actions/WKActionProperty.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKPoolManager.h"
#include "engine/nodes/WKNode.h"
#include "tests/support/LogCapture.h"

using namespace wick;

namespace {

// Drives an action manager by hand, one update call per frame, and checks which actions it steps,
// stops and frees, and in what order. Probe actions and watched nodes record what happens to them,
// and hooks run inside a step change the manager's records while its loop is under way. The
// objects are reference counted: a new action belongs to the autorelease pool until that is
// popped, and a record holds its actions and its node. Tests that expect a "freed" entry therefore
// pop the pool before updating, which leaves the manager with the last reference.
typedef std::vector<std::string> Journal;

// An action that writes every call the manager makes on it to a journal, runs
// an optional hook inside its step, and reports done once `doneAfter` steps
// have run (never when 0).
class ProbeAction : public WKAction {
public:
    // The probe comes back autoreleased, so the caller owes no release. It stays alive after the
    // manager drops it until the pool is popped.
    static ProbeAction* create(const char* name, Journal* journal, unsigned int doneAfter = 0,
                               std::function<void()> onStep = nullptr) {
        ProbeAction* p = new ProbeAction();
        p->m_name = name;
        p->m_journal = journal;
        p->m_doneAfter = doneAfter;
        p->m_onStep = std::move(onStep);
        p->autorelease();
        return p;
    }
    // Writes through a raw pointer, so the journal must outlive the probe, including probes that
    // only the pool still holds.
    ~ProbeAction() override { m_journal->push_back(m_name + " freed"); }

    // Counts and journals before calling the hook, so whatever the hook causes, such as another
    // action being freed, appears after this step's own entry.
    void step(float) override {
        ++m_steps;
        m_journal->push_back(m_name + " step");
        if (m_onStep) {
            m_onStep();
        }
    }
    // Journals the question itself, so a test can tell an action that answered "not done" from one
    // that was never asked. With doneAfter 2 the answer is false after the first step and true
    // after the second.
    bool isDone() override {
        m_journal->push_back(m_name + " isDone");
        return m_doneAfter != 0 && m_steps >= m_doneAfter;
    }
    void stop() override {
        m_journal->push_back(m_name + " stop");
        // The base class clears the target here; the original target stays, which
        // StoppedActionIsStillFoundByItsOriginalTarget relies on.
        WKAction::stop();
    }

private:
    std::string m_name;
    Journal* m_journal = nullptr;
    unsigned int m_doneAfter = 0;
    unsigned int m_steps = 0;
    std::function<void()> m_onStep;
};

// A node that says when it is freed.
class WatchedNode : public WKNode {
public:
    // The flag belongs to the test and must outlive the node. It is written only on destruction,
    // so the test sets its starting value.
    explicit WatchedNode(bool* freed) : m_freed(freed) {}
    ~WatchedNode() override { *m_freed = true; }

private:
    bool* m_freed;
};

// The object whose member function a call-func calls.
class Receiver : public WKObject {
public:
    void ping() {
        // Counted before the hook runs, so a hook that stops or restarts actions cannot lose the
        // call.
        ++calls;
        if (hook) {
            hook();
        }
    }
    int calls = 0;
    std::function<void()> hook;
};

// Gives each test its own manager and journal, and undoes the references between nodes, records
// and manager afterwards. Nodes made by the fixture are released here; nodes a test passes in must
// be stopped and released by that test.
class ActionManagerTest : public ::testing::Test {
protected:
    void SetUp() override { manager = new WKActionManager(); }
    void TearDown() override {
        // Records retain nodes and nodes retain the manager: break the ring.
        for (WKNode* n : nodes) {
            // Must come before the release: the call reaches the manager through the node, and it
            // drops the record's reference to that node.
            n->stopAllActions();
            n->release();
        }
        // Frees the actions still waiting in the pool while the journal they write to exists; the
        // fixture's members are destroyed only after TearDown.
        WKPoolManager::sharedPoolManager()->pop();
        manager->release();
    }

    // A node whose action wrappers reach this test's manager. Plain nodes are
    // kept by the fixture; a node passed in stays the test's to release.
    WKNode* node(WKNode* n = nullptr) {
        if (n == nullptr) {
            n = new WKNode();
            nodes.push_back(n);
        }
        // Without this, stopAction, stopAllActions and runAction on the node would not act on the
        // manager under test.
        n->setActionManager(manager);
        return n;
    }
    std::vector<WKNode*> nodes;
    // Adds straight to the manager as not paused, so the action is stepped although the node is
    // not running. The node's own runAction would leave it waiting.
    void run(WKAction* action, WKNode* target) { manager->addAction(action, target, false); }

    WKActionManager* manager = nullptr;
    Journal journal;
};

TEST_F(ActionManagerTest, TwoSecondMoveSteppedEveryHalfSecond) {
    WKNode* n = node();
    n->setPosition(WKPoint(10, 20));
    run(WKMoveBy::create(2.0f, WKPoint(100, -40)), n);

    struct Row {
        float x, y;
        unsigned int running;
    };
    // The first step drops its delta; the fifth reaches the end and removes the move.
    const Row rows[] = {{10, 20, 1}, {35, 10, 1}, {60, 0, 1}, {85, -10, 1}, {110, -20, 0}, {110, -20, 0}};
    for (const Row& row : rows) {
        manager->update(0.5f);
        EXPECT_FLOAT_EQ(n->getPosition().x, row.x);
        EXPECT_FLOAT_EQ(n->getPosition().y, row.y);
        EXPECT_EQ(manager->numberOfRunningActionsInTarget(n), row.running);
    }
}

TEST_F(ActionManagerTest, FinishedActionIsStoppedThenFreedInTheSamePass) {
    WKNode* n = node();
    run(ProbeAction::create("a", &journal, 2), n);
    // Drops the pool's reference. Otherwise "a freed" would not appear until TearDown.
    WKPoolManager::sharedPoolManager()->pop();
    manager->update(0.1f);
    manager->update(0.1f);
    EXPECT_EQ(journal, (Journal{"a step", "a isDone", "a step", "a isDone", "a stop", "a freed"}));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(n), 0u);
}

TEST_F(ActionManagerTest, SequenceOfMoveAndCallFuncCallsOnceOnTheFrameTheMoveEnds) {
    WKNode* n = node();
    Receiver* receiver = new Receiver();
    // A value the move never passes through, since x goes from 0 to 40; a hook that never ran
    // would fail the check below.
    WKPoint whenCalled(-1, -1);
    receiver->hook = [&] { whenCalled = n->getPosition(); };
    run(WKSequence::create(WKMoveBy::create(1.0f, WKPoint(40, 0)), WKCallFunc::create(receiver, callfunc_selector(Receiver::ping)),
                           nullptr),
        n);

    // The first frame counts as elapsed 0, so at 0.25 a frame the one-second move ends on the
    // fifth. The last two frames show that the call is not repeated.
    const int callsAfterFrame[] = {0, 0, 0, 0, 1, 1, 1};
    for (int expected : callsAfterFrame) {
        manager->update(0.25f);
        EXPECT_EQ(receiver->calls, expected);
    }
    // The move had its final update before the call.
    EXPECT_FLOAT_EQ(whenCalled.x, 40.0f);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(n), 0u);
    receiver->release();
}

TEST_F(ActionManagerTest, InstantActionsRunOnceInASequence) {
    WKNode* n = node();
    Receiver* first = new Receiver();
    Receiver* second = new Receiver();
    Receiver* lead = new Receiver();
    // Two instants: both on the first step; the sequence is done on its second.
    run(WKSequence::create(WKCallFunc::create(first, callfunc_selector(Receiver::ping)),
                           WKCallFunc::create(second, callfunc_selector(Receiver::ping)), nullptr),
        n);
    // An instant ahead of a delay: split 0, the call comes on the first step.
    run(WKSequence::create(WKCallFunc::create(lead, callfunc_selector(Receiver::ping)), WKDelayTime::create(1.0f), nullptr), n);

    manager->update(0.25f);
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(lead->calls, 1);
    // Both are still there after one frame: the pair of instants needs its second step to finish,
    // and the other sequence has its delay to wait out.
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(n), 2u);
    // The delay ends on the fourth of these six frames, when 1.0 has elapsed. The other two would
    // show up a late or repeated call.
    for (int i = 0; i < 6; ++i) {
        manager->update(0.25f);
    }
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(lead->calls, 1);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(n), 0u);
    first->release();
    second->release();
    lead->release();
}

TEST_F(ActionManagerTest, SpawnOfTwoCallFuncsCallsEachOnBothOfItsSteps) {
    WKNode* n = node();
    Receiver* a = new Receiver();
    Receiver* b = new Receiver();
    WKArray* parts = WKArray::create(WKCallFunc::create(a, callfunc_selector(Receiver::ping)),
                                     WKCallFunc::create(b, callfunc_selector(Receiver::ping)), nullptr);
    WKSpawn* spawn = WKSpawn::createWithArray(parts);
    ASSERT_NE(spawn, nullptr);
    // Two parts of no length still give the spawn a tiny duration, so its first step is at 0 and
    // any ordinary frame after that takes it to the end.
    EXPECT_FLOAT_EQ(spawn->getDuration(), FLT_EPSILON);
    run(spawn, n);

    manager->update(0.1f);  // update(0)
    EXPECT_EQ(a->calls, 1);
    EXPECT_EQ(b->calls, 1);
    // 0.1 is far more than the duration, so progress is cut to 1. The spawn passes both updates on
    // to its parts, and a call-func calls on each update, hence two calls where a sequence makes
    // one.
    manager->update(0.1f);  // update(1), then done
    EXPECT_EQ(a->calls, 2);
    EXPECT_EQ(b->calls, 2);
    manager->update(0.1f);
    EXPECT_EQ(a->calls, 2);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(n), 0u);
    a->release();
    b->release();
}

TEST_F(ActionManagerTest, StepThatStopsAllActionsOfItsOwnNodeThenReleasesIt) {
    bool freed = false;
    WKNode* n = node(new WatchedNode(&freed));
    // Starts as true so that the check fails if the hook never runs.
    bool freedDuringStep = true;
    run(ProbeAction::create("before", &journal), n);
    run(ProbeAction::create("stopper", &journal, 0,
                            [&] {
                                n->stopAllActions();
                                n->release();  // the test's own reference
                                // By now the record is emptied and the test's reference is gone.
                                // The node must still be alive, because the manager is in the
                                // middle of that node's record.
                                freedDuringStep = freed;
                            }),
        n);
    run(ProbeAction::create("after", &journal), n);
    WKPoolManager::sharedPoolManager()->pop();

    manager->update(0.1f);
    EXPECT_FALSE(freedDuringStep);
    EXPECT_TRUE(freed);
    // The stopper is asked nothing more, nobody is stopped, "after" is never
    // stepped, and the stopper itself goes only when its step has returned.
    EXPECT_EQ(journal, (Journal{"before step", "before isDone", "stopper step", "after freed", "before freed",
                                "stopper freed"}));
}

TEST_F(ActionManagerTest, CallFuncThatStopsAllActionsOfItsNodeFreesTheNodeAfterTheLoop) {
    bool freed = false;
    // This node is not kept by the fixture, so the test's release below and the record's reference
    // decide when it is freed.
    WKNode* n = node(new WatchedNode(&freed));
    Receiver* receiver = new Receiver();
    receiver->hook = [&] {
        n->stopAllActions();
        EXPECT_FALSE(freed);
    };
    run(WKMoveBy::create(1.0f, WKPoint(1, 1)), n);
    // Placed between two other actions, so the list is emptied with one action already stepped and
    // another still to come.
    run(WKCallFunc::create(receiver, callfunc_selector(Receiver::ping)), n);
    run(WKRotateBy::create(1.0f, 90.0f), n);
    WKPoolManager::sharedPoolManager()->pop();
    // From here the record holds the last reference, so the hook's stopAllActions takes away what
    // keeps the node alive. The manager has to put off the release until its loop has finished.
    n->release();

    manager->update(0.1f);
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_TRUE(freed);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(n), 0u);  // by address only
    receiver->release();
}

TEST_F(ActionManagerTest, StopAllThenRunKeepsTheRecordAndStepsTheNewActionFromTheFirstSlot) {
    bool freed = false;
    WKNode* n = node(new WatchedNode(&freed));
    run(ProbeAction::create("a", &journal), n);
    run(ProbeAction::create("b", &journal, 0,
                            [&] {
                                // Empties the list while the loop stands at the second slot. The
                                // index must go back to the start, or "c", which now takes the
                                // first slot, would be passed over in this frame.
                                n->stopAllActions();
                                run(ProbeAction::create("c", &journal), n);
                                run(ProbeAction::create("d", &journal), n);
                            }),
        n);
    WKPoolManager::sharedPoolManager()->pop();
    manager->update(0.1f);
    // "b" is never asked isDone, as it was removed during its own step, and it is freed once that
    // step returns, before "c" is stepped.
    EXPECT_EQ(journal, (Journal{"a step", "a isDone", "b step", "a freed", "b freed", "c step", "c isDone", "d step",
                                "d isDone"}));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(n), 2u);
    EXPECT_FALSE(freed);
    // The record was reused and still holds the node, so it has to be emptied before the test's
    // release can free it.
    n->stopAllActions();
    n->release();
    EXPECT_TRUE(freed);
}

TEST_F(ActionManagerTest, RemovingAnEarlierActionSkipsNothingAndStepsNothingTwice) {
    WKNode* n = node();
    ProbeAction* a = ProbeAction::create("a", &journal);
    run(a, n);
    run(ProbeAction::create("b", &journal, 0,
                            [&] {
                                // The hook runs again on the second frame, when "a" no longer
                                // exists.
                                if (a) {
                                    // Takes out slot 0 while slot 1 is being stepped, so "c" moves
                                    // from slot 2 to slot 1. The running index has to move back by
                                    // one as well, or the loop would go on to slot 2 and miss "c".
                                    n->stopAction(a);
                                    a = nullptr;  // freed by that
                                }
                            }),
        n);
    run(ProbeAction::create("c", &journal), n);
    WKPoolManager::sharedPoolManager()->pop();

    manager->update(0.1f);
    EXPECT_EQ(journal, (Journal{"a step", "a isDone", "b step", "a freed", "b isDone", "c step", "c isDone"}));
    journal.clear();
    manager->update(0.1f);
    EXPECT_EQ(journal, (Journal{"b step", "b isDone", "c step", "c isDone"}));
}

TEST_F(ActionManagerTest, ActionRemovingItselfAtTheFirstSlotLetsTheNextOneRun) {
    WKNode* n = node();
    ProbeAction* self = nullptr;
    // Captured by reference, because the pointer is assigned only after the lambda is made; the
    // hook reads it when the step runs.
    self = ProbeAction::create("self", &journal, 0, [&] { n->stopAction(self); });
    run(self, n);
    run(ProbeAction::create("next", &journal), n);
    WKPoolManager::sharedPoolManager()->pop();

    manager->update(0.1f);
    EXPECT_EQ(journal, (Journal{"self step", "self freed", "next step", "next isDone"}));
}

// The first removal wraps the running index below the first slot; the second
// must not move it further back, or everything after would wait a frame.
TEST_F(ActionManagerTest, ActionRemovingItselfAndTheNextAtTheFirstSlotSkipsNothing) {
    WKNode* n = node();
    ProbeAction* self = nullptr;
    ProbeAction* next = ProbeAction::create("next", &journal);
    self = ProbeAction::create("self", &journal, 0, [&] {
        n->stopAction(self);
        // After the first removal "next" sits in slot 0 itself, and after this one "last" does.
        // The index must still advance to 0, so only the first removal may move it.
        n->stopAction(next);
    });
    run(self, n);
    run(next, n);
    run(ProbeAction::create("last", &journal), n);
    WKPoolManager::sharedPoolManager()->pop();

    manager->update(0.1f);
    // "next" goes at once, while "self" is kept until its step has returned, so their entries come
    // in the reverse of the removal order.
    EXPECT_EQ(journal, (Journal{"self step", "next freed", "self freed", "last step", "last isDone"}));
}

TEST_F(ActionManagerTest, CallFuncReRunningItsSequenceStartsItOverOnce) {
    WKNode* n = node();
    Receiver* receiver = new Receiver();
    WKSequence* sequence =
        WKSequence::create(WKMoveBy::create(1.0f, WKPoint(10, 0)), WKCallFunc::create(receiver, callfunc_selector(Receiver::ping)), nullptr);
    receiver->hook = [&] {
        // Has to come first, since adding an action that is already running is refused. The pool
        // has not been popped in this test, so the sequence outlives its removal.
        n->stopAction(sequence);
        // The node is not running, so a new record would start paused. This one survives the
        // removal and keeps the unpaused state it was given below.
        n->runAction(sequence);
    };
    run(sequence, n);

    struct Row {
        int calls;
        float x;
    };
    // In the third frame the move ends at 10, the call restarts the sequence, and its first step,
    // which drops the delta, still falls in that frame. The fourth frame therefore moves on to 15,
    // and a call comes every two frames.
    const Row rows[] = {{0, 0}, {0, 5}, {1, 10}, {1, 15}, {2, 20}, {2, 25}, {3, 30}};
    for (const Row& row : rows) {
        manager->update(0.5f);
        EXPECT_EQ(receiver->calls, row.calls);
        EXPECT_FLOAT_EQ(n->getPosition().x, row.x);
    }
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(n), 1u);
    receiver->release();
}

TEST_F(ActionManagerTest, ActionsAddedDuringUpdateAreSteppedWhenTheirRecordIsReached) {
    WKNode* early = node();
    WKNode* host = node();
    WKNode* fresh = node();
    run(ProbeAction::create("early", &journal), early);
    run(ProbeAction::create("spawner", &journal, 1,
                            [&] {
                                // The loop has already passed the record of this node, so "early2"
                                // waits for the next frame. "fresh" gets a new record behind the
                                // current one and "same" joins the current one, so both are still
                                // reached in this frame.
                                run(ProbeAction::create("early2", &journal), early);
                                run(ProbeAction::create("fresh", &journal), fresh);
                                run(ProbeAction::create("same", &journal), host);
                            }),
        host);
    WKPoolManager::sharedPoolManager()->pop();

    manager->update(0.1f);
    // The spawner finishes in the same pass, and its removal moves "same" into its slot without
    // "same" being missed.
    EXPECT_EQ(journal, (Journal{"early step", "early isDone", "spawner step", "spawner isDone", "spawner stop",
                                "spawner freed", "same step", "same isDone", "fresh step", "fresh isDone"}));
    journal.clear();
    manager->update(0.1f);
    EXPECT_EQ(journal, (Journal{"early step", "early isDone", "early2 step", "early2 isDone", "same step", "same isDone",
                                "fresh step", "fresh isDone"}));
}

TEST_F(ActionManagerTest, PausedTargetIsNotSteppedUntilResumed) {
    WKNode* n = node();
    // The first action added creates the record, and the record takes its paused state from this
    // call.
    manager->addAction(ProbeAction::create("a", &journal), n, true);
    manager->update(0.1f);
    EXPECT_TRUE(journal.empty());
    // An existing record keeps its paused state.
    manager->addAction(ProbeAction::create("b", &journal), n, false);
    manager->update(0.1f);
    EXPECT_TRUE(journal.empty());
    manager->resumeTarget(n);
    manager->update(0.1f);
    EXPECT_EQ(journal, (Journal{"a step", "a isDone", "b step", "b isDone"}));
    manager->pauseTarget(n);
    journal.clear();
    manager->update(0.1f);
    EXPECT_TRUE(journal.empty());
}

TEST_F(ActionManagerTest, RunActionOnANodeThatIsNotRunningWaitsForIt) {
    WKNode* n = node();
    n->runAction(WKMoveBy::create(1.0f, WKPoint(10, 0)));
    manager->update(0.5f);
    manager->update(0.5f);
    EXPECT_FLOAT_EQ(n->getPosition().x, 0.0f);
    // The two paused frames count for nothing: the next update is the move's first step and drops
    // its delta, so only the one after it moves the node, by half of 10.
    n->resumeSchedulerAndActions();
    manager->update(0.5f);
    manager->update(0.5f);
    EXPECT_FLOAT_EQ(n->getPosition().x, 5.0f);
}

TEST_F(ActionManagerTest, StoppedActionIsStillFoundByItsOriginalTarget) {
    WKNode* n = node();
    ProbeAction* a = ProbeAction::create("a", &journal);
    run(a, n);
    a->stop();
    EXPECT_EQ(a->getTarget(), nullptr);
    EXPECT_EQ(a->getOriginalTarget(), n);
    // The target is already null, so the record must be looked up by the original target. This was
    // its last action, and the record goes with it.
    manager->removeAction(a);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(n), 0u);
    // Its record is gone: removing it again, or NULLs, changes nothing.
    manager->removeAction(a);
    manager->removeAction(nullptr);
    manager->removeAllActionsFromTarget(nullptr);
    manager->pauseTarget(nullptr);
    manager->resumeTarget(nullptr);
    manager->removeAction(ProbeAction::create("unstarted", &journal));
}

TEST_F(ActionManagerTest, RunningActionsAndNullsAreRefused) {
    WKNode* n = node();
    WKNode* other = node();
    ProbeAction* a = ProbeAction::create("a", &journal);
    run(a, n);
    // Lets the four refused calls below be counted instead of ending the process; it is switched
    // back on as soon as they are checked.
    wkSetAssertAborts(false);
    // The counter may already hold earlier failures, so the difference is compared.
    const unsigned int failures = wkAssertFailureCount();
    LogCapture log;
    run(a, n);
    run(a, other);
    run(nullptr, n);
    run(ProbeAction::create("b", &journal), nullptr);
    EXPECT_EQ(wkAssertFailureCount() - failures, 4u);
    wkSetAssertAborts(true);
    // Each line names the node the action runs on; the second says how to
    // run it on another.
    const std::string on = "the action is already running, on " + WKNode::describedNode(n);
    // Both refusals of "a" contain this text, and the second continues with the advice, so the
    // shorter text matches twice and the longer one once.
    EXPECT_EQ(log.count(on), 2u);
    EXPECT_EQ(log.count(on + "; to run it on another node too, give that one a copy"), 1u);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(n), 1u);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(other), 0u);
    EXPECT_EQ(a->getTarget(), n);
    manager->update(0.1f);
    EXPECT_EQ(journal, (Journal{"a step", "a isDone"}));
}

TEST_F(ActionManagerTest, FinishedActionLeavesItsRecordEvenIfStartedElsewhereMeanwhile) {
    WKNode* n = node();
    WKNode* elsewhere = node();
    ProbeAction* a = ProbeAction::create("a", &journal, 1);
    run(a, n);
    // A lookup by original target would now search the wrong node and leave the finished action in
    // the record of the first. The second update would then step it again.
    a->startWithTarget(elsewhere);  // a caller's misuse: the original target moves
    WKPoolManager::sharedPoolManager()->pop();
    manager->update(0.1f);
    manager->update(0.1f);
    EXPECT_EQ(journal, (Journal{"a step", "a isDone", "a stop", "a freed"}));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(n), 0u);
}

TEST_F(ActionManagerTest, DestroyingTheManagerReleasesActionsAndNodes) {
    bool freed = false;
    WKActionManager* own = new WKActionManager();
    WatchedNode* n = new WatchedNode(&freed);
    n->setActionManager(own);
    own->addAction(ProbeAction::create("a", &journal), n, false);
    WKPoolManager::sharedPoolManager()->pop();
    n->release();
    // The record holds the node and the node holds the manager, so giving up both of the test's
    // references frees neither.
    own->release();  // the node still holds the manager
    EXPECT_FALSE(freed);
    // Breaks the ring: emptying the record drops the last reference to the node.
    n->stopAllActions();
    EXPECT_TRUE(freed);
    EXPECT_EQ(journal, (Journal{"a freed"}));

    freed = false;
    own = new WKActionManager();
    WatchedNode* m = new WatchedNode(&freed);
    // This node was never given the manager, so there is no ring, and releasing the manager is
    // enough to free both the action and the node.
    own->addAction(ProbeAction::create("b", &journal), m, false);
    WKPoolManager::sharedPoolManager()->pop();
    m->release();
    own->release();
    EXPECT_TRUE(freed);
}

}  // namespace
