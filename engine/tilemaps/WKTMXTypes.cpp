#include "engine/tilemaps/WKTMXTypes.h"

namespace wick {

uint32_t wkTMXCellCount(float dimension) {
    if (!(dimension >= 1.0f)) {
        // Also NaN.
        return 0;
    }
    if (dimension >= static_cast<float>(kWKTMXMaxLayerSide)) {
        return kWKTMXMaxLayerSide;
    }
    return static_cast<uint32_t>(dimension);
}

uint64_t wkTMXCellTotal(float width, float height) {
    return static_cast<uint64_t>(wkTMXCellCount(width)) * wkTMXCellCount(height);
}

}  // namespace wick
