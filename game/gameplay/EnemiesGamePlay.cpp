/*
 * Keeps the run's enemies in one list from their random spawn to their removal. update steps them,
 * takes out a leaver and then spawns if enough platforms were counted; checkCollisions is a
 * separate pass that compares boxes and, on a deadly touch, hands the cause to the layer and calls
 * heroDied. The layer pointer is shared by all instances. setGameScene and init both have to come
 * before a spawn or a collision test, since init makes the list and reads the window size.
 */
#include "game/gameplay/EnemiesGamePlay.h"

#include "engine/base/WKArray.h"
#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/sprites/WKSprite.h"
#include "game/actors/AEHero.h"
#include "game/actors/EnemyObject.h"
#include "game/core/GameAudio.h"
#include "game/core/GameRandom.h"
#include "game/gameplay/GamePlayScene.h"

namespace {

// The run's gameplay layer, not retained.
GamePlayScene* gameScene = nullptr;

const int kEnemyZ = 9;
// One enemy for every eight ground platforms recycled.
const int32_t kPlatformsPerSpawn = 7;

const char* const kHitSound = "bullet destroys enemy.mp3";
const char* const kCrashSound = "snail crashing into obstacles and enemies.mp3";

// Death causes the game-over logic reads.
const int32_t kCauseBugOrOrc = 4;
const int32_t kCauseBubble = 5;
const int32_t kCauseWorm = 6;

// The hero's body for the enemies, in 960 x 640 layout fractions.
const float kHeroBoxWidth = 50.0f / 960.0f;
const float kHeroBoxHeight = 90.0f / 640.0f;
// The orc's body, which lies left of and below its sprite's position.
const float kOrcBoxWidth = 45.0f / 960.0f;
const float kOrcBoxHeight = 35.0f / 640.0f;

// The position is the middle of the box: at (100, 100), a size of 40 by 35 runs from (80, 82.5) to
// (120, 117.5).
wick::WKRect centredBox(const wick::WKPoint& at, float width, float height) {
    return wick::WKRect(at.x - width / 2.0f, at.y - height / 2.0f, width, height);
}

// The body of the enemy that meets the hero, from its sprite's position.
wick::WKRect bodyOf(EnemyObject* enemy, const wick::WKSize& window) {
    const wick::WKPoint& at = enemy->sprite->getPosition();
    switch (enemy->type) {
        case kEnemyOrc: {
            // On a 960 by 640 window this is 45 by 35, so an orc at (300, 200) covers 255 to 300
            // across and 165 to 200 in height.
            const float width = window.width * kOrcBoxWidth;
            const float height = window.height * kOrcBoxHeight;
            return wick::WKRect(at.x - width, at.y - height, width, height);
        }
        // From here on the sizes are fixed and do not follow the window, unlike those of the orc
        // and the hero.
        case kEnemyBubble:
            return centredBox(at, 40.0f, 35.0f);
        case kEnemyWorm:
            return centredBox(at, 45.0f, 22.0f);
        default:
            return centredBox(at, 45.0f, 20.0f);
    }
}

int32_t causeOf(int32_t enemyType) {
    switch (enemyType) {
        case kEnemyBubble:
            return kCauseBubble;
        case kEnemyWorm:
            return kCauseWorm;
        default:
            return kCauseBugOrOrc;
    }
}

// The cast is unchecked, so the list may hold nothing but EnemyObject.
EnemyObject* enemyAt(wick::WKArray* list, unsigned int i) {
    return static_cast<EnemyObject*>(list->objectAtIndex(i));
}

// Out of its layer with cleanup, wherever the enemy is.
void removeFromLayer(EnemyObject* enemy) {
    if (wick::WKNode* layer = enemy->getParent()) {
        layer->removeChildWithCleanup(enemy, true);
    }
}

}  // namespace

EnemiesGamePlay::EnemiesGamePlay() : enemyList(nullptr), platformsSinceSpawn(0) {}

EnemiesGamePlay::~EnemiesGamePlay() {
    WK_SAFE_RELEASE(enemyList);
}

void EnemiesGamePlay::setGameScene(GamePlayScene* layer) {
    gameScene = layer;
}

bool EnemiesGamePlay::init() {
    winSize = wick::WKDirector::sharedDirector()->getWinSize();
    platformsSinceSpawn = 0;
    // A second init drops the earlier list before making a new one; on the first call the pointer
    // is still null from the constructor.
    WK_SAFE_RELEASE(enemyList);
    enemyList = new wick::WKArray();
    GameAudio::preloadEffect(kHitSound);
    GameAudio::preloadEffect(kCrashSound);
    return true;
}

void EnemiesGamePlay::spawnEnemy() {
    if (!gameScene || !enemyList) {
        wick::WKLog("an enemy manager without its run spawns nothing");
        return;
    }
    // The limits below are inclusive, so of the 100 remainders 26 give a bug, 25 an orc, 25 a
    // bubble and the last 24 keep the worm set beforehand.
    const uint32_t r = GameRandom::next() % 100;
    int32_t kind = kEnemyWorm;
    if (r <= 25) {
        kind = kEnemyBug;
    } else if (r <= 50) {
        kind = kEnemyOrc;
    } else if (r <= 75) {
        kind = kEnemyBubble;
    }
    EnemyObject* enemy = new EnemyObject();
    enemy->initWithType(kind, gameScene);
    gameScene->addChildWithZ(enemy, kEnemyZ);
    enemyList->addObject(enemy);
    // Gives up the reference from new; from here the layer and the list hold the enemy.
    enemy->release();
}

void EnemiesGamePlay::checkCollisions() {
    AEHero* hero = gameScene ? gameScene->hero : nullptr;
    if (!hero || !hero->sprite || !enemyList) {
        return;
    }
    const wick::WKRect heroBox =
        centredBox(hero->sprite->getPosition(), winSize.width * kHeroBoxWidth, winSize.height * kHeroBoxHeight);
    for (unsigned int i = 0; i < enemyList->count(); ++i) {
        EnemyObject* enemy = enemyAt(enemyList, i);
        // The sprite test must stay ahead of bodyOf, which reads the sprite's position without a
        // check of its own.
        if (enemy->status != kEnemyAlive || !enemy->sprite || !heroBox.intersectsRect(bodyOf(enemy, winSize))) {
            continue;
        }
        wick::WKLog("Hero Collided With enemy");
        if (hero->state != kHeroFiring && hero->powerUp != kPowerUpHat) {
            // Stored before heroDied runs, so the cause is already in place for whatever that call
            // starts.
            gameScene->deathCause = causeOf(enemy->type);
            GameAudio::playEffect(kCrashSound);
            gameScene->heroDied();
        }
        // The first touching enemy ends the test, whether the hero survived
        // or not.
        return;
    }
}

void EnemiesGamePlay::update(float dt) {
    if (!enemyList) {
        return;
    }
    // At most one enemy leaves per update: the last one that asks.
    EnemyObject* leaving = nullptr;
    // The leaver is only noted in the loop, since removing it there would shift the later indexes
    // and skip an enemy. If two ask in one update, the earlier one stays listed and is stepped
    // again next time.
    for (unsigned int i = 0; i < enemyList->count(); ++i) {
        EnemyObject* enemy = enemyAt(enemyList, i);
        if (enemy->updateEnemy(dt)) {
            leaving = enemy;
        }
    }
    if (leaving) {
        removeFromLayer(leaving);
        enemyList->removeObject(leaving);
    }
    // The eighth platform is the first to pass the limit of seven. The counter goes back to zero
    // instead of down by eight, so a surplus is dropped and one update spawns one enemy at most.
    if (platformsSinceSpawn > kPlatformsPerSpawn) {
        platformsSinceSpawn = 0;
        spawnEnemy();
    }
}

void EnemiesGamePlay::pauseAll() {
    // The loop condition also covers a missing list. Only the sprites are held: the enemies' steps
    // come from update, which has no pause test of its own.
    for (unsigned int i = 0; enemyList && i < enemyList->count(); ++i) {
        if (wick::WKSprite* body = enemyAt(enemyList, i)->sprite) {
            body->pauseSchedulerAndActions();
        }
    }
}

void EnemiesGamePlay::resumeAll() {
    for (unsigned int i = 0; enemyList && i < enemyList->count(); ++i) {
        if (wick::WKSprite* body = enemyAt(enemyList, i)->sprite) {
            body->resumeSchedulerAndActions();
        }
    }
}

void EnemiesGamePlay::removeAll() {
    // Detaching leaves the list as it is, so the indexes stay valid until it is emptied in one go
    // below.
    for (unsigned int i = 0; enemyList && i < enemyList->count(); ++i) {
        removeFromLayer(enemyAt(enemyList, i));
    }
    if (enemyList) {
        enemyList->removeAllObjects();
    }
    platformsSinceSpawn = 0;
}
