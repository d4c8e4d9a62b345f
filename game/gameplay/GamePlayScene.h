#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/WKGeometry.h"
#include "engine/nodes/WKLayer.h"

namespace wick {
class WKActionManager;
class WKCamera2D;
class WKParallaxLayer;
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
//   GamePlaySceneInput.cpp    touches, keys and pads, shooting, pause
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
    // Releases the seven retained arrays and what the layer created: the
    // level generator, the enemy manager and the four jewel animations.
    ~GamePlayScene() override;

    bool init() override;
    void onEnter() override;
    void touchesBegan(wick::WKSet* touches, wick::WKEvent* event) override;
    void touchesEnded(wick::WKSet* touches, wick::WKEvent* event) override;
    // Where the pause button stands, and the pause menu's resume in its
    // place.
    wick::WKPoint pauseButtonPosition() const;
    // Keys and pads play as the fingers and buttons do: space, up and W
    // (a pad's A) jump, held like a finger (one jump, the jet pack's thrust
    // while held); X and F (a pad's X and B) fire; Escape and P (a pad's
    // start) pause and resume. At the game over Return (a pad's start)
    // retries and Escape (a pad's back) goes home. While paused the pause
    // menu takes the walking keys first: space, Return and A choose its
    // focused item, which starts on resume.
    void keyPressed(wick::WKKeyCode code) override;
    void keyReleased(wick::WKKeyCode code) override;
    void gamepadButtonPressed(int pad, wick::WKGamepadButton button) override;
    void gamepadButtonReleased(int pad, wick::WKGamepadButton button) override;

    // Set-up (GamePlayScene.cpp).
    void setupLevel();
    void loadHeroFrames();
    void createJewelAnimations();

    // Run tick (GamePlaySceneTick.cpp). The run steps at the director's
    // fixed step (1/60 s), whatever the frame rate: each step applies the
    // presses and releases that came since the step before, steps the
    // world's actions (WorldClock), runs updateGame, and every sixth step
    // updateAnimations.
    void fixedUpdate(float step) override;
    void updateGame(float elapsed);
    void updateAnimations(float elapsed);
    // A step's input: the presses and releases that came since the step
    // before, in order; a jump let go sooner than the shortest hold (a
    // tenth of a second) ends once it has been held that long.
    void applyPendingInputs();

    // Input, shooting and pause (GamePlaySceneInput.cpp).
    void tapDownAt(const wick::WKPoint& point);
    void doubleJump();
    void tapUpAt(const wick::WKPoint& point, int touchCount);
    void createShootButtons();
    // The menu leaves keys and pads to the run (the fire and pause buttons).
    static void takeNoKeys(wick::WKMenu* menu);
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
    // The view: the camera the layer sits in follows the hero up through
    // the bands of the screen and back down, and shakes on a hit and on a
    // hard landing, from the run's seed.
    void attachCamera(wick::WKCamera2D* camera);
    wick::WKCamera2D* getCamera() const { return m_camera; }
    // A short shake of the view, amplitude in points.
    void shakeView(float amplitude);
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

private:
    // The three rows of platforms from x = 0, as the set-up and the restart
    // build them; pickupSpawnX is where the ground row ended.
    void buildRows();
    // The five decorations side by side at the start, in the decoration
    // batch, and the five free rocks (waiting at minus the given offset:
    // the rock's height at the set-up, its width at a restart).
    void placeDecorations();
    void placeObstacles(bool offsetByWidth);
    // The bullets of the hero's bullet upgrade level.
    void takeBulletsFromHero();
    void showBullets();
    void showShells();
    void showDistance();
    // The tick's support test, scroll and recycling for one row (Row is the
    // row's element class).
    template <typename Row>
    void scrollRow(int row, bool* standsOnAir);
    // A prop on a recycled flat ground element that follows a flat one.
    template <typename Row>
    void placeProp(Row* element, int32_t obstacle);
    void scrollPickups();
    void applyPickup(int32_t pickupType);
    void moveHeroVertically();
    // A thrust whose jet-pack has ended or been replaced ends with it.
    void endThrustWithoutJetpack();

    // What a key or a pad button asks of the run.
    enum Command {
        kCommandNone,
        kCommandJump,
        kCommandFire,
        kCommandPause,
        kCommandRetry,
        kCommandHome,
    };
    // The key's or button's command; at the game over, its retry or home.
    Command commandOfAction(const std::string& action) const;
    Command commandOfKey(wick::WKKeyCode code) const;
    Command commandOfButton(wick::WKGamepadButton button) const;
    void commandPressed(Command command);
    void commandReleased(Command command);
    bool isGameOverShown() const;

    // The distance the label shows, so that an unchanged text is not
    // formatted again every tick.
    int32_t m_shownDistance;
    // Jump keys and buttons held down: the jump starts with the first and
    // ends with the last let go, as one finger's would.
    int32_t m_heldJumps;
    // A key has left for the main menu: the fade is on its way.
    bool m_isLeavingHome;

    // A press or release for the world, kept until the run's next step
    // (GamePlaySceneTick.cpp), so that it lands at the step it falls in
    // whatever the frame rate; a jump let go within a frame or a step is
    // still held for the shortest hold (a tenth of a second).
    enum WorldInput { kInputJumpDown, kInputJumpUp, kInputFire, kInputPause };
    struct PendingInput {
        WorldInput input;
        // A jump's release: the fingers lifted together (tapUpAt).
        int touches;
    };
    void queueInput(WorldInput input, int touches = 1);
    std::vector<PendingInput> m_pendingInputs;
    // The world's actions, stepped with the run (WorldClock). Created by
    // the layer.
    wick::WKActionManager* m_worldActions;
    // The length of the world's steps, seconds: the last fixedUpdate's.
    float m_step;
    // Steps since updateAnimations last ran.
    unsigned int m_stepsSinceAnimation;
    // Steps since a jump's press reached the world (counted up to the
    // shortest hold), and a release that waits for the shortest hold.
    unsigned int m_stepsSinceJumpPress;
    bool m_releaseOwed;
    // The camera the layer sits in (its parent); null until attached.
    wick::WKCamera2D* m_camera;
    // The highest the hero has been since it last walked.
    float m_airPeak;
};

// State of the gameplay module shared by its units: one copy for the process,
// outliving a scene instance. Defined in GamePlayScene.cpp.
namespace gameplay {
// The HUD and background layers of the most recently created gameplay scene.
extern wick::WKLayer* hudLayer;
// The background moves by itself, beside the camera, at a fifth of the run.
extern wick::WKParallaxLayer* backgroundLayer;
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
// Subtracted from the heights of the game-over screen's upper rows.
extern const int32_t gameOverTopMargin;
// The tag of the game-over layer on the HUD layer.
extern const int kGameOverTag;
}  // namespace gameplay
