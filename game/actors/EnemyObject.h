#pragma once

#include <cstdint>

#include "engine/base/WKGeometry.h"
#include "game/actors/Object.h"

namespace wick {
class WKArray;
}

class GamePlayScene;

enum AEEnemyType : int32_t {
    kEnemyBug = 0,
    kEnemyWorm = 1,
    kEnemyBubble = 2,
    kEnemyOrc = 3,
};

enum AEEnemyStatus : int32_t {
    kEnemyAlive = 0,
    // Playing "Dying".
    kEnemyDying = 1,
    // Removed at the next update.
    kEnemyDead = 2,
};

// One enemy: walks back and forth over a run of platforms of one row,
// scrolls with the world, kills the hero on contact and dies when a bullet
// hits it. Reads the run's layer through a file-scope pointer.
class EnemyObject : public Object {
public:
    EnemyObject();
    // Removes its sprite, empties and releases `platforms`.
    ~EnemyObject() override;

    // Always true.
    bool initWithType(int32_t enemyType, GamePlayScene* layer);
    void createSprite();
    void placeOnPlatforms();
    // The height of the surface under the sprite (100 when there is none).
    float getPositionY() override;
    // One step; true asks the manager to remove the enemy.
    bool updateEnemy(float dt);
    bool checkBulletHit();
    void clipToGaps();
    void onAnimationFinished(wick::WKNode* sprite) override;
    void kill();

    wick::WKSize winSize;
    bool onAirPlatform;
    int32_t status;
    int32_t type;
    float leftBound;
    float rightBound;
    // Points per second relative to the platforms; positive walks left.
    float speed;
    float standOffset;
    // Retained: the platform elements of the patrol run.
    wick::WKArray* platforms;
};
