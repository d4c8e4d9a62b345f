/*
 * Ties the game to the platform's game service and tracks sign-in, the current match and the
 * pending invitation. init subscribes to sign-in changes and then starts signing in; the change to
 * signed-in installs the invitation handling. An accepted invitation goes through startMatch to
 * the matchmaking screen, whose outcome returns through the delegate callbacks, where setMatch
 * stores a found match and lookupPlayers decides whether it counts as started. The screens are
 * owned here and must be dismissed before they are deleted.
 */
#include "app/GameCenterManager.h"

#include "app/MatchmakerViewController.h"
#include "app/framework/FrameworkDevice.h"
#include "app/framework/FrameworkWindow.h"
#include "engine/base/WKLog.h"
#include "engine/platform/host/queues/HostNotificationCenter.h"

namespace {

// The error text as the platform prints a missing error.
const char* describe(const std::string& error) {
    // The pointer refers to the caller's string and is valid only while that string lives, so use
    // it within the same statement as the log calls do.
    return error.empty() ? "(null)" : error.c_str();
}

HostGameService* service() {
    return HostGameService::shared();
}

}  // namespace

GameCenterManager::GameCenterManager()
    : isGameCenterAvailable(false),
      isUserAuthenticated(false),
      isMatchStarted(false),
      myMatch(nullptr),
      pendingInvite(nullptr),
      m_pLeaderboard(nullptr),
      m_pMatchmaker(nullptr) {}

GameCenterManager* GameCenterManager::shared() {
    static GameCenterManager* s_manager = nullptr;
    if (!s_manager) {
        // The pointer is stored before init runs, so a call to shared made during init gets this
        // instance instead of creating a second one.
        s_manager = new GameCenterManager();
        s_manager->init();
    }
    return s_manager;
}

void GameCenterManager::init() {
    isGameCenterAvailable = isGameCenterAPIAvailable();
    // Removing first keeps a repeated init from leaving two observers that would both react to one
    // change.
    wick::HostNotificationCenter::defaultCenter()->removeObserver(this);
    wick::HostNotificationCenter::defaultCenter()->addObserver(
        this, HostGameService::kAuthenticationChanged,
        [this](const std::string&, void*) { authenticationChanged(); });
    // Signing in comes after the observer is in place, so a change reported during this call is
    // not missed.
    authenticateLocalUser();
}

// Availability and the notification observer are left alone; init renews those. Screens still
// showing are dismissed before deletion so that nothing goes on presenting a deleted controller.
void GameCenterManager::clearState() {
    dismissMatchmaker();
    if (m_pLeaderboard) {
        m_pLeaderboard->dismissViewControllerAnimated(false);
    }
    delete m_pMatchmaker;
    m_pMatchmaker = nullptr;
    delete m_pLeaderboard;
    m_pLeaderboard = nullptr;
    setMatch(nullptr);
    WK_SAFE_RELEASE_NULL(pendingInvite);
    isUserAuthenticated = false;
    isMatchStarted = false;
}

bool GameCenterManager::isGameCenterAPIAvailable() {
    return HostGameService::isAvailable() &&
           FrameworkDevice::compareVersions(FrameworkDevice::systemVersion(), "4.1") >= 0;
}

void GameCenterManager::authenticateLocalUser() {
    if (!isGameCenterAvailable || service()->isAuthenticated()) {
        return;
    }
    // The handler only presents the sign-in screen, if there is one. isUserAuthenticated is set by
    // authenticationChanged, not from here.
    service()->setAuthenticateHandler([this](FrameworkViewController* signInScreen, const std::string& error) {
        wick::WKLog("GKLocalPlayer aunthenticate with error %s", describe(error));
        if (signInScreen) {
            if (FrameworkViewController* root = rootViewController()) {
                root->presentViewController(signInScreen, true);
            }
        }
    });
}

// Acts on transitions only. A repeated notification while already signed in matches neither
// branch, so checkInvites runs once per sign-in.
void GameCenterManager::authenticationChanged() {
    wick::WKLog("gkmatch authentication changed!");
    if (service()->isAuthenticated() && !isUserAuthenticated) {
        isUserAuthenticated = true;
        checkInvites();
    } else if (!service()->isAuthenticated() && isUserAuthenticated) {
        isUserAuthenticated = false;
    }
}

void GameCenterManager::reportScore(int64_t score, const std::string& category) {
    HostGameService::Completion completion = [](const std::string& error) {
        wick::WKLog(error.empty() ? "Score Submitted" : "Score Submission Failed");
    };
    // Version 7.0 and later sends a list holding one score, and 6.1 sends the score directly; both
    // report to the same completion.
    if (FrameworkDevice::systemVersionFloat() >= 7.0f) {
        HostGameService::Score entry;
        entry.leaderboard = category;
        entry.value = score;
        service()->reportScores({entry}, completion);
    } else {
        service()->reportScore(category, score, completion);
    }
}

void GameCenterManager::reportAchievement(const std::string& identifier) {
    // No achievement object can be made without an identifier.
    if (identifier.empty()) {
        return;
    }
    // The identifier is captured by copy because the completion may run after the caller's string
    // is gone. The full 100 percent is reported at once, so there is no partial progress.
    service()->reportAchievement(identifier, 100.0, [identifier](const std::string& error) {
        if (error.empty()) {
            wick::WKLog("Achievement Complete %s", identifier.c_str());
        } else {
            wick::WKLog("Error in reporting achievements: %s", error.c_str());
        }
    });
}

void GameCenterManager::presentLeaderboard(FrameworkViewController* root) {
    if (!root) {
        wick::WKLog("no root view controller; the leaderboard is not shown");
        return;
    }
    // This test comes before the delete so that a leaderboard on screen is never freed; one
    // already dismissed is replaced by a fresh screen.
    if (m_pLeaderboard && m_pLeaderboard->presentingViewController()) {
        // Already on screen.
        return;
    }
    delete m_pLeaderboard;
    m_pLeaderboard = new LeaderboardViewController();
    m_pLeaderboard->timeScope = LeaderboardViewController::kTimeScopeWeek;
    m_pLeaderboard->leaderboardDelegate = this;
    root->presentViewController(m_pLeaderboard, true);
}

void GameCenterManager::showLeaderBoard() {
    FrameworkViewController* root = rootViewController();
    if (service()->isAuthenticated()) {
        presentLeaderboard(root);
        return;
    }
    // This handler takes the place of the one set by authenticateLocalUser. A sign-in screen
    // without an error is presented; an error, or no screen to show, goes to the leaderboard
    // instead. The root is looked up once and captured, so it has to outlive the wait for the
    // handler.
    service()->setAuthenticateHandler([this, root](FrameworkViewController* signInScreen, const std::string& error) {
        wick::WKLog("game center error!: %s", describe(error));
        if (error.empty() && signInScreen) {
            if (root) {
                root->presentViewController(signInScreen, true);
            }
        } else {
            presentLeaderboard(root);
        }
    });
}

void GameCenterManager::leaderboardViewControllerDidFinish(FrameworkViewController* controller) {
    if (controller) {
        // The screen is dismissed but not freed. It stays owned until the next presentLeaderboard
        // or clearState.
        controller->dismissViewControllerAnimated(true);
    }
}

FrameworkViewController* GameCenterManager::rootViewController() {
    return FrameworkWindow::keyRootViewController();
}

void GameCenterManager::checkInvites() {
    wick::WKLog("gkmatch check invites!");
    service()->setInviteHandler([this](HostGameService::Invite* accepted, const std::vector<std::string>&) {
        wick::WKLog("gkmatch received invite %s", accepted ? accepted->sender.c_str() : "(null)");
        // Retaining before releasing matters when the same invitation arrives twice: releasing
        // first could destroy the object about to be stored.
        WK_SAFE_RETAIN(accepted);
        WK_SAFE_RELEASE(pendingInvite);
        pendingInvite = accepted;
        startMatch();
        sendStartMessage();
    });
    service()->registerListener(this);
}

// Does nothing until sign-in has been seen. Otherwise the old match is dropped and the old screen
// dismissed, then deleted; both branches below assign a new screen, so the pointer is not left
// dangling.
void GameCenterManager::startMatch() {
    if (!isUserAuthenticated) {
        return;
    }
    setMatch(nullptr);
    dismissMatchmaker();
    delete m_pMatchmaker;
    if (pendingInvite) {
        wick::WKLog("gkmatch start match pending invite != nil");
        m_pMatchmaker = new MatchmakerViewController(pendingInvite, 0, 0);
    } else {
        wick::WKLog("gkmatch start match pending invite == nil");
        m_pMatchmaker = new MatchmakerViewController(nullptr, 2, 2);
    }
    m_pMatchmaker->matchmakerDelegate = this;
    service()->setMatchmakerDelegate(this);
    // Without a root controller the new screen is still made and owned, but not shown.
    if (FrameworkViewController* root = rootViewController()) {
        root->presentViewController(m_pMatchmaker, true);
    }
}

void GameCenterManager::sendStartMessage() {
    sendPacket(std::vector<uint8_t>(8, 0));
}

void GameCenterManager::sendPacket(const std::vector<uint8_t>& data) {
    // With no current match the packet is dropped without a log line.
    if (!myMatch) {
        return;
    }
    std::string error;
    if (!myMatch->sendDataToAllPlayers(data, 0, &error)) {
        wick::WKLog("gkmatch could not send data: %s", describe(error));
    }
}

void GameCenterManager::lookupPlayers() {
    wick::WKLog("lookupPlayers!");
    if (!myMatch) {
        return;
    }
    // The flag changes when the reply arrives, not when the lookup is requested, so isMatchStarted
    // stays false in between. A failed lookup sets it to false.
    service()->loadPlayers(myMatch->playerIDs, [this](const std::vector<std::string>&, const std::string& error) {
        if (!error.empty()) {
            wick::WKLog("gkmatch could not look the players up: %s", error.c_str());
            isMatchStarted = false;
        } else {
            isMatchStarted = true;
        }
    });
}

void GameCenterManager::dismissMatchmaker() {
    // Testing for a presenter lets the callbacks below call this whether or not the screen is up.
    // The screen object itself is kept.
    if (m_pMatchmaker && m_pMatchmaker->presentingViewController()) {
        m_pMatchmaker->dismissViewControllerAnimated(true);
    }
}

// Setting the match already held is allowed: the retain comes first, so its count goes up by one
// and back down without reaching zero, and the delegate is cleared and set again. The old match's
// delegate is cleared only if it is still this object.
void GameCenterManager::setMatch(HostGameService::Match* match) {
    WK_SAFE_RETAIN(match);
    if (myMatch && myMatch->delegate == this) {
        myMatch->delegate = nullptr;
    }
    WK_SAFE_RELEASE(myMatch);
    myMatch = match;
    if (myMatch) {
        myMatch->delegate = this;
    }
}

void GameCenterManager::matchmakerWasCancelled() {
    dismissMatchmaker();
    wick::WKLog("gkmatch matchmaking cancelled");
}

void GameCenterManager::matchmakerDidFailWithError(const std::string& error) {
    dismissMatchmaker();
    wick::WKLog("gkmatch matchmaking failed: %s", describe(error));
}

void GameCenterManager::matchmakerDidFindMatch(HostGameService::Match* match) {
    dismissMatchmaker();
    setMatch(match);
    // A match still expecting players is only stored here; matchPlayerDidChangeState starts the
    // lookup once the count reaches zero. A null match clears the current one and stops at the
    // first test.
    if (myMatch && !isMatchStarted && myMatch->expectedPlayerCount == 0) {
        wick::WKLog("Ready to play!");
        lookupPlayers();
    }
}

void GameCenterManager::matchmakerDidFindPlayers(const std::vector<std::string>& playerIDs) {
    dismissMatchmaker();
    wick::WKLog("gkmatch found %zu players", playerIDs.size());
}

void GameCenterManager::matchmakerDidReceiveAcceptFromHostedPlayer(const std::string& playerID) {
    dismissMatchmaker();
    wick::WKLog("gkmatch hosted player %s accepted", playerID.c_str());
}

void GameCenterManager::matchPlayerDidChangeState(HostGameService::Match* match, const std::string& playerID,
                                                  int state) {
    wick::WKLog("gkmatch player %s changed to state %d", playerID.c_str(), state);
    // Handles a match found before everyone had joined. If one player was still expected then,
    // that player's change to state 1 with the count at 0 starts the lookup here. Changes from a
    // match that is no longer current are ignored.
    if (match == myMatch && state == 1 && !isMatchStarted && myMatch->expectedPlayerCount == 0) {
        lookupPlayers();
    }
}

void GameCenterManager::matchDidReceiveData(HostGameService::Match* match, const std::vector<uint8_t>& data,
                                            const std::string& playerID) {
    // Incoming data is logged by size and sender and then dropped; no game state depends on it.
    wick::WKLog("gkmatch received %zu bytes from %s", data.size(), playerID.c_str());
}

void GameCenterManager::matchDidFail(HostGameService::Match* match, const std::string& error) {
    dismissMatchmaker();
    wick::WKLog("gkmatch match failed: %s", describe(error));
}

void GameCenterManager::playerDidAcceptInvite(HostGameService::Invite* invite) {
    wick::WKLog("player did accept invite!");
    // The message goes to the current match, if there is one; the invitation passed in is not
    // stored here.
    sendStartMessage();
}

void GameCenterManager::playerDidRequestMatchWithPlayers(const std::vector<std::string>& playerIDs) {
    // A request from the player only closes the matchmaking screen and is logged; it does not call
    // startMatch.
    dismissMatchmaker();
    wick::WKLog("gkmatch player requested a match with %zu players", playerIDs.size());
}
