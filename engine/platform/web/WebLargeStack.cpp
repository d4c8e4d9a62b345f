#include "engine/platform/host/queues/HostLargeStack.h"

namespace wick {

// A page's program cannot switch stacks (the browser's wasm has no
// contexts), and needs no deep one: WebGL compiles shaders in the browser,
// not on this thread's stack. The caller makes the call on its own stack.
bool HostLargeStack::run(const std::function<void()>& call, size_t bytes) {
    (void)call;
    (void)bytes;
    return false;
}

}  // namespace wick
