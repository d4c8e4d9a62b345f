#pragma once

#include "engine/platform/host/events/HostEvents.h"

namespace wick {

// A listener that passes every event on, unchanged, to the listener its
// forwardTarget() names at that moment (none: the event is dropped). A relay
// between a host and the view derives from it, overrides handle() to add its
// work for the kinds it cares about, and calls the base to pass the event
// on; every other kind, one added later included, reaches the view as it is.
class HostEventForwarder : public HostEventListener {
public:
    void handle(const HostEvent& event) override;

protected:
    // Asked at every event, so the target may come and go between events.
    virtual HostEventListener* forwardTarget() const = 0;
};

}  // namespace wick
