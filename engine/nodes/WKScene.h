#pragma once

#include "engine/nodes/WKNode.h"

namespace wick {

// The root of a tree the director runs: window-sized, positioned by its
// lower-left corner.
class WKScene : public WKNode {
public:
    WKScene();
    ~WKScene() override;

    // Autoreleased; NULL when init fails.
    static WKScene* create();

    bool init() override;
};

}  // namespace wick
