#pragma once

#include "engine/nodes/WKNode.h"
#include "engine/nodes/WKRGBANode.h"
#include "engine/nodes/WKRGBAProtocol.h"

namespace wick {

// A node with colour and opacity that can cascade down the tree (see
// WKRGBANode).
class WKNodeRGBA : public WKRGBANode<WKNode> {
public:
    WKNodeRGBA();
    ~WKNodeRGBA() override;

    static WKNodeRGBA* create();

    bool init() override;
};

}  // namespace wick
