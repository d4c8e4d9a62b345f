#pragma once

#include "engine/input/WKInputActions.h"

// The game's actions: the resource file "actions.txt" (jump, fire, pause,
// back, start), with the player's "actions.txt" in the data folder over it,
// so a player moves jump to another key without touching the game's files.
// Read when first asked for, and again while no actions came of it (a
// resource folder that lacked the file). Main thread only.
class GameActions {
public:
    static const wick::WKInputActions& shared();
};
