/*
 * Builds the main menu, with its buttons, folding settings panel and volume list, and answers the
 * taps, keys and pad buttons that work it. scene() wraps a layer from create(), whose init() runs
 * buildMenu(), so the item pointers used by the handlers are set before input can arrive.
 * onEnter() then applies the saved volumes and starts the theme, and onExit() gives cached art
 * back. The panel hangs on isSettingsOpen: onSettings() flips it, volumeAction() ignores input
 * while it is false, and showVolumes() takes the label's visibility from it.
 */
#include "game/screens/GameMenu.h"

#include <algorithm>

#include "engine/actions/WKActionProperty.h"
#include "engine/director/WKDirector.h"
#include "engine/files/WKUserDefault.h"
#include "engine/labels/WKLabelBMFont.h"
#include "engine/nodes/WKMenu.h"
#include "engine/nodes/WKMenuItemSprite.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/WKEGLViewProtocol.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "engine/textures/WKTextureCache.h"
#include "game/core/AEGameManager.h"
#include "game/core/GameActions.h"
#include "game/core/GameAudio.h"
#include "game/core/GameSoundSettings.h"
#include "game/gameplay/GameplayArt.h"
#include "game/screens/AEStoreMenu.h"
#include "game/services/PlatformServices.h"

namespace {

// The player muted the sound with the sound button; lives as long as the
// process and outlasts every rebuild of the menu.
bool isSoundMuted = false;
// The play button has already replaced the scene.
bool isLeavingMenu = false;

const char* const kButtonSheet = "menu_Buttons.plist";
const char* const kSelectEffect = "MainMenuselect.mp3";
const char* const kTheme = "Main Menu Theme.mp3";
const char* const kFirstLaunchKey = "isFirstLaunch";
const char* const kSoundFrame = "sound.png";
const char* const kMuteFrame = "sound_mute.png";

// Positions in buildMenu() are written for a 960 by 640 screen and mapped to the real one there.
const float kReferenceWidth = 960.0f;
const float kReferenceHeight = 640.0f;
const float kPanelSeconds = 0.5f;

// Missing art stands in empty (logged), so the menu always builds.
wick::WKSprite* frameSprite(const char* frameName) {
    return GameplayArt::spriteWithFrame(frameName);
}

// For art kept as a picture file of its own, not as a frame of the button sheet.
wick::WKSprite* fileSprite(const char* fileName) {
    return GameplayArt::spriteWithFile(fileName);
}

// Scales the node to the target over the panel's time. A scale still
// running from an earlier tap is stopped, so the new one starts from the
// scale reached (the panel's nodes run no other action).
void scalePanelNode(wick::WKNode* node, float target) {
    if (!node) {
        return;
    }
    node->stopAllActions();
    node->runAction(wick::WKScaleTo::create(kPanelSeconds, target));
}

}  // namespace

wick::WKScene* GameMenu::scene() {
    wick::WKScene* scene = wick::WKScene::create();
    scene->addChild(GameMenu::create());
    return scene;
}

GameMenu* GameMenu::create() {
    GameMenu* layer = new GameMenu();
    // Only a layer whose init() succeeded goes to the autorelease pool; a failed one is deleted
    // here, so it is freed exactly once.
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

GameMenu::GameMenu()
    : soundNormalSprite(nullptr),
      soundSelectedSprite(nullptr),
      menu(nullptr),
      isSettingsOpen(false),
      menuScale(0.0f),
      settingsBackground(nullptr),
      twitterItem(nullptr),
      facebookItem(nullptr),
      soundItem(nullptr),
      highScoreItem(nullptr),
      fullscreenItem(nullptr),
      volumesLabel(nullptr),
      chosenVolume(0) {
    // Lets the new menu be left again. Without the reset, the flag set by an earlier onPlay()
    // would leave the play button clicking but going nowhere.
    isLeavingMenu = false;
}

GameMenu::~GameMenu() {}

bool GameMenu::init() {
    if (!wick::WKLayer::init()) {
        return false;
    }
    PlatformServices::getInstance()->hideBanner();
    GameAudio::preloadEffect(kSelectEffect);
    isLeavingMenu = false;
    buildMenu();
    // The volumes' keys and buttons, as the game's actions file binds them.
    setKeyboardEnabled(true);
    setGamepadEnabled(true);
    return true;
}

void GameMenu::buildMenu() {
    // Must come before the first frameSprite() call, which finds its art by frame name. onExit()
    // takes these frames out again, so each build adds them anew.
    wick::WKSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kButtonSheet);
    wick::WKDirector* director = wick::WKDirector::sharedDirector();
    // Art shrinks on narrow screens but is never enlarged: 480 pixels wide gives 0.5, 1920 gives
    // 1.0.
    menuScale = std::min(1.0f, director->getWinSizeInPixels().width / kReferenceWidth);
    const wick::WKSize win = director->getWinSize();
    // Maps a reference position to the window, each axis on its own, so a button keeps its
    // relative place at any aspect ratio. On a 480 by 320 window, at(850, 160) is (425, 80).
    auto at = [&win](float x, float y) {
        return wick::WKPoint(win.width * x / kReferenceWidth, win.height * y / kReferenceHeight);
    };

    AEGameManager* manager = AEGameManager::sharedManager();
    // The small phone is tested first and wins if both flags are set; the last picture serves all
    // other screens.
    const char* backgroundFile = manager->isSmallPhone ? "mainMenuBackground.png"
                                 : manager->isTablet   ? "mainMenuBackground-ipad.png"
                                                       : "mainMenuBackground_iphone5.png";
    wick::WKSprite* background = fileSprite(backgroundFile);

    settingsBackground = frameSprite("setting background.png");
    // Anchored at the middle of its bottom edge, the panel unfolds upwards from just below the
    // centre of the settings button at (850, 170).
    settingsBackground->setAnchorPoint(wick::WKPoint(0.5f, 0.0f));
    settingsBackground->setPosition(at(850, 160));
    settingsBackground->setScale(0.0f);

    // One button of the layout: placed, scaled and wired to its handler.
    auto button = [&](wick::WKNode* normal, wick::WKNode* selected, wick::SEL_MenuHandler handler, float x, float y,
                      float scale) {
        wick::WKMenuItemSprite* item = wick::WKMenuItemSprite::create(normal, selected, this, handler);
        item->setPosition(at(x, y));
        item->setScale(scale);
        return item;
    };

    wick::WKMenuItemSprite* play = button(fileSprite("play 1.png"), fileSprite("play 2.png"),
                                          menu_selector(GameMenu::onPlay), 405, 250, menuScale);
    wick::WKMenuItemSprite* moreGames = button(frameSprite("more.png"), frameSprite("more1.png"),
                                               menu_selector(GameMenu::onMoreGames), 700, 165, menuScale);
    wick::WKMenuItemSprite* rate = button(fileSprite("btn_home_rate_1.png"), fileSprite("btn_home_rate_2.png"),
                                          menu_selector(GameMenu::onRate), 550, 180, menuScale);
    // The panel's items start at scale 0, matching isSettingsOpen being false; onSettings() grows
    // them to menuScale.
    twitterItem = button(frameSprite("twitter.png"), frameSprite("twitter1.png"), menu_selector(GameMenu::onTwitter),
                         850, 430, 0.0f);
    facebookItem = button(frameSprite("facebook.png"), frameSprite("facebook1.png"),
                          menu_selector(GameMenu::onFacebook), 850, 370, 0.0f);
    // The normal picture shows the present state and the pressed one the state a tap leads to.
    // isSoundMuted may already be true when the menu is rebuilt, so the choice is made here, and
    // onSound() must swap the pair the same way.
    soundNormalSprite = frameSprite(isSoundMuted ? kMuteFrame : kSoundFrame);
    soundSelectedSprite = frameSprite(isSoundMuted ? kSoundFrame : kMuteFrame);
    soundItem = button(soundNormalSprite, soundSelectedSprite, menu_selector(GameMenu::onSound), 850, 310, 0.0f);
    highScoreItem = button(frameSprite("highscore.png"), frameSprite("highscore1.png"),
                           menu_selector(GameMenu::onHighScore), 850, 250, 0.0f);
    wick::WKMenuItemSprite* settings = button(frameSprite("setting.png"), frameSprite("setting1.png"),
                                              menu_selector(GameMenu::onSettings), 850, 170, menuScale);
    // Words, not art: the button sheet has no full-screen picture.
    wick::WKLabelBMFont* fullscreenText = GameplayArt::label("Full screen", "BigGold_Font.fnt");
    // A second label is needed because the item takes separate nodes for its normal and pressed
    // looks; only the colour differs.
    wick::WKLabelBMFont* fullscreenPressed = GameplayArt::label("Full screen", "BigGold_Font.fnt");
    fullscreenPressed->setColor(wick::wkc3(255, 255, 160));
    fullscreenItem = button(fullscreenText, fullscreenPressed, menu_selector(GameMenu::onFullscreen), 690, 450, 0.0f);

    // The null pointer at the end closes the item list.
    menu = wick::WKMenu::create(play, moreGames, rate, twitterItem, facebookItem, soundItem, settings, highScoreItem,
                                fullscreenItem, static_cast<wick::WKMenuItem*>(nullptr));
    // Items are placed relative to their menu, so a menu at zero lets at() give them layer
    // coordinates, like those of the panel background.
    menu->setPosition(wick::WKPointZero);
    // The closed panel's buttons are shrunk to nothing: off, so that the
    // keys and the pad walk past them.
    setPanelButtonsEnabled(false);

    background->setAnchorPoint(wick::WKPointZero);
    background->setPosition(wick::WKPointZero);
    background->setScale(menuScale);
    // Added from back to front: the background, then the panel, then the buttons that must show on
    // top of it.
    addChild(background);
    addChild(settingsBackground);
    addChild(menu);

    volumesLabel = GameplayArt::label("", "BigGold_Font.fnt");
    // Anchored at its right edge, the text grows to the left as lines get longer, and stays clear
    // of the button column at 850.
    volumesLabel->setAnchorPoint(wick::WKPoint(1.0f, 0.5f));
    volumesLabel->setPosition(at(790, 340));
    volumesLabel->setScale(menuScale * 0.6f);
    volumesLabel->setVisible(false);
    addChild(volumesLabel);
}

// Writes the whole list afresh, one line per volume with "> " before the chosen one. With
// chosenVolume 1, the second line carries the mark. Must be called after any change to a level, to
// chosenVolume or to isSettingsOpen, as the label does not follow them by itself.
void GameMenu::showVolumes() {
    if (!volumesLabel) {
        return;
    }
    std::string text;
    for (int bus = 0; bus < GameSoundSettings::kBusCount; ++bus) {
        const GameSoundSettings::Bus which = static_cast<GameSoundSettings::Bus>(bus);
        // The line break is left out after the last volume, so no empty line shifts the vertically
        // centred text.
        text += std::string(bus == chosenVolume ? "> " : "") + GameSoundSettings::name(which) + " " +
                std::to_string(GameSoundSettings::level(which)) + (bus + 1 < GameSoundSettings::kBusCount ? "\n" : "");
    }
    volumesLabel->setString(text.c_str());
    volumesLabel->setVisible(isSettingsOpen);
}

// Common end of the key and pad paths: both translate their input to an action name first, so the
// bindings can change without touching this code.
void GameMenu::volumeAction(const std::string& action) {
    if (!isSettingsOpen) {
        return;
    }
    const GameSoundSettings::Bus chosen = static_cast<GameSoundSettings::Bus>(chosenVolume);
    if (action == "volume-next") {
        // Wraps round: with three volumes the choice goes 0, 1, 2 and back to 0.
        chosenVolume = (chosenVolume + 1) % GameSoundSettings::kBusCount;
    } else if (action == "volume-down") {
        GameSoundSettings::setLevel(chosen, GameSoundSettings::level(chosen) - 1);
    } else if (action == "volume-up") {
        GameSoundSettings::setLevel(chosen, GameSoundSettings::level(chosen) + 1);
    } else {
        // Any other action leaves before the click and the redraw, so keys bound to something else
        // stay silent here.
        return;
    }
    // Played after the change.
    GameAudio::playInterfaceEffect(kSelectEffect);
    showVolumes();
}

void GameMenu::keyPressed(wick::WKKeyCode code) {
    volumeAction(GameActions::shared().actionFor(code));
}

void GameMenu::gamepadButtonPressed(int /*pad*/, wick::WKGamepadButton button) {
    volumeAction(GameActions::shared().actionFor(button));
}

void GameMenu::onEnter() {
    wick::WKLayer::onEnter();
    wick::WKUserDefault* defaults = wick::WKUserDefault::sharedUserDefault();
    // The stored value reads the other way round from its key: true means the first launch is
    // over. A missing key counts as false, so the theme is preloaded once and later visits skip
    // this block.
    if (!defaults->getBoolForKey(kFirstLaunchKey, false)) {
        GameAudio::preloadBackgroundMusic(kTheme);
        defaults->setBoolForKey(kFirstLaunchKey, true);
        // Writes the flag out at once instead of leaving it to a later save.
        defaults->flush();
    }
    PlatformServices::getInstance()->hideBanner();
    // The player's volumes, from the saved settings.
    GameSoundSettings::apply();
    // Started after the volumes are applied, so the theme begins at the player's level.
    GameAudio::playBackgroundMusic(kTheme, true);
}

void GameMenu::onExit() {
    PlatformServices::getInstance()->hideBanner();
    wick::WKLayer::onExit();
    wick::WKTextureCache* textures = wick::WKTextureCache::sharedTextureCache();
    textures->removeTextureForKey("M_M_backrground.png");
    textures->removeUnusedTextures();
    // From here the sheet's frames can no longer be found by name; onSound() looks them up that
    // way, so they have to stay cached while the menu is in use.
    wick::WKSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(kButtonSheet);
}

void GameMenu::onPlay(wick::WKObject* sender) {
    GameAudio::playInterfaceEffect(kSelectEffect);
    if (isLeavingMenu) {
        return;
    }
    // Set before the scene is replaced, so a second tap arriving before the swap still clicks but
    // does not build a second store.
    isLeavingMenu = true;
    wick::WKDirector::sharedDirector()->replaceScene(AEStoreMenu::scene());
}

// This handler and the next four only click and hand over to the platform; the menu's own state
// stays as it is.
void GameMenu::onMoreGames(wick::WKObject* sender) {
    GameAudio::playInterfaceEffect(kSelectEffect);
    PlatformServices::getInstance()->openMoreGames();
}

void GameMenu::onRate(wick::WKObject* sender) {
    GameAudio::playInterfaceEffect(kSelectEffect);
    PlatformServices::getInstance()->rateApp();
}

void GameMenu::onTwitter(wick::WKObject* sender) {
    GameAudio::playInterfaceEffect(kSelectEffect);
    PlatformServices::getInstance()->openTwitter();
}

void GameMenu::onFacebook(wick::WKObject* sender) {
    GameAudio::playInterfaceEffect(kSelectEffect);
    PlatformServices::getInstance()->openFacebook();
}

void GameMenu::onHighScore(wick::WKObject* sender) {
    GameAudio::playInterfaceEffect(kSelectEffect);
    PlatformServices::getInstance()->showLeaderboard();
}

// Toggles the mute by changing the frames of the two sprites inside soundItem, so the button
// itself is never rebuilt. The flag, both pictures and both volumes change together in each
// branch.
void GameMenu::onSound(wick::WKObject* sender) {
    GameAudio::playInterfaceEffect(kSelectEffect);
    wick::WKSpriteFrameCache* frames = wick::WKSpriteFrameCache::sharedSpriteFrameCache();
    // The click sounds before the toggle: heard when muting, not when
    // unmuting.
    if (isSoundMuted) {
        if (soundNormalSprite) {
            soundNormalSprite->setDisplayFrame(frames->spriteFrameByName(kSoundFrame));
        }
        if (soundSelectedSprite) {
            soundSelectedSprite->setDisplayFrame(frames->spriteFrameByName(kMuteFrame));
        }
        isSoundMuted = false;
        GameAudio::setBackgroundMusicVolume(1.0f);
        GameAudio::setEffectsVolume(1.0f);
        // Muting does not stop the theme, so it is normally still running; it is started again
        // only if it has ended meanwhile.
        if (!GameAudio::isBackgroundMusicPlaying()) {
            GameAudio::playBackgroundMusic(kTheme, true);
        }
    } else {
        if (soundNormalSprite) {
            soundNormalSprite->setDisplayFrame(frames->spriteFrameByName(kMuteFrame));
        }
        if (soundSelectedSprite) {
            soundSelectedSprite->setDisplayFrame(frames->spriteFrameByName(kSoundFrame));
        }
        isSoundMuted = true;
        // Silences by volume instead of stopping, which lets the music run on unheard until the
        // next toggle.
        GameAudio::setBackgroundMusicVolume(0.0f);
        GameAudio::setEffectsVolume(0.0f);
    }
}

// Uses all five items without a null check, so buildMenu() may call it only once they have been
// created.
void GameMenu::setPanelButtonsEnabled(bool enabled) {
    wick::WKMenuItemSprite* panelButtons[] = {twitterItem, facebookItem, soundItem, highScoreItem, fullscreenItem};
    for (wick::WKMenuItemSprite* item : panelButtons) {
        item->setEnabled(enabled);
    }
}

// Called from the tap's handler, as a browser grants full screen only to a
// page the player has just touched.
void GameMenu::onFullscreen(wick::WKObject* /*sender*/) {
    GameAudio::playInterfaceEffect(kSelectEffect);
    // With no view there is nothing to ask, and the tap only clicks.
    if (wick::WKEGLViewProtocol* view = wick::WKDirector::sharedDirector()->getOpenGLView()) {
        view->requestFullscreenFromInput(wick::WKEGLViewProtocol::kFullscreenLandscape);
    }
}

void GameMenu::onSettings(wick::WKObject* sender) {
    GameAudio::playInterfaceEffect(kSelectEffect);
    wick::WKMenuItemSprite* panelButtons[] = {twitterItem, facebookItem, soundItem, highScoreItem, fullscreenItem};
    // Has to run before the flag flips below: a closed panel (false) gives true and switches the
    // buttons on. When closing, they go off at once, so a tap on a button still shrinking does
    // nothing.
    setPanelButtonsEnabled(!isSettingsOpen);
    if (!isSettingsOpen) {
        // The panel's picture follows the screen height without a cap, unlike menuScale: 640
        // pixels give 1.0, 1280 give 2.0.
        scalePanelNode(settingsBackground,
                       wick::WKDirector::sharedDirector()->getWinSizeInPixels().height / kReferenceHeight);
        for (wick::WKMenuItemSprite* item : panelButtons) {
            scalePanelNode(item, menuScale);
        }
        isSettingsOpen = true;
    } else {
        isSettingsOpen = false;
        scalePanelNode(settingsBackground, 0.0f);
        for (wick::WKMenuItemSprite* item : panelButtons) {
            scalePanelNode(item, 0.0f);
        }
    }
    // Comes last because it reads the new isSettingsOpen. The list appears or vanishes at once,
    // while the panel takes half a second to scale.
    showVolumes();
}
