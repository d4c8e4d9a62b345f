#pragma once

#include <vector>

#include "tools/assetgen/PlatformArt.h"

namespace assetgen {

// Things to collect and their effects: the spinning shell (8 frames) and
// the three turning bonus gems (15 frames each), the power-up pickups in
// glowing bubbles, the jet-pack fuel can (a whole image, 75 x 90), the
// magnet's aura (4 frames, waves spreading up and back from its bottom-right
// corner, which the game pins to the hero's centre), the star burst of a
// collected pickup (10 frames) and the bigger burst of a collected gem
// (8 frames).
class PickupArt {
public:
    static std::vector<NamedPicture> jewelsSheet();
    static std::vector<NamedPicture> magnetAura();
    static std::vector<NamedPicture> starEffects();
    static Bitmap fuelCan();
};

}  // namespace assetgen
