#pragma once

#include <string>

#include "app/framework/FrameworkViewController.h"

// The game service's leaderboard screen: this week's local scores of the
// leaderboard, best first, and the achievements unlocked. A tap anywhere
// finishes it through its delegate.
class LeaderboardViewController : public FrameworkViewController {
public:
    class Delegate {
    public:
        virtual ~Delegate() {}
        virtual void leaderboardViewControllerDidFinish(FrameworkViewController* controller) = 0;
    };

    // Time scopes of the platform: 0 today, 1 this week, 2 all time.
    static constexpr int kTimeScopeWeek = 1;
    // Rows of scores shown at most.
    static constexpr int kMaxRows = 8;

    LeaderboardViewController();

    // Empty: the service's default leaderboard.
    std::string category;
    int timeScope;
    // Not owned.
    Delegate* leaderboardDelegate;

    wick::WKLayer* createScreen() override;
    void screenTapped() override;
};
