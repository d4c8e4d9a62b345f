#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/WKGeometry.h"
#include "engine/base/WKObject.h"
#include "engine/files/WKSAXParser.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "engine/tilemaps/WKTMXTypes.h"

namespace wick {

class WKArray;
class WKDictionary;
class WKTexture2D;
class WKTMXLayerInfo;

// The value of the attribute in a name -> value map built from a SAX
// attribute list, or "" when there is no map or no such attribute.
typedef std::map<std::string, std::string> WKTMXAttributeMap;
const char* tmxAttributeValue(const char* name, const WKTMXAttributeMap* attributeMap);

// The tiles one map lays out over all its layers: four layers of the
// largest batch (each layer draws at most kWKMaxSpriteBatchCapacity tiles).
// Real maps fit: laying tiles out is where a map's cost lies, and a file of
// a few kilobytes could otherwise ask for hundreds of full layers.
const unsigned int kWKTMXMaxMapTiles = 4u * kWKMaxSpriteBatchCapacity;

// The cells one map decodes over all its layers, shown or hidden: 64 for
// each tile it may lay out (16 MiB of GIDs, a 2048 x 2048 layer). Empty
// cells draw nothing but are decoded, kept and walked all the same.
const uint64_t kWKTMXMaxMapCells = 64ull * kWKTMXMaxMapTiles;

// The tilesets one map holds. Real maps have a handful; each costs a record,
// and every layer looks its tiles up among them.
const unsigned int kWKTMXMaxMapTilesets = 1024;

// Reads a ".tmx" tile-map file (and the external ".tsx" tileset files it
// names) into plain records: the map's orientation, size in tiles, tile size
// and properties, one WKTMXTilesetInfo per tileset, one WKTMXLayerInfo per
// layer with its GIDs decoded, one WKTMXObjectGroup per object group, and the
// properties of single tiles by GID.
//
// Layer data may be base64 (plain, gzip or zlib), "csv", or "tile" elements.
// Data that cannot be decoded, or that does not hold exactly width x height
// GIDs, leaves its layer without a grid (logged with the map and the layer).
// Names of tileset images and external tilesets come from the file: they are
// taken relative to the file that names them (an image named in a ".tsx"
// file is beside that file) and held to the resource folders
// (WKFileUtils::dataFilePathRelativeToFile): a shared tileset one folder up
// is found, a name leading out of the resources or an absolute one is
// refused (no image, no tileset). An external tileset file cannot name
// another one; one that cannot be read is logged. A tileset file is read
// only as one: a file whose root element is not "tileset" adds nothing
// (logged), the map itself is never read as its own tileset, and a file
// named again is not read again (each logged once per file).
// A map holds at most kWKTMXMaxMapTilesets tilesets: the ones after are
// ignored with what they contain (one log line naming the map).
// Reading fails only when the map file is missing or empty (logged); a
// malformed document gives whatever records its readable part produced.
//
// A map has a budget of kWKTMXMaxMapTiles tiles: each visible layer is
// charged the tiles it would lay out (its cells that name a tile, up to one
// batch), in file order. It also has a budget of kWKTMXMaxMapCells cells:
// each layer, hidden ones and ones without data too, is charged the width x
// height cells it claims as soon as its element starts, before anything is
// decoded or made for it. The layer that would take the map past either
// budget, and every layer after it, is left out (m_bLeftOut): its data is
// not decoded, it keeps no grid and no tile layer is made for it; one log
// line names the map, that layer and the budget.
//
// A compressed layer body is inflated into at most its cells x 4 bytes: a
// stream holding more is refused at the first byte past that (the layer
// stays empty, one line saying so).
class WKTMXMapInfo : public WKObject, public WKSAXDelegator {
public:
    WKTMXMapInfo();
    ~WKTMXMapInfo() override;

    // Autoreleased, or null when the file is missing or empty.
    static WKTMXMapInfo* createWithTMXFile(const char* tmxFile);

    // Empty records; the file name (resolved to its full path) and the
    // folder used for relative names when the file name has no "/".
    void internalInit(const char* tmxFileName, const char* resourcePath);
    // Parses a map or tileset file into this object; false when the file is
    // missing or empty.
    bool parseXMLFile(const char* xmlFilename);

    virtual uint32_t getOrientation();
    virtual void setOrientation(uint32_t orientation);
    virtual const WKSize& getMapSize();
    virtual void setMapSize(const WKSize& mapSize);
    virtual const WKSize& getTileSize();
    virtual void setTileSize(const WKSize& tileSize);
    // WKTMXLayerInfo in file order.
    virtual WKArray* getLayers();
    virtual void setLayers(WKArray* layers);
    // WKTMXTilesetInfo in file order.
    virtual WKArray* getTilesets();
    virtual void setTilesets(WKArray* tilesets);
    // WKTMXObjectGroup in file order.
    virtual WKArray* getObjectGroups();
    virtual void setObjectGroups(WKArray* groups);
    virtual uint32_t getParentElement();
    virtual void setParentElement(uint32_t element);
    virtual uint32_t getParentGID();
    virtual void setParentGID(uint32_t gid);
    // The encoding flags (WKTMXLayerAttrib) of the last "data" element read.
    virtual uint32_t getLayerAttribs();
    virtual void setLayerAttribs(uint32_t attribs);
    virtual bool isStoringCharacters();
    virtual void setStoringCharacters(bool storing);
    virtual WKDictionary* getProperties();
    virtual void setProperties(WKDictionary* properties);

    // SAX events.
    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* ch, int len) override;

    // GID -> WKDictionary of that tile's WKString properties.
    WKDictionary* getTileProperties();
    void setTileProperties(WKDictionary* tileProperties);

    const std::string& getTMXFileName() const { return m_sTMXFileName; }
    const std::string& getResources() const { return m_sResources; }
    const std::string& getCurrentString() const { return m_sCurrentString; }

    // A tileset's image (its full path as read) from the texture cache,
    // loaded quietly; null when it cannot be loaded, *refusal (when given)
    // then saying why. An image that failed is not tried again while this
    // map is read and built: every tileset and layer naming it gets the
    // first refusal.
    WKTexture2D* tilesetImage(const std::string& path, std::string* refusal);

protected:
    // A name read from the file being parsed, taken relative to that file
    // (or to the resources folder when the file name has no "/"); "" when
    // the name is refused.
    std::string pathForDataName(const char* name);
    // The collected layer data turned into the last layer's grid.
    void finishLayerData();
    // Charges a visible layer's tiles to the map's budget; false (the layer
    // left out, logged) when they would take the map past it.
    bool withinTileBudget(WKTMXLayerInfo* layer, const uint32_t* tiles, uint64_t cells);
    // Charges a layer's cells before they are decoded; false (the layer
    // left out, logged) when they would take the map past its cells.
    bool withinCellBudget(WKTMXLayerInfo* layer, uint64_t cells);
    // Leaves the layer, and every one after it, out: one line says which
    // budget it would have passed.
    void leaveOut(WKTMXLayerInfo* layer, const std::string& budget);
    // A "tileset" element: an inline tileset, or the file it names read
    // into this map info.
    void startTileset(const WKTMXAttributeMap* attributes);
    // Whether the external tileset file may be read now: not the map, not a
    // file read before (each refusal logged once per file).
    bool mayReadTilesetFile(const std::string& fullPath);

    uint32_t m_nOrientation;
    WKSize m_tMapSize;
    WKSize m_tTileSize;
    WKArray* m_pLayers;
    WKArray* m_pTilesets;
    WKArray* m_pObjectGroups;
    uint32_t m_nParentElement;
    uint32_t m_uParentGID;
    uint32_t m_nLayerAttribs;
    bool m_bStoringCharacters;
    WKDictionary* m_pProperties;
    std::string m_sTMXFileName;
    std::string m_sResources;
    std::string m_sCurrentString;
    WKDictionary* m_pTileProperties;
    uint32_t m_uCurrentFirstGID;

    // Parse state of the reader itself.
    // Inside an external tileset file (those do not name further files).
    int m_nExternalTilesetDepth;
    // Between the start and end of a "data" element.
    bool m_bInData;
    // GIDs of "tile" elements inside an unencoded "data" element.
    std::vector<uint32_t> m_xmlTiles;
    // Full path of the file being parsed (the map, or an external tileset):
    // names inside a file are relative to that file.
    std::string m_sCurrentFile;
    // Tiles and cells charged to the map's budgets so far, and whether a
    // layer passed one.
    uint64_t m_uMapTiles;
    uint64_t m_uMapCells;
    bool m_bPastTileBudget;
    // External tileset files read (full paths), and those whose refusal
    // was logged.
    std::set<std::string> m_tilesetFilesRead;
    std::set<std::string> m_tilesetFilesRefused;
    // The next element is the root of a tileset file; that file's root was
    // not "tileset", and its events are ignored.
    bool m_bAwaitingTilesetRoot;
    bool m_bIgnoringFile;
    // Tileset images that could not be loaded, with the reason.
    std::map<std::string, std::string> m_failedImages;
    // "tileset" elements past kWKTMXMaxMapTilesets still open, and whether
    // the map was said to have too many.
    int m_nSkippedTilesets;
    bool m_bTilesetBoundSaid;
};

}  // namespace wick
