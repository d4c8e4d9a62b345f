#pragma once

#include "engine/nodes/WKLayer.h"

namespace wick {
class WKMenu;
class WKMenuItemSprite;
class WKObject;
class WKScene;
class WKSprite;
}  // namespace wick

// The main menu: the first screen and the one the game returns to. A play
// button that opens the store, more games and rating, and a settings button
// that opens a small panel with the Twitter, Facebook, sound and high-score
// buttons. Plays the main-menu theme and keeps the banner hidden. Its
// buttons are walked by the arrow keys and a pad's d-pad as well (the
// engine's menu); the panel's only while it is open.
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
    // The settings panel's four buttons on or off (off while it is closed).
    void setPanelButtonsEnabled(bool enabled);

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
};
