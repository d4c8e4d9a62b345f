#pragma once

// What the platform application's delegate offers the rest of the platform
// side. The application's controller implements it; the services bridge
// sends it the rewarded-video request.
class FrameworkApplicationDelegate {
public:
    virtual ~FrameworkApplicationDelegate() {}

    // Plays a rewarded video, or tells the player that none is available.
    virtual void showRewardedVideoAd() = 0;
};
