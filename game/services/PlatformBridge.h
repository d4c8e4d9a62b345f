#pragma once

#include <cstdint>

// The platform side of the game's services: the game service, the banner and
// interstitial ads, the rewarded video and web links. Declared here so the
// game can call it; provided by the application (app/PlatformBridge.cpp),
// which talks to the game service manager, the ad network and the platform's
// application object. Only PlatformServices calls it.
//
// No operation reports a result. Main thread only.
class PlatformBridge {
public:
    static void authenticateLocalUser();
    static void showLeaderboard();
    static void reportScore(int32_t score, const char* leaderboard);
    static void reportAchievement(const char* achievement);
    // At most one banner exists.
    static void showBanner();
    static void hideBanner();
    // The first call loads one; a call that finds it ready presents it and
    // loads the next.
    static void showInterstitial();
    static void showRewardedVideo();
    static void openURL(const char* url);

    // Drops the banner, the interstitial and its card, as at process start
    // (tests).
    static void reset();
};
