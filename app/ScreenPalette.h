#pragma once

#include "engine/base/wkTypes.h"

// The colours and font of the platform side's own screens (banner,
// interstitial, leaderboard, matchmaking), taken from the game's look:
// dark bark brown under warm gold.
class ScreenPalette {
public:
    static wick::wkColor4B background() { return wick::wkc4(0x2B, 0x1A, 0x0E, 0xF0); }
    static wick::wkColor4B banner() { return wick::wkc4(0x5A, 0x35, 0x17, 0xFF); }
    static wick::wkColor4B loading() { return wick::wkc4(0x3C, 0x3C, 0x3C, 0xFF); }
    static wick::wkColor3B gold() { return wick::wkColor3B{0xF2, 0xC1, 0x4E}; }
    static wick::wkColor3B pale() { return wick::wkColor3B{0xF5, 0xEB, 0xD8}; }
    static const char* font() { return "Helvetica"; }
};
