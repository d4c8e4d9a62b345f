#pragma once

namespace wick {

// Full screen where it belongs to the page the program runs in, not to a
// window: a browser's, which grants it (and a lock of the screen's
// orientation) only to a page the player has just touched, clicked or
// typed in. Each backend links its own answer (the desktop's here: no
// page; a browser's in platform/web/).
class HostPageFullscreen {
public:
    // Whether the program's full screen is the page's (request asks it).
    static bool available();
    // Asks the page's full screen, and with LANDSCAPE a lock of the screen
    // sideways, from the player's recent input; with none recent, at the
    // player's next touch, click or key (one line says so). A lock the
    // browser refuses is named in one line, once a page; full screen stays.
    // False, in one line, where the page has no full screen at all.
    static bool request(bool landscape);
};

}  // namespace wick
