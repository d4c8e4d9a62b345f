/*
 * Passes the game's requests for ads, scores, sign-in and links on to PlatformBridge, holding some
 * of them back on the way. Banners and interstitials depend on a stored setting that is read at
 * each request, and links are dropped when their URL is empty. The named links take their URL from
 * the shared ServicesConfiguration, which may read its file at that moment.
 */
#include "game/services/PlatformServices.h"

#include "engine/files/WKUserDefault.h"
#include "game/core/GameRandom.h"
#include "game/services/PlatformBridge.h"
#include "game/services/ServicesConfiguration.h"

namespace {

// Read afresh on each call, so a changed setting counts from the next request.
bool adsShown() {
    return wick::WKUserDefault::sharedUserDefault()->getBoolForKey("show_ads", true);
}

}  // namespace

PlatformServices::PlatformServices() {}

// Created on the first call and kept until the process ends.
PlatformServices* PlatformServices::getInstance() {
    static PlatformServices* s_instance = nullptr;
    if (!s_instance) {
        s_instance = new PlatformServices();
        s_instance->init();
    }
    return s_instance;
}

void PlatformServices::init() {}

void PlatformServices::signIn() {
    PlatformBridge::authenticateLocalUser();
}

void PlatformServices::showBanner() {
    if (adsShown()) {
        PlatformBridge::showBanner();
    }
}

// Not tied to the setting, so a banner already showing can still be taken down after ads are
// turned off.
void PlatformServices::hideBanner() {
    PlatformBridge::hideBanner();
}

void PlatformServices::showInterstitial() {
    // The draw is taken on every call, whatever the setting.
    uint32_t r = GameRandom::next() % 100;
    // r runs from 0 to 99: 49 stops here, 50 goes on. Drawing before the setting is looked at
    // keeps the shared random sequence the same with ads on or off.
    if (r >= 50 && adsShown()) {
        PlatformBridge::showInterstitial();
    }
}

void PlatformServices::showRewardedVideo() {
    PlatformBridge::showRewardedVideo();
}

void PlatformServices::reportScore(int32_t score, const char* leaderboard) {
    PlatformBridge::reportScore(score, leaderboard);
}

void PlatformServices::reportAchievement(const char* achievement) {
    PlatformBridge::reportAchievement(achievement);
}

void PlatformServices::showLeaderboard() {
    PlatformBridge::showLeaderboard();
}

void PlatformServices::openURL(const char* url) {
    // Null is tested before the first character is read.
    if (url && *url) {
        PlatformBridge::openURL(url);
    }
}

void PlatformServices::openMoreGames() {
    openURL(ServicesConfiguration::shared().moreGamesURL.c_str());
}

void PlatformServices::openTwitter() {
    openURL(ServicesConfiguration::shared().twitterURL.c_str());
}

void PlatformServices::openFacebook() {
    openURL(ServicesConfiguration::shared().facebookURL.c_str());
}

void PlatformServices::rateApp() {
    const std::string& url = ServicesConfiguration::shared().storePageURL;
    if (!url.empty()) {
        PlatformBridge::openURL(url.c_str());
    }
}
