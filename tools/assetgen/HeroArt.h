#pragma once

#include <vector>

#include "tools/assetgen/PlatformArt.h"

namespace assetgen {

// The hero, a small curly-haired runner with big bare feet, a yellow
// waistcoat and a green cape, facing right. Every frame is 96 x 112 with the
// feet 5 pixels above the bottom edge (the game stands him half his height
// less 5 above the surface): run (12), jump (6, a rising loop), land (6, a
// falling loop), fly with a jet-pack (8), fire a spark (6, short) and die
// (30: knocked up, dizzy stars in frames 17 to 23, which the table repeats,
// then he fades into a puff).
class HeroArt {
public:
    static const int kWidth = 96;
    static const int kHeight = 112;

    static std::vector<NamedPicture> frames();
};

}  // namespace assetgen
