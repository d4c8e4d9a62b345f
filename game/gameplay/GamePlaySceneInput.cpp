/*
 * Turns touches, keys and pad buttons into actions of the run, and holds the pause menu and the
 * buttons' handlers. Touches and the jump, fire and pause commands are not acted on when they
 * arrive: they join one queue, in order, which the run's next step applies. Keys and pads first
 * pass through an action name to a command, while retry and home skip the queue and act at once.
 * Menu items call their handlers directly, so shoot and togglePause have two ways in and make
 * their own checks. Those checks rest on isGameRunning, isPaused, jumpCount and the hero's
 * power-up, which death and restart also write.
 */
#include "engine/base/WKLog.h"
#include "engine/base/WKSet.h"
#include "engine/director/WKDirector.h"
#include "engine/input/WKTouch.h"
#include "engine/labels/WKLabelBMFont.h"
#include "engine/nodes/WKMenu.h"
#include "engine/nodes/WKMenuItemImage.h"
#include "engine/nodes/WKMenuItemSprite.h"
#include "engine/nodes/WKTransitionFade.h"
#include "engine/sprites/WKSprite.h"
#include "engine/textures/WKTextureCache.h"
#include "game/actors/AEHero.h"
#include "game/core/AEGameManager.h"
#include "game/core/GameActions.h"
#include "game/core/GameAudio.h"
#include "game/core/GameRandom.h"
#include "game/gameplay/EnemiesGamePlay.h"
#include "game/gameplay/GamePlayScene.h"
#include "game/gameplay/GameplayArt.h"
#include "game/screens/GameMenu.h"
#include "game/services/PlatformServices.h"

using namespace gameplay;

namespace {

const int kButtonZ = 12;
// Shared by the veil and the pause menu; showPauseMenu adds the veil first.
const int kPauseZ = 11;
// About half of the full 255, so the frozen run still shows through the veil.
const uint8_t kVeilOpacity = 128;
const uint8_t kTwitterPressedOpacity = 100;
// An overlay asks for an interstitial on a draw below this (of 100).
const uint32_t kInterstitialChance = 35;
const float kHomeFade = 0.25f;

}  // namespace

// One call queues one press, however many fingers land in it, and where they land does not matter.
void GamePlayScene::touchesBegan(wick::WKSet* touches, wick::WKEvent* /*event*/) {
    wick::WKTouch* touch = static_cast<wick::WKTouch*>(touches->anyObject());
    if (!touch) {
        return;
    }
    queueInput(kInputJumpDown);
}

void GamePlayScene::touchesEnded(wick::WKSet* touches, wick::WKEvent* /*event*/) {
    wick::WKTouch* touch = static_cast<wick::WKTouch*>(touches->anyObject());
    if (!touch) {
        return;
    }
    // The number of fingers lifted travels with the release, since tapUpAt ends a jump only for a
    // single one: two lifted together queue a 2 and the thrust goes on.
    queueInput(kInputJumpUp, static_cast<int>(touches->count()));
}

// Appends only; the hero is untouched until the step. A key's release takes the default of one
// touch, so it passes tapUpAt's test for a single finger.
void GamePlayScene::queueInput(WorldInput input, int touches) {
    m_pendingInputs.push_back(PendingInput{input, touches});
}

// The keys and buttons are the game's actions file's (GameActions).
GamePlayScene::Command GamePlayScene::commandOfAction(const std::string& action) const {
    if (action == "jump") {
        return kCommandJump;
    }
    if (action == "fire") {
        return kCommandFire;
    }
    if (action == "pause") {
        return kCommandPause;
    }
    if (action == "back") {
        // The same key changes its meaning with the screen: it leaves for the menu at the game
        // over and pauses or resumes otherwise.
        return isGameOverShown() ? kCommandHome : kCommandPause;
    }
    if (action == "start") {
        return isGameOverShown() ? kCommandRetry : kCommandPause;
    }
    // An action name the run does not know becomes a command that both the press and the release
    // ignore.
    return kCommandNone;
}

GamePlayScene::Command GamePlayScene::commandOfKey(wick::WKKeyCode code) const {
    return commandOfAction(GameActions::shared().actionFor(code));
}

GamePlayScene::Command GamePlayScene::commandOfButton(wick::WKGamepadButton button) const {
    return commandOfAction(GameActions::shared().actionFor(button));
}

void GamePlayScene::keyPressed(wick::WKKeyCode code) {
    commandPressed(commandOfKey(code));
}

// The command is worked out again at the release, not remembered from the press. The jump count
// can rely on this because "jump" gives the same command whether or not the game over is shown.
void GamePlayScene::keyReleased(wick::WKKeyCode code) {
    commandReleased(commandOfKey(code));
}

void GamePlayScene::gamepadButtonPressed(int /*pad*/, wick::WKGamepadButton button) {
    commandPressed(commandOfButton(button));
}

void GamePlayScene::gamepadButtonReleased(int /*pad*/, wick::WKGamepadButton button) {
    commandReleased(commandOfButton(button));
}

void GamePlayScene::commandPressed(Command command) {
    switch (command) {
        case kCommandJump:
            // A second jump key while one is held is the same finger.
            m_heldJumps += 1;
            if (m_heldJumps == 1) {
                queueInput(kInputJumpDown);
            }
            break;
        case kCommandFire:
            queueInput(kInputFire);
            break;
        case kCommandPause:
            queueInput(kInputPause);
            break;
        case kCommandRetry:
            // Called without a sender, as is onHome below; neither handler reads it.
            onRetry(nullptr);
            break;
        case kCommandHome:
            // Once: a second press during the fade would start a second.
            if (!m_isLeavingHome) {
                m_isLeavingHome = true;
                onHome(nullptr);
            }
            break;
        case kCommandNone:
            break;
    }
}

void GamePlayScene::commandReleased(Command command) {
    // A key pressed before the run listened (on the screen before) is let
    // go without a jump of its own.
    if (command != kCommandJump || m_heldJumps == 0) {
        return;
    }
    m_heldJumps -= 1;
    // With two jump keys the count goes 1, 2, 1, 0: the press is queued at the first 1 and the
    // release at 0, so the key let go in between changes nothing.
    if (m_heldJumps == 0) {
        queueInput(kInputJumpUp);
    }
}

// Shared by the pause button and the resume item so that the two coincide. A 480 by 320 screen
// gives x = 436.4 and y = 290.9 less the HUD margin.
wick::WKPoint GamePlayScene::pauseButtonPosition() const {
    return wick::WKPoint(screenWidth / 1.1f, screenHeight / 1.1f - hudTopMargin);
}

// The tagged layer exists from showGameOverScreen to removeGameOverScreen. While the hero is still
// dying this is false, so back and start mean pause, which togglePause refuses because the run has
// stopped.
bool GamePlayScene::isGameOverShown() const {
    return hudLayer != nullptr && hudLayer->getChildByTag(kGameOverTag) != nullptr;
}

void GamePlayScene::takeNoKeys(wick::WKMenu* menu) {
    // A button of the run's HUD would take space and the arrows from the
    // run: the run's own keys fire and pause.
    menu->setKeyboardEnabled(false);
    menu->setGamepadEnabled(false);
}

void GamePlayScene::tapDownAt(const wick::WKPoint& /*point*/) {
    // The jet pack comes before the jump limit and leaves jumpCount alone, so its thrust can be
    // started again and again. It needs no test for a running game, because heroDied replaces the
    // power-up with kPowerUpDead.
    if (hero->powerUp == kPowerUpJetpack) {
        isThrusting = true;
        hero->sprite->setRotation(0.0f);
        hero->state = kHeroFlying;
        hero->runAnimation("Flying");
        hero->restartFlyingSound();
        return;
    }
    // The pause is not consulted: a tap during a pause is a jump that
    // starts when the run resumes.
    if (jumpCount >= 2 || hero->powerUp == kPowerUpDead || !isGameRunning) {
        return;
    }
    // The count goes from 0 to 1 for the jump and to 2 for the double jump; a third press finds 2
    // and is refused above until the count is reset.
    jumpCount += 1;
    thrustTime = 0.0f;
    wick::WKLog("tapDownAt jumpCount = %d", static_cast<int>(jumpCount));
    if (jumpCount == 1) {
        isThrusting = true;
        hero->sprite->setRotation(0.0f);
        hero->state = kHeroJumping;
        hero->runAnimation("Jumping");
    } else {
        doubleJump();
    }
    GameAudio::playEffect(hero->powerUp == kPowerUpHighJump ? "jump higher.mp3" : "jump.mp3");
}

// Sets the same state as a first jump; the two differ only by the count kept in tapDownAt.
void GamePlayScene::doubleJump() {
    isThrusting = true;
    hero->sprite->setRotation(0.0f);
    hero->state = kHeroJumping;
    hero->runAnimation("Jumping");
}

void GamePlayScene::tapUpAt(const wick::WKPoint& /*point*/, int touchCount) {
    if (touchCount != 1) {
        return;
    }
    // A lifted finger would stop "Dying" before its end: the dead hero would
    // never hide and would loop his landing pose under the game-over screen.
    if (hero->powerUp == kPowerUpDead) {
        return;
    }
    thrustTime = 0.0f;
    isThrusting = false;
    hero->state = kHeroLanding;
    hero->runAnimation("landing");
    // The jet pack's press restarts a flying sound that must end with the thrust; the sound of an
    // ordinary jump is left to play out.
    if (hero->powerUp == kPowerUpJetpack) {
        GameAudio::stopEffect(hero->effectSoundId);
    }
}

void GamePlayScene::createShootButtons() {
    // A twelfth of the width in from each side: at a width of 480 the buttons stand at x = 440 and
    // x = 40.
    const float xs[] = {winSize.width * 11.0f / 12.0f, winSize.width / 12.0f};
    for (float x : xs) {
        wick::WKMenuItemImage* button = GameplayArt::imageItem("Shoot_button_On.png", "Shoot_ button_Press.png", this,
                                                               menu_selector(GamePlayScene::shoot));
        button->setPosition(wick::WKPoint(x, layoutScale * 60.0f));
        button->setScale(scaleFactor);
        wick::WKMenu* menu = wick::WKMenu::create(button, static_cast<wick::WKMenuItem*>(nullptr));
        // With the menu at the HUD layer's origin, the button's position reads directly as a place
        // on the HUD.
        menu->setPosition(wick::WKPoint(0.0f, 0.0f));
        takeNoKeys(menu);
        hudLayer->addChildWithZ(menu, kButtonZ);
    }
}

void GamePlayScene::shoot(wick::WKObject* /*sender*/) {
    // The buttons lie above the pause veil: a shot would spend a bullet that
    // flies across the frozen world and leave the hero firing.
    if (isPaused) {
        return;
    }
    if (hero->powerUp == kPowerUpDead || !isGameRunning || bulletCount < 1) {
        return;
    }
    // The bullet is paid for only when the hero reports a shot, so a refused one leaves the count
    // and its label as they were.
    if (hero->fire()) {
        bulletCount -= 1;
        showBullets();
    }
}

void GamePlayScene::togglePause(wick::WKObject* /*sender*/) {
    // A dead hero's run can be neither paused nor resumed; the game-over screen takes over from
    // there.
    if (!isGameRunning) {
        return;
    }
    if (!isPaused) {
        hero->sprite->pauseSchedulerAndActions();
        hero->pauseBullets();
        enemies->pauseAll();
        // Must come before isPaused is set, because showPauseMenu returns at once when the run is
        // already paused.
        showPauseMenu();
        isPaused = true;
        GameAudio::setMusicMuffled(true);
    } else {
        hero->sprite->resumeSchedulerAndActions();
        hero->resumeBullets();
        enemies->resumeAll();
        // Must come before isPaused is cleared: hidePauseMenu does nothing unless the run is still
        // marked as paused, and the menu would stay on the screen.
        hidePauseMenu();
        isPaused = false;
        GameAudio::setMusicMuffled(false);
    }
}

void GamePlayScene::showPauseMenu() {
    if (!isGameRunning || isPaused) {
        return;
    }
    // The remainder runs from 0 to 99 and 0 to 34 pass, so about 35 pauses in 100 ask for one. The
    // draw comes from the generator that spawnJewel also uses.
    if (GameRandom::next() % 100 < kInterstitialChance) {
        PlatformServices::getInstance()->showInterstitial();
    }
    pauseOverlay = GameplayArt::spriteWithFile(AEGameManager::sharedManager()->isTablet
                                                   ? "menubackground.png"
                                                   : "menubackground_iphone5.png");
    pauseOverlay->setOpacity(kVeilOpacity);
    pauseOverlay->setAnchorPoint(wick::WKPoint(0.0f, 0.0f));
    pauseOverlay->setPosition(wick::WKPoint(0.0f, 0.0f));
    hudLayer->addChildWithZ(pauseOverlay, kPauseZ);

    // The four items right of the first step by a tenth of the width at half height: for w = 480
    // they stand at x = 170.2, 218.2, 266.2 and 314.2.
    const float w = screenWidth;
    const float h = screenHeight;
    wick::WKMenuItemSprite* playAgain =
        GameplayArt::frameItem("play_again.png", "play_again1.png", this, menu_selector(GamePlayScene::onRetry));
    playAgain->setPosition(wick::WKPoint(w / 2.2f - w / 10.0f, h / 2.0f));
    wick::WKMenuItemSprite* leaderboard = GameplayArt::frameItem("leaderboard.png", "leaderboard1.png", this,
                                                                 menu_selector(GamePlayScene::onLeaderboard));
    leaderboard->setPosition(wick::WKPoint(w / 2.2f, h / 2.0f));
    wick::WKMenuItemSprite* home =
        GameplayArt::frameItem("home.png", "home1.png", this, menu_selector(GamePlayScene::onHome));
    home->setPosition(wick::WKPoint(w / 2.2f + w / 10.0f, h / 2.0f));
    wick::WKMenuItemImage* twitter = GameplayArt::imageItem("btn_twitter_1.png", "btn_twitter_2.png", this,
                                                            menu_selector(GamePlayScene::onTwitter));
    GameplayArt::setSelectedOpacity(twitter, kTwitterPressedOpacity);
    twitter->setPosition(wick::WKPoint(w / 2.2f + 2.0f * w / 10.0f, h / 2.0f));
    // Resume stands where the pause button stood (hidden while paused) and
    // comes first, so the keys' focus starts on it: a jump key or the pad's
    // A pressed while paused resumes the run, never ends it.
    wick::WKMenuItemSprite* resume =
        GameplayArt::frameItem("pause.png", "pause1.png", this, menu_selector(GamePlayScene::togglePause));
    resume->setPosition(pauseButtonPosition());
    wick::WKMenuItem* buttons[] = {resume, playAgain, leaderboard, home, twitter};
    for (wick::WKMenuItem* button : buttons) {
        button->setScale(scaleFactor);
    }
    // Hidden, not removed, so that hidePauseMenu can bring the same button back.
    if (pauseButton) {
        pauseButton->setVisible(false);
    }

    pauseMenu = wick::WKMenu::create(buttons[0], buttons[1], buttons[2], buttons[3], buttons[4],
                                     static_cast<wick::WKMenuItem*>(nullptr));
    pauseMenu->setPosition(wick::WKPoint(0.0f, 0.0f));
    hudLayer->addChildWithZ(pauseMenu, kPauseZ);
}

void GamePlayScene::hidePauseMenu() {
    // Both callers, togglePause and restartGame, clear isPaused only after this call. The test
    // also keeps the overlay and menu pointers from being used again once their nodes are removed.
    if (!isPaused || !isGameRunning) {
        return;
    }
    hudLayer->removeChildWithCleanup(pauseOverlay, true);
    hudLayer->removeChildWithCleanup(pauseMenu, true);
    if (pauseButton) {
        pauseButton->setVisible(true);
    }
    wick::WKTextureCache::sharedTextureCache()->removeTextureForKey("menubackground.png");
}

// Serves the pause menu, the game-over screen and the retry command alike; restartGame tells by
// isPaused which of the two overlays to take down.
void GamePlayScene::onRetry(wick::WKObject* /*sender*/) {
    restartGame();
}

void GamePlayScene::onLeaderboard(wick::WKObject* /*sender*/) {
    wick::WKLog("Leaderboard from Game Over");
    PlatformServices::getInstance()->showLeaderboard();
}

// Stores nothing of the run: the shells and the record are saved by onDeathFinished and
// showGameOverScreen, which follow a death, so leaving from the pause menu passes them by.
void GamePlayScene::onHome(wick::WKObject* /*sender*/) {
    PlatformServices::getInstance()->hideBanner();
    wick::WKDirector::sharedDirector()->replaceScene(wick::WKTransitionFade::create(kHomeFade, GameMenu::scene()));
}

void GamePlayScene::onTwitter(wick::WKObject* /*sender*/) {
    PlatformServices::getInstance()->openTwitter();
}
