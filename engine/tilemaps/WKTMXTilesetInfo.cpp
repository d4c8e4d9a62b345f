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

namespace {

// Whole tiles along one side of the image: (image - 2 margin + spacing) /
// (tile + spacing), or 0 when the sizes make no sense.
uint64_t tilesAlong(float image, float tile, uint32_t margin, uint32_t spacing) {
    const float count = (image - 2.0f * static_cast<float>(margin) + static_cast<float>(spacing)) /
                        (tile + static_cast<float>(spacing));
    if (!(tile > 0.0f) || !std::isfinite(count) || count < 1.0f || count >= 2147483647.0f) {
        return 0;
    }
    return static_cast<uint64_t>(count);
}

}  // namespace

uint64_t WKTMXTilesetInfo::tileCount() const {
    return tilesAlong(m_tImageSize.width, m_tTileSize.width, m_uMargin, m_uSpacing) *
           tilesAlong(m_tImageSize.height, m_tTileSize.height, m_uMargin, m_uSpacing);
}

bool WKTMXTilesetInfo::containsGID(uint32_t gid) const {
    const uint32_t number = gid & kWKTMXTileNumberMask;
    return number >= m_uFirstGid && number - m_uFirstGid < tileCount();
}

}  // namespace wick
