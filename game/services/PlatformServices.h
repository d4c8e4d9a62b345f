#pragma once

#include <cstdint>
#include <string>

// The game's one interface to everything outside it: the game service, the
// ads, the rewarded video and web links. It adds the two decisions that are
// the game's own: banner and interstitial only while the user default
// "show_ads" (default true) is true, and an interstitial request passed on
// only on a random half of the calls. Everything else goes straight to
// PlatformBridge.
//
// The link URLs are configuration values, read on first use from
// "Services.plist" in the resource root; an empty URL opens nothing.
//
// A process-wide singleton; main thread only.
class PlatformServices {
public:
    // The configured links.
    struct Links {
        std::string storePage;
        std::string moreGames;
        std::string twitter;
        std::string facebook;
    };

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

    // The links in use (read from the configuration on first use).
    const Links& links();
    // Replaces the configured links (tests use values of their own).
    void setLinks(const Links& links);

private:
    PlatformServices();
    void init();

    Links m_links;
    bool m_bLinksLoaded;
};
