/*
 * Shades the rectangle of the colour layer by giving its four corners different colours and
 * letting the GPU blend between them. The initialisers store the end colour, both opacities and
 * the direction, then hand the start colour to the base initialiser. Setters change a field and
 * call updateColor, which recomputes the corners; drawing itself is inherited.
 */
#include "engine/nodes/WKLayerGradient.h"

#include <cmath>

#include "engine/director/WKDirector.h"

namespace wick {

WKLayerGradient::WKLayerGradient()
    : m_endColor(wkBLACK), m_cStartOpacity(0), m_cEndOpacity(0), m_AlongVector(0.0f, 0.0f),
      m_bCompressedInterpolation(false) {}

WKLayerGradient::~WKLayerGradient() {}

WKLayerGradient* WKLayerGradient::create() {
    WKLayerGradient* pRet = new WKLayerGradient();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

WKLayerGradient* WKLayerGradient::create(const wkColor4B& start, const wkColor4B& end) {
    WKLayerGradient* pRet = new WKLayerGradient();
    if (pRet->initWithColors(start, end)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

WKLayerGradient* WKLayerGradient::create(const wkColor4B& start, const wkColor4B& end, const WKPoint& v) {
    WKLayerGradient* pRet = new WKLayerGradient();
    if (pRet->initWithColorsVector(start, end, v)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool WKLayerGradient::init() { return initWithColors(wkc4(0, 0, 0, 255), wkc4(0, 0, 0, 255)); }

bool WKLayerGradient::initWithColors(const wkColor4B& start, const wkColor4B& end) {
    return initWithColorsVector(start, end, WKPoint(0.0f, -1.0f));
}

bool WKLayerGradient::initWithColorsVector(const wkColor4B& start, const wkColor4B& end, const WKPoint& v) {
    // These fields must be in place before the base initialiser runs, since it calls updateColor,
    // which reads them. The start alpha goes to m_cStartOpacity and the layer's own opacity starts
    // at 255, so that opacity scales both ends.
    m_endColor.r = end.r;
    m_endColor.g = end.g;
    m_endColor.b = end.b;
    m_cEndOpacity = end.a;
    m_cStartOpacity = start.a;
    m_AlongVector = v;
    m_bCompressedInterpolation = true;
    const WKSize s = WKDirector::sharedDirector()->getWinSize();
    return WKLayerColor::initWithColorSize(wkc4(start.r, start.g, start.b, 255), s.width, s.height);
}

void WKLayerGradient::updateColor() {
    // Fills the corners with the flat displayed colour, which is what remains when the vector has
    // no length and so no direction.
    WKLayerColor::updateColor();

    const float h = wkPointLength(m_AlongVector);
    if (h == 0.0f) {
        return;
    }

    const float c = 1.4142135f;
    WKPoint u(m_AlongVector.x / h, m_AlongVector.y / h);
    if (m_bCompressedInterpolation) {
        // Stretches u until |x| + |y| equals the square root of 2. The unit vector (0, -1) becomes
        // (0, -1.414), while a diagonal one already has that sum and is unchanged.
        const float h2 = 1.0f / (std::fabs(u.x) + std::fabs(u.y));
        u = u * (h2 * c);
    }

    const float opacity = _displayedOpacity / 255.0f;
    const wkColor4F S = {_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                         opacity * m_cStartOpacity / 255.0f};
    const wkColor4F E = {m_endColor.r / 255.0f, m_endColor.g / 255.0f, m_endColor.b / 255.0f,
                         opacity * m_cEndOpacity / 255.0f};

    const float d = 2.0f * c;
    // Each weight is the corner's share of the start colour, from 0 to 1, in the order of
    // m_pSquareVertices. For a compressed (0, -1) the bottom corners get (1.414 - 1.414) / 2.828 =
    // 0 and the top ones 1; uncompressed they get about 0.146 and 0.854.
    const float f[4] = {
        (c + u.x + u.y) / d,
        (c - u.x + u.y) / d,
        (c + u.x - u.y) / d,
        (c - u.x - u.y) / d,
    };
    for (int i = 0; i < 4; ++i) {
        m_pSquareColors[i].r = E.r + (S.r - E.r) * f[i];
        m_pSquareColors[i].g = E.g + (S.g - E.g) * f[i];
        m_pSquareColors[i].b = E.b + (S.b - E.b) * f[i];
        m_pSquareColors[i].a = E.a + (S.a - E.a) * f[i];
    }
}

const wkColor3B& WKLayerGradient::getStartColor() { return _realColor; }

// Through the colour layer's own setter, so the corners follow the new colour.
void WKLayerGradient::setStartColor(const wkColor3B& color) { setColor(color); }

const wkColor3B& WKLayerGradient::getEndColor() { return m_endColor; }

void WKLayerGradient::setEndColor(const wkColor3B& color) {
    m_endColor = color;
    updateColor();
}

uint8_t WKLayerGradient::getStartOpacity() { return m_cStartOpacity; }

void WKLayerGradient::setStartOpacity(uint8_t o) {
    m_cStartOpacity = o;
    updateColor();
}

uint8_t WKLayerGradient::getEndOpacity() { return m_cEndOpacity; }

void WKLayerGradient::setEndOpacity(uint8_t o) {
    m_cEndOpacity = o;
    updateColor();
}

const WKPoint& WKLayerGradient::getVector() { return m_AlongVector; }

void WKLayerGradient::setVector(const WKPoint& var) {
    // Only the direction matters, as updateColor divides by the length: (0, -5) shades like (0,
    // -1).
    m_AlongVector = var;
    updateColor();
}

void WKLayerGradient::setCompressedInterpolation(bool compress) {
    m_bCompressedInterpolation = compress;
    updateColor();
}

bool WKLayerGradient::isCompressedInterpolation() { return m_bCompressedInterpolation; }

}  // namespace wick
