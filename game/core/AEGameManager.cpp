#include "game/core/AEGameManager.h"

#include "engine/base/WKArray.h"
#include "game/core/SaleLot.h"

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

void AEGameManager::init() {}
void AEGameManager::save() {}
bool AEGameManager::updateRecordDistance(int32_t distance) {
    return false;
}
int32_t AEGameManager::getRecordDistance() {
    return 0;
}
bool AEGameManager::isFreeShellsAvailable() {
    return true;
}
void AEGameManager::claimFreeShells() {}
void AEGameManager::addShells(int32_t delta) {}
int32_t AEGameManager::getShells() {
    return 0;
}
void AEGameManager::saveLot(SaleLot* lot) {}
void AEGameManager::addShellsAndSaveLot(int32_t delta, SaleLot* lot) {}
SaleLot* AEGameManager::loadLot(int32_t lotId) {
    SaleLot* lot = new SaleLot();
    lot->id = lotId;
    lot->autorelease();
    return lot;
}
wick::WKArray* AEGameManager::getUpgradeLots() {
    return nullptr;
}
