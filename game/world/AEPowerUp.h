#pragma once

#include <cstdint>

#include "engine/base/WKGeometry.h"
#include "engine/sprites/WKSprite.h"

// What a pickup is.
enum AEPickupType : int32_t {
    kPickupFuel = 1,
    kPickupHat = 2,
    kPickupHighJump = 3,
    kPickupMagnet = 4,
    kPickupBullets = 5,
    kPickupShell = 6,
};

// One pickup floating above the platforms: a shell or a power-up. Shows its
// type's picture, animates itself from the layer's slow timer (shells spin,
// power-ups hover) and, once collected, plays a star burst and stays hidden
// until the run recycles it as another type.
class AEPowerUp : public wick::WKSprite {
public:
    AEPowerUp();
    ~AEPowerUp() override;

    // False for a type outside 1 to 6.
    bool initWithType(const wick::WKPoint& position, int32_t pickupType);
    void setType(int32_t pickupType);
    void collect();
    void nextFrame();

    int32_t type;
    // Scrolls with the world but is not moved by the magnet.
    float logicalX;
    float baseY;
    float hoverStep;
    int32_t frameIndex;
    bool isCollected;
};
