#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FrameworkViewController;

// The platform-side object through which the game uses the game service:
// signing the local player in, reporting scores and achievements, showing
// the leaderboard, and answering match invitations with the matchmaking
// screen. Only the services bridge calls it. Every service error is logged
// and otherwise ignored.
//
// One instance per process; main thread only.
class GameCenterManager {
public:
    static GameCenterManager* shared();

    bool isGameCenterAPIAvailable();
    void authenticateLocalUser();
    void authenticationChanged();
    void reportScore(int64_t score, const std::string& category);
    void reportAchievement(const std::string& identifier);
    void showLeaderBoard();
    void leaderboardViewControllerDidFinish(FrameworkViewController* controller);
    FrameworkViewController* rootViewController();
    void checkInvites();
    void startMatch();
    void sendStartMessage();
    void sendPacket(const std::vector<uint8_t>& data);
    void lookupPlayers();

    bool isGameCenterAvailable;
    bool isUserAuthenticated;
    bool isMatchStarted;

private:
    GameCenterManager();
    void init();
};
