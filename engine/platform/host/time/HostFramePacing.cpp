#include "engine/platform/host/time/HostFramePacing.h"

#include <utility>

namespace wick {

// The desktop's frame loop paces itself.
bool HostFramePacing::pacedByHost() { return false; }

void HostFramePacing::runFrames(Step step, std::function<void()> done) {
    while (step()) {
    }
    done();
}

void HostFramePacing::programDone(int status) { (void)status; }

}  // namespace wick
