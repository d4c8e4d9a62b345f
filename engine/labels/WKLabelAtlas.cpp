/*
 * Shows a string as a row of equal cells from a grid texture, one quad per byte of the text. Both
 * init methods end in setString, which grows the atlas when the text needs it, stores the text,
 * has updateAtlasValues write the quads, and then sets the content size and the number of quads to
 * draw. updateAtlasValues works from the stored text, the cell size, the grid counts and the start
 * character, so these must be in place before it runs.
 */
#include "engine/labels/WKLabelAtlas.h"

#include <cstring>

#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureAtlas.h"
#include "engine/textures/WKTextureCache.h"

namespace wick {

WKLabelAtlas::WKLabelAtlas() : m_sString(), m_uMapStartChar(0) {}

WKLabelAtlas::~WKLabelAtlas() {}

bool WKLabelAtlas::initWithString(const char* string, const char* charMapFile, unsigned int itemWidth,
                                  unsigned int itemHeight, unsigned int startCharMap) {
    WKTexture2D* texture = WKTextureCache::sharedTextureCache()->addImage(charMapFile, false);
    // The texture is passed on unchecked, because initWithTexture answers false for a null one.
    return initWithStringTexture(string, texture, itemWidth, itemHeight, startCharMap);
}

bool WKLabelAtlas::initWithStringTexture(const char* string, WKTexture2D* texture, unsigned int itemWidth,
                                         unsigned int itemHeight, unsigned int startCharMap) {
    // The length is in bytes, so a character that UTF-8 encodes in two bytes takes two cells.
    const size_t length = string ? std::strlen(string) : 0;
    if (!WKAtlasNode::initWithTexture(texture, itemWidth, itemHeight, static_cast<unsigned int>(length))) {
        return false;
    }
    // Has to come before setString, whose quad update subtracts it from each byte.
    m_uMapStartChar = startCharMap;
    setString(string);
    return true;
}

void WKLabelAtlas::setString(const char* label) {
    if (!label) {
        label = "";
    }
    const unsigned int n = static_cast<unsigned int>(std::strlen(label));
    // Capacity grows here but does not shrink for a shorter text. If the resize fails, the text is
    // still stored and the later limits keep the drawing within what the atlas holds.
    if (m_pTextureAtlas && n > m_pTextureAtlas->getCapacity() && !m_pTextureAtlas->resizeCapacity(n)) {
        WKLog("WKLabelAtlas: no room for a text of %u characters", n);
    }
    // Copied first: the text may be this label's own.
    m_sString.assign(label, n);
    updateAtlasValues();

    // Measured from the full text, including cells that draw nothing: 5 bytes with cells 12 wide
    // give a width of 60.
    setContentSize(WKSize(static_cast<float>(n * m_uItemWidth), static_cast<float>(m_uItemHeight)));
    // Never more quads than the atlas holds (a failed resize left it empty).
    const unsigned int capacity = m_pTextureAtlas ? m_pTextureAtlas->getCapacity() : 0;
    m_uQuadsToDraw = n < capacity ? n : capacity;
}

const char* WKLabelAtlas::getString() { return m_sString.c_str(); }

void WKLabelAtlas::updateAtlasValues() {
    if (!m_pTextureAtlas) {
        return;
    }
    WKTexture2D* texture = m_pTextureAtlas->getTexture();
    const unsigned int capacity = m_pTextureAtlas->getCapacity();
    unsigned int n = static_cast<unsigned int>(m_sString.size());
    // Keeps the writes below inside the atlas's quad array.
    if (n > capacity) {
        n = capacity;
    }
    // Quads of an earlier text stay in the atlas here; for an empty text setString sets the number
    // to draw to 0, so they do not show.
    if (n == 0 || !texture) {
        return;
    }

    float cellWidth = static_cast<float>(m_uItemWidth);
    float cellHeight = static_cast<float>(m_uItemHeight);
    // The cell size is in points and the texture is measured in pixels, so it is scaled for the
    // texture coordinates. The vertices below use the unscaled size.
    if (!m_bIgnoreContentScaleFactor) {
        const float factor = WKDirector::sharedDirector()->getContentScaleFactor();
        cellWidth *= factor;
        cellHeight *= factor;
    }
    const float textureWide = static_cast<float>(texture->getPixelsWide());
    const float textureHigh = static_cast<float>(texture->getPixelsHigh());
    // Also guards the division below: with no whole cell across the texture this is 0, every index
    // counts as outside, and nothing is divided by m_uItemsPerRow.
    const unsigned int cells = m_uItemsPerRow * m_uItemsPerColumn;

    const wkColor4B colour = {_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(m_sString.data());
    wkV3F_C4B_T2F_Quad* quads = m_pTextureAtlas->getQuads();

    for (unsigned int i = 0; i < n; ++i) {
        // The cast wraps a byte below the start character to a high index. With start 48, '5' (53)
        // gives 5, while a blank (32) gives 240, which lies outside a map of 240 cells or fewer.
        const unsigned int index = static_cast<unsigned char>(bytes[i] - m_uMapStartChar);
        wkV3F_C4B_T2F_Quad& quad = quads[i];
        const float x = static_cast<float>(i * m_uItemWidth);

        if (index >= cells) {
            // Outside the map: texture coordinates there would sample whatever
            // lies past the image's edge (or wrap onto another glyph), so the
            // cell collapses to a point and draws nothing.
            quad.bl.vertices = quad.br.vertices = quad.tl.vertices = quad.tr.vertices = wkVertex3F{x, 0.0f, 0.0f};
            quad.bl.texCoords = quad.br.texCoords = quad.tl.texCoords = quad.tr.texCoords = wkTex2F{0.0f, 0.0f};
        } else {
            // In a 160 x 64 pixel texture with 16 pixel cells, 10 to a row, index 13 is column 3,
            // row 1: left 0.3, right 0.4, top 0.25, bottom 0.5.
            const unsigned int column = index % m_uItemsPerRow;
            const unsigned int row = index / m_uItemsPerRow;
            const float left = static_cast<float>(column) * cellWidth / textureWide;
            const float right = left + cellWidth / textureWide;
            const float top = static_cast<float>(row) * cellHeight / textureHigh;
            const float bottom = top + cellHeight / textureHigh;

            // Row 0 is the top of the image and texture coordinates grow downwards, while the
            // vertices grow upwards from y = 0; hence the top corners pair the smaller coordinate
            // with the full height.
            quad.tl.texCoords = wkTex2F{left, top};
            quad.tr.texCoords = wkTex2F{right, top};
            quad.bl.texCoords = wkTex2F{left, bottom};
            quad.br.texCoords = wkTex2F{right, bottom};

            // Worked out in integers like the x of the next cell, so neighbouring quads meet on
            // exactly the same edge.
            const float x2 = static_cast<float>(i * m_uItemWidth + m_uItemWidth);
            const float height = static_cast<float>(m_uItemHeight);
            quad.bl.vertices = wkVertex3F{x, 0.0f, 0.0f};
            quad.br.vertices = wkVertex3F{x2, 0.0f, 0.0f};
            quad.tl.vertices = wkVertex3F{x, height, 0.0f};
            quad.tr.vertices = wkVertex3F{x2, height, 0.0f};
        }
        quad.tl.colors = quad.tr.colors = quad.bl.colors = quad.br.colors = colour;
    }

    const unsigned int total = m_pTextureAtlas->getTotalQuads();
    // The atlas's count is only raised: going from 3 to 5 bytes adds 2, and going back to 2
    // changes nothing, as m_uQuadsToDraw limits what is drawn.
    if (n > total) {
        m_pTextureAtlas->increaseTotalQuadsWith(n - total);
    }
}

}  // namespace wick
