#include "engine/platform/host/time/HostFramePacing.h"

namespace wick {

// The desktop's frame loop paces itself.
bool HostFramePacing::pacedByHost() { return false; }

void HostFramePacing::waitForFrame() {}

}  // namespace wick
