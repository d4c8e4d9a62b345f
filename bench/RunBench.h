#pragma once

// What the benchmarks that play a run of the game share: where the game's
// art is.

#include <cstdlib>
#include <string>

namespace runbench {

// The resource folder: WICK_RESOURCE_ROOT, else the generated one.
inline std::string resourceRoot() {
    const char* root = std::getenv("WICK_RESOURCE_ROOT");
    if (root && *root) {
        return root;
    }
#ifdef TUMBLEWICK_RESOURCE_DIR
    return TUMBLEWICK_RESOURCE_DIR;
#else
    return "";
#endif
}

}  // namespace runbench
