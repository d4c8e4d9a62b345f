/*
 * Puts up the choice between starting a run and going back to the store, and replaces the scene
 * once the player has chosen. scene() wraps the layer from create(), whose init() turns on key and
 * pad input and then has buildScreen() lay out the art and the menu. The menu items call back into
 * the layer, and the back key and the pad end up in the same onBack() as the back button. The ways
 * out share isLeaving, which is set before the scene is replaced and not cleared afterwards, so
 * one layer asks for at most one switch.
 */
#include "game/screens/GameModeSelectionScreen.h"

#include <algorithm>

#include "engine/director/WKDirector.h"
#include "engine/nodes/WKMenu.h"
#include "engine/nodes/WKMenuItemImage.h"
#include "engine/nodes/WKMenuItemSprite.h"
#include "engine/nodes/WKScene.h"
#include "engine/sprites/WKSprite.h"
#include "engine/textures/WKTextureCache.h"
#include "game/core/AEGameManager.h"
#include "game/core/GameAudio.h"
#include "game/gameplay/GamePlayScene.h"
#include "game/gameplay/GameplayArt.h"
#include "game/screens/AEStoreMenu.h"

namespace {

const char* const kPanelFile = "STORE_BG.png";
// Window width in pixels at which the art is shown at its full size; narrower windows shrink it in
// proportion.
const float kReferenceWidth = 960.0f;

}  // namespace

wick::WKScene* GameModeSelectionScreen::scene() {
    wick::WKScene* scene = wick::WKScene::create();
    scene->addChild(GameModeSelectionScreen::create());
    return scene;
}

GameModeSelectionScreen* GameModeSelectionScreen::create() {
    // Until autorelease() is called this function alone holds the layer, so a failed init() can
    // delete it directly.
    GameModeSelectionScreen* layer = new GameModeSelectionScreen();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

GameModeSelectionScreen::GameModeSelectionScreen() : menuScale(0.0f), isLeaving(false) {}

// Drops only the panel's cache entry; the background and button textures are left in the cache.
GameModeSelectionScreen::~GameModeSelectionScreen() {
    // A second screen made by a quick second tap on the store's play button
    // may still show the panel: its sprite keeps the texture alive, only the
    // cache's entry goes.
    wick::WKTextureCache::sharedTextureCache()->removeTextureForKey(kPanelFile);
}

bool GameModeSelectionScreen::init() {
    if (!wick::WKLayer::init()) {
        return false;
    }
    isLeaving = false;
    // Without these two switches keyBackClicked() and gamepadButtonPressed() would not be reached.
    setKeypadEnabled(true);
    setGamepadEnabled(true);
    buildScreen();
    return true;
}

void GameModeSelectionScreen::onEnter() {
    wick::WKLayer::onEnter();
}

void GameModeSelectionScreen::onExit() {
    wick::WKLayer::onExit();
}

void GameModeSelectionScreen::buildScreen() {
    wick::WKDirector* director = wick::WKDirector::sharedDirector();
    // Capped at 1, so art shrinks but is not enlarged: 480 pixels give 0.5, while 1920 pixels give
    // 1 and not 2. The scale comes from the pixel width, whereas the positions below use
    // getWinSize().
    menuScale = std::min(1.0f, director->getWinSizeInPixels().width / kReferenceWidth);
    const wick::WKSize win = director->getWinSize();

    AEGameManager* manager = AEGameManager::sharedManager();
    // The small phone is asked about first, so it wins if both flags are set; with neither set the
    // iphone5 picture is used.
    const char* backgroundFile = manager->isSmallPhone ? "mainMenuBackground.png"
                                 : manager->isTablet   ? "mainMenuBackground-ipad.png"
                                                       : "mainMenuBackground_iphone5.png";
    // Missing art stands in empty (logged), so the screen always builds.
    wick::WKSprite* background = GameplayArt::spriteWithFile(backgroundFile);
    // With anchor and position both at zero, scaling leaves the picture's corner on the layer's
    // origin.
    background->setAnchorPoint(wick::WKPointZero);
    background->setPosition(wick::WKPointZero);
    background->setScale(menuScale);
    addChild(background);
    wick::WKSprite* panel = GameplayArt::spriteWithFile(kPanelFile);
    panel->setPosition(wick::WKPoint(win.width * 0.5f, win.height * 0.5f));
    panel->setScale(menuScale);
    addChild(panel);

    wick::WKMenuItemImage* singlePlayer = GameplayArt::imageItem(
        "single player1.png", "single player2.png", this, menu_selector(GameModeSelectionScreen::onSinglePlayer));
    singlePlayer->setPosition(wick::WKPoint(win.width * 0.5f, win.height * 0.5f));
    singlePlayer->setScale(menuScale);

    wick::WKMenuItemImage* multiplayer =
        GameplayArt::imageItem("multiplayerButton1.png", "multiplayerButton2.png", this,
                               menu_selector(GameModeSelectionScreen::onMultiplayer));
    multiplayer->setPosition(wick::WKPoint(win.width * 0.5f, win.height * 0.4f));
    multiplayer->setScale(menuScale);
    multiplayer->setVisible(false);
    // Hidden and doing nothing: the keys and the pad walk past it too.
    multiplayer->setEnabled(false);

    wick::WKMenuItemSprite* back = wick::WKMenuItemSprite::create(
        GameplayArt::spriteWithFile("backButton1.png"), GameplayArt::spriteWithFile("backButton2.png"), this,
        menu_selector(GameModeSelectionScreen::onBack));
    back->setPosition(wick::WKPoint(win.width * 0.22f, win.height * 0.1f));
    back->setScale(menuScale);

    // The trailing null ends the item list and is cast so that it has the item pointer type.
    wick::WKMenu* menu =
        wick::WKMenu::create(singlePlayer, multiplayer, back, static_cast<wick::WKMenuItem*>(nullptr));
    // The items were placed in window coordinates, which hold only while the menu itself sits at
    // the origin.
    menu->setPosition(wick::WKPointZero);
    addChild(menu);
}

void GameModeSelectionScreen::onSinglePlayer(wick::WKObject* sender) {
    if (isLeaving) {
        return;
    }
    // Set before the switch is requested, so a second tap or a back key arriving in the meantime
    // finds it and returns.
    isLeaving = true;
    GameAudio::playEffect("MainMenuselect.mp3");
    wick::WKDirector::sharedDirector()->replaceScene(GamePlayScene::scene());
}

void GameModeSelectionScreen::onMultiplayer(wick::WKObject* sender) {}

// The sender is not used, which lets the key and pad handlers call this with null.
void GameModeSelectionScreen::onBack(wick::WKObject* sender) {
    if (isLeaving) {
        return;
    }
    isLeaving = true;
    wick::WKDirector::sharedDirector()->replaceScene(AEStoreMenu::scene());
}

void GameModeSelectionScreen::keyBackClicked() { onBack(nullptr); }

void GameModeSelectionScreen::gamepadButtonPressed(int /*pad*/, wick::WKGamepadButton button) {
    if (button == wick::kWKGamepadButtonB || button == wick::kWKGamepadButtonBack) {
        onBack(nullptr);
    }
}
