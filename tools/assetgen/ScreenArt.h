#pragma once

#include <vector>

#include "tools/assetgen/PlatformArt.h"

namespace assetgen {

// Whole-screen pictures: the four run backgrounds, the main menu (title,
// hero and forest) for three screen shapes, the dark pause veil, the game
// over screen, the store's board in three sizes and the mode panel.
class ScreenArt {
public:
    static std::vector<NamedPicture> screens();
};

}  // namespace assetgen
