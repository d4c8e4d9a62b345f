/*
 * Builds a run's scene and starting state, and writes its counters to the HUD. scene() first makes
 * the HUD and background layers and leaves them in the gameplay namespace, because create() leads
 * through init() to setupLevel(), which already adds to both. setupLevel() goes from scales and
 * generator to hero, batches, rows, props, pickups and enemies, and later steps use sizes and
 * nodes left by earlier ones. The music and the fixed update start only in onEnter(). The
 * namespace's variables outlive a layer, so set-up cannot rely on their initial values.
 */
#include "game/gameplay/GamePlayScene.h"

#include <cstdio>

#include "engine/actions/WKActionInterval.h"
#include "engine/actions/WKActionManager.h"
#include "engine/base/WKArray.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKString.h"
#include "engine/director/WKDirector.h"
#include "engine/director/WKScheduler.h"
#include "engine/labels/WKLabelBMFont.h"
#include "engine/nodes/WKCamera2D.h"
#include "engine/nodes/WKMenu.h"
#include "engine/nodes/WKMenuItemSprite.h"
#include "engine/nodes/WKParallaxLayer.h"
#include "engine/nodes/WKScene.h"
#include "engine/sprites/WKAnimation.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "engine/sprites/WKSpriteFrame.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "engine/textures/WKTextureCache.h"
#include "game/actors/AEHero.h"
#include "game/core/AEGameManager.h"
#include "game/core/GameAudio.h"
#include "game/core/GameRandom.h"
#include "game/gameplay/EnemiesGamePlay.h"
#include "game/gameplay/GameplayArt.h"
#include "game/level/LevelGenerator.h"
#include "game/services/PlatformServices.h"
#include "game/world/AEAirElement.h"
#include "game/world/AEGroundElementNew.h"
#include "game/world/AEMagnet.h"
#include "game/world/AEPowerUp.h"
#include "game/world/WorldClock.h"

namespace gameplay {
// These node pointers are plain and take no reference: the nodes belong to the scene's tree, so
// the pointers are good only as long as that tree is. scene() sets the two layers, setupLevel()
// the two background sprites.
wick::WKLayer* hudLayer = nullptr;
wick::WKParallaxLayer* backgroundLayer = nullptr;
wick::WKSprite* background1 = nullptr;
wick::WKSprite* background2 = nullptr;
float lastGroundSlopeOffset = 0.0f;
float lastMiddleSlopeOffset = 0.0f;
float lastTopSlopeOffset = 0.0f;
int32_t pickupRecycleCount = 0;
float pickupHeight = 0.0f;
bool jewelTaken = false;
int32_t jewelsCollected = 0;
int32_t bulletCount = 5;
const int32_t hudTopMargin = 70;
}  // namespace gameplay

using namespace gameplay;

namespace {

const float kReferenceWidth = 960.0f;
const float kBaseRunSpeed = 460.0f;
const int kHudZ = 11;
const int kHeroZ = 10;
const int kPropZ = 9;
const int kRowZ = 8;
// This orders the decorations inside their batch, where the rocks at 9 are drawn over them. The
// batch as a whole sits in the layer at the next constant, above the rows at 8 and below the hero
// at 10.
const int kDecorationZ = 7;
const int kDecorationBatchZ = 9;
const int kPauseButtonZ = 12;
const unsigned int kBackgroundCapacity = 2;
// How far the two copies of the background overlap.
const float kBackgroundOverlap = 5.0f;
const unsigned int kDecorationCapacity = 50;
const unsigned int kRowCapacity = 75;
const int kObstacleCount = 5;

const char* const kDecorationFrames[] = {"tree_New.png", "bush_New.png", "box_New.png", "mushroom_New.png",
                                         "sun_flower_New.png"};

const char* const kPreloadedBeforeMusicStop[] = {"jump.mp3",        "collect shell.mp3", "flying fx.mp3",
                                                 "magnet fx.mp3",   "jump higher.mp3",   "crash 2.mp3",
                                                 "unvisible fx.mp3", "power up.mp3"};
const char* const kPreloadedAfterMusicStop[] = {
    "picking jewel.mp3",          "snailBreakingPlatform1.mp3", "snailBreakingPlatform2.mp3",
    "snail landing on platform.mp3", "snail shooting.mp3",       "collect bullet powerup.mp3",
    "hobbit dying.mp3"};

// The background image for the window size in points.
const char* backgroundFor(const wick::WKSize& size) {
    // The sizes are compared exactly, and the order of the tests decides. For example, 480 x 320
    // stops here, 960 x 640 and 1024 x 768 go to the wide images below, and 800 x 480 passes
    // neither limit and falls through to the last one.
    if (size.width == 480.0f && size.height == 320.0f) {
        return "NewBg480x320.png";
    }
    if (size.width > 900.0f || size.height > 480.0f) {
        return size.width == 1024.0f && size.height == 768.0f ? "NewBg2048x786.png" : "NewBg2048x640.png";
    }
    return "NewBg854x480.png";
}

// A row element whose width does not carry the row forward (its frames are
// missing) ends the row, so that a damaged resource folder cannot hold the
// build in an endless loop.
bool advancesRow(float width) {
    // Rows pass their element's width less one, the shells twice their width. A step of at least 2
    // also bounds the work: a row of 1440 points ends after 720 elements at the latest.
    if (width >= 2.0f) {
        return true;
    }
    wick::WKLog("a platform element %g wide cannot carry its row; the row ends here", width);
    return false;
}

// One bonus-jewel loop or the pickup effect: frames "<pattern>" 1 to count,
// each cached frame or, failing that, the whole image of that name.
wick::WKAnimation* newJewelAnimation(const char* pattern, int count, float delay) {
    // The animation goes back with the reference from new, so the caller owns it; the layer's
    // destructor releases the four made this way.
    wick::WKAnimation* animation = new wick::WKAnimation();
    animation->init();
    animation->setDelayPerUnit(delay);
    char name[48];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(name, sizeof(name), pattern, i);
        // A frame found neither in the cache nor as an image is left out, which makes the
        // animation shorter but does not stop it from being built.
        if (wick::WKSpriteFrame* frame = GameplayArt::frameOrImage(name)) {
            animation->addSpriteFrame(frame);
        }
    }
    return animation;
}

}  // namespace

// The z values put the background at -1 behind the camera and the HUD at 1 in front of it. Both
// layers must exist before GamePlayScene::create(), whose set-up adds children to them. If that
// call returns null, the scene still comes back, only without a gameplay layer.
wick::WKScene* GamePlayScene::scene() {
    wick::WKScene* scene = wick::WKScene::create();
    hudLayer = wick::WKLayer::create();
    scene->addChildWithZ(hudLayer, 1);
    // The world in a camera; the background beside it, scrolling by itself
    // (the view's bands do not move it); the HUD, pause and game-over
    // screens above, on the screen.
    wick::WKCamera2D* camera = wick::WKCamera2D::create();
    scene->addChild(camera);
    backgroundLayer = wick::WKParallaxLayer::create(camera, wick::WKPoint(0.0f, 0.0f));
    scene->addChildWithZ(backgroundLayer, -1);
    if (GamePlayScene* layer = GamePlayScene::create()) {
        camera->addChild(layer);
        layer->attachCamera(camera);
    }
    return scene;
}

// A layer whose init fails is deleted at once and null is returned. Otherwise it is autoreleased,
// so the caller has to give it a parent or retain it to keep it.
GamePlayScene* GamePlayScene::create() {
    GamePlayScene* layer = new GamePlayScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// The pointers start as null so that the destructor's releases also work on a layer deleted after
// a failed init, before setupLevel() has made anything. The shown distance starts at -1, a value
// that the run's distance, counted from 0, does not have.
GamePlayScene::GamePlayScene()
    : recordMark(nullptr),
      bulletIcon(nullptr),
      redJewelAnimation(nullptr),
      greenJewelAnimation(nullptr),
      pinkJewelAnimation(nullptr),
      jewelPickupAnimation(nullptr),
      bonusJewel(nullptr),
      pauseOverlay(nullptr),
      pauseMenu(nullptr),
      pauseButton(nullptr),
      levelGenerator(nullptr),
      hero(nullptr),
      magnetAura(nullptr),
      enemies(nullptr),
      bulletsLabel(nullptr),
      shellsLabel(nullptr),
      distanceLabel(nullptr),
      decorationBatch(nullptr),
      groundBatch(nullptr),
      airBatch(nullptr),
      backgroundBatch(nullptr),
      isPaused(false),
      isGameRunning(false),
      isThrusting(false),
      jumpCount(0),
      kills(0),
      shellsCollected(0),
      distance(0),
      platformsSinceJewel(0),
      platformsToNextJewel(0),
      lastPowerUpDistance(0),
      thrustTime(0.0f),
      runSpeed(0.0f),
      scaleFactor(0.0f),
      layoutScale(0.0f),
      screenWidth(0.0f),
      screenHeight(0.0f),
      pixelWidth(0.0f),
      pixelHeight(0.0f),
      groundHeight(0.0f),
      pickupSpawnX(0.0f),
      heroHeight(0.0f),
      heroWidth(0.0f),
      pickupTimer(0.0f),
      lastGroundWidth(0.0f),
      lastMiddleWidth(0.0f),
      lastTopWidth(0.0f),
      deathCause(0),
      groundPlatforms(nullptr),
      middlePlatforms(nullptr),
      topPlatforms(nullptr),
      pickups(nullptr),
      obstacles(nullptr),
      decorations(nullptr),
      decorationFrameNames(nullptr),
      m_shownDistance(-1),
      m_heldJumps(0),
      m_isLeavingHome(false),
      m_worldActions(nullptr),
      m_step(wick::kWKDefaultFixedStep),
      m_stepsSinceAnimation(0),
      m_stepsSinceJumpPress(~0u),
      m_releaseOwed(false),
      m_camera(nullptr),
      m_airPeak(0.0f) {}

// Releases what the layer made with new and kept. The hero and the magnet aura are not among them:
// setupLevel() gave up its reference once they were children of the layer.
GamePlayScene::~GamePlayScene() {
    WK_SAFE_RELEASE(groundPlatforms);
    WK_SAFE_RELEASE(middlePlatforms);
    WK_SAFE_RELEASE(topPlatforms);
    WK_SAFE_RELEASE(pickups);
    WK_SAFE_RELEASE(obstacles);
    WK_SAFE_RELEASE(decorations);
    WK_SAFE_RELEASE(decorationFrameNames);
    // What the layer itself made: the enemy manager holds every enemy and,
    // through them, the platform elements they walk on.
    WK_SAFE_RELEASE(levelGenerator);
    WK_SAFE_RELEASE(enemies);
    WK_SAFE_RELEASE(redJewelAnimation);
    WK_SAFE_RELEASE(greenJewelAnimation);
    WK_SAFE_RELEASE(pinkJewelAnimation);
    WK_SAFE_RELEASE(jewelPickupAnimation);
    // A later run may have installed its own manager by now, and that one must stay. Only this
    // run's manager is taken out of the clock, and that happens before its release below.
    if (WorldClock::actions() == m_worldActions) {
        WorldClock::install(nullptr);
    }
    WK_SAFE_RELEASE(m_worldActions);
}

bool GamePlayScene::init() {
    if (!wick::WKLayer::init()) {
        return false;
    }
    thrustTime = 0.0f;
    jumpCount = 0;
    pickupTimer = 0.0f;
    winSize = wick::WKDirector::sharedDirector()->getWinSize();
    // Before anything of the world is made: its nodes take the run's time.
    m_worldActions = new wick::WKActionManager();
    WorldClock::install(m_worldActions);
    WorldClock::follow(this);
    setTouchEnabled(true);
    setKeyboardEnabled(true);
    setGamepadEnabled(true);
    setupLevel();
    return true;
}

void GamePlayScene::onEnter() {
    wick::WKLayer::onEnter();
    GameAudio::preloadBackgroundMusic("Gameplay theme.mp3");
    // setupLevel() stopped the background music during init, so the theme has to be started here,
    // when the layer is entered.
    GameAudio::playBackgroundMusic("Gameplay theme.mp3", true);
    // This run's world is the one the world's nodes follow.
    WorldClock::install(m_worldActions);
    scheduleFixedUpdate();
    PlatformServices::getInstance()->showBanner();
}

// Meant for a fresh layer: it assigns new arrays, a generator and an enemy manager without
// releasing earlier ones, so a second call on the same layer would leak them.
void GamePlayScene::setupLevel() {
    wick::WKDirector* director = wick::WKDirector::sharedDirector();
    wick::WKSpriteFrameCache* frames = wick::WKSpriteFrameCache::sharedSpriteFrameCache();

    // No frame of an earlier screen; a fresh run.
    frames->removeSpriteFrames();
    isPaused = false;
    GameAudio::setMusicMuffled(false);
    isGameRunning = true;
    kills = 0;
    isThrusting = false;
    deathCause = 0;
    bonusJewel = nullptr;
    shellsCollected = 0;
    distance = 0;
    platformsSinceJewel = 0;
    lastPowerUpDistance = 0;
    // This counter and the three slope offsets below live in the namespace and still hold the last
    // run's values, which the layer's constructor does not touch.
    jewelsCollected = 0;
    lastGroundSlopeOffset = 0.0f;
    lastMiddleSlopeOffset = 0.0f;
    lastTopSlopeOffset = 0.0f;

    // The rows, the pickups, the props and the decorations' frame names.
    groundPlatforms = new wick::WKArray();
    middlePlatforms = new wick::WKArray();
    topPlatforms = new wick::WKArray();
    pickups = new wick::WKArray();
    obstacles = new wick::WKArray();
    decorations = new wick::WKArray();
    decorationFrameNames = new wick::WKArray();
    for (const char* name : kDecorationFrames) {
        // The names are wrapped in string objects because the array holds engine objects, not
        // plain C strings; placeDecorations() casts them back.
        decorationFrameNames->addObject(wick::WKString::create(name));
    }

    // Sizes and units.
    frames->removeUnusedSpriteFrames();
    wick::WKTextureCache::sharedTextureCache()->removeUnusedTextures();
    const wick::WKSize points = director->getWinSize();
    screenWidth = points.width;
    screenHeight = points.height;
    resubmitAchievements();
    const wick::WKSize pixels = director->getWinSizeInPixels();
    pixelWidth = pixels.width;
    pixelHeight = pixels.height;
    // Layout follows the width in points, and only on a small phone: 480 points give 0.5, and any
    // other device keeps 1.
    layoutScale = AEGameManager::sharedManager()->isSmallPhone ? screenWidth / kReferenceWidth : 1.0f;
    // Sprites scale by the width in pixels instead, and are never enlarged: 480 pixels give 0.5,
    // while 1920 would give 2 and is cut to 1.
    scaleFactor = pixelWidth / kReferenceWidth;
    if (scaleFactor > 1.0f) {
        scaleFactor = 1.0f;
    }
    wick::WKLog("The Scale Factor is %f", scaleFactor);
    // A first estimate, about 151 on a screen 640 high. The hero and the magnet aura are placed by
    // it, before buildRows() replaces it with a height taken from the platforms.
    groundHeight = screenHeight / 4.25f;
    // The speed shrinks with the layout: 460 at a layout scale of 1, and 230 at 0.5.
    runSpeed = layoutScale * kBaseRunSpeed;

    // The course, the shoot buttons and the first jewel countdown.
    levelGenerator = new LevelGenerator();
    levelGenerator->layoutScale = layoutScale;
    levelGenerator->init();
    createShootButtons();
    // The draw gives 60 to 79 and the scale takes off up to 18, so the countdown starts between 42
    // and 61 at full scale and between 51 and 70 at half scale.
    platformsToNextJewel =
        static_cast<int32_t>(static_cast<float>(GameRandom::next() % 20 + 60) - scaleFactor * 18.0f);

    // Two copies of the background, end to end, overlapping by a few points
    // (the art's edges); the layer repeats the pair as it scrolls.
    const char* backgroundImage = backgroundFor(points);
    backgroundBatch = GameplayArt::batch(backgroundImage, kBackgroundCapacity);
    backgroundLayer->addChildWithZ(backgroundBatch, 0);
    // Both copies take the batch's own texture, since a batch draws its children from a single
    // one.
    background1 = wick::WKSprite::createWithTexture(backgroundBatch->getTexture());
    background1->setAnchorPoint(wick::WKPoint(0.0f, 0.0f));
    background1->setPosition(wick::WKPoint(0.0f, 0.0f));
    background2 = wick::WKSprite::createWithTexture(backgroundBatch->getTexture());
    background2->setAnchorPoint(wick::WKPoint(0.0f, 0.0f));
    // An image 2048 wide gives 2043, so the second copy starts 5 before the first one ends. The
    // pair then repeats every 4086, which keeps the same overlap where the repeat joins.
    const float backgroundWidth = background1->boundingBox().size.width - kBackgroundOverlap;
    background2->setPosition(wick::WKPoint(backgroundWidth, 0.0f));
    backgroundBatch->addChildWithZ(background1, 0);
    backgroundBatch->addChildWithZ(background2, 0);
    backgroundLayer->setScroll(wick::WKPointZero);
    backgroundLayer->setRepeat(wick::WKSize(2.0f * backgroundWidth, 0.0f));

    // The HUD's shells and distance rows.
    shellsLabel = GameplayArt::label("Shells 0", "BigGold_Font.fnt");
    // The HUD rows stand a tenth of the screen apart, all lowered by the same margin. On a screen
    // 640 high the shells come to 506, the distance to 442 and the bullets to 378.
    shellsLabel->setPosition(wick::WKPoint(screenWidth / 10.0f, screenHeight * 9.0f / 10.0f - hudTopMargin));
    shellsLabel->setScale(scaleFactor);
    hudLayer->addChildWithZ(shellsLabel, kHudZ);
    distanceLabel = GameplayArt::label(" 0 m", "Distance_font.fnt");
    distanceLabel->setPosition(wick::WKPoint(screenWidth / 10.0f, screenHeight * 8.0f / 10.0f - hudTopMargin));
    distanceLabel->setScale(scaleFactor);
    hudLayer->addChildWithZ(distanceLabel, kHudZ);
    // Makes the first showDistance() write its text even at distance 0, replacing the label's
    // starting text.
    m_shownDistance = -1;

    // The hero.
    GameplayArt::addFrames("Jewels.plist");
    GameplayArt::addFrames("Magnet.plist");
    loadHeroFrames();
    hero = new AEHero();
    hero->init(wick::WKPoint(screenWidth / 5.0f, groundHeight - 20.0f));
    addChildWithZ(hero, kHeroZ);
    // Scaled before the box is read, so heroWidth and heroHeight are the size on screen.
    // buildRows() and placeDecorations() both work from heroHeight, which is why the hero comes
    // before them.
    hero->sprite->setScale(scaleFactor);
    const wick::WKRect heroBox = hero->sprite->boundingBox();
    heroWidth = heroBox.size.width;
    heroHeight = heroBox.size.height;
    wick::WKLog("The hero Height is %f", heroHeight);
    hero->release();

    // Bullets.
    bulletIcon = GameplayArt::spriteWithFile("Icon_Store_Bullet.png");
    bulletIcon->setScale(scaleFactor);
    bulletIcon->setPosition(wick::WKPoint(screenWidth / 13.0f, screenHeight * 7.0f / 10.0f - hudTopMargin));
    hudLayer->addChildWithZ(bulletIcon, kHudZ);
    // Needs the hero's bullet level, so it follows his creation, and sets the count that the
    // label's first text prints.
    takeBulletsFromHero();
    char text[32];
    std::snprintf(text, sizeof(text), "x%d", static_cast<int>(bulletCount));
    bulletsLabel = GameplayArt::label(text, "BigGold_Font.fnt");
    // Anchored at its left edge, so the text grows to the right, away from the icon, when the
    // number gains a digit.
    bulletsLabel->setAnchorPoint(wick::WKPoint(0.0f, 0.5f));
    bulletsLabel->setPosition(wick::WKPoint(screenWidth / 10.0f, screenHeight * 7.0f / 10.0f - hudTopMargin));
    bulletsLabel->setScale(scaleFactor);
    hudLayer->addChildWithZ(bulletsLabel, kHudZ);

    // The other sheets, and the three batches of the world.
    GameplayArt::addFrames("EnemyObjects.plist");
    GameplayArt::addFrames("Orc.plist");
    GameplayArt::addFrames("Buttons.plist");
    GameplayArt::addFrames("StarsEffect.plist");
    GameplayArt::addFrames("NewBg.plist");
    // Single images that are given a rectangle here because they do not come from one of the
    // plists.
    GameplayArt::addImageFrame("Fuel Can.png", wick::WKRect(0.0f, 0.0f, 75.0f, 90.0f));
    GameplayArt::addImageFrame("btn_twitter_1.png", wick::WKRect(0.0f, 0.0f, 79.0f, 78.0f));
    GameplayArt::addImageFrame("btn_twitter_2.png", wick::WKRect(0.0f, 0.0f, 79.0f, 78.0f));
    decorationBatch = GameplayArt::batch("NewBg.png", kDecorationCapacity);
    addChildWithZ(decorationBatch, kDecorationBatchZ);
    GameplayArt::addFrames("PlatformsNew.plist");
    groundBatch = GameplayArt::batch("PlatformsNew.png", kRowCapacity);
    addChildWithZ(groundBatch, kRowZ);
    GameplayArt::addFrames("AirElementNew.plist");
    airBatch = GameplayArt::batch("AirElementNew.png", kRowCapacity);
    addChildWithZ(airBatch, kRowZ);

    // The record mark and the magnet aura.
    recordMark = GameplayArt::spriteWithFile("RecordMark.png");
    recordMark->setScale(scaleFactor);
    recordMark->setAnchorPoint(wick::WKPoint(0.0f, 0.0f));
    recordMark->setPosition(wick::WKPoint(hero->sprite->getPositionX(), screenHeight / 2.0f));
    // The mark is in the layer from the start but fully transparent; the aura below is treated the
    // same way.
    recordMark->setOpacity(0);
    addChildWithZ(recordMark, kPropZ);
    magnetAura = new AEMagnet();
    magnetAura->initWithPosition(wick::WKPoint(screenWidth / 5.0f, groundHeight));
    addChildWithZ(magnetAura, kPropZ);
    magnetAura->setScale(scaleFactor);
    // The position now marks the aura's lower right corner, so its picture extends to the left of
    // that point.
    magnetAura->setAnchorPoint(wick::WKPoint(1.0f, 0.0f));
    magnetAura->setOpacity(0);
    magnetAura->release();

    // The rows and the props.
    buildRows();
    // Has to follow buildRows(), which leaves the ground height the decorations are placed by.
    placeDecorations();
    placeObstacles(false);

    // The first pickups: shells from half a screen on.
    pickupRecycleCount = 0;
    pickupHeight = scaleFactor * 240.0f;
    // Here x is the distance from the middle of the screen, so on a screen 960 wide the shells run
    // from 480 to just short of 1920.
    for (float x = 0.0f; x < screenWidth * 1.5f;) {
        AEPowerUp* pickup = new AEPowerUp();
        pickup->initWithType(wick::WKPoint(screenWidth / 2.0f + x, pickupHeight), kPickupShell);
        pickup->logicalX = screenWidth / 2.0f + x;
        pickup->setScale(scaleFactor);
        addChildWithZ(pickup, kPropZ);
        pickups->addObject(pickup);
        // Read after scaling. Twice the width leaves a gap of one shell: shells 40 wide stand at
        // 480, 560, 640 and so on. The pickups array still holds the shell after the release
        // below.
        const float step = 2.0f * pickup->boundingBox().size.width;
        pickup->release();
        if (!advancesRow(step)) {
            break;
        }
        x += step;
    }

    // The enemies, the jewel animations and the sounds.
    enemies = new EnemiesGamePlay();
    // The manager must know its layer before it can spawn or test anything. It keeps the pointer
    // without a reference, while the layer owns the manager until its destructor.
    enemies->setGameScene(this);
    enemies->init();
    createJewelAnimations();
    for (const char* effect : kPreloadedBeforeMusicStop) {
        GameAudio::preloadEffect(effect);
    }
    GameAudio::stopBackgroundMusic();
    for (const char* effect : kPreloadedAfterMusicStop) {
        GameAudio::preloadEffect(effect);
    }

    // The pause button.
    wick::WKMenuItemSprite* pauseItem =
        GameplayArt::frameItem("pause.png", "pause1.png", this, menu_selector(GamePlayScene::togglePause));
    pauseItem->setScale(scaleFactor);
    pauseItem->setPosition(pauseButtonPosition());
    // The null that ends the variable argument list is cast, because a bare nullptr would not be
    // passed with the item pointer type the call expects.
    pauseButton = wick::WKMenu::create(pauseItem, static_cast<wick::WKMenuItem*>(nullptr));
    pauseButton->setAnchorPoint(wick::WKPoint(0.0f, 0.0f));
    // With the menu at the origin, the item's own position counts directly in HUD coordinates.
    pauseButton->setPosition(wick::WKPoint(0.0f, 0.0f));
    takeNoKeys(pauseButton);
    hudLayer->addChildWithZ(pauseButton, kPauseButtonZ);
}

void GamePlayScene::loadHeroFrames() {
    GameplayArt::addFrames("Hobbit.plist");
}

// The jewel loops last one second, 15 frames of a fifteenth each, and the pickup effect 8/9 of a
// second. The sheets should be in the frame cache by now; otherwise each frame is looked up as a
// separate image.
void GamePlayScene::createJewelAnimations() {
    redJewelAnimation = newJewelAnimation("redJewel%d.png", 15, 1.0f / 15.0f);
    greenJewelAnimation = newJewelAnimation("greenJewel%d.png", 15, 1.0f / 15.0f);
    pinkJewelAnimation = newJewelAnimation("pinkJewel%d.png", 15, 1.0f / 15.0f);
    jewelPickupAnimation = newJewelAnimation("Effect_get_jewels%d.png", 8, 1.0f / 9.0f);
}

void GamePlayScene::buildRows() {
    // Half the hero's height less 5, so a hero 90 high gets 40. Every platform element of the
    // three rows receives the same value.
    const float standOffset = heroHeight / 2.0f - 5.0f;

    float x = 0.0f;
    while (x < screenWidth * 1.5f) {
        // Each height depends on the slope offset of the element before it, so the loop must store
        // that offset below before it comes round again.
        const float height = levelGenerator->nextGroundHeight(lastGroundSlopeOffset);
        AEGroundElementNew* element = new AEGroundElementNew();
        element->initWithType(kPlatformFlat, levelGenerator->groundType, levelGenerator->groundGapRun, groundBatch,
                              wick::WKPoint(0.0f, 0.0f), scaleFactor, layoutScale);
        element->hero = hero;
        element->standOffset = standOffset;
        element->moveBy(wick::WKPoint(x, height));
        groundPlatforms->addObject(element);
        const float width = element->getWidth();
        // Overwritten by each element, so after the loop the value of the last one built remains,
        // and the decorations are placed by it.
        groundHeight = element->getGroundHeightAtHero();
        lastGroundSlopeOffset = element->slopeOffset;
        lastGroundPosition = element->getLeftPosition();
        lastGroundWidth = width;
        wick::WKLog("ground platform type is %d", static_cast<int>(element->type));
        element->release();
        // Neighbours overlap by one point: an element 200 wide at 0 puts the next one at 199. The
        // test comes after the element was added, so even a row that ends here has one.
        if (!advancesRow(width - 1.0f)) {
            break;
        }
        x += width - 1.0f;
    }
    // The end of the ground row, normally the first x at or beyond one and a half screens; after
    // an early break it is the start of the last element.
    pickupSpawnX = x;

    // The middle and the top row take their shapes from the generator.
    struct AirRow {
        wick::WKArray* elements;
        float (LevelGenerator::*nextHeight)(float);
        AEPlatformType (LevelGenerator::*nextType)();
        int32_t LevelGenerator::*currentType;
        bool LevelGenerator::*gapRun;
        float* lastSlopeOffset;
        wick::WKPoint* lastPosition;
        float* lastWidth;
    };
    // Pointers to the generator's members let one loop build both rows. The order matters because
    // both draw on the same generator: the middle row is finished before the top row begins.
    const AirRow rows[] = {
        {middlePlatforms, &LevelGenerator::nextMiddleHeight, &LevelGenerator::nextMiddleType,
         &LevelGenerator::middleType, &LevelGenerator::middleGapRun, &lastMiddleSlopeOffset, &lastMiddlePosition,
         &lastMiddleWidth},
        {topPlatforms, &LevelGenerator::nextTopHeight, &LevelGenerator::nextTopType, &LevelGenerator::topType,
         &LevelGenerator::topGapRun, &lastTopSlopeOffset, &lastTopPosition, &lastTopWidth},
    };
    for (const AirRow& row : rows) {
        int built = 0;
        // The air rows reach two full screens, half a screen further than the ground.
        for (float airX = 0.0f; airX < screenWidth * 2.0f;) {
            const float height = (levelGenerator->*row.nextHeight)(*row.lastSlopeOffset);
            // The current type is saved before nextType is called, so the element learns its
            // predecessor's type as well as its own. The gap flag is read only after that call.
            const int32_t previous = levelGenerator->*row.currentType;
            const int32_t type = (levelGenerator->*row.nextType)();
            const bool gapFollows = levelGenerator->*row.gapRun;
            AEAirElement* element = new AEAirElement();
            element->initWithType(type, previous, gapFollows, airBatch, wick::WKPoint(0.0f, 0.0f), scaleFactor,
                                  layoutScale);
            element->hero = hero;
            element->standOffset = standOffset;
            element->moveBy(wick::WKPoint(airX, height));
            row.elements->addObject(element);
            const float width = element->getWidth();
            *row.lastSlopeOffset = element->slopeOffset;
            *row.lastPosition = element->getLeftPosition();
            *row.lastWidth = width;
            wick::WKLog("air platform type is %d", static_cast<int>(element->type));
            element->release();
            ++built;
            if (!advancesRow(width - 1.0f)) {
                break;
            }
            airX += width - 1.0f;
        }
        wick::WKLog("Air platforms are %d", built);
    }
}

// Sets the decorations side by side from the left edge, each starting where the one before it
// ends, in the order of the frame names. The sprites go both into the batch, which draws them, and
// into the array.
void GamePlayScene::placeDecorations() {
    // The restart once put them on the layer itself, behind the platforms;
    // they belong in the decoration batch at both the set-up and a restart.
    float x = 0.0f;
    for (unsigned int i = 0; i < decorationFrameNames->count(); ++i) {
        wick::WKString* name = static_cast<wick::WKString*>(decorationFrameNames->objectAtIndex(i));
        wick::WKSprite* decoration = GameplayArt::spriteWithFrame(name->getCString());
        decoration->setAnchorPoint(wick::WKPoint(0.0f, 0.0f));
        decoration->setScale(scaleFactor);
        // The lower edge lies below the ground height by half the hero and 7 more: a ground height
        // of 150 and a hero 90 high give 98.
        decoration->setPosition(wick::WKPoint(x, groundHeight - heroHeight / 2.0f - 7.0f));
        x += decoration->boundingBox().size.width;
        decorationBatch->addChildWithZ(decoration, kDecorationZ);
        decorations->addObject(decoration);
    }
}

// Makes a fixed stock of rocks that wait transparent at the left edge with a negative height,
// already in the batch and the array. setupLevel() passes false, so they are lowered by their
// height.
void GamePlayScene::placeObstacles(bool offsetByWidth) {
    for (int i = 0; i < kObstacleCount; ++i) {
        wick::WKSprite* rock = GameplayArt::spriteWithFrame("Ocstacle2.png");
        rock->setScale(scaleFactor);
        const wick::WKSize box = rock->boundingBox().size;
        // A rock 80 wide and 60 high is put at -80 when the width is asked for and at -60
        // otherwise. The box is measured after scaling.
        rock->setPosition(wick::WKPoint(0.0f, -(offsetByWidth ? box.width : box.height)));
        rock->setOpacity(0);
        decorationBatch->addChildWithZ(rock, kPropZ);
        obstacles->addObject(rock);
    }
}

// Turns the hero's bullet level into a number of shots: level 0 gives 5, level 3 gives 25 and
// level 5 gives 85. A level outside 0 to 5 counts as level 0. The hero must exist.
void GamePlayScene::takeBulletsFromHero() {
    static const int32_t kBulletsByLevel[] = {5, 10, 15, 25, 45, 85};
    const int32_t level = hero->bulletLevel;
    bulletCount = level >= 0 && level <= 5 ? kBulletsByLevel[level] : 5;
}

// Changing bulletCount does not change the label, so this has to be called after each change, and
// only once setupLevel() has made the label.
void GamePlayScene::showBullets() {
    char text[32];
    std::snprintf(text, sizeof(text), "x%d", static_cast<int>(bulletCount));
    bulletsLabel->setString(text);
}

// The buffer of 32 holds the longest possible text, seven characters and a number of up to eleven.
void GamePlayScene::showShells() {
    char text[32];
    std::snprintf(text, sizeof(text), "Shells %d", static_cast<int>(shellsCollected));
    shellsLabel->setString(text);
}

// Compares with the last number written and leaves the label alone if it is the same, so it can be
// called at every step. Setting m_shownDistance to -1 forces the next write.
void GamePlayScene::showDistance() {
    if (distance == m_shownDistance) {
        return;
    }
    m_shownDistance = distance;
    char text[32];
    std::snprintf(text, sizeof(text), "%d m", static_cast<int>(distance));
    distanceLabel->setString(text);
}
