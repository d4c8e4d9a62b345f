#include "app/GameCenterManager.h"

#include "app/framework/FrameworkWindow.h"

GameCenterManager::GameCenterManager()
    : isGameCenterAvailable(false), isUserAuthenticated(false), isMatchStarted(false) {}

GameCenterManager* GameCenterManager::shared() {
    static GameCenterManager* s_manager = nullptr;
    if (!s_manager) {
        s_manager = new GameCenterManager();
        s_manager->init();
    }
    return s_manager;
}

void GameCenterManager::init() {}
bool GameCenterManager::isGameCenterAPIAvailable() {
    return false;
}
void GameCenterManager::authenticateLocalUser() {}
void GameCenterManager::authenticationChanged() {}
void GameCenterManager::reportScore(int64_t score, const std::string& category) {}
void GameCenterManager::reportAchievement(const std::string& identifier) {}
void GameCenterManager::showLeaderBoard() {}
void GameCenterManager::leaderboardViewControllerDidFinish(FrameworkViewController* controller) {}
FrameworkViewController* GameCenterManager::rootViewController() {
    return FrameworkWindow::keyRootViewController();
}
void GameCenterManager::checkInvites() {}
void GameCenterManager::startMatch() {}
void GameCenterManager::sendStartMessage() {}
void GameCenterManager::sendPacket(const std::vector<uint8_t>& data) {}
void GameCenterManager::lookupPlayers() {}
