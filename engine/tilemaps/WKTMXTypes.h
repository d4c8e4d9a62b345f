#pragma once

#include <cstdint>

namespace wick {

// Values shared by the TMX reader and the tile-map nodes.

// A global tile identifier (GID) numbers a tile across every tileset of a
// map in its low 29 bits (0: an empty cell); the top three bits flip it.
enum WKTMXTileFlags : uint32_t {
    kWKTMXTileHorizontalFlag = 0x80000000u,
    kWKTMXTileVerticalFlag = 0x40000000u,
    kWKTMXTileDiagonalFlag = 0x20000000u,
    kWKTMXTileFlagBits = 0xE0000000u,
    // The tile number: GID & kWKTMXTileNumberMask.
    kWKTMXTileNumberMask = 0x1FFFFFFFu,
};

enum WKTMXOrientation : uint32_t {
    WKTMXOrientationOrtho = 0,
    WKTMXOrientationHex = 1,
    WKTMXOrientationIso = 2,
};

// The element that a "property" element belongs to.
enum WKTMXParentElement : uint32_t {
    WKTMXPropertyNone = 0,
    WKTMXPropertyMap = 1,
    WKTMXPropertyLayer = 2,
    WKTMXPropertyObjectGroup = 3,
    WKTMXPropertyObject = 4,
    WKTMXPropertyTile = 5,
};

// How the current layer's "data" element is encoded (flags).
enum WKTMXLayerAttrib : uint32_t {
    WKTMXLayerAttribNone = 1u << 0,
    WKTMXLayerAttribBase64 = 1u << 1,
    WKTMXLayerAttribGzip = 1u << 2,
    WKTMXLayerAttribZlib = 1u << 3,
    // Comma-separated decimal GIDs; "tile" elements when no encoding is named.
    WKTMXLayerAttribCSV = 1u << 4,
    WKTMXLayerAttribXML = 1u << 5,
};

// A layer's extent in whole cells: a size read from a file may be fractional,
// negative, not a number or absurdly large. Negative and non-finite
// dimensions count as 0 cells, fractions are dropped, and anything past
// kWKTMXMaxLayerSide is clamped, so that cell loops and cell indices stay
// within integers.
const uint32_t kWKTMXMaxLayerSide = 1u << 20;
uint32_t wkTMXCellCount(float dimension);
// Width x height cells, 0 when either is 0.
uint64_t wkTMXCellTotal(float width, float height);
// The cells of a grid (null: none) that name a tile, counted up to `most`.
uint32_t wkTMXTilesNamed(const uint32_t* tiles, uint64_t cells, uint32_t most);

}  // namespace wick
