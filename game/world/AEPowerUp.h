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
// type's picture, animates itself from the layer's slow timer (shells spin
// through eight frames, power-ups hover up to 11 points either side of baseY)
// and, once collected, plays a star burst of ten frames and then stays
// hidden (opacity 0) until the run recycles it as another type.
//
// A frame the shared cache lacks leaves the sprite showing what it showed
// (logged); a pickup initialised without its frame is an empty sprite.
class AEPowerUp : public wick::WKSprite {
public:
    AEPowerUp();
    ~AEPowerUp() override;

    // False for a type outside 1 to 6 (the sprite is then not initialised).
    bool initWithType(const wick::WKPoint& position, int32_t pickupType);
    // Recycles the pickup where it now stands: baseY and type always; for a
    // type from 1 to 6 also its frame, full opacity, not collected.
    void setType(int32_t pickupType);
    // The first call starts the star burst; later ones change nothing.
    void collect();
    // One step of the pickup's own animation.
    void nextFrame();

    int32_t type;
    // Scrolls with the world but is not moved by the magnet.
    float logicalX;
    float baseY;
    float hoverStep;
    int32_t frameIndex;
    bool isCollected;
};
