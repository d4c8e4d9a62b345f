/*
 * Runs the manager's creation as a queued operation, traced as load work; if another thread has
 * already created the manager, the call merely returns it.
 */
#include "audio/WAAsynchInitialiser.h"

#include "audio/WAAudioManager.h"
#include "engine/director/WKFrameStats.h"
#include "engine/platform/host/queues/HostThreadRules.h"

namespace wick {

void WAAsynchInitialiser::main() {
    const int row = HostThreadRules::soundOnMainThread() ? WKFrameStats::kWorkMain : WKFrameStats::kWorkLoader;
    const WKFrameStats::WorkScope traced("sound start", "load", row);
    WAAudioManager::sharedManager();
}

}  // namespace wick
