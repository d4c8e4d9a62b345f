#pragma once

#include <cstdint>
#include <string>

#include "engine/base/WKGeometry.h"
#include "engine/base/WKObject.h"

namespace wick {

class WKDictionary;

// One layer of a TMX map as read from the file: its name, size in cells,
// visibility, opacity, offset in cells, properties, and the decoded grid of
// GIDs (width x height entries, row by row from the top row, each row from
// the left), or no grid when the layer's data could not be decoded.
//
// While m_bOwnTiles is true the record frees the grid (allocated with new[])
// when it is destroyed; a tile layer that takes the grid over clears it.
class WKTMXLayerInfo : public WKObject {
public:
    WKTMXLayerInfo();
    ~WKTMXLayerInfo() override;

    // The layer's WKString properties by name; never null.
    virtual WKDictionary* getProperties();
    // Retains the new dictionary and releases the old one; null is ignored.
    virtual void setProperties(WKDictionary* properties);

    // Replaces the grid (new[] array, taken over and freed with the record)
    // and frees the old one when the record owned it.
    void adoptTiles(uint32_t* tiles);

    WKDictionary* m_pProperties;
    std::string m_sName;
    WKSize m_tLayerSize;
    uint32_t* m_pTiles;
    bool m_bVisible;
    uint8_t m_cOpacity;
    bool m_bOwnTiles;
    WKPoint m_tOffset;
    // Past the map's tile budget (kWKTMXMaxMapTiles): not decoded, no grid,
    // not laid out by a map.
    bool m_bLeftOut;
};

}  // namespace wick
