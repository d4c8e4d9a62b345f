#include "nodes/WKNodeRGBA.h"

namespace wick {

namespace {

// (own x parent) / 255, the product an integer, the division in double,
// truncated toward zero.
inline uint8_t scaleChannel(uint8_t own, uint8_t parent) {
    return static_cast<uint8_t>(static_cast<int>(own) * static_cast<int>(parent) / 255.0);
}

}  // namespace

WKNodeRGBA::WKNodeRGBA()
    : _displayedOpacity(255),
      _realOpacity(255),
      _displayedColor(wkWHITE),
      _realColor(wkWHITE),
      _cascadeColorEnabled(false),
      _cascadeOpacityEnabled(false) {}

WKNodeRGBA::~WKNodeRGBA() {}

WKNodeRGBA* WKNodeRGBA::create() {
    WKNodeRGBA* node = new WKNodeRGBA();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool WKNodeRGBA::init() {
    if (!WKNode::init()) {
        return false;
    }
    _displayedOpacity = _realOpacity = 255;
    _displayedColor = _realColor = wkWHITE;
    _cascadeOpacityEnabled = _cascadeColorEnabled = false;
    return true;
}

uint8_t WKNodeRGBA::getOpacity() { return _realOpacity; }
uint8_t WKNodeRGBA::getDisplayedOpacity() { return _displayedOpacity; }

void WKNodeRGBA::setOpacity(uint8_t opacity) {
    _displayedOpacity = _realOpacity = opacity;
    if (!_cascadeOpacityEnabled) {
        return;
    }
    uint8_t parentOpacity = 255;
    WKRGBAProtocol* parent = dynamic_cast<WKRGBAProtocol*>(m_pParent);
    if (parent && parent->isCascadeOpacityEnabled()) {
        parentOpacity = parent->getDisplayedOpacity();
    }
    updateDisplayedOpacity(parentOpacity);
}

void WKNodeRGBA::updateDisplayedOpacity(uint8_t parentOpacity) {
    _displayedOpacity = scaleChannel(_realOpacity, parentOpacity);
    if (!_cascadeOpacityEnabled || m_pChildren == nullptr) {
        return;
    }
    for (unsigned int i = 0; i < m_pChildren->data->num; ++i) {
        WKObject* child = m_pChildren->data->arr[i];
        if (!child) {
            break;
        }
        if (WKRGBAProtocol* item = dynamic_cast<WKRGBAProtocol*>(child)) {
            item->updateDisplayedOpacity(_displayedOpacity);
        }
    }
}

bool WKNodeRGBA::isCascadeOpacityEnabled() { return _cascadeOpacityEnabled; }
void WKNodeRGBA::setCascadeOpacityEnabled(bool cascadeOpacityEnabled) {
    _cascadeOpacityEnabled = cascadeOpacityEnabled;
}

const wkColor3B& WKNodeRGBA::getColor() { return _realColor; }
const wkColor3B& WKNodeRGBA::getDisplayedColor() { return _displayedColor; }

void WKNodeRGBA::setColor(const wkColor3B& color) {
    _displayedColor = _realColor = color;
    if (!_cascadeColorEnabled) {
        return;
    }
    wkColor3B parentColor = wkWHITE;
    WKRGBAProtocol* parent = dynamic_cast<WKRGBAProtocol*>(m_pParent);
    if (parent && parent->isCascadeColorEnabled()) {
        parentColor = parent->getDisplayedColor();
    }
    updateDisplayedColor(parentColor);
}

void WKNodeRGBA::updateDisplayedColor(const wkColor3B& parentColor) {
    _displayedColor.r = scaleChannel(_realColor.r, parentColor.r);
    _displayedColor.g = scaleChannel(_realColor.g, parentColor.g);
    _displayedColor.b = scaleChannel(_realColor.b, parentColor.b);
    if (!_cascadeColorEnabled || m_pChildren == nullptr) {
        return;
    }
    for (unsigned int i = 0; i < m_pChildren->data->num; ++i) {
        WKObject* child = m_pChildren->data->arr[i];
        if (!child) {
            break;
        }
        if (WKRGBAProtocol* item = dynamic_cast<WKRGBAProtocol*>(child)) {
            item->updateDisplayedColor(_displayedColor);
        }
    }
}

bool WKNodeRGBA::isCascadeColorEnabled() { return _cascadeColorEnabled; }
void WKNodeRGBA::setCascadeColorEnabled(bool cascadeColorEnabled) {
    _cascadeColorEnabled = cascadeColorEnabled;
}

void WKNodeRGBA::setOpacityModifyRGB(bool) {}
bool WKNodeRGBA::isOpacityModifyRGB() { return false; }

}  // namespace wick
