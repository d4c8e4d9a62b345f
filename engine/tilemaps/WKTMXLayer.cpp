/*
 * Turns one layer of a tile map into quads of a sprite batch: a grid of tile numbers (GIDs, with
 * flip flags in their high bits) is the stored truth, and each cell that can be drawn has one quad
 * in the atlas. Initialisation takes over or copies the grid and computes the layer's geometry;
 * setupTiles then runs once and appends the quads. m_pAtlasIndexArray holds the cell index of each
 * quad, sorted and parallel to the atlas, so a cell's quad is found by binary search. Most tiles
 * have no sprite node: tileAt makes one on request, and later edits must keep grid, index array,
 * quads and those sprites' atlas indices in step.
 */
#include "engine/tilemaps/WKTMXLayer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKString.h"
#include "engine/director/WKDirector.h"
#include "engine/support/wkTruncatedInt.h"
#include "engine/platform/WKGL.h"
#include "engine/render/WKGLProgram.h"
#include "engine/render/WKShaderCache.h"
#include "engine/sprites/WKSprite.h"
#include "engine/support/wkCArray.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureAtlas.h"
#include "engine/textures/WKTextureCache.h"
#include "engine/tilemaps/WKTMXLayerInfo.h"
#include "engine/tilemaps/WKTMXMapInfo.h"
#include "engine/tilemaps/WKTMXTilesetInfo.h"
#include "engine/tilemaps/WKTMXTypes.h"

namespace wick {

namespace {

// The cell index itself is kept in the array's pointer-sized slot, so no memory hangs on an entry.
// Cell 0 is therefore stored as a null pointer and is still a valid entry.
inline long long cellAt(void* entry) { return static_cast<long long>(reinterpret_cast<intptr_t>(entry)); }

inline void* entryFor(long long z) { return reinterpret_cast<void*>(static_cast<intptr_t>(z)); }

}  // namespace

// Pointers start null because create() deletes a layer whose init failed part way, and the
// destructor must cope with that state.
WKTMXLayer::WKTMXLayer()
    : m_pTiles(nullptr),
      m_pTileSet(nullptr),
      m_uLayerOrientation(WKTMXOrientationOrtho),
      m_pProperties(nullptr),
      m_cOpacity(255),
      m_nVertexZvalue(0),
      m_bUseAutomaticVertexZ(false),
      m_pReusedTile(nullptr),
      m_pAtlasIndexArray(nullptr),
      m_fAlphaFuncValue(0.0f),
      m_fContentScaleFactor(1.0f),
      m_uGridWidth(0),
      m_uGridHeight(0),
      m_bTilesSetUp(false),
      m_bAtlasFullLogged(false) {}

WKTMXLayer::~WKTMXLayer() {
    // Tile sprites someone else still holds must not keep pointers to this
    // batch node or its atlas.
    for (unsigned int i = 0; m_pChildren && i < m_pChildren->count(); ++i) {
        if (WKSprite* sprite = dynamic_cast<WKSprite*>(m_pChildren->objectAtIndex(i))) {
            sprite->setBatchNode(nullptr);
        }
    }
    WK_SAFE_RELEASE(m_pTileSet);
    WK_SAFE_RELEASE(m_pReusedTile);
    WK_SAFE_RELEASE(m_pProperties);
    if (m_pAtlasIndexArray) {
        wkCArrayFree(m_pAtlasIndexArray);
        m_pAtlasIndexArray = nullptr;
    }
    // The layer owns its grid whether it was taken from the layer record, copied from it or handed
    // over through setTiles.
    delete[] m_pTiles;
    m_pTiles = nullptr;
}

// The caller gets an autoreleased layer, or null when initialisation fails, and must retain it to
// keep it.
WKTMXLayer* WKTMXLayer::create(WKTMXTilesetInfo* tilesetInfo, WKTMXLayerInfo* layerInfo, WKTMXMapInfo* mapInfo) {
    WKTMXLayer* layer = new WKTMXLayer();
    if (layer->initWithTilesetInfo(tilesetInfo, layerInfo, mapInfo)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool WKTMXLayer::initWithTilesetInfo(WKTMXTilesetInfo* tilesetInfo, WKTMXLayerInfo* layerInfo,
                                     WKTMXMapInfo* mapInfo) {
    if (!layerInfo || !mapInfo) {
        return false;
    }

    m_sMapFile = mapInfo->getTMXFileName();
    WKTexture2D* texture = nullptr;
    // Without a tileset or image name the texture stays null. A failed load is logged but does not
    // end initialisation here: canPlaceTiles later refuses to place anything without a texture.
    if (tilesetInfo && !tilesetInfo->m_sSourceImage.empty()) {
        std::string refusal;
        texture = mapInfo->tilesetImage(tilesetInfo->m_sSourceImage, &refusal);
        if (!texture) {
            WKLog("WKTMXLayer: map %s: the image %s of tileset %s cannot be loaded (%s); layer %s draws nothing",
                  HostQuote::quoted(m_sMapFile, HostQuote::kPathBytes).c_str(),
                  HostQuote::quoted(tilesetInfo->m_sSourceImage).c_str(),
                  HostQuote::quoted(tilesetInfo->m_sName).c_str(), refusal.c_str(),
                  HostQuote::quoted(layerInfo->m_sName).c_str());
        }
    }

    const uint32_t gridWidth = wkTMXCellCount(layerInfo->m_tLayerSize.width);
    const uint32_t gridHeight = wkTMXCellCount(layerInfo->m_tLayerSize.height);
    // Multiplied in 64 bits, since the product of two 32-bit counts can exceed 32 bits.
    const uint64_t cells = static_cast<uint64_t>(gridWidth) * gridHeight;

    // Room for the tiles the grid holds, not for the area the layer claims:
    // a layer of no data claims any size for nothing. The atlas grows as
    // tiles are set, up to what 16-bit indices can draw.
    const unsigned int capacity = std::max(wkTMXTilesNamed(layerInfo->m_pTiles, cells, kWKMaxSpriteBatchCapacity), 1u);
    if (!WKSpriteBatchNode::initWithTexture(texture, capacity)) {
        return false;
    }

    m_sLayerName = layerInfo->m_sName;
    m_tLayerSize = layerInfo->m_tLayerSize;
    m_uGridWidth = gridWidth;
    m_uGridHeight = gridHeight;

    delete[] m_pTiles;
    m_pTiles = nullptr;
    if (layerInfo->m_pTiles) {
        if (layerInfo->m_bOwnTiles) {
            // Taken, not shared: the record must not keep a pointer that dies
            // with this layer.
            m_pTiles = layerInfo->m_pTiles;
            layerInfo->m_pTiles = nullptr;
            layerInfo->m_bOwnTiles = false;
        } else {
            // Someone else owns that grid.
            m_pTiles = new uint32_t[cells];
            std::memcpy(m_pTiles, layerInfo->m_pTiles, cells * sizeof(uint32_t));
        }
    }
    m_cOpacity = layerInfo->m_cOpacity;

    WKDictionary* properties = WKDictionary::createWithDictionary(layerInfo->getProperties());
    if (!properties) {
        properties = WKDictionary::create();
    }
    setProperties(properties);

    setTileSet(tilesetInfo);
    // Tile size, orientation and scale factor must all be in place before calculateLayerOffset and
    // the divisions below read them.
    m_tMapTileSize = mapInfo->getTileSize();
    m_uLayerOrientation = mapInfo->getOrientation();

    m_fContentScaleFactor = WKDirector::sharedDirector()->getContentScaleFactor();
    // Written as a negation so that NaN is caught together with zero and negative factors; the
    // factor is a divisor throughout this class.
    if (!(m_fContentScaleFactor > 0.0f)) {
        m_fContentScaleFactor = 1.0f;
    }
    // The offset comes back in pixels and is divided into points. On an orthogonal map with 32 by
    // 32 tiles, an offset of (2, 1) gives (64, -32), which at scale 2 becomes (32, -16).
    const WKPoint offset = calculateLayerOffset(layerInfo->m_tOffset);
    setPosition(WKPoint(offset.x / m_fContentScaleFactor, offset.y / m_fContentScaleFactor));

    if (m_pAtlasIndexArray) {
        wkCArrayFree(m_pAtlasIndexArray);
    }
    m_pAtlasIndexArray = wkCArrayNew(capacity);

    // Size in points: 10 by 8 cells of 32 pixels at scale 2 give 160 by 128.
    setContentSize(WKSize(m_tLayerSize.width * m_tMapTileSize.width / m_fContentScaleFactor,
                          m_tLayerSize.height * m_tMapTileSize.height / m_fContentScaleFactor));

    // Clears what an earlier setupTiles left, so that a layer initialised again goes through
    // set-up again.
    m_nVertexZvalue = 0;
    m_bUseAutomaticVertexZ = false;
    m_bTilesSetUp = false;
    return true;
}

// ---- set-up -------------------------------------------------------------

bool WKTMXLayer::canPlaceTiles() { return m_pTiles && m_pTileSet && getTexture() && m_pAtlasIndexArray; }

// Runs once per initialisation. The flag is set before any work, so a call that finds no tileset,
// texture or grid also uses up the one run, and later calls do nothing.
void WKTMXLayer::setupTiles() {
    if (m_bTilesSetUp) {
        return;
    }
    m_bTilesSetUp = true;

    WKTexture2D* texture = getTexture();
    if (m_pTileSet && texture) {
        m_pTileSet->m_tImageSize = texture->getContentSizeInPixels();
        // Neighbouring tiles would bleed into each other's edges.
        texture->setAliasTexParameters();
    }

    // Must come before any tile is placed: vertexZForPos reads the depth settings this call fills
    // in.
    parseInternalProperties();

    if (!canPlaceTiles()) {
        return;
    }
    // Cells whose tile number the tileset's image does not hold (a flag bit
    // this reader does not know, a number past the last tile) are left
    // empty: their rectangle would be cut from outside the image. Decided
    // here once; their GIDs stay as stored.
    uint64_t outside = 0;
    // Going row by row, left to right, visits the cells in rising index order. appendTileForGID
    // relies on that: it adds at the end, and the index array has to stay sorted for the binary
    // search.
    for (uint32_t y = 0; y < m_uGridHeight; ++y) {
        for (uint32_t x = 0; x < m_uGridWidth; ++x) {
            const uint32_t gid = m_pTiles[static_cast<uint64_t>(y) * m_uGridWidth + x];
            // Flag bits alone name no tile.
            if ((gid & kWKTMXTileNumberMask) == 0) {
                continue;
            }
            if (!m_pTileSet->containsGID(gid)) {
                ++outside;
                continue;
            }
            if (!appendTileForGID(gid, WKPoint(static_cast<float>(x), static_cast<float>(y)))) {
                break;
            }
        }
    }
    if (outside > 0) {
        WKLog("WKTMXLayer: map %s: layer %s has %llu cells whose tile is not in tileset %s; they draw nothing",
              HostQuote::quoted(m_sMapFile, HostQuote::kPathBytes).c_str(), HostQuote::quoted(m_sLayerName).c_str(),
              static_cast<unsigned long long>(outside), HostQuote::quoted(m_pTileSet->m_sName).c_str());
    }
}

// Reads the layer's depth settings. The text "automatic" gives each tile a depth from its cell and
// switches to the alpha-test shader, with a threshold of 0 when none is given; other text is read
// as one integer depth for the whole layer. Without the property the depth stays 0.
void WKTMXLayer::parseInternalProperties() {
    WKString* vertexZ = propertyNamed("wk_vertexz");
    if (!vertexZ) {
        return;
    }
    if (vertexZ->m_sString == "automatic") {
        m_bUseAutomaticVertexZ = true;
        WKString* alphaFunc = propertyNamed("wk_alpha_func");
        m_fAlphaFuncValue = alphaFunc ? alphaFunc->floatValue() : 0.0f;
        WKGLProgram* program =
            WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionTextureColorAlphaTest);
        setShaderProgram(program);
        if (program) {
            // GL writes a uniform to the program in use, so the program is bound before the value
            // is set.
            program->use();
            const GLint location = glGetUniformLocation(program->getProgram(), kWKUniformAlphaTestValue);
            program->setUniformLocationWith1f(location, m_fAlphaFuncValue);
        }
    } else {
        m_nVertexZvalue = vertexZ->intValue();
    }
}

// Converts the tileset's pixel rectangle to points: (64, 0, 32, 32) at scale 2 becomes (32, 0, 16,
// 16). A tileset must be set.
WKRect WKTMXLayer::tileRectForGID(uint32_t gid) {
    WKRect rect = m_pTileSet->rectForGID(gid);
    const float f = m_fContentScaleFactor;
    return WKRect(rect.origin.x / f, rect.origin.y / f, rect.size.width / f, rect.size.height / f);
}

// Adds a quad after all the others, so the cell must come after every cell already placed. Returns
// null when the atlas takes no more. The sprite returned is the shared one and is overwritten by
// the next tile.
WKSprite* WKTMXLayer::appendTileForGID(uint32_t gid, const WKPoint& cell) {
    const WKRect rect = tileRectForGID(gid);
    const long long z = static_cast<long long>(cell.x) + static_cast<long long>(cell.y) * m_uGridWidth;

    WKSprite* tile = reusedTileWithRect(rect);
    setupTileSprite(tile, cell, gid);

    const unsigned int index = m_pAtlasIndexArray->num;
    const unsigned int before = m_pobTextureAtlas->getTotalQuads();
    // An index past the last quad would leave a gap in the atlas, so nothing is inserted then and
    // the count check below reports the failure.
    if (index <= before) {
        insertQuadFromSprite(tile, index);
    }
    // The insertion returns no result here, so success is read from the quad count having grown by
    // exactly one. The index array gets its entry only after that, which keeps both the same
    // length.
    if (m_pobTextureAtlas->getTotalQuads() != before + 1) {
        if (!m_bAtlasFullLogged) {
            WKLog("WKTMXLayer: layer %s has more tiles than one batch draws; the rest are not placed",
                  HostQuote::quoted(m_sLayerName).c_str());
            // Every later row may run into the same limit, so the message is written once per
            // layer.
            m_bAtlasFullLogged = true;
        }
        return nullptr;
    }
    wkCArrayInsertValueAtIndex(m_pAtlasIndexArray, entryFor(z), index);
    return tile;
}

// One sprite serves as the pen for all tiles that have no node of their own: it is shaped, writes
// its quad and is reshaped for the next tile. It is not a child of the layer, so searches and
// index shifts over the children pass it by.
WKSprite* WKTMXLayer::reusedTileWithRect(const WKRect& rect) {
    if (!m_pReusedTile) {
        m_pReusedTile = new WKSprite();
        m_pReusedTile->initWithTextureRectRotated(getTexture(), rect, false);
    } else {
        // Detached first: while it still held an atlas index, each change
        // would be written over the quad of the tile placed before.
        m_pReusedTile->setBatchNode(nullptr);
        m_pReusedTile->setTextureRectRotated(rect, false, rect.size);
    }
    m_pReusedTile->setBatchNode(this);
    return m_pReusedTile;
}

// Sets every placement property afresh, including those back to their defaults, because the shared
// sprite still carries the flips, rotation and anchor of the tile before.
void WKTMXLayer::setupTileSprite(WKSprite* sprite, const WKPoint& cell, uint32_t gid) {
    sprite->setPosition(positionAt(cell));
    sprite->setVertexZ(static_cast<float>(vertexZForPos(cell)));
    sprite->setAnchorPoint(WKPoint(0.0f, 0.0f));
    sprite->setOpacity(m_cOpacity);
    sprite->setFlipX(false);
    sprite->setFlipY(false);
    sprite->setRotation(0.0f);

    if (gid & kWKTMXTileDiagonalFlag) {
        // A diagonal flip is a quarter turn about the tile's centre, mirrored
        // when the other flags say so.
        sprite->setAnchorPoint(WKPoint(0.5f, 0.5f));
        const WKPoint corner = positionAt(cell);
        const WKSize& size = sprite->getContentSize();
        // Width and height swap places because the turned tile lies on its side. A 32 by 16 tile
        // covers 16 across and 32 up, so its centre is at the corner plus (8, 16).
        sprite->setPosition(WKPoint(corner.x + size.height / 2.0f, corner.y + size.width / 2.0f));

        // With the diagonal flag alone neither bit is set, and the last branch applies: 270
        // degrees and a horizontal flip.
        const uint32_t flags = gid & (kWKTMXTileHorizontalFlag | kWKTMXTileVerticalFlag);
        if (flags == kWKTMXTileVerticalFlag) {
            sprite->setRotation(270.0f);
        } else if (flags == kWKTMXTileHorizontalFlag) {
            sprite->setRotation(90.0f);
        } else if (flags == (kWKTMXTileHorizontalFlag | kWKTMXTileVerticalFlag)) {
            sprite->setRotation(90.0f);
            sprite->setFlipX(true);
        } else {
            sprite->setRotation(270.0f);
            sprite->setFlipX(true);
        }
    } else {
        if (gid & kWKTMXTileHorizontalFlag) {
            sprite->setFlipX(true);
        }
        if (gid & kWKTMXTileVerticalFlag) {
            sprite->setFlipY(true);
        }
    }
}

// ---- placement ----------------------------------------------------------

WKPoint WKTMXLayer::positionAt(const WKPoint& cell) {
    WKPoint position;
    switch (m_uLayerOrientation) {
        case WKTMXOrientationOrtho:
            position = positionForOrthoAt(cell);
            break;
        case WKTMXOrientationIso:
            position = positionForIsoAt(cell);
            break;
        case WKTMXOrientationHex:
            position = positionForHexAt(cell);
            break;
        default:
            break;
    }
    return WKPoint(position.x / m_fContentScaleFactor, position.y / m_fContentScaleFactor);
}

// Row 0 is the top row while y grows upwards, so rows are counted from the bottom. With 10 rows of
// 32 pixel tiles, cell (2, 0) lands at (64, 288) and cell (2, 9) at (64, 0).
WKPoint WKTMXLayer::positionForOrthoAt(const WKPoint& cell) {
    return WKPoint(cell.x * m_tMapTileSize.width, (m_tLayerSize.height - cell.y - 1) * m_tMapTileSize.height);
}

// Each step in x moves half a tile right and down, each step in y half a tile left and down. On a
// 10 by 10 map of 64 by 32 tiles, cell (0, 0) is at (288, 288) and cell (9, 9) at (288, 0).
WKPoint WKTMXLayer::positionForIsoAt(const WKPoint& cell) {
    return WKPoint(m_tMapTileSize.width * 0.5f * (m_tLayerSize.width + cell.x - cell.y - 1),
                   m_tMapTileSize.height * 0.5f * (m_tLayerSize.height * 2 - cell.x - cell.y - 2));
}

// Columns overlap by a quarter of the tile width. With 32 by 32 tiles and 10 rows, cell (1, 0) is
// at x = 24 and y = 288 - 16 = 272.
WKPoint WKTMXLayer::positionForHexAt(const WKPoint& cell) {
    float diffY = 0.0f;
    // Odd columns sit half a tile lower; the remainder keeps the sign of x,
    // so negative odd columns do not.
    if (std::isfinite(cell.x) && std::fmod(std::trunc(cell.x), 2.0f) == 1.0f) {
        diffY = -m_tMapTileSize.height * 0.5f;
    }
    return WKPoint(cell.x * m_tMapTileSize.width * 3.0f * 0.25f,
                   m_tMapTileSize.height * (m_tLayerSize.height - cell.y - 1) + diffY);
}

// In automatic mode, cells further down the map get larger values. With 10 orthogonal rows, row 0
// gives -10 and row 9 gives -1; on a 10 by 10 isometric map, cell (0, 0) gives -20 and cell (9, 9)
// gives -2. Hexagonal maps get 0.
int WKTMXLayer::vertexZForPos(const WKPoint& cell) {
    if (!m_bUseAutomaticVertexZ) {
        return m_nVertexZvalue;
    }
    switch (m_uLayerOrientation) {
        case WKTMXOrientationOrtho:
            return truncatedInt(-(m_tLayerSize.height - cell.y));
        case WKTMXOrientationIso: {
            const float sum = m_tLayerSize.width + m_tLayerSize.height;
            // The range is tested first because converting a float outside the unsigned range is
            // undefined; NaN fails both comparisons and gives 0.
            const unsigned int maxValue = (sum >= 1.0f && sum < 4294967295.0f) ? static_cast<unsigned int>(sum) : 0u;
            return truncatedInt(-(static_cast<float>(maxValue) - (cell.x + cell.y)));
        }
        default:
            return 0;
    }
}

// Turns a layer offset in cells into pixels, with y negated because positions grow upwards. For 64
// by 32 isometric tiles, (2, 1) gives (32, -48). Hexagonal layers ignore the offset.
WKPoint WKTMXLayer::calculateLayerOffset(const WKPoint& offset) {
    switch (m_uLayerOrientation) {
        case WKTMXOrientationOrtho:
            return WKPoint(offset.x * m_tMapTileSize.width, -offset.y * m_tMapTileSize.height);
        case WKTMXOrientationIso:
            return WKPoint(m_tMapTileSize.width / 2 * (offset.x - offset.y),
                           m_tMapTileSize.height / 2 * (-offset.x - offset.y));
        default:
            return WKPoint(0.0f, 0.0f);
    }
}

WKString* WKTMXLayer::propertyNamed(const char* propertyName) {
    if (!propertyName || !m_pProperties) {
        return nullptr;
    }
    // A value that is not a string fails the cast and counts as a missing property.
    return dynamic_cast<WKString*>(m_pProperties->objectForKey(std::string(propertyName)));
}

// ---- single tiles -------------------------------------------------------

long long WKTMXLayer::cellIndex(const WKPoint& cell) {
    // The negated comparisons also reject NaN. Both coordinates are known to be in range before
    // the casts below, which drop fractions: in a grid 10 wide, (3.7, 2) gives 3 + 20 = 23.
    // Callers must test for -1 before indexing the grid.
    if (!(cell.x >= 0.0f) || !(cell.y >= 0.0f) || cell.x >= static_cast<float>(m_uGridWidth) ||
        cell.y >= static_cast<float>(m_uGridHeight)) {
        return -1;
    }
    return static_cast<long long>(cell.x) + static_cast<long long>(cell.y) * m_uGridWidth;
}

// UINT_MAX means the cell has no quad, as with an empty cell, a tile outside the tileset or one
// the full atlas did not take. The search yields an insertion point, so the entry there still has
// to be compared with z.
unsigned int WKTMXLayer::atlasIndexForCell(long long z) {
    if (!m_pAtlasIndexArray) {
        return UINT_MAX;
    }
    const unsigned int index = atlasIndexForNewCell(z);
    if (index < m_pAtlasIndexArray->num && cellAt(m_pAtlasIndexArray->arr[index]) == z) {
        return index;
    }
    return UINT_MAX;
}

// With entries 2, 5 and 9, z = 5 gives 1, z = 6 gives 2 and z = 10 gives 3, the entry count. The
// result can therefore lie one past the end.
unsigned int WKTMXLayer::atlasIndexForNewCell(long long z) {
    // The array is kept in cell order: the first entry not before z.
    unsigned int low = 0;
    unsigned int high = m_pAtlasIndexArray ? m_pAtlasIndexArray->num : 0;
    while (low < high) {
        const unsigned int middle = low + (high - low) / 2;
        if (cellAt(m_pAtlasIndexArray->arr[middle]) < z) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

// Null is the normal answer for a tile nobody has asked a sprite for; its quad exists all the
// same. The cost grows with the number of sprites handed out, not with the number of tiles.
WKSprite* WKTMXLayer::tileSpriteAtAtlasIndex(unsigned int index) {
    for (unsigned int i = 0; m_pChildren && i < m_pChildren->count(); ++i) {
        WKSprite* sprite = dynamic_cast<WKSprite*>(m_pChildren->objectAtIndex(i));
        if (sprite && sprite->getAtlasIndex() == index) {
            return sprite;
        }
    }
    return nullptr;
}

// Sprites remember their quad's number, so when a quad is inserted or removed, those from the
// given index on must move by one. Otherwise their next update would write over a neighbour's
// quad. Sprites without an index are left alone.
void WKTMXLayer::shiftTileSprites(unsigned int from, int delta) {
    for (unsigned int i = 0; m_pChildren && i < m_pChildren->count(); ++i) {
        WKSprite* sprite = dynamic_cast<WKSprite*>(m_pChildren->objectAtIndex(i));
        if (!sprite) {
            continue;
        }
        const unsigned int index = sprite->getAtlasIndex();
        if (index != kWKSpriteIndexNotInitialized && index >= from) {
            sprite->setAtlasIndex(static_cast<unsigned int>(static_cast<int>(index) + delta));
        }
    }
}

// The GID comes back with its flip flags, and also for cells that draw nothing. 0 stands for an
// empty cell, one outside the grid or a layer without a grid.
uint32_t WKTMXLayer::tileGIDAt(const WKPoint& cell) {
    const long long z = cellIndex(cell);
    if (z < 0 || !m_pTiles) {
        return 0;
    }
    return m_pTiles[z];
}

// Returns the cell's sprite, creating it on the first request around the quad already drawn. Null
// means there is no visible tile. The layer holds the sprite, so the caller does not release it.
WKSprite* WKTMXLayer::tileAt(const WKPoint& cell) {
    const long long z = cellIndex(cell);
    if (z < 0 || !canPlaceTiles()) {
        return nullptr;
    }
    const uint32_t gid = m_pTiles[z];
    if ((gid & kWKTMXTileNumberMask) == 0) {
        return nullptr;
    }
    const unsigned int index = atlasIndexForCell(z);
    if (index == UINT_MAX) {
        return nullptr;
    }
    if (WKSprite* existing = tileSpriteAtAtlasIndex(index)) {
        return existing;
    }

    // Fractions are dropped here as in cellIndex; otherwise the tile would be placed between
    // cells.
    const WKPoint whole(std::floor(cell.x), std::floor(cell.y));
    WKSprite* sprite = new WKSprite();
    sprite->initWithTextureRectRotated(getTexture(), tileRectForGID(gid), false);
    sprite->setBatchNode(this);
    setupTileSprite(sprite, whole, gid);
    sprite->setAtlasIndex(index);
    // Not through addChildWithZTag: the quad is already in the atlas.
    const int tag = z <= INT_MAX ? static_cast<int>(z) : INT_MAX;
    // The cell index serves as both z-order and tag. The explicit WKNode call is needed because
    // this class's own override ignores children.
    WKNode::addChildWithZTag(sprite, tag, tag);
    // Rewrites the existing quad from the new sprite at once, so the two agree before the caller
    // changes anything.
    sprite->setDirty(true);
    sprite->updateTransform();
    sprite->release();
    return sprite;
}

// Stores the GID and brings the drawing into line. A cell's existing sprite is reshaped, a quad
// without a sprite is overwritten through the shared tile, and a cell without a quad gets a new
// one at its sorted position.
void WKTMXLayer::setTileGID(uint32_t gid, const WKPoint& cell) {
    const long long z = cellIndex(cell);
    if (z < 0 || !m_pTiles) {
        return;
    }
    if ((gid & kWKTMXTileNumberMask) == 0) {
        removeTileAt(cell);
        m_pTiles[z] = 0;
        return;
    }
    if (m_pTiles[z] == gid) {
        return;
    }
    if (canPlaceTiles() && !m_pTileSet->containsGID(gid)) {
        // Kept as given, drawn as nothing, as at set-up.
        removeTileAt(cell);
        // Written after the removal, because removeTileAt sets the cell to 0.
        m_pTiles[z] = gid;
        return;
    }
    m_pTiles[z] = gid;
    if (!canPlaceTiles()) {
        return;
    }

    const WKPoint whole(std::floor(cell.x), std::floor(cell.y));
    const WKRect rect = tileRectForGID(gid);
    const unsigned int index = atlasIndexForCell(z);
    if (index != UINT_MAX) {
        if (WKSprite* sprite = tileSpriteAtAtlasIndex(index)) {
            sprite->setTextureRectRotated(rect, false, rect.size);
            setupTileSprite(sprite, whole, gid);
            sprite->setDirty(true);
            sprite->updateTransform();
            return;
        }
        WKSprite* tile = reusedTileWithRect(rect);
        setupTileSprite(tile, whole, gid);
        // The atlas index has to be set before updateTransform, since it selects the quad that is
        // overwritten.
        tile->setAtlasIndex(index);
        tile->setDirty(true);
        tile->updateTransform();
        return;
    }

    const unsigned int newIndex = atlasIndexForNewCell(z);
    const unsigned int before = m_pobTextureAtlas->getTotalQuads();
    if (newIndex > before) {
        return;
    }
    WKSprite* tile = reusedTileWithRect(rect);
    setupTileSprite(tile, whole, gid);
    insertQuadFromSprite(tile, newIndex);
    // Nothing else has been touched yet, so returning here leaves the index array and the sprites
    // matching the atlas.
    if (m_pobTextureAtlas->getTotalQuads() != before + 1) {
        // The atlas is full: the cell keeps its GID but shows nothing.
        return;
    }
    shiftTileSprites(newIndex, +1);
    // The reused tile is not a child; it took newIndex itself.
    wkCArrayInsertValueAtIndex(m_pAtlasIndexArray, entryFor(z), newIndex);
}

// Empties the cell and closes the gap in the atlas. Cells that are already 0 or lie outside the
// grid are left as they are.
void WKTMXLayer::removeTileAt(const WKPoint& cell) {
    const long long z = cellIndex(cell);
    if (z < 0 || !m_pTiles || m_pTiles[z] == 0) {
        return;
    }
    const unsigned int index = atlasIndexForCell(z);
    if (index != UINT_MAX) {
        if (WKSprite* sprite = tileSpriteAtAtlasIndex(index)) {
            // That call clears the cell, the index entry and the quad as well. Going on below
            // would remove a second, unrelated entry.
            removeChildWithCleanup(sprite, true);
            return;
        }
    }
    m_pTiles[z] = 0;
    if (index == UINT_MAX) {
        return;
    }
    wkCArrayRemoveValueAtIndex(m_pAtlasIndexArray, index);
    if (index < m_pobTextureAtlas->getTotalQuads()) {
        m_pobTextureAtlas->removeQuadAtIndex(index);
    }
    // Later quads have moved down one place: after quad 4 is removed, the sprite that had index 5
    // must use 4.
    shiftTileSprites(index + 1, -1);
}

// ---- children -----------------------------------------------------------

void WKTMXLayer::addChildWithZTag(WKNode* child, int zOrder, int tag) {
    (void)child;
    (void)zOrder;
    (void)tag;
}

// Removing a tile's sprite removes the tile itself: its cell becomes 0 and its quad goes. Nodes
// that are not children of this layer are ignored.
void WKTMXLayer::removeChildWithCleanup(WKNode* child, bool cleanup) {
    if (!child || !m_pChildren || !m_pChildren->containsObject(child)) {
        return;
    }
    WKSprite* sprite = dynamic_cast<WKSprite*>(child);
    const unsigned int index = sprite ? sprite->getAtlasIndex() : kWKSpriteIndexNotInitialized;
    if (m_pAtlasIndexArray && index < m_pAtlasIndexArray->num) {
        // The cell is looked up while the sprite still has its atlas index and the entry still
        // exists; both are gone after the next two calls.
        const long long z = cellAt(m_pAtlasIndexArray->arr[index]);
        if (m_pTiles && z >= 0 && static_cast<uint64_t>(z) < static_cast<uint64_t>(m_uGridWidth) * m_uGridHeight) {
            m_pTiles[z] = 0;
        }
        wkCArrayRemoveValueAtIndex(m_pAtlasIndexArray, index);
        // Takes the quad at the sprite's atlas index out and detaches it.
        WKSpriteBatchNode::removeChildWithCleanup(child, cleanup);
        shiftTileSprites(index + 1, -1);
        return;
    }
    // A sprite without a quad here: only the node leaves.
    if (sprite) {
        sprite->setBatchNode(nullptr);
    }
    WKNode::removeChildWithCleanup(child, cleanup);
}

// Clears only the tiles that have a sprite; quads without one stay drawn. The count taken at the
// start bounds the loop even if a removal should leave the list unchanged.
void WKTMXLayer::removeAllChildrenWithCleanup(bool cleanup) {
    const unsigned int count = m_pChildren ? m_pChildren->count() : 0;
    for (unsigned int i = 0; i < count && m_pChildren->count() > 0; ++i) {
        removeChildWithCleanup(static_cast<WKNode*>(m_pChildren->lastObject()), cleanup);
    }
}

// Sorts the nodes only. The quads must stay in cell order, because m_pAtlasIndexArray describes
// them in that order.
void WKTMXLayer::sortAllChildren() {
    if (m_bReorderChildDirty) {
        WKNode::sortAllChildren();
        m_bReorderChildDirty = false;
    }
}

void WKTMXLayer::draw() {
    // The program comes from a shared cache, so another layer may have left its own threshold in
    // it; this layer's value is set again before each draw.
    if (m_bUseAutomaticVertexZ && m_pShaderProgram) {
        m_pShaderProgram->use();
        const GLint location = glGetUniformLocation(m_pShaderProgram->getProgram(), kWKUniformAlphaTestValue);
        m_pShaderProgram->setUniformLocationWith1f(location, m_fAlphaFuncValue);
    }
    WKSpriteBatchNode::draw();
}

// ---- fields -------------------------------------------------------------

const WKSize& WKTMXLayer::getLayerSize() { return m_tLayerSize; }
// Affects placement from now on. Cell lookups keep using the grid counts taken at initialisation,
// and tiles already placed do not move.
void WKTMXLayer::setLayerSize(const WKSize& size) { m_tLayerSize = size; }
const WKSize& WKTMXLayer::getMapTileSize() { return m_tMapTileSize; }
void WKTMXLayer::setMapTileSize(const WKSize& size) { m_tMapTileSize = size; }
// Points at the layer's own grid and is valid until the grid is replaced or the layer dies. Values
// written through it change no quads.
uint32_t* WKTMXLayer::getTiles() { return m_pTiles; }

// Takes ownership: the array must come from new[] and hold at least grid width times grid height
// entries. The old grid is freed, so pointers to it end here, and quads already placed are not
// redrawn.
void WKTMXLayer::setTiles(uint32_t* tiles) {
    if (tiles != m_pTiles) {
        delete[] m_pTiles;
    }
    m_pTiles = tiles;
}

WKTMXTilesetInfo* WKTMXLayer::getTileSet() { return m_pTileSet; }

// Retains before releasing, so that passing the tileset already held cannot destroy it in between.
void WKTMXLayer::setTileSet(WKTMXTilesetInfo* tileset) {
    WK_SAFE_RETAIN(tileset);
    WK_SAFE_RELEASE(m_pTileSet);
    m_pTileSet = tileset;
}

uint32_t WKTMXLayer::getLayerOrientation() { return m_uLayerOrientation; }
void WKTMXLayer::setLayerOrientation(uint32_t orientation) { m_uLayerOrientation = orientation; }
WKDictionary* WKTMXLayer::getProperties() { return m_pProperties; }

void WKTMXLayer::setProperties(WKDictionary* properties) {
    WK_SAFE_RETAIN(properties);
    WK_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

}  // namespace wick
