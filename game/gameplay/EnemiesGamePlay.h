#pragma once

#include <cstdint>

#include "engine/base/WKGeometry.h"
#include "engine/base/WKObject.h"

namespace wick {
class WKArray;
}

class GamePlayScene;

// The run's enemy manager: spawns an enemy for every eight ground platforms
// recycled (none at the start of a run), steps the enemies, tests them
// against the hero, and pauses or clears them. Created once by the gameplay
// layer, which it reaches through a file-scope pointer and which releases it
// when it goes.
//
// Every enemy is a child of the layer (z 9) and an element of `enemyList`,
// in spawn order; an enemy leaves both at once.
class EnemiesGamePlay : public wick::WKObject {
public:
    EnemiesGamePlay();
    ~EnemiesGamePlay() override;

    void setGameScene(GamePlayScene* layer);
    // An empty list, the counter at 0, the two enemy sounds preloaded.
    // Always true.
    virtual bool init();
    // One draw of 100 picks the kind: 0-25 bug, 26-50 orc, 51-75 bubble,
    // 76-99 worm; the enemy then draws its row.
    void spawnEnemy();
    // The first alive enemy whose body meets the hero's box ends the test;
    // it kills the hero (cause 5 bubble, 6 worm, 4 bug or orc) unless he is
    // firing or wears the hat.
    void checkCollisions();
    // Steps every enemy; removes at most one that asks to leave (the last);
    // spawns when more than seven ground platforms were recycled.
    void update(float dt) override;
    // Pause or resume the enemies' sprites (their animations).
    void pauseAll();
    void resumeAll();
    // Every enemy out of the layer with cleanup; the list empty, the counter 0.
    void removeAll();

    wick::WKSize winSize;
    // Owned: the run's enemies in spawn order.
    wick::WKArray* enemyList;
    int32_t platformsSinceSpawn;
};
