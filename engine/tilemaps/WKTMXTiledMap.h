#pragma once

#include <cstdint>
#include <memory>

#include "engine/base/WKGeometry.h"
#include "engine/nodes/WKNode.h"

namespace wick {

class WKArray;
class WKDictionary;
class WKString;
class WKTMXLayer;
class WKTMXLayerInfo;
class WKTMXMapInfo;
class WKTMXObjectGroup;
class WKTMXTilesetInfo;

// A node showing a TMX tile map: one WKTMXLayer child per visible layer
// (z order and tag 0, 1, 2, ... in file order), the map's size in tiles,
// tile size, orientation, object groups and properties. Its content size
// covers every layer.
//
// A map lays out at most kWKTMXMaxMapTiles tiles (65,536: four layers of
// the largest batch) over all its layers: the layer that would take it past
// that, and every layer after it, is left out by the reader (logged once,
// naming the map and the layer) and becomes no child.
class WKTMXTiledMap : public WKNode {
public:
    WKTMXTiledMap();
    ~WKTMXTiledMap() override;

    // Autoreleased, or null when the file is missing or empty. A malformed
    // file gives a map of whatever could be read.
    static WKTMXTiledMap* create(const char* tmxFile);
    bool initWithTMXFile(const char* tmxFile);

    virtual const WKSize& getMapSize();
    virtual void setMapSize(const WKSize& mapSize);
    virtual const WKSize& getTileSize();
    virtual void setTileSize(const WKSize& tileSize);
    virtual uint32_t getMapOrientation();
    virtual void setMapOrientation(uint32_t orientation);
    // WKTMXObjectGroup in file order.
    virtual WKArray* getObjectGroups();
    virtual void setObjectGroups(WKArray* groups);
    // The map's WKString properties.
    virtual WKDictionary* getProperties();
    virtual void setProperties(WKDictionary* properties);

    // GID -> WKDictionary of that tile's properties.
    WKDictionary* getTileProperties() { return m_pTileProperties; }
    // The properties of one tile (flag bits ignored), or null.
    WKDictionary* propertiesForGID(uint32_t gid);
    // The map's property of that name, or null.
    WKString* propertyNamed(const char* propertyName);
    // The first layer child of that name, or null.
    WKTMXLayer* layerNamed(const char* layerName);
    // The first object group of that name, or null.
    WKTMXObjectGroup* objectGroupNamed(const char* groupName);

    void buildWithMapInfo(WKTMXMapInfo* mapInfo);
    // The layer with its tiles placed, or null when it cannot be made.
    WKTMXLayer* parseLayer(WKTMXLayerInfo* layerInfo, WKTMXMapInfo* mapInfo);
    // The tileset of the layer's largest tile number: the last tileset in
    // file order whose first GID is not above it. A number counts only when
    // some tileset holds it (below the next tileset's first GID, or, for the
    // topmost tileset, among its image's tiles); when none does, the largest
    // of all decides. Null when the map has no tileset or the layer no tile;
    // parseLayer logs a layer with tiles but no tileset. One pass over the
    // cells: the tilesets are ordered by first GID once per build (or once
    // per call from outside one), so a map costs its cells plus its
    // tilesets, never their product.
    WKTMXTilesetInfo* tilesetForLayer(WKTMXLayerInfo* layerInfo, WKTMXMapInfo* mapInfo);

protected:
    // The tilesets of one map info ordered by first GID: which of them holds
    // a tile number, and which one draws it.
    class TilesetIndex;

    WKSize m_tMapSize;
    WKSize m_tTileSize;
    uint32_t m_nMapOrientation;
    WKArray* m_pObjectGroups;
    WKDictionary* m_pProperties;
    WKDictionary* m_pTileProperties;
    // While buildWithMapInfo runs: the index of that map info's tilesets,
    // shared by its layers.
    WKTMXMapInfo* m_pIndexedMapInfo;
    std::unique_ptr<TilesetIndex> m_pTilesetIndex;
};

}  // namespace wick
