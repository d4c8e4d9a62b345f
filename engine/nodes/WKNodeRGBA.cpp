/*
 * Builds an autoreleased node with tint and opacity, resetting its inherited colour state to
 * opaque white with cascading off on every init.
 */
#include "engine/nodes/WKNodeRGBA.h"

namespace wick {

WKNodeRGBA::WKNodeRGBA() {}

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
    resetColourState();
    return true;
}

}  // namespace wick
