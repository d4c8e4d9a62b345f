#include <cstdio>

#include "engine/actions/WKActionInstant.h"
#include "engine/actions/WKActionInterval.h"
#include "engine/actions/WKActionProperty.h"
#include "engine/actions/WKAnimate.h"
#include "engine/base/WKArray.h"
#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/files/WKUserDefault.h"
#include "engine/labels/WKLabelBMFont.h"
#include "engine/nodes/WKCamera2D.h"
#include "engine/nodes/WKMenu.h"
#include "engine/nodes/WKMenuItemImage.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "engine/textures/WKTextureCache.h"
#include "game/actors/AEHero.h"
#include "game/core/AEGameManager.h"
#include "game/core/GameAudio.h"
#include "game/core/GameRandom.h"
#include "game/gameplay/AchievementTable.h"
#include "game/gameplay/EnemiesGamePlay.h"
#include "game/gameplay/GamePlayScene.h"
#include "game/gameplay/GameplayArt.h"
#include "game/level/LevelGenerator.h"
#include "game/services/PlatformServices.h"
#include "game/world/AEGroundElementNew.h"
#include "game/world/WorldClock.h"

namespace gameplay {
// The rows of the game-over screen hang this far below their fractions of
// the height, on the board of the finish art, which lies below its title and
// the banner ad above that.
const int32_t gameOverTopMargin = 134;
const int kGameOverTag = 6666;
}  // namespace gameplay

using namespace gameplay;

namespace {

// The view's bands, in heights of the screen: a hero above kMidBand lifts
// the view, one that falls kMidLift below it lowers it again; the view
// rises at most kHighestLift.
const float kMidBand = 0.5625f;
const float kMidLift = 0.1875f;
const float kHighestLift = 0.46875f;
// The view's chase: a band's lift in about half a second.
const float kCameraSmoothing = 0.1f;
const float kShakeSeconds = 0.25f;
// An enemy's hit shakes the view by this many points.
const float kHitShake = 10.0f;
const float kSinkSpeed = 150.0f;
const int kHeroZ = 10;
const int kJewelZ = 8;
const int kGameOverZ = 1000;
const int kGameOverElementZ = 20;
const uint8_t kPressedOpacity = 155;
const uint8_t kSocialPressedOpacity = 100;
// An overlay asks for an interstitial on a draw below this (of 100).
const uint32_t kInterstitialChance = 35;
// The game-over screen starts the count again once it has reached this.
const int32_t kGamesBeforeReset = 5;
const char* const kLeaderboard = "com.tumblewick.leaderboard.miles";
const char* const kGamesPlayedKey = "gamesPlayed";

int32_t counterValue(AchievementTable::Counter counter, const GamePlayScene* layer) {
    switch (counter) {
        case AchievementTable::kCounterDistance:
            return layer->distance;
        case AchievementTable::kCounterKills:
            return layer->kills;
        default:
            return jewelsCollected;
    }
}

void logAchievement(const AchievementTable::Entry& entry) {
    if (entry.logText) {
        wick::WKLog("%s", entry.logText);
    }
}

void storeGamesPlayed(AEGameManager* manager) {
    wick::WKUserDefault* defaults = wick::WKUserDefault::sharedUserDefault();
    defaults->setIntegerForKey(kGamesPlayedKey, manager->gamesPlayed);
    defaults->flush();
}

// An element of the game-over screen: scaled, at z 20.
void addToScreen(wick::WKNode* screen, wick::WKNode* element, const wick::WKPoint& position, bool cornerAnchor,
                 float scale) {
    if (cornerAnchor) {
        element->setAnchorPoint(wick::WKPoint(0.0f, 0.0f));
    }
    element->setPosition(position);
    element->setScale(scale);
    screen->addChildWithZ(element, kGameOverElementZ);
}

}  // namespace

void GamePlayScene::checkAchievements() {
    wick::WKUserDefault* defaults = wick::WKUserDefault::sharedUserDefault();
    const AchievementTable::Counter counters[] = {AchievementTable::kCounterDistance, AchievementTable::kCounterKills,
                                                  AchievementTable::kCounterJewels};
    for (AchievementTable::Counter counter : counters) {
        const int32_t value = counterValue(counter, this);
        for (size_t i = 0; i < AchievementTable::count(); ++i) {
            const AchievementTable::Entry& entry = AchievementTable::entries()[i];
            if (entry.counter != counter || entry.threshold != value ||
                defaults->getBoolForKey(entry.identifier, false)) {
                continue;
            }
            logAchievement(entry);
            PlatformServices::getInstance()->reportAchievement(entry.identifier);
            // Reaches the disk with the next flush of the defaults.
            defaults->setBoolForKey(entry.identifier, true);
            break;
        }
    }
}

void GamePlayScene::resubmitAchievements() {
    wick::WKUserDefault* defaults = wick::WKUserDefault::sharedUserDefault();
    for (size_t i = 0; i < AchievementTable::count(); ++i) {
        const AchievementTable::Entry& entry = AchievementTable::entries()[i];
        if (defaults->getBoolForKey(entry.identifier, false)) {
            logAchievement(entry);
            PlatformServices::getInstance()->reportAchievement(entry.identifier);
        }
    }
}

void GamePlayScene::attachCamera(wick::WKCamera2D* camera) {
    m_camera = camera;
    const wick::WKSize window = wick::WKDirector::sharedDirector()->getWinSize();
    const float h = window.height;
    camera->setPosition(wick::WKPoint(window.width * 0.5f, h * 0.5f));
    // The hero runs in place: the view never moves across. Up and down it
    // stays while the hero is between the bands' edges (from the view's
    // centre), and never shows below the ground or above the highest band.
    camera->setDeadZone(wick::WKRect(-window.width, (kMidBand - 0.5f - kMidLift) * h, 2.0f * window.width, kMidLift * h));
    camera->setLimits(wick::WKRect(0.0f, 0.0f, window.width, (1.0f + kHighestLift) * h));
    camera->setSmoothing(kCameraSmoothing);
    // The world's sprites are drawn where their steps put them.
    camera->setDrawnBetweenSteps(false);
    camera->setShakeSeed(GameRandom::currentSeed());
    camera->follow(hero->sprite);
}

void GamePlayScene::shakeView(float amplitude) {
    if (m_camera) {
        m_camera->shake(amplitude, kShakeSeconds);
    }
}

void GamePlayScene::spawnJewel() {
    if (platformsSinceJewel < platformsToNextJewel) {
        return;
    }
    platformsSinceJewel = 0;
    platformsToNextJewel =
        static_cast<int32_t>(static_cast<float>(GameRandom::next() % 20 + 60) + layoutScale * -18.0f);
    const uint32_t colour = GameRandom::next() % 3;
    const uint32_t high = GameRandom::next() & 1;
    const char* frame = colour == 2 ? "redJewel1.png" : (colour == 1 ? "pinkJewel1.png" : "greenJewel1.png");
    wick::WKAnimation* loop =
        colour == 2 ? redJewelAnimation : (colour == 1 ? pinkJewelAnimation : greenJewelAnimation);

    const wick::WKSize window = wick::WKDirector::sharedDirector()->getWinSize();
    bonusJewel = GameplayArt::spriteWithFrame(frame);
    WorldClock::follow(bonusJewel);
    bonusJewel->setPosition(
        wick::WKPoint(window.width * 25.0f / 24.0f, window.height * (high == 0 ? 0.75f : 1.171875f)));
    bonusJewel->runAction(wick::WKRepeatForever::create(wick::WKAnimate::create(loop)));
    bonusJewel->setScale(scaleFactor);
    addChildWithZ(bonusJewel, kJewelZ);
    jewelTaken = false;
}

void GamePlayScene::removeBonusJewel() {
    if (!bonusJewel) {
        return;
    }
    bonusJewel->stopAllActions();
    removeChildWithCleanup(bonusJewel, true);
    bonusJewel = nullptr;
}

void GamePlayScene::heroDied() {
    AEGameManager* manager = AEGameManager::sharedManager();
    manager->gamesPlayed += 1;
    storeGamesPlayed(manager);

    isGameRunning = false;
    hero->state = kHeroDying;
    hero->powerUp = kPowerUpDead;
    hero->sprite->stopAllActions();
    hero->runAnimation("Dying");
    GameAudio::playEffect("hobbit dying.mp3");
    if (deathCause != 0) {
        shakeView(kHitShake);  // an enemy's hit, not a fall
    }

    // The hero sinks at 150 points per second while "Dying" plays.
    float duration = hero->getAnimationDuration("Dying");
    if (duration < 0.0f) {
        wick::WKLog("the hero has no Dying animation; the game over follows at once");
        duration = 0.0f;
    }
    const wick::WKPoint at = hero->sprite->getPosition();
    hero->sprite->runAction(wick::WKSequence::createWithTwoActions(
        wick::WKMoveTo::create(duration, wick::WKPoint(at.x, at.y - kSinkSpeed * duration)),
        wick::WKCallFunc::create(this, callfunc_selector(GamePlayScene::onDeathFinished))));

    if (deathCause != 4 && deathCause != 5 && deathCause != 6) {
        GameAudio::playEffect("crash 2.mp3");
    }
    runSpeed = 0.0f;
    if (manager->getRecordDistance() <= distance) {
        recordMark->setPosition(hero->sprite->getPosition());
        recordMark->setOpacity(255);
    }
}

void GamePlayScene::onDeathFinished() {
    hero->sprite->stopAllActions();
    AEGameManager::sharedManager()->addShells(shellsCollected);
    enemies->pauseAll();
    showGameOverScreen();
}

void GamePlayScene::showGameOverScreen() {
    const wick::WKSize window = wick::WKDirector::sharedDirector()->getWinSize();
    const float w = window.width;
    const float h = window.height;
    const float m = static_cast<float>(gameOverTopMargin);
    const float s = scaleFactor;
    AEGameManager* manager = AEGameManager::sharedManager();

    if (GameRandom::next() % 100 < kInterstitialChance) {
        PlatformServices::getInstance()->showInterstitial();
    }
    GameAudio::stopAllEffects();
    GameAudio::setMusicMuffled(true);
    if (manager->updateRecordDistance(distance)) {
        PlatformServices::getInstance()->reportScore(distance, kLeaderboard);
    }
    if (manager->gamesPlayed >= kGamesBeforeReset) {
        manager->gamesPlayed = 0;
        storeGamesPlayed(manager);
    }

    wick::WKLayer* screen = wick::WKLayer::create();
    screen->setPosition(wick::WKPoint(0.0f, 0.0f));
    hudLayer->addChildWithZTag(screen, kGameOverZ, kGameOverTag);

    const char* background = manager->isSmallPhone
                                 ? "FinishScreen.png"
                                 : (manager->isTablet ? "FinishScreen-ipad.png" : "FinishScreen_iphone5.png");
    const float upperRow = h * 0.90625f - m;
    const float lowerRow = h * 0.8125f - m;
    char text[32];
    addToScreen(screen, GameplayArt::spriteWithFile(background), wick::WKPoint(w / 2.0f, h / 2.0f), false, s);
    addToScreen(screen, GameplayArt::spriteWithFile("GotCoins_text.png"), wick::WKPoint(w * 317.0f / 480.0f, upperRow),
                true, s);
    addToScreen(screen, GameplayArt::spriteWithFile("Coin.png"),
                wick::WKPoint(w * 406.0f / 480.0f, h * 0.9375f - m), false, s);
    std::snprintf(text, sizeof(text), "x%d", static_cast<int>(shellsCollected));
    addToScreen(screen, GameplayArt::label(text, "BigGold_Font.fnt"), wick::WKPoint(w * 425.0f / 480.0f, upperRow),
                true, s);
    addToScreen(screen, GameplayArt::spriteWithFile("yourScoreIs_text.png"), wick::WKPoint(w / 60.0f, upperRow), true,
                s);
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(shellsCollected * 5 + distance));
    addToScreen(screen, GameplayArt::label(text, "BigGold_Font.fnt"), wick::WKPoint(w * 5.0f / 24.0f, upperRow), true,
                s);
    // The first test stored a record already, so this one answers the same.
    if (manager->updateRecordDistance(distance)) {
        addToScreen(screen, GameplayArt::spriteWithFile("NewHighscore.png"), wick::WKPoint(w * 0.375f, upperRow),
                    false, s);
    }
    addToScreen(screen, GameplayArt::spriteWithFile("Distance_text.png"), wick::WKPoint(w / 60.0f, lowerRow), true,
                s);
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(distance));
    addToScreen(screen, GameplayArt::label(text, "BigGold_Font.fnt"), wick::WKPoint(w * 5.0f / 24.0f, lowerRow), true,
                s);

    struct Button {
        const char* normal;
        const char* selected;
        int pressedOpacity;  // -1: unchanged
        float x;
        wick::SEL_MenuHandler handler;
    };
    // Retry first: the keys' and the pad's focus starts on the first
    // button, so Return (or A) retries.
    const Button buttons[] = {
        {"Retry button.png", "Retry button.png", kPressedOpacity, 0.5f, menu_selector(GamePlayScene::onRetry)},
        {"Home button.png", "Home button.png", kPressedOpacity, 0.25f, menu_selector(GamePlayScene::onHome)},
        {"Leader board button.png", "Leader board button.png", -1, 0.375f,
         menu_selector(GamePlayScene::onLeaderboard)},
        {"btn_rate_1.png", "btn_rate_2.png", kSocialPressedOpacity, 0.625f, menu_selector(GamePlayScene::onRate)},
        {"btn_twitter_1.png", "btn_twitter_2.png", kSocialPressedOpacity, 0.75f,
         menu_selector(GamePlayScene::onTwitter)},
    };
    wick::WKMenu* menu = wick::WKMenu::create();
    for (const Button& b : buttons) {
        wick::WKMenuItemImage* item = GameplayArt::imageItem(b.normal, b.selected, this, b.handler);
        if (b.pressedOpacity >= 0) {
            GameplayArt::setSelectedOpacity(item, static_cast<uint8_t>(b.pressedOpacity));
        }
        item->setPosition(wick::WKPoint(w * b.x, h * 0.4375f));
        item->setScale(s);
        menu->addChild(item);
    }
    menu->setPosition(wick::WKPoint(0.0f, 0.0f));
    screen->addChildWithZ(menu, kGameOverElementZ);
}

void GamePlayScene::onRate(wick::WKObject* /*sender*/) {
    PlatformServices::getInstance()->rateApp();
}

void GamePlayScene::removeGameOverScreen() {
    wick::WKLog("removeGameOverScreen Called");
    hudLayer->removeChildByTagWithCleanup(kGameOverTag, true);
    wick::WKTextureCache::sharedTextureCache()->removeTextureForKey("FinishScreen.png");
}

void GamePlayScene::restartGame() {
    // A finger held through the retry would lift the new hero without
    // limit: the thrust ends with the old run.
    kills = 0;
    jumpCount = 0;
    thrustTime = 0.0f;
    pickupTimer = 0.0f;
    isThrusting = false;
    groundHeight = screenHeight / 4.5f;

    // A new hero. Bullets that the pause froze fly on and leave, as after
    // a retry from the game-over screen.
    if (isPaused) {
        hero->resumeBullets();
    }
    removeChildWithCleanup(hero, true);
    loadHeroFrames();
    hero = new AEHero();
    hero->init(wick::WKPoint(screenWidth / 5.0f, groundHeight - 20.0f));
    addChildWithZ(hero, kHeroZ);
    hero->release();
    hero->sprite->setScale(scaleFactor);

    // Counters and labels.
    jewelsCollected = 0;
    takeBulletsFromHero();
    showBullets();
    distance = 0;
    platformsSinceJewel = 0;
    platformsToNextJewel = static_cast<int32_t>(GameRandom::next() % 20 + 51);
    shellsCollected = 0;
    lastPowerUpDistance = 0;
    runSpeed = layoutScale * 460.0f;
    lastMiddleSlopeOffset = 0.0f;
    lastTopSlopeOffset = 0.0f;
    showShells();
    m_shownDistance = -1;
    showDistance();

    // The old rows and props go.
    groundPlatforms->removeAllObjects();
    middlePlatforms->removeAllObjects();
    topPlatforms->removeAllObjects();
    groundBatch->removeAllChildrenWithCleanup(true);
    airBatch->removeAllChildrenWithCleanup(true);
    levelGenerator->reset();
    for (unsigned int i = 0; i < obstacles->count(); ++i) {
        decorationBatch->removeChildWithCleanup(static_cast<wick::WKNode*>(obstacles->objectAtIndex(i)), true);
    }
    obstacles->removeAllObjects();
    decorationBatch->removeAllChildrenWithCleanup(true);
    for (unsigned int i = 0; i < decorations->count(); ++i) {
        removeChildWithCleanup(static_cast<wick::WKNode*>(decorations->objectAtIndex(i)), true);
    }
    decorations->removeAllObjects();
    enemies->removeAll();

    // The new rows and props, as the set-up builds them.
    buildRows();
    placeDecorations();
    recordMark->setOpacity(0);
    placeObstacles(true);

    // The view back in place, the overlay or the game-over screen gone.
    if (m_camera) {
        const wick::WKSize window = wick::WKDirector::sharedDirector()->getWinSize();
        m_camera->stopShake();
        m_camera->setPosition(wick::WKPoint(window.width * 0.5f, window.height * 0.5f));
        m_camera->follow(hero->sprite);
    }
    deathCause = 0;
    if (!isPaused) {
        removeGameOverScreen();
    } else {
        hidePauseMenu();
    }
    isGameRunning = true;
    isPaused = false;
}
