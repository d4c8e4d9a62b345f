#include "game/services/PlatformBridge.h"

void PlatformBridge::authenticateLocalUser() {}
void PlatformBridge::showLeaderboard() {}
void PlatformBridge::reportScore(int32_t score, const char* leaderboard) {}
void PlatformBridge::reportAchievement(const char* achievement) {}
void PlatformBridge::showBanner() {}
void PlatformBridge::hideBanner() {}
void PlatformBridge::showInterstitial() {}
void PlatformBridge::showRewardedVideo() {}
void PlatformBridge::openURL(const char* url) {}
