#include "nodes/WKLayerRGBA.h"

namespace wick {

namespace {

// (own x parent) / 255: an integer product, a division in double, truncated.
inline uint8_t scaleChannel(uint8_t own, uint8_t parent) {
    return static_cast<uint8_t>(static_cast<int>(own) * static_cast<int>(parent) / 255.0);
}

}  // namespace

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
    if (!_cascadeOpacityEnabled) {
        return;
    }
    uint8_t parentOpacity = 255;
    WKRGBAProtocol* pParent = dynamic_cast<WKRGBAProtocol*>(m_pParent);
    if (pParent && pParent->isCascadeOpacityEnabled()) {
        parentOpacity = pParent->getDisplayedOpacity();
    }
    updateDisplayedOpacity(parentOpacity);
}

void WKLayerRGBA::updateDisplayedOpacity(uint8_t parentOpacity) {
    _displayedOpacity = scaleChannel(_realOpacity, parentOpacity);
    if (!_cascadeOpacityEnabled) {
        return;
    }
    WKObject* pObj = nullptr;
    WK_ARRAY_FOREACH(m_pChildren, pObj) {
        if (WKRGBAProtocol* pItem = dynamic_cast<WKRGBAProtocol*>(pObj)) {
            pItem->updateDisplayedOpacity(_displayedOpacity);
        }
    }
}

bool WKLayerRGBA::isCascadeOpacityEnabled() { return _cascadeOpacityEnabled; }

void WKLayerRGBA::setCascadeOpacityEnabled(bool cascadeOpacityEnabled) { _cascadeOpacityEnabled = cascadeOpacityEnabled; }

const wkColor3B& WKLayerRGBA::getColor() { return _realColor; }

const wkColor3B& WKLayerRGBA::getDisplayedColor() { return _displayedColor; }

void WKLayerRGBA::setColor(const wkColor3B& color) {
    _displayedColor = _realColor = color;
    if (!_cascadeColorEnabled) {
        return;
    }
    wkColor3B parentColor = wkWHITE;
    WKRGBAProtocol* pParent = dynamic_cast<WKRGBAProtocol*>(m_pParent);
    if (pParent && pParent->isCascadeColorEnabled()) {
        parentColor = pParent->getDisplayedColor();
    }
    updateDisplayedColor(parentColor);
}

void WKLayerRGBA::updateDisplayedColor(const wkColor3B& parentColor) {
    _displayedColor.r = scaleChannel(_realColor.r, parentColor.r);
    _displayedColor.g = scaleChannel(_realColor.g, parentColor.g);
    _displayedColor.b = scaleChannel(_realColor.b, parentColor.b);
    if (!_cascadeColorEnabled) {
        return;
    }
    WKObject* pObj = nullptr;
    WK_ARRAY_FOREACH(m_pChildren, pObj) {
        if (WKRGBAProtocol* pItem = dynamic_cast<WKRGBAProtocol*>(pObj)) {
            pItem->updateDisplayedColor(_displayedColor);
        }
    }
}

bool WKLayerRGBA::isCascadeColorEnabled() { return _cascadeColorEnabled; }

void WKLayerRGBA::setCascadeColorEnabled(bool cascadeColorEnabled) { _cascadeColorEnabled = cascadeColorEnabled; }

void WKLayerRGBA::setOpacityModifyRGB(bool bValue) {}

bool WKLayerRGBA::isOpacityModifyRGB() { return false; }

}  // namespace wick
