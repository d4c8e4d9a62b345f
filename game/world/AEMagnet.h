#pragma once

#include <cstdint>

#include "engine/base/WKGeometry.h"
#include "engine/sprites/WKSprite.h"

// The aura drawn over the hero while the magnet power-up is active; it cycles
// the frames "magnet_%d.png" 1 to 4.
class AEMagnet : public wick::WKSprite {
public:
    AEMagnet();
    ~AEMagnet() override;

    void initWithPosition(const wick::WKPoint& position);
    void nextFrame();

    int32_t frameIndex;
};
