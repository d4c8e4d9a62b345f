/*
 * Checks the order in which HostEventQueue delivers, when it lets text through, and what happens
 * to events pushed during a pump. The tests push events and pump them into a recording listener,
 * which may itself act on the queue in the middle of a delivery.
 */
#include <gtest/gtest.h>

#include "engine/platform/host/events/HostEvents.h"

using namespace wick;

namespace {

// Pushes a follow-up event and opens text input from inside a delivery, as
// an engine reacting to a tap would.
class ReactingListener : public HostEventRecorder {
public:
    explicit ReactingListener(HostEventQueue* q) : queue(q) {}
    void handle(const HostEvent& event) override {
        // Recorded before reacting, so the list shows the order of delivery.
        HostEventRecorder::handle(event);
        if (event.type == HostEvent::kTouches && event.phase == kHostTouchEnded) {
            queue->setTextInputActive(true);
            queue->push(HostEvent::simple(HostEvent::kQuitRequested));
        }
    }
    HostEventQueue* queue;
};

}  // namespace

// Text input starts closed and the gate is judged at delivery: "kept" is pushed while it is still
// closed, but the touch end delivered before it opens the gate. So five of the six events arrive.
TEST(ShellHostEvents, QueueDeliversInOrderAndGatesText) {
    HostEventQueue q;
    q.push(HostEvent::insertText("dropped"));
    q.push(HostEvent::touchSet(kHostTouchBegan, {{0, 1.0f, 2.0f}, {1, 3.0f, 4.0f}}));
    q.push(HostEvent::touch(kHostTouchEnded, 0, 5.0f, 6.0f));
    q.push(HostEvent::insertText("kept"));
    q.push(HostEvent::simple(HostEvent::kDeleteBackward));
    q.push(HostEvent::resized(640, 480));
    ReactingListener l(&q);
    q.pumpEvents(&l);

    ASSERT_EQ(l.events.size(), 5u);
    EXPECT_EQ(l.events[0].type, HostEvent::kTouches);
    ASSERT_EQ(l.events[0].touches.size(), 2u);
    EXPECT_EQ(l.events[0].touches[1].id, 1);
    EXPECT_FLOAT_EQ(l.events[0].touches[1].y, 4.0f);
    EXPECT_EQ(l.events[1].phase, kHostTouchEnded);
    EXPECT_EQ(l.events[2].text, "kept");
    EXPECT_EQ(l.events[3].type, HostEvent::kDeleteBackward);
    EXPECT_EQ(l.events[4].width, 640);
    // What the listener pushed waits for the next pump.
    EXPECT_EQ(q.pendingCount(), 1u);
    q.pumpEvents(&l);
    ASSERT_EQ(l.events.size(), 6u);
    EXPECT_EQ(l.events[5].type, HostEvent::kQuitRequested);
}

// Events pumped without a listener are not saved for a later one.
TEST(ShellHostEvents, PumpWithoutListenerDropsEverything) {
    HostEventQueue q;
    q.push(HostEvent::touch(kHostTouchBegan, 0, 0, 0));
    q.pumpEvents(nullptr);
    EXPECT_EQ(q.pendingCount(), 0u);
}
