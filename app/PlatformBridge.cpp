/*
 * Carries out the game's calls for scores, advertisements and links by passing them to the Game
 * Center manager, the ad network and the application object. The advertisement calls share the
 * static pointers below and hold a reference on what they point to: a banner and its ad from
 * showBanner to hideBanner, an interstitial ad from its request until it has been presented or
 * reset. reset drops both kinds and leaves the pointers null, so that a later call starts afresh.
 */
#include "game/services/PlatformBridge.h"

#include "app/BannerView.h"
#include "app/GameCenterManager.h"
#include "app/InterstitialViewController.h"
#include "app/framework/FrameworkApplication.h"
#include "app/framework/FrameworkApplicationDelegate.h"
#include "app/framework/FrameworkOverlay.h"
#include "app/host/HostAdNetwork.h"
#include "engine/base/WKLog.h"
#include "game/services/ServicesConfiguration.h"

// The platform side of the game's services. Its own state: the banner while
// one is shown, the interstitial being loaded or ready, and the card of the
// interstitial last presented.

namespace {

BannerView* s_banner = nullptr;
HostAdNetwork::Ad* s_bannerAd = nullptr;
HostAdNetwork::Ad* s_interstitial = nullptr;
InterstitialViewController* s_interstitialScreen = nullptr;

// Overwrites s_interstitial without releasing the old ad, so the caller must have released it or
// found the pointer null.
void loadInterstitial() {
    s_interstitial = HostAdNetwork::shared()->requestAd(HostAdNetwork::kInterstitial,
                                                        ServicesConfiguration::shared().interstitialAdUnitId);
    s_interstitial->retain();
}

}  // namespace

void PlatformBridge::authenticateLocalUser() {
    GameCenterManager::shared()->authenticateLocalUser();
}

void PlatformBridge::showLeaderboard() {
    GameCenterManager::shared()->showLeaderBoard();
}

void PlatformBridge::reportScore(int32_t score, const char* leaderboard) {
    GameCenterManager::shared()->reportScore(static_cast<int64_t>(score), leaderboard ? leaderboard : "");
}

void PlatformBridge::reportAchievement(const char* achievement) {
    GameCenterManager::shared()->reportAchievement(achievement ? achievement : "");
}

void PlatformBridge::showBanner() {
    if (s_banner) {
        return;
    }
    const std::string& unit = ServicesConfiguration::shared().bannerAdUnitId;
    s_banner = BannerView::create(unit);
    if (!s_banner) {
        return;
    }
    s_banner->retain();
    // Laid over the root view: above the running scene, under presented screens.
    FrameworkOverlay::keep(s_banner, FrameworkOverlay::kBannerZOrder);
    s_bannerAd = HostAdNetwork::shared()->requestAd(HostAdNetwork::kBanner, unit);
    s_bannerAd->retain();
    // The handler keeps the banner's address by value, since s_banner may point elsewhere by the
    // time the ad has loaded.
    BannerView* banner = s_banner;
    s_bannerAd->setLoadedHandler([banner](HostAdNetwork::Ad*) {
        // Only the banner still shown takes its ad.
        if (banner == s_banner) {
            banner->showAdvertisement();
        }
    });
}

void PlatformBridge::hideBanner() {
    if (!s_banner) {
        return;
    }
    FrameworkOverlay::release(s_banner);
    s_banner->release();
    s_banner = nullptr;
    // The handler is taken off before the ad is released, so that an ad still loading elsewhere
    // cannot call back for a banner that is gone.
    s_bannerAd->setLoadedHandler(nullptr);
    s_bannerAd->release();
    s_bannerAd = nullptr;
}

void PlatformBridge::showInterstitial() {
    if (!s_interstitial) {
        loadInterstitial();
    }
    // An ad that is not ready stays in s_interstitial, so calling again while it loads starts no
    // second request; a later call presents it.
    if (!s_interstitial->isReady()) {
        return;
    }
    FrameworkViewController* root = GameCenterManager::shared()->rootViewController();
    // The card of the previous presentation is still referenced from here, even if the player has
    // closed it. It is closed and released before its pointer is reused.
    if (s_interstitialScreen) {
        s_interstitialScreen->close();
        s_interstitialScreen->release();
        s_interstitialScreen = nullptr;
    }
    if (root) {
        s_interstitialScreen = new InterstitialViewController(s_interstitial);
        root->presentViewController(s_interstitialScreen, true);
    } else {
        wick::WKLog("no root view controller; the interstitial is not shown");
    }
    // The ad is spent whether or not there was a root controller to present it, and the next one
    // is requested at once to be ready for a later call.
    s_interstitial->release();
    loadInterstitial();
}

void PlatformBridge::showRewardedVideo() {
    FrameworkApplicationDelegate* delegate = FrameworkApplication::sharedApplication()->delegate();
    if (delegate) {
        delegate->showRewardedVideoAd();
    }
}

void PlatformBridge::openURL(const char* url) {
    FrameworkApplication::sharedApplication()->openURL(url ? url : "");
}

void PlatformBridge::reset() {
    hideBanner();
    if (s_interstitialScreen) {
        s_interstitialScreen->close();
        s_interstitialScreen->release();
        s_interstitialScreen = nullptr;
    }
    if (s_interstitial) {
        s_interstitial->release();
        s_interstitial = nullptr;
    }
}
