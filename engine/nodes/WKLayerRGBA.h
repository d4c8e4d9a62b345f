#pragma once

#include "engine/nodes/WKLayer.h"
#include "engine/nodes/WKRGBANode.h"
#include "engine/nodes/WKRGBAProtocol.h"

namespace wick {

// A layer with colour and opacity, cascading exactly as WKNodeRGBA does (see
// WKRGBANode).
class WKLayerRGBA : public WKRGBANode<WKLayer> {
public:
    WKLayerRGBA();
    ~WKLayerRGBA() override;

    // Autoreleased; NULL when init fails.
    static WKLayerRGBA* create();

    bool init() override;
};

}  // namespace wick
