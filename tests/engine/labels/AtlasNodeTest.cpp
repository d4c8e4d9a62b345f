/*
 * Draws small texture atlases through an atlas node and checks its grid size, colours, blend
 * function and draw count, partly against pixels read back. A test subclass fills the atlas with
 * one quad per cell, while the tint and opacity come from the node at draw time, so they can
 * change without rewriting vertices. The usual path is to build a two-cell texture, make a node
 * from it, change a property, clear and visit the node, then compare pixels. Node and texture must
 * agree on whether colours are premultiplied, so some checks run both ways.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/WKDrawCounter.h"
#include "engine/base/WKLog.h"
#include "tests/support/LabelAtlasTestEnv.h"
#include "engine/labels/WKAtlasNode.h"
#include "engine/nodes/WKNodeRGBA.h"
#include "engine/platform/WKGL.h"
#include "engine/textures/WKTextureAtlas.h"

using namespace wick;
using atlastest::nearRGB;
using atlastest::rgb;

namespace {

// Draws one quad per listed cell, side by side from the origin, each one cell
// in size.
class CellRowNode : public WKAtlasNode {
public:
    explicit CellRowNode(std::vector<unsigned int> cells) : m_cells(std::move(cells)) {}

    // Writes straight into the atlas's quad array, so the node must first be initialised with room
    // for every listed cell and with at least one cell per row, as the index is divided by that
    // number. For cell 1 of an 8 x 4 texture with 4 x 4 cells, the column is 1 and the row 0: as
    // second in the list, its quad spans x 4 to 8, u 0.5 to 1 and v 0 to 1.
    void updateAtlasValues() override {
        WKTexture2D* tex = getTexture();
        const float w = static_cast<float>(tex->getPixelsWide()), h = static_cast<float>(tex->getPixelsHigh());
        const float cw = static_cast<float>(m_uItemWidth), ch = static_cast<float>(m_uItemHeight);
        wkV3F_C4B_T2F_Quad* quads = m_pTextureAtlas->getQuads();
        for (size_t i = 0; i < m_cells.size(); ++i) {
            const float col = static_cast<float>(m_cells[i] % m_uItemsPerRow);
            const float row = static_cast<float>(m_cells[i] / m_uItemsPerRow);
            const float x = static_cast<float>(i) * cw;
            wkV3F_C4B_T2F_Quad& q = quads[i];
            q.bl.vertices = {x, 0, 0};
            q.br.vertices = {x + cw, 0, 0};
            q.tl.vertices = {x, ch, 0};
            q.tr.vertices = {x + cw, ch, 0};
            // Rows are counted from v 0 at the top of the image, so the top corners take row and
            // the bottom corners row + 1, while the vertices have y growing upwards.
            q.tl.texCoords = {col * cw / w, row * ch / h};
            q.tr.texCoords = {(col + 1) * cw / w, row * ch / h};
            q.bl.texCoords = {col * cw / w, (row + 1) * ch / h};
            q.br.texCoords = {(col + 1) * cw / w, (row + 1) * ch / h};
            // White corners leave the tint wholly to the node's own colour.
            q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = wkColor4B{255, 255, 255, 255};
        }
        // Only the difference is added, so calling this again does not count the quads twice: with
        // two cells, an empty atlas gains 2 and a repeat adds 0.
        m_pTextureAtlas->increaseTotalQuadsWith(static_cast<unsigned int>(m_cells.size()) -
                                                m_pTextureAtlas->getTotalQuads());
    }

private:
    std::vector<unsigned int> m_cells;
};

class AtlasNodeTest : public AtlasGLTest {
protected:
    // Two 4 x 4 cells: opaque white, opaque green.
    WKTexture2D* twoCells(bool premultiplied = true) {
        // Both cells are opaque, so their texels are the same whether premultiplied or straight,
        // and one image serves for either flag.
        return texture(8, 4, atlastest::cellImage(4, 4, 2, 1, {0xFFFFFFFFu, 0x00FF00FFu}), premultiplied);
    }

    // A node showing cells 0 and 1, at (16, 16), scaled 4 times: each cell
    // covers 16 x 16 pixels.
    CellRowNode* makeNode(WKTexture2D* tex) {
        CellRowNode* node = new CellRowNode({0, 1});
        EXPECT_TRUE(node->initWithTexture(tex, 4, 4, 2));
        // Has to follow the init, which sets up the atlas and the cell size that the quads are
        // computed from.
        node->updateAtlasValues();
        node->setPosition(WKPoint(16, 16));
        node->setScale(4);
        node->autorelease();
        return node;
    }

    void draw(WKNode* node) {
        // Starts each draw from the background, so pixels left by an earlier draw cannot pass for
        // this one's.
        clear();
        node->visit();
    }
};

}  // namespace

TEST_F(AtlasNodeTest, InitTakesItsBlendAndPremultiplicationFromTheTexture) {
    for (bool premultiplied : {true, false}) {
        SCOPED_TRACE(premultiplied ? "premultiplied" : "straight");
        CellRowNode* node = makeNode(twoCells(premultiplied));
        EXPECT_EQ(node->isOpacityModifyRGB(), premultiplied);
        const wkBlendFunc blend = node->getBlendFunc();
        // Premultiplied texels already carry their alpha, so the source factor is one; straight
        // texels are scaled by alpha during blending.
        EXPECT_EQ(blend.src, premultiplied ? static_cast<GLenum>(GL_ONE) : static_cast<GLenum>(GL_SRC_ALPHA));
        EXPECT_EQ(blend.dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
        EXPECT_EQ(node->getQuadsToDraw(), 2u);
        EXPECT_EQ(node->getTextureAtlas()->getCapacity(), 2u);
        EXPECT_NE(node->getShaderProgram(), nullptr);
        EXPECT_EQ(rgb(node->getColor()), 0xFFFFFFu);
    }
}

TEST_F(AtlasNodeTest, GridSizeCountsWholeCells) {
    struct Case {
        int w, h;
        unsigned int itemW, itemH, perRow, perColumn;
    };
    // Sizes divide with the remainder dropped: 127 / 12 gives 10 with 7 pixels left over, and 63 /
    // 32 gives 1 with 31 left over.
    const Case cases[] = {
        {120, 64, 12, 32, 10, 2},
        {127, 63, 12, 32, 10, 1},  // partial cells do not count
        {8, 32, 12, 32, 0, 1},     // narrower than one cell
        {16, 16, 0, 0, 0, 0},      // zero-sized cells: none, not a division by zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " cells " << c.itemW << "x" << c.itemH);
        WKAtlasNode* node = new WKAtlasNode();
        ASSERT_TRUE(node->initWithTexture(texture(c.w, c.h, atlastest::Texels(c.w * c.h, 0xFFFFFFFFu)), c.itemW,
                                          c.itemH, 1));
        EXPECT_EQ(node->getItemsPerRow(), c.perRow);
        EXPECT_EQ(node->getItemsPerColumn(), c.perColumn);
        node->release();
    }
}

TEST_F(AtlasNodeTest, NullTextureFailsTheInit) {
    WKAtlasNode* node = new WKAtlasNode();
    EXPECT_FALSE(node->initWithTexture(nullptr, 12, 32, 4));
    EXPECT_EQ(node->getTextureAtlas(), nullptr);
    node->visit();  // draws nothing, does not crash
    node->release();
}

TEST_F(AtlasNodeTest, OpacityPremultipliesTheStoredColourOnly) {
    CellRowNode* node = makeNode(twoCells());
    node->setColor(wkColor3B{255, 0, 100});
    node->setOpacity(128);
    // The qualified call reads the stored colour, while the node's own getColor gives back the
    // colour as set. At opacity 128, red becomes 255 x 128 / 255 = 128 (80 hex) and blue 100 x 128
    // / 255, about 50 (32 hex).
    EXPECT_EQ(rgb(node->WKNodeRGBA::getColor()), 0x800032u);
    EXPECT_EQ(rgb(node->getColor()), 0xFF0064u);
    // Full opacity must bring the exact colour back, which works only if the scaling starts from
    // the colour as set and not from the already scaled one.
    node->setOpacity(255);
    EXPECT_EQ(rgb(node->WKNodeRGBA::getColor()), 0xFF0064u);

    // Switching premultiplication off keeps the colour as set, unscaled.
    node->setOpacity(128);
    node->setOpacityModifyRGB(false);
    EXPECT_FALSE(node->isOpacityModifyRGB());
    EXPECT_EQ(rgb(node->getColor()), 0xFF0064u);
    EXPECT_EQ(rgb(node->WKNodeRGBA::getColor()), 0xFF0064u);
    // The opacity is still 128, so switching back on must scale the stored colour again without a
    // new call to set either value.
    node->setOpacityModifyRGB(true);
    EXPECT_EQ(rgb(node->WKNodeRGBA::getColor()), 0x800032u);
}

TEST_F(AtlasNodeTest, DrawsItsQuadsTintedAndFadedByOneUniformColour) {
    // Over the blue background: white cell x colour, faded by the opacity;
    // the same on screen whether the texture is premultiplied or not.
    struct Case {
        wkColor3B colour;
        uint8_t opacity;
        uint32_t left, right;
    };
    // In the last row red is 128, green is 128 x 128 / 255, about 64, and blue is the 127 that the
    // background keeps, hence 80407F. The green cell has no red to tint, so its pixel is 00407F.
    const Case cases[] = {
        {{255, 255, 255}, 255, 0xFFFFFFFFu, 0x00FF00FFu},
        {{255, 128, 0}, 255, 0xFF8000FFu, 0x008000FFu},
        {{255, 128, 0}, 128, 0x80407FFFu, 0x00407FFFu},
    };
    for (bool premultiplied : {true, false}) {
        CellRowNode* node = makeNode(twoCells(premultiplied));
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (premultiplied ? "premultiplied" : "straight") << " opacity "
                                            << int(c.opacity) << " g " << int(c.colour.g));
            node->setColor(c.colour);
            node->setOpacity(c.opacity);
            const unsigned int drawsBefore = g_uNumberOfDraws;
            draw(node);
            // Both quads go out in a single draw call.
            EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);
            // The vertices were written once; colour changes touch no quad.
            EXPECT_FALSE(node->getTextureAtlas()->isDirty());
            // The cells cover x 16 to 32 and 32 to 48, with y 16 to 32. The first two samples are
            // the cell centres; x 50 and y 34 lie just outside the row.
            EXPECT_TRUE(nearRGB(pixel(24, 24), c.left));
            EXPECT_TRUE(nearRGB(pixel(40, 24), c.right));
            EXPECT_TRUE(nearRGB(pixel(50, 24), kBackground));
            EXPECT_TRUE(nearRGB(pixel(24, 34), kBackground));
        }
    }
}

TEST_F(AtlasNodeTest, DrawsOnlyTheQuadsToDrawWithItsBlendFunction) {
    CellRowNode* node = makeNode(twoCells());
    // The atlas still holds both quads; this limits the drawing to the first of them.
    node->setQuadsToDraw(1);
    draw(node);
    EXPECT_TRUE(nearRGB(pixel(24, 24), 0xFFFFFFFFu));
    EXPECT_TRUE(nearRGB(pixel(40, 24), kBackground));

    node->setQuadsToDraw(0);
    // With nothing to draw, the draw call itself must be skipped, not issued with zero quads.
    const unsigned int drawsBefore = g_uNumberOfDraws;
    draw(node);
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore);
    EXPECT_TRUE(nearRGB(pixel(24, 24), kBackground));

    // Additive: the red-tinted cells add to the blue underneath.
    node->setQuadsToDraw(2);
    node->setBlendFunc(wkBlendFunc{GL_ONE, GL_ONE});
    node->setColor(wkColor3B{255, 0, 0});
    draw(node);
    // Red 255 from the tinted white cell plus the blue 255 underneath gives FF00FF. The default
    // blend would have replaced the blue, as the cell is opaque.
    EXPECT_TRUE(nearRGB(pixel(24, 24), 0xFF00FFFFu));
    EXPECT_TRUE(nearRGB(pixel(40, 24), kBackground));  // green x red is black
}

TEST_F(AtlasNodeTest, AFadeCascadingFromTheParentIsPremultipliedToo) {
    WKNodeRGBA* parent = WKNodeRGBA::create();
    parent->setCascadeOpacityEnabled(true);
    CellRowNode* node = makeNode(twoCells());
    parent->addChild(node);
    parent->setOpacity(128);
    // The child's own opacity was not set, so the 128 comes from the parent alone.
    EXPECT_EQ(node->getDisplayedOpacity(), 128);
    EXPECT_EQ(rgb(node->getColor()), 0xFFFFFFu);
    // Each channel of the white cell gives 128 and the background keeps 127 of its blue, so the
    // pixel sampled below is 80 80 FF.
    parent->visit();
    // Half of the white cell over half of the blue; without the
    // premultiplied colour following the fade it would be white.
    EXPECT_TRUE(nearRGB(pixel(24, 24), 0x8080FFFFu));
}

TEST_F(AtlasNodeTest, SettingATextureFollowsItsPremultiplication) {
    CellRowNode* node = makeNode(twoCells(true));
    WKTexture2D* straight = twoCells(false);
    // The node started out premultiplied with a source factor of one, so both the flag and the
    // factor have to change here.
    node->setTexture(straight);
    EXPECT_EQ(node->getTexture(), straight);
    EXPECT_EQ(node->getTextureAtlas()->getTexture(), straight);
    EXPECT_FALSE(node->isOpacityModifyRGB());
    EXPECT_EQ(node->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));

    // A premultiplied texture leaves a chosen blend function alone.
    node->setBlendFunc(wkBlendFunc{GL_ONE, GL_ONE});
    node->setTexture(twoCells(true));
    EXPECT_TRUE(node->isOpacityModifyRGB());
    // The destination factor is the telling one: the source is GL_ONE for a premultiplied texture
    // in either case, but a reset would put GL_ONE_MINUS_SRC_ALPHA here.
    EXPECT_EQ(node->getBlendFunc().dst, static_cast<GLenum>(GL_ONE));

    WKTextureAtlas* atlas = WKTextureAtlas::createWithTexture(straight, 3);
    node->setTextureAtlas(atlas);
    EXPECT_EQ(node->getTextureAtlas(), atlas);
    EXPECT_EQ(atlas->retainCount(), 2u);  // the pool and the node
}
