/*
 * Makes a layer with colour and opacity by running the plain layer's init first and then resetting
 * the inherited colour state.
 */
#include "engine/nodes/WKLayerRGBA.h"

namespace wick {

WKLayerRGBA::WKLayerRGBA() {}

WKLayerRGBA::~WKLayerRGBA() {}

WKLayerRGBA* WKLayerRGBA::create() {
    WKLayerRGBA* layer = new WKLayerRGBA();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool WKLayerRGBA::init() {
    if (!WKLayer::init()) {
        return false;
    }
    resetColourState();
    return true;
}

}  // namespace wick
