// Interval timing (first delta dropped, clamping, zero duration) and the
// composers: sequence, spawn, repeat-forever, their copies and reverses.

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "engine/actions/WKActionInstant.h"
#include "engine/actions/WKActionInterval.h"
#include "engine/actions/WKActionProperty.h"
#include "engine/base/WKArray.h"
#include "engine/base/WKPoolManager.h"
#include "engine/nodes/WKNode.h"
#include "tests/engine/actions/ActionRecorder.h"

using namespace wick;

namespace {

using actiontest::Journal;
using actiontest::Recorder;

class ActionIntervalTest : public ::testing::Test {
protected:
    void SetUp() override { target = new WKNode(); }
    void TearDown() override {
        WKPoolManager::sharedPoolManager()->pop();
        target->release();
    }

    // Steps a started action by hand, as the manager would, until done or `frames`.
    void stepFrames(WKAction* action, float dt, int frames) {
        // Checks isDone() before each step, so a finished action gets no further update that would
        // add entries to the journal. The frame limit ends the loop for an action that is never
        // done.
        for (int i = 0; i < frames && !action->isDone(); ++i) {
            action->step(dt);
        }
    }

    WKNode* target = nullptr;
    // Shared by all recorders of a test, so the order of events across different actions can be
    // compared as one list. Recorders keep a pointer to it; as a member it outlasts TearDown,
    // which releases them.
    Journal journal;
};

TEST_F(ActionIntervalTest, ProgressDropsTheFirstDeltaAndClampsAtOne) {
    struct Case {
        float duration, dt;
        Journal updates;
        int stepsToDone;
    };
    // In the first case the steps reach 0, 0.5, 1, 1.5 and 2 s of 2 s, five in all. In the last,
    // the third step reaches 1.5 s of 1 s and is passed on as 1.
    const Case cases[] = {
        {2.0f, 0.5f, {"r 0", "r 0.25", "r 0.5", "r 0.75", "r 1"}, 5},
        {0.0f, 0.5f, {"r 0", "r 1"}, 2},           // zero duration: FLT_EPSILON
        {1.0f, 0.75f, {"r 0", "r 0.75", "r 1"}, 3},  // never more than 1
    };
    for (const Case& c : cases) {
        journal.clear();
        Recorder* r = Recorder::create(c.duration, "r", &journal);
        EXPECT_EQ(r->getDuration(), c.duration == 0.0f ? FLT_EPSILON : c.duration);
        r->startWithTarget(target);
        // Drops the start entry so that only the updates are compared.
        journal.clear();
        int steps = 0;
        // The cap turns an action that never finishes into a failed check instead of a hang.
        while (!r->isDone() && steps < 100) {
            r->step(c.dt);
            ++steps;
        }
        EXPECT_EQ(journal, c.updates) << "duration " << c.duration;
        EXPECT_EQ(steps, c.stepsToDone) << "duration " << c.duration;
    }
}

TEST_F(ActionIntervalTest, RestartResetsTheTimer) {
    Recorder* r = Recorder::create(1.0f, "r", &journal);
    r->startWithTarget(target);
    stepFrames(r, 0.5f, 2);
    r->startWithTarget(target);
    journal.clear();
    r->step(0.5f);
    // Without the reset this step would go on from 0.5 s and log 1; instead it counts as a first
    // step again and its delta is dropped.
    EXPECT_EQ(journal, (Journal{"r 0"}));
}

TEST_F(ActionIntervalTest, SequenceRunsItsPartsInTurn) {
    // The null ends the argument list.
    WKSequence* s = WKSequence::create(Recorder::create(1.0f, "a", &journal), Recorder::create(1.0f, "b", &journal), nullptr);
    s->startWithTarget(target);
    // The split is the first part's share of the whole: 1 s of 2 s.
    EXPECT_FLOAT_EQ(s->getSplit(), 0.5f);
    stepFrames(s, 0.5f, 10);
    // The third step lands exactly on the split and belongs to the second part, so in one frame
    // the first gets its final 1 and is stopped, and the second is started at 0.
    EXPECT_EQ(journal, (Journal{"a start", "a 0", "a 0.5", "a 1", "a stop", "b start", "b 0", "b 0.5", "b 1"}));
    s->stop();
    // Reaching the end does not stop the last part; that takes the sequence's own stop().
    EXPECT_EQ(journal.back(), "b stop");
}

TEST_F(ActionIntervalTest, SequenceFinishesAFirstPartItSkippedAndPlaysBackwards) {
    // The split is 1 / (1 + 3) = 0.25. Progress 0.5 is therefore (0.5 - 0.25) / 0.75 = 0.333333 of
    // the second part, and 0.125 is 0.125 / 0.25 = 0.5 of the first.
    WKSequence* s = WKSequence::createWithTwoActions(Recorder::create(1.0f, "a", &journal), Recorder::create(3.0f, "b", &journal));
    s->startWithTarget(target);
    // Straight past the split: the first part is run through at once.
    s->update(0.5f);
    EXPECT_EQ(journal, (Journal{"a start", "a 1", "a stop", "b start", "b 0.333333"}));
    journal.clear();
    // Back below it (an overshooting ease): the second part is rewound and stopped.
    s->update(0.125f);
    EXPECT_EQ(journal, (Journal{"b 0", "b stop", "a start", "a 0.5"}));
}

TEST_F(ActionIntervalTest, SequencesOfMoreActionsAreNestedPairs) {
    WKSequence* s = WKSequence::create(Recorder::create(1.0f, "a", &journal), Recorder::create(2.0f, "b", &journal),
                                       Recorder::create(1.0f, "c", &journal), nullptr);
    ASSERT_NE(s, nullptr);
    s->startWithTarget(target);
    EXPECT_FLOAT_EQ(s->getDuration(), 4.0f);
    // The outer pair is (a then b) and c, so its split is (1 + 2) / 4 = 0.75.
    EXPECT_FLOAT_EQ(s->getSplit(), 0.75f);
    ASSERT_NE(dynamic_cast<WKSequence*>(s->getActionOne()), nullptr);

    WKArray* array = WKArray::create(Recorder::create(1.0f, "a", &journal), Recorder::create(2.0f, "b", &journal),
                                     Recorder::create(1.0f, "c", &journal), nullptr);
    WKSequence* fromArray = WKSequence::createWithArray(array);
    ASSERT_NE(fromArray, nullptr);
    EXPECT_FLOAT_EQ(fromArray->getDuration(), 4.0f);
}

TEST_F(ActionIntervalTest, LoneActionsArePairedWithANoOpAndBadListsGiveNull) {
    WKSequence* one = WKSequence::create(Recorder::create(1.0f, "a", &journal), nullptr);
    ASSERT_NE(one, nullptr);
    // The filler adds no time: the duration below stays at 1 s.
    EXPECT_NE(dynamic_cast<ExtraAction*>(one->getActionTwo()), nullptr);
    EXPECT_FLOAT_EQ(one->getDuration(), 1.0f);
    WKSpawn* spawn = WKSpawn::createWithArray(WKArray::create(Recorder::create(1.0f, "a", &journal), nullptr));
    ASSERT_NE(spawn, nullptr);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1.0f);

    // Empty and null lists, lists with a wrong type and pairs with a missing half all give null,
    // so callers have to check what these factories return.
    EXPECT_EQ(WKSequence::create(nullptr), nullptr);
    EXPECT_EQ(WKSequence::createWithArray(WKArray::create()), nullptr);
    EXPECT_EQ(WKSequence::createWithArray(nullptr), nullptr);
    EXPECT_EQ(WKSpawn::createWithArray(WKArray::create()), nullptr);
    // Something that is not an action in the list.
    EXPECT_EQ(WKSequence::createWithArray(WKArray::create(WKDelayTime::create(1), WKArray::create(), nullptr)), nullptr);
    EXPECT_EQ(WKSequence::createWithTwoActions(WKDelayTime::create(1), nullptr), nullptr);
    EXPECT_EQ(WKSpawn::createWithTwoActions(nullptr, WKDelayTime::create(1)), nullptr);
    EXPECT_EQ(WKRepeatForever::create(nullptr), nullptr);
}

TEST_F(ActionIntervalTest, SpawnPadsTheShorterActionSoBothEndTogether) {
    WKSpawn* s = WKSpawn::createWithTwoActions(Recorder::create(1.0f, "short", &journal), Recorder::create(3.0f, "long", &journal));
    EXPECT_FLOAT_EQ(s->getDuration(), 3.0f);
    s->startWithTarget(target);
    journal.clear();
    // One third of 3 s is exactly the end of the 1 s action, so it runs through and stops in this
    // update while the long one is a third done.
    s->update(1.0f / 3.0f);
    // The short one sits in a sequence with its padding delay, which starts it.
    EXPECT_EQ(journal, (Journal{"short start", "short 1", "short stop", "long 0.333333"}));
    journal.clear();
    s->update(1.0f);
    // The short action was already stopped and gets nothing more; the padding delay does not write
    // to the journal.
    EXPECT_EQ(journal, (Journal{"long 1"}));
}

TEST_F(ActionIntervalTest, RepeatForeverCarriesTheSurplusIntoTheNextCycle) {
    WKDelayTime* inner = WKDelayTime::create(0.5f);
    WKRepeatForever* r = WKRepeatForever::create(inner);
    // The wrapper does not take over the inner action's 0.5 s.
    EXPECT_EQ(r->getDuration(), 0.0f);
    r->startWithTarget(target);
    // Elapsed time of the inner action after each 0.2-s frame: it restarts on
    // the frame that takes it to 0.6 and goes on at 0.1.
    const float expected[] = {0.0f, 0.2f, 0.4f, 0.1f, 0.3f, 0.0f};
    for (float e : expected) {
        r->step(0.2f);
        EXPECT_NEAR(inner->getElapsed(), e, 1e-6f);
        EXPECT_FALSE(r->isDone());
    }
    // Frames longer than a cycle end one cycle per frame; the rest carries over.
    r->startWithTarget(target);
    // Uses up the first step, whose delta is dropped, so that the next 1.2 s count in full.
    r->step(0.0f);
    r->step(1.2f);
    // One cycle is taken off per frame: 1.2 - 0.5 = 0.7, then 0.7 + 1.2 - 0.5 = 1.4. The inner
    // elapsed time can thus be longer than its duration.
    EXPECT_NEAR(inner->getElapsed(), 0.7f, 1e-6f);
    r->step(1.2f);
    EXPECT_NEAR(inner->getElapsed(), 1.4f, 1e-6f);
}

TEST_F(ActionIntervalTest, CopiesAreDeepUnstartedAndKeepTheTag) {
    Recorder* a = Recorder::create(1.0f, "a", &journal);
    WKSequence* s = WKSequence::create(WKMoveBy::create(1.0f, WKPoint(10, 0)), WKDelayTime::create(2.0f), nullptr);
    s->setTag(7);
    // Started before it is copied, to show that the running state does not carry over: the copy
    // has no target.
    s->startWithTarget(target);
    WKSequence* c = static_cast<WKSequence*>(s->copy());
    EXPECT_EQ(c->getTag(), 7);
    // The single reference belongs to the caller, who must release it.
    EXPECT_EQ(c->retainCount(), 1u);
    EXPECT_EQ(c->getTarget(), nullptr);
    EXPECT_FLOAT_EQ(c->getDuration(), 3.0f);
    EXPECT_NE(c->getActionOne(), s->getActionOne());
    EXPECT_NE(dynamic_cast<WKMoveBy*>(c->getActionOne()), nullptr);
    EXPECT_NE(dynamic_cast<WKDelayTime*>(c->getActionTwo()), nullptr);
    c->release();

    WKRepeatForever* r = WKRepeatForever::create(WKDelayTime::create(0.5f));
    WKRepeatForever* rc = static_cast<WKRepeatForever*>(r->copy());
    EXPECT_NE(rc->getInnerAction(), r->getInnerAction());
    EXPECT_FLOAT_EQ(rc->getInnerAction()->getDuration(), 0.5f);
    // The interval copy sets the duration again: 0 becomes FLT_EPSILON.
    EXPECT_EQ(rc->getDuration(), FLT_EPSILON);
    rc->release();

    WKSpawn* sp = WKSpawn::createWithTwoActions(a, WKDelayTime::create(2.0f));
    WKSpawn* spc = static_cast<WKSpawn*>(sp->copy());
    // The copy keeps the length of the longer part, 2 s against 1 s.
    EXPECT_FLOAT_EQ(spc->getDuration(), 2.0f);
    spc->release();

    ExtraAction* e = static_cast<ExtraAction*>(ExtraAction::create()->copy());
    // The no-op's copy comes back with the default tag.
    EXPECT_EQ(e->getTag(), -1);
    e->release();
}

TEST_F(ActionIntervalTest, ReversesSwapAndReverseTheParts) {
    WKSequence* s = WKSequence::createWithTwoActions(Recorder::create(1.0f, "a", &journal), Recorder::create(2.0f, "b", &journal));
    WKSequence* r = dynamic_cast<WKSequence*>(s->reverse());
    ASSERT_NE(r, nullptr);
    r->startWithTarget(target);
    // Clears whatever starting logged. The part's own start still appears below because a sequence
    // starts a part only when an update first reaches it.
    journal.clear();
    r->update(0.0f);
    EXPECT_EQ(journal, (Journal{"b' start", "b' 0"}));
    // The 2 s part now comes first, so the split is 2 / 3 where the forward sequence has 1 / 3.
    EXPECT_FLOAT_EQ(r->getSplit(), 2.0f / 3.0f);

    // A part without a reverse.
    WKSequence* plain = WKSequence::createWithTwoActions(WKDelayTime::create(1), WKRotateTo::create(1, 90));
    // One part that cannot be reversed makes the whole sequence's reverse null, so the result
    // needs a check before use.
    EXPECT_EQ(plain->reverse(), nullptr);
    EXPECT_NE(dynamic_cast<WKRepeatForever*>(WKRepeatForever::create(WKDelayTime::create(1))->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<ExtraAction*>(ExtraAction::create()->reverse()), nullptr);
}

}  // namespace
