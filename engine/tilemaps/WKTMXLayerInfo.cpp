/*
 * Holds one layer's data between reading the map and building its tile layer, and minds who frees
 * the GID grid.
 */
#include "engine/tilemaps/WKTMXLayerInfo.h"

#include "engine/base/WKDictionary.h"

namespace wick {

WKTMXLayerInfo::WKTMXLayerInfo()
    : m_pProperties(new WKDictionary()),
      m_pTiles(nullptr),
      m_bVisible(true),
      m_cOpacity(255),
      m_bOwnTiles(true),
      m_bLeftOut(false) {}

WKTMXLayerInfo::~WKTMXLayerInfo() {
    WK_SAFE_RELEASE(m_pProperties);
    if (m_bOwnTiles) {
        delete[] m_pTiles;
    }
    m_pTiles = nullptr;
}

WKDictionary* WKTMXLayerInfo::getProperties() { return m_pProperties; }

void WKTMXLayerInfo::setProperties(WKDictionary* properties) {
    if (!properties) {
        return;
    }
    // Retained first, so setting the dictionary already held does not destroy it.
    properties->retain();
    WK_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

void WKTMXLayerInfo::adoptTiles(uint32_t* tiles) {
    // Adopting the grid already held must not free it.
    if (m_bOwnTiles && m_pTiles != tiles) {
        delete[] m_pTiles;
    }
    m_pTiles = tiles;
    m_bOwnTiles = true;
}

}  // namespace wick
