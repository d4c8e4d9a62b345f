#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/LeaderboardViewController.h"
#include "app/host/HostGameService.h"

class FrameworkViewController;
class MatchmakerViewController;

// The platform-side object through which the game uses the game service:
// signing the local player in, reporting scores and achievements, showing
// the leaderboard, and answering match invitations with the matchmaking
// screen (a formed match only carries the start message: the game has no
// two-player mode). Only the services bridge calls it; the bridge also
// borrows its root-view-controller lookup. Every service error is logged and
// otherwise ignored.
//
// One instance per process, created on first use; main thread only.
class GameCenterManager : public LeaderboardViewController::Delegate,
                          public HostGameService::MatchmakerDelegate,
                          public HostGameService::Match::Delegate,
                          public HostGameService::PlayerListener {
public:
    static GameCenterManager* shared();

    // Decides availability, observes the service's sign-in changes and signs
    // in. Run by shared on creation; a test runs it again after changing the
    // settings (clearState first).
    void init();
    // Forgets sign-in, match, invitation and screens (tests).
    void clearState();

    // The service exists and the system version is at least 4.1.
    bool isGameCenterAPIAvailable();
    void authenticateLocalUser();
    void authenticationChanged();
    void reportScore(int64_t score, const std::string& category);
    void reportAchievement(const std::string& identifier);
    void showLeaderBoard();
    void leaderboardViewControllerDidFinish(FrameworkViewController* controller) override;
    // The key window's root view controller, or the first window's.
    FrameworkViewController* rootViewController();
    void checkInvites();
    void startMatch();
    // The start message: 8 zero bytes to all players, reliably.
    void sendStartMessage();
    void sendPacket(const std::vector<uint8_t>& data);
    void lookupPlayers();

    void matchmakerWasCancelled() override;
    void matchmakerDidFailWithError(const std::string& error) override;
    void matchmakerDidFindMatch(HostGameService::Match* match) override;
    void matchmakerDidFindPlayers(const std::vector<std::string>& playerIDs) override;
    void matchmakerDidReceiveAcceptFromHostedPlayer(const std::string& playerID) override;
    void matchPlayerDidChangeState(HostGameService::Match* match, const std::string& playerID, int state) override;
    void matchDidReceiveData(HostGameService::Match* match, const std::vector<uint8_t>& data,
                             const std::string& playerID) override;
    void matchDidFail(HostGameService::Match* match, const std::string& error) override;
    void playerDidAcceptInvite(HostGameService::Invite* invite) override;
    void playerDidRequestMatchWithPlayers(const std::vector<std::string>& playerIDs) override;

    bool isGameCenterAvailable;
    bool isUserAuthenticated;
    bool isMatchStarted;
    // Retained, or null.
    HostGameService::Match* myMatch;
    HostGameService::Invite* pendingInvite;

    // The screens last made (owned), for the tests.
    LeaderboardViewController* leaderboardScreen() const { return m_pLeaderboard; }
    MatchmakerViewController* matchmakerScreen() const { return m_pMatchmaker; }

private:
    GameCenterManager();
    void presentLeaderboard(FrameworkViewController* root);
    void dismissMatchmaker();
    void setMatch(HostGameService::Match* match);

    LeaderboardViewController* m_pLeaderboard;
    MatchmakerViewController* m_pMatchmaker;
};
