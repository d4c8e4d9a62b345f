#include "engine/tilemaps/WKTMXTiledMap.h"

#include <string>

#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKString.h"
#include "engine/tilemaps/WKTMXLayer.h"
#include "engine/tilemaps/WKTMXLayerInfo.h"
#include "engine/tilemaps/WKTMXMapInfo.h"
#include "engine/tilemaps/WKTMXObjectGroup.h"
#include "engine/tilemaps/WKTMXTilesetInfo.h"
#include "engine/tilemaps/WKTMXTypes.h"

namespace wick {

WKTMXTiledMap::WKTMXTiledMap()
    : m_nMapOrientation(WKTMXOrientationOrtho),
      m_pObjectGroups(nullptr),
      m_pProperties(nullptr),
      m_pTileProperties(nullptr) {}

WKTMXTiledMap::~WKTMXTiledMap() {
    WK_SAFE_RELEASE(m_pProperties);
    WK_SAFE_RELEASE(m_pObjectGroups);
    WK_SAFE_RELEASE(m_pTileProperties);
}

WKTMXTiledMap* WKTMXTiledMap::create(const char* tmxFile) {
    WKTMXTiledMap* map = new WKTMXTiledMap();
    if (map->initWithTMXFile(tmxFile)) {
        map->autorelease();
        return map;
    }
    delete map;
    return nullptr;
}

bool WKTMXTiledMap::initWithTMXFile(const char* tmxFile) {
    if (!tmxFile || !*tmxFile) {
        return false;
    }
    setContentSize(WKSize(0.0f, 0.0f));
    WKTMXMapInfo* mapInfo = WKTMXMapInfo::createWithTMXFile(tmxFile);
    if (!mapInfo) {
        return false;
    }
    buildWithMapInfo(mapInfo);
    return true;
}

void WKTMXTiledMap::buildWithMapInfo(WKTMXMapInfo* mapInfo) {
    if (!mapInfo) {
        return;
    }
    m_tMapSize = mapInfo->getMapSize();
    m_tTileSize = mapInfo->getTileSize();
    m_nMapOrientation = mapInfo->getOrientation();
    setObjectGroups(mapInfo->getObjectGroups());
    setProperties(mapInfo->getProperties());
    WK_SAFE_RETAIN(mapInfo->getTileProperties());
    WK_SAFE_RELEASE(m_pTileProperties);
    m_pTileProperties = mapInfo->getTileProperties();

    WKArray* layers = mapInfo->getLayers();
    int index = 0;
    for (unsigned int i = 0; layers && i < layers->count(); ++i) {
        WKTMXLayerInfo* layerInfo = dynamic_cast<WKTMXLayerInfo*>(layers->objectAtIndex(i));
        if (!layerInfo || !layerInfo->m_bVisible) {
            continue;
        }
        WKTMXLayer* layer = parseLayer(layerInfo, mapInfo);
        if (!layer) {
            continue;
        }
        addChildWithZTag(layer, index, index);
        ++index;

        const WKSize& childSize = layer->getContentSize();
        const WKSize& currentSize = getContentSize();
        setContentSize(WKSize(childSize.width > currentSize.width ? childSize.width : currentSize.width,
                              childSize.height > currentSize.height ? childSize.height : currentSize.height));
    }
}

WKTMXLayer* WKTMXTiledMap::parseLayer(WKTMXLayerInfo* layerInfo, WKTMXMapInfo* mapInfo) {
    WKTMXTilesetInfo* tileset = tilesetForLayer(layerInfo, mapInfo);
    WKTMXLayer* layer = WKTMXLayer::create(tileset, layerInfo, mapInfo);
    if (!layer) {
        return nullptr;
    }
    // The layer has taken the grid over (its initialisation cleared the
    // info's ownership).
    layer->setupTiles();
    return layer;
}

WKTMXTilesetInfo* WKTMXTiledMap::tilesetForLayer(WKTMXLayerInfo* layerInfo, WKTMXMapInfo* mapInfo) {
    if (!layerInfo || !mapInfo || !layerInfo->m_pTiles) {
        return nullptr;
    }
    WKArray* tilesets = mapInfo->getTilesets();
    if (!tilesets || tilesets->count() == 0) {
        return nullptr;
    }
    // Scanning the cells once for the largest tile number picks the same
    // tileset as trying every tileset against every cell.
    const uint64_t cells = wkTMXCellTotal(layerInfo->m_tLayerSize.width, layerInfo->m_tLayerSize.height);
    bool any = false;
    uint32_t largest = 0;
    for (uint64_t i = 0; i < cells; ++i) {
        const uint32_t gid = layerInfo->m_pTiles[i];
        if (gid != 0) {
            const uint32_t number = gid & kWKTMXTileNumberMask;
            largest = (!any || number > largest) ? number : largest;
            any = true;
        }
    }
    if (!any) {
        return nullptr;
    }
    for (unsigned int i = tilesets->count(); i > 0; --i) {
        WKTMXTilesetInfo* tileset = dynamic_cast<WKTMXTilesetInfo*>(tilesets->objectAtIndex(i - 1));
        if (tileset && largest >= tileset->m_uFirstGid) {
            return tileset;
        }
    }
    return nullptr;
}

// ---- look-ups -----------------------------------------------------------

WKDictionary* WKTMXTiledMap::propertiesForGID(uint32_t gid) {
    if (!m_pTileProperties) {
        return nullptr;
    }
    return dynamic_cast<WKDictionary*>(
        m_pTileProperties->objectForKey(static_cast<intptr_t>(gid & kWKTMXTileNumberMask)));
}

WKString* WKTMXTiledMap::propertyNamed(const char* propertyName) {
    if (!propertyName || !m_pProperties) {
        return nullptr;
    }
    return dynamic_cast<WKString*>(m_pProperties->objectForKey(std::string(propertyName)));
}

WKTMXLayer* WKTMXTiledMap::layerNamed(const char* layerName) {
    if (!layerName || !m_pChildren) {
        return nullptr;
    }
    for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
        WKTMXLayer* layer = dynamic_cast<WKTMXLayer*>(m_pChildren->objectAtIndex(i));
        if (layer && layer->getLayerName() == layerName) {
            return layer;
        }
    }
    return nullptr;
}

WKTMXObjectGroup* WKTMXTiledMap::objectGroupNamed(const char* groupName) {
    if (!groupName || !m_pObjectGroups) {
        return nullptr;
    }
    for (unsigned int i = 0; i < m_pObjectGroups->count(); ++i) {
        WKTMXObjectGroup* group = dynamic_cast<WKTMXObjectGroup*>(m_pObjectGroups->objectAtIndex(i));
        if (group && group->getGroupName() == groupName) {
            return group;
        }
    }
    return nullptr;
}

// ---- fields -------------------------------------------------------------

const WKSize& WKTMXTiledMap::getMapSize() { return m_tMapSize; }
void WKTMXTiledMap::setMapSize(const WKSize& mapSize) { m_tMapSize = mapSize; }
const WKSize& WKTMXTiledMap::getTileSize() { return m_tTileSize; }
void WKTMXTiledMap::setTileSize(const WKSize& tileSize) { m_tTileSize = tileSize; }
uint32_t WKTMXTiledMap::getMapOrientation() { return m_nMapOrientation; }
void WKTMXTiledMap::setMapOrientation(uint32_t orientation) { m_nMapOrientation = orientation; }
WKArray* WKTMXTiledMap::getObjectGroups() { return m_pObjectGroups; }

void WKTMXTiledMap::setObjectGroups(WKArray* groups) {
    WK_SAFE_RETAIN(groups);
    WK_SAFE_RELEASE(m_pObjectGroups);
    m_pObjectGroups = groups;
}

WKDictionary* WKTMXTiledMap::getProperties() { return m_pProperties; }

void WKTMXTiledMap::setProperties(WKDictionary* properties) {
    WK_SAFE_RETAIN(properties);
    WK_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

}  // namespace wick
