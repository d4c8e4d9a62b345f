#include <gtest/gtest.h>

#include "engine/platform/host/events/HostEventForwarder.h"

using namespace wick;

namespace {

// A relay as the frame driver's and the game's are: it adds work to one
// handler and names its target; everything else is the forwarder's.
class CountingRelay : public HostEventForwarder {
public:
    HostEventListener* target = nullptr;
    int quits = 0;
    void handle(const HostEvent& event) override {
        if (event.type == HostEvent::kQuitRequested) {
            ++quits;
        }
        HostEventForwarder::handle(event);
    }

protected:
    HostEventListener* forwardTarget() const override { return target; }
};

HostEvent eventOfKind(int kind) {
    HostEvent e;
    e.type = static_cast<HostEvent::Type>(kind);
    e.touches = {{2, 10.0f, 20.0f}};
    e.text = "t";
    e.width = 7;
    e.height = 9;
    e.code = 41;
    e.repeat = true;
    e.pad = 1;
    e.value = 0.5f;
    e.x = 3.5f;
    e.y = -1.25f;
    e.dx = 0.75f;
    e.dy = -2.0f;
    return e;
}

}  // namespace

// Every kind of host event, the ones added later included, passes a relay
// that overrides none of its handlers, once and unchanged.
TEST(HostEventForwarder, EveryKindOfEventReachesTheTargetThroughTwoRelays) {
    for (int kind = 0; kind < HostEvent::kTypeCount; ++kind) {
        SCOPED_TRACE(kind);
        HostEventRecorder view;
        CountingRelay inner;
        inner.target = &view;
        CountingRelay outer;
        outer.target = &inner;
        outer.handle(eventOfKind(kind));

        ASSERT_EQ(view.events.size(), 1u);
        const HostEvent& got = view.events[0];
        EXPECT_EQ(got.type, kind);
        // The same event delivered straight is what arrived through the relays.
        HostEventRecorder straight;
        straight.handle(eventOfKind(kind));
        ASSERT_EQ(straight.events.size(), 1u);
        const HostEvent& want = straight.events[0];
        EXPECT_EQ(got.touches.size(), want.touches.size());
        EXPECT_EQ(got.text, want.text);
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.height, want.height);
        EXPECT_EQ(got.code, want.code);
        EXPECT_EQ(got.repeat, want.repeat);
        EXPECT_EQ(got.pad, want.pad);
        EXPECT_EQ(got.value, want.value);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.dx, want.dx);
        EXPECT_EQ(got.dy, want.dy);
        EXPECT_EQ(outer.quits + inner.quits, kind == HostEvent::kQuitRequested ? 2 : 0);
    }
}

TEST(HostEventForwarder, WithoutATargetTheEventIsDropped) {
    CountingRelay relay;
    relay.handle(HostEvent::keyDown(4));
    relay.handle(HostEvent::simple(HostEvent::kQuitRequested));
    EXPECT_EQ(relay.quits, 1);
}
