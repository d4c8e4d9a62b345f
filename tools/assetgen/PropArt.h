#pragma once

#include <vector>

#include "tools/assetgen/PlatformArt.h"

namespace assetgen {

// The ground's decorations and rocks ("NewBg" sheet): a tree, a bush, a
// crate, a mushroom, a sunflower and three rocks ("Ocstacle1.png" to
// "Ocstacle3.png", each wider than half its height). Every prop ends in a
// flat base about 12 pixels deep that sits into the grass (the game stands
// props 7 to 12 pixels below the surface), drawn as a tuft of grass so the
// joint looks rooted.
class PropArt {
public:
    static std::vector<NamedPicture> props();
};

}  // namespace assetgen
