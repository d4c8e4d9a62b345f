#pragma once

#include <string>

#include "engine/nodes/WKLayer.h"

namespace wick {
class WKLabelBMFont;
class WKMenu;
class WKMenuItemSprite;
class WKObject;
class WKScene;
class WKSprite;
}  // namespace wick

// The main menu: the first screen and the one the game returns to. A play
// button that opens the store, more games and rating, and a settings button
// that opens a small panel with the Twitter, Facebook, sound and high-score
// buttons and a full-screen button (the screen held sideways where it can
// be locked: a phone's browser; the engine's requestFullscreenFromInput). Plays the main-menu theme and keeps the banner hidden. Its
// buttons are walked by the arrow keys and a pad's d-pad as well (the
// engine's menu); the panel's only while it is open. The open panel shows
// the player's three volumes (GameSoundSettings), one of them chosen: the
// actions volume-next, volume-down and volume-up (Tab, minus, equals; the
// pad's Y and shoulders) choose and change them.
class GameMenu : public wick::WKLayer {
public:
    // A new scene with a new menu layer; autoreleased.
    static wick::WKScene* scene();
    // Autoreleased; null when init fails.
    static GameMenu* create();

    GameMenu();
    ~GameMenu() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void buildMenu();

    void onPlay(wick::WKObject* sender);
    void onMoreGames(wick::WKObject* sender);
    void onRate(wick::WKObject* sender);
    void onTwitter(wick::WKObject* sender);
    void onFacebook(wick::WKObject* sender);
    void onHighScore(wick::WKObject* sender);
    void onSound(wick::WKObject* sender);
    void onSettings(wick::WKObject* sender);
    void onFullscreen(wick::WKObject* sender);
    // The settings panel's five buttons on or off (off while it is closed).
    void setPanelButtonsEnabled(bool enabled);
    void keyPressed(wick::WKKeyCode code) override;
    void gamepadButtonPressed(int pad, wick::WKGamepadButton button) override;
    // An action of the game's actions file; the volume actions while the
    // panel is open.
    void volumeAction(const std::string& action);
    void showVolumes();

    // Children of the layer or of `menu`; not owned.
    wick::WKSprite* soundNormalSprite;
    wick::WKSprite* soundSelectedSprite;
    wick::WKMenu* menu;
    bool isSettingsOpen;
    float menuScale;
    wick::WKSprite* settingsBackground;
    wick::WKMenuItemSprite* twitterItem;
    wick::WKMenuItemSprite* facebookItem;
    wick::WKMenuItemSprite* soundItem;
    wick::WKMenuItemSprite* highScoreItem;
    wick::WKMenuItemSprite* fullscreenItem;
    // The three volumes, shown while the panel is open; the one chosen.
    wick::WKLabelBMFont* volumesLabel;
    int chosenVolume;
};
