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
    // The game's own icon, SIZE pixels square: the shell on the sky, the
    // picture a home screen or an installed page shows. Its corners are
    // square and it fills the square, so a launcher may cut it to its own
    // shape.
    static Bitmap appIcon(int size);
};

}  // namespace assetgen
