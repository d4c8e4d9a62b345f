#pragma once

#include "engine/platform/host/queues/HostOperationQueue.h"

namespace wick {

// Background operation that creates the shared audio manager on its queue's
// thread.
class WAAsynchInitialiser : public HostOperation {
public:
    void main() override;
};

}  // namespace wick
