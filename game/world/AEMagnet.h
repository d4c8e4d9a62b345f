#pragma once

#include <cstdint>

#include "engine/base/WKGeometry.h"
#include "engine/sprites/WKSprite.h"

// The aura drawn over the hero while the magnet power-up is active; it cycles
// the frames "magnet_%d.png" 1 to 4. A frame the shared cache lacks leaves
// the aura showing what it showed (logged).
class AEMagnet : public wick::WKSprite {
public:
    AEMagnet();
    ~AEMagnet() override;

    // Shows "magnet_1.png" at the position.
    void initWithPosition(const wick::WKPoint& position);
    // Shows the next frame of the cycle.
    void nextFrame();

    int32_t frameIndex;
};
