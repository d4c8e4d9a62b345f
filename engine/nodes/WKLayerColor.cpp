/*
 * Draws a coloured rectangle from two arrays, corner positions and corner colours, that other
 * calls keep current ahead of draw. Creation ends in initWithColorSize, which fills both arrays
 * and fetches the shader program. After that setContentSize rewrites the positions, while setColor
 * and setOpacity let the base class work on the colour state and then have updateColor copy the
 * displayed values into the corners. draw uploads the arrays and issues one strip.
 */
#include "engine/nodes/WKLayerColor.h"

#include <cstring>

#include "engine/base/WKDrawCounter.h"
#include "engine/director/WKDirector.h"
#include "engine/platform/WKGL.h"
#include "engine/render/WKGLProgram.h"
#include "engine/render/WKShaderCache.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/render/wkStreamVertices.h"

namespace wick {

WKLayerColor::WKLayerColor() : m_tBlendFunc(kWKBlendFuncPremultiplied) {
    for (int i = 0; i < 4; ++i) {
        m_pSquareVertices[i] = wkVertex2F{0.0f, 0.0f};
        m_pSquareColors[i] = wkColor4F{0.0f, 0.0f, 0.0f, 0.0f};
    }
}

WKLayerColor::~WKLayerColor() {}

WKLayerColor* WKLayerColor::create() {
    WKLayerColor* pRet = new WKLayerColor();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

WKLayerColor* WKLayerColor::createWithColor(const wkColor4B& color) {
    WKLayerColor* pRet = new WKLayerColor();
    if (pRet->initWithColor(color)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

WKLayerColor* WKLayerColor::createWithColorSize(const wkColor4B& color, float width, float height) {
    WKLayerColor* pRet = new WKLayerColor();
    if (pRet->initWithColorSize(color, width, height)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool WKLayerColor::init() {
    const WKSize s = WKDirector::sharedDirector()->getWinSize();
    return initWithColorSize(wkc4(0, 0, 0, 0), s.width, s.height);
}

bool WKLayerColor::initWithColor(const wkColor4B& color) {
    const WKSize s = WKDirector::sharedDirector()->getWinSize();
    return initWithColorSize(color, s.width, s.height);
}

bool WKLayerColor::initWithColorSize(const wkColor4B& color, float w, float h) {
    if (!WKLayer::init()) {
        return false;
    }
    m_tBlendFunc = kWKBlendFuncStraightAlpha;

    _displayedColor.r = _realColor.r = color.r;
    _displayedColor.g = _realColor.g = color.g;
    _displayedColor.b = _realColor.b = color.b;
    _displayedOpacity = _realOpacity = color.a;

    // setContentSize writes only four of the eight coordinates, so the ones it leaves alone must
    // be zero here.
    for (int i = 0; i < 4; ++i) {
        m_pSquareVertices[i] = wkVertex2F{0.0f, 0.0f};
    }
    // This call is virtual: a subclass that overrides updateColor must have set the fields it
    // reads before calling this initialiser.
    updateColor();
    setContentSize(WKSize(w, h));
    setShaderProgram(WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionColor));
    return true;
}

wkBlendFunc WKLayerColor::getBlendFunc() { return m_tBlendFunc; }

void WKLayerColor::setBlendFunc(wkBlendFunc blendFunc) { m_tBlendFunc = blendFunc; }

void WKLayerColor::setContentSize(const WKSize& size) {
    // A size of 200 by 100 gives (0,0), (200,0), (0,100), (200,100), the order in which a strip's
    // two triangles cover the rectangle.
    m_pSquareVertices[1].x = size.width;
    m_pSquareVertices[2].y = size.height;
    m_pSquareVertices[3].x = size.width;
    m_pSquareVertices[3].y = size.height;
    WKLayerRGBA::setContentSize(size);
}

void WKLayerColor::updateColor() {
    // Reads the displayed values, not the real ones, and scales bytes to 0..1: an opacity of 51
    // becomes 0.2.
    const wkColor4F c = {_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                         _displayedOpacity / 255.0f};
    for (int i = 0; i < 4; ++i) {
        m_pSquareColors[i] = c;
    }
}

void WKLayerColor::draw() {
    // Without a program (no GL when the layer was made) there is nothing to draw with.
    if (!m_pShaderProgram) {
        return;
    }
    wkGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();

    wkGLEnableVertexAttribs(kWKVertexAttribFlag_Position | kWKVertexAttribFlag_Color);
    // The corners, then their colours, in one upload.
    unsigned char corners[sizeof(m_pSquareVertices) + sizeof(m_pSquareColors)];
    std::memcpy(corners, m_pSquareVertices, sizeof(m_pSquareVertices));
    std::memcpy(corners + sizeof(m_pSquareVertices), m_pSquareColors, sizeof(m_pSquareColors));
    // A failed upload skips the draw call and the draw count as well.
    if (!wkStreamVertices(corners, sizeof(corners))) {
        return;
    }
    glVertexAttribPointer(kWKVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, wkBufferOffset(0));
    // The colours start right after the positions: four corners of two 4-byte floats put them at
    // byte 32.
    glVertexAttribPointer(kWKVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, wkBufferOffset(sizeof(m_pSquareVertices)));

    wkGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    WK_INCREMENT_GL_DRAWS(1);
}

void WKLayerColor::setColor(const wkColor3B& color) {
    // The base setter goes first because updateColor reads the colour state it leaves; the other
    // way round the corners would lag one change behind.
    WKLayerRGBA::setColor(color);
    updateColor();
}

void WKLayerColor::setOpacity(uint8_t opacity) {
    WKLayerRGBA::setOpacity(opacity);
    updateColor();
}

}  // namespace wick
