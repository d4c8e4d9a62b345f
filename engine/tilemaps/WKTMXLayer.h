#pragma once

#include <cstdint>
#include <string>

#include "engine/base/WKGeometry.h"
#include "engine/sprites/WKSpriteBatchNode.h"

namespace wick {

class WKDictionary;
class WKSprite;
class WKString;
class WKTMXLayerInfo;
class WKTMXMapInfo;
class WKTMXTilesetInfo;
struct wkCArray;

// One layer of a tile map: a sprite batch node whose atlas holds one quad per
// non-empty cell, all drawn from one tileset's image as a batch node draws
// (in pieces of wkQuadsPerDraw quads).
//
// The quads are made once, at set-up, by placing a single reusable sprite on
// each cell in turn (texture rectangle from the tileset, position by the
// map's orientation, vertex z, flips and rotation from the GID's flag bits)
// and copying its quad; tiles are not nodes. The atlas keeps the quads in
// cell order; the atlas index array maps each quad back to its cell.
//
// Nothing can be added as a child. tileAt makes a sprite child that stands
// for one tile and drives that tile's quad (move it, tint it, hide it);
// removing such a child removes its tile. setTileGID and removeTileAt change
// single cells afterwards. A tile sprite must not be given children.
//
// A layer without a tileset, without a loadable tileset image or without a
// grid of GIDs places no tile and draws nothing (an image that cannot be
// loaded is logged). A cell whose tile number (flag bits removed) is not one
// of the tileset image's tiles draws nothing either; such cells are logged
// once per layer and keep their GIDs. The atlas is made for the tiles the
// grid holds (not for the area the layer claims) and grows as tiles are
// set, up to kWKMaxSpriteBatchCapacity quads; tiles past that are not
// placed (logged once). A tileset image that cannot be loaded is asked of
// the map info, which tries each image once per map read.
class WKTMXLayer : public WKSpriteBatchNode {
public:
    WKTMXLayer();
    ~WKTMXLayer() override;

    // Autoreleased, or null when the initialisation fails.
    static WKTMXLayer* create(WKTMXTilesetInfo* tilesetInfo, WKTMXLayerInfo* layerInfo, WKTMXMapInfo* mapInfo);

    // Takes the layer info's grid over (the info is left without one; a grid
    // the info does not own is copied), its name, size, opacity and offset
    // and a copy of its properties; the tileset image comes from the texture
    // cache. Places no tile yet.
    bool initWithTilesetInfo(WKTMXTilesetInfo* tilesetInfo, WKTMXLayerInfo* layerInfo, WKTMXMapInfo* mapInfo);
    // Reads the layer's own properties and places every tile; once only.
    void setupTiles();

    // The cell's GID with its flag bits; 0 for an empty cell, a cell outside
    // the layer or a layer without a grid.
    uint32_t tileGIDAt(const WKPoint& cell);
    // The sprite child standing for the cell's tile, made on the first call;
    // null for an empty cell, a cell outside the layer or a tile without a
    // quad.
    WKSprite* tileAt(const WKPoint& cell);
    // Gives the cell a GID (flag bits included) and places, replaces or
    // removes its quad. A tile sprite of the cell shows the new tile. A GID
    // whose tile the tileset image does not hold is kept but shows nothing.
    // Cells outside the layer, and layers without a grid, are left alone.
    void setTileGID(uint32_t gid, const WKPoint& cell);
    // Empties the cell: GID 0, its quad and its tile sprite (if any) removed.
    void removeTileAt(const WKPoint& cell);

    // The bottom-left corner of the cell in points, by orientation.
    WKPoint positionAt(const WKPoint& cell);
    int vertexZForPos(const WKPoint& cell);
    // The layer offset in cells turned into pixels, by orientation.
    WKPoint calculateLayerOffset(const WKPoint& offset);
    // The layer's property of that name, or null.
    WKString* propertyNamed(const char* propertyName);

    // Refused: a tile layer has only the children tileAt makes.
    void addChildWithZTag(WKNode* child, int zOrder, int tag) override;
    // A tile sprite's cell is emptied with it; null and other nodes' children
    // are ignored.
    void removeChildWithCleanup(WKNode* child, bool cleanup) override;
    // Removes every tile sprite and the tiles they stand for; the other
    // tiles stay.
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // Sorts the children only: quads keep their cell order.
    void sortAllChildren() override;
    // Sets this layer's alpha-test value when it draws with the alpha-test
    // program (the program is shared by every such layer).
    void draw() override;

    virtual const WKSize& getLayerSize();
    // Changes where tiles placed from now on go; the grid keeps the
    // dimensions it had at initialisation.
    virtual void setLayerSize(const WKSize& size);
    virtual const WKSize& getMapTileSize();
    virtual void setMapTileSize(const WKSize& size);
    // The grid of width x height GIDs, owned by the layer.
    virtual uint32_t* getTiles();
    // Takes over a new[] grid of the initial width x height GIDs and frees
    // the one held before. Quads already placed are not changed.
    virtual void setTiles(uint32_t* tiles);
    virtual WKTMXTilesetInfo* getTileSet();
    virtual void setTileSet(WKTMXTilesetInfo* tileset);
    virtual uint32_t getLayerOrientation();
    virtual void setLayerOrientation(uint32_t orientation);
    virtual WKDictionary* getProperties();
    virtual void setProperties(WKDictionary* properties);

    const std::string& getLayerName() const { return m_sLayerName; }
    void setLayerName(const std::string& name) { m_sLayerName = name; }
    uint8_t getLayerOpacity() const { return m_cOpacity; }
    int getVertexZValue() const { return m_nVertexZvalue; }
    bool isUseAutomaticVertexZ() const { return m_bUseAutomaticVertexZ; }
    float getAlphaFuncValue() const { return m_fAlphaFuncValue; }
    // Entry i: the cell index (x + y x width) of the quad at atlas index i.
    wkCArray* getAtlasIndexArray() { return m_pAtlasIndexArray; }

protected:
    void parseInternalProperties();
    // Places the tile's quad after the others; null when the atlas is full.
    WKSprite* appendTileForGID(uint32_t gid, const WKPoint& cell);
    WKSprite* reusedTileWithRect(const WKRect& rect);
    void setupTileSprite(WKSprite* sprite, const WKPoint& cell, uint32_t gid);
    WKPoint positionForOrthoAt(const WKPoint& cell);
    WKPoint positionForIsoAt(const WKPoint& cell);
    WKPoint positionForHexAt(const WKPoint& cell);
    // The tile's rectangle in points.
    WKRect tileRectForGID(uint32_t gid);

    // The cell index of a whole cell inside the layer, or -1.
    long long cellIndex(const WKPoint& cell);
    // The atlas index of the cell's quad, or UINT_MAX.
    unsigned int atlasIndexForCell(long long z);
    // Where a quad for the cell goes to keep the cell order.
    unsigned int atlasIndexForNewCell(long long z);
    // The tile sprite child whose quad is at the atlas index, or null.
    WKSprite* tileSpriteAtAtlasIndex(unsigned int index);
    // Tile sprites at or past `from` follow their quads after an insert (+1)
    // or a removal (-1).
    void shiftTileSprites(unsigned int from, int delta);
    bool canPlaceTiles();

    WKSize m_tLayerSize;
    WKSize m_tMapTileSize;
    uint32_t* m_pTiles;
    WKTMXTilesetInfo* m_pTileSet;
    uint32_t m_uLayerOrientation;
    WKDictionary* m_pProperties;
    std::string m_sLayerName;
    uint8_t m_cOpacity;
    int m_nVertexZvalue;
    bool m_bUseAutomaticVertexZ;
    WKSprite* m_pReusedTile;
    wkCArray* m_pAtlasIndexArray;

    float m_fAlphaFuncValue;
    float m_fContentScaleFactor;
    // Full path of the map file, for log lines.
    std::string m_sMapFile;
    // The grid's dimensions in whole cells, fixed at initialisation: every
    // cell lookup is checked against them.
    uint32_t m_uGridWidth;
    uint32_t m_uGridHeight;
    bool m_bTilesSetUp;
    bool m_bAtlasFullLogged;
};

}  // namespace wick
