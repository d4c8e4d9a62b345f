#pragma once

// The player's three volumes (music, effects, the menus' sounds), each a
// level 0 to 10 kept in the saved settings (10 at first) and heard through
// the buses of the same names in even steps (WickAudio's volumeForLevel: 4 dB
// a level, 0 silent). Main thread only.
class GameSoundSettings {
public:
    enum Bus { kMusic, kEffects, kInterface, kBusCount };
    static const int kMostLevel = 10;

    // The saved level; a saved value outside 0..10 reads as the nearest.
    static int level(Bus bus);
    // Held to 0..10, saved at once and heard at once.
    static void setLevel(Bus bus, int level);
    // The saved levels to the buses (at the game's start).
    static void apply();
    // "Music", "Effects", "Menus".
    static const char* name(Bus bus);
};
