#pragma once

#include <cstdint>
#include <string>

// The configuration values of the platform services, read once from
// "Services.plist" in the resource root: the ad network's application id and
// signature, the banner and interstitial ad unit ids, the store page,
// more-games and two social page URLs, and the rewarded video's reward in
// shells. A missing file or key leaves that value empty (0 for the reward).
// Nothing in it is secret.
//
// Main thread only.
class ServicesConfiguration {
public:
    std::string adApplicationId;
    std::string adApplicationSignature;
    std::string bannerAdUnitId;
    std::string interstitialAdUnitId;
    std::string storePageURL;
    std::string moreGamesURL;
    std::string twitterURL;
    std::string facebookURL;
    int32_t rewardedVideoReward = 0;

    // The values in use, read from the file on first use.
    static const ServicesConfiguration& shared();
    // Replaces the values in use (tests use values of their own).
    static void setShared(const ServicesConfiguration& configuration);
    // The values of a configuration file.
    static ServicesConfiguration readFromFile(const char* fileName);

    static const char* const kFileName;
};
