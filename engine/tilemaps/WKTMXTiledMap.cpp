#include "engine/tilemaps/WKTMXTiledMap.h"

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKString.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureCache.h"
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
        // Layers past the map's tile budget are not laid out (the reader
        // said which).
        if (!layerInfo || !layerInfo->m_bVisible || layerInfo->m_bLeftOut) {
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
    if (!tileset && layerInfo && layerInfo->m_pTiles) {
        const uint64_t cells = wkTMXCellTotal(layerInfo->m_tLayerSize.width, layerInfo->m_tLayerSize.height);
        for (uint64_t i = 0; i < cells; ++i) {
            if ((layerInfo->m_pTiles[i] & kWKTMXTileNumberMask) != 0) {
                WKLog("WKTMXTiledMap: map %s: layer %s names tiles of no tileset; it draws nothing",
                      HostQuote::quoted(mapInfo->getTMXFileName(), HostQuote::kPathBytes).c_str(),
                      HostQuote::quoted(layerInfo->m_sName).c_str());
                break;
            }
        }
    }
    WKTMXLayer* layer = WKTMXLayer::create(tileset, layerInfo, mapInfo);
    if (!layer) {
        return nullptr;
    }
    // The layer has taken the grid over (its initialisation cleared the
    // info's ownership).
    layer->setupTiles();
    return layer;
}

namespace {

// One past the last tile number of the tileset at index i: the next first
// GID above its own, or, for the topmost, as many tiles as its image holds
// (the image comes from the texture cache, where the layer finds it again).
uint64_t tileNumberEnd(WKArray* tilesets, unsigned int i) {
    WKTMXTilesetInfo* tileset = dynamic_cast<WKTMXTilesetInfo*>(tilesets->objectAtIndex(i));
    if (!tileset) {
        return 0;
    }
    uint64_t next = UINT64_MAX;
    for (unsigned int j = 0; j < tilesets->count(); ++j) {
        WKTMXTilesetInfo* other = dynamic_cast<WKTMXTilesetInfo*>(tilesets->objectAtIndex(j));
        if (other && other->m_uFirstGid > tileset->m_uFirstGid && other->m_uFirstGid < next) {
            next = other->m_uFirstGid;
        }
    }
    if (next != UINT64_MAX) {
        return next;
    }
    if (tileset->m_tImageSize.width <= 0.0f && !tileset->m_sSourceImage.empty()) {
        // A layer that draws with the image says so when it cannot be loaded.
        if (WKTexture2D* texture =
                WKTextureCache::sharedTextureCache()->addImageQuietly(tileset->m_sSourceImage.c_str())) {
            tileset->m_tImageSize = texture->getContentSizeInPixels();
        }
    }
    return static_cast<uint64_t>(tileset->m_uFirstGid) + tileset->tileCount();
}

}  // namespace

WKTMXTilesetInfo* WKTMXTiledMap::tilesetForLayer(WKTMXLayerInfo* layerInfo, WKTMXMapInfo* mapInfo) {
    if (!layerInfo || !mapInfo || !layerInfo->m_pTiles) {
        return nullptr;
    }
    WKArray* tilesets = mapInfo->getTilesets();
    if (!tilesets || tilesets->count() == 0) {
        return nullptr;
    }
    // The tileset of the largest tile number picks the same tileset as
    // trying every tileset against every cell. Numbers that lie in no
    // tileset (an unknown flag bit, a number past the last tile) do not
    // choose; only when no number lies in one does the largest of all.
    std::vector<int64_t> ends(tilesets->count(), -1);
    const uint64_t cells = wkTMXCellTotal(layerInfo->m_tLayerSize.width, layerInfo->m_tLayerSize.height);
    bool any = false;
    bool anyInside = false;
    uint32_t largest = 0;
    uint32_t largestInside = 0;
    for (uint64_t i = 0; i < cells; ++i) {
        const uint32_t number = layerInfo->m_pTiles[i] & kWKTMXTileNumberMask;
        if (number == 0) {
            continue;
        }
        largest = (!any || number > largest) ? number : largest;
        any = true;
        if (anyInside && number <= largestInside) {
            continue;
        }
        for (unsigned int t = 0; t < tilesets->count(); ++t) {
            WKTMXTilesetInfo* tileset = dynamic_cast<WKTMXTilesetInfo*>(tilesets->objectAtIndex(t));
            if (!tileset || number < tileset->m_uFirstGid) {
                continue;
            }
            if (ends[t] < 0) {
                ends[t] = static_cast<int64_t>(tileNumberEnd(tilesets, t));
            }
            if (number < static_cast<uint64_t>(ends[t])) {
                largestInside = number;
                anyInside = true;
                break;
            }
        }
    }
    if (!any) {
        return nullptr;
    }
    const uint32_t chosen = anyInside ? largestInside : largest;
    for (unsigned int i = tilesets->count(); i > 0; --i) {
        WKTMXTilesetInfo* tileset = dynamic_cast<WKTMXTilesetInfo*>(tilesets->objectAtIndex(i - 1));
        if (tileset && chosen >= tileset->m_uFirstGid) {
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
