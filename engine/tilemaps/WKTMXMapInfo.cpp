/*
 * Reads a TMX tile map from SAX events into layers, tilesets, object groups and property
 * dictionaries. A start event adds to or fills the last entry of an array and notes who owns the
 * properties that follow; a layer's data is gathered and decoded when its element closes. A
 * tileset kept in a file of its own is read by a nested parse that reports to the same object, so
 * the current file, a pending first GID and some flags pass between the two. internalInit must run
 * before a parse, because it makes the containers.
 */
#include "engine/tilemaps/WKTMXMapInfo.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKString.h"
#include "engine/files/WKFileUtils.h"
#include "engine/platform/host/files/HostQuote.h"
#include "engine/support/ZipUtils.h"
#include "engine/support/base64.h"
#include "engine/textures/WKTextureCache.h"
#include "engine/tilemaps/WKTMXLayerInfo.h"
#include "engine/tilemaps/WKTMXObjectGroup.h"
#include "engine/tilemaps/WKTMXTilesetInfo.h"

namespace wick {

namespace {

// A map file's path as log lines show it: whole, as far as a path goes.
const size_t kShownPathBytes = 240;

// atoi without its undefined behaviour on out-of-range text: clamped.
int toInt(const char* text) {
    // strtoll itself stops at the long long limits, so the two tests below see a huge number as
    // huge. Text that does not start with a number gives 0, and "12abc" gives 12.
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// atof as a float; finite values beyond the float range become infinities.
float toFloat(const char* text) {
    // The range is tested before the cast, because converting a double outside the float range is
    // undefined. A NaN fails both tests and stays a NaN.
    const double value = std::strtod(text, nullptr);
    if (value > FLT_MAX) {
        return INFINITY;
    }
    if (value < -FLT_MAX) {
        return -INFINITY;
    }
    return static_cast<float>(value);
}

// A float truncated to an integer, clamped (NaN gives 0).
long long truncated(double value) {
    // Only a NaN differs from itself.
    if (!(value == value)) {
        return 0;
    }
    // The limit lies below the largest long long (about 9.22e18), so the cast at the end is always
    // defined.
    if (value >= 9.0e18) {
        return 9000000000000000000LL;
    }
    if (value <= -9.0e18) {
        return -9000000000000000000LL;
    }
    return static_cast<long long>(value);
}

int clampToInt(long long value) {
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// The format takes an int, so the wider sum is clamped before it is passed.
WKString* intString(long long value) { return WKString::createWithFormat("%d", clampToInt(value)); }

// A GID written in decimal; false for anything else or a value past 32 bits.
bool parseGID(const char* begin, const char* end, uint32_t* gid) {
    // An empty range is refused here, since the loop below would otherwise accept it as 0. Signs
    // and inner spaces fail the digit test.
    if (begin == end) {
        return false;
    }
    uint64_t value = 0;
    for (const char* p = begin; p < end; ++p) {
        if (*p < '0' || *p > '9') {
            return false;
        }
        value = value * 10 + static_cast<uint64_t>(*p - '0');
        // Tested after each digit, so the 64-bit value cannot wrap however long the text is:
        // "4294967295" passes, and "4294967296" is refused at its last digit.
        if (value > 0xFFFFFFFFull) {
            return false;
        }
    }
    *gid = static_cast<uint32_t>(value);
    return true;
}

// A fixed set of four characters, so the result does not depend on the locale as isspace does.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Comma-separated GIDs with white space around them; exactly `count` of them.
uint32_t* decodeCSV(const std::string& text, uint64_t count) {
    // The array is made at full size before the text is looked at, so the caller has to bound the
    // count first. On success the caller owns the array.
    uint32_t* tiles = new uint32_t[count];
    uint64_t n = 0;
    const char* p = text.c_str();
    const char* const end = p + text.size();
    bool ok = true;
    while (ok) {
        while (p < end && isSpace(*p)) {
            ++p;
        }
        // One entry is the text from start to stop, with the white space on both sides skipped.
        // For "1, 2\n,3" and a count of 3 the entries are "1", "2" and "3".
        const char* start = p;
        while (p < end && *p != ',' && !isSpace(*p)) {
            ++p;
        }
        const char* stop = p;
        while (p < end && isSpace(*p)) {
            ++p;
        }
        // Text that is empty or all white space ends here with no entry; the count test after the
        // loop then refuses it.
        if (start == stop && p == end && n == 0) {
            break;
        }
        uint32_t gid = 0;
        // The count is tested before the write, so surplus entries cannot run past the array. An
        // empty entry fails parseGID, which also refuses a trailing comma: "1,2," is no grid of
        // two.
        if (n >= count || !parseGID(start, stop, &gid)) {
            ok = false;
            break;
        }
        tiles[n++] = gid;
        if (p == end) {
            break;
        }
        // Two numbers with only white space between them end up here: in "1 2" the entry "1" is
        // followed by '2' and not by a comma.
        if (*p != ',') {
            ok = false;
            break;
        }
        ++p;
    }
    if (!ok || n != count) {
        delete[] tiles;
        return nullptr;
    }
    return tiles;
}

// Little-endian 32-bit GIDs, exactly `count` of them.
uint32_t* gidsFromBytes(const unsigned char* bytes, uint64_t length, uint64_t count) {
    // A null buffer is accepted as an argument and gives null, so a caller may pass on the result
    // of a failed inflate without testing it.
    if (!bytes || length != count * 4) {
        return nullptr;
    }
    uint32_t* tiles = new uint32_t[count];
    for (uint64_t i = 0; i < count; ++i) {
        const unsigned char* b = bytes + i * 4;
        // Put together byte by byte, so neither the host's byte order nor the buffer's alignment
        // matters. The bytes 2A 01 00 00 give 0x12A, which is 298.
        tiles[i] = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                   static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    return tiles;
}

// The reader appends an entry when its element starts, so the last one is the element being read.
// Null for a null or empty array, or an entry of another type.
template <typename T>
T* lastOf(WKArray* array) {
    return (array && array->count() > 0) ? dynamic_cast<T*>(array->lastObject()) : nullptr;
}

}  // namespace

// A missing attribute reads as "", so callers can parse or compare the result without a null test.
// Otherwise the pointer belongs to the map's string and lasts as long as that entry does.
const char* tmxAttributeValue(const char* name, const WKTMXAttributeMap* attributeMap) {
    if (!attributeMap || !name) {
        return "";
    }
    const auto it = attributeMap->find(name);
    return it == attributeMap->end() ? "" : it->second.c_str();
}

// The containers stay null until internalInit makes them; the element handlers use several of them
// without a null test.
WKTMXMapInfo::WKTMXMapInfo()
    : m_nOrientation(WKTMXOrientationOrtho),
      m_pLayers(nullptr),
      m_pTilesets(nullptr),
      m_pObjectGroups(nullptr),
      m_nParentElement(WKTMXPropertyNone),
      m_uParentGID(0),
      m_nLayerAttribs(WKTMXLayerAttribNone),
      m_bStoringCharacters(false),
      m_pProperties(nullptr),
      m_pTileProperties(nullptr),
      m_uCurrentFirstGID(0),
      m_nExternalTilesetDepth(0),
      m_bInData(false),
      m_uMapTiles(0),
      m_uMapCells(0),
      m_bPastTileBudget(false),
      m_bAwaitingTilesetRoot(false),
      m_bIgnoringFile(false),
      m_nSkippedTilesets(0),
      m_bTilesetBoundSaid(false) {}

WKTMXMapInfo::~WKTMXMapInfo() {
    WK_SAFE_RELEASE(m_pTilesets);
    WK_SAFE_RELEASE(m_pLayers);
    WK_SAFE_RELEASE(m_pProperties);
    WK_SAFE_RELEASE(m_pTileProperties);
    WK_SAFE_RELEASE(m_pObjectGroups);
}

WKTMXMapInfo* WKTMXMapInfo::createWithTMXFile(const char* tmxFile) {
    WKTMXMapInfo* info = new WKTMXMapInfo();
    // Comes before the parse: it resolves the full path that the next line opens and makes the
    // containers that the parse fills.
    info->internalInit(tmxFile, nullptr);
    if (tmxFile && info->parseXMLFile(info->m_sTMXFileName.c_str())) {
        info->autorelease();
        return info;
    }
    if (tmxFile) {
        // Where it was looked for and what was there: a missing file, a
        // folder, no permission; or a file that is no map it can read.
        WKFileUtils* files = WKFileUtils::sharedFileUtils();
        const std::string path = files->pathToRead(tmxFile);
        WKLog("WKTMXMapInfo: cannot read the map file %s: %s", HostQuote::quoted(tmxFile).c_str(),
              WKFileUtils::unreadReason(tmxFile, path, "it is no tile map this reader takes").c_str());
    }
    // The object was not put in the autorelease pool on this path, so it is deleted directly.
    delete info;
    return nullptr;
}

// Puts the containers, budgets and parse state back to empty, so one object can be set up more
// than once. A null file name or resource path leaves the one held before.
void WKTMXMapInfo::internalInit(const char* tmxFileName, const char* resourcePath) {
    WK_SAFE_RELEASE(m_pTilesets);
    m_pTilesets = new WKArray();
    WK_SAFE_RELEASE(m_pLayers);
    m_pLayers = new WKArray();
    WK_SAFE_RELEASE(m_pObjectGroups);
    m_pObjectGroups = new WKArray(4);

    if (tmxFileName) {
        m_sTMXFileName = WKFileUtils::sharedFileUtils()->fullPathForFilename(tmxFileName);
    }
    if (resourcePath) {
        m_sResources = resourcePath;
    }

    WK_SAFE_RELEASE(m_pProperties);
    m_pProperties = new WKDictionary();
    WK_SAFE_RELEASE(m_pTileProperties);
    m_pTileProperties = new WKDictionary();

    m_sCurrentString.clear();
    m_bStoringCharacters = false;
    m_nLayerAttribs = WKTMXLayerAttribNone;
    m_nParentElement = WKTMXPropertyNone;
    m_uCurrentFirstGID = 0;
    m_nExternalTilesetDepth = 0;
    m_bInData = false;
    m_xmlTiles.clear();
    m_uMapTiles = 0;
    m_uMapCells = 0;
    m_bPastTileBudget = false;
    m_tilesetFilesRead.clear();
    m_tilesetFilesRefused.clear();
    m_bAwaitingTilesetRoot = false;
    m_bIgnoringFile = false;
    m_nSkippedTilesets = 0;
    m_bTilesetBoundSaid = false;
    m_failedImages.clear();
}

// Runs for the map and, from startTileset, again for a tileset file while the map's own parse is
// still under way. Each run has its own parser, but both report to this object, so the tilesets of
// the inner file land in the same arrays.
bool WKTMXMapInfo::parseXMLFile(const char* xmlFilename) {
    if (!xmlFilename) {
        return false;
    }
    WKSAXParser parser;
    if (!parser.init("UTF-8")) {
        return false;
    }
    parser.setDelegator(this);

    // The outer file's name is put back after the parse, whether it succeeded or not; otherwise
    // image names later in the map would be looked up relative to the tileset file.
    const std::string outerFile = m_sCurrentFile;
    m_sCurrentFile = WKFileUtils::sharedFileUtils()->fullPathForFilename(xmlFilename);
    const bool ok = parser.parse(m_sCurrentFile.c_str());
    m_sCurrentFile = outerFile;
    return ok;
}

// Names are looked up relative to the file that mentions them: during a nested parse that is the
// tileset file and not the map.
std::string WKTMXMapInfo::pathForDataName(const char* name) {
    std::string relativeTo = m_sCurrentFile.empty() ? m_sTMXFileName : m_sCurrentFile;
    // A map known by a bare file name looks its names up in the resources
    // path it was given.
    if (relativeTo.find('/') == std::string::npos && !m_sResources.empty()) {
        // With the resources path "maps" and the file "level.tmx", names are looked up relative to
        // "maps/level.tmx".
        relativeTo = m_sResources + "/" + relativeTo;
    }
    return WKFileUtils::sharedFileUtils()->dataFilePathRelativeToFile(name, relativeTo.c_str());
}

// ---- SAX events ---------------------------------------------------------

void WKTMXMapInfo::startElement(void* ctx, const char* name, const char** atts) {
    (void)ctx;
    // Once a tileset file has been found to be something else, all its later elements are dropped
    // until startTileset clears the flag.
    if (!name || m_bIgnoringFile) {
        return;
    }
    // Set by startTileset just before the nested parse, so the first element to arrive is that
    // file's root. It is cleared at once, so that only the root is judged.
    if (m_bAwaitingTilesetRoot) {
        m_bAwaitingTilesetRoot = false;
        if (std::strcmp(name, "tileset") != 0) {
            // A map (this one, say) or any other document would add its
            // layers and object groups to this map.
            m_bIgnoringFile = true;
            WKLog("WKTMXMapInfo: map %s: the tileset file %s is not a tileset (its root element is %s); it adds "
                  "nothing",
                  HostQuote::quoted(m_sTMXFileName, HostQuote::kPathBytes).c_str(),
                  HostQuote::quoted(m_sCurrentFile, HostQuote::kPathBytes).c_str(), HostQuote::quoted(name).c_str());
            return;
        }
    }
    WKTMXAttributeMap attributes;
    // The parser gives names and values in turn, ended by a null name.
    for (const char** a = atts; a && a[0]; a += 2) {
        // The first of two equal names counts.
        attributes.emplace(a[0], a[1] ? a[1] : "");
    }
    const WKTMXAttributeMap* map = &attributes;
    const std::string element = name;

    if (element == "map") {
        (void)tmxAttributeValue("version", map);
        // An orientation that matches none of the three names leaves the value as it was, which is
        // orthogonal for a new object.
        const std::string orientation = tmxAttributeValue("orientation", map);
        if (orientation == "orthogonal") {
            m_nOrientation = WKTMXOrientationOrtho;
        } else if (orientation == "isometric") {
            m_nOrientation = WKTMXOrientationIso;
        } else if (orientation == "hexagonal") {
            m_nOrientation = WKTMXOrientationHex;
        }
        // Both sizes are needed by the elements inside the map: object groups scale their offset
        // by the tile size, and objects turn their y over with the map height.
        m_tMapSize = WKSize(toFloat(tmxAttributeValue("width", map)), toFloat(tmxAttributeValue("height", map)));
        m_tTileSize =
            WKSize(toFloat(tmxAttributeValue("tilewidth", map)), toFloat(tmxAttributeValue("tileheight", map)));
        m_nParentElement = WKTMXPropertyMap;
    } else if (element == "tileset") {
        startTileset(map);
    } else if (element == "tile") {
        // The same element name has two uses. Inside a layer's data it is one cell; elsewhere it
        // opens the description of a tile in the last tileset.
        if (m_bInData) {
            if (m_nLayerAttribs & WKTMXLayerAttribXML) {
                const char* gidText = tmxAttributeValue("gid", map);
                uint32_t gid = 0;
                // A tile element without a GID still stands for a cell, so a 0 is stored to keep
                // the later cells in their places.
                if (!*gidText) {
                    m_xmlTiles.push_back(0);
                } else if (parseGID(gidText, gidText + std::strlen(gidText), &gid)) {
                    m_xmlTiles.push_back(gid);
                } else {
                    // Unreadable: the count can no longer match.
                    m_nLayerAttribs &= ~static_cast<uint32_t>(WKTMXLayerAttribXML);
                    m_xmlTiles.clear();
                }
            }
            return;
        }
        WKTMXTilesetInfo* tileset = lastOf<WKTMXTilesetInfo>(m_pTilesets);
        if (!tileset || m_nSkippedTilesets > 0) {
            return;
        }
        // The file numbers tiles from 0 within their tileset, while the dictionary is keyed by
        // GID: with a first GID of 101, tile 5 is stored under 106. The property branch finds the
        // dictionary again through m_uParentGID.
        m_uParentGID = tileset->m_uFirstGid + static_cast<uint32_t>(toInt(tmxAttributeValue("id", map)));
        m_pTileProperties->setObject(WKDictionary::create(), static_cast<intptr_t>(m_uParentGID));
        m_nParentElement = WKTMXPropertyTile;
    } else if (element == "layer") {
        WKTMXLayerInfo* layer = new WKTMXLayerInfo();
        layer->m_sName = tmxAttributeValue("name", map);
        layer->m_tLayerSize = WKSize(toFloat(tmxAttributeValue("width", map)), toFloat(tmxAttributeValue("height", map)));
        // Only the exact text "0" hides a layer; a missing attribute leaves it visible.
        layer->m_bVisible = std::strcmp(tmxAttributeValue("visible", map), "0") != 0;
        const char* opacity = tmxAttributeValue("opacity", map);
        if (!*opacity) {
            layer->m_cOpacity = 255;
        } else {
            // The file gives a fraction and the layer keeps a byte: "0.5" becomes 127.5 and is cut
            // to 127. truncated keeps the conversion to an integer defined for NaN and huge
            // values.
            const double scaled = std::strtod(opacity, nullptr) * 255.0;
            layer->m_cOpacity = static_cast<uint8_t>(static_cast<unsigned long long>(truncated(scaled)) & 0xFFu);
        }
        layer->m_tOffset = WKPoint(toFloat(tmxAttributeValue("x", map)), toFloat(tmxAttributeValue("y", map)));
        // Every layer after the one that passed the budget is left out too.
        layer->m_bLeftOut = m_bPastTileBudget;
        m_pLayers->addObject(layer);
        // The array holds the layer from here on, which is why the code below can still use the
        // pointer after the release.
        layer->release();
        m_nParentElement = WKTMXPropertyLayer;
        // Charged what it claims now: a layer with no data, or data that
        // cannot be decoded, still becomes a tile layer of that size.
        if (!layer->m_bLeftOut) {
            withinCellBudget(layer, wkTMXCellTotal(layer->m_tLayerSize.width, layer->m_tLayerSize.height));
        }
    } else if (element == "objectgroup") {
        WKTMXObjectGroup* group = new WKTMXObjectGroup();
        group->setGroupName(tmxAttributeValue("name", map));
        // A group's offset is given in tiles and kept multiplied by the tile size: x = 2 with
        // tiles 32 wide gives 64. Objects and polygon points add it to their own coordinates.
        group->setPositionOffset(WKPoint(toFloat(tmxAttributeValue("x", map)) * m_tTileSize.width,
                                         toFloat(tmxAttributeValue("y", map)) * m_tTileSize.height));
        m_pObjectGroups->addObject(group);
        group->release();
        m_nParentElement = WKTMXPropertyObjectGroup;
    } else if (element == "image") {
        WKTMXTilesetInfo* tileset = lastOf<WKTMXTilesetInfo>(m_pTilesets);
        if (!tileset || m_nSkippedTilesets > 0) {
            return;
        }
        tileset->m_sSourceImage = pathForDataName(tmxAttributeValue("source", map));
    } else if (element == "data") {
        // Each layer says how its own data is encoded.
        m_nLayerAttribs = WKTMXLayerAttribNone;
        m_sCurrentString.clear();
        m_xmlTiles.clear();
        // Turns the tile elements that follow into cells, until the data element ends.
        m_bInData = true;
        const std::string encoding = tmxAttributeValue("encoding", map);
        const std::string compression = tmxAttributeValue("compression", map);
        if (encoding == "base64") {
            m_nLayerAttribs |= WKTMXLayerAttribBase64;
            m_bStoringCharacters = true;
            // A compression that is neither name sets no flag. The decoded bytes are then taken as
            // plain GIDs, which succeeds only if their length fits the cells exactly.
            if (compression == "gzip") {
                m_nLayerAttribs |= WKTMXLayerAttribGzip;
            } else if (compression == "zlib") {
                m_nLayerAttribs |= WKTMXLayerAttribZlib;
            }
        } else if (encoding == "csv") {
            m_nLayerAttribs |= WKTMXLayerAttribCSV;
            m_bStoringCharacters = true;
        } else if (encoding.empty()) {
            m_nLayerAttribs |= WKTMXLayerAttribXML;
        }
    } else if (element == "object") {
        WKTMXObjectGroup* group = lastOf<WKTMXObjectGroup>(m_pObjectGroups);
        if (!group) {
            return;
        }
        WKDictionary* object = WKDictionary::create();
        // Copied as text, with "" for an attribute that is missing, so all five keys are present
        // in every object.
        for (const char* key : {"name", "type", "width", "height", "gid"}) {
            object->setObject(WKString::create(tmxAttributeValue(key, map)), key);
        }
        const WKPoint& offset = group->getPositionOffset();
        const long long x = static_cast<long long>(toInt(tmxAttributeValue("x", map))) + truncated(offset.x);
        object->setObject(intString(x), "x");
        // The file measures y downwards from the top, the stored y runs upwards from the bottom to
        // the object's lower edge. In a map 320 high with no group offset, an object at y = 32
        // with height 64 is stored at 320 - 32 - 64 = 224.
        const long long mapHeight = truncated(static_cast<double>(m_tMapSize.height * m_tTileSize.height));
        const long long y = mapHeight - (static_cast<long long>(toInt(tmxAttributeValue("y", map))) + truncated(offset.y)) -
                            toInt(tmxAttributeValue("height", map));
        object->setObject(intString(y), "y");
        group->getObjects()->addObject(object);
        // Properties from here to the object's end go to the object and not to its group.
        m_nParentElement = WKTMXPropertyObject;
    } else if (element == "property") {
        const std::string propertyName = tmxAttributeValue("name", map);
        WKString* value = WKString::create(tmxAttributeValue("value", map));
        WKDictionary* target = nullptr;
        // The property element does not name its owner, so the element opened before it decides.
        // Where no owner is found the target stays null and the property is dropped.
        switch (m_nParentElement) {
            case WKTMXPropertyMap:
                target = m_pProperties;
                break;
            case WKTMXPropertyLayer:
                if (WKTMXLayerInfo* layer = lastOf<WKTMXLayerInfo>(m_pLayers)) {
                    target = layer->getProperties();
                }
                break;
            case WKTMXPropertyObjectGroup:
                if (WKTMXObjectGroup* group = lastOf<WKTMXObjectGroup>(m_pObjectGroups)) {
                    target = group->getProperties();
                }
                break;
            case WKTMXPropertyObject:
                if (WKTMXObjectGroup* group = lastOf<WKTMXObjectGroup>(m_pObjectGroups)) {
                    target = lastOf<WKDictionary>(group->getObjects());
                }
                break;
            case WKTMXPropertyTile:
                // The dictionary made when the tile element started, found by the same GID.
                target = dynamic_cast<WKDictionary*>(m_pTileProperties->objectForKey(static_cast<intptr_t>(m_uParentGID)));
                break;
            default:
                break;
        }
        if (target) {
            target->setObject(value, propertyName);
        }
    } else if (element == "polygon") {
        WKTMXObjectGroup* group = lastOf<WKTMXObjectGroup>(m_pObjectGroups);
        // A polygon belongs to the object added last; without one it is ignored.
        WKDictionary* object = group ? lastOf<WKDictionary>(group->getObjects()) : nullptr;
        if (!object) {
            return;
        }
        const WKPoint& offset = group->getPositionOffset();
        const long long offsetX = truncated(offset.x);
        const long long offsetY = truncated(offset.y);
        const std::string points = tmxAttributeValue("points", map);
        WKArray* list = WKArray::create();
        size_t start = 0;
        // Splits at single spaces. With an offset of (64, 0), "0,0 32,16" gives the points (64, 0)
        // and (96, 16); y is not turned over here as the object's own y is. A piece without a
        // comma gets an x only, and an empty piece, as between two spaces, adds a point with
        // neither.
        while (true) {
            const size_t space = points.find(' ', start);
            const std::string piece = points.substr(start, space == std::string::npos ? std::string::npos : space - start);
            WKDictionary* point = WKDictionary::create();
            if (!piece.empty()) {
                const size_t comma = piece.find(',');
                point->setObject(intString(toInt(piece.substr(0, comma).c_str()) + offsetX), "x");
                if (comma != std::string::npos) {
                    point->setObject(intString(toInt(piece.c_str() + comma + 1) + offsetY), "y");
                }
            }
            list->addObject(point);
            if (space == std::string::npos) {
                break;
            }
            start = space + 1;
        }
        object->setObject(list, "points");
    }
    // "polyline" and every other element: nothing.
}

// A tileset is either described in place or names a file. In the second case nothing is added
// here: the file's own tileset element comes back to this method through the nested parse and
// takes the first branch.
void WKTMXMapInfo::startTileset(const WKTMXAttributeMap* map) {
    if (m_nSkippedTilesets > 0 || m_pTilesets->count() >= kWKTMXMaxMapTilesets) {
        // Ignored with its images, tiles and their properties.
        ++m_nSkippedTilesets;
        // With no owner set, the ignored tileset's properties go nowhere.
        m_nParentElement = WKTMXPropertyNone;
        if (!m_bTilesetBoundSaid) {
            m_bTilesetBoundSaid = true;
            WKLog("WKTMXMapInfo: map %s has more than %u tilesets; the ones after are ignored",
                  HostQuote::quoted(m_sTMXFileName, HostQuote::kPathBytes).c_str(), kWKTMXMaxMapTilesets);
        }
        return;
    }
    const char* source = tmxAttributeValue("source", map);
    if (!*source) {
        WKTMXTilesetInfo* tileset = new WKTMXTilesetInfo();
        tileset->m_sName = tmxAttributeValue("name", map);
        // Only the map knows where a file's tiles start among its GIDs, so a first GID left by the
        // element that named the file wins over the file's own. It is used once: 0 means that none
        // is waiting.
        if (m_uCurrentFirstGID != 0) {
            tileset->m_uFirstGid = m_uCurrentFirstGID;
            m_uCurrentFirstGID = 0;
        } else {
            tileset->m_uFirstGid = static_cast<uint32_t>(toInt(tmxAttributeValue("firstgid", map)));
        }
        tileset->m_uSpacing = static_cast<uint32_t>(toInt(tmxAttributeValue("spacing", map)));
        tileset->m_uMargin = static_cast<uint32_t>(toInt(tmxAttributeValue("margin", map)));
        tileset->m_tTileSize =
            WKSize(toFloat(tmxAttributeValue("tilewidth", map)), toFloat(tmxAttributeValue("tileheight", map)));
        m_pTilesets->addObject(tileset);
        tileset->release();
        return;
    }
    // A tileset file naming another could name itself.
    if (m_nExternalTilesetDepth > 0) {
        return;
    }
    const std::string path = pathForDataName(source);
    // Full paths are compared, so that it is the file that counts and not how the map spells its
    // name.
    if (path.empty() || !mayReadTilesetFile(WKFileUtils::sharedFileUtils()->fullPathForFilename(path.c_str()))) {
        return;
    }
    // Set only once the file is certain to be tried. Left behind by one of the returns above, it
    // would go to the next tileset described in place.
    m_uCurrentFirstGID = static_cast<uint32_t>(toInt(tmxAttributeValue("firstgid", map)));
    ++m_nExternalTilesetDepth;
    m_bAwaitingTilesetRoot = true;
    // A failure is logged and the map goes on; tilesets the file added before it failed stay.
    if (!parseXMLFile(path.c_str())) {
        WKLog("WKTMXMapInfo: map %s: cannot read the tileset file %s",
              HostQuote::quoted(m_sTMXFileName, HostQuote::kPathBytes).c_str(),
              HostQuote::quoted(path, HostQuote::kPathBytes).c_str());
    }
    // Both flags are cleared however the file ended. A file that gave no element would leave the
    // first one set, and the map's next element would be judged as a root; the second one would
    // drop the rest of the map.
    m_bAwaitingTilesetRoot = false;
    m_bIgnoringFile = false;
    --m_nExternalTilesetDepth;
    // A file without a "tileset" element must not hand its first GID to the
    // next tileset of the map.
    m_uCurrentFirstGID = 0;
}

bool WKTMXMapInfo::mayReadTilesetFile(const std::string& fullPath) {
    // The map is being read: read again, it would add its tilesets, layers
    // and object groups once more for every mention. A file read before
    // would add its tilesets again at every mention, and cost its read.
    const bool itself = fullPath == m_sCurrentFile || fullPath == m_sTMXFileName;
    // The insert is test and record in one: it succeeds for the first mention only. The file is
    // recorded before it is read, so one that cannot be read is not tried again either.
    if (!itself && m_tilesetFilesRead.insert(fullPath).second) {
        return true;
    }
    // A second set keeps the log to one line per refused file, however often the map names it.
    if (m_tilesetFilesRefused.insert(fullPath).second) {
        const std::string what =
            itself ? std::string("names itself as a tileset file; it is not read as one")
                   : "names the tileset file " + HostQuote::quoted(fullPath, HostQuote::kPathBytes) +
                         " more than once; it is read once";
        WKLog("WKTMXMapInfo: map %s %s", HostQuote::quoted(m_sTMXFileName, HostQuote::kPathBytes).c_str(),
              what.c_str());
    }
    return false;
}

void WKTMXMapInfo::endElement(void* ctx, const char* name) {
    (void)ctx;
    // The matching start elements were dropped, so their ends must not change the skip count or
    // close a layer's data.
    if (!name || m_bIgnoringFile) {
        return;
    }
    const std::string element = name;
    if (element == "tileset" && m_nSkippedTilesets > 0) {
        --m_nSkippedTilesets;
    } else if (element == "data") {
        finishLayerData();
        m_bInData = false;
    } else if (element == "map" || element == "layer" || element == "objectgroup" || element == "object") {
        // There is one current owner and no stack: when an object ends, its group does not become
        // the owner again. An element's properties therefore have to come before the elements
        // nested in it.
        m_nParentElement = WKTMXPropertyNone;
    }
}

// The parser may hand over one run of text in several pieces, so they are appended until the data
// element ends. A piece is measured by its length and not by a terminator.
void WKTMXMapInfo::textHandler(void* ctx, const char* ch, int len) {
    (void)ctx;
    if (m_bStoringCharacters && !m_bIgnoringFile && ch && len > 0) {
        m_sCurrentString.append(ch, static_cast<size_t>(len));
    }
}

// The flags set when the data element started pick one decoder. It yields either a grid with
// exactly one GID per cell or a reason for the log, and the last step hands a grid to the layer if
// the tile budget allows it.
void WKTMXMapInfo::finishLayerData() {
    m_bStoringCharacters = false;
    // Taken and emptied whatever happens: a layer that fails must not pass
    // its text on to the next one.
    std::string text;
    text.swap(m_sCurrentString);
    std::vector<uint32_t> xmlTiles;
    xmlTiles.swap(m_xmlTiles);

    WKTMXLayerInfo* layer = lastOf<WKTMXLayerInfo>(m_pLayers);
    if (!layer || layer->m_bLeftOut) {
        // A layer left out is not decoded: its tiles are neither laid out
        // nor kept.
        return;
    }
    const uint64_t cells = wkTMXCellTotal(layer->m_tLayerSize.width, layer->m_tLayerSize.height);
    const uint64_t bytes = cells * 4;
    // A layer without cells has nothing to decode and is not logged.
    if (cells == 0) {
        return;
    }
    // Its cells were charged when the layer started.
    const char* problem = nullptr;
    // Declared out here because problem may point into its text until the log line at the end.
    std::string pastCells;
    uint32_t* tiles = nullptr;
    // Tested before any decoder runs, because each of them allocates by the cell count.
    if (bytes > ZipUtils::getInflateCeiling()) {
        // No layer of that size could be decoded anyway.
        problem = "the layer is too large";
    } else if (m_nLayerAttribs & WKTMXLayerAttribBase64) {
        unsigned char* decoded = nullptr;
        const int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(text.c_str()),
                                               static_cast<unsigned int>(std::strlen(text.c_str())), &decoded);
        if (!decoded) {
            problem = "its base64 text cannot be decoded";
        } else if (m_nLayerAttribs & (WKTMXLayerAttribGzip | WKTMXLayerAttribZlib)) {
            // Never inflated past what its cells hold: a small layer's
            // stream cannot run on to the inflate ceiling.
            unsigned char* inflated = nullptr;
            bool past = false;
            // The limit is the exact size wanted: a layer of 10 x 10 cells may inflate to 400
            // bytes.
            const unsigned int inflatedLength =
                ZipUtils::inflateMemoryAtMost(decoded, static_cast<unsigned int>(decodedLength), &inflated,
                                              static_cast<unsigned int>(bytes), &past);
            delete[] decoded;
            tiles = gidsFromBytes(inflated, inflatedLength, cells);
            // The most telling reason is asked for first, since data that runs too long or does
            // not inflate may also fail the one-GID-per-cell test.
            if (past) {
                pastCells = "its compressed data holds more than the " + std::to_string(bytes) +
                            " bytes of its cells";
                problem = pastCells.c_str();
            } else if (!inflated) {
                problem = "its compressed data cannot be inflated";
            } else if (!tiles) {
                problem = "its data does not hold one GID per cell";
            }
            delete[] inflated;
        } else {
            tiles = gidsFromBytes(decoded, static_cast<uint64_t>(decodedLength), cells);
            delete[] decoded;
            if (!tiles) {
                problem = "its data does not hold one GID per cell (or uses an unknown compression)";
            }
        }
    } else if (m_nLayerAttribs & WKTMXLayerAttribCSV) {
        tiles = decodeCSV(text, cells);
        if (!tiles) {
            problem = "its CSV data is not one GID per cell";
        }
    } else if (m_nLayerAttribs & WKTMXLayerAttribXML) {
        // The count is the only check left here: each GID was parsed as it arrived, and one that
        // could not be read cleared the flag, which leads to the last branch instead.
        if (xmlTiles.size() == cells) {
            tiles = new uint32_t[cells];
            std::memcpy(tiles, xmlTiles.data(), cells * sizeof(uint32_t));
        } else {
            problem = "its tile elements are not one readable GID per cell";
        }
    } else {
        problem = "its data uses an unknown encoding or unreadable tile elements";
    }
    // A grid refused by the budget is freed here and gets no second log line, because leaveOut has
    // already written one. An accepted grid passes to the layer, which frees it from then on.
    if (tiles && !withinTileBudget(layer, tiles, cells)) {
        delete[] tiles;
        tiles = nullptr;
    } else if (tiles) {
        layer->adoptTiles(tiles);
    } else if (problem) {
        WKLog("WKTMXMapInfo: map %s: layer %s cannot be decoded (%s); it stays empty",
              HostQuote::quoted(m_sTMXFileName, HostQuote::kPathBytes).c_str(),
              HostQuote::quoted(layer->m_sName).c_str(), problem);
    }
}

// Loads a tileset's image through the texture cache and remembers failures by path until
// internalInit clears them. The reason is written only on failure and only if the caller passed a
// string for it.
WKTexture2D* WKTMXMapInfo::tilesetImage(const std::string& path, std::string* refusal) {
    const auto failed = m_failedImages.find(path);
    if (failed != m_failedImages.end()) {
        if (refusal) {
            *refusal = failed->second;
        }
        return nullptr;
    }
    WKTextureCache* cache = WKTextureCache::sharedTextureCache();
    WKTexture2D* texture = cache->addImageQuietly(path.c_str(), false);
    if (!texture) {
        // A map may name one image in a thousand tilesets; reading a large
        // file that is no image a thousand times costs, finding nothing.
        m_failedImages.emplace(path, cache->lastRefusal());
        if (refusal) {
            *refusal = cache->lastRefusal();
        }
    }
    return texture;
}

bool WKTMXMapInfo::withinTileBudget(WKTMXLayerInfo* layer, const uint32_t* tiles, uint64_t cells) {
    if (!layer->m_bVisible) {
        // Not laid out by a map: it costs no tile.
        return true;
    }
    // The tiles it lays out: its cells that name one, up to what one
    // layer's batch holds.
    const unsigned int charge = wkTMXTilesNamed(tiles, cells, kWKMaxSpriteBatchCapacity);
    // The total grows only when the charge fits, so a refused layer leaves it unchanged.
    if (m_uMapTiles + charge <= kWKTMXMaxMapTiles) {
        m_uMapTiles += charge;
        return true;
    }
    leaveOut(layer, std::to_string(kWKTMXMaxMapTiles) + " tiles");
    return false;
}

bool WKTMXMapInfo::withinCellBudget(WKTMXLayerInfo* layer, uint64_t cells) {
    // Written as a subtraction because the claimed count may be huge and a sum could wrap. The
    // total only grows by amounts that fit, so it never passes the limit and the subtraction
    // cannot go below zero. Hidden layers are charged here too, unlike in the tile budget.
    if (cells <= kWKTMXMaxMapCells - m_uMapCells) {
        m_uMapCells += cells;
        return true;
    }
    leaveOut(layer, std::to_string(kWKTMXMaxMapCells) + " cells");
    return false;
}

void WKTMXMapInfo::leaveOut(WKTMXLayerInfo* layer, const std::string& budget) {
    // The map's flag marks every layer that starts later, and the layer's own flag stops its data
    // from being decoded. Neither kind is charged again, so the line below is logged once per map
    // read.
    m_bPastTileBudget = true;
    layer->m_bLeftOut = true;
    WKLog("WKTMXMapInfo: map %s: layer %s would take the map past its %s; it and every layer after it are left out",
          HostQuote::quoted(m_sTMXFileName, kShownPathBytes).c_str(), HostQuote::quoted(layer->m_sName).c_str(),
          budget.c_str());
}

// ---- fields -------------------------------------------------------------

uint32_t WKTMXMapInfo::getOrientation() { return m_nOrientation; }
void WKTMXMapInfo::setOrientation(uint32_t orientation) { m_nOrientation = orientation; }
const WKSize& WKTMXMapInfo::getMapSize() { return m_tMapSize; }
void WKTMXMapInfo::setMapSize(const WKSize& mapSize) { m_tMapSize = mapSize; }
const WKSize& WKTMXMapInfo::getTileSize() { return m_tTileSize; }
void WKTMXMapInfo::setTileSize(const WKSize& tileSize) { m_tTileSize = tileSize; }

namespace {

// Retains the new container and releases the old; null is refused so that
// the getters never answer null.
template <typename T>
void replaceRetained(T*& slot, T* value) {
    if (!value) {
        return;
    }
    // Retained before the old one is released, so setting the container already held cannot
    // destroy it.
    value->retain();
    WK_SAFE_RELEASE(slot);
    slot = value;
}

}  // namespace

// The getters hand out the pointer without retaining it. A caller who keeps a container across a
// call of its setter has to retain it, or it may be gone.
WKArray* WKTMXMapInfo::getLayers() { return m_pLayers; }
void WKTMXMapInfo::setLayers(WKArray* layers) { replaceRetained(m_pLayers, layers); }
WKArray* WKTMXMapInfo::getTilesets() { return m_pTilesets; }
void WKTMXMapInfo::setTilesets(WKArray* tilesets) { replaceRetained(m_pTilesets, tilesets); }
WKArray* WKTMXMapInfo::getObjectGroups() { return m_pObjectGroups; }
void WKTMXMapInfo::setObjectGroups(WKArray* groups) { replaceRetained(m_pObjectGroups, groups); }
// From here to setStoringCharacters these are the parse's own working state: changed during a
// read, they redirect the properties that follow or alter how the current layer's data is gathered
// and decoded.
uint32_t WKTMXMapInfo::getParentElement() { return m_nParentElement; }
void WKTMXMapInfo::setParentElement(uint32_t element) { m_nParentElement = element; }
uint32_t WKTMXMapInfo::getParentGID() { return m_uParentGID; }
void WKTMXMapInfo::setParentGID(uint32_t gid) { m_uParentGID = gid; }
uint32_t WKTMXMapInfo::getLayerAttribs() { return m_nLayerAttribs; }
void WKTMXMapInfo::setLayerAttribs(uint32_t attribs) { m_nLayerAttribs = attribs; }
bool WKTMXMapInfo::isStoringCharacters() { return m_bStoringCharacters; }
void WKTMXMapInfo::setStoringCharacters(bool storing) { m_bStoringCharacters = storing; }
WKDictionary* WKTMXMapInfo::getProperties() { return m_pProperties; }
void WKTMXMapInfo::setProperties(WKDictionary* properties) { replaceRetained(m_pProperties, properties); }
WKDictionary* WKTMXMapInfo::getTileProperties() { return m_pTileProperties; }
void WKTMXMapInfo::setTileProperties(WKDictionary* tileProperties) {
    replaceRetained(m_pTileProperties, tileProperties);
}

}  // namespace wick
