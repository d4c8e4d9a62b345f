#include "engine/nodes/WKNodeRGBA.h"

namespace wick {

namespace {

template <typename Apply>
void eachRGBAChild(WKArray* children, Apply apply) {
    for (unsigned int i = 0; children && i < children->data->num; ++i) {
        WKObject* child = children->data->arr[i];
        if (!child) {
            break;
        }
        if (WKRGBAProtocol* item = dynamic_cast<WKRGBAProtocol*>(child)) {
            apply(item);
        }
    }
}

}  // namespace

uint8_t wkCascadedOpacityFrom(WKNode* parent) {
    WKRGBAProtocol* rgba = dynamic_cast<WKRGBAProtocol*>(parent);
    return rgba && rgba->isCascadeOpacityEnabled() ? rgba->getDisplayedOpacity() : 255;
}

wkColor3B wkCascadedColorFrom(WKNode* parent) {
    WKRGBAProtocol* rgba = dynamic_cast<WKRGBAProtocol*>(parent);
    return rgba && rgba->isCascadeColorEnabled() ? rgba->getDisplayedColor() : wkWHITE;
}

uint8_t wkScaledOpacity(uint8_t own, uint8_t parent) {
    return static_cast<uint8_t>(static_cast<int>(own) * static_cast<int>(parent) / 255.0);
}

wkColor3B wkScaledColor(const wkColor3B& own, const wkColor3B& parent) {
    return wkColor3B{wkScaledOpacity(own.r, parent.r), wkScaledOpacity(own.g, parent.g),
                     wkScaledOpacity(own.b, parent.b)};
}

void wkCascadeOpacityToChildren(WKArray* children, uint8_t displayedOpacity) {
    eachRGBAChild(children,
                  [displayedOpacity](WKRGBAProtocol* item) { item->updateDisplayedOpacity(displayedOpacity); });
}

void wkCascadeColorToChildren(WKArray* children, const wkColor3B& displayedColor) {
    eachRGBAChild(children, [&displayedColor](WKRGBAProtocol* item) { item->updateDisplayedColor(displayedColor); });
}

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
    if (_cascadeOpacityEnabled) {
        updateDisplayedOpacity(wkCascadedOpacityFrom(m_pParent));
    }
}

void WKNodeRGBA::updateDisplayedOpacity(uint8_t parentOpacity) {
    _displayedOpacity = wkScaledOpacity(_realOpacity, parentOpacity);
    if (_cascadeOpacityEnabled) {
        wkCascadeOpacityToChildren(m_pChildren, _displayedOpacity);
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
    if (_cascadeColorEnabled) {
        updateDisplayedColor(wkCascadedColorFrom(m_pParent));
    }
}

void WKNodeRGBA::updateDisplayedColor(const wkColor3B& parentColor) {
    _displayedColor = wkScaledColor(_realColor, parentColor);
    if (_cascadeColorEnabled) {
        wkCascadeColorToChildren(m_pChildren, _displayedColor);
    }
}

bool WKNodeRGBA::isCascadeColorEnabled() { return _cascadeColorEnabled; }
void WKNodeRGBA::setCascadeColorEnabled(bool cascadeColorEnabled) {
    _cascadeColorEnabled = cascadeColorEnabled;
}

void WKNodeRGBA::setOpacityModifyRGB(bool) {}
bool WKNodeRGBA::isOpacityModifyRGB() { return false; }

}  // namespace wick
