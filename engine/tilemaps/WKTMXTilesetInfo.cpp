#include "engine/tilemaps/WKTMXTilesetInfo.h"

#include <cmath>

#include "engine/tilemaps/WKTMXTypes.h"

namespace wick {

WKTMXTilesetInfo::WKTMXTilesetInfo() : m_uFirstGid(0), m_uSpacing(0), m_uMargin(0) {}

WKTMXTilesetInfo::~WKTMXTilesetInfo() {}

WKRect WKTMXTilesetInfo::rectForGID(uint32_t gid) {
    const uint32_t n = (gid & kWKTMXTileNumberMask) - m_uFirstGid;

    // A zero-width tile, or sizes from a hostile file, would make the count
    // infinite or out of the integer range.
    const float perRow = (m_tImageSize.width - 2.0f * static_cast<float>(m_uMargin) + static_cast<float>(m_uSpacing)) /
                         (m_tTileSize.width + static_cast<float>(m_uSpacing));
    int tilesPerRow = 0;
    if (std::isfinite(perRow) && perRow >= 1.0f && perRow < 2147483647.0f) {
        tilesPerRow = static_cast<int>(perRow);
    }

    uint32_t column = n;
    uint32_t row = 0;
    if (tilesPerRow > 0) {
        column = n % static_cast<uint32_t>(tilesPerRow);
        row = n / static_cast<uint32_t>(tilesPerRow);
    }

    WKRect rect;
    rect.size = m_tTileSize;
    rect.origin.x = static_cast<float>(m_uMargin) + static_cast<float>(column) * (m_tTileSize.width + static_cast<float>(m_uSpacing));
    rect.origin.y = static_cast<float>(m_uMargin) + static_cast<float>(row) * (m_tTileSize.height + static_cast<float>(m_uSpacing));
    return rect;
}

}  // namespace wick
