/*
 * Checks the game's ad, score and leaderboard calls by the traces they leave: lines in the ad
 * network's record, requests at the game service, a banner among the scene's children, a view
 * controller presented on the root. PlatformTestEnv resets these shared host objects before each
 * test, so the counts start from nothing. The tests move time on with frame(seconds), because
 * loading an advertisement and closing a card both take time. ScriptedRandom supplies the draws
 * that decide whether an interstitial call acts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/BannerView.h"
#include "app/framework/FrameworkApplicationDelegate.h"
#include "app/host/HostAdNetwork.h"
#include "app/host/HostGameService.h"
#include "engine/files/WKUserDefault.h"
#include "game/services/PlatformServices.h"
#include "tests/game/support/PlatformTestEnv.h"
#include "tests/game/support/ScriptedRandom.h"

namespace {

// Stands in as application delegate and only counts, so a rewarded video request can be seen to
// arrive without a video being played.
class CountingDelegate : public FrameworkApplicationDelegate {
public:
    void showRewardedVideoAd() override { ++requests; }
    int requests = 0;
};

PlatformServices* services() {
    return PlatformServices::getInstance();
}

std::vector<std::string> adRecord() {
    return HostAdNetwork::shared()->record();
}

int countOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// The running scene's banner, or null.
BannerView* bannerOf(wick::WKScene* scene) {
    // The child array may be null, which the loop condition reads as a scene without a banner.
    wick::WKArray* children = scene->getChildren();
    for (unsigned i = 0; children && i < children->count(); ++i) {
        if (BannerView* banner = dynamic_cast<BannerView*>(children->objectAtIndex(i))) {
            return banner;
        }
    }
    return nullptr;
}

}  // namespace

using PlatformServicesTest = PlatformTestEnv;

TEST_F(PlatformServicesTest, TwoBannerRequestsGiveOneBannerAndHideLetsANewOneCome) {
    services()->showBanner();
    services()->showBanner();
    EXPECT_EQ(countOf(adRecord(), "banner request test-banner"), 1);
    BannerView* banner = bannerOf(scene);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getContentSize().height, 50.0f);
    EXPECT_EQ(banner->getContentSize().width, 256.0f);
    // The banner hangs from the top edge: 256 less its own height of 50 puts its lower edge at
    // 206.
    EXPECT_EQ(banner->getPositionY(), 256.0f - 50.0f);
    EXPECT_FALSE(banner->isShowingAdvertisement());
    // Half a second after the request is too early. The next 0.6 s make 1.1 s in total, and by
    // then the advertisement has replaced the empty banner.
    frame(0.5);
    EXPECT_FALSE(banner->isShowingAdvertisement());
    frame(0.6);
    EXPECT_TRUE(banner->isShowingAdvertisement());

    services()->hideBanner();
    EXPECT_EQ(bannerOf(scene), nullptr);
    // Hiding with no banner left must do nothing and must not block the request that follows.
    services()->hideBanner();
    services()->showBanner();
    EXPECT_EQ(countOf(adRecord(), "banner request test-banner"), 2);
    EXPECT_NE(bannerOf(scene), nullptr);
}

TEST_F(PlatformServicesTest, BannerFollowsTheRunningScene) {
    services()->showBanner();
    // The test's own reference keeps the old scene alive past replaceScene, because its children
    // are searched again below.
    scene->retain();
    wick::WKScene* next = wick::WKScene::create();
    director->replaceScene(next);
    frame();
    frame();
    EXPECT_EQ(bannerOf(scene), nullptr);
    EXPECT_NE(bannerOf(next), nullptr);
    scene->release();
}

TEST_F(PlatformServicesTest, InterstitialDrawBelowFiftyDoesNothingAtAll) {
    // The raw draw 149 has to count as low too, which fits a draw taken modulo 100 (149 % 100 =
    // 49). A fourth draw would fail the test, so the three calls take three draws at most.
    ScriptedRandom random{49, 0, 149};
    services()->showInterstitial();
    services()->showInterstitial();
    services()->showInterstitial();
    EXPECT_TRUE(adRecord().empty());
}

TEST_F(PlatformServicesTest, FirstInterstitialOnlyLoadsAndALaterOnePresentsAndLoadsTheNext) {
    // 50 is the lowest draw that acts; 49 in the test above does nothing.
    ScriptedRandom random{50, 99, 77};
    services()->showInterstitial();
    EXPECT_EQ(adRecord(), (std::vector<std::string>{"interstitial request test-interstitial"}));
    EXPECT_EQ(root.presentedViewController(), nullptr);
    frame(1.0);
    // After one second the advertisement is still loading. This call presents nothing, and the
    // record checked below shows that it sent no second request either.
    services()->showInterstitial();
    EXPECT_EQ(root.presentedViewController(), nullptr);
    frame(1.1);
    services()->showInterstitial();
    ASSERT_NE(root.presentedViewController(), nullptr);
    EXPECT_EQ(adRecord(), (std::vector<std::string>{"interstitial request test-interstitial",
                                                    "interstitial loaded test-interstitial",
                                                    "interstitial shown test-interstitial",
                                                    "interstitial request test-interstitial"}));
    // The card closes by itself after 5 s (its timer starts at the next frame).
    frame(0.01);
    // Four seconds leave the card up; the 1.2 s after them make 5.2 s and pass the limit.
    frame(4.0);
    EXPECT_NE(root.presentedViewController(), nullptr);
    frame(1.2);
    EXPECT_EQ(root.presentedViewController(), nullptr);
}

TEST_F(PlatformServicesTest, ShowAdsFalseStopsAdsOnly) {
    wick::WKUserDefault::sharedUserDefault()->setBoolForKey("show_ads", false);
    // Both draws are high enough to act, so an empty record is due to show_ads and not to a low
    // draw.
    ScriptedRandom random{99, 99};
    services()->showBanner();
    services()->showInterstitial();
    services()->showInterstitial();
    EXPECT_TRUE(adRecord().empty());
    EXPECT_EQ(bannerOf(scene), nullptr);

    CountingDelegate delegate;
    FrameworkApplication::sharedApplication()->setDelegate(&delegate);
    services()->showRewardedVideo();
    EXPECT_EQ(delegate.requests, 1);

    // Scores and achievements must get through while show_ads is false. The service is reset here,
    // so that the counts below start afresh.
    freshGameCenter();
    services()->reportScore(120, "com.tumblewick.leaderboard.miles");
    services()->reportAchievement("com.tumblewick.runner");
    std::vector<std::string> requests = HostGameService::shared()->requests();
    EXPECT_EQ(countOf(requests, "report scores 1"), 1);
    EXPECT_EQ(countOf(requests, "report achievement"), 1);
    ASSERT_EQ(HostGameService::shared()->weekScores("com.tumblewick.leaderboard.miles").size(), 1u);
}

TEST_F(PlatformServicesTest, SignInAndLeaderboardGoToTheGameService) {
    freshGameCenter();
    // Resets the service once more after the manager's init, so the checks see only what signIn
    // and showLeaderboard do.
    HostGameService::shared()->reset();
    services()->signIn();
    EXPECT_TRUE(HostGameService::shared()->isAuthenticated());
    services()->showLeaderboard();
    EXPECT_NE(root.presentedViewController(), nullptr);
}
