/*
 * Checks tile maps from file to framebuffer. A typical test writes a PNG and a small TMX file
 * under the resource root, builds a WKTMXTiledMap from it and inspects the layers, their atlas
 * quads, the log or drawn pixels. Two structures have to agree throughout: a layer's grid of GIDs
 * and its atlas, tied together by an index array that holds one cell number per quad. The edit
 * tests call expectInStep after changing tiles to confirm that agreement. Objects from the create
 * calls belong to the autorelease pool, so loops that build many maps mostly pop it between
 * rounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKDrawCounter.h"
#include "engine/base/WKString.h"
#include "tests/support/CpuTime.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SpriteTestEnv.h"
#include "engine/render/WKShaderCache.h"
#include "engine/support/wkCArray.h"
#include "engine/textures/WKTextureAtlas.h"
#include "engine/tilemaps/WKTMXLayer.h"
#include "engine/tilemaps/WKTMXLayerInfo.h"
#include "engine/tilemaps/WKTMXMapInfo.h"
#include "engine/tilemaps/WKTMXObjectGroup.h"
#include "engine/tilemaps/WKTMXTiledMap.h"
#include "engine/tilemaps/WKTMXTilesetInfo.h"

using namespace wick;
using texturetest::hex;

namespace {

// Flag bits sit above the tile number in a GID and are ORed in, so 2 | H is tile 2 mirrored left
// to right. kWKTMXTileNumberMask strips them again.
const uint32_t H = kWKTMXTileHorizontalFlag;
const uint32_t V = kWKTMXTileVerticalFlag;
const uint32_t D = kWKTMXTileDiagonalFlag;

// Red is the highest byte and alpha the lowest, the order in which pixel() results are compared
// below.
const uint32_t kRed = 0xFF0000FFu;
const uint32_t kGreen = 0x00FF00FFu;
const uint32_t kBlue = 0x0000FFFFu;
const uint32_t kYellow = 0xFFFF00FFu;
const uint32_t kMagenta = 0xFF00FFFFu;

// Commas go only between values, because a trailing one would read as a further, empty cell. GIDs
// are written as whole unsigned decimals, flag bits included.
std::string csv(const std::vector<uint32_t>& gids) {
    std::string out;
    for (size_t i = 0; i < gids.size(); ++i) {
        out += std::to_string(gids[i]) + (i + 1 < gids.size() ? "," : "");
    }
    return out;
}

// `extra` lands inside the opening tag, so it takes attributes such as visible="0". `properties`
// takes whole elements and is placed before the data. The number of GIDs is not checked against w
// x h, which lets a test claim a size that its data does not fill.
std::string csvLayer(const std::string& name, int w, int h, const std::vector<uint32_t>& gids,
                     const std::string& extra = "", const std::string& properties = "") {
    return "<layer name=\"" + name + "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" " +
           extra + ">" + properties + "<data encoding=\"csv\">" + csv(gids) + "</data></layer>";
}

// The name is built from the first GID, so firstGid 1 gives "ts1", and tilesets that share a first
// GID share a name as well. Log checks rely on that name. `extra` takes attributes such as spacing
// and margin.
std::string tileset(int firstGid, int tileW, int tileH, const std::string& image, const std::string& extra = "") {
    return "<tileset firstgid=\"" + std::to_string(firstGid) + "\" name=\"ts" + std::to_string(firstGid) +
           "\" tilewidth=\"" + std::to_string(tileW) + "\" tileheight=\"" + std::to_string(tileH) + "\" " + extra +
           "><image source=\"" + image + "\"/></tileset>";
}

// The lower-left corner of a quad's four vertices (a rotated tile's "bl"
// corner is elsewhere).
WKPoint quadOrigin(const wkV3F_C4B_T2F_Quad& q) {
    // The minimum of x and of y are taken separately over the four vertices, so the result is
    // right whichever named vertex a flip or quarter turn has moved there. At other angles it
    // would be the corner of the bounding box, not of the tile.
    return WKPoint(std::min({q.tl.vertices.x, q.bl.vertices.x, q.tr.vertices.x, q.br.vertices.x}),
                   std::min({q.tl.vertices.y, q.bl.vertices.y, q.tr.vertices.y, q.br.vertices.y}));
}

// x and y get a small tolerance because the two quads may come from different float arithmetic,
// for example a rotation against a direct placement. Depth and colour have to match exactly.
void expectSameCorner(const wkV3F_C4B_T2F& a, const wkV3F_C4B_T2F& b) {
    EXPECT_NEAR(a.vertices.x, b.vertices.x, 1e-3);
    EXPECT_NEAR(a.vertices.y, b.vertices.y, 1e-3);
    EXPECT_EQ(a.vertices.z, b.vertices.z);
    EXPECT_FLOAT_EQ(a.texCoords.u, b.texCoords.u);
    EXPECT_FLOAT_EQ(a.texCoords.v, b.texCoords.v);
    EXPECT_EQ(std::memcmp(&a.colors, &b.colors, sizeof(a.colors)), 0);
}

// Vertices are compared by name, not as a set of points. Two quads over the same square with
// different flips therefore differ, since their texture coordinates sit on other corners.
void expectSameQuad(const wkV3F_C4B_T2F_Quad& a, const wkV3F_C4B_T2F_Quad& b) {
    expectSameCorner(a.tl, b.tl);
    expectSameCorner(a.bl, b.bl);
    expectSameCorner(a.tr, b.tr);
    expectSameCorner(a.br, b.br);
}

// Fixture for the map tests. The helpers write maps and images under the resource root and read
// back a layer's atlas. Most tests reuse the name m.tmx, so a map has to be built before the file
// is written again.
class TileMap : public SpriteGLTest {
protected:
    // A map file under the resource root.
    std::string putMap(const std::string& name, const std::string& orientation, int w, int h, int tileW, int tileH,
                       const std::string& body) {
        // The body is pasted in unchanged, so its order is the file order of tilesets and layers,
        // which decides the tileset chosen and the layer tags. Callers give create() the name
        // relative to m_root, not the full path.
        put(m_root + name, "<?xml version=\"1.0\"?><map version=\"1.0\" orientation=\"" + orientation +
                               "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
                               "\" tilewidth=\"" + std::to_string(tileW) + "\" tileheight=\"" +
                               std::to_string(tileH) + "\">" + body + "</map>");
        return name;
    }

    // A one-coloured tileset image of n tiles in a row.
    void putPlainTiles(const std::string& name, int n, int tileW, int tileH) {
        // Tile i is filled with palette entry i, so n must not go past the palette. With two tiles
        // 32 wide, columns 0 to 31 take entry 0 and columns 32 to 63 take entry 1.
        std::vector<uint32_t> texels(static_cast<size_t>(n * tileW * tileH));
        for (int y = 0; y < tileH; ++y) {
            for (int x = 0; x < n * tileW; ++x) {
                texels[static_cast<size_t>(y * n * tileW + x)] = spritetest::palette()[static_cast<size_t>(x / tileW)];
            }
        }
        putPNG(name, n * tileW, tileH, texels);
    }

    // The index counts the layers that were built, not those in the file: hidden and left-out
    // layers have no child. The result is null if the child is not a tile layer.
    static WKTMXLayer* layerAt(WKTMXTiledMap* map, unsigned int i) {
        return dynamic_cast<WKTMXLayer*>(map->getChildren()->objectAtIndex(i));
    }

    // The reference points into the atlas's own array, so a later edit or draw can change what it
    // shows, and growth of the atlas may leave it dangling. Copy the quad to compare before and
    // after.
    static const wkV3F_C4B_T2F_Quad& quad(WKTMXLayer* layer, unsigned int atlasIndex) {
        return layer->getTextureAtlas()->getQuads()[atlasIndex];
    }

    // The index array keeps cell numbers, x + y * width, stored in its pointer slots; they are not
    // addresses. A linear search turns a cell into its quad's index, and UINT_MAX means that the
    // cell has no quad.
    static unsigned int atlasIndexOf(WKTMXLayer* layer, long long cell) {
        wkCArray* a = layer->getAtlasIndexArray();
        for (unsigned int i = 0; i < a->num; ++i) {
            if (reinterpret_cast<intptr_t>(a->arr[i]) == cell) {
                return i;
            }
        }
        return UINT_MAX;
    }

    // Atlas and grid agree: one quad per index entry, entries in cell order,
    // each naming a non-empty cell; each tile sprite sits on its own cell's
    // quad.
    static void expectInStep(WKTMXLayer* layer) {
        // Cell numbers are split back with the layer's width: in a layer 10 wide, cell 42 is
        // column 2, row 4. A failed ASSERT here leaves only this helper, and the calling test goes
        // on.
        wkCArray* a = layer->getAtlasIndexArray();
        ASSERT_EQ(layer->getTextureAtlas()->getTotalQuads(), a->num);
        const int w = static_cast<int>(layer->getLayerSize().width);
        for (unsigned int i = 0; i < a->num; ++i) {
            const intptr_t z = reinterpret_cast<intptr_t>(a->arr[i]);
            if (i > 0) {
                // Strictly rising order also rules out two quads for one cell.
                EXPECT_LT(reinterpret_cast<intptr_t>(a->arr[i - 1]), z);
            }
            // The flags are masked off first, so a cell with flag bits but tile number 0 would
            // count as empty.
            EXPECT_NE(layer->tileGIDAt(WKPoint(static_cast<float>(z % w), static_cast<float>(z / w))) &
                          kWKTMXTileNumberMask,
                      0u)
                << "cell " << z;
        }
        WKArray* children = layer->getChildren();
        // Layers make tile sprites only on request, so the child array may be null or shorter than
        // the quad list.
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            WKSprite* s = dynamic_cast<WKSprite*>(children->objectAtIndex(i));
            ASSERT_NE(s, nullptr);
            ASSERT_LT(s->getAtlasIndex(), a->num);
            // A tile sprite's tag is its cell number. Comparing it with the entry at the sprite's
            // atlas index catches a sprite that was not moved along when quads before it were
            // inserted or removed.
            EXPECT_EQ(reinterpret_cast<intptr_t>(a->arr[s->getAtlasIndex()]), s->getTag());
            EXPECT_EQ(s->getBatchNode(), layer);
        }
    }
};

TEST_F(TileMap, OrthogonalTilesArePlacedInCellOrder) {
    putPlainTiles("tiles.png", 2, 32, 32);
    // All 100 cells start as tile 1. Cell 5 is then emptied, and cell 42, which is column 2, row
    // 4, becomes tile 2. That leaves 99 quads.
    std::vector<uint32_t> gids(100, 1);
    gids[5] = 0;
    gids[42] = 2;
    putMap("m.tmx", "orthogonal", 10, 10, 32, 32,
           tileset(1, 32, 32, "tiles.png") + csvLayer("ground", 10, 10, gids));
    WKTMXTiledMap* map = WKTMXTiledMap::create("m.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapSize().width, 10.0f);
    EXPECT_EQ(map->getTileSize().height, 32.0f);
    EXPECT_EQ(map->getMapOrientation(), static_cast<uint32_t>(WKTMXOrientationOrtho));
    EXPECT_TRUE(map->getContentSize().equals(WKSize(320, 320)));
    ASSERT_EQ(map->getChildrenCount(), 1u);

    WKTMXLayer* layer = layerAt(map, 0);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer, map->layerNamed("ground"));
    EXPECT_EQ(layer->getTag(), 0);
    EXPECT_EQ(layer->getZOrder(), 0);
    EXPECT_TRUE(layer->getContentSize().equals(WKSize(320, 320)));
    EXPECT_TRUE(layer->getPosition().equals(WKPoint(0, 0)));
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 99u);
    expectInStep(layer);
    // Empty cells take no atlas slot. With cell 5 empty, slot 5 holds cell 6, and the later
    // entries are shifted by one in the same way.
    EXPECT_EQ(reinterpret_cast<intptr_t>(layer->getAtlasIndexArray()->arr[5]), 6);

    // The grid came from the layer info, which no longer holds it.
    EXPECT_TRUE(layer->getTileSet()->m_tImageSize.equals(WKSize(64, 32)));
    EXPECT_EQ(texturetest::textureParameter(layer->getTexture()->getName(), GL_TEXTURE_MAG_FILTER), GL_NEAREST);

    // Rows count down from the top while y grows upwards, so a cell's y is (10 - 1 - row) * 32:
    // row 0 gives 288 and row 4 gives 160. Tile 2 starts at texel 32 of 64, hence u 0.5 for cell
    // (2, 4).
    const struct {
        int x, y;
        WKPoint origin;
        float u;
    } cells[] = {{0, 0, WKPoint(0, 288), 0.0f}, {0, 9, WKPoint(0, 0), 0.0f}, {9, 0, WKPoint(288, 288), 0.0f},
                 {2, 4, WKPoint(64, 160), 0.5f}};
    for (const auto& c : cells) {
        const unsigned int i = atlasIndexOf(layer, c.x + c.y * 10);
        ASSERT_NE(i, UINT_MAX);
        const wkV3F_C4B_T2F_Quad& q = quad(layer, i);
        EXPECT_TRUE(quadOrigin(q).equals(c.origin)) << c.x << "," << c.y;
        EXPECT_EQ(q.tr.vertices.x - q.bl.vertices.x, 32.0f);
        EXPECT_FLOAT_EQ(q.bl.texCoords.u, c.u);
        EXPECT_EQ(q.bl.vertices.z, 0.0f);
        EXPECT_EQ(q.bl.colors.a, 255);
        // positionAt works from the cell alone and has to give the same corner as the quad that
        // was placed.
        EXPECT_TRUE(layer->positionAt(WKPoint(static_cast<float>(c.x), static_cast<float>(c.y))).equals(c.origin));
    }
}

TEST_F(TileMap, PositionsAndOffsetsFollowTheOrientation) {
    // One 64 x 32 image serves all three orientations. Where the tiles are 32 x 32, GID 1 is
    // simply its left half.
    putPlainTiles("tiles.png", 1, 64, 32);
    // Isometric cells step half a tile along both axes: x is 32 * (w + col - row - 1) and y is 16
    // * (2h - col - row - 2), so (9, 0) lands at 32 * 18 = 576 and 16 * 9 = 144. Hexagonal columns
    // advance by three quarters of a tile, 24 of 32, and odd columns drop by half a tile. That is
    // why (3, 3) ends at y -16.
    const struct {
        const char* orientation;
        int w, h, tileW, tileH;
        std::vector<std::pair<WKPoint, WKPoint>> cellToOrigin;
        WKPoint offset;  // of a layer at x 1, y 2
    } cases[] = {
        {"orthogonal", 10, 10, 32, 32, {{WKPoint(0, 0), WKPoint(0, 288)}, {WKPoint(3, 9), WKPoint(96, 0)}},
         WKPoint(32, -64)},
        {"isometric", 10, 10, 64, 32,
         {{WKPoint(0, 0), WKPoint(288, 288)}, {WKPoint(9, 9), WKPoint(288, 0)}, {WKPoint(9, 0), WKPoint(576, 144)}},
         WKPoint(-32, -48)},
        {"hexagonal", 4, 4, 32, 32,
         {{WKPoint(0, 0), WKPoint(0, 96)}, {WKPoint(1, 0), WKPoint(24, 80)}, {WKPoint(2, 3), WKPoint(48, 0)},
          {WKPoint(3, 3), WKPoint(72, -16)}},
         WKPoint(0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        const std::vector<uint32_t> gids(static_cast<size_t>(c.w * c.h), 1);
        putMap("m.tmx", c.orientation, c.w, c.h, c.tileW, c.tileH,
               tileset(1, c.tileW, c.tileH, "tiles.png") + csvLayer("a", c.w, c.h, gids) +
                   csvLayer("b", c.w, c.h, gids, "x=\"1\" y=\"2\""));
        WKTMXTiledMap* map = WKTMXTiledMap::create("m.tmx");
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(map->getChildrenCount(), 2u);
        WKTMXLayer* layer = layerAt(map, 0);
        // The content size is the plain product of cells and tile size in each orientation, even
        // where the tiles overlap or reach below the origin.
        EXPECT_TRUE(layer->getContentSize().equals(WKSize(static_cast<float>(c.w * c.tileW),
                                                          static_cast<float>(c.h * c.tileH))));
        for (const auto& p : c.cellToOrigin) {
            const unsigned int i = atlasIndexOf(layer, static_cast<long long>(p.first.x + p.first.y * c.w));
            ASSERT_NE(i, UINT_MAX);
            const WKPoint got = quadOrigin(quad(layer, i));
            EXPECT_TRUE(got.equals(p.second)) << p.first.x << "," << p.first.y << " at " << got.x << "," << got.y;
        }
        // A layer offset is given in tiles. The orthogonal one becomes (1 * 32, -2 * 32). The
        // isometric one becomes (32 * (1 - 2), -16 * (1 + 2)), which is (-32, -48). Hexagonal
        // layers stay at the origin.
        const WKPoint offset = layerAt(map, 1)->getPosition();
        EXPECT_TRUE(offset.equals(c.offset)) << offset.x << "," << offset.y;
        // Lets go of this round's map before the next case overwrites m.tmx.
        WKPoolManager::sharedPoolManager()->pop();
    }
}

TEST_F(TileMap, FlagBitsBecomeFlipsAndQuarterTurns) {
    // Tiles of 16 x 8 so that a quarter turn shows in the position.
    putPlainTiles("tiles.png", 2, 16, 8);
    // The diagonal flag swaps the tile's axes, which a sprite can only show as a mirroring plus a
    // quarter turn. A second mirroring cancels the first, so D with just one of H and V is a pure
    // turn without a flip. D alone and D with both still need flipX.
    const struct {
        uint32_t flags;
        bool flipX, flipY;
        float rotation;
    } cases[] = {
        {0, false, false, 0}, {H, true, false, 0},   {V, false, true, 0},  {H | V, true, true, 0},
        {D, true, false, 270}, {D | H, false, false, 90}, {D | V, false, false, 270}, {D | H | V, true, false, 90},
    };
    std::vector<uint32_t> gids;
    // No cell is empty, so cell i has atlas index i in the loop below.
    for (const auto& c : cases) {
        gids.push_back(2 | c.flags);
    }
    const int n = static_cast<int>(gids.size());
    putMap("m.tmx", "orthogonal", n, 1, 16, 8, tileset(1, 16, 8, "tiles.png") + csvLayer("a", n, 1, gids));
    WKTMXTiledMap* map = WKTMXTiledMap::create("m.tmx");
    ASSERT_NE(map, nullptr);
    WKTMXLayer* layer = layerAt(map, 0);
    for (int i = 0; i < n; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(hex(c.flags));
        const WKPoint cell(static_cast<float>(i), 0);
        EXPECT_EQ(layer->tileGIDAt(cell), gids[static_cast<size_t>(i)]);
        // Copied by value, and before tileAt: the sprite made there shares this quad and may write
        // it again, so a reference could end up comparing the quad with itself.
        const wkV3F_C4B_T2F_Quad before = quad(layer, static_cast<unsigned int>(i));
        WKSprite* tile = layer->tileAt(cell);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->isFlipX(), c.flipX);
        EXPECT_EQ(tile->isFlipY(), c.flipY);
        EXPECT_EQ(tile->getRotation(), c.rotation);
        // The map is a single row, so each cell's lower-left corner has y 0.
        const WKPoint corner(static_cast<float>(16 * i), 0);
        if (c.flags & D) {
            EXPECT_TRUE(tile->getAnchorPoint().equals(WKPoint(0.5f, 0.5f)));
            // Corner plus half the turned tile: (8 / 2, 16 / 2).
            EXPECT_TRUE(tile->getPosition().equals(WKPoint(corner.x + 4, corner.y + 8)));
            // The turned tile stands 8 wide and 16 high around that centre.
            const WKPoint o = quadOrigin(before);
            EXPECT_NEAR(o.x, corner.x, 1e-3);
            EXPECT_NEAR(o.y, corner.y, 1e-3);
        } else {
            // Without the diagonal flag the tile keeps its 16 x 8 shape. Its corner can serve as
            // both anchor and position, and the flips change only the texture coordinates.
            EXPECT_TRUE(tile->getAnchorPoint().equals(WKPoint(0, 0)));
            EXPECT_TRUE(tile->getPosition().equals(corner));
        }
        // The tile sprite writes back the quad the layer placed.
        expectSameQuad(before, quad(layer, static_cast<unsigned int>(i)));
    }
    expectInStep(layer);
}

TEST_F(TileMap, VertexZFromTheLayerProperties) {
    putPlainTiles("tiles.png", 1, 8, 8);
    // Automatic depth brings lower rows nearer. Orthogonal cells get -(10 - row), from -10 at the
    // top to -1 at the bottom. Isometric cells get -(20 - col - row), so (0, 0) is -20 and both
    // (0, 9) and (9, 0) are -11. Hexagonal layers stay at 0, and a plain number such as -5 applies
    // to the whole layer.
    const struct {
        const char* orientation;
        std::string properties;
        bool automatic;
        int zCell00, zCell09, zCell90;
        float alpha;
    } cases[] = {
        {"orthogonal",
         "<properties><property name=\"wk_vertexz\" value=\"automatic\"/>"
         "<property name=\"wk_alpha_func\" value=\"0.5\"/></properties>",
         true, -10, -1, -10, 0.5f},
        {"isometric", "<properties><property name=\"wk_vertexz\" value=\"automatic\"/></properties>", true, -20, -11,
         -11, 0.0f},
        {"hexagonal", "<properties><property name=\"wk_vertexz\" value=\"automatic\"/></properties>", true, 0, 0, 0,
         0.0f},
        {"orthogonal", "<properties><property name=\"wk_vertexz\" value=\"-5\"/></properties>", false, -5, -5, -5, 0},
        {"orthogonal", "", false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.orientation) + " " + c.properties);
        putMap("m.tmx", c.orientation, 10, 10, 8, 8,
               tileset(1, 8, 8, "tiles.png") +
                   csvLayer("a", 10, 10, std::vector<uint32_t>(100, 1), "", c.properties));
        WKTMXTiledMap* map = WKTMXTiledMap::create("m.tmx");
        ASSERT_NE(map, nullptr);
        WKTMXLayer* layer = layerAt(map, 0);
        EXPECT_EQ(layer->isUseAutomaticVertexZ(), c.automatic);
        // Automatic depth goes with the alpha-test program: a fragment that fails the test is
        // discarded and writes no depth, so the clear parts of a near tile do not hide what is
        // behind. The hexagonal case gets this program too, although its depths are all 0.
        EXPECT_EQ(layer->getShaderProgram(),
                  WKShaderCache::sharedShaderCache()->programForKey(
                      c.automatic ? kWKShader_PositionTextureColorAlphaTest : kWKShader_PositionTextureColor));
        EXPECT_EQ(layer->getAlphaFuncValue(), c.alpha);
        EXPECT_EQ(quad(layer, 0).bl.vertices.z, static_cast<float>(c.zCell00));
        // The fields are named column first: zCell09 is column 0, row 9, which is cell 90, while
        // zCell90 is cell 9. With no empty cell, the cell number is also the quad's index.
        EXPECT_EQ(quad(layer, 90).tr.vertices.z, static_cast<float>(c.zCell09));
        EXPECT_EQ(quad(layer, 9).br.vertices.z, static_cast<float>(c.zCell90));
        EXPECT_EQ(layer->vertexZForPos(WKPoint(0, 9)), c.zCell09);
        layer->visit();
        WKPoolManager::sharedPoolManager()->pop();
    }
}

TEST_F(TileMap, VisibleLayersTilesetChoiceAndEmptyLayers) {
    putPlainTiles("a.png", 4, 8, 8);
    putPlainTiles("b.png", 4, 8, 8);
    // 100 and 150 name no tile of either 4-tile image: they draw nothing
    // and do not choose the tileset.
    const std::vector<uint32_t> low = {1, 2, 3, 100};
    // The images hold tiles 1 to 4 and 101 to 104. The largest number held here is 102, so the
    // second tileset is chosen. GID 1 then lies below it and 150 past its image, which leaves one
    // quad.
    const std::vector<uint32_t> high = {1, 102 | H, 0, 150};
    putMap("m.tmx", "orthogonal", 2, 2, 8, 8,
           "<properties><property name=\"title\" value=\"caves\"/></properties>" + tileset(1, 8, 8, "a.png") +
               "<tileset firstgid=\"101\" name=\"b\" tilewidth=\"8\" tileheight=\"8\"><image source=\"b.png\"/>"
               "<tile id=\"49\"><properties><property name=\"hurts\" value=\"1\"/></properties></tile></tileset>" +
               csvLayer("low", 2, 2, low) + csvLayer("hidden", 2, 2, low, "visible=\"0\"") +
               csvLayer("high", 2, 2, high, "opacity=\"0.5\"") + csvLayer("empty", 2, 2, {0, 0, 0, 0}) +
               "<layer name=\"nodata\" width=\"2\" height=\"2\"/>" +
               "<objectgroup name=\"things\"><object name=\"chest\" x=\"8\" y=\"0\"/></objectgroup>");
    WKTMXTiledMap* map = WKTMXTiledMap::create("m.tmx");
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getChildrenCount(), 4u);
    // Tags and z orders are handed out to built layers only. The hidden layer uses none up, so
    // "high" gets 1.
    const char* names[] = {"low", "high", "empty", "nodata"};
    for (int i = 0; i < 4; ++i) {
        WKTMXLayer* layer = dynamic_cast<WKTMXLayer*>(map->getChildByTag(i));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getLayerName(), names[i]);
        EXPECT_EQ(layer->getZOrder(), i);
        expectInStep(layer);
    }
    EXPECT_EQ(map->layerNamed("hidden"), nullptr);

    WKTMXLayer* lowLayer = map->layerNamed("low");
    EXPECT_EQ(lowLayer->getTileSet()->m_uFirstGid, 1u);
    EXPECT_EQ(lowLayer->getTextureAtlas()->getTotalQuads(), 3u);
    WKTMXLayer* highLayer = map->layerNamed("high");
    EXPECT_EQ(highLayer->getTileSet()->m_uFirstGid, 101u);
    // 0.5 * 255 is 127.5, cut to 127, and the same value goes into the vertex alpha.
    EXPECT_EQ(highLayer->getLayerOpacity(), 127);
    EXPECT_EQ(quad(highLayer, 0).bl.colors.a, 127);
    // Only 102 is a tile of the chosen tileset.
    EXPECT_EQ(highLayer->getTextureAtlas()->getTotalQuads(), 1u);
    EXPECT_EQ(highLayer->tileGIDAt(WKPoint(1, 1)), 150u);
    for (const char* name : {"empty", "nodata"}) {
        WKTMXLayer* layer = map->layerNamed(name);
        EXPECT_EQ(layer->getTileSet(), nullptr);
        EXPECT_EQ(layer->getTexture(), nullptr);
        EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 0u);
        // The size comes from what the layer claims, 2 cells of 8 each way, and does not depend on
        // its having tiles.
        EXPECT_TRUE(layer->getContentSize().equals(WKSize(16, 16)));
        // Room for one quad: the layer holds no tile.
        EXPECT_EQ(layer->getTextureAtlas()->getCapacity(), 1u);
    }

    ASSERT_NE(map->propertyNamed("title"), nullptr);
    EXPECT_EQ(map->propertyNamed("title")->m_sString, "caves");
    // Tile id 49 in a tileset that starts at 101 is GID 150. Its properties are found although the
    // image holds no such tile, and flag bits in the GID are ignored.
    ASSERT_NE(map->propertiesForGID(150 | H), nullptr);
    EXPECT_EQ(map->propertiesForGID(150)->valueForKey("hurts")->m_sString, "1");
    ASSERT_NE(map->objectGroupNamed("things"), nullptr);
    EXPECT_NE(map->objectGroupNamed("things")->objectNamed("chest"), nullptr);

    // The counter is a running total, so only the difference across the visit means anything.
    const unsigned int draws = g_uNumberOfDraws;
    map->visit();
    // One draw per layer with tiles.
    EXPECT_EQ(g_uNumberOfDraws, draws + 2);
}

// The layer's tileset is the one of its largest tile number that some
// tileset holds (else of its largest number): the last tileset in file order
// whose first GID is not above that number, whatever order the file lists
// them in.
TEST_F(TileMap, TilesetForALayerInAnyFileOrder) {
    putPlainTiles("a.png", 4, 8, 8);
    const std::string none = "<tileset/>";
    // Each image holds four tiles. With first GIDs 1 and 101, cells {1, 150} pick the first
    // tileset: 150 is held by neither, so 1 decides. With 101 listed before 1, cell 102 picks the
    // later tileset although the earlier image holds that tile, because the last one whose first
    // GID is not above 102 wins.
    const struct {
        const char* what;
        std::string tilesets;
        std::vector<uint32_t> cells;
        int chosen;  // index in file order, -1 for none
    } cases[] = {
        {"the largest number held", tileset(1, 8, 8, "a.png") + tileset(101, 8, 8, "a.png"), {1, 102, 0}, 1},
        {"a number past every image", tileset(1, 8, 8, "a.png") + tileset(101, 8, 8, "a.png"), {1, 150, 0}, 0},
        {"numbers past the top image", tileset(1, 8, 8, "a.png") + tileset(5, 8, 8, "a.png"), {4, 7, 9}, 1},
        {"a later tileset of a smaller first GID", tileset(101, 8, 8, "a.png") + tileset(1, 8, 8, "a.png"),
         {2, 0, 0}, 1},
        {"it wins above it too", tileset(101, 8, 8, "a.png") + tileset(1, 8, 8, "a.png"), {102, 0, 0}, 1},
        {"two of one first GID", tileset(1, 8, 8, "a.png") + tileset(1, 8, 8, "a.png"), {3, 0, 0}, 1},
        {"flag bits", tileset(1, 8, 8, "a.png"), {2 | H, 0, 0}, 0},
        {"below every tileset", tileset(50, 8, 8, "a.png"), {10, 0, 0}, -1},
        {"tilesets holding nothing", none + none + none, {1, 0, 0}, 2},
        {"no tile", tileset(1, 8, 8, "a.png"), {0, 0, 0}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        putMap("m.tmx", "orthogonal", 3, 1, 8, 8, c.tilesets + csvLayer("l", 3, 1, c.cells));
        // A separate reading of the file. tilesetForLayer needs a layer info that still has its
        // grid, and the layers of a built map have taken theirs.
        WKTMXMapInfo* info = WKTMXMapInfo::createWithTMXFile("m.tmx");
        ASSERT_NE(info, nullptr);
        WKTMXTiledMap* map = WKTMXTiledMap::create("m.tmx");
        ASSERT_NE(map, nullptr);
        WKTMXLayerInfo* layer = dynamic_cast<WKTMXLayerInfo*>(info->getLayers()->objectAtIndex(0));
        WKTMXTilesetInfo* chosen = map->tilesetForLayer(layer, info);
        if (c.chosen < 0) {
            EXPECT_EQ(chosen, nullptr);
        } else {
            EXPECT_EQ(chosen, info->getTilesets()->objectAtIndex(static_cast<unsigned int>(c.chosen)));
        }
        // The map's own layer drew from the same one.
        WKTMXLayer* built = layerAt(map, 0);
        // The map parsed its own copy, so its tilesets are other objects than those in `info`.
        // They are compared by first GID, with 0 standing for none.
        EXPECT_EQ(built->getTileSet() ? built->getTileSet()->m_uFirstGid : 0u, chosen ? chosen->m_uFirstGid : 0u);
    }
}

TEST_F(TileMap, NothingCanBeAddedToALayer) {
    putPlainTiles("tiles.png", 1, 8, 8);
    putMap("m.tmx", "orthogonal", 2, 1, 8, 8, tileset(1, 8, 8, "tiles.png") + csvLayer("a", 2, 1, {1, 1}));
    WKTMXTiledMap* map = WKTMXTiledMap::create("m.tmx");
    ASSERT_NE(map, nullptr);
    WKTMXLayer* layer = layerAt(map, 0);
    // The sprite uses the layer's own texture, so a texture mismatch cannot be what keeps it out.
    WKSprite* sprite = WKSprite::createWithTexture(layer->getTexture());
    layer->addChild(sprite);
    layer->addChildWithZ(sprite, 1);
    layer->addChildWithZTag(sprite, 1, 2);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_EQ(sprite->getParent(), nullptr);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 2u);
    // Removing what is not a child changes nothing.
    layer->removeChild(sprite);
    layer->removeChild(nullptr);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 2u);
}

TEST_F(TileMap, EditingSingleTiles) {
    putPlainTiles("tiles.png", 2, 8, 8);
    // The occupied cells are 0, 1, 2, 6, 8, 10 and 11, which makes seven quads. The atlas indices
    // further down follow from this list.
    putMap("m.tmx", "orthogonal", 4, 3, 8, 8,
           tileset(1, 8, 8, "tiles.png") + csvLayer("a", 4, 3, {1, 1, 1, 0, 0, 0, 1, 0, 1, 0, 1, 1}));
    WKTMXTiledMap* map = WKTMXTiledMap::create("m.tmx");
    ASSERT_NE(map, nullptr);
    WKTMXLayer* layer = layerAt(map, 0);
    WKTextureAtlas* atlas = layer->getTextureAtlas();
    ASSERT_EQ(atlas->getTotalQuads(), 7u);

    // Cells outside the layer.
    for (const WKPoint& p : {WKPoint(-1, 0), WKPoint(4, 0), WKPoint(0, 3), WKPoint(NAN, 0), WKPoint(0, INFINITY)}) {
        // Converting NaN or infinity to an integer is undefined in C++, so such a position has to
        // be turned away before any cell number is worked out. Reads then give 0 or null, and
        // edits change nothing.
        EXPECT_EQ(layer->tileGIDAt(p), 0u);
        EXPECT_EQ(layer->tileAt(p), nullptr);
        layer->setTileGID(2, p);
        layer->removeTileAt(p);
    }
    EXPECT_EQ(atlas->getTotalQuads(), 7u);
    EXPECT_EQ(layer->tileAt(WKPoint(3, 0)), nullptr);

    // A new tile goes between its neighbours in cell order.
    layer->setTileGID(2 | H, WKPoint(1, 1));
    EXPECT_EQ(layer->tileGIDAt(WKPoint(1, 1)), 2u | H);
    EXPECT_EQ(atlas->getTotalQuads(), 8u);
    expectInStep(layer);
    // Cell (1, 1) is number 1 + 1 * 4 = 5. Cells 0, 1 and 2 come before it, so its quad is
    // inserted at index 3 and those from cell 6 on move up.
    unsigned int i = atlasIndexOf(layer, 5);
    ASSERT_EQ(i, 3u);
    EXPECT_TRUE(quadOrigin(quad(layer, i)).equals(WKPoint(8, 8)));
    // Tile 2, mirrored: the left edge samples the right side of the tile.
    EXPECT_FLOAT_EQ(quad(layer, i).bl.texCoords.u, 1.0f);
    EXPECT_FLOAT_EQ(quad(layer, i).br.texCoords.u, 0.5f);

    // A tile sprite, moved: its quad follows at the next draw.
    WKSprite* sprite = layer->tileAt(WKPoint(2, 2));
    ASSERT_NE(sprite, nullptr);
    // The second request returns the same sprite. A new one per call would leave several sprites
    // writing to one quad.
    EXPECT_EQ(layer->tileAt(WKPoint(2, 2)), sprite);
    // Column 2 of row 2 in a layer 4 wide is cell 2 + 2 * 4 = 10.
    EXPECT_EQ(sprite->getTag(), 10);
    sprite->setPosition(WKPoint(100, 100));
    layer->visit();
    EXPECT_TRUE(quadOrigin(quad(layer, sprite->getAtlasIndex())).equals(WKPoint(100, 100)));

    // Replacing a tile in place keeps the count; the sprite shows the new tile.
    layer->setTileGID(2, WKPoint(2, 2));
    EXPECT_EQ(atlas->getTotalQuads(), 8u);
    EXPECT_FLOAT_EQ(quad(layer, sprite->getAtlasIndex()).bl.texCoords.u, 0.5f);
    // Setting the GID places the sprite on its cell again, so the move to (100, 100) is lost. The
    // bottom row has y 0.
    EXPECT_TRUE(sprite->getPosition().equals(WKPoint(16, 0)));
    // This cell has no sprite, so the new tile is seen in the quad itself.
    layer->setTileGID(2, WKPoint(0, 0));
    EXPECT_FLOAT_EQ(quad(layer, 0).bl.texCoords.u, 0.5f);
    EXPECT_EQ(atlas->getTotalQuads(), 8u);

    // Removing tiles before the sprite's: it follows its quad down.
    layer->removeTileAt(WKPoint(0, 0));
    // Setting GID 0 removes the tile just as removeTileAt does. Cells 2, 5, 6, 8, 10 and 11 are
    // left, so the sprite of cell 10 goes from atlas index 6 to 4.
    layer->setTileGID(0, WKPoint(1, 0));
    EXPECT_EQ(layer->tileGIDAt(WKPoint(0, 0)), 0u);
    EXPECT_EQ(atlas->getTotalQuads(), 6u);
    expectInStep(layer);
    EXPECT_TRUE(quadOrigin(quad(layer, sprite->getAtlasIndex())).equals(WKPoint(16, 0)));

    // Removing a tile sprite as a child empties its cell; a later tile
    // sprite follows its own quad down.
    WKSprite* early = layer->tileAt(WKPoint(2, 0));
    ASSERT_NE(early, nullptr);
    // The layer may hold the last reference. Without this retain, the checks after removeChild
    // could read a destroyed sprite.
    early->retain();
    layer->removeChild(early);
    EXPECT_EQ(early->getParent(), nullptr);
    EXPECT_EQ(early->getBatchNode(), nullptr);
    early->release();
    EXPECT_EQ(layer->tileGIDAt(WKPoint(2, 0)), 0u);
    EXPECT_EQ(atlas->getTotalQuads(), 5u);
    // Only the sprite of cell 10 is still a child. Its quad moves down once more now that cell 2
    // is gone.
    EXPECT_EQ(layer->getChildrenCount(), 1u);
    expectInStep(layer);
    EXPECT_TRUE(quadOrigin(quad(layer, sprite->getAtlasIndex())).equals(WKPoint(16, 0)));

    // removeTileAt of a cell with a sprite takes the sprite too.
    sprite->retain();
    layer->removeTileAt(WKPoint(2, 2));
    EXPECT_EQ(sprite->getParent(), nullptr);
    EXPECT_EQ(sprite->getBatchNode(), nullptr);
    sprite->release();
    EXPECT_EQ(layer->tileGIDAt(WKPoint(2, 2)), 0u);
    EXPECT_EQ(atlas->getTotalQuads(), 4u);
    expectInStep(layer);

    // removeAllChildren takes the tiles of the sprites only.
    layer->tileAt(WKPoint(0, 2));
    layer->tileAt(WKPoint(3, 2));
    layer->removeAllChildren();
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_EQ(atlas->getTotalQuads(), 2u);
    expectInStep(layer);
}

TEST_F(TileMap, TileSpritesOutlivingTheirLayerAreAlone) {
    putPlainTiles("tiles.png", 1, 8, 8);
    putMap("m.tmx", "orthogonal", 2, 1, 8, 8, tileset(1, 8, 8, "tiles.png") + csvLayer("a", 2, 1, {1, 1}));
    WKSprite* kept = nullptr;
    {
        WKTMXTiledMap* map = WKTMXTiledMap::create("m.tmx");
        ASSERT_NE(map, nullptr);
        kept = layerAt(map, 0)->tileAt(WKPoint(1, 0));
        ASSERT_NE(kept, nullptr);
        // Keeps the sprite alive while the pool takes the map and its layer.
        kept->retain();
        WKPoolManager::sharedPoolManager()->pop();
    }
    EXPECT_EQ(kept->getBatchNode(), nullptr);
    // The index of a sprite that has no place in a batch. Together with the null batch node it
    // keeps later changes to the sprite away from the atlas that is gone.
    EXPECT_EQ(kept->getAtlasIndex(), 0xFFFFFFFFu);
    kept->setPosition(WKPoint(3, 3));
    kept->release();
}

// A 4 x 2 map of 8-pixel tiles drawn and read back: tile 1 is red on its
// left half and green on its right, tile 2 blue, tile 3 yellow on its top
// half and magenta below.
TEST_F(TileMap, DrawsTheTilesetImageCellByCell) {
    // Row 0 is the top of the image. Tiles 1 and 3 differ between their halves, which makes a
    // mirrored or transposed tile show in the pixels. Tile 2 is one colour and shows only that its
    // cell is filled.
    std::vector<uint32_t> texels(24 * 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 24; ++x) {
            uint32_t c = kBlue;
            if (x < 8) {
                c = x < 4 ? kRed : kGreen;
            } else if (x >= 16) {
                c = y < 4 ? kYellow : kMagenta;
            }
            texels[static_cast<size_t>(y * 24 + x)] = c;
        }
    }
    putPNG("tiles.png", 24, 8, texels);
    putMap("m.tmx", "orthogonal", 4, 2, 8, 8,
           tileset(1, 8, 8, "tiles.png") + csvLayer("a", 4, 2, {1, 1 | H, 2, 3, 3 | V, 0, 1 | D, 2 | D | H | V}));
    WKTMXTiledMap* map = WKTMXTiledMap::create("m.tmx");
    ASSERT_NE(map, nullptr);
    // Moved off the origin so that there is clear background to the left of the map, checked at
    // the end.
    map->setPosition(WKPoint(16, 32));

    const unsigned int draws = g_uNumberOfDraws;
    map->visit();
    // All seven tiles share one texture and one layer, so they go out in a single draw.
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);

    // Pixel (x, y) inside cell (cx, cy), the top row of cells being row 0.
    auto at = [&](int cx, int cy, int x, int y) { return pixel(16 + cx * 8 + x, 32 + (1 - cy) * 8 + y); };
    // Within a cell y counts upwards, as in the framebuffer, so y 6 is in the top half and y 1 in
    // the bottom half. Samples keep clear of the colour border at 4 in the tiles that have one.
    // For example, cell (3, 0) at (4, 6) reads pixel (44, 46).
    const struct {
        int cx, cy, x, y;
        uint32_t colour;
    } expected[] = {
        {0, 0, 1, 4, kRed},     {0, 0, 6, 4, kGreen},  // as drawn
        {1, 0, 1, 4, kGreen},   {1, 0, 6, 4, kRed},    // mirrored left to right
        {2, 0, 4, 4, kBlue},                          //
        {3, 0, 4, 6, kYellow},  {3, 0, 4, 1, kMagenta},
        {0, 1, 4, 6, kMagenta}, {0, 1, 4, 1, kYellow},  // mirrored top to bottom
        {1, 1, 4, 4, 0x000000FFu},                     // empty
        {2, 1, 4, 6, kRed},     {2, 1, 4, 1, kGreen},  // transposed: left half on top
        {3, 1, 4, 4, kBlue},
    };
    for (const auto& e : expected) {
        const uint32_t got = at(e.cx, e.cy, e.x, e.y);
        EXPECT_TRUE(texturetest::nearColour(got, e.colour))
            << "cell " << e.cx << "," << e.cy << " pixel " << e.x << "," << e.y << ": " << hex(got);
    }
    // Nothing outside the map.
    EXPECT_EQ(pixel(15, 40), 0x000000FFu);
    // The map covers x 16 to 47 and y 32 to 47, so these samples lie just past its edges.
    EXPECT_EQ(pixel(48, 40), 0x000000FFu);
    EXPECT_EQ(pixel(20, 48), 0x000000FFu);
}

TEST_F(TileMap, BrokenMapsFailOrBuildQuietly) {
    putPlainTiles("maps/tiles.png", 1, 8, 8);
    // A readable image really is there, one folder above the root. If nothing loads from it, that
    // is due to where the name leads and not to a missing file.
    put(m_dir.path() + "outside.png", slurp(m_root + "maps/tiles.png"));
    EXPECT_EQ(WKTMXTiledMap::create("maps/absent.tmx"), nullptr);
    EXPECT_EQ(WKTMXTiledMap::create(nullptr), nullptr);
    put(m_root + "maps/empty.tmx", "");
    EXPECT_EQ(WKTMXTiledMap::create("maps/empty.tmx"), nullptr);

    const std::string good = csvLayer("a", 2, 2, {1, 1, 1, 1});
    // An empty mapSize stands for 2 x 2. In the last case each image holds one tile, 50 or 60, so
    // no cell names a tile that exists: 70 as the largest number picks the tileset at 60, and 1
    // and 55 lie below it.
    const struct {
        const char* what;
        std::string body;
        std::string mapSize;
    } cases[] = {
        {"missing tileset image", tileset(1, 8, 8, "nothere.png") + good, ""},
        {"image name leaving the root", tileset(1, 8, 8, "../../outside.png") + good, ""},
        {"image that is not an image", tileset(1, 8, 8, "m.tmx") + good, ""},
        {"bad base64", tileset(1, 8, 8, "tiles.png") +
                           "<layer name=\"a\" width=\"2\" height=\"2\"><data encoding=\"base64\">A===</data></layer>",
         ""},
        {"truncated gzip",
         tileset(1, 8, 8, "tiles.png") + "<layer name=\"a\" width=\"2\" height=\"2\"><data encoding=\"base64\" "
                                         "compression=\"gzip\">H4sIAAAAAAAAA2NkYGBgBGI=</data></layer>",
         ""},
        {"huge dimensions",
         tileset(1, 8, 8, "tiles.png") + csvLayer("a", 1000000000, 1000000000, {1, 1, 1, 1}),
         "width=\"1000000000\" height=\"1000000000\""},
        {"huge tiles", tileset(1, 8, 8, "tiles.png", "spacing=\"-1\" margin=\"2000000000\"") + good, ""},
        {"tile numbers below the tileset", tileset(50, 8, 8, "tiles.png") + tileset(60, 8, 8, "tiles.png") +
                                               csvLayer("a", 2, 2, {1, 55, 0, 70}),
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string body = c.body;
        // The map sits in maps/, so "../../outside.png" climbs past the resource root, and the
        // case that names m.tmx as its image points the tileset at the map file itself.
        put(m_root + "maps/m.tmx",
            "<map orientation=\"orthogonal\" " + (c.mapSize.empty() ? std::string("width=\"2\" height=\"2\"") : c.mapSize) +
                " tilewidth=\"8\" tileheight=\"8\">" + body + "</map>");
        // Refused or built small: a few seconds of CPU at most, on any
        // machine however busy.
        const double cpuBefore = CpuTime::seconds();
        WKTMXTiledMap* map = WKTMXTiledMap::create("maps/m.tmx");
        ASSERT_NE(map, nullptr);
        if (std::string(c.what) == "huge dimensions") {
            // Past the map's cells: left out, no layer made.
            EXPECT_EQ(map->getChildrenCount(), 0u);
            EXPECT_LT(CpuTime::seconds() - cpuBefore, 10.0);
            WKPoolManager::sharedPoolManager()->pop();
            continue;
        }
        ASSERT_EQ(map->getChildrenCount(), 1u);
        WKTMXLayer* layer = layerAt(map, 0);
        expectInStep(layer);
        // Edits on a layer without usable tiles or image must be harmless. tileAt may well return
        // null here, so its result is not used.
        layer->setTileGID(1, WKPoint(1, 1));
        layer->tileAt(WKPoint(0, 0));
        layer->removeTileAt(WKPoint(1, 0));
        map->visit();
        EXPECT_LT(CpuTime::seconds() - cpuBefore, 10.0);
        // The two cases left out have an image that loads, so GID 1 or the numbers in the grid may
        // be placed. In the others nothing can be: the image is unusable, or undecodable data
        // names no tile and so chooses no tileset, and even the tile set above gets no quad.
        if (std::string(c.what) != "huge tiles" && std::string(c.what) != "tile numbers below the tileset") {
            EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 0u);
        }
        WKPoolManager::sharedPoolManager()->pop();
    }
}

TEST_F(TileMap, TilesPastWhatOneBatchDrawsAreNotPlaced) {
    putPlainTiles("tiles.png", 1, 2, 2);
    // 130 x 130 is 16900 tiles, just over the 16384 that one batch draws.
    const int side = 130;
    putMap("m.tmx", "orthogonal", side, side, 2, 2,
           tileset(1, 2, 2, "tiles.png") +
               csvLayer("a", side, side, std::vector<uint32_t>(static_cast<size_t>(side * side), 1)));
    WKTMXTiledMap* map = WKTMXTiledMap::create("m.tmx");
    ASSERT_NE(map, nullptr);
    WKTMXLayer* layer = layerAt(map, 0);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), kWKMaxSpriteBatchCapacity);
    EXPECT_EQ(layer->getAtlasIndexArray()->num, kWKMaxSpriteBatchCapacity);
    // Tiles are placed in cell order and the surplus is cut at the end, so the last slot holds the
    // cell of the same number and the cells after it have no quad.
    EXPECT_EQ(reinterpret_cast<intptr_t>(layer->getAtlasIndexArray()->arr[kWKMaxSpriteBatchCapacity - 1]),
              static_cast<intptr_t>(kWKMaxSpriteBatchCapacity - 1));
    // The cell keeps its GID; it has no quad to stand for.
    const WKPoint last(side - 1, side - 1);
    EXPECT_EQ(layer->tileGIDAt(last), 1u);
    EXPECT_EQ(layer->tileAt(last), nullptr);
    // The cell has no quad to remove, yet its GID still has to be cleared.
    layer->removeTileAt(last);
    EXPECT_EQ(layer->tileGIDAt(last), 0u);
    // A freed place can be taken again.
    layer->removeTileAt(WKPoint(0, 0));
    // Removing cell 0 brought the batch one below its limit. The freed slot goes to the last cell,
    // at the end of the order, and from then on that cell can have a sprite.
    layer->setTileGID(1, last);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), kWKMaxSpriteBatchCapacity);
    EXPECT_NE(layer->tileAt(last), nullptr);
}

TEST_F(TileMap, LayersPastTheMapsTileBudgetAreLeftOutWithTheirTiles) {
    putPlainTiles("tiles.png", 1, 2, 2);
    const auto full = [](int side) { return std::vector<uint32_t>(static_cast<size_t>(side * side), 1); };
    // Each layer is charged the tiles it places: "a" has more than one batch
    // draws and is charged one batch; the hidden layer is not laid out and
    // costs nothing. "a" to "d" fill the budget to the last tile.
    putMap("m.tmx", "orthogonal", 130, 130, 2, 2,
           tileset(1, 2, 2, "tiles.png") + csvLayer("hidden", 128, 128, full(128), "visible=\"0\"") +
               csvLayer("a", 130, 130, full(130)) + csvLayer("b", 128, 128, full(128)) +
               csvLayer("c", 128, 128, full(128)) + csvLayer("d", 128, 128, full(128)) + csvLayer("e", 1, 1, {1}) +
               csvLayer("f", 1, 1, {1}) + csvLayer("g", 1, 1, {0}));
    LogCapture log;
    WKTMXTiledMap* map = WKTMXTiledMap::create("m.tmx");
    ASSERT_NE(map, nullptr);
    // "a" to "d" are charged 16384 tiles each, and four times that is 65536, the whole budget.
    ASSERT_EQ(map->getChildrenCount(), 4u);
    const char* kept[] = {"a", "b", "c", "d"};
    for (unsigned int i = 0; i < 4; ++i) {
        EXPECT_EQ(layerAt(map, i)->getLayerName(), kept[i]);
        EXPECT_EQ(layerAt(map, i)->getTextureAtlas()->getTotalQuads(), kWKMaxSpriteBatchCapacity);
    }
    // "g" holds no tile and would cost nothing, yet it is dropped too: once one layer is left out,
    // those after it are as well.
    for (const char* name : {"e", "f", "g"}) {
        EXPECT_EQ(map->layerNamed(name), nullptr) << name;
    }
    // One line for the whole map ("a" has one of its own: tiles past its batch).
    EXPECT_EQ(log.count("left out"), 1u);
    EXPECT_EQ(log.count("m.tmx\""), 1u);
    // The single line names the first layer dropped.
    EXPECT_EQ(log.count("layer \"e\""), 1u);
    EXPECT_EQ(log.count("65536 tiles"), 1u);

    // The reader alone leaves the same layers out, and keeps no tiles of them.
    WKTMXMapInfo* info = WKTMXMapInfo::createWithTMXFile("m.tmx");
    ASSERT_NE(info, nullptr);
    // The reader lists all eight layers of the file, the hidden one at index 0, so "e" to "g" are
    // 5 to 7. The hidden layer is not marked as left out and keeps its tiles.
    ASSERT_EQ(info->getLayers()->count(), 8u);
    for (unsigned int i = 0; i < 8; ++i) {
        WKTMXLayerInfo* layer = dynamic_cast<WKTMXLayerInfo*>(info->getLayers()->objectAtIndex(i));
        ASSERT_NE(layer, nullptr);
        const bool leftOut = i >= 5;
        EXPECT_EQ(layer->m_bLeftOut, leftOut) << layer->m_sName;
        EXPECT_EQ(layer->m_pTiles == nullptr, leftOut) << layer->m_sName;
    }
}

// A layer's batch holds the tiles its grid names, not the area it claims:
// a layer of no data has room for one quad whatever its size, and a batch
// grows as tiles are set.
TEST_F(TileMap, ALayersBatchIsSizedByItsTilesAndGrowsAsTilesAreSet) {
    putPlainTiles("tiles.png", 2, 2, 2);
    // Of 10000 cells only 0, 5 and 9999 are filled, so the batch should start with room for three
    // quads.
    std::vector<uint32_t> few(100 * 100, 0);
    few[0] = 1;
    few[5] = 2;
    few[9999] = 1;
    putMap("m.tmx", "orthogonal", 400, 400, 2, 2,
           tileset(1, 2, 2, "tiles.png") + "<layer name=\"claims\" width=\"400\" height=\"400\"/>" +
               csvLayer("few", 100, 100, few));
    WKTMXTiledMap* map = WKTMXTiledMap::create("m.tmx");
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getChildrenCount(), 2u);
    WKTMXLayer* claims = layerAt(map, 0);
    EXPECT_EQ(claims->getTextureAtlas()->getCapacity(), 1u);
    EXPECT_EQ(claims->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_EQ(map->getContentSize().width, 800.0f);

    WKTMXLayer* layer = layerAt(map, 1);
    EXPECT_EQ(layer->getTextureAtlas()->getCapacity(), 3u);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 3u);
    // These are cells 5000 to 5049. Each new quad goes in before that of cell 9999, so the batch
    // has to grow and shift its end as it does.
    for (int i = 0; i < 50; ++i) {
        layer->setTileGID(static_cast<uint32_t>(1 + i % 2), WKPoint(static_cast<float>(i), 50.0f));
    }
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 53u);
    // Only a lower bound is checked: how far a batch grows ahead of need is left open.
    EXPECT_GE(layer->getTextureAtlas()->getCapacity(), 53u);
    expectInStep(layer);
    // Column 49 gives x 98. Row 50 gives y (100 - 1 - 50) * 2 = 98, counted from this layer's own
    // 100 rows and not the map's 400.
    const WKPoint corner = quadOrigin(quad(layer, atlasIndexOf(layer, 50 * 100 + 49)));
    EXPECT_FLOAT_EQ(corner.x, 98.0f);
    EXPECT_FLOAT_EQ(corner.y, 98.0f);
}

// The bytes this process has read from files so far.
unsigned long long bytesRead() {
    // The kernel's rchar counts bytes returned by read calls whether or not they came from the
    // disk cache, so a second read of one file counts as well. Where this Linux file cannot be
    // opened the result is 0.
    std::FILE* io = std::fopen("/proc/self/io", "r");
    unsigned long long read = 0;
    char line[128];
    while (io && std::fgets(line, sizeof(line), io)) {
        if (std::sscanf(line, "rchar: %llu", &read) == 1) {
            break;
        }
    }
    if (io) {
        std::fclose(io);
    }
    return read;
}

// A tileset image that cannot be loaded is tried once per map read, however
// many tilesets name it and layers draw with it; each layer still says so.
TEST_F(TileMap, ATilesetImageThatFailsIsTriedOncePerMap) {
    // One MiB that no image decoder accepts, large enough for each attempt to read it to stand out
    // in the byte count.
    put(m_root + "junk.png", std::string(1u << 20, 'j'));
    std::string body;
    for (int i = 0; i < 64; ++i) {
        body += tileset(1, 2, 2, "junk.png");
    }
    // GID 2 with tilesets that start at 1 gives each layer a tileset, so each one needs the image
    // and has to report its failure. One read per tileset and per layer would be 64 + 16 = 80 MiB.
    for (int i = 0; i < 16; ++i) {
        body += csvLayer("l" + std::to_string(i), 1, 1, {2});
    }
    putMap("m.tmx", "orthogonal", 1, 1, 2, 2, body);
    // Both rounds must read at least the one MiB, so the failure is remembered within one map read
    // and not carried over to the next.
    for (int read = 0; read < 2; ++read) {
        SCOPED_TRACE(read);
        LogCapture log;
        const unsigned long long before = bytesRead();
        WKTMXTiledMap* map = WKTMXTiledMap::create("m.tmx");
        const unsigned long long used = bytesRead() - before;
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getChildrenCount(), 16u);
        // The image once, the map and what little else: not 80 MiB.
        EXPECT_GE(used, 1u << 20);
        EXPECT_LT(used, 3u << 20);
        // One line per layer, although the image was tried once. The next check requires the
        // reason in the brackets to be filled in, also for layers that only reuse the remembered
        // failure.
        EXPECT_EQ(log.count("junk.png\" of tileset \"ts1\" cannot be loaded ("), 16u);
        EXPECT_EQ(log.count("cannot be loaded ()"), 0u);
    }
}

}  // namespace
