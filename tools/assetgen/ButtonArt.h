#pragma once

#include <vector>

#include "tools/assetgen/PlatformArt.h"

namespace assetgen {

// Buttons, tabs, bars, cards, captions and store icons. Buttons are candy
// pills and discs with a darker lip under them and a gloss on top; the
// pressed image sits lower on its lip and is a shade darker, a disabled one
// is grey. Labels are white capitals in the game's typeface with a dark
// outline. Sizes follow the screens' layouts at 960 x 640, so neighbours do
// not overlap.
class ButtonArt {
public:
    // "Buttons.plist": pause and the pause overlay's play-again,
    // leaderboard and home buttons.
    static std::vector<NamedPicture> runButtons();
    // "menu_Buttons.plist": the main menu's small buttons and the settings
    // panel.
    static std::vector<NamedPicture> menuButtons();
    // "Store_Items.plist": level bars and counters, buy and upgrade buttons,
    // the upgrades tab and the free-shells button.
    static std::vector<NamedPicture> storeItems();
    // "lots.plist": upgrade icons, 258 x 119 with the picture on the left
    // and the name above the card's price.
    static std::vector<NamedPicture> storeIcons();
    // Buttons, captions and icons that the game loads as image files.
    static std::vector<NamedPicture> imageFiles();
};

}  // namespace assetgen
