#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/platform/host/queues/HostOperationQueue.h"

namespace wick {

class WKArray;
class WASoundEngine;

// Background operation that fills a list of buffers in order, advancing the
// engine's load progress by an equal step per request (failed ones too),
// then sets it to 1 and posts kWAN_AsynchLoadComplete from its thread.
//
// The requests are copied when the loader is made, on the caller's thread:
// reference counts are not shared across threads. The engine is not
// retained for the same reason; instead the engine waits for its loads
// before it is destroyed, which keeps it alive for as long as the loader
// runs.
class WAAsynchBufferLoader : public HostOperation {
public:
    WAAsynchBufferLoader();
    // loadRequests: a list of WABufferLoadRequest (other elements are skipped).
    bool init(WKArray* loadRequests, WASoundEngine* theSoundEngine);
    void main() override;

    size_t requestCount() const { return _loadRequests.size(); }

private:
    std::vector<std::pair<int, std::string>> _loadRequests;
    WASoundEngine* _soundEngine;
};

}  // namespace wick
