#include "game/core/AEGameManager.h"

#include <cstdio>
#include <limits>
#include <string>

#include "engine/base/WKArray.h"
#include "engine/base/WKString.h"
#include "engine/files/WKUserDefault.h"
#include "game/core/SaleLot.h"

namespace {

const char* const kRecordDistanceKey = "RecordDistance";
const char* const kCollectedShellsKey = "CollectedShells";
// Spelled as the stored files spell it.
const char* const kFreeShellsKey = "isFreeShalls";
const char* const kGamesPlayedKey = "gamesPlayed";

const int32_t kFreeShells = 250;
const int32_t kUpgradeCategory = 2;
const int32_t kFirstLotSlot = 0;
const int32_t kLastLotSlot = 14;

// An item key: the field's prefix and the id in plain decimal.
std::string lotKey(const char* prefix, int32_t lotId) {
    char key[64];
    std::snprintf(key, sizeof(key), "%s%d", prefix, lotId);
    return key;
}

// The balance after a change: summed in 64 bits and clamped, since an edited
// defaults file can hold a balance near the 32-bit limit.
int32_t clampedSum(int32_t balance, int32_t delta) {
    int64_t sum = static_cast<int64_t>(balance) + static_cast<int64_t>(delta);
    if (sum > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (sum < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(sum);
}

// Builds an item from the keys of a slot; the id is given by the caller.
SaleLot* newLotFromKeys(wick::WKUserDefault* defaults, int32_t slot, int32_t lotId) {
    SaleLot* lot = new SaleLot();
    lot->id = lotId;
    lot->category = defaults->getIntegerForKey(lotKey("LotCategory", slot).c_str(), 0);
    lot->name = new wick::WKString(defaults->getStringForKey(lotKey("LotName", slot).c_str(), ""));
    lot->icoName = new wick::WKString(defaults->getStringForKey(lotKey("LotIcoName", slot).c_str(), ""));
    lot->price = defaults->getIntegerForKey(lotKey("LotPrice", slot).c_str(), 0);
    lot->level = defaults->getIntegerForKey(lotKey("LotLevel", slot).c_str(), 0);
    return lot;
}

// Stores the six item keys without flushing.
void storeLotKeys(wick::WKUserDefault* defaults, SaleLot* lot) {
    defaults->setIntegerForKey(lotKey("LotCategory", lot->id).c_str(), lot->category);
    defaults->setIntegerForKey(lotKey("LotID", lot->id).c_str(), lot->id);
    defaults->setStringForKey(lotKey("LotName", lot->id).c_str(), lot->name ? lot->name->getCString() : "");
    defaults->setStringForKey(lotKey("LotIcoName", lot->id).c_str(),
                              lot->icoName ? lot->icoName->getCString() : "");
    defaults->setIntegerForKey(lotKey("LotPrice", lot->id).c_str(), lot->price);
    defaults->setIntegerForKey(lotKey("LotLevel", lot->id).c_str(), lot->level);
}

}  // namespace

AEGameManager::AEGameManager()
    : isTablet(false), isSmallPhone(false), isRetinaTablet(false), userDefaults(nullptr), gamesPlayed(0) {}

AEGameManager::~AEGameManager() {}

AEGameManager* AEGameManager::sharedManager() {
    static AEGameManager* s_manager = nullptr;
    if (!s_manager) {
        s_manager = new AEGameManager();
        s_manager->init();
    }
    return s_manager;
}

void AEGameManager::init() {
    isTablet = false;
    isSmallPhone = false;
    isRetinaTablet = false;
    userDefaults = wick::WKUserDefault::sharedUserDefault();
    gamesPlayed = userDefaults->getIntegerForKey(kGamesPlayedKey, 0);
}

wick::WKUserDefault* AEGameManager::defaults() {
    // The shared user defaults are ended with the director (and may be
    // made anew): take the current one rather than keep a freed pointer.
    userDefaults = wick::WKUserDefault::sharedUserDefault();
    return userDefaults;
}

void AEGameManager::save() {
    defaults()->flush();
}

bool AEGameManager::updateRecordDistance(int32_t distance) {
    if (defaults()->getIntegerForKey(kRecordDistanceKey, 0) > distance) {
        return false;
    }
    defaults()->setIntegerForKey(kRecordDistanceKey, distance);
    save();
    return true;
}

int32_t AEGameManager::getRecordDistance() {
    return defaults()->getIntegerForKey(kRecordDistanceKey, 0);
}

bool AEGameManager::isFreeShellsAvailable() {
    return defaults()->getBoolForKey(kFreeShellsKey, true);
}

void AEGameManager::claimFreeShells() {
    if (!isFreeShellsAvailable()) {
        return;
    }
    // The shells and the cleared flag go to disk in one write: a crash
    // between two writes would leave the shells credited and the offer open.
    defaults()->beginUpdates();
    defaults()->setIntegerForKey(kCollectedShellsKey, clampedSum(getShells(), kFreeShells));
    defaults()->setBoolForKey(kFreeShellsKey, false);
    defaults()->endUpdates();
    save();
}

void AEGameManager::addShells(int32_t delta) {
    defaults()->setIntegerForKey(kCollectedShellsKey, clampedSum(getShells(), delta));
    save();
}

int32_t AEGameManager::getShells() {
    return defaults()->getIntegerForKey(kCollectedShellsKey, 0);
}

void AEGameManager::saveLot(SaleLot* lot) {
    defaults()->beginUpdates();
    setLot(lot);
    defaults()->endUpdates();
    save();
}

void AEGameManager::setLot(SaleLot* lot) {
    storeLotKeys(defaults(), lot);
}

void AEGameManager::addShellsAndSaveLot(int32_t delta, SaleLot* lot) {
    // One write, so a crash never takes the price without raising the level.
    defaults()->beginUpdates();
    defaults()->setIntegerForKey(kCollectedShellsKey, clampedSum(getShells(), delta));
    storeLotKeys(defaults(), lot);
    defaults()->endUpdates();
    save();
}

SaleLot* AEGameManager::loadLot(int32_t lotId) {
    SaleLot* lot = newLotFromKeys(defaults(), lotId, lotId);
    lot->autorelease();
    return lot;
}

wick::WKArray* AEGameManager::getUpgradeLots() {
    wick::WKArray* lots = nullptr;
    for (int32_t slot = kFirstLotSlot; slot <= kLastLotSlot; ++slot) {
        int32_t lotId = defaults()->getIntegerForKey(lotKey("LotID", slot).c_str(), 0);
        SaleLot* lot = newLotFromKeys(defaults(), slot, lotId);
        if (lot->category == kUpgradeCategory) {
            if (!lots) {
                lots = wick::WKArray::create();
            }
            lots->addObject(lot);
        }
        lot->release();
    }
    return lots;
}
