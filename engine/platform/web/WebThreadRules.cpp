#include "engine/platform/host/queues/HostThreadRules.h"

namespace wick {

// The browser's OpenAL is JavaScript over the page's audio context, which
// only the page's main thread has.
bool HostThreadRules::soundOnMainThread() { return true; }

// The browser's file system lives on the page's main thread.
bool HostThreadRules::filesOnMainThread() { return true; }

}  // namespace wick
