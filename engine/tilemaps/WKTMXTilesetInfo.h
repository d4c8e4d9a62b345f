#pragma once

#include <cstdint>
#include <string>

#include "engine/base/WKGeometry.h"
#include "engine/base/WKObject.h"

namespace wick {

// One tileset of a TMX map: an image cut into equal tiles, laid out in rows
// from the top left with `margin` pixels around them and `spacing` pixels
// between them. Its tiles have the GIDs firstGid, firstGid + 1, ... in row
// order. A plain record filled by the map reader; the image size is not in
// the file and is set by the tile layer from the loaded texture.
class WKTMXTilesetInfo : public WKObject {
public:
    WKTMXTilesetInfo();
    ~WKTMXTilesetInfo() override;

    // The pixel rectangle of the tile in the image (rows counted from the
    // top). The flag bits of the GID are ignored. A GID below the first one
    // wraps round to a rectangle far outside the image; an image too narrow
    // for one tile puts every tile in the first row.
    WKRect rectForGID(uint32_t gid);
    // How many whole tiles the image holds with this tile size, margin and
    // spacing; 0 until the image size is known, or when not one tile fits.
    uint64_t tileCount() const;
    // Whether the GID's tile number (flag bits removed) is one of the
    // image's tiles; a cell whose number is not would be cut from outside
    // the image.
    bool containsGID(uint32_t gid) const;

    std::string m_sName;
    uint32_t m_uFirstGid;
    WKSize m_tTileSize;
    uint32_t m_uSpacing;
    uint32_t m_uMargin;
    // Full path of the image, or empty when none was named (or the name was
    // refused).
    std::string m_sSourceImage;
    WKSize m_tImageSize;
};

}  // namespace wick
