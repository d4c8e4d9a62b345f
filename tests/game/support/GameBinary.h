#pragma once

#include <string>

#ifdef TUMBLEWICK_RESOURCE_DIR

// The built game, which lies beside its resource folder.
inline std::string gameBinary() {
    return std::string(TUMBLEWICK_RESOURCE_DIR) + "/../tumblewick";
}

#endif
