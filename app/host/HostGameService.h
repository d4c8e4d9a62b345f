#pragma once

// The game service of the platform side, a local stand-in: one local player,
// sign-in by the setting WICK_GAME_SERVICE, score and achievement reports
// recorded in "GameService.plist" in the data folder.
class HostGameService {
public:
    static HostGameService* shared();
};
