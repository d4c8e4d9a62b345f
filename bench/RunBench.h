#pragma once

// What the benchmarks that play a run of the game share: where the game's
// art is, and the run layer of the running scene.

#include <cstdlib>
#include <string>

#include "engine/base/WKArray.h"
#include "engine/director/WKDirector.h"
#include "engine/nodes/WKScene.h"
#include "game/gameplay/GamePlayScene.h"

namespace runbench {

// The resource folder: WICK_RESOURCE_ROOT, else the generated one.
inline std::string resourceRoot() {
    const char* root = std::getenv("WICK_RESOURCE_ROOT");
    if (root && *root) {
        return root;
    }
#ifdef TUMBLEWICK_RESOURCE_DIR
    return TUMBLEWICK_RESOURCE_DIR;
#else
    return "";
#endif
}

// The run layer of the running scene, or null while no run plays.
inline GamePlayScene* runningRun() {
    wick::WKScene* scene = wick::WKDirector::sharedDirector()->getRunningScene();
    wick::WKArray* children = scene ? scene->getChildren() : nullptr;
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        if (GamePlayScene* layer = dynamic_cast<GamePlayScene*>(children->objectAtIndex(i))) {
            return layer;
        }
    }
    return nullptr;
}

}  // namespace runbench
