/*
 * Turns layer sizes given as floats into bounded whole cell counts, and counts the non-empty cells
 * of a grid.
 */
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
    // Widened before multiplying: two sides at the limit of 1,048,576 give 2^40 cells, more than
    // 32 bits hold.
    return static_cast<uint64_t>(wkTMXCellCount(width)) * wkTMXCellCount(height);
}

uint32_t wkTMXTilesNamed(const uint32_t* tiles, uint64_t cells, uint32_t most) {
    uint32_t count = 0;
    for (uint64_t i = 0; tiles && i < cells && count < most; ++i) {
        count += (tiles[i] & kWKTMXTileNumberMask) != 0 ? 1u : 0u;
    }
    return count;
}

}  // namespace wick
