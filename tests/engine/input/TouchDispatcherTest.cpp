/*
 * Checks which delegates a touch dispatcher calls, in what order, and what happens when
 * registrations change in the middle of a delivery. The fixture owns one dispatcher, three touches
 * with ids 0 to 2 and the probes a test asks for. A test registers probes and sends sets of
 * touches, and every callback appends a line to a log that the probes share with the fixture.
 * Taking the log empties it, so a comparison covers just the events sent since the last one.
 * One-shot hooks let a probe add or remove delegates while the dispatcher is still delivering.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/WKPoolManager.h"
#include "engine/base/WKSet.h"
#include "engine/input/WKStandardTouchHandler.h"
#include "engine/input/WKTargetedTouchHandler.h"
#include "engine/input/WKTouch.h"
#include "engine/input/WKTouchDelegate.h"
#include "engine/input/WKTouchDispatcher.h"

using namespace wick;

namespace {

// A delegate that logs "<name>:<callback>:<touch ids>" and claims began
// touches when told to. A hook may run inside any callback.
class Probe : public WKObject, public WKTouchDelegate {
public:
    Probe(const char* name, std::vector<std::string>* log, bool claims = true)
        : name(name), log(log), claims(claims) {}

    bool touchBegan(WKTouch* t, WKEvent*) override {
        record("began", t);
        // The hook has already run inside record, so a change it makes to the claim settings
        // counts for this same touch. A negative claimOnly puts no limit on the id; with claimOnly
        // 0, touch 0 can be claimed and touch 1 is declined.
        return claims && (claimOnly < 0 || claimOnly == t->getID());
    }
    void touchMoved(WKTouch* t, WKEvent*) override { record("moved", t); }
    void touchEnded(WKTouch* t, WKEvent*) override { record("ended", t); }
    void touchCancelled(WKTouch* t, WKEvent*) override { record("cancelled", t); }
    void touchesBegan(WKSet* s, WKEvent*) override { record("Began", s); }
    void touchesMoved(WKSet* s, WKEvent*) override { record("Moved", s); }
    void touchesEnded(WKSet* s, WKEvent*) override { record("Ended", s); }
    void touchesCancelled(WKSet* s, WKEvent*) override { record("Cancelled", s); }

    std::string name;
    std::vector<std::string>* log;
    bool claims;
    int claimOnly = -1;  // claim only the touch with this id
    std::function<void()> hook;

private:
    void record(const char* what, WKTouch* t) {
        log->push_back(name + ":" + what + ":" + std::to_string(t->getID()));
        runHook();
    }
    void record(const char* what, WKSet* s) {
        std::vector<int> ids;
        for (WKSetIterator it = s->begin(); it != s->end(); ++it) ids.push_back(static_cast<WKTouch*>(*it)->getID());
        // Sorted so that the log does not depend on the order in which the set yields its touches:
        // 2 and 0 are logged as "02". The ids are joined without a separator, which is clear only
        // while they have one digit.
        std::sort(ids.begin(), ids.end());
        std::string text;
        for (int id : ids) text += std::to_string(id);
        log->push_back(name + ":" + what + ":" + text);
        runHook();
    }
    void runHook() {
        if (hook) {
            // The copy keeps the callable and its captures alive while it runs, since clearing the
            // member destroys the stored one. Clearing before the call also means that a callback
            // reached from inside the hook cannot run it again, and that a new hook set by the
            // hook survives.
            std::function<void()> h = hook;
            hook = nullptr;  // once
            h();
        }
    }
};

class TouchDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        dispatcher = new WKTouchDispatcher();
        dispatcher->init();
        // Slot and id are the same number, so the ids passed to send are the ones that show up in
        // the log.
        for (int i = 0; i < 3; ++i) {
            touches[i] = new WKTouch();
            touches[i]->setTouchInfo(i, 10.0f * i, 10.0f * i);
        }
    }
    void TearDown() override {
        // The fixture gives up its own references first and pops the pool last, so that objects
        // autoreleased along the way are let go too.
        dispatcher->release();
        for (WKTouch* t : touches) t->release();
        for (Probe* p : probes) p->release();
        WKPoolManager::sharedPoolManager()->pop();
    }
    Probe* probe(const char* name, bool claims = true) {
        // The fixture keeps the reference from new until TearDown, so a test may still use a probe
        // after the dispatcher has let go of it.
        probes.push_back(new Probe(name, &log, claims));
        return probes.back();
    }
    // Sends one event of the given kind with the touches of the given slots.
    void send(unsigned int kind, std::vector<int> ids) {
        WKSet* set = new WKSet();
        for (int id : ids) set->addObject(touches[id]);
        switch (kind) {
            case kWKTouchBegan: dispatcher->touchesBegan(set, nullptr); break;
            case kWKTouchMoved: dispatcher->touchesMoved(set, nullptr); break;
            case kWKTouchEnded: dispatcher->touchesEnded(set, nullptr); break;
            default: dispatcher->touchesCancelled(set, nullptr); break;
        }
        set->release();
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        // Swapping moves only the contents out. The member stays at the same address, which the
        // probes hold a pointer to.
        out.swap(log);
        return out;
    }

    WKTouchDispatcher* dispatcher = nullptr;
    WKTouch* touches[3] = {};
    std::vector<Probe*> probes;
    std::vector<std::string> log;
};

typedef std::vector<std::string> Log;

}  // namespace

TEST_F(TouchDispatcherTest, SwallowingTargetedHandlerHidesItsTouchFromLaterOnes) {
    Probe* menu = probe("menu");
    Probe* layer = probe("layer");
    dispatcher->addTargetedDelegate(layer, 0, true);
    // Registered second but with the lower number, the menu is served first: -128 comes before 0.
    dispatcher->addTargetedDelegate(menu, -128, true);

    send(kWKTouchBegan, {0});
    // Moves and ends are not offered around again; they go to the handler that claimed the touch
    // when it began.
    send(kWKTouchMoved, {0});
    send(kWKTouchEnded, {0});
    EXPECT_EQ(take(), (Log{"menu:began:0", "menu:moved:0", "menu:ended:0"}));

    // Declined by the first, the touch is offered to the next.
    menu->claims = false;
    send(kWKTouchBegan, {1});
    send(kWKTouchEnded, {1});
    EXPECT_EQ(take(), (Log{"menu:began:1", "layer:began:1", "layer:ended:1"}));
}

TEST_F(TouchDispatcherTest, StandardHandlersGetWhatWasNotSwallowed) {
    struct Case {
        bool swallows;
        const char* standardSees;
    };
    // The targeted probe claims touch 0 only. When swallowed, that touch is taken out of what the
    // standard probe gets, leaving 1; otherwise the standard probe sees both, logged as 01.
    const Case cases[] = {{true, "s:Began:1"}, {false, "s:Began:01"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swallows ? "swallowing" : "not swallowing");
        dispatcher->removeAllDelegates();
        Probe* t = probe("t");
        Probe* s = probe("s");
        t->claimOnly = 0;
        dispatcher->addTargetedDelegate(t, 0, c.swallows);
        dispatcher->addStandardDelegate(s, 0);
        send(kWKTouchBegan, {0, 1});
        Log got = take();
        // Two single-touch calls to t and one set call to s. The count must hold before the sort
        // below reaches two entries in.
        ASSERT_EQ(got.size(), 3u);
        // Targeted handlers see the touches one by one, in the set's order.
        std::sort(got.begin(), got.begin() + 2);
        EXPECT_EQ(got, (Log{"t:began:0", "t:began:1", c.standardSees}));
        send(kWKTouchEnded, {0, 1});
        got = take();
        EXPECT_EQ(got.front(), "t:ended:0");
        EXPECT_EQ(got.back(), c.swallows ? "s:Ended:1" : "s:Ended:01");
    }
}

TEST_F(TouchDispatcherTest, OnlyStandardHandlersGetTheEventsOwnSet) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    dispatcher->addStandardDelegate(a, 0);
    // Priorities work the same way for standard handlers, so b at -1 comes before a at 0. Both get
    // the whole set, as neither takes touches from the other.
    dispatcher->addStandardDelegate(b, -1);
    send(kWKTouchBegan, {0, 2});
    send(kWKTouchCancelled, {0, 2});
    EXPECT_EQ(take(), (Log{"b:Began:02", "a:Began:02", "b:Cancelled:02", "a:Cancelled:02"}));
}

TEST_F(TouchDispatcherTest, UnclaimedMovesReachNoTargetedHandlerAndEmptyEndsReachNobody) {
    Probe* t = probe("t", false);
    Probe* s = probe("s");
    dispatcher->addTargetedDelegate(t, 0, true);
    dispatcher->addStandardDelegate(s, 0);
    // The swallow flag has no effect on a touch the probe declines: s still hears it begin and
    // move, while t hears nothing after the offer.
    send(kWKTouchBegan, {0});
    send(kWKTouchMoved, {0});
    EXPECT_EQ(take(), (Log{"t:began:0", "s:Began:0", "s:Moved:0"}));
    send(kWKTouchEnded, {});
    EXPECT_TRUE(take().empty());
}

TEST_F(TouchDispatcherTest, EqualPrioritiesServeTheLatestFirst) {
    Probe* first = probe("first", false);
    Probe* second = probe("second", false);
    Probe* early = probe("early", false);
    dispatcher->addTargetedDelegate(first, 0, true);
    dispatcher->addTargetedDelegate(second, 0, true);
    dispatcher->addTargetedDelegate(early, -5, true);
    // Registering again keeps the first registration and its priority.
    dispatcher->addTargetedDelegate(first, -10, true);
    send(kWKTouchBegan, {0});
    // Had the repeated call moved first to -10, it would lead the list. Instead early leads with
    // -5, and of the two at 0 the later one, second, goes before first.
    EXPECT_EQ(take(), (Log{"early:began:0", "second:began:0", "first:began:0"}));
    EXPECT_EQ(dispatcher->findHandler(first)->getPriority(), 0);
    EXPECT_EQ(dispatcher->getTargetedHandlerCount(), 3u);
}

TEST_F(TouchDispatcherTest, HandlerAddedDuringDispatchStartsWithTheNextEvent) {
    Probe* a = probe("a", false);
    Probe* late = probe("late");
    dispatcher->addTargetedDelegate(a, 0, true);
    a->hook = [this, late] { dispatcher->addTargetedDelegate(late, -1, true); };
    send(kWKTouchBegan, {0});
    EXPECT_EQ(take(), (Log{"a:began:0"}));
    send(kWKTouchBegan, {1});
    // Now in place at -1, late goes before a, claims touch 1 and swallows it, so a is not offered
    // it.
    EXPECT_EQ(take(), (Log{"late:began:1"}));
}

TEST_F(TouchDispatcherTest, SelfRemovalTakesEffectAfterTheDispatch) {
    Probe* a = probe("a", false);
    Probe* b = probe("b", false);
    dispatcher->addTargetedDelegate(a, 0, true);
    dispatcher->addTargetedDelegate(b, 1, true);
    // Read after the registration, so the count includes the handler's hold on its delegate. The
    // pool is popped before the second reading so that a reference waiting there does not hide the
    // drop by one.
    const unsigned int before = a->retainCount();
    a->hook = [this, a] { dispatcher->removeDelegate(a); };
    send(kWKTouchBegan, {0});
    EXPECT_EQ(take(), (Log{"a:began:0", "b:began:0"}));
    // The handler let go of its delegate.
    WKPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(a->retainCount(), before - 1);
    send(kWKTouchBegan, {1});
    EXPECT_EQ(take(), (Log{"b:began:1"}));
}

TEST_F(TouchDispatcherTest, RemoveThenReaddInOneDispatchKeepsTheFirstRegistration) {
    Probe* a = probe("a", false);
    Probe* b = probe("b", false);
    dispatcher->addTargetedDelegate(a, 5, true);
    dispatcher->addTargetedDelegate(b, 0, true);
    a->hook = [this, a] {
        dispatcher->removeDelegate(a);
        // If this priority were taken, a would be served first at -50. The checks below find it
        // still at 5, behind b at 0.
        dispatcher->addTargetedDelegate(a, -50, true);
    };
    send(kWKTouchBegan, {0});
    // Drops the lines of the first delivery, so that the last comparison sees the second event
    // alone.
    take();
    ASSERT_NE(dispatcher->findHandler(a), nullptr);
    EXPECT_EQ(dispatcher->findHandler(a)->getPriority(), 5);
    send(kWKTouchBegan, {1});
    EXPECT_EQ(take(), (Log{"b:began:1", "a:began:1"}));
}

TEST_F(TouchDispatcherTest, AddThenRemoveInOneDispatchRegistersNothing) {
    Probe* a = probe("a", false);
    Probe* b = probe("b");
    dispatcher->addStandardDelegate(a, 0);
    a->hook = [this, b] {
        dispatcher->addStandardDelegate(b, 0);
        dispatcher->removeDelegate(b);
    };
    send(kWKTouchBegan, {0});
    EXPECT_EQ(dispatcher->findHandler(b), nullptr);
    EXPECT_EQ(dispatcher->getStandardHandlerCount(), 1u);
}

TEST_F(TouchDispatcherTest, RemoveAllDuringDispatchWaitsForItsEnd) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    dispatcher->addStandardDelegate(a, 0);
    dispatcher->addStandardDelegate(b, 1);
    a->hook = [this] { dispatcher->removeAllDelegates(); };
    send(kWKTouchBegan, {0});
    // The probe at 0 asks for the removal before b at 1 has been served, yet b still gets this
    // event.
    EXPECT_EQ(take(), (Log{"a:Began:0", "b:Began:0"}));
    EXPECT_EQ(dispatcher->getStandardHandlerCount(), 0u);
    send(kWKTouchBegan, {1});
    EXPECT_TRUE(take().empty());
}

TEST_F(TouchDispatcherTest, EventsAreDroppedWhileDispatchingIsOff) {
    Probe* a = probe("a");
    dispatcher->addStandardDelegate(a, 0);
    dispatcher->setDispatchEvents(false);
    send(kWKTouchBegan, {0});
    EXPECT_TRUE(take().empty());
    dispatcher->setDispatchEvents(true);
    send(kWKTouchBegan, {0});
    // A single line shows that the earlier event was dropped, not held back and delivered later.
    EXPECT_EQ(take(), (Log{"a:Began:0"}));
}

TEST_F(TouchDispatcherTest, NullAndUnknownDelegatesChangeNothing) {
    Probe* a = probe("a");
    dispatcher->addStandardDelegate(a, 0);
    dispatcher->removeDelegate(nullptr);
    dispatcher->removeDelegate(probe("stranger"));
    dispatcher->addStandardDelegate(nullptr, 0);
    EXPECT_EQ(dispatcher->getStandardHandlerCount(), 1u);
}
