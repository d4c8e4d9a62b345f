#pragma once

#include <vector>

#include "tools/assetgen/PlatformArt.h"

namespace assetgen {

// The four enemies, facing right (the game mirrors them to face left), each
// standing 16 pixels above the bottom of its frame (the game stands an enemy
// half its height less a fortieth of the window above the surface):
// a may bug (88 x 72), a slime bubble and a caterpillar worm that share one
// frame size (84 x 84, since a worm starts from the bubble's first frame),
// and a club-carrying orc (104 x 116). Each walks in a loop and has a short
// death that ends in a puff.
class EnemyArt {
public:
    static std::vector<NamedPicture> frames();
};

}  // namespace assetgen
