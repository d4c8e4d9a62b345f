#include "engine/platform/host/queues/HostThreadRules.h"

namespace wick {

// The page's sound is mixed on its main thread between frames, and handed
// to its audio context, which only the main thread has.
bool HostThreadRules::soundOnMainThread() { return true; }

// The browser's file system lives on the page's main thread.
bool HostThreadRules::filesOnMainThread() { return true; }

}  // namespace wick
