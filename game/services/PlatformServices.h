#pragma once

#include <cstdint>

// The game's one interface to everything outside it: the game service, the
// ads, the rewarded video and web links. It adds the two decisions that are
// the game's own: banner and interstitial only while the user default
// "show_ads" (default true) is true, and an interstitial request passed on
// only on a random half of the calls (a draw of 50 or more of 100).
// Everything else goes straight to PlatformBridge.
//
// The link URLs are the configured ones (ServicesConfiguration); an empty
// URL opens nothing.
//
// A process-wide singleton; main thread only.
class PlatformServices {
public:
    static PlatformServices* getInstance();

    void signIn();
    void showBanner();
    void hideBanner();
    void showInterstitial();
    void showRewardedVideo();
    void reportScore(int32_t score, const char* leaderboard);
    void reportAchievement(const char* achievement);
    void showLeaderboard();
    void openURL(const char* url);
    void openMoreGames();
    void openTwitter();
    void openFacebook();
    void rateApp();

private:
    PlatformServices();
    void init();
};
