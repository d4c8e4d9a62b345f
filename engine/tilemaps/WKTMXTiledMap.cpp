#include "engine/tilemaps/WKTMXTiledMap.h"

#include <algorithm>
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

namespace {

// How many tiles the tileset's image holds. Its size is not in the file: the
// image comes from the texture cache, where the layer finds it again.
uint64_t imageTileCount(WKTMXTilesetInfo* tileset, WKTMXMapInfo* mapInfo) {
    if (tileset->m_tImageSize.width <= 0.0f && !tileset->m_sSourceImage.empty()) {
        // A layer that draws with the image says so when it cannot be loaded.
        if (WKTexture2D* texture = mapInfo->tilesetImage(tileset->m_sSourceImage, nullptr)) {
            tileset->m_tImageSize = texture->getContentSizeInPixels();
        }
    }
    return tileset->tileCount();
}

}  // namespace

// A tileset holds the numbers from its first GID up to the next larger first
// GID of the map; the tilesets of the largest first GID hold as many as
// their images do. So the numbers some tileset holds are one range, from the
// smallest first GID to the largest plus its image's tiles: only that end
// needs an image, and it is loaded the first time a number reaches past the
// largest first GID, as a search tileset by tileset would.
class WKTMXTiledMap::TilesetIndex {
public:
    explicit TilesetIndex(WKTMXMapInfo* mapInfo) : m_pMapInfo(mapInfo) {
        WKArray* tilesets = mapInfo->getTilesets();
        struct Entry {
            uint32_t firstGid;
            unsigned int fileIndex;
            WKTMXTilesetInfo* tileset;
        };
        std::vector<Entry> order;
        for (unsigned int i = 0; tilesets && i < tilesets->count(); ++i) {
            if (WKTMXTilesetInfo* tileset = dynamic_cast<WKTMXTilesetInfo*>(tilesets->objectAtIndex(i))) {
                order.push_back({tileset->m_uFirstGid, i, tileset});
            }
        }
        // Stable: tilesets of one first GID stay in file order.
        std::stable_sort(order.begin(), order.end(),
                         [](const Entry& a, const Entry& b) { return a.firstGid < b.firstGid; });
        const Entry* latest = nullptr;
        for (const Entry& entry : order) {
            m_firstGids.push_back(entry.firstGid);
            // A tileset later in the file draws a number it does not hold
            // when its first GID is below the number too.
            if (!latest || entry.fileIndex > latest->fileIndex) {
                latest = &entry;
            }
            m_lastInFileOrder.push_back(latest->tileset);
            if (entry.firstGid == order.back().firstGid) {
                m_topmost.push_back(entry.tileset);
            }
        }
        if (!order.empty()) {
            m_uTopEnd = order.back().firstGid;
        }
    }

    // Whether some tileset holds the tile number.
    bool holds(uint32_t number) {
        if (m_firstGids.empty() || number < m_firstGids.front()) {
            return false;
        }
        // Below the largest first GID no image is needed (m_uTopEnd starts
        // there).
        while (number >= m_uTopEnd && m_uTopmostCounted < m_topmost.size()) {
            m_uTopEnd = std::max(m_uTopEnd,
                                 m_firstGids.back() + imageTileCount(m_topmost[m_uTopmostCounted++], m_pMapInfo));
        }
        return number < m_uTopEnd;
    }

    // The last tileset in file order whose first GID is not above the
    // number, or null.
    WKTMXTilesetInfo* drawing(uint32_t number) const {
        const size_t count = static_cast<size_t>(
            std::upper_bound(m_firstGids.begin(), m_firstGids.end(), number) - m_firstGids.begin());
        return count == 0 ? nullptr : m_lastInFileOrder[count - 1];
    }

private:
    // Where tileset images are loaded, each failure once.
    WKTMXMapInfo* m_pMapInfo;
    // Ascending; m_lastInFileOrder[i] is the tileset latest in the file
    // among the first i + 1 of that order.
    std::vector<uint32_t> m_firstGids;
    std::vector<WKTMXTilesetInfo*> m_lastInFileOrder;
    // The tilesets of the largest first GID in file order, how many of them
    // have had their images counted, and one past the largest number they
    // hold so far.
    std::vector<WKTMXTilesetInfo*> m_topmost;
    size_t m_uTopmostCounted = 0;
    uint64_t m_uTopEnd = 0;
};

WKTMXTiledMap::WKTMXTiledMap()
    : m_nMapOrientation(WKTMXOrientationOrtho),
      m_pObjectGroups(nullptr),
      m_pProperties(nullptr),
      m_pTileProperties(nullptr),
      m_pIndexedMapInfo(nullptr) {}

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

    // Shared by the layers below; the tilesets do not change while they
    // are laid out.
    m_pIndexedMapInfo = mapInfo;
    m_pTilesetIndex.reset(new TilesetIndex(mapInfo));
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
    m_pTilesetIndex.reset();
    m_pIndexedMapInfo = nullptr;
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

WKTMXTilesetInfo* WKTMXTiledMap::tilesetForLayer(WKTMXLayerInfo* layerInfo, WKTMXMapInfo* mapInfo) {
    if (!layerInfo || !mapInfo || !layerInfo->m_pTiles) {
        return nullptr;
    }
    WKArray* tilesets = mapInfo->getTilesets();
    if (!tilesets || tilesets->count() == 0) {
        return nullptr;
    }
    std::unique_ptr<TilesetIndex> ownIndex;
    TilesetIndex* tilesetIndex = m_pTilesetIndex.get();
    if (!tilesetIndex || mapInfo != m_pIndexedMapInfo) {
        ownIndex.reset(new TilesetIndex(mapInfo));
        tilesetIndex = ownIndex.get();
    }
    // The tileset of the largest tile number picks the same tileset as
    // trying every tileset against every cell. Numbers that lie in no
    // tileset (an unknown flag bit, a number past the last tile) do not
    // choose; only when no number lies in one does the largest of all.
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
        if ((!anyInside || number > largestInside) && tilesetIndex->holds(number)) {
            largestInside = number;
            anyInside = true;
        }
    }
    if (!any) {
        return nullptr;
    }
    return tilesetIndex->drawing(anyInside ? largestInside : largest);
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
