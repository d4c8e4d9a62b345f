#include "game/services/PlatformServices.h"

#include "game/services/PlatformBridge.h"

PlatformServices::PlatformServices() : m_bLinksLoaded(false) {}

PlatformServices* PlatformServices::getInstance() {
    static PlatformServices* s_instance = nullptr;
    if (!s_instance) {
        s_instance = new PlatformServices();
        s_instance->init();
    }
    return s_instance;
}

void PlatformServices::init() {}
void PlatformServices::signIn() {}
void PlatformServices::showBanner() {}
void PlatformServices::hideBanner() {}
void PlatformServices::showInterstitial() {}
void PlatformServices::showRewardedVideo() {}
void PlatformServices::reportScore(int32_t score, const char* leaderboard) {}
void PlatformServices::reportAchievement(const char* achievement) {}
void PlatformServices::showLeaderboard() {}
void PlatformServices::openURL(const char* url) {}
void PlatformServices::openMoreGames() {}
void PlatformServices::openTwitter() {}
void PlatformServices::openFacebook() {}
void PlatformServices::rateApp() {}

const PlatformServices::Links& PlatformServices::links() {
    return m_links;
}

void PlatformServices::setLinks(const Links& links) {
    m_links = links;
    m_bLinksLoaded = true;
}
