#pragma once

#include <cstdint>

#include "engine/base/WKGeometry.h"
#include "engine/base/WKObject.h"

namespace wick {
class WKArray;
}

class GamePlayScene;

// The run's enemy manager: spawns an enemy for every eight ground platforms
// recycled, steps the enemies, tests them against the hero, and pauses or
// clears them. Owned by the gameplay layer, which it reaches through a
// file-scope pointer.
class EnemiesGamePlay : public wick::WKObject {
public:
    EnemiesGamePlay();
    ~EnemiesGamePlay() override;

    void setGameScene(GamePlayScene* layer);
    // Always true.
    virtual bool init();
    void spawnEnemy();
    void checkCollisions();
    void update(float dt) override;
    void pauseAll();
    void resumeAll();
    void removeAll();

    wick::WKSize winSize;
    // Owned: the run's enemies in spawn order.
    wick::WKArray* enemyList;
    int32_t platformsSinceSpawn;
};
