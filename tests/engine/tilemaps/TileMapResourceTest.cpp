#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/textures/WKTextureAtlas.h"
#include "engine/tilemaps/WKTMXLayer.h"
#include "engine/tilemaps/WKTMXTiledMap.h"
#include "engine/tilemaps/WKTMXTilesetInfo.h"
#include "engine/tilemaps/WKTMXTypes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SpriteTestEnv.h"

using namespace wick;

// Maps laid out the way tile-map editors save them: tilesets shared between
// maps one folder up, tile numbers the tileset does not hold, images that
// cannot be used. What is drawn is read back from the framebuffer.
namespace {

const uint32_t kClearColour = 0x000000FFu;

class TileMapResource : public SpriteGLTest {
protected:
    // n tiles of 8 x 8 in a row, tile i in palette colour i.
    void putTiles(const std::string& path, int n) {
        std::vector<uint32_t> texels(static_cast<size_t>(n * 8 * 8));
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < n * 8; ++x) {
                texels[static_cast<size_t>(y * n * 8 + x)] = spritetest::palette()[static_cast<size_t>(x / 8)];
            }
        }
        const wktest::Bytes png = wktest::encodePNG(wktest::rgbaBytes(texels), n * 8, 8);
        put(path, std::string(png.begin(), png.end()));
    }

    // One row of cells over the tileset named by `tileset` (a "tileset"
    // element); CSV data.
    void putMap(const std::string& name, const std::string& tileset, const std::vector<uint32_t>& cells,
                const std::string& data = "") {
        std::string csv;
        for (size_t i = 0; i < cells.size(); ++i) {
            csv += std::to_string(cells[i]) + (i + 1 < cells.size() ? "," : "");
        }
        const std::string w = std::to_string(cells.size());
        put(m_root + name, "<?xml version=\"1.0\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" width=\"" + w +
                               "\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">" + tileset + "<layer name=\"ground\" width=\"" +
                               w + "\" height=\"1\">" +
                               (data.empty() ? "<data encoding=\"csv\">" + csv + "</data>" : data) + "</layer></map>");
    }

    static std::string tileset(const std::string& image) {
        return "<tileset firstgid=\"1\" name=\"shared\" tilewidth=\"8\" tileheight=\"8\"><image source=\"" + image +
               "\"/></tileset>";
    }

    // The map drawn at the origin; colour at the middle of cell x.
    WKTMXTiledMap* draw(const std::string& name) {
        clear();
        WKTMXTiledMap* map = WKTMXTiledMap::create(name.c_str());
        if (map) {
            map->visit();
        }
        return map;
    }
    uint32_t cellColour(int x) { return pixel(x * 8 + 4, 4); }

    static WKTMXLayer* ground(WKTMXTiledMap* map) { return map ? map->layerNamed("ground") : nullptr; }
};

TEST_F(TileMapResource, ASharedTilesetOneFolderUpIsDrawn) {
    putTiles(m_root + "shared/tiles.png", 4);
    put(m_root + "shared/tiles.tsx",
        "<?xml version=\"1.0\"?><tileset name=\"ext\" tilewidth=\"8\" tileheight=\"8\"><image source=\"tiles.png\"/>"
        "</tileset>");
    putMap("maps/level1.tmx", tileset("../shared/tiles.png"), {1, 3, 0, 4});
    // The external tileset's image is named relative to the tileset file.
    putMap("maps/level2.tmx", "<tileset firstgid=\"1\" source=\"../shared/tiles.tsx\"/>", {1, 3, 0, 4});

    for (const char* name : {"maps/level1.tmx", "maps/level2.tmx"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        WKTMXTiledMap* map = draw(name);
        ASSERT_NE(map, nullptr);
        ASSERT_NE(ground(map)->getTexture(), nullptr);
        EXPECT_TRUE(texturetest::nearColour(cellColour(0), spritetest::palette()[0])) << texturetest::hex(cellColour(0));
        EXPECT_TRUE(texturetest::nearColour(cellColour(1), spritetest::palette()[2])) << texturetest::hex(cellColour(1));
        EXPECT_EQ(cellColour(2), kClearColour);
        EXPECT_TRUE(texturetest::nearColour(cellColour(3), spritetest::palette()[3])) << texturetest::hex(cellColour(3));
        EXPECT_TRUE(log.lines().empty());
    }
}

// A cell carrying a flag bit the reader does not know (the editor's 120°
// rotation on hexagonal maps), or a number past the last tile, would be cut
// from outside the image: it draws nothing, the layer says so once, its GID
// stays as stored, and every other cell is drawn as before.
TEST_F(TileMapResource, TileNumbersPastTheTilesetDrawNothing) {
    putTiles(m_root + "tiles.png", 4);
    const std::vector<uint32_t> cells = {1, 0x10000005u, 4, 5, 2 | kWKTMXTileHorizontalFlag};
    putMap("past.tmx", tileset("tiles.png"), cells);

    LogCapture log;
    WKTMXTiledMap* map = draw("past.tmx");
    ASSERT_NE(map, nullptr);
    WKTMXLayer* layer = ground(map);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 3u);
    EXPECT_TRUE(texturetest::nearColour(cellColour(0), spritetest::palette()[0])) << texturetest::hex(cellColour(0));
    EXPECT_EQ(cellColour(1), kClearColour);
    EXPECT_TRUE(texturetest::nearColour(cellColour(2), spritetest::palette()[3])) << texturetest::hex(cellColour(2));
    EXPECT_EQ(cellColour(3), kClearColour);
    EXPECT_TRUE(texturetest::nearColour(cellColour(4), spritetest::palette()[1])) << texturetest::hex(cellColour(4));
    for (size_t x = 0; x < cells.size(); ++x) {
        EXPECT_EQ(layer->tileGIDAt(WKPoint(static_cast<float>(x), 0)), cells[x]) << x;
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count("layer \"ground\" has 2 cells"), 1u);
    EXPECT_EQ(log.count("past.tmx"), 1u);

    // A later edit follows the same rule: kept, not drawn.
    layer->setTileGID(0x10000002u, WKPoint(0, 0));
    EXPECT_EQ(layer->tileGIDAt(WKPoint(0, 0)), 0x10000002u);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 2u);
    EXPECT_EQ(layer->tileAt(WKPoint(0, 0)), nullptr);
}

// A name from the map that leads out of the resources loads nothing; the
// refusal is logged with the map and the name, and the map still builds.
TEST_F(TileMapResource, TilesetImagesOutsideTheResourcesAreRefused) {
    putTiles(m_dir.path() + "outside.png", 4);
    putTiles(m_root + "maps/tiles.png", 4);
    ASSERT_EQ(symlink((m_dir.path() + "outside.png").c_str(), (m_root + "maps/link.png").c_str()), 0);
    const std::string absolute = m_dir.path() + "outside.png";
    for (const std::string& image : {std::string("../../outside.png"), std::string("link.png"), absolute}) {
        SCOPED_TRACE(image);
        putMap("maps/escape.tmx", tileset(image), {1, 2});
        LogCapture log;
        WKTMXTiledMap* map = draw("maps/escape.tmx");
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(ground(map)->getTexture(), nullptr);
        EXPECT_EQ(cellColour(0), kClearColour);
        EXPECT_EQ(cellColour(1), kClearColour);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.count("escape.tmx\" names"), 1u);
        EXPECT_EQ(log.count(image), 1u);
        WKTextureCache::purgeSharedTextureCache();
    }
}

// Each refusal of a part of a map says which file and why.
TEST_F(TileMapResource, RefusedPartsOfAMapAreLogged) {
    putTiles(m_root + "tiles.png", 4);
    // A GIF: no decoder of the engine reads it.
    static const char kGif[] = "GIF89a\x08\x00\x08\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00,\x00\x00\x00\x00"
                               "\x08\x00\x08\x00\x00\x02\x07\x84\x8f\xa9\xcb\xed\x0f\x63\x00;";
    put(m_root + "tiles.gif", std::string(kGif, sizeof kGif - 1));
    const struct {
        const char* what;
        std::string tileset;
        std::string data;
        const char* expected;
    } cases[] = {
        {"GIF tileset", tileset("tiles.gif"), "", "the image"},
        {"missing image", tileset("absent.png"), "", "absent.png"},
        {"bad base64", tileset("tiles.png"), "<data encoding=\"base64\">A===</data>", "base64"},
        {"short zlib data", tileset("tiles.png"), "<data encoding=\"base64\" compression=\"zlib\">eJxjYGBgAAAABAAB</data>",
         "layer \"ground\" cannot be decoded"},
        {"wrong CSV count", tileset("tiles.png"), "<data encoding=\"csv\">1,2,3</data>", "CSV"},
        {"missing external tileset", "<tileset firstgid=\"1\" source=\"absent.tsx\"/>", "", "absent.tsx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        putMap("refused.tmx", c.tileset, {1, 2}, c.data);
        LogCapture log;
        WKTMXTiledMap* map = draw("refused.tmx");
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(cellColour(0), kClearColour);
        // The cause once; a tileset file that is missing also leaves the
        // layer's tiles without a tileset, which is said too.
        ASSERT_FALSE(log.lines().empty());
        EXPECT_EQ(log.count("refused.tmx"), log.lines().size());
        EXPECT_EQ(log.count(c.expected), 1u) << log.lines()[0];
        EXPECT_LE(log.lines().size(), 2u);
        WKTextureCache::purgeSharedTextureCache();
    }

    LogCapture log;
    EXPECT_EQ(WKTMXTiledMap::create("absent.tmx"), nullptr);
    EXPECT_EQ(log.count("cannot read the map file \"absent.tmx\""), 1u);
    // Where it was looked for, and why it was not read.
    EXPECT_EQ(log.count("cannot read the map file \"absent.tmx\": nothing is at \"" + m_root + "absent.tmx\""), 1u)
        << log.lines()[0];
    ASSERT_EQ(mkdir((m_root + "folder.tmx").c_str(), 0700), 0);
    LogCapture folderLog;
    EXPECT_EQ(WKTMXTiledMap::create("folder.tmx"), nullptr);
    EXPECT_EQ(folderLog.count("cannot read the map file \"folder.tmx\": \"" + m_root + "folder.tmx\": it is "), 1u)
        << ::testing::PrintToString(folderLog.lines());
}

}  // namespace
