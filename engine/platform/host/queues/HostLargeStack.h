#pragma once

#include <cstddef>
#include <functional>

namespace wick {

// Runs a call on the calling thread, but on a stack of its own of `bytes`:
// for work whose recursion depth follows its input, such as a GL driver
// compiling a shader (a long chain of terms is a tree as deep as the chain).
// The thread stays the same, so whatever is current on it (a GL context)
// stays current. The stack is mapped for the call and let go after it; only
// the pages the call touches take memory. Past its end lies an unmapped
// guard page, so a bound on the input is still needed to bound the depth.
//
// False, with the call not made, when the stack cannot be mapped. The call
// must not throw.
class HostLargeStack {
public:
    static const size_t kDefaultBytes = 256u * 1024u * 1024u;

    static bool run(const std::function<void()>& call, size_t bytes = kDefaultBytes);
};

}  // namespace wick
