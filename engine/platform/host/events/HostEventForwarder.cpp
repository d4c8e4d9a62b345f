/*
 * Asks forwardTarget() once per event, so the null check and the call see the same target.
 */
#include "engine/platform/host/events/HostEventForwarder.h"

namespace wick {

void HostEventForwarder::handle(const HostEvent& event) {
    if (HostEventListener* target = forwardTarget()) {
        target->handle(event);
    }
}

}  // namespace wick
