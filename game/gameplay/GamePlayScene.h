#pragma once

#include <cstdint>

#include "engine/base/WKGeometry.h"
#include "engine/nodes/WKLayer.h"

namespace wick {
class WKAnimation;
class WKArray;
class WKLabelBMFont;
class WKMenu;
class WKObject;
class WKScene;
class WKSet;
class WKSprite;
class WKSpriteBatchNode;
class WKEvent;
}  // namespace wick

class AEHero;
class AEMagnet;
class EnemiesGamePlay;
class LevelGenerator;

// The layer on which one run is played: the hero runs right over three rows
// of generated platforms (the world scrolls left), collects shells, power-ups
// and bonus jewels, shoots enemies and dies when he falls below the screen.
//
// The members are shared by four units, one per concern:
//   GamePlayScene.cpp         scene graph, construction, level build
//   GamePlaySceneTick.cpp     the fixed-step run tick and the slow animation tick
//   GamePlaySceneInput.cpp    touches, shooting, pause
//   GamePlaySceneOutcome.cpp  achievements, camera, bonus jewel, death, game
//                             over, restart
class GamePlayScene : public wick::WKLayer {
public:
    // A scene of the HUD layer (z 1), the background layer (z -1) and a new
    // gameplay layer (z 0); autoreleased.
    static wick::WKScene* scene();
    // Autoreleased; null when init fails.
    static GamePlayScene* create();

    GamePlayScene();
    // Releases the seven retained arrays.
    ~GamePlayScene() override;

    bool init() override;
    void onEnter() override;
    void touchesBegan(wick::WKSet* touches, wick::WKEvent* event) override;
    void touchesEnded(wick::WKSet* touches, wick::WKEvent* event) override;

    // Set-up (GamePlayScene.cpp).
    void setupLevel();
    void loadHeroFrames();
    void createJewelAnimations();

    // Run tick (GamePlaySceneTick.cpp).
    void updateGame(float elapsed);
    void updateAnimations(float elapsed);

    // Input, shooting and pause (GamePlaySceneInput.cpp).
    void tapDownAt(const wick::WKPoint& point);
    void doubleJump();
    void tapUpAt(const wick::WKPoint& point, int touchCount);
    void createShootButtons();
    void shoot(wick::WKObject* sender);
    void togglePause(wick::WKObject* sender);
    void showPauseMenu();
    void hidePauseMenu();
    void onRetry(wick::WKObject* sender);
    void onLeaderboard(wick::WKObject* sender);
    void onHome(wick::WKObject* sender);
    void onTwitter(wick::WKObject* sender);

    // Achievements, death, game over and restart (GamePlaySceneOutcome.cpp).
    void checkAchievements();
    void resubmitAchievements();
    void updateCamera();
    void spawnJewel();
    void removeBonusJewel();
    void heroDied();
    void onDeathFinished();
    void showGameOverScreen();
    void onRate(wick::WKObject* sender);
    void removeGameOverScreen();
    void restartGame();

    // Members in declared order; pointers are not owned unless marked.
    wick::WKSize winSize;
    wick::WKSprite* recordMark;
    wick::WKSprite* bulletIcon;
    // Created by the layer.
    wick::WKAnimation* redJewelAnimation;
    wick::WKAnimation* greenJewelAnimation;
    wick::WKAnimation* pinkJewelAnimation;
    wick::WKAnimation* jewelPickupAnimation;
    wick::WKSprite* bonusJewel;
    wick::WKSprite* pauseOverlay;
    wick::WKMenu* pauseMenu;
    wick::WKMenu* pauseButton;
    // Created by the layer.
    LevelGenerator* levelGenerator;
    AEHero* hero;
    AEMagnet* magnetAura;
    // Created by the layer.
    EnemiesGamePlay* enemies;
    wick::WKLabelBMFont* bulletsLabel;
    wick::WKLabelBMFont* shellsLabel;
    wick::WKLabelBMFont* distanceLabel;
    wick::WKSpriteBatchNode* decorationBatch;
    wick::WKSpriteBatchNode* groundBatch;
    wick::WKSpriteBatchNode* airBatch;
    wick::WKSpriteBatchNode* backgroundBatch;
    bool isPaused;
    bool isGameRunning;
    bool isThrusting;
    int32_t jumpCount;
    int32_t kills;
    int32_t shellsCollected;
    int32_t distance;
    int32_t platformsSinceJewel;
    int32_t platformsToNextJewel;
    int32_t lastPowerUpDistance;
    float thrustTime;
    float runSpeed;
    float scaleFactor;
    float layoutScale;
    float screenWidth;
    float screenHeight;
    float pixelWidth;
    float pixelHeight;
    float groundHeight;
    float pickupSpawnX;
    float heroHeight;
    float heroWidth;
    float pickupTimer;
    float lastGroundWidth;
    float lastMiddleWidth;
    float lastTopWidth;
    wick::WKPoint lastGroundPosition;
    wick::WKPoint lastMiddlePosition;
    wick::WKPoint lastTopPosition;
    int32_t deathCause;
    // Retained arrays.
    wick::WKArray* groundPlatforms;
    wick::WKArray* middlePlatforms;
    wick::WKArray* topPlatforms;
    wick::WKArray* pickups;
    wick::WKArray* obstacles;
    wick::WKArray* decorations;
    wick::WKArray* decorationFrameNames;
};

// State of the gameplay module shared by its units: one copy for the process,
// outliving a scene instance. Defined in GamePlayScene.cpp.
namespace gameplay {
// The HUD and background layers of the most recently created gameplay scene.
extern wick::WKLayer* hudLayer;
extern wick::WKLayer* backgroundLayer;
extern wick::WKSprite* background1;
extern wick::WKSprite* background2;
// Slope offset of each row's rightmost element, fed to the height walkers.
extern float lastGroundSlopeOffset;
extern float lastMiddleSlopeOffset;
extern float lastTopSlopeOffset;
// Pickups recycled since the last set-up (a restart does not reset it).
extern int32_t pickupRecycleCount;
extern float pickupHeight;
extern bool jewelTaken;
extern int32_t jewelsCollected;
extern int32_t bulletCount;
// Subtracted from the y of every HUD row; never changed.
extern const int32_t hudTopMargin;
}  // namespace gameplay
