/*
 * Checks labels that draw each character as one fixed-size cell of a texture, chosen by its
 * distance from a start character. Most tests build a small map with a different colour in each
 * cell, draw the label enlarged at a fixed origin, and read back the pixel in the middle of each
 * character to see which cell was used. Cell selection on maps of other shapes is checked on the
 * quads' coordinates instead, without drawing. The remaining tests cover changes of text, tint and
 * opacity, loading the map from an image, and maps too small for a cell.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/WKDrawCounter.h"
#include "tests/support/LabelAtlasTestEnv.h"
#include "engine/labels/WKLabelAtlas.h"
#include "tests/support/TempDir.h"
#include "engine/textures/WKTextureAtlas.h"

using namespace wick;
using atlastest::nearRGB;

namespace {

// The colour of the cells '0' to '7' of the test map.
const atlastest::Texels kCellColours = {0xFFFFFFFFu, 0xFF0000FFu, 0x00FF00FFu, 0xFFFF00FFu,
                                        0xFF00FFFFu, 0x00FFFFFFu, 0x800000FFu, 0x008000FFu};

// A cell is 8 pixels in the map and 16 on screen. With the origin at 8, character i covers x from
// 8 + 16i to 24 + 16i, and y from 8 to 24.
class LabelAtlasTest : public AtlasGLTest {
protected:
    static constexpr int kCell = 8;
    static constexpr int kScale = 2;
    static constexpr int kOrigin = 8;

    // '0' to '7' in 8 x 8 cells, four to a row, two rows (32 x 16).
    WKTexture2D* digitMap() {
        return texture(4 * kCell, 2 * kCell, atlastest::cellImage(kCell, kCell, 4, 2, kCellColours));
    }

    // Returns an autoreleased label, so tests that use it never release it themselves. The init
    // check is an EXPECT because ASSERT can only be used in functions that return void.
    WKLabelAtlas* makeLabel(const char* text, WKTexture2D* tex) {
        WKLabelAtlas* label = new WKLabelAtlas();
        EXPECT_TRUE(label->initWithStringTexture(text, tex, kCell, kCell, '0'));
        label->setPosition(WKPoint(kOrigin, kOrigin));
        label->setScale(kScale);
        label->autorelease();
        return label;
    }

    // The centre of the i-th character on screen.
    uint32_t charPixel(int i) const {
        // Character 0 is read at (8 + 1 * 8, 16) = (16, 16) and character 1 at (8 + 3 * 8, 16) =
        // (32, 16). The multiplication comes before the halving, so whole numbers lose nothing.
        return pixel(kOrigin + (2 * i + 1) * kCell * kScale / 2, kOrigin + kCell * kScale / 2);
    }

    // Each character shows the colour of its cell (0 for none: background).
    void expectCells(WKLabelAtlas* label, const std::vector<int>& cells) {
        // Clears first, so that nothing from an earlier draw can pass for this one. In the list, a
        // negative entry expects background, while 0 is a real cell, that of '0'.
        clear();
        label->visit();
        for (size_t i = 0; i < cells.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "character " << i);
            EXPECT_TRUE(nearRGB(charPixel(static_cast<int>(i)), cells[i] < 0 ? kBackground : kCellColours[cells[i]]));
        }
        // Nothing past the text, nothing above it.
        EXPECT_TRUE(nearRGB(charPixel(static_cast<int>(cells.size())), kBackground));
        // Reads (12, 26), two pixels above the top edge of the text at 24.
        EXPECT_TRUE(nearRGB(pixel(kOrigin + 4, kOrigin + kCell * kScale + 2), kBackground));
    }
};

}  // namespace

// The content size is in unscaled units, 32 x 8 for four characters, although the label covers 64
// x 16 pixels on screen.
TEST_F(LabelAtlasTest, EachCharacterShowsItsCell) {
    WKLabelAtlas* label = makeLabel("2705", digitMap());
    EXPECT_STREQ(label->getString(), "2705");
    EXPECT_EQ(label->getMapStartChar(), static_cast<unsigned int>('0'));
    EXPECT_EQ(label->getContentSize().width, 4.0f * kCell);
    EXPECT_EQ(label->getContentSize().height, 1.0f * kCell);
    EXPECT_EQ(label->getQuadsToDraw(), 4u);
    expectCells(label, {2, 7, 0, 5});
    // Cells are whole: the corners of a character hold its colour too.
    EXPECT_TRUE(nearRGB(pixel(kOrigin + 1, kOrigin + 1), kCellColours[2]));
    // Pixel (39, 23) is the top right corner of the second character, which covers 24 to 40. A
    // quad shifted by a pixel or two would show here but not in the middle.
    EXPECT_TRUE(nearRGB(pixel(kOrigin + 2 * kCell * kScale - 1, kOrigin + kCell * kScale - 1), kCellColours[7]));
}

// The atlas keeps its room for 4 quads when the text shrinks to two characters; only the number of
// quads drawn goes down. Eight characters enlarge the same atlas object, so a pointer to it stays
// good.
TEST_F(LabelAtlasTest, SetStringRebuildsAndGrowsOnlyWhenLonger) {
    WKLabelAtlas* label = makeLabel("2705", digitMap());
    WKTextureAtlas* atlas = label->getTextureAtlas();

    label->setString("31");
    EXPECT_STREQ(label->getString(), "31");
    EXPECT_EQ(label->getQuadsToDraw(), 2u);
    EXPECT_EQ(atlas->getCapacity(), 4u);  // kept
    EXPECT_EQ(label->getContentSize().width, 2.0f * kCell);
    expectCells(label, {3, 1});

    label->setString("01234567");
    EXPECT_EQ(label->getTextureAtlas(), atlas);
    EXPECT_EQ(atlas->getCapacity(), 8u);
    EXPECT_EQ(label->getQuadsToDraw(), 8u);
    expectCells(label, {0, 1, 2, 3, 4, 5, 6, 7});

    // Its own text, and NULL as the empty text.
    label->setString(label->getString());
    // The argument was the label's own string pointer, so setting the text must not destroy the
    // old one before it has been read.
    EXPECT_STREQ(label->getString(), "01234567");
    label->setString(nullptr);
    EXPECT_STREQ(label->getString(), "");
    EXPECT_EQ(label->getQuadsToDraw(), 0u);
}

TEST_F(LabelAtlasTest, CharactersOutsideTheMapKeepTheirPlaceButDrawNothing) {
    // ' ' wraps around below '0' to cell 240, '9' and ':' are past the eight
    // cells; both lie outside the map.
    WKLabelAtlas* label = makeLabel("1 9:2", digitMap());
    // All five characters count towards the width, including the three that draw nothing, which is
    // why '2' still appears in the fifth place.
    EXPECT_EQ(label->getContentSize().width, 5.0f * kCell);
    expectCells(label, {1, -1, -1, -1, 2});
}

// For a map with n cells to a row, cell c lies in column c % n and row c / n. In the second case '
// ' - '.' is 32 - 46 = -14, which becomes 242 modulo 256: row 15, column 2. In the third, 'f' is
// cell 5: row 1, column 1.
TEST_F(LabelAtlasTest, CellsAreChosenModulo256FromTheStartCharacter) {
    struct Case {
        int w, h, cell;
        unsigned int start;
        const char* text;
        std::vector<int> columns, rows;
    };
    const Case cases[] = {
        // Ten cells to a row: "19" takes cells 1 and 9 of the first row.
        {40, 4, 4, '0', "19", {1, 9}, {0, 0}},
        // Sixteen by sixteen cells: a space below '.' selects cell 242.
        {64, 64, 4, '.', " ./", {2, 0, 1}, {15, 0, 0}},
        // Four cells to a row, two rows.
        {16, 8, 4, 'a', "afd", {0, 1, 3}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WKLabelAtlas* label = new WKLabelAtlas();
        ASSERT_TRUE(label->initWithStringTexture(c.text, texture(c.w, c.h, atlastest::Texels(c.w * c.h, ~0u)),
                                                 c.cell, c.cell, c.start));
        // The quads are already filled in by init, so nothing has to be drawn, and the map can be
        // plain white because only coordinates are compared.
        const wkV3F_C4B_T2F_Quad* quads = label->getTextureAtlas()->getQuads();
        for (size_t i = 0; i < c.columns.size(); ++i) {
            const wkV3F_C4B_T2F_Quad& q = quads[i];
            // Texture coordinates are fractions of the map. For '9' in the first case, left is 9 *
            // 4 / 40 = 0.9 and the right edge is 1.0. The v coordinate grows downwards from the
            // first row, whereas vertex y grows upwards from 0.
            const float left = static_cast<float>(c.columns[i] * c.cell) / c.w;
            const float top = static_cast<float>(c.rows[i] * c.cell) / c.h;
            EXPECT_FLOAT_EQ(q.tl.texCoords.u, left);
            EXPECT_FLOAT_EQ(q.tl.texCoords.v, top);
            EXPECT_FLOAT_EQ(q.br.texCoords.u, left + static_cast<float>(c.cell) / c.w);
            EXPECT_FLOAT_EQ(q.br.texCoords.v, top + static_cast<float>(c.cell) / c.h);
            // Positions depend on the place in the text, not on the cell that was chosen.
            EXPECT_FLOAT_EQ(q.bl.vertices.x, static_cast<float>(i * c.cell));
            EXPECT_FLOAT_EQ(q.tr.vertices.x, static_cast<float>((i + 1) * c.cell));
            EXPECT_FLOAT_EQ(q.tr.vertices.y, static_cast<float>(c.cell));
            EXPECT_FLOAT_EQ(q.bl.vertices.y, 0.0f);
        }
        label->release();
    }
}

TEST_F(LabelAtlasTest, EmptyTextHasOneCellOfHeightAndDrawsNothing) {
    WKLabelAtlas* label = makeLabel("", digitMap());
    EXPECT_EQ(label->getContentSize().width, 0.0f);
    EXPECT_EQ(label->getContentSize().height, 1.0f * kCell);
    const unsigned int drawsBefore = g_uNumberOfDraws;
    expectCells(label, {});
    // An empty label must not issue even an empty draw call.
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore);
    // It grows from nothing.
    label->setString("4");
    expectCells(label, {4});
}

TEST_F(LabelAtlasTest, TintAndFadeApplyToEveryCharacter) {
    WKLabelAtlas* label = makeLabel("01", digitMap());
    label->setColor(wkColor3B{0, 255, 255});
    clear();
    label->visit();
    EXPECT_TRUE(nearRGB(charPixel(0), 0x00FFFFFFu));  // white cell, cyan tint
    EXPECT_TRUE(nearRGB(charPixel(1), 0x000000FFu));  // red cell, no red let through: black
    // Back to white, so that the next check depends on the opacity alone.
    label->setColor(wkWHITE);
    label->setOpacity(0);
    clear();
    label->visit();
    EXPECT_TRUE(nearRGB(charPixel(0), kBackground));
}

TEST_F(LabelAtlasTest, LoadsItsMapFromAnImageFileOnce) {
    TempDir dir;
    const std::string path = dir.file("digits.png");
    ASSERT_TRUE(atlastest::writeFile(path, atlastest::encodePNG(
                                               atlastest::cellImage(kCell, kCell, 4, 2, kCellColours), 32, 16)));
    WKLabelAtlas* label = new WKLabelAtlas();
    ASSERT_TRUE(label->initWithString("6", path.c_str(), kCell, kCell, '0'));
    // Asking the cache for the same path must return the very texture the label holds, not a
    // second copy.
    EXPECT_EQ(label->getTexture(), WKTextureCache::sharedTextureCache()->addImage(path.c_str()));
    label->getTexture()->setAliasTexParameters();
    label->setPosition(WKPoint(kOrigin, kOrigin));
    label->setScale(kScale);
    expectCells(label, {6});
    label->release();

    // A label whose init failed must still survive being visited and released.
    WKLabelAtlas* missing = new WKLabelAtlas();
    EXPECT_FALSE(missing->initWithString("6", dir.file("none.png").c_str(), kCell, kCell, '0'));
    missing->visit();
    missing->release();
}

// 32 / 64 gives 0 cells to a row, which must not end up as a divisor when cells are chosen. The
// text still takes its full width, 3 * 64 = 192.
TEST_F(LabelAtlasTest, AMapNarrowerThanOneCellDrawsNothing) {
    WKLabelAtlas* label = new WKLabelAtlas();
    ASSERT_TRUE(label->initWithStringTexture("000", digitMap(), 64, 8, '0'));
    EXPECT_EQ(label->getItemsPerRow(), 0u);
    EXPECT_EQ(label->getContentSize().width, 192.0f);
    label->setPosition(WKPoint(kOrigin, kOrigin));
    clear();
    label->visit();
    EXPECT_TRUE(nearRGB(pixel(kOrigin + 4, kOrigin + 4), kBackground));
    // This label is not scaled, so its second character covers x from 72 to 136, and 108 lies
    // inside it.
    EXPECT_TRUE(nearRGB(pixel(kOrigin + 100, kOrigin + 4), kBackground));
    label->release();
}
