#pragma once

#include "app/framework/FrameworkViewController.h"
#include "app/host/HostGameService.h"

// The game service's matchmaking screen. No other players exist here, so it
// says that no players are near; a tap cancels it through its delegate.
class MatchmakerViewController : public FrameworkViewController {
public:
    // For an invitation (retained) or, without one, for a match request of
    // between minPlayers and maxPlayers players.
    MatchmakerViewController(HostGameService::Invite* invite, int minPlayers, int maxPlayers);
    ~MatchmakerViewController() override;

    HostGameService::Invite* invite() const { return m_pInvite; }
    int minPlayers() const { return m_nMinPlayers; }
    int maxPlayers() const { return m_nMaxPlayers; }

    // Not owned.
    HostGameService::MatchmakerDelegate* matchmakerDelegate;

    wick::WKLayer* createScreen() override;
    void screenTapped() override;

private:
    HostGameService::Invite* m_pInvite;
    int m_nMinPlayers;
    int m_nMaxPlayers;
};
