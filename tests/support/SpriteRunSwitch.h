#pragma once

#include "engine/render/WKSpriteRun.h"

namespace wktest {

// While alive, plain sprites draw one by one (runs off), as tests of the
// per-sprite path need; runs are on again after.
class SpritesDrawnOneByOne {
public:
    SpritesDrawnOneByOne() { wick::WKSpriteRun::setEnabled(false); }
    ~SpritesDrawnOneByOne() { wick::WKSpriteRun::setEnabled(true); }
    SpritesDrawnOneByOne(const SpritesDrawnOneByOne&) = delete;
    SpritesDrawnOneByOne& operator=(const SpritesDrawnOneByOne&) = delete;
};

}  // namespace wktest
