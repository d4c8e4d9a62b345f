#include "engine/nodes/WKLayerRGBA.h"

namespace wick {

WKLayerRGBA::WKLayerRGBA()
    : _displayedOpacity(255),
      _realOpacity(255),
      _displayedColor(wkWHITE),
      _realColor(wkWHITE),
      _cascadeOpacityEnabled(false),
      _cascadeColorEnabled(false) {}

WKLayerRGBA::~WKLayerRGBA() {}

WKLayerRGBA* WKLayerRGBA::create() {
    WKLayerRGBA* pRet = new WKLayerRGBA();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool WKLayerRGBA::init() {
    if (!WKLayer::init()) {
        return false;
    }
    _displayedOpacity = _realOpacity = 255;
    _displayedColor = _realColor = wkWHITE;
    setCascadeOpacityEnabled(false);
    setCascadeColorEnabled(false);
    return true;
}

uint8_t WKLayerRGBA::getOpacity() { return _realOpacity; }

uint8_t WKLayerRGBA::getDisplayedOpacity() { return _displayedOpacity; }

void WKLayerRGBA::setOpacity(uint8_t opacity) {
    _displayedOpacity = _realOpacity = opacity;
    if (_cascadeOpacityEnabled) {
        updateDisplayedOpacity(wkCascadedOpacityFrom(m_pParent));
    }
}

void WKLayerRGBA::updateDisplayedOpacity(uint8_t parentOpacity) {
    _displayedOpacity = wkScaledOpacity(_realOpacity, parentOpacity);
    if (_cascadeOpacityEnabled) {
        wkCascadeOpacityToChildren(m_pChildren, _displayedOpacity);
    }
}

bool WKLayerRGBA::isCascadeOpacityEnabled() { return _cascadeOpacityEnabled; }

void WKLayerRGBA::setCascadeOpacityEnabled(bool cascadeOpacityEnabled) { _cascadeOpacityEnabled = cascadeOpacityEnabled; }

const wkColor3B& WKLayerRGBA::getColor() { return _realColor; }

const wkColor3B& WKLayerRGBA::getDisplayedColor() { return _displayedColor; }

void WKLayerRGBA::setColor(const wkColor3B& color) {
    _displayedColor = _realColor = color;
    if (_cascadeColorEnabled) {
        updateDisplayedColor(wkCascadedColorFrom(m_pParent));
    }
}

void WKLayerRGBA::updateDisplayedColor(const wkColor3B& parentColor) {
    _displayedColor = wkScaledColor(_realColor, parentColor);
    if (_cascadeColorEnabled) {
        wkCascadeColorToChildren(m_pChildren, _displayedColor);
    }
}

bool WKLayerRGBA::isCascadeColorEnabled() { return _cascadeColorEnabled; }

void WKLayerRGBA::setCascadeColorEnabled(bool cascadeColorEnabled) { _cascadeColorEnabled = cascadeColorEnabled; }

void WKLayerRGBA::setOpacityModifyRGB(bool bValue) {}

bool WKLayerRGBA::isOpacityModifyRGB() { return false; }

}  // namespace wick
