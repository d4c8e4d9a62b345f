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

// One enemy: a bug, a worm, a bubble or an orc that walks back and forth
// over a run of platforms of one row, scrolls with the world, kills the hero
// on contact (the manager's test) and dies when a bullet hits it. It reads
// the run's layer (hero, run speed, scale, rows) and counts its kills through
// a file-scope pointer that every new enemy sets.
//
// The enemy is placed right of the screen on the run that starts at the
// leftmost walkable element there; without one it stands at x -10 and is
// removed at its first step. Its patrol bounds scroll with the world and
// shrink at elements recycled into gaps; it turns at them, and follows the
// surface up and down by 2 points a step, snapping within 5.
//
// Like every actor, the enemy node stays at the origin and only its sprite
// moves. getPositionY answers the height of the surface under the sprite;
// it is asked only by the enemy code: the engine transforms and draws nodes
// from their stored positions, so the sprite is drawn where its own
// position says.
//
// A missing first frame gives an empty sprite (logged); a missing animation
// leaves the sprite as it is.
class EnemyObject : public Object {
public:
    EnemyObject();
    // Removes its sprite, empties and releases `platforms`.
    ~EnemyObject() override;

    // Builds the enemy in the layer's run: its sprite, its place, "Walking".
    // Always true.
    bool initWithType(int32_t enemyType, GamePlayScene* layer);
    // The sprite of the kind's first frame, scaled by the layer's scale and
    // flipped to face left; the bug's anchor lies at 0.7 of its width.
    void createSprite();
    // One draw picks the row (0-3 top, 4-7 middle, 8-9 ground of 10).
    void placeOnPlatforms();
    // The height of the surface under the sprite, also tilting the sprite
    // on slopes; 100 (logged) over no element or a gap.
    float getPositionY() override;
    // One step of dt seconds; true asks the manager to remove the enemy (it
    // is dead, or walked off the left edge).
    bool updateEnemy(float dt);
    // The newest bullet whose box meets the enemy's kills it: one more kill
    // for the layer, the bullet gone; true then.
    bool checkBulletHit();
    // Narrows the bounds at elements of the patrol that are now gaps; a
    // bound is replaced, not compared, so bounds may cross (the enemy then
    // turns at every step).
    void clipToGaps();
    // "Walking" again while alive; a finished "Dying" makes the enemy dead.
    void onAnimationFinished(wick::WKNode* sprite) override;
    // Stops, sounds the hit, plays "Dying" and hops up by 15 x scale.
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
