#include "engine/platform/host/queues/HostThreadRules.h"

namespace wick {

// OpenAL Soft takes calls from any thread.
bool HostThreadRules::soundOnMainThread() { return false; }

// Files are written from any thread.
bool HostThreadRules::filesOnMainThread() { return false; }

}  // namespace wick
