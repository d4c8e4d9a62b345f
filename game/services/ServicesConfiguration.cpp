/*
 * Loads the service identifiers and links from a property list and keeps one shared copy in
 * memory. shared() fills that copy through readFromFile() on first use, unless setShared() has put
 * values there before. Later calls return the same object by reference, without touching the file
 * again.
 */
#include "game/services/ServicesConfiguration.h"

#include "engine/base/WKDictionary.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKString.h"
#include "engine/files/WKFileUtils.h"

const char* const ServicesConfiguration::kFileName = "Services.plist";

namespace {

// The flag is kept apart from the values because a configuration with nothing in it is a valid
// result and must not cause another read.
struct SharedConfiguration {
    ServicesConfiguration values;
    bool loaded = false;
};

SharedConfiguration& sharedConfiguration() {
    // A function-local static is built on first use, so it does not depend on the order in which
    // other files' globals are initialised.
    static SharedConfiguration s_shared;
    return s_shared;
}

// A missing key and a value that is not a string both end as a null cast, and so as an empty
// string.
std::string text(wick::WKDictionary* dict, const char* key) {
    wick::WKString* value = dynamic_cast<wick::WKString*>(dict->objectForKey(std::string(key)));
    return value ? std::string(value->getCString()) : std::string();
}

}  // namespace

const ServicesConfiguration& ServicesConfiguration::shared() {
    SharedConfiguration& shared = sharedConfiguration();
    if (!shared.loaded) {
        shared.values = readFromFile(kFileName);
        // Set after a failed read too, so an unreadable file is tried and logged once, not at each
        // request.
        shared.loaded = true;
    }
    return shared.values;
}

void ServicesConfiguration::setShared(const ServicesConfiguration& configuration) {
    // Assigned in place, so references handed out by shared() earlier see the new values. Marking
    // them as loaded keeps shared() from reading the file over them.
    sharedConfiguration().values = configuration;
    sharedConfiguration().loaded = true;
}

ServicesConfiguration ServicesConfiguration::readFromFile(const char* fileName) {
    ServicesConfiguration configuration;
    // The file utilities' own line about a file they cannot read is left
    // out: the line below names the file, the reason and what it costs.
    wick::WKFileUtils* files = wick::WKFileUtils::sharedFileUtils();
    std::string path = files->fullPathForFilename(fileName);
    wick::WKDictionary* dict = nullptr;
    {
        // Lives only to the end of this block, so the file utilities' notices are held back for
        // this one load.
        wick::WKFileUtils::QuietNotices quiet;
        dict = wick::WKDictionary::createWithContentsOfFile(path.c_str());
    }
    if (!dict) {
        wick::WKLog("services configuration %s could not be read (%s); services have no identifiers or links",
                    fileName, files->lastRefusal().c_str());
        // Still at its defaults here: empty strings and a reward of 0.
        return configuration;
    }
    configuration.adApplicationId = text(dict, "AdApplicationId");
    configuration.adApplicationSignature = text(dict, "AdApplicationSignature");
    configuration.bannerAdUnitId = text(dict, "BannerAdUnitId");
    configuration.interstitialAdUnitId = text(dict, "InterstitialAdUnitId");
    configuration.storePageURL = text(dict, "StorePageURL");
    configuration.moreGamesURL = text(dict, "MoreGamesURL");
    configuration.twitterURL = text(dict, "TwitterURL");
    configuration.facebookURL = text(dict, "FacebookURL");
    // The number is expected as a string entry and parsed from it; an entry of another type counts
    // as missing and gives 0.
    wick::WKString* reward = dynamic_cast<wick::WKString*>(dict->objectForKey(std::string("RewardedVideoReward")));
    configuration.rewardedVideoReward = reward ? reward->intValue() : 0;
    return configuration;
}
