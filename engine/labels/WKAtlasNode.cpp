/*
 * Draws a run of quads from one texture atlas, tinted by a single colour uniform. initWithTexture
 * makes the atlas, chooses the blending, counts the cells and finds the shader; draw does nothing
 * until there is both an atlas and a program. The colour is held twice: m_tColorUnmodified is the
 * one the caller set, and the base class holds the one to draw, scaled by opacity when
 * m_bIsOpacityModifyRGB is on. setColor derives the second from the first, so opacity changes go
 * back through it.
 */
#include "engine/labels/WKAtlasNode.h"

#include "engine/base/WKDrawCounter.h"
#include "engine/base/WKLog.h"
#include "engine/platform/WKGL.h"
#include "engine/render/WKGLProgram.h"
#include "engine/render/WKShaderCache.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureAtlas.h"

namespace wick {

namespace {

// Whole cells of one size that fit in a length; none for a zero-sized cell
// (which would otherwise divide by zero).
unsigned int cellsThatFit(float length, unsigned int cell) {
    // Written as a negated comparison so that NaN is refused along with zero and negative lengths.
    if (cell == 0 || !(length > 0.0f)) {
        return 0;
    }
    // The cast drops the partial cell: 100 / 32 is 3.125, which gives 3.
    return static_cast<unsigned int>(length / static_cast<float>(cell));
}

}  // namespace

WKAtlasNode::WKAtlasNode()
    : m_uItemsPerRow(0),
      m_uItemsPerColumn(0),
      m_uItemWidth(0),
      m_uItemHeight(0),
      m_tColorUnmodified(wkWHITE),
      m_pTextureAtlas(nullptr),
      m_bIsOpacityModifyRGB(false),
      m_tBlendFunc(kWKBlendFuncPremultiplied),
      m_uQuadsToDraw(0),
      m_nUniformColor(0),
      m_bIgnoreContentScaleFactor(false) {}

WKAtlasNode::~WKAtlasNode() {
    WK_SAFE_RELEASE(m_pTextureAtlas);
}

bool WKAtlasNode::initWithTexture(WKTexture2D* texture, unsigned int itemWidth, unsigned int itemHeight,
                                  unsigned int itemsToRender) {
    if (!texture) {
        WKLog("WKAtlasNode: no texture to cut cells from");
        return false;
    }
    m_uItemWidth = itemWidth;
    m_uItemHeight = itemHeight;
    m_tColorUnmodified = wkWHITE;
    m_bIsOpacityModifyRGB = true;
    m_tBlendFunc = kWKBlendFuncPremultiplied;

    // Built in a local so that, if this fails, the node still has its former atlas. On success the
    // reference from new passes to the member, with no further retain.
    WKTextureAtlas* atlas = new WKTextureAtlas();
    if (!atlas->initWithTexture(texture, itemsToRender)) {
        WKLog("WKAtlasNode: could not make an atlas of %u quads", itemsToRender);
        atlas->release();
        return false;
    }
    WK_SAFE_RELEASE(m_pTextureAtlas);
    m_pTextureAtlas = atlas;

    if (!texture->hasPremultipliedAlpha()) {
        m_tBlendFunc = kWKBlendFuncStraightAlpha;
    }
    m_bIsOpacityModifyRGB = texture->hasPremultipliedAlpha();

    // Needs the new atlas in place, since getTexture reads the texture through it.
    calculateMaxItems();
    m_uQuadsToDraw = itemsToRender;

    WKGLProgram* program = WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionTexture_uColor);
    setShaderProgram(program);
    // GL ignores writes to location -1, so a program without u_color still draws, just untinted by
    // this node.
    m_nUniformColor = program ? glGetUniformLocation(program->getProgram(), "u_color") : -1;
    return true;
}

void WKAtlasNode::calculateMaxItems() {
    WKTexture2D* texture = getTexture();
    if (!texture) {
        m_uItemsPerRow = m_uItemsPerColumn = 0;
        return;
    }
    // The cell size must be in the same unit as the size chosen here. A 100 by 64 texture with
    // cells of 32 by 16 gives 3 per row and 4 per column.
    const WKSize size = m_bIgnoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
    m_uItemsPerColumn = cellsThatFit(size.height, m_uItemHeight);
    m_uItemsPerRow = cellsThatFit(size.width, m_uItemWidth);
}

// Only stores the choice; the cell counts follow at the next calculateMaxItems.
void WKAtlasNode::setIgnoreContentScaleFactor(bool bIgnoreContentScaleFactor) {
    m_bIgnoreContentScaleFactor = bIgnoreContentScaleFactor;
}

WKTextureAtlas* WKAtlasNode::getTextureAtlas() { return m_pTextureAtlas; }

void WKAtlasNode::setTextureAtlas(WKTextureAtlas* textureAtlas) {
    // Retaining before releasing keeps the atlas alive when the same one is set again.
    WK_SAFE_RETAIN(textureAtlas);
    WK_SAFE_RELEASE(m_pTextureAtlas);
    m_pTextureAtlas = textureAtlas;
}

wkBlendFunc WKAtlasNode::getBlendFunc() { return m_tBlendFunc; }
void WKAtlasNode::setBlendFunc(wkBlendFunc blendFunc) { m_tBlendFunc = blendFunc; }
unsigned int WKAtlasNode::getQuadsToDraw() { return m_uQuadsToDraw; }
void WKAtlasNode::setQuadsToDraw(unsigned int uQuadsToDraw) { m_uQuadsToDraw = uQuadsToDraw; }

void WKAtlasNode::updateAtlasValues() {}

WKTexture2D* WKAtlasNode::getTexture() {
    return m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
}

void WKAtlasNode::setTexture(WKTexture2D* texture) {
    if (m_pTextureAtlas) {
        m_pTextureAtlas->setTexture(texture);
    }
    // No texture counts as not premultiplied.
    const bool premultiplied = texture && texture->hasPremultipliedAlpha();
    if (!premultiplied) {
        m_tBlendFunc = kWKBlendFuncStraightAlpha;
    }
    m_bIsOpacityModifyRGB = premultiplied;
}

void WKAtlasNode::draw() {
    if (!m_pTextureAtlas || !m_pShaderProgram) {
        return;
    }
    // The program has to be in use before its uniforms are set, because GL writes them to the
    // current program.
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    wkGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);

    // Bytes become 0 to 1 floats. When opacity modifies the colour, the red, green and blue here
    // have already been scaled by setColor.
    const float colour[4] = {_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                             _displayedOpacity / 255.0f};
    m_pShaderProgram->setUniformLocationWith4fv(m_nUniformColor, colour, 1);

    m_pTextureAtlas->drawNumberOfQuads(m_uQuadsToDraw, 0);
}

void WKAtlasNode::setOpacity(uint8_t opacity) {
    // The base class goes first because setColor reads _displayedOpacity.
    WKNodeRGBA::setOpacity(opacity);
    if (m_bIsOpacityModifyRGB) {
        // Start from the unmodified colour, or the scaling would pile up: at opacity 128 a red of
        // 200 becomes 100, and scaling that again would give 50.
        setColor(m_tColorUnmodified);
    }
}

void WKAtlasNode::updateDisplayedOpacity(uint8_t parentOpacity) {
    WKNodeRGBA::updateDisplayedOpacity(parentOpacity);
    // The premultiplied colour was computed for the old displayed opacity.
    if (m_bIsOpacityModifyRGB) {
        setColor(m_tColorUnmodified);
    }
}

const wkColor3B& WKAtlasNode::getColor() {
    // Gives back what the caller set, not the scaled colour the base class holds.
    if (m_bIsOpacityModifyRGB) {
        return m_tColorUnmodified;
    }
    return WKNodeRGBA::getColor();
}

void WKAtlasNode::setColor(const wkColor3B& color) {
    m_tColorUnmodified = color;
    wkColor3B premultiplied = color;
    if (m_bIsOpacityModifyRGB) {
        // The product is computed as int, so it cannot overflow a byte, and the division rounds
        // down: 200 * 128 / 255 is 100.
        premultiplied.r = static_cast<uint8_t>(premultiplied.r * _displayedOpacity / 255);
        premultiplied.g = static_cast<uint8_t>(premultiplied.g * _displayedOpacity / 255);
        premultiplied.b = static_cast<uint8_t>(premultiplied.b * _displayedOpacity / 255);
    }
    WKNodeRGBA::setColor(premultiplied);
}

void WKAtlasNode::setOpacityModifyRGB(bool bValue) {
    // Read before the flag changes, as getColor chooses its source by that flag. Setting the
    // colour again then scales it, or stops scaling it, under the new rule.
    const wkColor3B oldColor = getColor();
    m_bIsOpacityModifyRGB = bValue;
    setColor(oldColor);
}

bool WKAtlasNode::isOpacityModifyRGB() { return m_bIsOpacityModifyRGB; }

}  // namespace wick
