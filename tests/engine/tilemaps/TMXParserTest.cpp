/*
 * Checks how a TMX map file turns into a WKTMXMapInfo, by writing small maps to disk, parsing them
 * and comparing the tilesets, layers, object groups and properties that come out. The helpers at
 * the top encode GIDs as raw bytes, base64, CSV or "tile" elements; the fixture wraps the result
 * in map XML, writes it under the resource root and parses it by its relative name. Tests with
 * many inputs walk a table of cases and rewrite the same map file for each one. Where the parser
 * is expected to complain, a LogCapture made just before the parse counts the lines it logs.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKString.h"
#include "tests/support/CpuTime.h"
#include "tests/support/FilesTestEnv.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestDeflate.h"
#include "engine/tilemaps/WKTMXLayerInfo.h"
#include "engine/tilemaps/WKTMXMapInfo.h"
#include "engine/tilemaps/WKTMXObjectGroup.h"
#include "engine/tilemaps/WKTMXTilesetInfo.h"

using namespace wick;

namespace {

// ---- encoders for layer data ----------------------------------------------

std::string gidBytes(const std::vector<uint32_t>& gids) {
    // Lowest byte first, four bytes per GID, whatever the byte order of the machine: 0x80000003
    // becomes 03 00 00 80.
    std::string out;
    for (uint32_t g : gids) {
        out += static_cast<char>(g & 0xFF);
        out += static_cast<char>((g >> 8) & 0xFF);
        out += static_cast<char>((g >> 16) & 0xFF);
        out += static_cast<char>((g >> 24) & 0xFF);
    }
    return out;
}

// Turns three bytes into four characters of six bits each and pads the last group with "=". The 24
// bytes of kGids give 32 characters and no padding; a single 4-byte GID gives eight characters
// ending in "==".
std::string base64(const std::string& in) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size rather than i < size - 2, which would wrap round for inputs shorter
    // than two bytes. It leaves zero, one or two bytes for the code below.
    for (; i + 2 < in.size(); i += 3) {
        // The casts to uint8_t matter: where char is signed, a byte such as 0x80 would otherwise
        // widen to a negative number and set all the bits above it.
        const uint32_t v = static_cast<uint8_t>(in[i]) << 16 | static_cast<uint8_t>(in[i + 1]) << 8 |
                           static_cast<uint8_t>(in[i + 2]);
        for (int s = 18; s >= 0; s -= 6) {
            out += kAlphabet[(v >> s) & 63];
        }
    }
    // One byte left: its 8 bits sit at the top of the 24-bit group, so two characters hold them,
    // the second padded with four zero bits.
    if (i + 1 == in.size()) {
        const uint32_t v = static_cast<uint8_t>(in[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        // Two bytes left: 16 bits need three characters, the last one padded with two zero bits.
        const uint32_t v = static_cast<uint8_t>(in[i]) << 16 | static_cast<uint8_t>(in[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += "=";
    }
    return out;
}

using wktest::deflated;

// Starts with a line break and breaks again after each third value, so the reader has to cope with
// white space around numbers. kGids becomes "1,2,0," and "2147483651,1073741825,3758096386" on two
// lines, without a comma after the last value.
std::string csv(const std::vector<uint32_t>& gids) {
    std::string out = "\n";
    for (size_t i = 0; i < gids.size(); ++i) {
        out += std::to_string(gids[i]) + (i + 1 < gids.size() ? "," : "") + ((i % 3 == 2) ? "\n" : "");
    }
    return out;
}

// A GID of 0 gets its element too, since a cell is known only by its place in the sequence.
std::string xmlTiles(const std::vector<uint32_t>& gids) {
    std::string out;
    for (uint32_t g : gids) {
        out += "<tile gid=\"" + std::to_string(g) + "\"/>";
    }
    return out;
}

// Copies a layer's GIDs out so that they can be compared as a vector. A layer without GIDs gives
// an empty vector, which is what the tests compare with when nothing should have been decoded. The
// size is worked out before the pointer is looked at, so width times height must fit a size_t even
// for an empty layer.
std::vector<uint32_t> grid(const WKTMXLayerInfo* layer) {
    const size_t n = static_cast<size_t>(layer->m_tLayerSize.width * layer->m_tLayerSize.height);
    return layer->m_pTiles ? std::vector<uint32_t>(layer->m_pTiles, layer->m_pTiles + n) : std::vector<uint32_t>();
}

std::string str(WKDictionary* dict, const char* key) {
    WKString* s = dict ? dynamic_cast<WKString*>(dict->objectForKey(std::string(key))) : nullptr;
    return s ? s->m_sString : std::string("<none>");
}

// Gives null when the element is of another type. It has no range check of its own, so many tests
// ASSERT the count before they index.
template <typename T>
T* at(WKArray* array, unsigned int i) {
    return dynamic_cast<T*>(array->objectAtIndex(i));
}

// Six GIDs of a 3 x 2 layer, flag bits included: they must survive every
// encoding unchanged.
const std::vector<uint32_t> kGids = {1, 2, 0, 0x80000003u, 0x40000001u, 0xE0000002u};

// Fixture for the tests below: layer() builds the XML of one layer, putMap() wraps a body in a map
// and writes it, parse() reads it back by the same name. The default map is 3 x 2 cells, as is the
// default layer, which fits the six GIDs of kGids.
class TMXParser : public FilesTestEnv {
protected:
    // A map file under the resource root; `body` goes inside "map".
    std::string putMap(const std::string& name, const std::string& body, const std::string& mapAttributes =
                                                                             "orientation=\"orthogonal\" width=\"3\" "
                                                                             "height=\"2\" tilewidth=\"32\" "
                                                                             "tileheight=\"16\"") {
        // The attributes and the body go in as they are, with no escaping, which is what lets
        // tests write broken or unusual XML. Tests that loop over cases write to the same name
        // again, so each parse has to come after its own putMap.
        put(m_root + name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" " + mapAttributes +
                               ">\n" + body + "\n</map>\n");
        return name;
    }

    // Layers that differ in name, size or visibility pass their own layerAttributes, which replace
    // the whole default, so name, width and height have to be given again.
    static std::string layer(const std::string& dataAttributes, const std::string& data,
                             const std::string& layerAttributes = "name=\"ground\" width=\"3\" height=\"2\"") {
        return "<layer " + layerAttributes + "><data " + dataAttributes + ">" + data + "</data></layer>";
    }

    // Takes a name relative to the resource root, the same one that was given to putMap; the
    // parser itself finds the full path.
    WKTMXMapInfo* parse(const std::string& name) { return WKTMXMapInfo::createWithTMXFile(name.c_str()); }
};

// ---- tests ------------------------------------------------------------------

TEST_F(TMXParser, MapElementSetsOrientationAndSizes) {
    const struct {
        const char* orientation;
        uint32_t expected;
    } cases[] = {{"orthogonal", WKTMXOrientationOrtho},
                 {"isometric", WKTMXOrientationIso},
                 {"hexagonal", WKTMXOrientationHex},
                 {"staggered", WKTMXOrientationOrtho}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        putMap("m.tmx", "", std::string("orientation=\"") + c.orientation +
                                "\" width=\"10\" height=\"7\" tilewidth=\"64\" tileheight=\"32\"");
        WKTMXMapInfo* info = parse("m.tmx");
        // ASSERT rather than EXPECT, because it leaves the test at once and the lines below go
        // through the pointer.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->getOrientation(), c.expected);
        EXPECT_EQ(info->getMapSize().width, 10.0f);
        EXPECT_EQ(info->getMapSize().height, 7.0f);
        EXPECT_EQ(info->getTileSize().width, 64.0f);
        EXPECT_EQ(info->getTileSize().height, 32.0f);
        EXPECT_EQ(info->getTMXFileName(), m_root + "m.tmx");
        // Once the map is read, no element is left over as the one that properties would go to.
        EXPECT_EQ(info->getParentElement(), static_cast<uint32_t>(WKTMXPropertyNone));
    }
}

// The same six GIDs, written five ways, have to come out equal, top bits included. The plain
// base64 case has line breaks and spaces around its text, which must not count as data.
TEST_F(TMXParser, EveryLayerEncodingGivesTheSameGidsWithTheirFlags) {
    const std::string raw = gidBytes(kGids);
    // attribs is the exact set of bits expected after the parse; a compressed layer has the base64
    // bit as well as that of its compression. The second argument of deflated() is zlib's window
    // bits: 15 gives a zlib stream, 31 (15 + 16) a gzip one.
    const struct {
        const char* what;
        std::string attributes;
        std::string data;
        uint32_t attribs;
    } cases[] = {
        {"base64", "encoding=\"base64\"", "\n   " + base64(raw) + "\n  ",
         WKTMXLayerAttribNone | WKTMXLayerAttribBase64},
        {"base64+gzip", "encoding=\"base64\" compression=\"gzip\"", base64(deflated(raw, 31)),
         WKTMXLayerAttribNone | WKTMXLayerAttribBase64 | WKTMXLayerAttribGzip},
        {"base64+zlib", "encoding=\"base64\" compression=\"zlib\"", base64(deflated(raw, 15)),
         WKTMXLayerAttribNone | WKTMXLayerAttribBase64 | WKTMXLayerAttribZlib},
        {"csv", "encoding=\"csv\"", csv(kGids), WKTMXLayerAttribNone | WKTMXLayerAttribCSV},
        {"xml", "", xmlTiles(kGids), WKTMXLayerAttribNone | WKTMXLayerAttribXML},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        putMap("m.tmx", "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" tileheight=\"16\">"
                        "<image source=\"t.png\"/></tileset>" +
                            layer(c.attributes, c.data));
        WKTMXMapInfo* info = parse("m.tmx");
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->getLayers()->count(), 1u);
        WKTMXLayerInfo* l = at<WKTMXLayerInfo>(info->getLayers(), 0);
        EXPECT_EQ(grid(l), kGids);
        EXPECT_TRUE(l->m_bOwnTiles);
        EXPECT_EQ(info->getLayerAttribs(), c.attribs);
        // Collecting text has to be switched off and the buffer emptied after the data, or the
        // text of one layer would run into that of the next.
        EXPECT_FALSE(info->isStoringCharacters());
        EXPECT_EQ(info->getCurrentString(), "");
        // No "tile" element of the data became a tile with properties.
        EXPECT_EQ(info->getTileProperties()->count(), 0u);
    }
}

// The encoding is state of the parser, not of the layer, so the bits one layer sets have to be
// cleared before the next. The order gzip, plain, CSV shows it: a gzip bit left standing would
// send the second layer to the inflater.
TEST_F(TMXParser, EachLayerIsDecodedByItsOwnEncoding) {
    // A gzip layer followed by a plain one: the second must not be taken for
    // compressed data.
    const std::vector<uint32_t> second = {7, 7, 7, 8, 8, 8};
    putMap("m.tmx", layer("encoding=\"base64\" compression=\"gzip\"", base64(deflated(gidBytes(kGids), 31))) +
                        layer("encoding=\"base64\"", base64(gidBytes(second)), "name=\"b\" width=\"3\" height=\"2\"") +
                        layer("encoding=\"csv\"", csv(kGids), "name=\"c\" width=\"3\" height=\"2\""));
    WKTMXMapInfo* info = parse("m.tmx");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getLayers()->count(), 3u);
    EXPECT_EQ(grid(at<WKTMXLayerInfo>(info->getLayers(), 0)), kGids);
    // These GIDs differ from those of the layers around it, so a buffer carried over from a
    // neighbour would not pass.
    EXPECT_EQ(grid(at<WKTMXLayerInfo>(info->getLayers(), 1)), second);
    EXPECT_EQ(grid(at<WKTMXLayerInfo>(info->getLayers(), 2)), kGids);
}

// Bad data leaves its layer without GIDs and the next one intact, unless
// the layer claims more cells than the map has.
TEST_F(TMXParser, BadLayerDataLeavesThatLayerWithoutGidsAndTheNextOneIntact) {
    const std::string raw = gidBytes(kGids);
    const std::string gz = deflated(raw, 31);
    // An empty layerAttributes means the usual 3 x 2. The gzip stream loses 9 bytes: its 8-byte
    // trailer and one byte of the compressed data before it. The lone "B" in "AAAAB===" carries 6
    // bits, less than a byte. Dropping 4 bytes leaves five GIDs for six cells, and raw + raw gives
    // twelve. 4294967296 is 2^32, one more than a 32-bit GID can hold.
    const struct {
        const char* what;
        std::string attributes;
        std::string data;
        std::string layerAttributes;
    } cases[] = {
        {"base64 with a lone last character", "encoding=\"base64\"", "AAAAB===", ""},
        {"truncated gzip", "encoding=\"base64\" compression=\"gzip\"", base64(gz.substr(0, gz.size() - 9)), ""},
        {"gzip flag on plain data", "encoding=\"base64\" compression=\"gzip\"", base64(raw), ""},
        {"zlib stream with a broken body", "encoding=\"base64\" compression=\"zlib\"",
         base64(deflated(raw, 15).substr(0, 2) + std::string(20, '\x55')), ""},
        {"too few GIDs", "encoding=\"base64\"", base64(raw.substr(0, raw.size() - 4)), ""},
        {"too many GIDs", "encoding=\"base64\"", base64(raw + raw), ""},
        {"empty data", "encoding=\"base64\"", "", ""},
        {"csv with junk", "encoding=\"csv\"", "1,2,x,4,5,6", ""},
        {"csv too short", "encoding=\"csv\"", "1,2,3", ""},
        {"csv value past 32 bits", "encoding=\"csv\"", "1,2,3,4,5,4294967296", ""},
        {"huge dimensions", "encoding=\"base64\" compression=\"zlib\"", base64(deflated(raw, 15)),
         "width=\"2000000000\" height=\"2000000000\""},
        {"huge dimensions, plain", "encoding=\"base64\"", base64(raw), "width=\"1e30\" height=\"1e30\""},
        {"negative dimensions", "encoding=\"base64\"", base64(raw), "width=\"-3\" height=\"-2\""},
        {"not-a-number dimensions", "encoding=\"base64\"", base64(raw), "width=\"nan\" height=\"2\""},
        {"unknown encoding", "encoding=\"base32\"", "GEZDGNBV", ""},
    };
    // Unlike any GID in the bad layers, so the second layer cannot match by picking up what was
    // left of the first.
    const std::vector<uint32_t> good = {9, 9, 9, 9, 9, 9};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string attrs = c.layerAttributes.empty() ? "name=\"bad\" width=\"3\" height=\"2\""
                                                            : "name=\"bad\" " + c.layerAttributes;
        putMap("m.tmx", layer(c.attributes, c.data, attrs) +
                            layer("encoding=\"base64\"", base64(gidBytes(good)), "name=\"ok\" width=\"3\" height=\"2\""));
        // Dimensions of billions are refused, not walked: a few seconds of
        // CPU at most, on any machine however busy.
        const double cpuBefore = CpuTime::seconds();
        WKTMXMapInfo* info = parse("m.tmx");
        EXPECT_LT(CpuTime::seconds() - cpuBefore, 5.0);
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->getLayers()->count(), 2u);
        // The pointer is read directly instead of through grid(), which would have to turn a size
        // of 1e30 x 1e30 into a size_t. Note the case of -3 x -2: the product is 6, the same as a
        // proper layer, and its data holds six GIDs, so each side has to be checked and not just
        // the product.
        EXPECT_EQ(at<WKTMXLayerInfo>(info->getLayers(), 0)->m_pTiles, nullptr);
        // A layer claiming more cells than the map has takes the next one
        // out with it.
        const bool pastCells = c.layerAttributes.rfind("width=\"2000000000\"", 0) == 0 ||
                               c.layerAttributes.rfind("width=\"1e30\"", 0) == 0;
        // Negative and not-a-number sizes must not count against the map's cells, or the good
        // layer after them would be left out too.
        EXPECT_EQ(grid(at<WKTMXLayerInfo>(info->getLayers(), 1)), pastCells ? std::vector<uint32_t>() : good);
        EXPECT_EQ(at<WKTMXLayerInfo>(info->getLayers(), 1)->m_bLeftOut, pastCells);
        EXPECT_EQ(info->getCurrentString(), "");
        // Drains the pool at the end of each case so that the objects of one case do not pile up
        // on the next. Do not use info or its layers below this line.
        WKPoolManager::sharedPoolManager()->pop();
    }
}

// A file that is absent, unnamed or empty gives null, while a map that merely stops short still
// gives an object.
TEST_F(TMXParser, MissingEmptyAndMalformedFiles) {
    EXPECT_EQ(WKTMXMapInfo::createWithTMXFile("absent.tmx"), nullptr);
    EXPECT_EQ(WKTMXMapInfo::createWithTMXFile(nullptr), nullptr);
    put(m_root + "empty.tmx", "");
    EXPECT_EQ(WKTMXMapInfo::createWithTMXFile("empty.tmx"), nullptr);

    // Cut off in the middle of the second layer: not rejected.
    put(m_root + "cut.tmx", "<map orientation=\"isometric\" width=\"3\" height=\"2\" tilewidth=\"8\" tileheight=\"8\">"
                            "<layer name=\"a\" width=\"3\" height=\"2\"><data encoding=\"csv\">1,1,1,1,1,1</data>"
                            "</layer><layer name=\"b\" width=\"3\" height=\"2\"><data encoding=\"ba");
    // The text ends inside an attribute value, with the layer, its data and the map all open. Just
    // the result is checked here, not which layers were kept.
    WKTMXMapInfo* info = WKTMXMapInfo::createWithTMXFile("cut.tmx");
    ASSERT_NE(info, nullptr);

    // Binary garbage.
    std::string junk;
    // 7919 is odd, so i * 7919 runs through all 256 byte values before it repeats: 0, 239, 222 and
    // so on, sixteen rounds in 4096 bytes, zero bytes included.
    for (int i = 0; i < 4096; ++i) {
        junk += static_cast<char>((i * 7919) & 0xFF);
    }
    put(m_root + "junk.tmx", junk);
    // The result is not looked at: null or an object will do, as long as the call returns.
    WKTMXMapInfo::createWithTMXFile("junk.tmx");
}

TEST_F(TMXParser, TilesetsImagesAndTileRectangles) {
    // An empty file is enough, since nothing here loads the picture. "sub/y.png" is not created at
    // all, and its path is still expected below.
    put(m_root + "maps/x.png", "");
    putMap("maps/m.tmx",
           "<tileset firstgid=\"1\" name=\"a\" tilewidth=\"32\" tileheight=\"32\" spacing=\"2\" margin=\"2\">"
           "<image source=\"x.png\" width=\"100\" height=\"100\"/></tileset>"
           "<tileset firstgid=\"101\" name=\"b\" tilewidth=\"16\" tileheight=\"8\">"
           "<image source=\"sub/y.png\"/></tileset>");
    WKTMXMapInfo* info = parse("maps/m.tmx");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getTilesets()->count(), 2u);
    WKTMXTilesetInfo* a = at<WKTMXTilesetInfo>(info->getTilesets(), 0);
    WKTMXTilesetInfo* b = at<WKTMXTilesetInfo>(info->getTilesets(), 1);
    EXPECT_EQ(a->m_sName, "a");
    EXPECT_EQ(a->m_uFirstGid, 1u);
    EXPECT_EQ(a->m_uSpacing, 2u);
    EXPECT_EQ(a->m_uMargin, 2u);
    // Image names start from the folder of the map, "maps/", not from the resource root.
    EXPECT_EQ(a->m_sSourceImage, m_root + "maps/x.png");
    EXPECT_EQ(b->m_uFirstGid, 101u);
    EXPECT_EQ(b->m_tTileSize.width, 16.0f);
    EXPECT_EQ(b->m_tTileSize.height, 8.0f);
    EXPECT_EQ(b->m_sSourceImage, m_root + "maps/sub/y.png");
    // Not from the file: set from the texture later.
    EXPECT_EQ(a->m_tImageSize.width, 0.0f);

    // 100 pixels, tiles of 32, margin 2, spacing 2: two tiles per row.
    a->m_tImageSize = WKSize(100, 100);
    // Tiles start 32 + 2 = 34 pixels apart. Three in a row would need 2 + 3 x 32 + 2 x 2 = 102
    // pixels, so two fit. GID 4 is index 3, thus column 1 and row 1, at 2 + 34 = 36 both ways.
    // 0xE0000004 is the same tile with its three top bits set, which must be masked off before the
    // index is worked out.
    const struct {
        uint32_t gid;
        WKRect rect;
    } cases[] = {{1, WKRect(2, 2, 32, 32)},
                 {2, WKRect(36, 2, 32, 32)},
                 {3, WKRect(2, 36, 32, 32)},
                 {4, WKRect(36, 36, 32, 32)},
                 {0xE0000004u, WKRect(36, 36, 32, 32)}};
    for (const auto& c : cases) {
        const WKRect r = a->rectForGID(c.gid);
        EXPECT_TRUE(r.equals(c.rect)) << c.gid << ": " << r.origin.x << "," << r.origin.y;
    }
    // An image narrower than one tile, or a zero tile size: every tile in the
    // first row.
    b->m_tImageSize = WKSize(8, 8);
    // GID 103 is index 2 in a tileset that starts at 101, so x is 2 x 16 = 32. The 8-pixel image
    // holds no whole tile; the count per row must still not end up as a divisor of zero.
    EXPECT_TRUE(b->rectForGID(103).equals(WKRect(32, 0, 16, 8)));
    b->m_tTileSize = WKSize(0, 0);
    b->m_tImageSize = WKSize(64, 64);
    EXPECT_TRUE(b->rectForGID(103).equals(WKRect(0, 0, 0, 0)));
}

// The firstgid in the map wins over the one in the tileset file, while image names in that file
// start from the file's own folder.
TEST_F(TMXParser, ExternalTilesetTakesTheMapsFirstGidAndItsOwnFolder) {
    // Besides its image and one tile with a property, the tileset names its own file again with
    // another firstgid. Following that would never end, or would add a second tileset at 50.
    put(m_root + "maps/tiles/set.tsx",
        "<?xml version=\"1.0\"?><tileset name=\"ext\" firstgid=\"1\" tilewidth=\"16\" tileheight=\"16\">"
        "<image source=\"set.png\"/>"
        "<tile id=\"2\"><properties><property name=\"solid\" value=\"yes\"/></properties></tile>"
        "<tileset source=\"set.tsx\" firstgid=\"50\"/>"
        "</tileset>");
    // The inline tileset comes after the external one to show that reading the other file does not
    // disturb the map's own: it keeps its firstgid of 40.
    putMap("maps/m.tmx", "<tileset firstgid=\"5\" source=\"tiles/set.tsx\"/>"
                         "<tileset firstgid=\"40\" name=\"inline\" tilewidth=\"8\" tileheight=\"8\"/>");
    WKTMXMapInfo* info = parse("maps/m.tmx");
    ASSERT_NE(info, nullptr);
    // The file naming itself was not followed.
    ASSERT_EQ(info->getTilesets()->count(), 2u);
    WKTMXTilesetInfo* ext = at<WKTMXTilesetInfo>(info->getTilesets(), 0);
    EXPECT_EQ(ext->m_sName, "ext");
    EXPECT_EQ(ext->m_uFirstGid, 5u);
    EXPECT_EQ(ext->m_tTileSize.width, 16.0f);
    EXPECT_EQ(ext->m_sSourceImage, m_root + "maps/tiles/set.png");
    EXPECT_EQ(at<WKTMXTilesetInfo>(info->getTilesets(), 1)->m_uFirstGid, 40u);

    // Tile properties are filed under the GID: firstgid 5 plus tile id 2 is 7. With the file's own
    // firstgid of 1 it would be 3. The cast picks the lookup by integer key rather than the one by
    // string.
    WKDictionary* tile = dynamic_cast<WKDictionary*>(info->getTileProperties()->objectForKey(static_cast<intptr_t>(7)));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(str(tile, "solid"), "yes");
}

TEST_F(TMXParser, NamesReachingOutsideAreRefused) {
    // Reached from maps/ by "../../": outside the resource root.
    for (const std::string& folder : {m_root, m_dir.path()}) {
        // The targets really exist in both places, so a refusal cannot be mistaken for a file that
        // was not found.
        put(folder + "secret.png", "");
        put(folder + "secret.tsx", "<tileset name=\"leak\" firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\"/>");
    }
    // A refused image leaves its tileset in place without a picture, hence a count of 1; a refused
    // tileset file adds no tileset at all, hence 0. The absolute names point inside the resource
    // root and are refused all the same. "a/../../../" goes down one folder and up three, which
    // comes to "../../".
    const struct {
        const char* what;
        std::string body;
        unsigned int tilesets;
    } cases[] = {
        {"image with ..", "<tileset firstgid=\"1\" name=\"t\"><image source=\"../../secret.png\"/></tileset>", 1},
        {"image with an absolute name",
         "<tileset firstgid=\"1\" name=\"t\"><image source=\"" + m_root + "secret.png\"/></tileset>", 1},
        {"image with .. inside", "<tileset firstgid=\"1\" name=\"t\"><image source=\"a/../../../secret.png\"/></tileset>",
         1},
        {"external tileset with ..", "<tileset firstgid=\"1\" source=\"../../secret.tsx\"/>", 0},
        {"external tileset with an absolute name", "<tileset firstgid=\"1\" source=\"" + m_root + "secret.tsx\"/>", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        putMap("maps/m.tmx", c.body);
        WKTMXMapInfo* info = parse("maps/m.tmx");
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->getTilesets()->count(), c.tilesets);
        if (c.tilesets) {
            EXPECT_EQ(at<WKTMXTilesetInfo>(info->getTilesets(), 0)->m_sSourceImage, "");
        }
    }
}

TEST_F(TMXParser, LayerAttributes) {
    // Opacity is scaled to 0..255 and cut, not rounded: 0.5 x 255 = 127.5 gives 127. Without the
    // attribute a layer is opaque and visible. The text "false" does not hide a layer, while "0"
    // does. The offset is kept as written, fractions and sign included.
    const struct {
        const char* attributes;
        bool visible;
        int opacity;  // -1: any value, as long as nothing breaks
        WKPoint offset;
    } cases[] = {
        {"", true, 255, WKPoint(0, 0)},
        {"opacity=\"0.5\"", true, 127, WKPoint(0, 0)},
        {"opacity=\"1\" visible=\"false\"", true, 255, WKPoint(0, 0)},
        {"visible=\"0\" opacity=\"0\"", false, 0, WKPoint(0, 0)},
        {"visible=\"1\" x=\"2\" y=\"-1.5\"", true, 255, WKPoint(2, -1.5f)},
        {"opacity=\"1e300\"", true, -1, WKPoint(0, 0)},
        {"opacity=\"nan\"", true, -1, WKPoint(0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        // The attributes of the case are appended after name, width and height, so the layer keeps
        // its size and data whatever the case adds.
        putMap("m.tmx", layer("encoding=\"csv\"", csv(kGids),
                              std::string("name=\"L\" width=\"3\" height=\"2\" ") + c.attributes));
        WKTMXMapInfo* info = parse("m.tmx");
        ASSERT_NE(info, nullptr);
        WKTMXLayerInfo* l = at<WKTMXLayerInfo>(info->getLayers(), 0);
        EXPECT_EQ(l->m_sName, "L");
        EXPECT_EQ(l->m_tLayerSize.width, 3.0f);
        EXPECT_EQ(l->m_bVisible, c.visible);
        // For 1e300 and nan no particular opacity is promised, so just the other fields are
        // compared.
        if (c.opacity >= 0) {
            EXPECT_EQ(l->m_cOpacity, c.opacity);
        }
        EXPECT_EQ(l->m_tOffset.x, c.offset.x);
        EXPECT_EQ(l->m_tOffset.y, c.offset.y);
    }
}

// TMX counts y downwards from the top, whereas the y stored for an object is measured from the
// bottom of the map to the object's lower edge: map height minus y minus height. The points of a
// polygon are not turned over.
TEST_F(TMXParser, ObjectGroupsObjectsPolygonsAndProperties) {
    putMap("m.tmx",
           "<properties><property name=\"music\" value=\"theme.ogg\"/><property name=\"music\" value=\"b.ogg\"/>"
           "</properties>"
           "<objectgroup name=\"spawns\">"
           "<properties><property name=\"team\" value=\"red\"/></properties>"
           "<object name=\"door\" type=\"exit\" x=\"10\" y=\"32\" width=\"8\" height=\"16\" gid=\"3\">"
           "<properties><property name=\"to\" value=\"level2\"/></properties></object>"
           "<object x=\"1\" y=\"2\"><polygon points=\"0,0 16,-8  5 7,9\"/></object>"
           "<object x=\"0\" y=\"0\"><polyline points=\"0,0 1,1\"/></object>"
           "</objectgroup>"
           "<objectgroup name=\"shifted\" x=\"2\" y=\"1\">"
           "<object x=\"4\" y=\"8\" height=\"8\"><polygon points=\"1,1\"/></object></objectgroup>",
           "orientation=\"orthogonal\" width=\"10\" height=\"10\" tilewidth=\"16\" tileheight=\"32\"");
    WKTMXMapInfo* info = parse("m.tmx");
    ASSERT_NE(info, nullptr);
    // The map names "music" twice; the later value replaces the earlier one.
    EXPECT_EQ(str(info->getProperties(), "music"), "b.ogg");
    ASSERT_EQ(info->getObjectGroups()->count(), 2u);

    WKTMXObjectGroup* spawns = at<WKTMXObjectGroup>(info->getObjectGroups(), 0);
    EXPECT_EQ(spawns->getGroupName(), "spawns");
    EXPECT_EQ(str(spawns->getProperties(), "team"), "red");
    ASSERT_NE(spawns->propertyNamed("team"), nullptr);
    ASSERT_EQ(spawns->getObjects()->count(), 3u);

    WKDictionary* door = spawns->objectNamed("door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(str(door, "type"), "exit");
    EXPECT_EQ(str(door, "width"), "8");
    EXPECT_EQ(str(door, "height"), "16");
    EXPECT_EQ(str(door, "gid"), "3");
    EXPECT_EQ(str(door, "x"), "10");
    // 10 rows of 32 pixels: 320 - 32 - 16.
    EXPECT_EQ(str(door, "y"), "272");
    EXPECT_EQ(str(door, "to"), "level2");

    WKDictionary* shape = at<WKDictionary>(spawns->getObjects(), 1);
    EXPECT_EQ(str(shape, "name"), "");
    // No height was given, so it counts as 0: 320 - 2 - 0 = 318.
    EXPECT_EQ(str(shape, "y"), "318");
    WKArray* points = dynamic_cast<WKArray*>(shape->objectForKey(std::string("points")));
    ASSERT_NE(points, nullptr);
    // The list is cut at each single space, so "0,0 16,-8  5 7,9" has five pieces, one of them
    // empty because of the double space. The empty piece becomes an empty dictionary and "5" one
    // with x but no y. They keep their places, so the later points do not move up.
    ASSERT_EQ(points->count(), 5u);
    EXPECT_EQ(str(at<WKDictionary>(points, 1), "x"), "16");
    EXPECT_EQ(str(at<WKDictionary>(points, 1), "y"), "-8");
    EXPECT_EQ(at<WKDictionary>(points, 2)->count(), 0u);
    EXPECT_EQ(str(at<WKDictionary>(points, 3), "x"), "5");
    EXPECT_EQ(str(at<WKDictionary>(points, 3), "y"), "<none>");
    EXPECT_EQ(str(at<WKDictionary>(points, 4), "y"), "9");
    // A "polyline" is not stored under "points"; that key comes from "polygon".
    EXPECT_EQ(at<WKDictionary>(spawns->getObjects(), 2)->objectForKey(std::string("points")), nullptr);

    // Offset (2 x 16, 1 x 32) is part of every position in the group.
    WKTMXObjectGroup* shifted = at<WKTMXObjectGroup>(info->getObjectGroups(), 1);
    EXPECT_EQ(shifted->getPositionOffset().x, 32.0f);
    EXPECT_EQ(shifted->getPositionOffset().y, 32.0f);
    WKDictionary* o = at<WKDictionary>(shifted->getObjects(), 0);
    // 4 from the object plus 32 from the group.
    EXPECT_EQ(str(o, "x"), "36");
    EXPECT_EQ(str(o, "y"), "272");  // 320 - (8 + 32) - 8
    WKArray* p = dynamic_cast<WKArray*>(o->objectForKey(std::string("points")));
    ASSERT_NE(p, nullptr);
    // The group's offset goes into the points as well: 1 + 32 on both axes. Unlike the object's
    // own y, it is a plain sum, not measured from the bottom.
    EXPECT_EQ(str(at<WKDictionary>(p, 0), "x"), "33");
    EXPECT_EQ(str(at<WKDictionary>(p, 0), "y"), "33");
}

// A property goes to the last element that took over as parent, not to the one that encloses it. A
// tileset does not take over, so "before" still reaches the map. A tile does and keeps the role
// after it closes, so "after" lands on the tile. Once the layer has ended there is no parent, and
// "late" is dropped.
TEST_F(TMXParser, PropertiesGoToTheElementTheyFollow) {
    putMap("m.tmx",
           "<tileset firstgid=\"10\" name=\"t\" tilewidth=\"8\" tileheight=\"8\">"
           "<property name=\"before\" value=\"map\"/>"
           "<tile id=\"3\"><property name=\"kind\" value=\"water\"/></tile>"
           "<property name=\"after\" value=\"tile\"/>"
           "</tileset>" +
               layer("encoding=\"csv\"", csv(kGids)) + "<property name=\"late\" value=\"none\"/>");
    // Properties inside the layer, after its data.
    put(m_root + "m2.tmx", "<map width=\"3\" height=\"2\" tilewidth=\"8\" tileheight=\"8\"><layer name=\"L\" "
                           "width=\"3\" height=\"2\"><data encoding=\"csv\">1,1,1,1,1,1</data><properties>"
                           "<property name=\"wk_vertexz\" value=\"-5\"/></properties></layer></map>");
    WKTMXMapInfo* info = parse("m.tmx");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(str(info->getProperties(), "before"), "map");
    EXPECT_EQ(str(info->getProperties(), "after"), "<none>");
    EXPECT_EQ(str(info->getProperties(), "late"), "<none>");
    // firstgid 10 plus tile id 3.
    WKDictionary* tile = dynamic_cast<WKDictionary*>(info->getTileProperties()->objectForKey(static_cast<intptr_t>(13)));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(str(tile, "kind"), "water");
    EXPECT_EQ(str(tile, "after"), "tile");

    // The end of "data" must not end the layer's turn as parent, since its properties may follow
    // the data.
    WKTMXMapInfo* info2 = parse("m2.tmx");
    ASSERT_NE(info2, nullptr);
    EXPECT_EQ(str(at<WKTMXLayerInfo>(info2->getLayers(), 0)->getProperties(), "wk_vertexz"), "-5");
}

TEST_F(TMXParser, ElementsWithoutTheirRecordAreIgnored) {
    // Each of the first five elements needs something that is not open here: a tileset for "tile"
    // and "image", a layer for "data", a group for "object", an object for "polygon". The parser
    // has to skip them rather than reach for the last entry of an empty list.
    putMap("m.tmx",
           "<tile id=\"1\"><property name=\"p\" value=\"v\"/></tile>"
           "<image source=\"a.png\"/>"
           "<data encoding=\"csv\">1,2,3,4,5,6</data>"
           "<object name=\"o\" x=\"1\" y=\"1\"/>"
           "<polygon points=\"1,1\"/>"
           "<objectgroup name=\"g\"><property name=\"gp\" value=\"1\"/><polygon points=\"1,1\"/></objectgroup>"
           "<layer name=\"L\" width=\"3\" height=\"2\"/>"
           "<properties><property name=\"nobody\" value=\"x\"/></properties>");
    WKTMXMapInfo* info = parse("m.tmx");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getTilesets()->count(), 0u);
    EXPECT_EQ(info->getTileProperties()->count(), 0u);
    ASSERT_EQ(info->getObjectGroups()->count(), 1u);
    WKTMXObjectGroup* g = at<WKTMXObjectGroup>(info->getObjectGroups(), 0);
    // A polygon directly inside a group has no object to belong to, and must not create one.
    EXPECT_EQ(g->getObjects()->count(), 0u);
    EXPECT_EQ(str(g->getProperties(), "gp"), "1");
    ASSERT_EQ(info->getLayers()->count(), 1u);
    EXPECT_EQ(at<WKTMXLayerInfo>(info->getLayers(), 0)->m_pTiles, nullptr);
    // The "p" property had no tile to go to and the map was its parent only
    // before the first child element.
    EXPECT_EQ(str(info->getProperties(), "p"), "v");
    // The end of the layer leaves no parent at all; the map does not get that role back.
    EXPECT_EQ(str(info->getProperties(), "nobody"), "<none>");
}

// Follows the retain counts through the setters: each container holds one reference of its own and
// gives it up when it is destroyed.
TEST_F(TMXParser, ContainerSettersRetainAndRelease) {
    WKTMXMapInfo* info = new WKTMXMapInfo();
    // Sets up the object without a map name, so no file is needed, and keeps the resource path as
    // given.
    info->internalInit(nullptr, "res");
    EXPECT_EQ(info->getResources(), "res");
    WKArray* layers = WKArray::create();
    layers->retain();
    info->setLayers(layers);
    // One reference from create(), one from the retain() above and one taken by the setter.
    EXPECT_EQ(layers->retainCount(), 3u);
    // Null is ignored rather than clearing the list, so the old array stays, still held by info.
    info->setLayers(nullptr);
    EXPECT_EQ(info->getLayers(), layers);
    // Destroys info, as the test holds the sole reference to it. The array goes from 3 to 2, and
    // the release() below gives back the one taken here; the one from create() is left to the
    // pool.
    info->release();
    EXPECT_EQ(layers->retainCount(), 2u);
    layers->release();

    WKTMXObjectGroup* group = new WKTMXObjectGroup();
    WKDictionary* props = new WKDictionary();
    group->setProperties(props);
    // One from new and one from the setter. Destroying the group takes the count back to 1, which
    // the last release() ends.
    EXPECT_EQ(props->retainCount(), 2u);
    group->release();
    EXPECT_EQ(props->retainCount(), 1u);
    props->release();
}

// A tileset file is read only as a tileset, and once: the map itself, a
// document of another kind and a file named again add nothing more, each
// said in one line however often it is named.
TEST_F(TMXParser, TilesetFilesAreReadOnlyAsTilesetsAndEachOnce) {
    put(m_root + "maps/set.tsx", "<tileset name=\"ext\" tilewidth=\"8\" tileheight=\"8\"><image source=\"s.png\"/>"
                                 "</tileset>");
    putMap("maps/other.tmx", "<tileset firstgid=\"1\" name=\"theirs\"/>" + layer("encoding=\"csv\"", csv(kGids)));
    const std::string self = "<tileset firstgid=\"9\" source=\"m.tmx\"/>";
    // firstGids lists the tilesets expected, in order; line is the part of the message to look
    // for. "./set.tsx" and "set.tsx" are two spellings of one file, so names have to be compared
    // after they are resolved. The first mention decides the firstgid, so 5 stays and neither 50
    // nor 60 appears.
    const struct {
        const char* what;
        std::string body;
        std::vector<uint32_t> firstGids;
        std::string line;
    } cases[] = {
        {"the map naming itself", self + self + self + "<tileset firstgid=\"1\" name=\"own\"/>", {1},
         "names itself as a tileset file; it is not read as one"},
        {"a map named as a tileset", "<tileset firstgid=\"5\" source=\"other.tmx\"/><tileset firstgid=\"1\" name=\"own\"/>",
         {1}, "is not a tileset (its root element is \"map\"); it adds nothing"},
        {"a tileset file named twice",
         "<tileset firstgid=\"5\" source=\"set.tsx\"/><tileset firstgid=\"50\" source=\"./set.tsx\"/>"
         "<tileset firstgid=\"60\" source=\"set.tsx\"/>",
         {5}, "names the tileset file \"" + m_root + "maps/set.tsx\" more than once; it is read once"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The map ends with a layer of its own, so a count of one layer below tells two things:
        // reading went on after the refused tileset, and the layer inside other.tmx was not taken
        // in.
        putMap("maps/m.tmx", c.body + layer("encoding=\"csv\"", csv(kGids)));
        LogCapture log;
        WKTMXMapInfo* info = parse("maps/m.tmx");
        ASSERT_NE(info, nullptr);
        std::vector<uint32_t> firstGids;
        for (unsigned int i = 0; i < info->getTilesets()->count(); ++i) {
            firstGids.push_back(at<WKTMXTilesetInfo>(info->getTilesets(), i)->m_uFirstGid);
        }
        EXPECT_EQ(firstGids, c.firstGids);
        EXPECT_EQ(info->getLayers()->count(), 1u);
        // One message of the expected kind and one line in all: repeated mentions stay silent, and
        // nothing else is logged.
        EXPECT_EQ(log.count(c.line), 1u);
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

// Tilesets past the bound are ignored with their images and tiles.
TEST_F(TMXParser, TilesetsPastTheBoundAreIgnoredWithOneLine) {
    std::string body;
    // Five more than the bound, each with firstgid i + 1, so the last tileset kept has a firstgid
    // equal to the bound itself.
    for (unsigned int i = 0; i < kWKTMXMaxMapTilesets + 5; ++i) {
        body += "<tileset firstgid=\"" + std::to_string(i + 1) + "\"/>";
    }
    // One more tileset past the bound, this time with an image and a tile that carries a property.
    // With its tileset ignored, these must not attach to whatever was open before.
    body += "<tileset firstgid=\"5000\"><image source=\"late.png\"/><tile id=\"1\"><properties>"
            "<property name=\"late\" value=\"1\"/></properties></tile></tileset>";
    putMap("m.tmx", body);
    LogCapture log;
    WKTMXMapInfo* info = parse("m.tmx");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getTilesets()->count(), kWKTMXMaxMapTilesets);
    WKTMXTilesetInfo* last = at<WKTMXTilesetInfo>(info->getTilesets(), kWKTMXMaxMapTilesets - 1);
    EXPECT_EQ(last->m_uFirstGid, kWKTMXMaxMapTilesets);
    // Had the late image been given to the last tileset in the list, it would show up here.
    EXPECT_EQ(last->m_sSourceImage, "");
    EXPECT_EQ(info->getTileProperties()->count(), 0u);
    // The property of the ignored tile must not fall back to the map either.
    EXPECT_EQ(info->getProperties()->count(), 0u);
    EXPECT_EQ(log.countExactly("WKTMXMapInfo: map \"" + m_root + "m.tmx\" has more than 1024 tilesets; the ones "
                               "after are ignored"),
              1);
    EXPECT_EQ(log.lines().size(), 1u);
}

// Every layer, hidden ones too, is charged its cells before it is decoded:
// the layer that would pass the map's cells is left out, with the ones
// after it, in one line.
TEST_F(TMXParser, LayersPastTheMapsCellsAreLeftOutBeforeTheyAreDecoded) {
    // Two layers of this size use up the cells exactly, which is still allowed; the single cell of
    // "one" is then the first too many. The height is half / 1024, so that 1024 columns come to
    // half again.
    const uint64_t half = kWKTMXMaxMapCells / 2;
    // Four zero bytes per cell. A run of zeros deflates to a small fraction of its size, so the
    // map file stays small.
    const std::string empty = base64(deflated(std::string(half * 4, '\0'), 15));
    const std::string side = "width=\"1024\" height=\"" + std::to_string(half / 1024) + "\"";
    putMap("m.tmx", layer("encoding=\"base64\" compression=\"zlib\"", empty, "name=\"shown\" " + side) +
                        layer("encoding=\"base64\" compression=\"zlib\"", empty, "name=\"hidden\" visible=\"0\" " + side) +
                        layer("encoding=\"csv\"", "1", "name=\"one\" width=\"1\" height=\"1\"") +
                        layer("encoding=\"csv\"", "1", "name=\"after\" width=\"1\" height=\"1\""));
    LogCapture log;
    WKTMXMapInfo* info = parse("m.tmx");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getLayers()->count(), 4u);
    for (unsigned int i = 0; i < 4; ++i) {
        WKTMXLayerInfo* l = at<WKTMXLayerInfo>(info->getLayers(), i);
        SCOPED_TRACE(l->m_sName);
        // The hidden layer at index 1 has used its share as well, or "one" would still have
        // fitted. "after" is left out too, although it comes second past the bound.
        EXPECT_EQ(l->m_bLeftOut, i >= 2);
        // A layer full of zero GIDs still has its buffer; null means that nothing was decoded.
        EXPECT_EQ(l->m_pTiles != nullptr, i < 2);
    }
    // The message names the layer that would have crossed the bound; the later one gets no line of
    // its own.
    EXPECT_EQ(log.countExactly("WKTMXMapInfo: map \"" + m_root + "m.tmx\": layer \"one\" would take the map past its " +
                               std::to_string(kWKTMXMaxMapCells) + " cells; it and every layer after it are left out"),
              1);
    EXPECT_EQ(log.lines().size(), 1u);
}

// A layer is charged the cells it claims when it starts: one without data,
// or too large for any decoding, costs what it claims, and the one that
// would pass the map's cells is left out with the ones after it.
TEST_F(TMXParser, LayersAreChargedTheCellsTheyClaimEvenWithoutData) {
    const std::string half = "width=\"1024\" height=\"" + std::to_string(kWKTMXMaxMapCells / 2 / 1024) + "\"";
    // The second case claims 1048576 x 1048576 cells, 2^40, from a layer with a single value in
    // it. The third fills the cells exactly and must log nothing, which pins the bound as
    // inclusive.
    struct Case {
        const char* what;
        std::string body;
        const char* firstLeftOut;  // "" when none is
    } cases[] = {
        {"two halves without data, then one cell",
         "<layer name=\"a\" " + half + "/><layer name=\"b\" visible=\"0\" " + half + "/>" +
             layer("encoding=\"csv\"", "1", "name=\"c\" width=\"1\" height=\"1\""),
         "c"},
        {"a layer too large for any decoding",
         layer("encoding=\"csv\"", "1", "name=\"huge\" width=\"1048576\" height=\"1048576\"") +
             layer("encoding=\"csv\"", "1", "name=\"after\" width=\"1\" height=\"1\""),
         "huge"},
        {"two halves", "<layer name=\"a\" " + half + "/><layer name=\"b\" " + half + "/>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        putMap("m.tmx", c.body);
        LogCapture log;
        WKTMXMapInfo* info = parse("m.tmx");
        ASSERT_NE(info, nullptr);
        bool leftOut = false;
        for (unsigned int i = 0; i < info->getLayers()->count(); ++i) {
            WKTMXLayerInfo* l = at<WKTMXLayerInfo>(info->getLayers(), i);
            // Stays true once the named layer is reached, so each layer after it is expected to be
            // left out as well. An empty firstLeftOut matches none of the names, so it stays false
            // for that case.
            leftOut = leftOut || l->m_sName == c.firstLeftOut;
            EXPECT_EQ(l->m_bLeftOut, leftOut) << l->m_sName;
            // Null for all of them, for different reasons: some have no data to decode and the
            // others are left out before decoding.
            EXPECT_EQ(l->m_pTiles, nullptr) << l->m_sName;
        }
        if (*c.firstLeftOut) {
            EXPECT_EQ(log.countExactly("WKTMXMapInfo: map \"" + m_root + "m.tmx\": layer \"" + c.firstLeftOut +
                                       "\" would take the map past its " + std::to_string(kWKTMXMaxMapCells) +
                                       " cells; it and every layer after it are left out"),
                      1);
        }
        EXPECT_EQ(log.lines().size(), *c.firstLeftOut ? 1u : 0u);
    }
}

// A layer's compressed body is inflated into at most its cells x 4 bytes: a
// longer stream is refused at the first byte past them, with one line, and
// the next layer is read as usual.
TEST_F(TMXParser, ACompressedBodyIsInflatedIntoItsCellsAtMost) {
    const std::string one = gidBytes({7});
    // The layer has one cell, so the bound is 4 bytes. Two GIDs make 8, and 16u << 20 is 16777216
    // zero bytes, which shrink to a short gzip stream. Half a GID is 2 bytes: it stays within the
    // bound but does not fill the cell, so it fails with a different message.
    struct Case {
        const char* what;
        std::string body;
        int windowBits;
        const char* problem;  // null: decoded
    } cases[] = {
        {"zlib, one GID", one, 15, nullptr},
        {"gzip, one GID", one, 31, nullptr},
        {"zlib, two GIDs", gidBytes({7, 8}), 15, "its compressed data holds more than the 4 bytes of its cells"},
        {"gzip, 16 MiB", std::string(16u << 20, '\0'), 31,
         "its compressed data holds more than the 4 bytes of its cells"},
        {"zlib, half a GID", one.substr(0, 2), 15, "its data does not hold one GID per cell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The name in the XML has to agree with the wrapper that deflated() writes for these
        // window bits.
        const std::string compression = c.windowBits == 31 ? "gzip" : "zlib";
        putMap("m.tmx", layer("encoding=\"base64\" compression=\"" + compression + "\"",
                              base64(deflated(c.body, c.windowBits)), "name=\"one\" width=\"1\" height=\"1\"") +
                            layer("encoding=\"csv\"", "5", "name=\"next\" width=\"1\" height=\"1\""));
        LogCapture log;
        WKTMXMapInfo* info = parse("m.tmx");
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->getLayers()->count(), 2u);
        WKTMXLayerInfo* first = at<WKTMXLayerInfo>(info->getLayers(), 0);
        // A refused layer keeps none of what was inflated before the bound was hit, not even the
        // first GID, which would have fitted.
        EXPECT_EQ(grid(first), c.problem ? std::vector<uint32_t>() : std::vector<uint32_t>{7});
        EXPECT_EQ(grid(at<WKTMXLayerInfo>(info->getLayers(), 1)), std::vector<uint32_t>{5});
        if (c.problem) {
            EXPECT_EQ(log.countExactly("WKTMXMapInfo: map \"" + m_root + "m.tmx\": layer \"one\" cannot be decoded (" +
                                       c.problem + "); it stays empty"),
                      1);
        }
        // A layer that decodes logs nothing, and a refused one logs a single line, however long
        // its stream is.
        EXPECT_EQ(log.lines().size(), c.problem ? 1u : 0u);
    }
}

}  // namespace
